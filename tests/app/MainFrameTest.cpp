// The main window offscreen: menus from the command table with the
// unhandled commands disabled, toolbars, panes, placement, New, and the
// close procedure's order.
// The panel's header comes before Qt's keyword macros.
#include "app/MenuCommandIds.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"

#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CommandIcons.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "transfer/CTransferManager.h"
#include "ui/shell/CMdiViewHost.h"
#include "ui/shell/CChildFrame.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/shell/CPictureFilesAhead.h"
#include "ui/shell/CThemeIconsAhead.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/statebrowser/CStateBrowser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QToolButton>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmapCache>
#include <QStyle>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// A transfer manager with work in progress, for the close procedure.
class BusyTransferManager : public CTransferManager {
public:
    BusyTransferManager() : CTransferManager(nullptr, nullptr, nullptr) {}
    bool HasPendingTransfers() const override { return true; }
    std::string GetConnectionName() const override { return "Lobby Panel"; }
};

struct MenuRow {
    const char* menu;
    const char* submenu;
    std::uint32_t id;
    const char* text;
};
const MenuRow kRows[] = {
#define RVL_MENU_ITEM(menu, submenu, name, id, text) {menu, submenu, name, text},
#include "app/MainMenu.def"
#undef RVL_MENU_ITEM
};

class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest() : store(folder.File("settings")) {}
    ~MainFrameTest() override
    {
        if (app) app->ExitInstance();
    }
    void Start(CRavlin5::TransferManagerFactory transfer = {})
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        if (transfer) app->SetTransferManagerFactory(std::move(transfer));
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
};

TEST_F(MainFrameTest, MenusComeFromTheCommandTableWithUnhandledCommandsDisabled)
{
    Start();
    std::vector<QString> titles;
    for (QAction* a : frame->menuBar()->actions()) titles.push_back(a->text());
    const std::vector<QString> expected = {"&File",   "&Edit",   "&View",     "&Panel",   "Pa&ge", "&Button",
                                           "&States", "&Layout", "&Transfer", "&Window", "&Help"};
    EXPECT_EQ(titles, expected);
    frame->UpdateCommandStates();
    for (const MenuRow& row : kRows) {
        SCOPED_TRACE(row.text);
        QAction* action = frame->Command(row.id);
        ASSERT_NE(action, nullptr);
        // Some rules add to the text ("&Disconnect from Master").
        EXPECT_TRUE(action->text().startsWith(QString::fromLatin1(row.text).split(QLatin1Char('\t')).front()))
            << action->text().toStdString();
        // Commands without a handler stay off.
        if (!frame->HandlesCommand(row.id)) EXPECT_FALSE(action->isEnabled());
    }
    // Shortcuts come from the text after the tab.
    EXPECT_EQ(frame->Command(57601)->shortcut().toString(), QStringLiteral("Ctrl+O"));
    // Save As Different Panel Type needs an open project; a handled command runs.
    EXPECT_FALSE(frame->Command(32958)->isEnabled());
    EXPECT_TRUE(frame->RunCommand(57603));
}

// The menus as the user sees them: each level lists a command once and a
// text once, and the submenus hold what the menu tree puts in them.
TEST_F(MainFrameTest, EachMenuLevelListsACommandOnceAndTheSubmenusHoldTheirCommands)
{
    Start();
    std::function<void(QMenu*)> check = [&](QMenu* menu) {
        SCOPED_TRACE(menu->title().toStdString());
        std::set<std::uint32_t> ids;
        std::set<QString> texts;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            EXPECT_TRUE(texts.insert(a->text()).second) << "twice: " << a->text().toStdString();
            if (a->menu() != nullptr) {
                check(a->menu());
                continue;
            }
            const std::uint32_t id = a->data().toUInt();
            if (id != 0) EXPECT_TRUE(ids.insert(id).second) << "twice: " << id;
        }
    };
    const auto menuOf = [&](const char* title) -> QMenu* {
        for (QAction* a : frame->menuBar()->actions())
            if (a->text() == QLatin1String(title)) return a->menu();
        return nullptr;
    };
    for (QAction* a : frame->menuBar()->actions()) {
        ASSERT_NE(a->menu(), nullptr);
        emit a->menu()->aboutToShow();  // the window and recent-file lists too
        check(a->menu());
    }
    const auto submenu = [](QMenu* menu, const char* title) -> QMenu* {
        for (QAction* a : menu->actions())
            if (a->menu() != nullptr && a->text() == QLatin1String(title)) return a->menu();
        return nullptr;
    };
    const auto ids = [](QMenu* menu) {
        std::vector<std::uint32_t> out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->menu() == nullptr) out.push_back(a->data().toUInt());
        return out;
    };
    QMenu* view = menuOf("&View");
    ASSERT_NE(view, nullptr);
    QMenu* goTo = submenu(view, "&GoTo");
    ASSERT_NE(goTo, nullptr);
    EXPECT_EQ(ids(goTo), (std::vector<std::uint32_t>{33014, 33015, 33068, 33111, 33069, 33016, 33017, 33119}));
    // The View menu itself shows and hides the panes; the GoTo commands are not among them.
    const std::vector<std::uint32_t> top = ids(view);
    for (std::uint32_t pane : {32803u, 32843u, 32852u, 33082u, 32927u, 33109u})
        EXPECT_NE(std::find(top.begin(), top.end(), pane), top.end()) << pane;
    for (std::uint32_t id : ids(goTo)) EXPECT_EQ(std::find(top.begin(), top.end(), id), top.end()) << id;
    QMenu* toolbars = submenu(view, "&Toolbars");
    ASSERT_NE(toolbars, nullptr);
    EXPECT_EQ(ids(toolbars).front(), 59392u);
    QMenu* edit = menuOf("&Edit");
    ASSERT_NE(submenu(edit, "Quick Input"), nullptr);
    EXPECT_EQ(ids(submenu(edit, "Quick Input")), (std::vector<std::uint32_t>{33071, 33072, 33073}));
    QMenu* layout = menuOf("&Layout");
    ASSERT_NE(layout, nullptr);
    for (const char* title : {"&Align", "&Center in Page", "Horizontal &Spacing", "Vertical S&pacing",
                              "&Make Same Size", "Size for &Video"})
        EXPECT_NE(submenu(layout, title), nullptr) << title;
    EXPECT_EQ(ids(submenu(menuOf("&Button"), "Preview")), (std::vector<std::uint32_t>{32962, 32963, 32994}));
    EXPECT_EQ(ids(submenu(menuOf("&Panel"), "&Generate Programmer's Report")),
              (std::vector<std::uint32_t>{33001, 33002, 33003}));

    // A GoTo command shows its pane and gives it the focus.
    QDockWidget* manager = frame->Pane(ID_VIEW_STATE_MANAGER);
    ASSERT_FALSE(manager->isVisible());
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    EXPECT_TRUE(frame->RunCommand(33016));
    EXPECT_TRUE(manager->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->StateBrowser()->List()->hasFocus(); }, 5000)) << "its state list";
    EXPECT_TRUE(frame->RunCommand(33016));
    EXPECT_TRUE(manager->isVisible()) << "GoTo never hides";
}

TEST_F(MainFrameTest, ToolbarsHaveTheirTitlesSidesAndRows)
{
    Start();
    struct Row {
        const char* title;
        bool topOrBottom;
    };
    const std::vector<Row> rows = {
        {"Main", false},          {"Transfer", false},      {"View", false},
        {"Selection/Drawing Tools", false}, {"Button Display", true}, {"Zoom", true},
        {"Drawing tools", true},  {"Order Assist Tools", false}, {"Position Assist Tools", false},
        {"Size Assist Tools", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        QToolBar* bar = frame->ToolBar(row.title);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle(), QString::fromLatin1(row.title));
        EXPECT_EQ(frame->toolBarArea(bar), Qt::TopToolBarArea);
        EXPECT_EQ(bar->isAreaAllowed(Qt::LeftToolBarArea), !row.topOrBottom);
        EXPECT_TRUE(bar->isAreaAllowed(Qt::BottomToolBarArea));
    }
    // The view, transfer and main bars share the first row, left to right.
    EXPECT_FALSE(frame->toolBarBreak(frame->ToolBar("Transfer")));
    EXPECT_FALSE(frame->toolBarBreak(frame->ToolBar("Main")));
    EXPECT_TRUE(frame->toolBarBreak(frame->ToolBar("Zoom")));
    EXPECT_LT(frame->ToolBar("View")->x(), frame->ToolBar("Transfer")->x());
    EXPECT_LT(frame->ToolBar("Transfer")->x(), frame->ToolBar("Main")->x());
}

TEST_F(MainFrameTest, PanesAreMadeWithTheirCaptionsAndInitialDocking)
{
    Start();
    struct Row {
        std::uint32_t id;
        const char* caption;
        Qt::DockWidgetArea area;
        bool visible;
        bool floating;
    };
    const std::vector<Row> rows = {
        {ID_VIEW_WORKSPACE, "Workspace", Qt::LeftDockWidgetArea, true, false},
        {ID_VIEW_PROPERTIES, "Properties", Qt::LeftDockWidgetArea, true, false},
        {ID_VIEW_STATE_MANAGER, "State Manager", Qt::BottomDockWidgetArea, false, false},
        {ID_VIEW_TRANSFER_STATUS, "Transfer Status", Qt::BottomDockWidgetArea, false, false},
        {ID_VIEW_BUTTON_PREVIEW, "Button Preview", Qt::RightDockWidgetArea, false, true},
        {ID_VIEW_MAGNIFIER, "Magnifier", Qt::RightDockWidgetArea, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        QDockWidget* pane = frame->Pane(row.id);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->windowTitle(), QString::fromLatin1(row.caption));
        EXPECT_EQ(pane->isVisible(), row.visible);
        EXPECT_EQ(pane->isFloating(), row.floating);
        if (!row.floating) {
            EXPECT_EQ(frame->dockWidgetArea(pane), row.area);
        }
    }
    // Properties sits below Workspace and has at least about the lower half
    // of the column: not squeezed to a strip where its rows cannot show;
    // nor is Workspace, which keeps a third of the column at least.
    QApplication::processEvents();
    QDockWidget* workspace = frame->Pane(ID_VIEW_WORKSPACE);
    QDockWidget* properties = frame->Pane(ID_VIEW_PROPERTIES);
    EXPECT_GT(properties->y(), workspace->y());
    EXPECT_GE(properties->height(), workspace->height() - workspace->height() / 10)
        << properties->height() << " below " << workspace->height();
    EXPECT_GE(workspace->height(), (workspace->height() + properties->height()) / 3)
        << workspace->height() << " above " << properties->height();
    // The View commands show and hide their panes.
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_STATE_MANAGER));
    EXPECT_TRUE(frame->Pane(ID_VIEW_STATE_MANAGER)->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->Command(ID_VIEW_STATE_MANAGER)->isChecked(); }, 5000));
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_STATE_MANAGER));
    EXPECT_FALSE(frame->Pane(ID_VIEW_STATE_MANAGER)->isVisible());
    // A floating pane shows as a window of its own, as large as it was placed.
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_BUTTON_PREVIEW));
    QDockWidget* preview = frame->Pane(ID_VIEW_BUTTON_PREVIEW);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->isFloating());
    EXPECT_TRUE(preview->isWindow());
    EXPECT_EQ(preview->size(), QSize(300, 250));
}

// The sizes the main window is given, in order.
class FrameSizes : public QObject {
public:
    std::vector<QSize> sizes;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && qobject_cast<CMainFrame*>(watched) != nullptr)
            sizes.push_back(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
};

TEST_F(MainFrameTest, FirstStartIsMaximisedAndThePlacementIsKept)
{
    FrameSizes sizes;
    qApp->installEventFilter(&sizes);
    Start();
    EXPECT_TRUE(frame->IsFirstStartPlacement());
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    // The offscreen window system maximises the window as it is told: the
    // frame is laid out at that size alone, never at its normal size first.
    const QSize maximised = frame->screen()->availableGeometry().marginsRemoved(frame->windowHandle()->frameMargins()).size();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    QApplication::processEvents();
    qApp->removeEventFilter(&sizes);
    EXPECT_EQ(frame->size(), maximised);
    EXPECT_EQ(sizes.sizes, std::vector<QSize>{maximised});
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    // Its normal size is the one it had before it was maximised, not the
    // maximised one.
    EXPECT_TRUE(frame->normalGeometry().isValid());
    EXPECT_LT(frame->normalGeometry().width(), maximised.width());
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(store.KeyExists(SettingsHive::CurrentUser, CMainFrame::kPlacementKey));
    app->ExitInstance();
    app.reset();
    Start();
    EXPECT_FALSE(frame->IsFirstStartPlacement());
}

TEST_F(MainFrameTest, NewCreatesARealProjectThroughTheViewController)
{
    Start();
    CViewController* vc = app->GetViewController();
    ASSERT_NE(vc, nullptr);
    // Cancelled form: nothing made.
    EXPECT_FALSE(frame->RunCommand(57600) && vc->GetPanelCount() > 0);
    EXPECT_EQ(vc->GetPanelCount(), 0);
    ASSERT_FALSE(prompt.offered.empty()) << "the panel-type database offered no type";
    for (const CNewProjectChoice& c : prompt.offered) EXPECT_FALSE(c.resolutions.empty()) << c.panelTypeName;

    prompt.newProjectJob = "Lobby";
    ASSERT_TRUE(app->OnFileNew());
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    ASSERT_EQ(vc->GetPanelCount(), 1);
    const std::vector<std::int32_t> ids = vc->GetOpenPanelIDs();
    ASSERT_EQ(ids.size(), 1u);
    VARIANT job;
    ASSERT_EQ(app->GetDocManager()->GetProperty(279, &job, ids[0], 0, 0, 0, -1, 0), S_OK);
    EXPECT_EQ(job.bstrVal(), "Lobby");
    VARIANT type;
    ASSERT_EQ(app->GetDocManager()->GetProperty(275, &type, ids[0], 0, 0, 0, -1, 0), S_OK);
    EXPECT_EQ(type.bstrVal(), prompt.offered.front().panelTypeName);
    // Its first page shows in an MDI child.
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
}

TEST_F(MainFrameTest, CloseAsksTheTransferQuestionFirstAndCancelKeepsEverything)
{
    Start([] { return std::make_unique<BusyTransferManager>(); });
    prompt.newProjectJob = "Lobby";
    ASSERT_TRUE(app->OnFileNew());
    ASSERT_EQ(app->GetViewController()->GetPanelCount(), 1);
    prompt.messages.clear();
    prompt.answers = {IDCANCEL};
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "There are active and/or pending transfers for the connection to Lobby Panel.\n"
              "Disconnecting will cancel these; continue?");
    EXPECT_EQ(app->GetViewController()->GetPanelCount(), 1);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(MainFrameTest, ACloseWhoseSaveIsCancelledKeepsTheWindowOpen)
{
    Start();
    prompt.newProjectJob = "Lobby";
    ASSERT_TRUE(app->OnFileNew());
    prompt.messages.clear();
    const std::int32_t id = app->GetViewController()->GetOpenPanelIDs().front();
    // An edit through the view controller modifies the project.
    CQ8Command rename(CA_SetValue, CT_Panel, VARIANT::I4(279), VARIANT::Bstr("Lobby Hall"), id, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0);
    ASSERT_EQ(app->GetViewController()->ProcessCommand(&rename, CViewController::kModeNormal), S_OK);
    VARIANT dirty;
    app->GetDocManager()->GetProperty(259, &dirty, id, 0, 0, 0, -1, 0);
    ASSERT_TRUE((dirty.vt() == VT_I2 && dirty.iVal() != 0) || (dirty.vt() == VT_BOOL && dirty.boolVal() != 0));
    // Yes (save), then the name dialog cancelled: nothing closes.
    std::vector<std::string> proposals;
    app->SetSaveFileChooser([&](const std::string& proposal) {
        proposals.push_back(proposal);
        return std::string();
    });
    prompt.answers = {IDYES};
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0].substr(proposals[0].size() - 4), ".ZU5");
    EXPECT_EQ(app->GetViewController()->GetPanelCount(), 1);
    // No (discard): the panel closes with the window.
    prompt.messages.clear();
    prompt.answers = {IDNO};
    EXPECT_TRUE(frame->close());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text.rfind("Save changes to Lobby Hall (", 0), 0u);
    EXPECT_EQ(app->GetViewController()->GetPanelCount(), 0);
}

TEST_F(MainFrameTest, PendingMessagesShowOnePerActivation)
{
    Start();
    frame->AddPendingMessage("first", MB_OK);
    frame->AddPendingMessage("second", MB_OK);
    EXPECT_EQ(frame->PendingMessageCount(), 2u);
    frame->OnActivate();
    EXPECT_EQ(frame->PendingMessageCount(), 1u);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "first");
    frame->OnActivate();
    frame->OnActivate();
    EXPECT_EQ(frame->PendingMessageCount(), 0u);
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1].text, "second");
}

}  // namespace

namespace {

TEST_F(MainFrameTest, WindowListCommandsActivateThePageWindows)
{
    Start();
    prompt.newProjectJob = "Lobby";
    ASSERT_TRUE(app->OnFileNew());
    prompt.newProjectJob = "Hall";
    ASSERT_TRUE(app->OnFileNew());
    QMdiArea* mdi = frame->MdiArea();
    ASSERT_EQ(mdi->subWindowList().size(), 2);
    for (int i : {0, 1, 0}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(frame->RunCommand(32000 + static_cast<std::uint32_t>(i)));
        EXPECT_EQ(mdi->activeSubWindow(), mdi->subWindowList().at(i));
    }
    // An index past the open windows changes nothing.
    EXPECT_TRUE(frame->RunCommand(32008));
    EXPECT_EQ(mdi->activeSubWindow(), mdi->subWindowList().at(0));
}

TEST_F(MainFrameTest, ARecentFileThatIsGoneLeavesTheList)
{
    Start();
    RavlinTestSupport::WriteTextFile(folder.File("broken.zu5"), "not an archive");
    app->AddToRecentFiles(folder.File("gone.zu5"));
    app->AddToRecentFiles(folder.File("broken.zu5"));
    ASSERT_EQ(app->GetRecentFiles().size(), 2u);
    frame->RefreshRecentFileMenu();
    ASSERT_NE(frame->Command(ID_FILE_MRU_FILE1 + 1), nullptr);
    // The damaged one stays after its failure; the gone one is removed.
    EXPECT_TRUE(app->OnOpenRecentFile(ID_FILE_MRU_FILE1));
    EXPECT_EQ(app->GetRecentFiles().size(), 2u);
    EXPECT_TRUE(app->OnOpenRecentFile(ID_FILE_MRU_FILE1 + 1));
    ASSERT_EQ(app->GetRecentFiles().size(), 1u);
    EXPECT_EQ(app->GetRecentFiles()[0], folder.File("broken.zu5"));
    EXPECT_EQ(prompt.messages.size(), 2u);
    // The list is kept in the settings store.
    CSettingsStore reread(folder.File("settings"));
    std::string first;
    EXPECT_EQ(reread.GetText(SettingsHive::CurrentUser, std::string(CRavlin5::kUserKey) + "\\Recent File List", "File1",
                             &first),
              S_OK);
    EXPECT_EQ(first, folder.File("broken.zu5"));
}

}  // namespace

namespace {

TEST_F(MainFrameTest, TheCaptionFollowsTheIndicatedProject)
{
    Start();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Ravlin5"));
    prompt.newProjectJob = "Lobby";
    ASSERT_TRUE(app->OnFileNew());
    const std::int32_t id = app->GetViewController()->GetOpenPanelIDs().front();
    app->GetViewController()->SelectPanel(CTargID(id, 0, 0));
    frame->OnUpdateFrameTitle();
    VARIANT file;
    ASSERT_EQ(app->GetDocManager()->GetProperty(287, &file, id, 0, 0, 0, -1, 0), S_OK);
    const QString plain = QStringLiteral("Ravlin5 - ") + QString::fromStdString(file.vt() == VT_BSTR ? file.bstrVal() : "");
    EXPECT_TRUE(frame->windowTitle() == plain || frame->windowTitle() == plain + QStringLiteral(" *"))
        << frame->windowTitle().toStdString();
    // A modified project is marked.
    CQ8Command rename(CA_SetValue, CT_Panel, VARIANT::I4(279), VARIANT::Bstr("Lobby Hall"), id, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0);
    ASSERT_EQ(app->GetViewController()->ProcessCommand(&rename, CViewController::kModeNormal), S_OK);
    app->GetViewController()->SelectPanel(CTargID(id, 0, 0));
    frame->OnUpdateFrameTitle();
    EXPECT_EQ(frame->windowTitle(), plain + QStringLiteral(" *"));
}

}  // namespace

// The page window offscreen, grabbed: a page and a button made and coloured
// through the edit road (the design view's drawing hook, commands through
// the view controller) show the colours set; the gutter takes its preference.
TEST_F(MainFrameTest, APageWindowShowsTheEditedPageAndItsButtonDrawn)
{
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, CPreferences::kKey, "Gutter Color", 0x00336699u), S_OK);
    Start();
    prompt.newProjectJob = "Lobby";
    ASSERT_TRUE(app->OnFileNew());
    CViewController* vc = app->GetViewController();
    CPageViewController* views = app->GetPageViewController();
    ASSERT_NE(views, nullptr);
    const std::vector<std::int32_t> ids = vc->GetOpenPanelIDs();
    ASSERT_EQ(ids.size(), 1u);
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    CDesignView* view = child->GetDesignView();
    const std::int32_t panelId = ids[0], pageId = view->GetPageId();
    EXPECT_EQ(child->GetTitle(), "Lobby - " + [&] {
        VARIANT name;
        app->GetDocManager()->GetProperty(517, &name, panelId, pageId, 0, 0, -1, 0);
        return name.bstrVal();
    }());

    const auto setFill = [&](std::int32_t button, const char* colour) {
        CQ8Command fill(CA_SetValue, CT_State, VARIANT::I4(0x40a), VARIANT::Bstr(colour), panelId, pageId, button, 1, 0,
                        0, 0, 0, 0, 0, 0, 0);
        return vc->ProcessCommand(&fill, CViewController::kModeNormal);
    };
    ASSERT_EQ(setFill(0, "#204060"), S_OK);
    // The button tool's rectangle (10, 20) to (49, 49) inclusive.
    view->OnDrawButtonRect(CFGRect(10, 20, 49, 49));
    std::vector<std::int32_t> buttons = vc->GetButtonIDs(CPageViewController::PageTarget(panelId, pageId));
    ASSERT_EQ(buttons.size(), 1u);
    ASSERT_EQ(setFill(buttons[0], "#C03010"), S_OK);
    ASSERT_NE(view->FindButton(buttons[0]), nullptr);

    CDesignViewWidget* shown = child->GetDesignViewWidget();
    const auto grab = [&] { return shown->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QImage image = grab();
    // The surface: 1 frame pixel and the 5-pixel margin, then the page.
    const int o = 1 + 5;
    const auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(at(o + 25, o + 35), 0xC03010u);  // inside the button
    EXPECT_EQ(at(o + 10, o + 20), 0xC03010u);  // its corner
    EXPECT_EQ(at(o + 80, o + 70), 0x204060u);  // the page
    EXPECT_EQ(at(o + 60, o + 35), 0x204060u);  // right of the button
    // The gutter: the preference's COLORREF 0x00336699 is red 0x99, green 0x66, blue 0x33.
    EXPECT_EQ(at(2, 2), 0x996633u);

    // Zoomed to 200 % the same probes land at twice the place.
    ASSERT_TRUE(child->SetZoom(200, false));
    image = grab();
    ASSERT_GE(image.width(), 2 * (o + 80));
    EXPECT_EQ(at(2 * (o + 25), 2 * (o + 35)), 0xC03010u);
    EXPECT_EQ(at(2 * (o + 80), 2 * (o + 70)), 0x204060u);
}

// The road through the program: a new project is edited, saved under a
// name, closed, and opened again from its file with its page drawn.
TEST_F(MainFrameTest, AnEditedProjectIsSavedAndOpensAgainWithItsPageDrawn)
{
    Start();
    prompt.newProjectJob = "Lobby";
    ASSERT_TRUE(app->OnFileNew());
    CViewController* vc = app->GetViewController();
    const std::int32_t panelId = vc->GetOpenPanelIDs().front();
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    const std::int32_t pageId = child->GetDesignView()->GetPageId();
    child->GetDesignView()->OnDrawButtonRect(CFGRect(10, 20, 49, 49));
    const std::vector<std::int32_t> buttons = vc->GetButtonIDs(CPageViewController::PageTarget(panelId, pageId));
    ASSERT_EQ(buttons.size(), 1u);
    for (const auto& [button, colour] : {std::pair{0, "#204060"}, std::pair{buttons[0], "#C03010"}}) {
        CQ8Command fill(CA_SetValue, CT_State, VARIANT::I4(0x40a), VARIANT::Bstr(colour), panelId, pageId, button, 1,
                        0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&fill, CViewController::kModeNormal), S_OK);
    }

    // Save (the project has no file yet): the name is asked for; a name
    // with another extension becomes a project file name.
    const std::string chosen = folder.File("Lobby Hall_old");
    app->SetSaveFileChooser([&](const std::string&) { return folder.File("Lobby Hall.old"); });
    prompt.messages.clear();
    ASSERT_TRUE(frame->RunCommand(57603));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    struct stat st {};
    ASSERT_EQ(::stat((chosen + ".ZU5").c_str(), &st), 0);
    VARIANT dirty;
    app->GetDocManager()->GetProperty(259, &dirty, panelId, 0, 0, 0, -1, 0);
    EXPECT_FALSE((dirty.vt() == VT_BOOL && dirty.boolVal() != 0) || (dirty.vt() == VT_I2 && dirty.iVal() != 0));
    EXPECT_EQ(app->GetRecentFiles().front(), chosen + ".ZU5");

    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0);
    close.SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(vc->ProcessCommand(&close, CViewController::kModeNormal), S_OK);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(vc->GetPanelCount(), 0);
    ASSERT_TRUE(frame->MdiArea()->subWindowList().isEmpty());

    ASSERT_TRUE(app->OpenProjectFromShell(chosen + ".ZU5"));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    ASSERT_EQ(vc->GetPanelCount(), 1);
    auto* reopened = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetTitle().rfind("Lobby - ", 0), 0u);
    const QImage image = reopened->GetDesignViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int o = 1 + 5;
    EXPECT_EQ(image.pixel(o + 25, o + 35) & 0xFFFFFFu, 0xC03010u);
    EXPECT_EQ(image.pixel(o + 80, o + 70) & 0xFFFFFFu, 0x204060u);
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("Lobby Hall_old.ZU5"))) << frame->windowTitle().toStdString();
}

TEST_F(MainFrameTest, ADamagedProjectFileGivesAMessageAndOpensNothing)
{
    Start();
    const std::string path = folder.File("Broken.ZU5");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a project archive", f);
    std::fclose(f);
    prompt.messages.clear();
    EXPECT_FALSE(app->OpenProjectFromShell(path));
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(app->GetViewController()->GetPanelCount(), 0);
    EXPECT_TRUE(frame->isVisible());
}

namespace {

// Whether the icon draws anything at toolbar size.
bool Draws(const QIcon& icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

TEST_F(MainFrameTest, ToolbarButtonsShowIconsFromTheThemeOrTheProgramsOwn)
{
    Start();
    // Every icon of the table draws: the installed theme's, else the
    // program's own SVG icon.
    for (const CommandIconRow& row : CommandIconRows()) {
        SCOPED_TRACE(row.id);
        if (row.themeName != nullptr) {
            const QString name = QString::fromLatin1(row.themeName);
            EXPECT_TRUE(QIcon::hasThemeIcon(name) || QIcon::hasThemeIcon(name + QStringLiteral("-symbolic")))
                << "the installed theme lacks " << row.themeName;
        } else {
            ASSERT_NE(row.ownName, nullptr);
            EXPECT_TRUE(Draws(QIcon(OwnIconPath(row.ownName))));
        }
        EXPECT_TRUE(Draws(CommandIcon(row.id)));
        // The command has it, as its menu entries show it.
        if (QAction* command = frame->Command(row.id)) EXPECT_TRUE(Draws(command->icon()));
    }
    // On the toolbars, each command button shows its icon alone; only the
    // list and entry controls are text. The Properties pane's own small
    // toolbar names its three commands in words, and so does the Button
    // Preview pane's.
    int buttons = 0;
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        if (bar->objectName() == QStringLiteral("PropertiesToolBar")) continue;
        if (bar->objectName() == QStringLiteral("ButtonPreviewBar")) continue;
        SCOPED_TRACE(bar->windowTitle().toStdString());
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            QWidget* widget = bar->widgetForAction(a);
            if (qobject_cast<QComboBox*>(widget) != nullptr) continue;  // a text control
            auto* button = qobject_cast<QToolButton*>(widget);
            ASSERT_NE(button, nullptr) << a->text().toStdString();
            // The drawing toolbar's state button names the state beside its image.
            const bool named = a->objectName() == QStringLiteral("drawButtonState");
            EXPECT_EQ(button->toolButtonStyle(), named ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly)
                << a->text().toStdString();
            EXPECT_TRUE(Draws(button->icon())) << a->text().toStdString();
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 60);
}

TEST_F(MainFrameTest, TheToolbarsThemePicturesAreDecodedAheadAtTheirSizeAndPutForTheirIcons)
{
    // With a desktop's platform theme the icons are looked up when first
    // needed, not ahead.
    if (!qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        GTEST_SKIP() << "a desktop's platform theme is named: its icons are not looked up ahead";
    Start();
    // The size the pictures are decoded at is the one the toolbars draw.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    EXPECT_EQ(frame->iconSize(), QSize(size, size));
    QStringList names;
    for (const CommandIconRow& row : CommandIconRows())
        if (row.themeName != nullptr) names.append(QString::fromLatin1(row.themeName));
    const auto files = CPictureFilesAhead::ThemeFiles(QIcon::themeSearchPaths(), QIcon::themeName(), names, size);
    ASSERT_FALSE(files.empty()) << "the installed theme has no PNG pictures at the toolbars' size";

    // A start's look-up decodes them; each command's icon, made on the main
    // thread, puts its own where their load finds them, as the load makes them.
    QPixmapCache::clear();
    // The icons kept from earlier starts in this process load their
    // pictures anew (once no earlier worker uses the icon loader).
    CThemeIconsAhead::Instance().Wait();
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths());
    LookUpCommandIconsAhead();
    CThemeIconsAhead::Instance().Wait();
    int checked = 0;
    int drawnChecked = 0;
    bool drawn = false;
    for (const CommandIconRow& row : CommandIconRows()) {
        if (row.themeName == nullptr || files.count(QString::fromLatin1(row.themeName)) == 0) continue;
        SCOPED_TRACE(row.themeName);
        const QIcon icon = CommandIcon(row.id);
        EXPECT_FALSE(icon.isNull());
        // The first one is drawn at the toolbars' size: its load finds a
        // pixmap put (the very one), whose pixels are a fresh load's below.
        QPixmap shown;
        if (!drawn) {
            drawn = true;
            std::set<qint64> put;
            for (const QString& file : files.at(QString::fromLatin1(row.themeName))) {
                QPixmap found;
                ASSERT_TRUE(QPixmapCache::find(CPictureFilesAhead::LoadKey(file), &found)) << file.toStdString();
                put.insert(found.cacheKey());
            }
            shown = icon.pixmap(QSize(size, size));
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(put.count(shown.cacheKey()), 1u) << "the icon's load decoded its file again";
        }
        for (const QString& file : files.at(QString::fromLatin1(row.themeName))) {
            const QString key = CPictureFilesAhead::LoadKey(file);
            QPixmap put;
            ASSERT_TRUE(QPixmapCache::find(key, &put)) << file.toStdString();
            QPixmapCache::remove(key);
            QPixmap decoded;
            ASSERT_TRUE(decoded.load(file));
            EXPECT_EQ(put.devicePixelRatio(), decoded.devicePixelRatio());
            EXPECT_EQ(put.toImage().format(), decoded.toImage().format());
            EXPECT_TRUE(put.toImage() == decoded.toImage());
            if (!shown.isNull() && shown.cacheKey() == put.cacheKey()) {
                EXPECT_NE(decoded.cacheKey(), shown.cacheKey());
                EXPECT_EQ(shown.devicePixelRatio(), decoded.devicePixelRatio());
                EXPECT_TRUE(shown.toImage() == decoded.toImage());
                ++drawnChecked;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(drawnChecked, 1);
}

}  // namespace
