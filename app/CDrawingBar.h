// The drawing-tools toolbar: the defaults new buttons get when they are
// drawn (button type, border family, and per off or on state the font, its
// size and the border, fill and text colours). It shows the preferences and
// writes every change back; a check button switches between the states.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class CPreferences;
class CQ7DocManager;
class CVQToolbarFontCombo;
class QAction;
class QComboBox;
class QToolBar;

namespace Ravlin5 {

class CQ8ColorMenuButton;

class CDrawingBar : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kInvalidSizeText = "Invalid font size";
    static constexpr const char* kOffText = "Off State";
    static constexpr const char* kOnText = "On State";
    // Font sizes in twips the size box accepts.
    static constexpr int kMinTwips = 20;
    static constexpr int kMaxTwips = 32760;

    struct Services {
        CPreferences* preferences = nullptr;
        CQ7DocManager* docManager = nullptr;
        // The panel of the current selection (colour texts resolve for it).
        std::function<std::int32_t()> selectionPanel;
        // Shows a message box; gives the answer.
        std::function<int(const std::string&, unsigned)> message;
    };

    // Puts the controls on the toolbar around the font box, fills the lists
    // and shows the preferences of the off state.
    CDrawingBar(QToolBar& bar, CVQToolbarFontCombo& fontBox, Services services, QObject* parent = nullptr);

    void FillLists();
    // The preferences of the selected state.
    void ShowPreferences();
    // Writes all values of the selected state to the preferences; 1.
    int StorePreferences();
    void ToggleState();
    // The size list for the selected font; an invalid size is refused and
    // the last valid one comes back. False when refused.
    bool RefreshFontSizes();
    // The font list again after a new scan, keeping the selection.
    void RefreshFonts();

    bool OnState() const;
    QAction* StateAction() const { return m_state; }
    QComboBox* BorderList() const { return m_borders; }
    QComboBox* TypeList() const { return m_types; }
    QComboBox* SizeBox() const { return m_sizes; }
    CVQToolbarFontCombo& FontBox() const { return m_fontBox; }
    CQ8ColorMenuButton* TextColor() const { return m_text; }
    CQ8ColorMenuButton* FillColor() const { return m_fill; }
    CQ8ColorMenuButton* BorderColor() const { return m_border; }
    // Enables every control of the bar (the command rules say when).
    void SetControlsEnabled(bool controls, bool type);

private:
    // The size box's size in twips: -2 for a text that is no number, -1 for none.
    int SizeTwips() const;
    // A new font or size: the size list again, then the preferences.
    void OnFontOrSizeChosen();

    QToolBar& m_bar;
    CVQToolbarFontCombo& m_fontBox;
    Services m_services;
    QAction* m_state = nullptr;
    QComboBox* m_borders = nullptr;
    QComboBox* m_types = nullptr;
    QComboBox* m_sizes = nullptr;
    CQ8ColorMenuButton* m_text = nullptr;
    CQ8ColorMenuButton* m_fill = nullptr;
    CQ8ColorMenuButton* m_border = nullptr;
    int m_lastValidPoints = 10;
    bool m_showing = false;
};

}  // namespace Ravlin5
