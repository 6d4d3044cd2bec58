// The View and Window commands through the real frame, offscreen: zoom
// steps, presets, the combo entry and the Custom item; the window list with
// its overflow entry; the page-tab menu's close variants and switches;
// Stack; the overlay switch.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CViewCommands.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/viewctl/CViewController.h"
#include "ui/common/preferences/CPreferences.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// Starts the real program on a settings store in a temporary folder, with a scripted prompt in
// place of message boxes. A test calls Start() first, since frame and commands are null until
// then, and opens pages with NewProject() and OpenNewPage(). It then runs commands by id and reads
// the zoom, the windows or the menu items back.
class ViewCommandsTest : public ::testing::Test {
protected:
    // The store is built from a path in the folder, so folder has to be declared before store.
    ViewCommandsTest() : store(folder.File("settings")) {}
    ~ViewCommandsTest() override
    {
        // The app is null when a test never reached Start(). ExitInstance() runs here, while the
        // prompt and the store still exist.
        if (app) app->ExitInstance();
    }
    void Start()
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // Installed before InitInstance(), so the script is already in place while the program
        // starts.
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        commands = frame->ViewCommands();
        ASSERT_NE(commands, nullptr);
    }
    // A new project with its first page open; its panel id.
    std::int32_t NewProject(const std::string& job)
    {
        prompt.newProjectJob = job;
        // OnFileNew() reports only success, so the new panel is found by comparison: with panel 1
        // open before and 1 and 2 after, 2 is returned. The result is 0 when no new panel
        // appeared.
        const std::vector<std::int32_t> before = app->GetViewController()->GetOpenPanelIDs();
        EXPECT_TRUE(app->OnFileNew());
        for (std::int32_t id : app->GetViewController()->GetOpenPanelIDs())
            if (std::find(before.begin(), before.end(), id) == before.end()) return id;
        return 0;
    }
    // Adds a page to the panel and opens its window.
    void OpenNewPage(std::int32_t panelId, const std::string& name)
    {
        CViewController* vc = app->GetViewController();
        CQ8Command create(CA_Create, CT_Page, VARIANT::I4(517), VARIANT::Bstr(name), panelId, 0, 0, 0, 0, 0, 0, 0, 0,
                          0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
        // The open command names the page by its text, so it has to follow the create command.
        CQ8Command open(CA_Open, CT_Page, VARIANT::I4(517), VARIANT::Bstr(name), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0);
        open.SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(vc->ProcessCommand(&open, CViewController::kModeNormal), S_OK);
    }
    // Null when no window is active or the active one isn't a page frame.
    CChildFrame* Active() const { return dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow()); }
    // Needs an active page window, as the result of Active() is used unchecked.
    std::int32_t ActivePercent() const { return CViewCommands::Percent(Active()->GetZoom()); }
    // Refreshes the states first, because isEnabled() shows only what the last update left. The id
    // must belong to an existing command: Command() gives null for others, and that isn't checked
    // here.
    bool Enabled(std::uint32_t id)
    {
        commands->UpdateStates();
        return frame->Command(id)->isEnabled();
    }
    // Handling one event can post another, so several rounds are run. Deferred deletes need their
    // own call, as processEvents() doesn't deliver them outside an event loop.
    void RunPosted()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The order of these members matters: they are destroyed from the bottom up, so the app goes
    // before the prompt, the store and the folder it was started with.
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    // Both pointers come from the running app and are not owned here.
    CMainFrame* frame = nullptr;
    CViewCommands* commands = nullptr;
};

TEST_F(ViewCommandsTest, ZoomStepsPresetsAndRulesFollowThePresetTable)
{
    Start();
    // Without a page window every zoom command is off.
    for (std::uint32_t id : {33019u, 33020u, 33025u, 33032u, 33033u, 33037u}) EXPECT_FALSE(Enabled(id)) << id;
    NewProject("Lobby");
    ASSERT_NE(Active(), nullptr);

    struct Step {
        std::int32_t from;
        std::uint32_t command;
        std::int32_t to;
    };
    // 33020 steps up and 33019 steps down through the presets: 150 goes to 200 or to 100. From
    // 120, which is no preset, the step goes to the nearest preset in that direction, 150 or 100.
    // The ends hold: 400 stays at 400 and 25 at 25.
    const std::vector<Step> steps = {
        {150, 33020, 200}, {150, 33019, 100}, {120, 33020, 150}, {120, 33019, 100},
        {400, 33020, 400}, {25, 33019, 25},   {25, 33020, 50},   {75, 33019, 50},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + " " + std::to_string(s.command));
        // Sets the start value directly, so a row doesn't depend on where the one before it ended.
        ASSERT_TRUE(Active()->SetZoom(s.from, false));
        // True means the command was handled, not that the zoom changed: the rows that start at an
        // end expect it too.
        EXPECT_TRUE(frame->RunCommand(s.command));
        EXPECT_EQ(ActivePercent(), s.to);
    }
    // The step commands are off at the range ends.
    ASSERT_TRUE(Active()->SetZoom(400, false));
    EXPECT_FALSE(Enabled(33020));
    EXPECT_TRUE(Enabled(33019));
    ASSERT_TRUE(Active()->SetZoom(25, false));
    EXPECT_FALSE(Enabled(33019));
    EXPECT_TRUE(Enabled(33020));

    // The preset items set their percentage and are checked by it.
    const std::int32_t presets[] = {25, 50, 75, 100, 150, 200, 400};
    // The preset ids follow each other in the order of the table, so i = 4 runs 33029 and sets
    // 150%.
    for (std::uint32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(presets[i]);
        EXPECT_TRUE(frame->RunCommand(33025 + i));
        EXPECT_EQ(ActivePercent(), presets[i]);
        commands->UpdateStates();
        // The check marks exclude each other: after 150% only the fifth item is checked, and
        // Custom isn't.
        for (std::uint32_t j = 0; j < 7; ++j) EXPECT_EQ(frame->Command(33025 + j)->isChecked(), i == j);
        EXPECT_FALSE(frame->Command(33032)->isChecked());
        EXPECT_EQ(frame->Command(33032)->text(), QStringLiteral("&Custom..."));
    }
    // The loop ended at 400%, so 100 here shows that the command really changed the zoom.
    EXPECT_TRUE(frame->RunCommand(33037));
    EXPECT_EQ(ActivePercent(), 100);
    // A fit mode is the frame's own request.
    EXPECT_TRUE(frame->RunCommand(33034));
    // Fitting the width is kept as a request of the frame, not as a fixed percentage, so the
    // request is what is compared.
    EXPECT_EQ(Active()->GetZoomRequest(), CChildFrame::kFitWidth);

    // A custom zoom checks the Custom item and names it.
    ASSERT_TRUE(Active()->SetZoom(133, false));
    // 133 lies between the presets 100 and 150, so no preset item can stand for it. The item and
    // the combo are read after a refresh.
    commands->UpdateStates();
    EXPECT_TRUE(frame->Command(33032)->isChecked());
    EXPECT_EQ(frame->Command(33032)->text(), QStringLiteral("&Custom (133%)..."));
    EXPECT_EQ(commands->ZoomCombo()->currentText(), QStringLiteral("133%"));

    // The Custom dialog: its range and the current zoom come in; OK sets the entry, Cancel nothing.
    int offered = 0;
    // Stands in for the dialog. The value behind v brings the current zoom in and takes the chosen
    // one out; the return value tells OK from Cancel.
    commands->SetNumberEntry([&](const std::string& caption, const std::string& label, int low, int high, int* v) {
        EXPECT_EQ(caption, "Custom Window Zoom");
        EXPECT_EQ(label, "Zoom");
        EXPECT_EQ(low, 25);
        EXPECT_EQ(high, 400);
        offered = *v;
        *v = 210;
        return true;
    });
    EXPECT_TRUE(frame->RunCommand(33032));
    EXPECT_EQ(offered, 133);
    EXPECT_EQ(ActivePercent(), 210);
    // Changes the value but returns false: what a cancelled entry leaves behind must be ignored,
    // so the zoom stays at 210. The command still counts as handled.
    commands->SetNumberEntry([](const std::string&, const std::string&, int, int, int* v) {
        *v = 300;
        return false;
    });
    EXPECT_TRUE(frame->RunCommand(33032));
    EXPECT_EQ(ActivePercent(), 210);
}

TEST_F(ViewCommandsTest, TheZoomComboTakesTrimmedPercentagesAndRefusesTheRest)
{
    struct Row {
        const char* text;
        bool accepted;
        std::int32_t percent;
    };
    // Blanks and tabs around the entry and percent signs at its end are dropped, so " 150% " and
    // "150%%" both give 150. The rest must be digits for a value from 25 to 400. A blank inside, a
    // percent sign in front or a sign character is refused, and so is "0000150", although its
    // value would be in range.
    const std::vector<Row> rows = {
        {" 150% ", true, 150}, {"150%%", true, 150}, {"25", true, 25}, {"400", true, 400}, {"\t75 ", true, 75},
        {"1a0", false, 0},     {"", false, 0},       {"   %", false, 0}, {"20", false, 0}, {"401", false, 0},
        {"-50", false, 0},     {"1 50", false, 0},   {"%150", false, 0}, {"0000150", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::int32_t percent = 0;
        EXPECT_EQ(CViewCommands::ParseZoomEntry(r.text, &percent), r.accepted);
        // The number is compared only for accepted rows, so nothing is required of it after a
        // refusal.
        if (r.accepted) {
            EXPECT_EQ(percent, r.percent);
        }
    }

    // ParseZoomEntry() is static and needs no running program, so the start can wait until the
    // combo itself is tested.
    Start();
    NewProject("Lobby");
    ASSERT_TRUE(Active()->SetZoom(100, false));
    QComboBox* combo = commands->ZoomCombo();
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QStringLiteral(" 150% "));
    // Setting the text alone applies nothing; the entry is taken when Return is pressed, so that
    // signal is sent by hand.
    emit combo->lineEdit()->returnPressed();
    EXPECT_EQ(ActivePercent(), 150);
    EXPECT_TRUE(prompt.messages.empty());
    // A refusal shows the range message and puts the current zoom back.
    combo->setEditText(QStringLiteral("401"));
    emit combo->lineEdit()->returnPressed();
    // Still the 150 of the entry before: the refused 401 is not clamped to 400.
    EXPECT_EQ(ActivePercent(), 150);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Zoom must be between 25% and 400%.");
    EXPECT_EQ(combo->currentText(), QStringLiteral("150%"));
    // Choosing a preset sets it and shows the resulting percentage.
    const int fitPage = combo->findText(QStringLiteral("50%"));
    ASSERT_GE(fitPage, 0);
    combo->setCurrentIndex(fitPage);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so it is
    // emitted here.
    emit combo->activated(fitPage);
    EXPECT_EQ(ActivePercent(), 50);
    EXPECT_EQ(combo->currentText(), QStringLiteral("50%"));
    // Counted after two typed entries, because an editable QComboBox by default adds typed text to
    // its list on Return.
    EXPECT_EQ(combo->count(), 11);
}

TEST_F(ViewCommandsTest, TheWindowListShowsNineWindowsAndThenMoreWindows)
{
    Start();
    const std::int32_t panel = NewProject("Lobby");
    QMenu* windowMenu = frame->findChild<QMenu*>(QStringLiteral("Window"));
    ASSERT_NE(windowMenu, nullptr);
    // The list is brought up to date when the menu is about to show, so the signal is sent before
    // counting. The ids 32000 to 32008 give room for nine windows; an id without a window has no
    // command.
    const auto listed = [&] {
        emit windowMenu->aboutToShow();
        int numbered = 0;
        for (std::uint32_t id = 32000; id < 32009; ++id) numbered += frame->Command(id) != nullptr ? 1 : 0;
        return numbered;
    };
    // The project brings the first page and this loop adds eight, which fills the nine places
    // exactly, so no overflow entry may appear yet.
    for (int i = 2; i <= 9; ++i) OpenNewPage(panel, "Page " + std::to_string(i));
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 9);
    EXPECT_EQ(listed(), 9);
    EXPECT_EQ(frame->Command(ID_WINDOW_LIST), nullptr);
    // With twelve windows the list still shows nine, and the overflow entry stands for access to
    // the rest.
    for (int i = 10; i <= 12; ++i) OpenNewPage(panel, "Page " + std::to_string(i));
    EXPECT_EQ(listed(), 9);
    QAction* more = frame->Command(ID_WINDOW_LIST);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("More Windows..."));
    EXPECT_EQ(windowMenu->actions().back(), more);
    // Opening the menu again keeps one overflow entry and one separator before the list.
    emit windowMenu->aboutToShow();
    int overflow = 0, separatorsBeforeList = 0;
    const QList<QAction*> items = windowMenu->actions();
    // The first window entry divides the menu: separators are counted only in front of it. It has
    // to be found before the code may step back from it.
    const auto first = std::find(items.begin(), items.end(), frame->Command(32000));
    ASSERT_NE(first, items.end());
    // Counted by text rather than by id, so a leftover entry from an earlier opening would be seen
    // even if its id now leads to the new one.
    for (QAction* a : items) overflow += a->text() == QStringLiteral("More Windows...") ? 1 : 0;
    for (auto it = items.begin(); it != first; ++it) separatorsBeforeList += (*it)->isSeparator() ? 1 : 0;
    EXPECT_EQ(overflow, 1);
    EXPECT_TRUE((*(first - 1))->isSeparator());
    EXPECT_EQ(separatorsBeforeList, 1);
}

TEST_F(ViewCommandsTest, TabMenuCloseVariantsActOnTheTabWindowAndItsPanel)
{
    Start();
    const std::int32_t lobby = NewProject("Lobby");
    OpenNewPage(lobby, "Lobby Two");
    OpenNewPage(lobby, "Lobby Three");
    const std::int32_t hall = NewProject("Hall");
    OpenNewPage(hall, "Hall Two");
    QMdiArea* mdi = frame->MdiArea();
    // Three Lobby pages and two Hall pages, counting the first page that each new project opens.
    ASSERT_EQ(mdi->subWindowList().size(), 5);
    // The cast isn't checked; it relies on the windows opened in this test being page frames.
    const auto panelOf = [](QMdiSubWindow* w) {
        return dynamic_cast<CChildFrame*>(w)->GetDesignView()->GetPanelId();
    };
    // Reads the window list anew on each call, so it can be used again after windows have closed.
    const auto countOf = [&](std::int32_t panel) {
        int n = 0;
        for (QMdiSubWindow* w : mdi->subWindowList()) n += panelOf(w) == panel ? 1 : 0;
        return n;
    };
    QMdiSubWindow* lobbyTab = nullptr;
    // Any Lobby page will do as the tab; with several, the last one in the list is kept.
    for (QMdiSubWindow* w : mdi->subWindowList())
        if (panelOf(w) == lobby) lobbyTab = w;
    ASSERT_NE(lobbyTab, nullptr);

    // Without a known tab the tab-only commands are off and do nothing.
    commands->SetTabWindow(nullptr);
    for (std::uint32_t id : {33006u, 33105u, 33106u, 33107u}) EXPECT_FALSE(Enabled(id)) << id;
    // 33104 doesn't need a known tab, only an open page window: it is on here and goes off at the
    // end, when no window is left.
    EXPECT_TRUE(Enabled(33104));

    commands->SetTabWindow(lobbyTab);
    EXPECT_TRUE(Enabled(33107));
    EXPECT_TRUE(frame->RunCommand(33107));  // the panel's other pages
    // The windows are counted only after posted closes and deferred deletes have run.
    RunPosted();
    // Of the three Lobby windows only the tab's own is left, and Hall keeps both of its windows.
    EXPECT_EQ(countOf(lobby), 1);
    EXPECT_EQ(countOf(hall), 2);
    EXPECT_TRUE(mdi->subWindowList().contains(lobbyTab));

    // The tab is named again before each command, so the test doesn't depend on whether the
    // command before kept it.
    commands->SetTabWindow(lobbyTab);
    EXPECT_TRUE(frame->RunCommand(33106));  // every other page
    RunPosted();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    EXPECT_EQ(mdi->subWindowList().front(), lobbyTab);

    // Brings a second panel back, so that closing the Lobby pages has a Hall page to spare.
    OpenNewPage(hall, "Hall Three");
    commands->SetTabWindow(lobbyTab);
    EXPECT_TRUE(frame->RunCommand(33105));  // the panel's pages, the tab's own too
    RunPosted();
    EXPECT_EQ(countOf(lobby), 0);
    EXPECT_EQ(countOf(hall), 1);

    // The window behind lobbyTab was closed by the last command, so that pointer must not be used
    // any more; the remaining window is taken from the list.
    commands->SetTabWindow(mdi->subWindowList().front());
    EXPECT_TRUE(frame->RunCommand(33006));
    RunPosted();
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
    EXPECT_FALSE(Enabled(33104));
}

TEST_F(ViewCommandsTest, TabSwitchesChangeTheTabsAndTheirRules)
{
    Start();
    NewProject("Lobby");
    QMdiArea* mdi = frame->MdiArea();
    auto* page = dynamic_cast<CChildFrame*>(mdi->activeSubWindow());
    ASSERT_NE(page, nullptr);
    // QMdiArea has this tab bar only in tabbed view and deletes it on leaving that view, so bar
    // must not be used once 33010 has run below.
    QTabBar* bar = mdi->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tabText(0), page->windowTitle());

    EXPECT_TRUE(frame->RunCommand(33108));  // Show Panel Name off
    // GetTabText(false) gives the text without the panel name, which is what the tab must show
    // after the switch.
    EXPECT_EQ(bar->tabText(0).toStdString(), page->GetTabText(false));
    EXPECT_FALSE(commands->GetTabSettings().showPanelName);
    EXPECT_TRUE(frame->RunCommand(33009));  // Tabs at Bottom
    EXPECT_EQ(mdi->tabPosition(), QTabWidget::South);
    commands->UpdateStates();
    // Top and bottom exclude each other: checking one item has to clear the other.
    EXPECT_TRUE(frame->Command(33009)->isChecked());
    EXPECT_FALSE(frame->Command(33008)->isChecked());
    EXPECT_TRUE(frame->RunCommand(33008));
    EXPECT_EQ(mdi->tabPosition(), QTabWidget::North);
    EXPECT_TRUE(frame->RunCommand(33007));
    EXPECT_FALSE(commands->GetTabSettings().tabIcons);

    // Tabs off: the windows stand free, the tab items are off, the toggle reads Show Tabs.
    EXPECT_TRUE(frame->RunCommand(33010));
    EXPECT_EQ(mdi->viewMode(), QMdiArea::SubWindowView);
    for (std::uint32_t id : {33007u, 33108u, 33008u, 33009u}) EXPECT_FALSE(Enabled(id)) << id;
    // 33010 and 33013 show the same switch in two ways, one by its check mark and the other by its
    // text.
    EXPECT_FALSE(frame->Command(33010)->isChecked());
    EXPECT_EQ(frame->Command(33013)->text(), QStringLiteral("Show Tabs"));

    // Stack moves every shown window to the corner and keeps its size.
    const std::int32_t panel = app->GetViewController()->GetOpenPanelIDs().front();
    // Adds a second window, so that Stack has more than one to move.
    OpenNewPage(panel, "Second");
    std::vector<QSize> sizes;
    int offset = 30;
    for (QMdiSubWindow* w : mdi->subWindowList()) {
        // Shown at normal size first, because a maximized window has no position of its own. The
        // two windows then stand at 30 and 70, away from the corner, and their sizes are noted
        // only after that.
        w->showNormal();
        w->move(offset, offset);
        offset += 40;
        sizes.push_back(w->size());
    }
    EXPECT_TRUE(frame->RunCommand(57649));
    // The sizes are matched by index. This works because subWindowList() lists windows in creation
    // order by default, which stacking doesn't change.
    for (int i = 0; i < mdi->subWindowList().size(); ++i) {
        EXPECT_EQ(mdi->subWindowList()[i]->pos(), QPoint(0, 0));
        EXPECT_EQ(mdi->subWindowList()[i]->size(), sizes[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(frame->RunCommand(33013));
    EXPECT_EQ(mdi->viewMode(), QMdiArea::TabbedView);
    EXPECT_EQ(frame->Command(33013)->text(), QStringLiteral("Hide Tabs"));
}

TEST_F(ViewCommandsTest, TabsFollowTheirSwitchesBackAndForth)
{
    // A tab keeps a text or an icon it already shows; each switch, back and
    // forth, still gives it the one the switch asks for.
    Start();
    NewProject("Lobby");
    QMdiArea* mdi = frame->MdiArea();
    auto* page = dynamic_cast<CChildFrame*>(mdi->activeSubWindow());
    ASSERT_NE(page, nullptr);
    QTabBar* bar = mdi->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // A filled picture gives the page an icon that isn't null, so a tab with its icon can be told
    // from one without.
    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    page->setWindowIcon(QIcon(picture));
    // Lets the icon change reach the tab before the two are compared.
    RunPosted();
    ASSERT_TRUE(commands->GetTabSettings().tabIcons);
    // Copies of an icon share its cache key, so equal keys show that the tab carries the page's
    // own icon.
    const qint64 icon = page->windowIcon().cacheKey();
    ASSERT_EQ(bar->tabIcon(0).cacheKey(), icon);
    const QString title = page->windowTitle();
    const QString pageOnly = QString::fromStdString(page->GetTabText(false));
    // The two texts must differ, or the checks below couldn't tell whether the panel name is
    // shown.
    ASSERT_NE(title, pageOnly);
    // The second round starts from tabs that have already been switched off and on, where a
    // remembered but outdated text or icon would come to light.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(frame->RunCommand(33007));  // Tab icons off
        EXPECT_TRUE(bar->tabIcon(0).isNull()) << round;
        EXPECT_EQ(bar->tabText(0), title) << round;
        EXPECT_TRUE(frame->RunCommand(33007));  // on again
        EXPECT_EQ(bar->tabIcon(0).cacheKey(), icon) << round;
        EXPECT_TRUE(frame->RunCommand(33108));  // Show Panel Name off
        EXPECT_EQ(bar->tabText(0), pageOnly) << round;
        // The two switches are independent: hiding the panel name must leave the icon in place,
        // just as hiding the icon left the text.
        EXPECT_EQ(bar->tabIcon(0).cacheKey(), icon) << round;
        EXPECT_TRUE(frame->RunCommand(33108));  // on again
        EXPECT_EQ(bar->tabText(0), title) << round;
    }
}

TEST_F(ViewCommandsTest, TheOverlaySwitchFlipsItsPreferenceAndBarsToggle)
{
    Start();
    // Reads the preference itself, so the stored value and the check mark are tested separately.
    const auto stored = [&] {
        return app->GetPreferences()->GetShowFunctionCodes() ? 1u : 0u;
    };
    commands->UpdateStates();
    EXPECT_FALSE(frame->Command(33004)->isChecked());
    EXPECT_TRUE(frame->RunCommand(33004));
    EXPECT_EQ(stored(), 1u);
    // No UpdateStates() stands between the command and this check, so running the command has to
    // bring the check mark up to date itself.
    EXPECT_TRUE(frame->Command(33004)->isChecked());
    EXPECT_TRUE(frame->RunCommand(33004));
    EXPECT_EQ(stored(), 0u);
    EXPECT_FALSE(frame->Command(33004)->isChecked());

    // A bar toggle hides a shown bar and its item follows.
    frame->show();
    QToolBar* zoom = frame->ToolBar("Zoom");
    ASSERT_NE(zoom, nullptr);
    // A child widget counts as visible only while its window is shown, which is why the frame is
    // shown first.
    ASSERT_TRUE(zoom->isVisible());
    EXPECT_TRUE(frame->RunCommand(33023));
    EXPECT_FALSE(zoom->isVisible());
    commands->UpdateStates();
    EXPECT_FALSE(frame->Command(33023)->isChecked());
    EXPECT_TRUE(frame->RunCommand(33023));
    EXPECT_TRUE(zoom->isVisible());
}

}  // namespace

TEST_F(ViewCommandsTest, TheOnOffCommandsAreCheckableInTheMenusAndOnTheToolbars)
{
    Start();
    // The bar and pane switches, the zoom presets and the window switches;
    // each shows its state from the first paint, in the menus and on the
    // View toolbar's buttons.
    std::vector<std::uint32_t> ids = {ID_VIEW_TOOLBAR,
                                      ID_VIEW_TOOLBARS_VIEW_TOOLBAR,
                                      ID_VIEW_TOOLBARS_ZOOM_TOOLBAR,
                                      ID_VIEW_WORKSPACE,
                                      ID_VIEW_PROPERTIES,
                                      ID_VIEW_STATE_MANAGER,
                                      ID_VIEW_TRANSFER_STATUS,
                                      ID_VIEW_BUTTON_PREVIEW,
                                      ID_VIEW_MAGNIFIER,
                                      ID_VIEW_DISPLAY_FUNCTION_STATE_OVERLAY,
                                      ID_VIEW_MDI_PAGE_TABS,
                                      ID_WINDOW_TAB_ICONS,
                                      ID_WINDOW_SHOW_PANEL_NAME,
                                      ID_WINDOW_TABS_ON_TOP,
                                      ID_WINDOW_TABS_AT_BOTTOM,
                                      ID_VIEW_ZOOM_CUSTOM};
    // The preset ids are consecutive, so the loop covers them from 25% to 400%, both ends
    // included.
    for (std::uint32_t id = ID_VIEW_ZOOM_25; id <= ID_VIEW_ZOOM_400; ++id) ids.push_back(id);
    for (std::uint32_t id : ids) {
        QAction* command = frame->Command(id);
        // The id is added to the failure text, because the loop would otherwise not tell which
        // command is missing.
        ASSERT_NE(command, nullptr) << id;
        EXPECT_TRUE(command->isCheckable()) << id;
    }
    QToolBar* view = frame->ToolBar("View");
    ASSERT_NE(view, nullptr);
    int switches = 0;
    for (QAction* a : view->actions()) {
        if (a->isSeparator()) continue;
        // The bar makes a QToolButton for an ordinary action; a separator has none, so it is
        // skipped above. The cast gives null for another kind of widget, and the test then stops.
        auto* button = qobject_cast<QToolButton*>(view->widgetForAction(a));
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        // A button must agree with its action on both points, so plain commands are checked as
        // well: they must not look like switches.
        EXPECT_EQ(button->isCheckable(), a->isCheckable()) << a->text().toStdString();
        EXPECT_EQ(button->isChecked(), a->isChecked()) << a->text().toStdString();
        // Counts only the checkable actions, so the total below also fails when a switch is
        // missing from the bar.
        switches += a->isCheckable() ? 1 : 0;
    }
    EXPECT_EQ(switches, 6);  // five panes and the overlay
}
