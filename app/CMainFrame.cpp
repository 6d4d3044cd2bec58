#include "app/CMainFrame.h"
#include "app/CMainFrameStatusWindow.h"

#include "app/CStatusController.h"
#include "app/CUndoButton.h"
#include "app/CommandIcons.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"

#include "app/CRavlin5.h"
#include "app/OpenFailureText.h"
#include "app/ProjectFileNames.h"
#include "app/CPanelCommands.h"
#include "app/CAppWindowCommands.h"
#include "app/CButtonDisplayBar.h"
#include "app/CResourceEditLink.h"
#include "ui/properties/rows/IResourceSelection.h"
#include "ui/resources/CResourceServices.h"
#include "app/CSelectionSummaryCache.h"
#include "app/CViewCommands.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "ui/viewctl/ViewHints.h"
#include "model/core/CMemberDamage.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelTrace.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/viewctl/UserMessages.h"
#include "platform/TextCodec.h"
#include "platform/instance/ProjectPathCheck.h"
#include "platform/settings/CSettingsStore.h"
#include "transfer/CTransferManager.h"
#include "ui/common/NativePathText.h"
#include "ui/common/controls/CMagnifier.h"
#include "ui/common/controls/CVQDockingControlBar.h"
#include "ui/common/controls/COutputBar.h"
#include "ui/common/controls/CVQToolbarFontCombo.h"
#include "ui/common/dialogs/CDialogHost.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/shell/CIconCachingStyle.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/shell/CMdiViewHost.h"
#include "ui/shell/CQtUserPrompt.h"
#include "ui/shell/CSvgPicturesAhead.h"
#include "ui/shell/CVQInstanceManager.h"
#include "ui/dialogs/CPanelPropertySheet.h"
#include "ui/navigator/tree/CChannelMapTree.h"
#include "ui/navigator/tree/CPageTreeCtrl.h"
#include "ui/navigator/tree/CWorkspaceBar.h"
#include "ui/statebrowser/CStateBrowser.h"
#include "ui/viewctl/preview/pane/CButtonPreview.h"
#include "ui/viewctl/preview/pane/CButtonPreviewWnd.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/viewctl/preview/pane/CPreviewSoundPlayer.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/arrange/ArrangeExpansion.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the main window's parts are moved by animations; false when the
// program's style is not the one that tells.
bool AnimateMainWindowParts(bool animated)
{
    auto* caching = dynamic_cast<CIconCachingStyle*>(QApplication::style());
    if (caching == nullptr) return false;
    caching->SetMainWindowPartsAnimated(animated);
    return true;
}

struct MenuRow {
    const char* menu;
    const char* submenu;  // empty: an item of the menu itself
    std::uint32_t id;
    const char* text;
};

const MenuRow kMenuRows[] = {
#define RVL_MENU_ITEM(menu, submenu, name, id, text) {menu, submenu, name, text},
#include "app/MainMenu.def"
#undef RVL_MENU_ITEM
};

// Adds the commands of one main menu to a menu, its submenus where their
// first item comes; the actions are the frame's own.
void AddMenuRows(QMenu* target, const std::string& title, const std::function<QAction*(std::uint32_t)>& command)
{
    std::map<std::string, QMenu*> submenus;
    for (const MenuRow& row : kMenuRows) {
        if (title != row.menu) continue;
        QMenu* into = target;
        if (*row.submenu != '\0') {
            QMenu*& sub = submenus[row.submenu];
            if (sub == nullptr) {
                sub = target->addMenu(QString::fromLatin1(row.submenu));
                sub->setObjectName(QString::fromLatin1(row.submenu).remove(QLatin1Char('&')));
            }
            into = sub;
        }
        if (QAction* a = command(row.id)) into->addAction(a);
    }
}

struct ToolBarRow {
    const char* title;
    int row;               // initial layout: rows from the top
    bool topOrBottomOnly;  // else any side
};

// In the order they are made; each row lists its bars from left to right.
const ToolBarRow kToolBars[] = {
    {"View", 0, false},         {"Transfer", 0, false},         {"Main", 0, false},
    {"Zoom", 1, true},          {"Button Display", 1, true},    {"Selection/Drawing Tools", 1, false},
    {"Drawing tools", 2, true}, {"Size Assist Tools", 3, false}, {"Position Assist Tools", 3, false},
    {"Order Assist Tools", 3, false},
};

struct PaneRow {
    const char* caption;
    std::uint32_t id;
    std::uint32_t goToCommand;  // the GoTo command that brings the focus there; 0 when none
    int width, height;
    Qt::DockWidgetArea area;  // NoDockWidgetArea: floating
    bool visible;
};

const PaneRow kPanes[] = {
    {"Workspace", ID_VIEW_WORKSPACE, ID_VIEW_GOTO_WORKSPACE, 250, 250, Qt::LeftDockWidgetArea, true},
    {"Properties", ID_VIEW_PROPERTIES, ID_VIEW_GOTO_PROPERTIES, 250, 250, Qt::LeftDockWidgetArea, true},
    {"State Manager", ID_VIEW_STATE_MANAGER, ID_VIEW_GOTO_STATE_MANAGER, 250, 150, Qt::BottomDockWidgetArea, false},
    {"Transfer Status", ID_VIEW_TRANSFER_STATUS, 0, 250, 150, Qt::BottomDockWidgetArea, false},
    {"Button Preview", ID_VIEW_BUTTON_PREVIEW, ID_VIEW_GOTO_BUTTON_PREVIEW, 250, 200, Qt::NoDockWidgetArea, false},
    {"Magnifier", ID_VIEW_MAGNIFIER, ID_VIEW_GOTO_MAGNIFIER, 250, 200, Qt::NoDockWidgetArea, false},
};

constexpr HRESULT kOpenHandled = MakeHResult(0xF0000829u);
constexpr HRESULT kProtectedReadOnly = MakeHResult(0xF0000864u);
constexpr HRESULT kProtectedLocked = MakeHResult(0xF0000865u);
// "Invalid or missing page in panel file encountered."
constexpr HRESULT kPageMemberDamaged = MakeHResult(0xF0000806u);
constexpr const char* kReadOnlyFileText =
    "The file is read only.  Please change permissions or choose a different file name.";
constexpr const char* kInUseText =
    "The project\n\n%s\n\nis currently in use. You will have to close the existing project before it can be "
    "overwritten.";

// The wait cursor for one call.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
constexpr int kWindowListSize = 9;

// A flag property as the model gives it: a VARIANT_BOOL or a number.
bool IsSet(const VARIANT& v)
{
    switch (v.vt()) {
    case VT_BOOL: return v.boolVal() != VARIANT_FALSE;
    case VT_I2: return v.iVal() != 0;
    case VT_I4: return v.lVal() != 0;
    default: return false;
    }
}

QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

}  // namespace

CMainFrame::CMainFrame(CRavlin5& application) : m_application(application)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Ravlin5"));
    m_resultsSlots.changed = [this] { UpdateResultsCommands(); };
    // Until the window's first paint and the work that follows it, its
    // layout sets the bars, panes and centre at their places at once: it
    // asks for no movement then, and each animation it would make has no
    // length. Docks and bars are animated again after that.
    if (AnimateMainWindowParts(false)) CallAfterFirstPaint([] { AnimateMainWindowParts(true); });
    // The output pane exists with the frame; nothing makes its window.
    m_outputBar = new Ravlin5::COutputBar(this);
    m_outputBar->hide();
}

CMainFrame::~CMainFrame()
{
    // A frame that was never painted leaves the animations as they were.
    AnimateMainWindowParts(true);
    // The property rows go back to their plain resource list.
    SetResourceSelectionFactory({});
    // The icons' drawing worker ends with the frame.
    CSvgPicturesAhead::Instance().Finish();
    // The page windows go with the frame; they tell nobody.
    m_closing = true;
    SavePreferencesAtShutdown();
    UninstallTransferCommands();
    UninstallPainterCommands();
    UninstallSystemChangeWatch();
    CloseSubPageSetEditor();
    CloseDropGroupEditor();
    if (CContextHelp::Host() == this) CContextHelp::SetHost(nullptr);
    if (CDialogHost::MainWindow() == this) CDialogHost::SetMainWindow(nullptr);
    // The command groups go first: their connections end with them.
    delete m_viewCommands;
    m_viewCommands = nullptr;
    // The preview's worker ends before its sound player goes.
    delete m_buttonPreview;
    m_buttonPreview = nullptr;
    CDesignViewWidget::SetContextMenuProvider({});
    if (CMdiViewHost* host = m_application.GetViewHost()) host->SetViewClosedHandler({});
    if (m_mdiArea != nullptr) {
        QObject::disconnect(m_mdiArea, nullptr, this, nullptr);
        for (QMdiSubWindow* w : m_mdiArea->subWindowList()) QObject::disconnect(w, nullptr, this, nullptr);
    }
    if (CViewController* vc = m_application.GetViewController()) {
        vc->Detach(this);
        if (vc->GetCommandObserver() == this) vc->SetCommandObserver(nullptr);
    }
}

bool CMainFrame::LoadFrame()
{
    // The shared dialogs' close messages come here.
    CDialogHost::SetMainWindow(this);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabsMovable(true);
    setCentralWidget(m_mdiArea);
    // A right click on the empty page-window area: the toolbar context menu.
    m_mdiArea->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_mdiArea, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowBarsMenu(m_mdiArea->mapToGlobal(at)); });
    CreateMenuBar();
    // The toolbars' texts are the window system's first use of the font
    // configuration, which a worker is loading; the menus, whose texts are
    // measured only when shown, are made while it loads.
    m_application.WaitForFontConfiguration();
    CreateToolBars();
    CreatePanes();
    m_viewCommands->Attach();
    InstallUndoButtons();
    InstallDrawToolButtons();
    InstallButtonDisplayBar();
    InstallResourceEdits();
    InstallCustomizeButtons();
    ShowCommandIcons();
    if (CStatusController* status = m_application.GetStatusController()) status->CreateWindow(this);
    statusBar()->showMessage(QStringLiteral("Ready"));
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateWindowMenu(); });
    RestorePlacement();
    // Dialogs answer F1 through the main window.
    CContextHelp::SetHost(this);
    if (CMdiViewHost* host = m_application.GetViewHost()) host->SetViewClosedHandler([this] { OnPageViewClosed(); });
    CDesignViewWidget::SetContextMenuProvider(
        [this](std::int32_t menu, const QPoint& at) { ShowDesignContextMenu(menu, at); });
    return true;
}

void CMainFrame::ShowDesignContextMenu(std::int32_t menuId, const QPoint& at)
{
    // The design view's menus hold the main menu's commands: the full menu
    // those of Edit, the layout menu those of Button; the user-items menu
    // has its one placeholder.
    QMenu menu(this);
    const char* source = menuId == CDesignView::kMenuDesign ? "&Edit" : menuId == CDesignView::kMenuLayout ? "&Layout" : nullptr;
    if (source == nullptr)
        menu.addAction(QStringLiteral("[Add User Items Here]"))->setEnabled(false);
    else
        AddMenuRows(&menu, source, [this](std::uint32_t id) { return Command(id); });
    // The selected items' text and bitmaps are placed from here too.
    if (menuId == CDesignView::kMenuDesign)
        if (QAction* positioning = Command(ID_IMAGE_TEXT_POSITIONING)) {
            menu.addSeparator();
            menu.addAction(positioning);
        }
    menu.exec(at);
}

void CMainFrame::Handle(std::uint32_t id, std::function<void()> handler) { m_handlers[id] = std::move(handler); }

void CMainFrame::CreateMenuBar()
{
    menuBar()->setObjectName(QStringLiteral("MenuBar"));
    Handle(ID_FILE_NEW, [this] { m_application.OnFileNew(); });
    Handle(ID_FILE_OPEN, [this] { m_application.OnFileOpen(); });
    Handle(ID_FILE_SAVE, [this] { OnFileSave(); });
    Handle(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    Handle(ID_APP_EXIT, [this] { close(); });
    InstallEditCommands();
    Handle(ID_EDIT_PREFERENCES, [this] { ShowPreferences(); });
    Handle(ID_PANEL_EDIT_PALETTES, [this] { ShowPaletteEditor(); });
    InstallPaletteEditorOpener();
    InstallPageCommands();
    InstallCloseCommand();
    InstallPageChoiceCommands();
    InstallExtraCommands();
    InstallHelpCommands();
    InstallBarsMenu();
    InstallDockingCommands();
    InstallSystemChangeWatch();
    InstallDialogCommands();
    InstallArrangeCommands();
    InstallResourceManagerCommands();
    InstallPreviewCommands();
    InstallTransferCommands();
    InstallVerificationCommands();
    InstallReportCommands();
    InstallPageImageCommands();
    InstallPanelTypeConversion();
    InstallSearchCommands();
    InstallPainterCommands();
    InstallSetEditorCommands();
    InstallAnimationWizardCommand();
    for (const PaneRow& p : kPanes)
        if (p.goToCommand != 0) Handle(p.goToCommand, [this, id = p.id] { GoToPane(id); });
    InstallPropertiesCommands();
    m_viewCommands = new CViewCommands(*this, m_application);
    m_viewCommands->RegisterHandlers();
    m_panelCommands = std::make_unique<CPanelCommands>(*this, m_application);
    m_panelCommands->RegisterHandlers();
    m_appWindowCommands = std::make_unique<CAppWindowCommands>(*this, m_application);
    m_appWindowCommands->RegisterHandlers();

    // One action per command, then the menus with their submenus.
    for (const MenuRow& row : kMenuRows) {
        const QStringList parts = QString::fromLatin1(row.text).split(QLatin1Char('\t'));
        auto* action = new QAction(parts.front(), this);
        if (parts.size() > 1) action->setShortcut(QKeySequence(QString(parts.back()).remove(QLatin1Char(' '))));
        action->setData(row.id);
        const std::uint32_t id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        action->setEnabled(m_handlers.count(id) != 0);
        m_commands[id] = action;
    }
    // The commands take their kinds, states and icons before the menus
    // hold them: each change to a command in a menu or on a toolbar is
    // passed on to every menu and button that shows it.
    m_viewCommands->MakeCheckable();
    UpdateCommandStates();
    GiveCommandIcons();
    std::map<std::string, QMenu*> menus;
    for (const MenuRow& row : kMenuRows) {
        QMenu*& menu = menus[row.menu];
        if (menu != nullptr) continue;
        menu = menuBar()->addMenu(QString::fromLatin1(row.menu));
        menu->setObjectName(QString::fromLatin1(row.menu).remove(QLatin1Char('&')));
        AddMenuRows(menu, row.menu, [this](std::uint32_t id) { return Command(id); });
    }
    m_windowMenu = menus["&Window"];
    if (m_windowMenu == nullptr) {
        m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
        m_windowMenu->setObjectName(QStringLiteral("Window"));
    }
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { UpdateWindowMenu(); });
    m_fileMenu = menus["&File"];
    if (m_fileMenu != nullptr) {
        if (QAction* exit = Command(ID_APP_EXIT)) m_recentSeparator = m_fileMenu->insertSeparator(exit);
        connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { UpdateRecentFiles(); });
    }
    for (const auto& entry : menus) {
        connect(entry.second, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
        for (QMenu* sub : entry.second->findChildren<QMenu*>())
            connect(sub, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
    }
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
    idle->start(250);
}

void CMainFrame::UpdateRecentFiles()
{
    if (m_fileMenu == nullptr || m_recentSeparator == nullptr) return;
    const std::uint32_t first = ID_FILE_MRU_FILE1;
    for (std::uint32_t id = first; id < first + CRavlin5::kRecentFileCount; ++id) {
        if (auto found = m_commands.find(id); found != m_commands.end()) {
            m_fileMenu->removeAction(found->second);
            found->second->deleteLater();
            m_commands.erase(found);
        }
    }
    const std::vector<std::string>& files = m_application.GetRecentFiles();
    for (std::size_t i = 0; i < files.size() && i < static_cast<std::size_t>(CRavlin5::kRecentFileCount); ++i) {
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(NativePathToQt(files[i])), m_fileMenu);
        const auto id = first + static_cast<std::uint32_t>(i);
        m_fileMenu->insertAction(m_recentSeparator, action);
        connect(action, &QAction::triggered, this, [this, id] {
            m_application.OnOpenRecentFile(id);
            UpdateRecentFiles();
        });
        m_commands[id] = action;
    }
}

void CMainFrame::UpdateWindowMenu()
{
    // The numbered windows at the end of the Window menu.
    for (int i = 0; i < kWindowListSize; ++i) {
        const std::uint32_t id = ID_WINDOW_CHILD_FIRST + static_cast<std::uint32_t>(i);
        if (auto found = m_commands.find(id); found != m_commands.end()) {
            m_windowMenu->removeAction(found->second);
            found->second->deleteLater();
            m_commands.erase(found);
        }
    }
    int index = 0;
    for (QMdiSubWindow* w : m_mdiArea->subWindowList()) {
        if (index >= kWindowListSize) break;
        if (!w->isVisible()) continue;
        auto* action = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(index + 1).arg(w->windowTitle()));
        const int n = index;
        connect(action, &QAction::triggered, this, [this, n] { ActivateWindowByIndex(n); });
        action->setCheckable(true);
        action->setChecked(w == m_mdiArea->activeSubWindow());
        m_commands[ID_WINDOW_CHILD_FIRST + static_cast<std::uint32_t>(index)] = action;
        ++index;
    }
    if (m_viewCommands != nullptr) {
        int visible = 0;
        for (QMdiSubWindow* w : m_mdiArea->subWindowList()) visible += w->isVisible() ? 1 : 0;
        m_viewCommands->AddMoreWindowsEntry(m_windowMenu, visible);
    }
}

void CMainFrame::ActivateWindowByIndex(int index)
{
    int count = 0;
    for (QMdiSubWindow* w : m_mdiArea->subWindowList()) {
        if (!w->isVisible()) continue;
        if (count == index) {
            QMdiSubWindow* active = m_mdiArea->activeSubWindow();
            if (active == nullptr || !active->isMaximized()) w->showNormal();
            m_mdiArea->setActiveSubWindow(w);
            return;
        }
        ++count;
    }
}

void CMainFrame::CreateToolBars()
{
    int row = 0;
    for (const ToolBarRow& t : kToolBars) {
        if (t.row != row) {
            addToolBarBreak(Qt::TopToolBarArea);
            row = t.row;
        }
        auto* bar = new QToolBar(QString::fromLatin1(t.title), this);
        bar->setObjectName(QStringLiteral("ToolBar ") + QString::fromLatin1(t.title));
        bar->setAllowedAreas(t.topOrBottomOnly ? (Qt::TopToolBarArea | Qt::BottomToolBarArea) : Qt::AllToolBarAreas);
        addToolBar(Qt::TopToolBarArea, bar);
        m_toolBars[t.title] = bar;
    }
    // The buttons of the toolbars that hold commands only (0 a separator);
    // the undo and redo entries become drop-down buttons (InstallUndoButtons).
    struct ToolBarButtons {
        const char* title;
        std::vector<std::uint32_t> ids;
    };
    static const ToolBarButtons kButtons[] = {
        {"Main",
         {ID_FILE_NEW,
          ID_FILE_OPEN,
          ID_FILE_SAVE,
          0,
          ID_EDIT_CUT,
          ID_EDIT_COPY,
          ID_EDIT_PASTE,
          ID_EDIT_DELETE,
          0,
          ID_EDIT_FIND,
          ID_EDIT_FIND_REPLACE,
          0,
          ID_EDIT_UNDO,
          ID_EDIT_REDO,
          0,
          ID_PANEL_ADD_PAGE,
          ID_PANEL_ADD_POPUP_PAGE,
          ID_PANEL_EDIT_SUB_PAGE_SETS,
          ID_PANEL_ADD_APPLICATION_WINDOW,
          ID_PANEL_EDIT_DROP_TARGET_GROUPS,
          0,
          ID_PAGE_SHOW_POPUP_PAGE,
          ID_PAGE_HIDE_POPUP_PAGE,
          ID_PAGE_HIDE_ALL_POPUP_PAGES_AND_APPLICATION_WINDOWS,
          ID_PAGE_SHOW_APPLICATION_WINDOW,
          ID_PAGE_HIDE_APPLICATION_WINDOW,
          0,
          ID_PAGE_SHOW_EXTERNAL_CONTROLS,
          0,
          ID_PANEL_RESOURCE_MANAGER,
          ID_PANEL_REFRESH_DYNAMIC_IMAGES,
          ID_PANEL_EDIT_PALETTES,
          0,
          ID_FILE_PRINT}},
        {"Transfer",
         {ID_TRANSFER_CONNECT, 0, ID_TRANSFER_DISCONNECT, 0, ID_TRANSFER_SEND_TO_PANEL, ID_TRANSFER_RECEIVE_FROM_PANEL,
          ID_TRANSFER_REDO_LAST_TRANSFER, 0, ID_TRANSFER_CANCEL_TRANSFER}},
        {"Order Assist Tools",
         {ID_LAYOUT_BRING_TO_FRONT, ID_LAYOUT_SEND_TO_BACK, ID_LAYOUT_SHIFT_BUTTON_UP, ID_LAYOUT_SHIFT_BUTTON_DOWN}},
        {"Position Assist Tools",
         {ID_LAYOUT_ALIGN_LEFT, ID_LAYOUT_ALIGN_HORIZONTAL_CENTER, ID_LAYOUT_ALIGN_RIGHT, ID_LAYOUT_ALIGN_TOP,
          ID_LAYOUT_ALIGN_VERTICAL_CENTER, ID_LAYOUT_ALIGN_BOTTOM, 0, ID_LAYOUT_CENTER_IN_PAGE_HORIZONTAL,
          ID_LAYOUT_CENTER_IN_PAGE_VERTICAL, 0, ID_LAYOUT_HORIZONTAL_SPACING_EQUAL,
          ID_LAYOUT_HORIZONTAL_SPACING_INCREASE, ID_LAYOUT_HORIZONTAL_SPACING_DECREASE,
          ID_LAYOUT_HORIZONTAL_SPACING_REMOVE, 0, ID_LAYOUT_VERTICAL_SPACING_EQUAL, ID_LAYOUT_VERTICAL_SPACING_INCREASE,
          ID_LAYOUT_VERTICAL_SPACING_DECREASE, ID_LAYOUT_VERTICAL_SPACING_REMOVE}},
        {"Size Assist Tools",
         {ID_LAYOUT_MAKE_SAME_SIZE_WIDTH, ID_LAYOUT_MAKE_SAME_SIZE_HEIGHT, ID_LAYOUT_MAKE_SAME_SIZE_BOTH, 0,
          ID_LAYOUT_SIZE_TO_IMAGE, ID_LAYOUT_VIDEO_SIZES}},
    };
    // The video sizes: a menu button with the commands of the submenu.
    auto* video = new QAction(QStringLiteral("Size for Video"), this);
    video->setData(ID_LAYOUT_VIDEO_SIZES);
    auto* videoMenu = new QMenu(this);
    for (std::uint32_t id = ID_LAYOUT_VIDEO_4_3; id <= ID_LAYOUT_VIDEO_2_35_1_ANAMORPHIC; ++id)
        if (QAction* a = Command(id)) videoMenu->addAction(a);
    video->setMenu(videoMenu);
    m_commands[ID_LAYOUT_VIDEO_SIZES] = video;
    for (const ToolBarButtons& b : kButtons) {
        QToolBar* bar = m_toolBars[b.title];
        for (std::uint32_t id : b.ids) {
            if (id == 0) {
                bar->addSeparator();
            } else if (QAction* a = Command(id)) {
                bar->addAction(a);
                if (id == ID_LAYOUT_VIDEO_SIZES)
                    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                        button->setPopupMode(QToolButton::InstantPopup);
            }
        }
    }
    // The font box of the drawing toolbar.
    m_fontBox = new CVQToolbarFontCombo(ID_DRAW_FONT, CVQToolbarFontCombo::kDefaultWidth, this);
    m_fontBox->setObjectName(QStringLiteral("drawFont"));
    m_toolBars["Drawing tools"]->addAction(m_fontBox);
    MakeDrawingBar();
    // The hidden drop-down of the draw tools: not dockable.
    auto* dropDown = new QToolBar(QStringLiteral("Draw Tools"), this);
    dropDown->setObjectName(QStringLiteral("ToolBar DrawDropDown"));
    dropDown->setAllowedAreas(Qt::NoToolBarArea);
    dropDown->setMovable(false);
    addToolBar(Qt::TopToolBarArea, dropDown);
    dropDown->hide();
}

void CMainFrame::SetFontCatalogue(const CSystemFontInfoList* catalogue)
{
    if (m_fontBox == nullptr) return;
    m_fontBox->SetCatalogueKeepingSelection(catalogue);
}

void CMainFrame::CreatePanes()
{
    QDockWidget* workspace = nullptr;
    for (const PaneRow& p : kPanes) {
        Ravlin5::CVQDockingControlBar* pane = nullptr;
        if (p.id == ID_VIEW_MAGNIFIER) {
            m_magnifier = new Ravlin5::CMagnifier(QString::fromLatin1(p.caption), this);
            pane = m_magnifier;
        } else {
            pane = new Ravlin5::CVQDockingControlBar(QString::fromLatin1(p.caption), this);
        }
        pane->setObjectName(QStringLiteral("Pane %1").arg(p.id));
        if (p.id == ID_VIEW_MAGNIFIER) {
            // The context menu's factors are the frame's commands.
            QList<QAction*> factors;
            for (std::uint32_t id = ID_MAGNIFIER_2X; id <= ID_MAGNIFIER_8X; ++id)
                if (QAction* a = Command(id)) factors.push_back(a);
            m_magnifier->Control()->SetContextActions(factors);
        } else if (p.id == ID_VIEW_STATE_MANAGER) {
            // The pane shows the states of the button with the edit focus.
            CStateListCtrl::Services services;
            services.viewController = m_application.GetViewController();
            services.docManager = m_application.GetDocManager();
            services.pageViews = m_application.GetPageViewController();
            services.borderCache = m_application.GetBorderCache();
            services.settings = &m_application.Settings();
            services.settingsKey = std::string(CRavlin5::kUserKey) + "\\State Manager";
            services.expandArrange = [docManager = services.docManager](std::int32_t hint, const CQ8Command& request,
                                                                        ArrangeCommands* commands) {
                ExpandArrangeCommand(docManager, hint, request, commands);
            };
            services.animationWizard = [this](std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                              QWidget* parent) {
                return RunAnimationWizard(panelId, pageId, buttonId, parent);
            };
            services.quickInputMode = [this] {
                const CPreferences* preferences = m_application.GetPreferences();
                return preferences != nullptr ? preferences->GetQuickInputMode() : 0;
            };
            m_stateBrowser = new CStateBrowser(services, pane);
            pane->setWidget(m_stateBrowser);
        } else if (p.id == ID_VIEW_WORKSPACE && m_application.GetNavController() != nullptr) {
            // The project and function-map trees follow the navigator.
            CProjectTreeCtrl::Services services;
            services.navigator = m_application.GetNavController();
            services.prompt = m_application.UiPrompt();
            services.expandWorkspace = [this] {
                const CPreferences* preferences = m_application.GetPreferences();
                return preferences == nullptr || preferences->GetExpandWorkspace();
            };
            services.sendCommand = [this](std::uint32_t id) {
                if (QAction* a = Command(id); a != nullptr && a->isEnabled()) a->trigger();
            };
            services.openSensorsPage = [this](std::int32_t propertyId) {
                Ravlin5::CPanelPropertySheet sheet(m_application.ProjectDialogServices(), this);
                if (sheet.LoadPanelProperties() < 0) return;
                sheet.SetStartPage(Ravlin5::CPanelPropertySheet::kSensorsPageIndex, propertyId);
                sheet.exec();
            };
            m_workspaceBar = new CWorkspaceBar(services, pane);
            pane->setWidget(m_workspaceBar);
            const auto menuAt = [this](std::uint32_t menuId) {
                return [this, menuId](const QPoint& at) {
                    QMenu* menu = BuildWorkspaceMenu(menuId);
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    menu->popup(at);
                };
            };
            connect(m_workspaceBar->PageTree(), &CPageTreeCtrl::contextMenuWanted, this, menuAt(332));
            connect(m_workspaceBar->MapTree(), &CChannelMapTree::contextMenuWanted, this, menuAt(333));
        } else if (p.id == ID_VIEW_PROPERTIES) {
            pane->setWidget(CreatePropertiesBar(pane));
        } else if (p.id == ID_VIEW_BUTTON_PREVIEW) {
            pane->setWidget(CreateButtonPreviewBar(pane));
        } else if (p.id == ID_VIEW_TRANSFER_STATUS) {
            DeferTransferStatus(pane);
        } else {
            pane->setWidget(new QWidget(pane));
        }
        pane->widget()->setMinimumSize(0, 0);
        pane->resize(p.width, p.height);
        m_panes[p.id] = pane;
        if (p.area == Qt::NoDockWidgetArea) {
            addDockWidget(Qt::RightDockWidgetArea, pane);
            // A pane that starts hidden is hidden before it floats: floating
            // a pane that is not hidden shows its window at once.
            if (!p.visible) pane->hide();
            pane->setFloating(true);
            const QPoint origin = mapToGlobal(QPoint(0, 0));
            pane->setGeometry(origin.x() + 100, origin.y() + 100, 300, 250);
        } else if (p.id == ID_VIEW_PROPERTIES && workspace != nullptr) {
            // Below the Workspace pane, in its lower half.
            splitDockWidget(workspace, pane, Qt::Vertical);
            resizeDocks({workspace, pane}, {p.height, p.height}, Qt::Vertical);
        } else {
            addDockWidget(p.area, pane);
        }
        if (p.id == ID_VIEW_WORKSPACE) workspace = pane;
        resizeDocks({pane}, {p.area == Qt::BottomDockWidgetArea ? p.height : p.width},
                    p.area == Qt::BottomDockWidgetArea ? Qt::Vertical : Qt::Horizontal);
        // A docked pane is shown with the frame; showing it now would lay
        // the whole frame out for each pane while it is still being made.
        if (!p.visible || pane->isFloating()) pane->setVisible(p.visible);
    }
}

QMenu* CMainFrame::BuildWorkspaceMenu(std::uint32_t menuId)
{
    struct Row {
        std::uint32_t id;  // 0: a separator
        const char* text;
    };
    static const Row kProjectTree[] = {
        {ID_PANEL_ADD_PAGE, "&Add Page..."},
        {ID_PANEL_ADD_POPUP_PAGE, "Add P&opup Page..."},
        {ID_PANEL_ADD_APPLICATION_WINDOW, "Add Application &Window..."},
        {0, nullptr},
        {ID_PAGE_SHOW_POPUP_PAGE, "&Show Popup Page"},
        {ID_PAGE_HIDE_POPUP_PAGE, "&Hide Popup Page"},
        {ID_PAGE_SHOW_APPLICATION_WINDOW, "Show Application W&indow"},
        {ID_PAGE_HIDE_APPLICATION_WINDOW, "Hide Application Wi&ndow"},
        {0, nullptr},
        {ID_EDIT_CUT, "Cu&t"},
        {ID_EDIT_COPY, "&Copy"},
        {ID_EDIT_PASTE, "&Paste"},
        {ID_EDIT_DELETE, "&Delete"},
        {0, nullptr},
        {ID_FILE_CLOSE, "Close Pane&l"},
    };
    static const Row kMapTree[] = {
        {ID_EDIT_DELETE, "&Delete\tDel"},
        {ID_EDIT_COLLAPSE_PORTS, "&Collapse Ports"},
        {ID_EDIT_EXPAND_PORTS, "&Expand Ports"},
    };
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Menu %1").arg(menuId));
    UpdateCommandStates();
    const auto add = [this, menu](const Row& row) {
        if (row.id == 0) {
            menu->addSeparator();
            return;
        }
        QAction* command = Command(row.id);
        QAction* entry = menu->addAction(QString::fromLatin1(row.text));
        entry->setData(static_cast<uint>(row.id));
        entry->setEnabled(command != nullptr && command->isEnabled());
        if (command != nullptr) connect(entry, &QAction::triggered, command, &QAction::trigger);
    };
    if (menuId == 332)
        for (const Row& row : kProjectTree) add(row);
    else
        for (const Row& row : kMapTree) add(row);
    return menu;
}

void CMainFrame::GoToPane(std::uint32_t id)
{
    QDockWidget* pane = Pane(id);
    if (pane == nullptr) return;
    if (!pane->isVisible()) pane->show();
    pane->raise();
    // The control of the pane that takes the keyboard focus.
    QWidget* target = nullptr;
    if (id == ID_VIEW_WORKSPACE && m_workspaceBar != nullptr)
        target = m_workspaceBar->Tabs()->currentWidget();
    else if (id == ID_VIEW_PROPERTIES && m_propertiesBar != nullptr)
        target = m_propertiesBar->ActiveList();
    else if (id == ID_VIEW_STATE_MANAGER && m_stateBrowser != nullptr)
        target = m_stateBrowser->List();
    else if (id == ID_VIEW_BUTTON_PREVIEW && m_buttonPreview != nullptr)
        target = m_buttonPreview->Window();
    else if (id == ID_VIEW_MAGNIFIER && m_magnifier != nullptr)
        target = m_magnifier->Control();
    if (target == nullptr) target = pane->widget();
    if (target == nullptr) return;
    if (target->focusPolicy() == Qt::NoFocus) target->setFocusPolicy(Qt::StrongFocus);
    pane->activateWindow();
    target->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::GiveCommandIcons()
{
    // The icons are made when first drawn or asked about; the theme is
    // chosen first, so that an icon asked about before the frame is shown
    // finds the theme's pictures too.
    UseInstalledIconTheme();
    for (const CommandIconRow& row : CommandIconRows())
        if (QAction* a = Command(row.id)) {
            a->setIcon(CommandIcon(row.id));
            m_commandsWithIcons.push_back(a);
        }
}

void CMainFrame::ShowCommandIcons()
{
    UseInstalledIconTheme();
    // The program's own icons are drawn at the toolbars' size on a worker
    // while the frame is built, ready for its first paint.
    QStringList ownIcons;
    for (const CommandIconRow& row : CommandIconRows())
        if (row.themeName == nullptr && row.ownName != nullptr) ownIcons.append(OwnIconPath(row.ownName));
    CSvgPicturesAhead::Instance().Start(ownIcons, iconSize());
    for (const CommandIconRow& row : CommandIconRows()) {
        QAction* a = Command(row.id);
        if (a != nullptr &&
            std::find(m_commandsWithIcons.begin(), m_commandsWithIcons.end(), a) == m_commandsWithIcons.end())
            a->setIcon(CommandIcon(row.id));
    }
    m_commandsWithIcons.clear();
    // Toolbar buttons show their icon; the controls (lists, the zoom box)
    // keep their text.
    for (const auto& [title, bar] : m_toolBars) bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (CUndoButton* button : {m_undoButton, m_redoButton}) {
        if (button == nullptr) continue;
        button->setIcon(CommandIcon(button->CommandId()));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void CMainFrame::TogglePane(std::uint32_t id)
{
    if (QDockWidget* pane = Pane(id)) pane->setVisible(!pane->isVisible());
}

QAction* CMainFrame::Command(std::uint32_t id) const
{
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : found->second;
}

QDockWidget* CMainFrame::Pane(std::uint32_t id) const
{
    const auto found = m_panes.find(id);
    return found == m_panes.end() ? nullptr : found->second;
}

QToolBar* CMainFrame::ToolBar(const std::string& title) const
{
    const auto found = m_toolBars.find(title);
    return found == m_toolBars.end() ? nullptr : found->second;
}

bool CMainFrame::RunCommand(std::uint32_t id)
{
    if (id >= ID_WINDOW_CHILD_FIRST && id < ID_WINDOW_CHILD_FIRST + kWindowListSize) {
        ActivateWindowByIndex(static_cast<int>(id - ID_WINDOW_CHILD_FIRST));
        return true;
    }
    // The commands' states follow a command at once rather than at the next
    // idle tick: Paste typed right after Copy must find itself enabled. The
    // commands of one burst share one update, after the last of them.
    const auto followStates = [this] {
        if (m_statesFollowPending) return;
        QTimer::singleShot(0, this, [this] {
            m_statesFollowPending = false;
            UpdateCommandStates();
        });
        m_statesFollowPending = true;
    };
    CViewController* vc = m_application.GetViewController();
    if (vc != nullptr) {
        CViewControllerObserver* focus = vc->GetCommandObserver();
        if (focus != nullptr && focus != this && focus->OnCommand(id) != 0) {
            followStates();
            return true;
        }
    }
    const auto handler = m_handlers.find(id);
    if (handler == m_handlers.end()) return false;
    handler->second();
    followStates();
    return true;
}

// ---- Placement ----

void CMainFrame::RestorePlacement()
{
    CSettingsStore& store = m_application.Settings();
    RestoreToolBarCustomisation();
    m_firstStartPlacement = !store.KeyExists(SettingsHive::CurrentUser, kPlacementKey);
    if (m_firstStartPlacement) return;
    CSettingValue geometry, state;
    if (store.QueryValue(SettingsHive::CurrentUser, kPlacementKey, "Geometry", &geometry) == S_OK &&
        geometry.type == REG_BINARY)
        restoreGeometry(QByteArray(reinterpret_cast<const char*>(geometry.data.data()),
                                   static_cast<qsizetype>(geometry.data.size())));
    if (store.QueryValue(SettingsHive::CurrentUser, kPlacementKey, "State", &state) == S_OK && state.type == REG_BINARY)
        restoreState(QByteArray(reinterpret_cast<const char*>(state.data.data()), static_cast<qsizetype>(state.data.size())));
}

void CMainFrame::SavePlacement()
{
    CSettingsStore& store = m_application.Settings();
    auto bytes = [](const QByteArray& a) {
        return CSettingValue::Binary(std::vector<std::uint8_t>(a.begin(), a.end()));
    };
    store.SetValue(SettingsHive::CurrentUser, kPlacementKey, "Geometry", bytes(saveGeometry()));
    store.SetValue(SettingsHive::CurrentUser, kPlacementKey, "State", bytes(saveState()));
    SaveToolBarCustomisation();
}

void CMainFrame::ShowFrame()
{
    if (!m_firstStartPlacement) {
        show();
        return;
    }
    // Maximised as showMaximized() does it: the state, then shown. A window
    // system that maximises a window as soon as it is told (the offscreen
    // one) has given the window its maximised size by the time the state is
    // set; the frame takes that size then, so that it is laid out once at
    // that size rather than at its normal size first and again when the
    // window system's geometry change comes. It is resized while the state
    // is being set, as the window system's own resize would be, which keeps
    // the state maximised and the normal geometry the state set. Where the
    // window system maximises the window later (a window manager's), the
    // window's size is still its normal one here and nothing changes.
    // The window is made at the size setting the state would give it first.
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
    (void)winId();
    QMetaObject::Connection sized;
    if (QWindow* window = windowHandle(); window != nullptr)
        sized = connect(window, &QWindow::windowStateChanged, this, [this, window](Qt::WindowState state) {
            const QSize given = window->geometry().size();
            if (state == Qt::WindowMaximized && !given.isEmpty() && given != size()) resize(given);
        });
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
    disconnect(sized);
    setVisible(true);
}

// ---- Caption ----

void CMainFrame::OnUpdateFrameTitle()
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return;
    const std::int32_t panelId = vc->GetIndicated(0).PanelID();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (panelId == 0 || dm == nullptr) {
        setWindowTitle(QStringLiteral("Ravlin5"));
        return;
    }
    // The file name is native bytes; the marks after it are the program's text.
    QString name;
    VARIANT value;
    if (dm->GetProperty(kPropPanelFileName, &value, panelId, 0, 0, 0, -1, 0) == S_OK && value.vt() == VT_BSTR)
        name = NativePathToQt(value.bstrVal());
    std::string text;
    VARIANT dirty;
    if (dm->GetProperty(kPropPanelDirty, &dirty, panelId, 0, 0, 0, -1, 0) == S_OK && IsSet(dirty)) text += " *";
    VARIANT_BOOL locked = VARIANT_FALSE;
    if (dm->GetLockEdits(panelId, &locked) == S_OK && locked != VARIANT_FALSE) text += " [Locked]";
    setWindowTitle(QStringLiteral("Ravlin5 - ") + name + ToQt(text));
}

void CMainFrame::ShowPageFrame(const CTargID& page)
{
    CPageViewController* views = m_application.GetPageViewController();
    if (views == nullptr || page.PanelID() <= 0 || page.PageID() <= 0) return;
    if (IDesignView* open = views->GetDesignView(page.PanelID(), page.PageID()))
        views->ActivateFrame(open);
    else
        views->OpenPageView(CPageViewController::PageTarget(page.PanelID(), page.PageID()), false);
}

void CMainFrame::OnPageViewClosed()
{
    // A page window went: the window list and the caption follow.
    if (m_closing) return;
    UpdateWindowMenu();
    OnUpdateFrameTitle();
}

void CMainFrame::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                               std::int32_t, std::int32_t)
{
    if (targets != nullptr && !targets->empty())
        CloseSearchWindowsOnHint(hint, targets->front().PanelID(), targets->front().PageID());
    if (targets != nullptr && !targets->empty()) CloseSetEditorsOnHint(hint, targets->front().PanelID());
    // Whatever the view controller tells may change the selection's summary.
    if (m_summaryCache) m_summaryCache->Invalidate();
    // Selection and indication hints that leave the caption as it is.
    static const std::int32_t kQuiet[] = {124, 125, 126, 130, 132, 133, 134, 135, 137, 141, 142, 146, 147};
    for (std::int32_t q : kQuiet)
        if (hint == q) return;
    OnUpdateFrameTitle();
}

void CMainFrame::OnHintObject(CViewControllerObservable*, std::int32_t hint, const CQ8Command* command, std::int32_t,
                              std::int32_t)
{
    // An executed conversion to another panel type brings its results window.
    if (hint == VC_HINT_PANEL_CODES_PROCESSED && command != nullptr && command->Action() == CA_Convert)
        ShowConversionResults(command);
    if (command != nullptr) {
        std::int32_t panelId = 0;
        std::int32_t pageId = 0;
        command->GetPanelID(&panelId);
        command->GetPageID(&pageId);
        if (pageId <= 0) command->GetPopupPageID(&pageId);
        CloseSearchWindowsOnHint(hint, panelId, pageId);
        CloseSetEditorsOnHint(hint, panelId);
    }
    if (m_summaryCache) m_summaryCache->Invalidate();
    OnUpdateFrameTitle();
}

// ---- Closing ----

bool CMainFrame::CanClose()
{
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    CTransferManager* transfer = m_application.GetTransferManager();
    IUiPrompt* prompt = m_application.UiPrompt();
    auto ask = [&](const std::string& text, unsigned style) {
        return prompt != nullptr ? prompt->ShowMessage(text, style, {}) : ShowUserMessage(text, style);
    };

    // The transfer question comes first: a Cancel here leaves every project
    // open and untouched.
    if (transfer != nullptr && !m_discardChanges && transfer->HasPendingTransfers()) {
        const std::string text = "There are active and/or pending transfers for the connection to " +
                                 transfer->GetConnectionName() +
                                 ".\nDisconnecting will cancel these; continue?";
        if (ask(text, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return false;
    }

    if (vc != nullptr && dm != nullptr && !m_closeAfterDisconnect && !m_discardChanges) {
        // Modified projects: save, discard, or stay.
        bool saveFailed = false;
        for (std::int32_t panelId : vc->GetOpenPanelIDs()) {
            if (panelId == 0) continue;
            VARIANT dirty;
            if (dm->GetProperty(kPropPanelDirty, &dirty, panelId, 0, 0, 0, -1, 0) != S_OK || !IsSet(dirty)) continue;
            std::string job, file;
            VARIANT v;
            if (dm->GetProperty(kPropPanelJobName, &v, panelId, 0, 0, 0, -1, 0) == S_OK && v.vt() == VT_BSTR)
                job = v.bstrVal();
            if (dm->GetProperty(kPropPanelFileName, &v, panelId, 0, 0, 0, -1, 0) == S_OK && v.vt() == VT_BSTR)
                file = v.bstrVal();
            const int answer = ask("Save changes to " + job + " (" + NativePathToCp1252(file) + ")?", MB_YESNOCANCEL | MB_ICONWARNING);
            if (answer == IDCANCEL) return false;
            if (answer == IDNO) continue;
            // The project's own file when it can be written, else a name the user picks.
            std::string path;
            if (dm->GetProperty(kPropPanelProjectDirectory, &v, panelId, 0, 0, 0, -1, 0) == S_OK && v.vt() == VT_BSTR &&
                !v.bstrVal().empty())
                path = v.bstrVal() + file;
            struct stat st {};
            if (path.empty() || ::stat(path.c_str(), &st) != 0 || ::access(path.c_str(), W_OK) != 0) path.clear();
            // A project that is not saved stays open with its changes.
            if (!SavePanel(path, panelId, true)) saveFailed = true;
        }
        if (saveFailed) return false;
    }

    if (transfer != nullptr && transfer->IsConnectedOrConnecting()) {
        // Asked from outside, the frame does not wait for the disconnection;
        // otherwise the disconnection's notification (which may come at
        // once) closes the frame.
        if (!m_discardChanges) m_closeAfterDisconnect = true;
        transfer->Disconnect();
        if (!m_discardChanges) return false;
    }

    if (vc != nullptr && !m_closeAfterDisconnect) {
        SavePlacement();
        // While the projects and their windows are still open.
        SaveWorkspace();
        vc->NotifyAllPagesClosing();
        for (std::int32_t panelId : vc->GetOpenPanelIDs()) {
            if (panelId == 0) continue;
            CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0);
            close.SetUndoable(VARIANT_FALSE);
            if (vc->ProcessCommand(&close, CViewController::kModeNormal) == S_OK)
                OnUpdateFrameTitle();
            else
                TraceText("ERROR: Could not close current document. Failed to process command\n");
        }
    } else {
        SavePlacement();
    }
    if (QDockWidget* status = Pane(ID_VIEW_TRANSFER_STATUS)) status->hide();
    return true;
}

bool CMainFrame::event(QEvent* event)
{
    // The close messages of the status window and of Paste Controls.
    if (event->type() == CDialogHost::kStatusClosed || event->type() == CDialogHost::kPasteControlsClosed) {
        OnResultsWindowClosed(event->type() == CDialogHost::kStatusClosed ? CDialogHost::kStatusClosedMessage
                                                                          : CDialogHost::kPasteControlsClosedMessage);
        return true;
    }
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // The marker comes once the whole window (bars, panes, page windows)
        // has been painted and shown: the frame's own paint comes first.
        if (const char* marker = std::getenv(kFirstPaintMarkerVariable); marker != nullptr && *marker != '\0')
            QTimer::singleShot(0, this, [marker] {
                std::printf("%s\n", marker);
                std::fflush(stdout);
            });
        if (!m_afterFirstPaint.empty()) QTimer::singleShot(0, this, [this] { RunAfterFirstPaint(); });
    }
    return handled;
}

void CMainFrame::CallAfterFirstPaint(std::function<void()> work)
{
    if (!work) return;
    m_afterFirstPaint.push_back(std::move(work));
    if (m_painted && m_afterFirstPaint.size() == 1) QTimer::singleShot(0, this, [this] { RunAfterFirstPaint(); });
}

void CMainFrame::RunAfterFirstPaint()
{
    // Taken out first: the work may ask for more.
    const std::vector<std::function<void()>> work = std::move(m_afterFirstPaint);
    m_afterFirstPaint.clear();
    for (const std::function<void()>& w : work) w();
}

void CMainFrame::ExitWithoutSaving()
{
    if (m_discardChanges) return;
    m_discardChanges = true;
    // Each open dialog ends as its Cancel would (hidden when it refuses to
    // close), so that the code that waits for it goes on.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == this) break;
        if (!modal->close()) modal->hide();
    }
    QTimer::singleShot(0, this, [this] {
        if (!close()) QCoreApplication::exit(0);
    });
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (isMinimized()) showNormal();
    if (!CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- Pending messages ----

void CMainFrame::AddPendingMessage(const std::string& text, unsigned style)
{
    m_pendingMessages.emplace_back(text, style);
}

void CMainFrame::ShowNextPendingMessage()
{
    if (m_pendingMessages.empty()) return;
    const auto entry = m_pendingMessages.front();  // a copy: the entry's own text
    m_pendingMessages.pop_front();
    if (IUiPrompt* prompt = m_application.UiPrompt())
        prompt->ShowMessage(entry.first, entry.second, {});
    else
        ShowUserMessage(entry.first, entry.second);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || isMinimized()) return;
    // Fonts installed or removed while another program was active.
    QTimer::singleShot(0, this, [this] { (void)CheckInstalledFonts(); });
    if (!m_pendingMessages.empty()) QTimer::singleShot(0, this, [this] { OnActivate(); });
}

void CMainFrame::OnActivate()
{
    if (isMinimized()) return;
    ShowNextPendingMessage();
}

// ---- Opening ----

HRESULT CMainFrame::RequestOpenProjectFile(const std::string& path)
{
    if (path.empty()) return E_INVALIDARG;
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (vc == nullptr || dm == nullptr) return E_FAIL;
    WaitCursor wait;
    std::unique_ptr<CQ8Command> check;
    try {
        check = std::make_unique<CQ8Command>(CA_ProbeProject, CT_Panel, VARIANT::I4(kPropPanelFileName),
                                             VARIANT::Bstr(path), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        check->SetUndoable(VARIANT_FALSE);
    } catch (const std::exception&) {
        TraceText("ERROR: Could not issue open-file request. Constructor threw exception\n");
        return E_FAIL;
    }
    const HRESULT processed = vc->ProcessCommand(check.get(), CViewController::kModeNormal);
    std::int32_t result = 0;
    check->GetResult(&result);
    if (FAILED(processed) && result == S_OK) result = processed;
    if (result == S_OK) return OpenProjectFile(path);
    if (result == kOpenHandled) return S_OK;
    IUiPrompt* prompt = m_application.UiPrompt();
    if (result == kProtectedReadOnly || result == kProtectedLocked) {
        std::string fileName = path;
        CQ7DataModelItem* item = nullptr;
        if (check->GetDataItem(&item) == S_OK && item != nullptr && item->PropertyId() == kPropPanelFileName &&
            item->Value().vt() == VT_BSTR)
            fileName = item->Value().bstrVal();
        CQ7ProjectFileInfo info;
        if (dm->FetchProjectFileInfo(fileName, &info, VARIANT_FALSE) != S_OK || prompt == nullptr) return result;
        CProtectedProjectQuestion question;
        question.protectionLevel = info.number1;
        question.jobName = info.text2;
        question.fileName = info.text1.empty() ? fileName : info.text1;
        // The document manager keeps only the password's digest.
        CProtectionPasswordVerifier verifier(info.passwordDigest);
        const int answer = prompt->AskProtectedProject(question, verifier);
        // Full access only with the password accepted.
        const bool readOnly = answer == IUiPrompt::kOpenReadOnly;
        const bool granted = readOnly || (answer == IUiPrompt::kOpenFull && verifier.WasAccepted());
        dm->SetProjectAccess(fileName, granted, readOnly);
        if (!granted) return 1;
        return OpenProjectFile(path);
    }
    const std::string text = OpenFailureText(result, path, check->Text());
    if (prompt != nullptr)
        prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
    else
        ShowUserMessage(text, MB_OK | MB_ICONERROR);
    return result;
}

HRESULT CMainFrame::OpenProjectFile(const std::string& path)
{
    if (path.empty()) return E_INVALIDARG;
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return E_FAIL;
    WaitCursor wait;
    std::unique_ptr<CQ8Command> open;
    try {
        open = std::make_unique<CQ8Command>(CA_Open, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(path), 0,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        open->SetUndoable(VARIANT_FALSE);
    } catch (const std::exception&) {
        TraceText("ERROR: Could not open file. Constructor threw exception\n");
        return E_FAIL;
    }
    IUiPrompt* prompt = m_application.UiPrompt();
    const auto tell = [&](HRESULT code) {
        const std::string text = OpenFailureText(code, path, open->Text());
        if (prompt != nullptr)
            prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
        else
            ShowUserMessage(text, MB_OK | MB_ICONERROR);
    };
    const std::vector<std::int32_t> before = vc->GetOpenPanelIDs();
    HRESULT processed = E_FAIL;
    {
        const StatusWindowScope status(*this);
        processed = vc->ProcessCommand(open.get(), CViewController::kModeNormal);
    }
    if (processed != S_OK) {
        tell(processed);
        TraceText("ERROR: Could not open file. Failed to process command\n");
        return processed;
    }
    std::int32_t result = 0;
    open->GetResult(&result);
    if (result < 0 || result == 1) tell(result);
    // The project shows its power-up page; pages whose members could not be
    // read are named.
    for (std::int32_t panelId : vc->GetOpenPanelIDs()) {
        if (panelId <= 0 || std::find(before.begin(), before.end(), panelId) != before.end()) continue;
        VARIANT page;
        CQ7DocManager* dm = m_application.GetDocManager();
        std::vector<CMemberDamage> damaged;
        if (dm != nullptr && dm->GetDamagedMembers(panelId, &damaged) == S_OK) {
            const std::string text = OpenFailureText(kPageMemberDamaged, path, DamagedMembersText(damaged));
            if (prompt != nullptr)
                prompt->ShowMessage(text, MB_OK | MB_ICONWARNING, {});
            else
                ShowUserMessage(text, MB_OK | MB_ICONWARNING);
        }
        if (dm == nullptr || dm->GetProperty(kPropPanelPowerUpPage, &page, panelId, 0, 0, 0, -1, 0) != S_OK ||
            page.vt() != VT_BSTR || page.bstrVal().empty())
            continue;
        CQ8Command show(CA_Open, CT_Page, VARIANT::I4(kPropPageName), page, panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        show.SetUndoable(VARIANT_FALSE);
        vc->ProcessCommand(&show, CViewController::kModeNormal);
    }
    m_application.AddToRecentFiles(path);
    OnUpdateFrameTitle();
    return S_OK;
}

// ---- Saving ----

std::int32_t CMainFrame::CurrentPanel() const
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return 0;
    if (const std::int32_t indicated = vc->GetIndicated(0).PanelID(); indicated > 0) return indicated;
    for (std::int32_t id : vc->GetOpenPanelIDs())
        if (id > 0) return id;
    return 0;
}

void CMainFrame::OnFileSave()
{
    CQ7DocManager* dm = m_application.GetDocManager();
    const std::int32_t panelId = CurrentPanel();
    if (dm != nullptr && panelId > 0) {
        VARIANT folder;
        const HRESULT read = dm->GetProperty(kPropPanelProjectDirectory, &folder, panelId, 0, 0, 0, -1, 0);
        if (read != S_OK) {
            // The project's folder cannot be told: said, not skipped in silence.
            const std::string text = GetErrorMessageText(read);
            if (IUiPrompt* prompt = m_application.UiPrompt())
                prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
            else
                ShowUserMessage(text, MB_OK | MB_ICONERROR);
        } else {
            // A folder that is no text leaves no path: the user names the file.
            std::string path;
            VARIANT file;
            if (folder.vt() == VT_BSTR && !folder.bstrVal().empty()) {
                path = folder.bstrVal();
                if (dm->GetProperty(kPropPanelFileName, &file, panelId, 0, 0, 0, -1, 0) == S_OK && file.vt() == VT_BSTR)
                    path = file.bstrVal().empty() ? std::string() : path + file.bstrVal();
            }
            struct stat st {};
            if (path.empty() || ::stat(path.c_str(), &st) != 0) {
                SavePanel({}, panelId, true);
            } else if (IsReadOnlyProjectFile(path)) {
                if (IUiPrompt* prompt = m_application.UiPrompt())
                    prompt->ShowMessage(kReadOnlyFileText, MB_OK | MB_ICONINFORMATION, {});
                SavePanel({}, panelId, true);
            } else {
                SavePanel(path, panelId, true);
            }
        }
    }
    OnUpdateFrameTitle();
}

void CMainFrame::OnFileSaveAs()
{
    if (const std::int32_t panelId = CurrentPanel(); panelId > 0) SavePanel({}, panelId, true);
    OnUpdateFrameTitle();
}

bool CMainFrame::SavePanel(std::string path, std::int32_t panelId, bool replace)
{
    CQ7DocManager* dm = m_application.GetDocManager();
    CViewController* vc = m_application.GetViewController();
    if (dm == nullptr || vc == nullptr || panelId <= 0) return false;
    VARIANT_BOOL untitled = VARIANT_FALSE;
    dm->GetUntitledState(panelId, &untitled);
    const auto panelPath = [&](std::int32_t id) {
        VARIANT folder, file;
        if (dm->GetProperty(kPropPanelProjectDirectory, &folder, id, 0, 0, 0, -1, 0) != S_OK ||
            folder.vt() != VT_BSTR || dm->GetProperty(kPropPanelFileName, &file, id, 0, 0, 0, -1, 0) != S_OK ||
            file.vt() != VT_BSTR)
            return std::string();
        std::string text = folder.bstrVal();
        if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '/';
        return text + file.bstrVal();
    };
    for (;;) {
        if (path.empty() || untitled == VARIANT_TRUE) {
            std::string proposal = "Untitled";
            VARIANT file;
            if (dm->GetProperty(kPropPanelFileName, &file, panelId, 0, 0, 0, -1, 0) == S_OK && file.vt() == VT_BSTR)
                proposal = file.bstrVal();
            proposal = proposal.substr(0, proposal.find_first_of("|.:*?<>/\\\""));
            std::string chosen = proposal + ".ZU5";
            if (!m_application.PromptForProjectFileName(&chosen, replace ? "Save As" : "Save a Copy As", false, true))
                return false;
            path = chosen;
            // A project with a file answers S_FALSE (not untitled).
            for (std::int32_t other : vc->GetOpenPanelIDs()) {
                VARIANT_BOOL otherUntitled = VARIANT_TRUE;
                if (other == panelId || other <= 0 || dm->GetUntitledState(other, &otherUntitled) < 0 ||
                    otherUntitled != VARIANT_FALSE)
                    continue;
                if (Lower(panelPath(other)) == Lower(path)) {
                    char text[1024];
                    std::snprintf(text, sizeof text, kInUseText, NativePathToCp1252(path).c_str());
                    if (IUiPrompt* prompt = m_application.UiPrompt()) prompt->ShowMessage(text, MB_OK, {});
                    return false;
                }
            }
            untitled = VARIANT_FALSE;
        }
        if (SaveToPath(&path, panelId)) {
            if (replace) m_application.AddToRecentFiles(path);
            return true;
        }
        // Another name is asked for.
        path.clear();
    }
}

bool CMainFrame::SaveToPath(std::string* path, std::int32_t panelId)
{
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (vc == nullptr || dm == nullptr || path == nullptr) return false;
    WaitCursor wait;
    if (panelId == 0) panelId = CurrentPanel();
    if (panelId <= 0) return false;
    // The name the user chose replaces a generated one.
    const std::size_t slash = path->find_last_of('/');
    std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    VARIANT generated, file;
    if (dm->GetProperty(kPropPanelGeneratedFilenames, &generated, panelId, 0, 0, 0, -1, 0) == S_OK &&
        IsSet(generated) && dm->GetProperty(kPropPanelFileName, &file, panelId, 0, 0, 0, -1, 0) == S_OK &&
        file.vt() == VT_BSTR && Lower(file.bstrVal()) != Lower(name)) {
        CQ8Command clear(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelGeneratedFilenames), VARIANT::Bool(false),
                         panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        clear.SetUndoable(VARIANT_FALSE);
        vc->ProcessCommand(&clear, CViewController::kModeNormal);
    }
    // A project file always ends in ".ZU5": the dots of a name without it become "_".
    if (path->size() < 4 || Lower(path->substr(path->size() - 4)) != ".zu5") {
        for (char& c : name)
            if (c == '.') c = '_';
        *path = (slash == std::string::npos ? std::string() : path->substr(0, slash + 1)) + name + ".ZU5";
    }
    MakeBackupCopy(panelId);
    std::unique_ptr<CQ8Command> save;
    try {
        save = std::make_unique<CQ8Command>(CA_Save, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(*path),
                                            panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        save->SetUndoable(VARIANT_FALSE);
    } catch (const std::exception&) {
        return false;
    }
    IUiPrompt* prompt = m_application.UiPrompt();
    HRESULT hr = E_FAIL;
    {
        const StatusWindowScope status(*this);
        hr = vc->ProcessCommand(save.get(), CViewController::kModeNormal);
    }
    std::int32_t result = 0;
    save->GetResult(&result);
    if (hr == S_OK && result < 0) hr = result;
    if (hr != S_OK) {
        const std::string text = GetErrorMessageText(hr);
        if (prompt != nullptr)
            prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
        else
            ShowUserMessage(text, MB_OK | MB_ICONERROR);
        return false;
    }
    // Members the project could not read went into the file unchanged; the
    // user is told which, so a saved file is never taken for a mended one.
    std::vector<CMemberDamage> damaged;
    if (dm->GetDamagedMembers(panelId, &damaged) == S_OK) {
        const std::string text = SavedWithDamageText(*path, damaged);
        if (prompt != nullptr)
            prompt->ShowMessage(text, MB_OK | MB_ICONWARNING, {});
        else
            ShowUserMessage(text, MB_OK | MB_ICONWARNING);
    }
    OnUpdateFrameTitle();
    return true;
}

// ---- Files from outside ----

bool CMainFrame::OpenDroppedFile(const std::string& path) { return m_application.OpenProjectFromShell(path); }

namespace {

// The one local file of a drop; empty for none or several.
std::string DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // One dropped file takes the road of every file from outside: a project
    // opens, anything else is reported.
    const std::string path = DroppedFile(event->mimeData());
    if (path.empty()) return;
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
}

void CMainFrame::ConnectInstanceManager(CVQInstanceManager* manager)
{
    connect(manager, &CVQInstanceManager::raiseRequested, this, [this] {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    });
    connect(manager, &CVQInstanceManager::openRequested, this,
            [this](const QString& path) { m_application.OpenProjectFromShell(path.toStdString()); });
    connect(manager, &CVQInstanceManager::requestRefused, this, [this](const QString& reason) {
        statusBar()->showMessage(reason, 10000);
    });
}
