// The main window's view, zoom, window and button-display commands: the
// page-tab switches and the tab context menu, Stack and the windows list,
// the zoom of the active page window with the zoom combo box, the overlay
// switch, pane and toolbar toggles, and the requests that step the displayed
// state of the selected buttons. Each command's enable, check and caption
// rule is kept here beside its handler and applied by UpdateStates.
#pragma once

#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class CChildFrame;
class CMainFrame;
class CRavlin5;
class QComboBox;
class QMenu;
class QPoint;

class CViewCommands : public QObject {
    Q_OBJECT
public:
    // The page-tab switches of the MDI area.
    struct TabSettings {
        bool tabsOn = true;
        bool tabIcons = true;
        bool showPanelName = true;
        int location = 1;  // 1 top, 0 bottom
    };
    // The numeric entry of the Custom zoom: false when cancelled.
    using NumberEntry = std::function<bool(const std::string& caption, const std::string& label, int low, int high,
                                           int* value)>;

    static constexpr const char* kZoomRangeText = "Zoom must be between %ld%% and %ld%%.";

    CViewCommands(CMainFrame& frame, CRavlin5& application);
    ~CViewCommands() override;

    // The handlers, before the menus are made (a command with a handler
    // starts enabled).
    void RegisterHandlers();
    // Makes this group's on/off commands checkable, once the commands are
    // made and before the menus and toolbars hold them.
    void MakeCheckable();
    // The pieces that need the bars and the MDI area: the zoom combo, the
    // tab menu, the state refresh on menu opening and on idle.
    void Attach();
    // Applies the rules of this group's commands to their actions.
    void UpdateStates();

    // ---- zoom ----
    CChildFrame* ActivePageWindow() const;
    // The percentage of a factor: times 100 plus one half, truncated.
    static std::int32_t Percent(double zoom);
    // The zoom combo entry: blanks trimmed on both sides and trailing "%"
    // removed; true with the percentage when only digits of 25..400 remain.
    static bool ParseZoomEntry(const std::string& text, std::int32_t* percent);
    // The combo's text was entered: true when it set the zoom; otherwise
    // the range message, and the text shows the current zoom again.
    bool ApplyZoomEntry(const std::string& text);
    QComboBox* ZoomCombo() const { return m_zoomCombo; }
    void SetNumberEntry(NumberEntry entry) { m_numberEntry = std::move(entry); }

    // ---- page tabs and windows ----
    const TabSettings& GetTabSettings() const { return m_tabs; }
    void ApplyTabSettings();
    // The page window whose tab menu is open (null when none).
    void SetTabWindow(QMdiSubWindow* window) { m_tabWindow = window; }
    QMdiSubWindow* GetTabWindow() const { return m_tabWindow; }
    // The tab context menu of a page window at the global point.
    void ShowTabMenu(QMdiSubWindow* window, const QPoint& at);
    // The items of the tab context menu, in order.
    static const std::uint32_t kTabMenu[9];
    // Moves every visible, not minimised page window to the top-left corner.
    void Stack();
    // The window list at the end of the Window menu: nine numbered windows,
    // then "More Windows..." when there are more.
    void AddMoreWindowsEntry(QMenu* windowMenu, int windowCount);

private:
    void Handle(std::uint32_t id, std::function<void()> handler);
    void SetZoom(std::int32_t value);
    void OnCustomZoom();
    void OnZoomComboSelected(int index);
    void CloseTabs(std::uint32_t id);
    void HookTabBar();
    void RefreshTabTexts();
    void ShowWindowsDialog();
    void ToggleOverlay();
    void SendDisplayRequest(std::int32_t hint);

    CMainFrame& m_frame;
    CRavlin5& m_application;
    TabSettings m_tabs;
    QPointer<QMdiSubWindow> m_tabWindow;
    QComboBox* m_zoomCombo = nullptr;
    QObject* m_hookedTabBar = nullptr;
    NumberEntry m_numberEntry;
};
