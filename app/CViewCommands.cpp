/*
 * Carries out the commands for zoom, toolbars, panes, page tabs and the window list, and keeps
 * their actions in step with the program. RegisterHandlers gives the frame a function for each
 * command id; MakeCheckable and Attach then prepare the actions, the zoom box and the signals.
 * Handlers change the active page window, the preferences or m_tabs, and UpdateStates reads these
 * back to set ticks, texts and enabling. Attach has to run once the frame's menus, toolbars and
 * commands exist, because it looks them up there. A tab's context menu passes its window to
 * CloseTabs through m_tabWindow.
 */
#include "app/CViewCommands.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "platform/TextCodec.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/viewctl/CViewController.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/statebrowser/CStateSizeDialog.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// A row is found in two ways: the combo box carries its value as item data, and the percent
// commands use id minus kZoomFirstPreset as the index. The fourth percent command thus reads row
// 3, "100%". The seven percent rows must therefore come first and keep the order of their command
// ids.
struct ZoomPreset {
    const char* text;
    // A percentage, or one of CChildFrame's fit constants.
    std::int32_t value;
};
// One table for the combo box and the zoom steps.
constexpr ZoomPreset kZoomPresets[] = {
    {"25%", 25},   {"50%", 50},           {"75%", 75},           {"100%", 100},
    {"150%", 150}, {"200%", 200},         {"400%", 400},         {"Fit Page", CChildFrame::kFitPage},
    {"Fit Width", CChildFrame::kFitWidth}, {"Fit Height", CChildFrame::kFitHeight},
    {"Actual Size", CChildFrame::kActualSize},
};

constexpr std::uint32_t kZoomFirstPreset = ID_VIEW_ZOOM_25;  // .. 33031
constexpr std::uint32_t kZoomLastPreset = ID_VIEW_ZOOM_400;
// The fit commands are handled as one run of ids, so their distance from kFitFirst decides which
// fit mode is set.
constexpr std::uint32_t kFitFirst = ID_VIEW_ZOOM_FIT_PAGE;  // Fit Page .. Actual Size (33036)
constexpr std::uint32_t kFitLast = ID_VIEW_ZOOM_ACTUAL_SIZE;
constexpr int kWindowListSize = 9;

// Toolbar toggles: command, toolbar title.
struct BarToggle {
    std::uint32_t id;
    const char* title;
};
// The title is the key passed to m_frame.ToolBar. Where that finds no bar, the command does
// nothing and its tick is left alone.
constexpr BarToggle kBarToggles[] = {
    {ID_VIEW_TOOLBAR, "Main"},
    {ID_VIEW_TOOLBARS_TRANSFER_TOOLBAR, "Transfer"},
    {ID_VIEW_TOOLBARS_VIEW_TOOLBAR, "View"},
    {ID_VIEW_TOOLBARS_SELECTION_DRAWING_TOOLS, "Selection/Drawing Tools"},
    {ID_VIEW_TOOLBARS_BUTTON_DISPLAY, "Button Display"},
    {ID_VIEW_TOOLBARS_ZOOM_TOOLBAR, "Zoom"},
    {ID_VIEW_TOOLBARS_ORDER_ASSIST_TOOLBAR, "Order Assist Tools"},
    {ID_VIEW_TOOLBARS_POSITION_ASSIST_TOOLBAR, "Position Assist Tools"},
    {ID_VIEW_TOOLBARS_SIZE_ASSIST_TOOLBAR, "Size Assist Tools"},
    {ID_VIEW_TOOLBARS_DRAWING_TOOLBAR, "Drawing tools"},
};
// Pane toggles: the pane ids are their commands.
constexpr std::uint32_t kPaneToggles[] = {ID_VIEW_WORKSPACE,    ID_VIEW_PROPERTIES,
                                          ID_VIEW_STATE_MANAGER, ID_VIEW_TRANSFER_STATUS,
                                          ID_VIEW_BUTTON_PREVIEW, ID_VIEW_MAGNIFIER};

QString PercentText(std::int32_t percent) { return QStringLiteral("%1%").arg(percent); }

}  // namespace

// The order is the order in the tab's context menu. ShowTabMenu puts a separator before index 5,
// between the five close commands and the four tab settings, so a new close command means moving
// that index as well.
const std::uint32_t CViewCommands::kTabMenu[9] = {ID_WINDOW_CLOSE_PAGE,
                                                  ID_WINDOW_CLOSE_ALL_PAGES,
                                                  ID_WINDOW_CLOSE_ALL_PAGES_EXCEPT,
                                                  ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL,
                                                  ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL_EXCEPT,
                                                  ID_WINDOW_TAB_ICONS,
                                                  ID_WINDOW_SHOW_PANEL_NAME,
                                                  ID_WINDOW_TABS_ON_TOP,
                                                  ID_WINDOW_TABS_AT_BOTTOM};

// The frame becomes the QObject parent and so deletes this object. Both references are kept for
// its whole life, and the handlers hold a plain this pointer.
CViewCommands::CViewCommands(CMainFrame& frame, CRavlin5& application)
    : QObject(&frame), m_frame(frame), m_application(application)
{
}

CViewCommands::~CViewCommands() = default;

void CViewCommands::Handle(std::uint32_t id, std::function<void()> handler) { m_frame.Handle(id, std::move(handler)); }

// Handlers look up the active page, the bars and the controller when they run, not here, so this
// can be called before any page window is open.
void CViewCommands::RegisterHandlers()
{
    // Zoom.
    Handle(ID_VIEW_ZOOM_IN, [this] {
        if (CChildFrame* child = ActivePageWindow()) {
            // The focus goes to the page first, which also takes it out of the zoom box;
            // UpdateStates leaves the box's text alone while the box has the focus.
            if (CDesignViewWidget* view = child->GetDesignViewWidget()) view->setFocus();
            child->ZoomIn();
        }
    });
    Handle(ID_VIEW_ZOOM_OUT, [this] {
        if (CChildFrame* child = ActivePageWindow()) {
            if (CDesignViewWidget* view = child->GetDesignViewWidget()) view->setFocus();
            child->ZoomOut();
        }
    });
    for (std::uint32_t id = kZoomFirstPreset; id <= kZoomLastPreset; ++id)
        Handle(id, [this, id] { SetZoom(kZoomPresets[id - kZoomFirstPreset].value); });
    // The fit modes travel as negative numbers: the first id gives -0 - 1 = -1, the next -2, and
    // so on. They have to agree with the CChildFrame constants that the combo box passes for the
    // same modes.
    for (std::uint32_t id = kFitFirst; id <= kFitLast; ++id)
        Handle(id, [this, id] { SetZoom(-static_cast<std::int32_t>(id - kFitFirst) - 1); });
    // Full page is plain 100%, the same value as the "100%" preset, so UpdateStates ticks that
    // preset afterwards.
    Handle(ID_VIEW_ZOOM_FULL_PAGE, [this] { SetZoom(100); });
    Handle(ID_VIEW_ZOOM_CUSTOM, [this] { OnCustomZoom(); });

    // Overlay, bars and panes.
    Handle(ID_VIEW_DISPLAY_FUNCTION_STATE_OVERLAY, [this] { ToggleOverlay(); });
    // The title is copied into the handler, which flips whatever visibility the bar has at that
    // moment; the tick follows in UpdateStates.
    for (const BarToggle& t : kBarToggles)
        Handle(t.id, [this, title = std::string(t.title)] {
            if (QToolBar* bar = m_frame.ToolBar(title)) bar->setVisible(!bar->isVisible());
        });
    for (std::uint32_t id : kPaneToggles) Handle(id, [this, id] { m_frame.TogglePane(id); });

    // Tabs and windows.
    const auto flipTabs = [this] {
        // Two commands share this switch: the ticked tabs entry and the one whose text changes
        // between "Hide Tabs" and "Show Tabs".
        m_tabs.tabsOn = !m_tabs.tabsOn;
        ApplyTabSettings();
    };
    Handle(ID_VIEW_MDI_PAGE_TABS, flipTabs);
    Handle(ID_WINDOW_HIDE_TABS, flipTabs);
    Handle(ID_WINDOW_TAB_ICONS, [this] {
        m_tabs.tabIcons = !m_tabs.tabIcons;
        ApplyTabSettings();
    });
    Handle(ID_WINDOW_SHOW_PANEL_NAME, [this] {
        m_tabs.showPanelName = !m_tabs.showPanelName;
        ApplyTabSettings();
    });
    Handle(ID_WINDOW_TABS_ON_TOP, [this] {
        // Location 1 is the top and 0 the bottom. Choosing the current side again changes nothing,
        // but Qt has by then flipped the action's tick, and the UpdateStates call at the end of
        // ApplyTabSettings puts it back.
        m_tabs.location = 1;
        ApplyTabSettings();
    });
    Handle(ID_WINDOW_TABS_AT_BOTTOM, [this] {
        m_tabs.location = 0;
        ApplyTabSettings();
    });
    for (std::uint32_t id : {ID_WINDOW_CLOSE_PAGE, ID_WINDOW_CLOSE_ALL_PAGES, ID_WINDOW_CLOSE_ALL_PAGES_EXCEPT,
                             ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL, ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL_EXCEPT})
        Handle(id, [this, id] { CloseTabs(id); });
    Handle(ID_WINDOW_ARRANGE, [this] { Stack(); });
    Handle(ID_WINDOW_LIST, [this] { ShowWindowsDialog(); });

    // The displayed state of the selected buttons.
    Handle(ID_BUTTON_RESET_DISPLAY, [this] { SendDisplayRequest(VC_HINT_RESET_DISPLAY); });
    Handle(ID_BUTTON_DISPLAY_PREVIOUS_STATE, [this] { SendDisplayRequest(VC_HINT_DISPLAY_PREV_STATE); });
    Handle(ID_BUTTON_DISPLAY_NEXT_STATE, [this] { SendDisplayRequest(VC_HINT_DISPLAY_NEXT_STATE); });
}

// Qt shows a tick only on a checkable action, so every action that UpdateStates passes to its
// check helper needs to be covered here.
void CViewCommands::MakeCheckable()
{
    for (const BarToggle& t : kBarToggles)
        if (QAction* a = m_frame.Command(t.id)) a->setCheckable(true);
    for (std::uint32_t id : kPaneToggles)
        if (QAction* a = m_frame.Command(id)) a->setCheckable(true);
    // This run of ids takes in the commands between the first preset and Custom.
    for (std::uint32_t id = kZoomFirstPreset; id <= ID_VIEW_ZOOM_CUSTOM; ++id)
        if (QAction* a = m_frame.Command(id)) a->setCheckable(true);
    for (std::uint32_t id : {ID_VIEW_DISPLAY_FUNCTION_STATE_OVERLAY, ID_VIEW_MDI_PAGE_TABS, ID_WINDOW_TAB_ICONS,
                             ID_WINDOW_SHOW_PANEL_NAME, ID_WINDOW_TABS_ON_TOP, ID_WINDOW_TABS_AT_BOTTOM})
        if (QAction* a = m_frame.Command(id)) a->setCheckable(true);
}

// Meant to be called once: each call would add the toolbar entries, the combo box, the menu
// connections and the timer again.
void CViewCommands::Attach()
{
    // The zoom toolbar: full page, fit page, actual size, out, in, the combo.
    if (QToolBar* zoom = m_frame.ToolBar("Zoom")) {
        for (std::uint32_t id : {ID_VIEW_ZOOM_FULL_PAGE, kFitFirst, kFitLast})
            if (QAction* a = m_frame.Command(id)) zoom->addAction(a);
        zoom->addSeparator();
        for (std::uint32_t id : {ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_IN})
            if (QAction* a = m_frame.Command(id)) zoom->addAction(a);
        m_zoomCombo = new QComboBox(zoom);
        m_zoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
        m_zoomCombo->setEditable(true);
        // Typed zoom values are not added to the list, so its rows stay equal to kZoomPresets.
        m_zoomCombo->setInsertPolicy(QComboBox::NoInsert);
        m_zoomCombo->setFixedWidth(75);
        for (const ZoomPreset& p : kZoomPresets) m_zoomCombo->addItem(QString::fromLatin1(p.text), p.value);
        // No row is selected at the start; the text comes from UpdateStates, which writes the
        // page's real percentage.
        m_zoomCombo->setCurrentIndex(-1);
        zoom->addWidget(m_zoomCombo);
        // Picking a row and typing a value take separate paths: a row has its value as item data
        // and may be a fit mode, while typed text has to pass ParseZoomEntry.
        connect(m_zoomCombo, &QComboBox::activated, this, [this](int index) { OnZoomComboSelected(index); });
        connect(m_zoomCombo->lineEdit(), &QLineEdit::returnPressed, this,
                [this] { ApplyZoomEntry(m_zoomCombo->lineEdit()->text().toStdString()); });
    }
    if (QToolBar* view = m_frame.ToolBar("View")) {
        // The transfer status pane has a toggle command but gets no button on this bar.
        for (std::uint32_t id : kPaneToggles)
            if (id != ID_VIEW_TRANSFER_STATUS)
                if (QAction* a = m_frame.Command(id)) view->addAction(a);
        view->addSeparator();
        if (QAction* a = m_frame.Command(ID_VIEW_DISPLAY_FUNCTION_STATE_OVERLAY)) view->addAction(a);
    }
    if (QToolBar* display = m_frame.ToolBar("Button Display")) {
        if (QAction* a = m_frame.Command(ID_BUTTON_RESET_DISPLAY)) display->addAction(a);
        display->addSeparator();
        for (std::uint32_t id : {ID_BUTTON_DISPLAY_PREVIOUS_STATE, ID_BUTTON_DISPLAY_NEXT_STATE})
            if (QAction* a = m_frame.Command(id)) display->addAction(a);
        display->addSeparator();
    }

    // The rules run when a menu opens, on idle, and when a page window changes.
    for (QMenu* menu : m_frame.findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateStates(); });
    // Activation also follows when a window is opened or closed, so new tabs get their context
    // menu and their texts here.
    if (QMdiArea* area = m_frame.MdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, [this] {
            HookTabBar();
            RefreshTabTexts();
            UpdateStates();
        });
    // Some changes send no signal to this class, for example a pane closed with its own button or
    // a zoom made elsewhere. The timer picks them up within about 250 ms.
    auto* idle = new QTimer(this);
    idle->setInterval(250);
    connect(idle, &QTimer::timeout, this, [this] { UpdateStates(); });
    idle->start();
    // The tab mode is applied before the last update, since it creates the tab bar and settles the
    // settings that the ticks show.
    ApplyTabSettings();
    UpdateStates();
}

// ---- rules ----

void CViewCommands::UpdateStates()
{
    // Runs up to four times a second from the timer, so it has to stay cheap and must not change
    // anything but the actions and the zoom box. Both helpers skip ids without an action.
    const auto set = [this](std::uint32_t id, bool enabled) {
        if (QAction* a = m_frame.Command(id)) a->setEnabled(enabled);
    };
    // setChecked does not emit triggered, so setting a tick here is not the same as the user
    // choosing the command.
    const auto check = [this](std::uint32_t id, bool checked) {
        if (QAction* a = m_frame.Command(id)) a->setChecked(checked);
    };
    // While the frame is minimised the changing texts are left as they are; enabling and ticks are
    // still updated.
    const bool minimised = m_frame.isMinimized();

    // Zoom.
    CChildFrame* child = ActivePageWindow();
    const bool page = child != nullptr;
    // GetZoom gives a factor, so 1.5 becomes 150. Zoom In is enabled below the maximum and Zoom
    // Out above the minimum, which switches each one off exactly at its limit.
    const double times100 = page ? child->GetZoom() * 100.0 : 0.0;
    for (std::uint32_t id = kFitFirst; id <= ID_VIEW_ZOOM_FULL_PAGE; ++id) set(id, page);
    set(ID_VIEW_ZOOM_IN, page && times100 < CChildFrame::kMaxZoom);
    set(ID_VIEW_ZOOM_OUT, page && times100 > CChildFrame::kMinZoom);
    bool preset = false;
    for (std::uint32_t id = kZoomFirstPreset; id <= kZoomLastPreset; ++id) {
        // The unrounded zoom is compared, with a tiny tolerance for floating-point error. A fitted
        // page at 99.6% is therefore no preset, although Percent rounds it to 100: Custom gets the
        // tick and reads "Custom (100%)...".
        const bool same = page && std::fabs(times100 - kZoomPresets[id - kZoomFirstPreset].value) < 1e-9;
        preset = preset || same;
        set(id, page);
        check(id, same);
    }
    set(ID_VIEW_ZOOM_CUSTOM, page);
    check(ID_VIEW_ZOOM_CUSTOM, page && !preset);
    if (QAction* custom = m_frame.Command(ID_VIEW_ZOOM_CUSTOM); custom != nullptr && !minimised)
        custom->setText(page && !preset ? QStringLiteral("&Custom (%1%)...").arg(Percent(child->GetZoom()))
                                        : QStringLiteral("&Custom..."));
    if (m_zoomCombo != nullptr) {
        m_zoomCombo->setEnabled(page);
        const QWidget* focus = QApplication::focusWidget();
        // The focus is normally in the combo's line edit, a child widget, so the ancestors are
        // tested too. Without this test the timer would overwrite a number while the user is
        // typing it.
        const bool inCombo = focus != nullptr && (focus == m_zoomCombo || m_zoomCombo->isAncestorOf(focus));
        if (page && !inCombo && !minimised) m_zoomCombo->setEditText(PercentText(Percent(child->GetZoom())));
    }

    // Overlay, bars and panes.
    const CPreferences* preferences = m_application.GetPreferences();
    // Without preferences the overlay counts as off.
    check(ID_VIEW_DISPLAY_FUNCTION_STATE_OVERLAY, preferences != nullptr && preferences->GetShowFunctionCodes());
    for (const BarToggle& t : kBarToggles)
        if (QToolBar* bar = m_frame.ToolBar(t.title)) check(t.id, bar->isVisible());
    for (std::uint32_t id : kPaneToggles)
        if (QDockWidget* pane = m_frame.Pane(id)) check(id, pane->isVisible());

    // Tabs.
    check(ID_VIEW_MDI_PAGE_TABS, m_tabs.tabsOn);
    // The settings of the tabs can be changed only while tabs are shown; their ticks are kept up
    // to date even when disabled.
    for (std::uint32_t id :
         {ID_WINDOW_TABS_AT_BOTTOM, ID_WINDOW_TABS_ON_TOP, ID_WINDOW_TAB_ICONS, ID_WINDOW_SHOW_PANEL_NAME})
        set(id, m_tabs.tabsOn);
    check(ID_WINDOW_TABS_ON_TOP, m_tabs.location == 1);
    check(ID_WINDOW_TABS_AT_BOTTOM, m_tabs.location == 0);
    check(ID_WINDOW_TAB_ICONS, m_tabs.tabIcons);
    check(ID_WINDOW_SHOW_PANEL_NAME, m_tabs.showPanelName);
    if (QAction* a = m_frame.Command(ID_WINDOW_HIDE_TABS); a != nullptr && !minimised)
        a->setText(m_tabs.tabsOn ? QStringLiteral("Hide Tabs") : QStringLiteral("Show Tabs"));
    // m_tabWindow is set only around a tab's context menu. At other times these four commands have
    // no tab to work on and are disabled, while Close All Pages needs just one open window.
    const bool tabKnown = m_tabWindow != nullptr;
    for (std::uint32_t id : {ID_WINDOW_CLOSE_PAGE, ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL, ID_WINDOW_CLOSE_ALL_PAGES_EXCEPT,
                             ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL_EXCEPT})
        set(id, tabKnown);
    set(ID_WINDOW_CLOSE_ALL_PAGES, m_frame.MdiArea() != nullptr && !m_frame.MdiArea()->subWindowList().isEmpty());

    // Reset Display needs a selection page of a panel; the state steps have
    // no display-state combo to consult and stay enabled.
    CViewController* vc = m_application.GetViewController();
    // Both ends of the page range count: pages 1 and 1001 allow the reset, 0 and 1002 do not.
    const CTargID selectionPage = vc != nullptr ? vc->GetSelectionPage() : CTargID();
    set(ID_BUTTON_RESET_DISPLAY,
        selectionPage.PanelID() > 0 && selectionPage.PageID() >= 1 && selectionPage.PageID() <= 1001);
}

// ---- zoom ----

CChildFrame* CViewCommands::ActivePageWindow() const
{
    // The result is null without an MDI area, without an active window, or when the active window
    // is not a page window. Callers have to test it.
    QMdiArea* area = m_frame.MdiArea();
    return area == nullptr ? nullptr : dynamic_cast<CChildFrame*>(area->activeSubWindow());
}

// Rounds to the nearest whole percent by adding a half and cutting off: 0.666 gives 67.1 and so
// 67. This holds for positive zooms, not for the negative fit values.
std::int32_t CViewCommands::Percent(double zoom) { return static_cast<std::int32_t>(zoom * 100.0 + 0.5); }

// Accepts a whole number with optional blanks around it and percent signs after it. " 150% " is
// cut down to "150", read as 1, 15, 150 and then checked against the range. Signs, decimal points
// and names such as "Fit Page" are refused, and *percent is written only on success.
bool CViewCommands::ParseZoomEntry(const std::string& text, std::int32_t* percent)
{
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    while (last > first && text[last - 1] == '%') --last;
    // Three digits at most: this refuses an empty entry and keeps the sum below at 999 or less, so
    // it cannot overflow.
    if (first == last || last - first > 3) return false;
    std::int32_t value = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < CChildFrame::kMinZoom || value > CChildFrame::kMaxZoom) return false;
    // A null pointer is allowed for a caller that only wants to know whether the text is valid.
    if (percent != nullptr) *percent = value;
    return true;
}

// Returns true when the typed zoom was set. Without a page window it returns false silently; a bad
// entry also brings up the range message.
bool CViewCommands::ApplyZoomEntry(const std::string& text)
{
    CChildFrame* child = ActivePageWindow();
    if (child == nullptr) return false;
    std::int32_t percent = 0;
    if (ParseZoomEntry(text, &percent)) {
        SetZoom(percent);
        return true;
    }
    char message[128];
    // The limits are cast to long to fit the format text's arguments; snprintf cuts a longer
    // message to the buffer's size.
    std::snprintf(message, sizeof message, kZoomRangeText, static_cast<long>(CChildFrame::kMinZoom),
                  static_cast<long>(CChildFrame::kMaxZoom));
    // The application's prompt object is preferred where there is one; the general message
    // function is the fallback.
    if (IUiPrompt* prompt = m_application.UiPrompt())
        prompt->ShowMessage(message, MB_OK | MB_ICONERROR, {});
    else
        ShowUserMessage(message, MB_OK | MB_ICONERROR);
    if (m_zoomCombo != nullptr) {
        // The bad text gives way to the current zoom, with everything selected so that the next
        // key replaces it. It has to be done here because UpdateStates does not touch the box
        // while it has the focus.
        m_zoomCombo->setEditText(PercentText(Percent(child->GetZoom())));
        m_zoomCombo->setFocus();
        m_zoomCombo->lineEdit()->selectAll();
    }
    return false;
}

// Takes a percentage or a negative fit value and passes it on unchecked; typed and dialog entries
// are tested against the range by their callers.
void CViewCommands::SetZoom(std::int32_t value)
{
    CChildFrame* child = ActivePageWindow();
    if (child == nullptr) return;
    if (CDesignViewWidget* view = child->GetDesignViewWidget()) view->setFocus();
    child->SetZoom(value, false);
}

void CViewCommands::OnZoomComboSelected(int index)
{
    CChildFrame* child = ActivePageWindow();
    if (child == nullptr || m_zoomCombo == nullptr || index < 0) return;
    SetZoom(m_zoomCombo->itemData(index).toInt());
    // Qt has put the row's text, perhaps "Fit Width", into the box. It is replaced by the
    // percentage that the fit came to, read only after SetZoom has set it.
    m_zoomCombo->setEditText(PercentText(Percent(child->GetZoom())));
}

void CViewCommands::OnCustomZoom()
{
    CChildFrame* child = ActivePageWindow();
    if (child == nullptr) return;
    if (CDesignViewWidget* view = child->GetDesignViewWidget()) view->setFocus();
    // The entry starts from the current zoom, rounded to a whole percent.
    int value = Percent(child->GetZoom());
    bool accepted = false;
    // When m_numberEntry is set it takes the dialog's place, and nothing modal is opened here. It
    // gets the same texts and limits and returns its number through value.
    if (m_numberEntry) {
        accepted = m_numberEntry("Custom Window Zoom", "Zoom", CChildFrame::kMinZoom, CChildFrame::kMaxZoom, &value);
    } else {
        CStateSizeDialog dialog(ID_VIEW_ZOOM_CUSTOM, &m_frame);
        dialog.SetRange(CChildFrame::kMinZoom, CChildFrame::kMaxZoom);
        dialog.SetScaling(value);
        dialog.SetTexts("Custom Window Zoom", "Zoom");
        // exec runs an event loop of its own, so the active page can change or close before it
        // returns. That is why the page is compared with ActivePageWindow again before child is
        // used.
        accepted = dialog.exec() == QDialog::Accepted;
        value = dialog.GetScaling();
    }
    // The entry is checked here too: a value outside the range changes nothing.
    if (accepted && value >= CChildFrame::kMinZoom && value <= CChildFrame::kMaxZoom && ActivePageWindow() == child)
        child->SetZoom(value, false);
}

// ---- overlay and display state ----

void CViewCommands::ToggleOverlay()
{
    CPreferences* preferences = m_application.GetPreferences();
    if (preferences == nullptr) return;
    // The preference is changed first, so that views redrawing on the request below already read
    // the new value. The request has an empty target list, as it concerns no particular buttons.
    preferences->SetShowFunctionCodes(!preferences->GetShowFunctionCodes());
    if (CViewController* vc = m_application.GetViewController())
        vc->ProcessRequest(VC_HINT_DISPLAY_SETTINGS_CHANGE, CViewController::Targets(), 0, 0);
    UpdateStates();
}

void CViewCommands::SendDisplayRequest(std::int32_t hint)
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return;
    // A local copy of the selection is passed, so the targets stay the same even if handling the
    // request changes the selection.
    const CViewController::Targets selection = vc->GetSelection();
    vc->ProcessRequest(hint, selection, 0, 0);
}

// ---- tabs and windows ----

void CViewCommands::HookTabBar()
{
    // Can be called as often as needed: a bar that is already hooked is skipped, otherwise one
    // right click would open the menu several times. Qt creates the bar only for the tabbed view,
    // so finding none is normal.
    QMdiArea* area = m_frame.MdiArea();
    if (area == nullptr) return;
    QTabBar* bar = area->findChild<QTabBar*>();
    if (bar == nullptr || bar == m_hookedTabBar) return;
    m_hookedTabBar = bar;
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QTabBar::customContextMenuRequested, this, [this, bar](const QPoint& at) {
        const int index = bar->tabAt(at);
        // Tab i belongs to window i of this list, which Qt keeps in creation order by default. A
        // click beside the tabs gives index -1 and is ignored.
        const QList<QMdiSubWindow*> windows = m_frame.MdiArea()->subWindowList();
        if (index < 0 || index >= windows.size()) return;
        ShowTabMenu(windows.at(index), bar->mapToGlobal(at));
    });
}

void CViewCommands::RefreshTabTexts()
{
    QMdiArea* area = m_frame.MdiArea();
    if (area == nullptr || !m_tabs.tabsOn) return;
    QTabBar* bar = area->findChild<QTabBar*>();
    if (bar == nullptr) return;
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    // Both counts limit the loop, because the bar and the window list can differ for a moment
    // while a window is added or removed.
    for (int i = 0; i < windows.size() && i < bar->count(); ++i) {
        QMdiSubWindow* w = windows.at(i);
        // The mark on the window keeps this to one connection per window, however often the texts
        // are refreshed.
        if (!w->property("rvlTabHooked").toBool()) {
            w->setProperty("rvlTabHooked", true);
            // Qt puts the window title back on the tab; the switch is applied again after it.
            connect(w, &QWidget::windowTitleChanged, this, [this] {
                // The delay of 0 ms lets Qt finish its own handling of the new title first; a text
                // set directly here could be overwritten.
                QTimer::singleShot(0, this, [this] { RefreshTabTexts(); });
            });
        }
        // A tab is only given a text or an icon it does not show yet: each
        // one given lays the tab bar out again, and the frame's deactivation
        // and reactivation (a status window shown and gone) come here with
        // nothing to change.
        QString text;
        // The short text applies to page windows with the panel name switched off. It comes in
        // code page 1252 and is converted, since QString::fromStdString expects UTF-8.
        if (auto* page = dynamic_cast<CChildFrame*>(w); page != nullptr && !m_tabs.showPanelName)
            text = QString::fromStdString(TextCodec::Cp1252ToUtf8(page->GetTabText(false)));
        else
            text = w->windowTitle();
        if (bar->tabText(i) != text) bar->setTabText(i, text);
        const QIcon icon = m_tabs.tabIcons ? w->windowIcon() : QIcon();
        // QIcon has no comparison operator, so the cache keys are compared. Two empty icons both
        // have key 0 and count as equal.
        if (bar->tabIcon(i).cacheKey() != icon.cacheKey()) bar->setTabIcon(i, icon);
    }
}

// Brings the MDI area in line with m_tabs; every change to m_tabs in the handlers has to be
// followed by this call to show.
void CViewCommands::ApplyTabSettings()
{
    QMdiArea* area = m_frame.MdiArea();
    if (area == nullptr) return;
    // The view mode comes first: switching to tabs creates the tab bar that HookTabBar and
    // RefreshTabTexts look for.
    area->setViewMode(m_tabs.tabsOn ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (m_tabs.tabsOn) {
        area->setTabPosition(m_tabs.location == 1 ? QTabWidget::North : QTabWidget::South);
        area->setTabsClosable(false);
        HookTabBar();
        RefreshTabTexts();
    } else {
        // Qt removes the tab bar along with the tabbed view. Forgetting it here makes sure that
        // the next bar is hooked, even if it should get the same address.
        m_hookedTabBar = nullptr;
    }
    UpdateStates();
}

void CViewCommands::ShowTabMenu(QMdiSubWindow* window, const QPoint& at)
{
    // Set before UpdateStates, which enables the close commands only while a tab is known; the
    // other way round they would show disabled.
    m_tabWindow = window;
    UpdateStates();
    QMenu menu(&m_frame);
    for (std::size_t i = 0; i < std::size(kTabMenu); ++i) {
        if (i == 5) menu.addSeparator();
        if (QAction* a = m_frame.Command(kTabMenu[i])) menu.addAction(a);
    }
    menu.exec(at);
    // The tab stays known until its commands, which run queued, have taken it.
    QTimer::singleShot(0, this, [this] { m_tabWindow = nullptr; });
}

// Closes windows for the five close commands. Four of them start from the tab in m_tabWindow and
// do nothing when there is none; Close All Pages needs no tab.
void CViewCommands::CloseTabs(std::uint32_t id)
{
    QMdiArea* area = m_frame.MdiArea();
    if (area == nullptr) return;
    QMdiSubWindow* tab = m_tabWindow;
    // The close is posted to the window rather than called, so no window goes away while the list
    // is being walked or a menu command is still running. Qt drops the call if the window is
    // destroyed before that.
    const auto closeLater = [](QMdiSubWindow* w) { QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection); };
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    switch (id) {
    case ID_WINDOW_CLOSE_PAGE:
        if (tab != nullptr) closeLater(tab);
        break;
    case ID_WINDOW_CLOSE_ALL_PAGES:
        // This takes every window in the area, whereas the variants below close page windows only.
        for (QMdiSubWindow* w : windows) closeLater(w);
        break;
    case ID_WINDOW_CLOSE_ALL_PAGES_EXCEPT:
        // The cast of a null tab is null as well, so this one test covers both a missing tab and a
        // tab that is not a page.
        if (dynamic_cast<CChildFrame*>(tab) == nullptr) break;
        for (QMdiSubWindow* w : windows)
            if (w != tab && dynamic_cast<CChildFrame*>(w) != nullptr) closeLater(w);
        break;
    case ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL:
    case ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL_EXCEPT: {
        auto* page = dynamic_cast<CChildFrame*>(tab);
        if (page == nullptr || page->GetDesignView() == nullptr) break;
        const std::int32_t panelId = page->GetDesignView()->GetPanelId();
        // Without a valid panel id there is no group to close; ids of 0 or less would otherwise
        // match one another.
        if (panelId <= 0) break;
        for (QMdiSubWindow* w : windows) {
            auto* other = dynamic_cast<CChildFrame*>(w);
            if (other == nullptr || other->GetDesignView() == nullptr) continue;
            if (other->GetDesignView()->GetPanelId() != panelId) continue;
            // The only difference between the two commands: with pages 1, 2 and 3 of one panel
            // open and the menu on page 2, the plain command closes all three and this one leaves
            // page 2.
            if (id == ID_WINDOW_CLOSE_ALL_PAGES_IN_PANEL_EXCEPT && w == tab) continue;
            closeLater(w);
        }
        break;
    }
    default: break;
    }
}

// Puts the visible windows that are not minimised on top of each other in the area's top left
// corner; their sizes stay as they are.
void CViewCommands::Stack()
{
    QMdiArea* area = m_frame.MdiArea();
    if (area == nullptr) return;
    for (QMdiSubWindow* w : area->subWindowList())
        if (w->isVisible() && !w->isMinimized()) w->move(0, 0);
}

// Rebuilds what surrounds the window entries in the menu: a separator before the first one and, if
// there are too many, an overflow entry. It can be called again for each new list, since it first
// takes out what it added before.
void CViewCommands::AddMoreWindowsEntry(QMenu* windowMenu, int windowCount)
{
    if (windowMenu == nullptr) return;
    // The last list's separator and overflow entry go first.
    for (QAction* a : windowMenu->actions())
        if (a->property("rvlWindowList").toBool()) {
            // actions() returned a copy of the list, so removing is fine during the loop. The
            // deletion is deferred because the action may be the one whose signal is being
            // handled.
            windowMenu->removeAction(a);
            a->deleteLater();
        }
    // The entry goes before the old action is deleted, so that Command does not return a dead
    // pointer when the list no longer overflows.
    m_frame.m_commands.erase(ID_WINDOW_LIST);
    if (QAction* first = m_frame.Command(ID_WINDOW_CHILD_FIRST)) {
        QAction* separator = windowMenu->insertSeparator(first);
        separator->setProperty("rvlWindowList", true);
    }
    // Nine windows fit the menu and add nothing; the tenth brings the entry.
    if (windowCount > kWindowListSize) {
        QAction* more = windowMenu->addAction(QStringLiteral("More Windows..."));
        more->setProperty("rvlWindowList", true);
        more->setData(ID_WINDOW_LIST);
        connect(more, &QAction::triggered, this, [this] { m_frame.RunCommand(ID_WINDOW_LIST); });
        // Registered like the other commands, so Command finds it by id.
        m_frame.m_commands[ID_WINDOW_LIST] = more;
    }
}

// Runs a modal list of the open windows with buttons for the selected ones. The list is taken once
// at the start, and row i stands for windows.at(i), so the rows must not be sorted or removed.
void CViewCommands::ShowWindowsDialog()
{
    QMdiArea* area = m_frame.MdiArea();
    if (area == nullptr) return;
    QDialog dialog(&m_frame);
    dialog.setWindowTitle(QStringLiteral("Windows"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    for (QMdiSubWindow* w : windows) list->addItem(w->windowTitle());
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QPushButton* activate = buttons->addButton(QStringLiteral("&Activate"), QDialogButtonBox::ActionRole);
    QPushButton* closeWindows = buttons->addButton(QStringLiteral("Close &Window(s)"), QDialogButtonBox::ActionRole);
    QPushButton* minimise = buttons->addButton(QStringLiteral("&Minimize"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    // Captures a copy of the window list and returns the selection as guarded pointers, which turn
    // null if a window is destroyed; the users below test for that.
    const auto selected = [list, windows] {
        QList<QPointer<QMdiSubWindow>> chosen;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            if (index.row() < windows.size()) chosen.push_back(windows.at(index.row()));
        return chosen;
    };
    const auto updateButtons = [=] {
        const auto chosen = selected();
        // Only one window can be activated, closing takes any number, and minimising needs at
        // least one selected window that is not minimised yet.
        activate->setEnabled(chosen.size() == 1);
        closeWindows->setEnabled(!chosen.isEmpty());
        bool anyNormal = false;
        for (const auto& w : chosen) anyNormal = anyNormal || (w != nullptr && !w->isMinimized());
        minimise->setEnabled(anyNormal);
    };
    connect(list, &QListWidget::itemSelectionChanged, &dialog, updateButtons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(activate, &QPushButton::clicked, &dialog, [&, selected] {
        const auto chosen = selected();
        if (chosen.size() == 1 && chosen.front() != nullptr) area->setActiveSubWindow(chosen.front());
        dialog.accept();
    });
    connect(closeWindows, &QPushButton::clicked, &dialog, [&, selected] {
        // The closes are queued and so run after this handler has accepted the dialog; a question
        // asked by a closing window does not come up from inside it.
        for (const auto& w : selected())
            if (w != nullptr) QMetaObject::invokeMethod(w.data(), "close", Qt::QueuedConnection);
        dialog.accept();
    });
    connect(minimise, &QPushButton::clicked, &dialog, [=] {
        for (const auto& w : selected())
            if (w != nullptr) w->showMinimized();
        // The dialog stays open after minimising and the selection does not change, so no signal
        // would refresh the buttons; Minimize would stay enabled with nothing left to do.
        updateButtons();
    });
    // Nothing is selected yet, so this first call disables all three buttons.
    updateButtons();
    dialog.exec();
}
