// "Paste Controls": a small modeless tool window of check boxes that choose
// what a paste of buttons keeps of the copied buttons (their function
// codes, page-flip, image, sound and dynamic-data references) and whether
// pasted resources may overwrite resources of the same name in use. Every
// click changes the document manager's paste option at once, so the next
// paste follows it, and stores the boxes and the window's rectangle under
// the user's "Paste Controls" key. The three overwrite boxes are enabled
// only while the retain box above them is checked. When nothing is stored
// the boxes show the document manager's options. A stored rectangle is
// used only when it lies on a screen and inside the main window. Close
// (and Escape) store the settings and post the main window the
// paste-controls-closed message.
#pragma once

#include "model/hosts/PasteControl.h"

#include <QDialog>
#include <QRect>

#include <cstdint>

class CQ7DocManager;
class CSettingsStore;
class QCheckBox;

class CPasteControlsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Paste Controls";
    static constexpr const char* kSettingsValue = "Settings";
    static constexpr const char* kTopLeftValue = "TopLeft";
    static constexpr const char* kBottomRightValue = "BottomRight";
    static constexpr std::uint32_t kHelpId = 57;
    static constexpr int kBoxCount = 10;

    // The store is where the settings are kept (none: nothing is stored).
    CPasteControlsDlg(bool modeless, CQ7DocManager* docManager, CSettingsStore* store, QWidget* parent = nullptr);

    // The box of a paste option.
    QCheckBox* Box(PasteControl control) const;
    // The bits of the checked boxes, enabled or not.
    std::uint32_t CheckedBits() const;

    // The two directions of one operation.
    void LoadSettings() { Settings(false); }
    void SaveSettings() { Settings(true); }
    // Copies all ten check states into the document manager.
    void ApplyToDocManager();

public slots:
    void reject() override { OnCancel(); }
    void OnCancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Settings(bool save);
    void Load();
    void Save();
    void OnClick(int row);
    void SetBoxesFromBits(std::uint32_t bits);
    void FollowRetainBoxes();
    QRect ParentRect() const;
    bool RectFits(const QRect& rect) const;

    bool m_modeless;
    CQ7DocManager* m_docManager;
    CSettingsStore* m_store;
    QCheckBox* m_boxes[kBoxCount] = {};
};
