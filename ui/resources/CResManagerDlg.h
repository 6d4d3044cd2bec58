// "Resource Manager": the modal dialog around the resource pages of the
// project that holds the current selection. A row of toolbar buttons, the
// pages in tabs, the status line with the item count and Close. Every
// toolbar command goes to the active page; the pages call back to enable
// and relabel the buttons.
#pragma once

#include "ui/resources/CResourceServices.h"

#include <QDialog>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CImagePreviewDlg;
class CQ8Command;
class CResManDynImagePage;
class CResManImagePage;
class CResManSoundPage;
class CResMgrDynDataPage;
class CResPropertyPage;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

class CResManagerDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Resource Manager";
    static constexpr const char* kItemCountFormat = "%d item(s)";
    static constexpr std::uint32_t kHelpId = 78;
    // Toolbar command ids.
    static constexpr int kCut = 1232, kCopy = 1231, kPaste = 1226, kDelete = 1227, kRename = 1248, kUndo = 1266,
                         kRedo = 1267, kImport = 1247, kExport = 1234, kListStyle = 1230, kDataMaps = 1215,
                         kClose = 1219, kSelectAll = 1233, kSortUp = 1228, kSortDown = 1270;

    CResManagerDlg(const CResourceServices& services, std::int32_t panelId, QWidget* parent);
    ~CResManagerDlg() override;

    // The pages' calls.
    void EnableCut(bool on);
    void EnablePaste(bool on);
    void EnableDelete(bool on);
    void SetImportButton(const std::string& text, int icon, bool on);
    void SetRenameButton(const std::string& text, bool on);
    void EnableCopy(bool on);
    void EnableExport(bool on);
    void EnableUndo(bool on);
    void EnableRedo(bool on);
    void EnableDataMaps(bool on);
    void SetStatusText(const std::string& text);
    void ShowItemCount(int count);
    void CheckListStyle(int style);
    CImagePreviewDlg* PreviewWindow() const { return m_preview; }
    CImagePreviewDlg* MakePreviewWindow();

    // Runs a toolbar command on the active page.
    void RunCommand(int id);
    // An edited resource was taken back.
    void OnResourceFileReplaced(std::int32_t watchId, const CQ8Command& command);

    QPushButton* Button(int id) const;
    QMenu* ListStyleMenu() const { return m_listStyleMenu; }
    QTabWidget* Tabs() const { return m_tabs; }
    CResPropertyPage* ActivePage() const;
    CResManImagePage* ImagesPage() const { return m_images; }
    CResManDynImagePage* DynamicImagesPage() const { return m_dynamicImages; }
    CResManSoundPage* SoundsPage() const { return m_sounds; }
    CResMgrDynDataPage* DynamicDataPage() const { return m_dynamicData; }
    // The page of a kind (0 images, 1 dynamic images, 2 sounds, 3 dynamic data); null when absent.
    CResPropertyPage* Page(std::int32_t kind) const;
    std::string StatusText() const { return m_status; }

public slots:
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetStyleOfActivePage(int style);
    bool EditsLocked() const { return m_services.EditsLocked(m_panelId); }

    const CResourceServices& m_services;
    std::int32_t m_panelId;
    std::map<int, QPushButton*> m_buttons;
    QMenu* m_listStyleMenu = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_statusLabel = nullptr;
    CResManImagePage* m_images = nullptr;  // a child of the tabs
    CResManDynImagePage* m_dynamicImages = nullptr;
    CResManSoundPage* m_sounds = nullptr;
    CResMgrDynDataPage* m_dynamicData = nullptr;
    CImagePreviewDlg* m_preview = nullptr;  // a child window
    std::string m_status;
    bool m_closed = false;
};
