// The "State Manager" pane offscreen in the real main window: the states of
// the button with the edit focus as thumbnails rendered by the list's worker,
// the page when nothing has the focus, the text for several buttons, the
// view mode by docking, re-rendering after commands, and the cancel when
// the worker has ended.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"
#include "app/CRavlin5.h"
#include "ui/common/preferences/CPreferences.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "ui/shell/CDesignPreferences.h"
#include "ui/navigator/ThumbListTypes.h"
#include "ui/statebrowser/CStateAddInsertDialog.h"
#include "ui/statebrowser/CStateBrowser.h"
#include "ui/statebrowser/CStateListCtrl.h"
#include "ui/statebrowser/CStateSizeDialog.h"
#include "ui/statebrowser/CStateThumbnail.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QSpinBox>
#include <QTimer>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// Each test runs against a complete program: settings in a temporary folder, a scripted prompt in
// place of dialogs, and a new project whose first open panel and indicated page become panelId and
// pageId. Tests change the model through commands, move the selection through the view controller,
// and then read what the list made of it. The raw pointers are borrowed from the running program
// and nothing here deletes them.
class StateManagerPaneTest : public ::testing::Test {
protected:
    // The store is built from a path inside the folder, so the folder member has to be declared
    // before it. The body uses EXPECT because gtest's ASSERT macros return from the function,
    // which a constructor does not allow.
    StateManagerPaneTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // The prompt is installed before InitInstance, so any question asked during start-up or by
        // OnFileNew reaches the script and not a real dialog that would block the test run.
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        pageId = vc->GetIndicated(0).PageID();
        pane = frame->Pane(ID_VIEW_STATE_MANAGER);
        browser = frame->StateBrowser();
        // Without a browser the list stays null instead of being fetched through a null pointer.
        // The first test asserts that the pane and the list exist.
        list = browser != nullptr ? browser->List() : nullptr;
    }
    // A destructor body runs before the members are destroyed, so the program shuts down while its
    // settings store, the prompt and the folder still exist.
    ~StateManagerPaneTest() override { app->ExitInstance(); }

    // The command goes in with button 0 and, once processed, carries the ID of the new button,
    // which is how the caller learns it. The helper returns a value, so it can use EXPECT but not
    // ASSERT.
    std::int32_t CreateButton()
    {
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        return c.ButtonID();
    }
    // The ASSERT returns from Run alone: a command that fails marks the test as failed, but the
    // calling test goes on with its next line.
    void Run(CQ8Command&& command) { ASSERT_EQ(vc->ProcessCommand(&command, CViewController::kModeNormal), S_OK); }
    // Changing the type leaves the button with two states, so the loop starts at 2 and creates the
    // rest one by one. For states = 4 it runs for i = 2 and 3 and ends with four states; for 2 or
    // less it creates none.
    void MakeMultiState(std::int32_t button, int states)
    {
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonType), VARIANT::I2(1), panelId, pageId, button, 0,
                       0, 0, 0, 0, 0, 0, 0, 0));
        for (int i = 2; i < states; ++i)
            Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0, 0,
                           0, 0, 0, 0, 0, 0, 0));
    }
    // Goes through the view controller, as a selection made in a page window would, and so
    // exercises the path by which the list hears of a new edit focus. A target whose button is 0
    // stands for the page, which is why an empty argument still sends one target.
    void Select(const std::vector<std::int32_t>& buttons)
    {
        vc->SetSelectionSource(0);
        CViewController::Targets targets;
        // No button: the page itself, as a click on the empty page selects it.
        if (buttons.empty()) targets.emplace_back(panelId, pageId, 0);
        for (std::int32_t b : buttons) targets.emplace_back(panelId, pageId, b);
        vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
    }
    // Qt delivers show and layout events through the event loop. Until they have been processed
    // the list does not have its final size, and which thumbnails count as visible depends on that
    // size.
    void ShowPane()
    {
        frame->show();
        pane->show();
        QCoreApplication::processEvents();
    }
    // Paints the list and lets the worker finish what the paint asked for.
    bool RenderUntilIdle()
    {
        // The time limit turns a worker that never finishes into a false return after ten seconds
        // instead of a test that hangs. Callers wrap the call in ASSERT_TRUE, since checks on
        // pictures mean nothing before the list is idle.
        QElapsedTimer clock;
        clock.start();
        list->repaint();
        while (clock.elapsed() < 10000) {
            QCoreApplication::processEvents();
            // Idle is checked twice, 20 ms apart with the events processed in between. A picture
            // that has just arrived can cause another paint, and that paint can ask for more
            // pictures, so one idle reading could come too early.
            if (list->IsRenderIdle()) {
                QTest::qWait(20);
                QCoreApplication::processEvents();
                if (list->IsRenderIdle()) return true;
            }
            QTest::qWait(5);
        }
        return false;
    }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetThumbnail(i)->GetCaption());
        return out;
    }

    // The declaration order matters. Members are destroyed in reverse, so the program goes first,
    // then the prompt and the store it was given, and the folder holding the settings goes last.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    QDockWidget* pane = nullptr;
    CStateBrowser* browser = nullptr;
    CStateListCtrl* list = nullptr;
    std::int32_t panelId = 0, pageId = 0;
};

// Walks through the four things the edit focus can be: a general button with its fixed Off and On,
// a multi-state button with numbered captions, several buttons at once, and the bare page. The
// loaded IDs are checked as well as the captions, because two buttons of the same kind would have
// equal captions.
TEST_F(StateManagerPaneTest, ThePaneHoldsTheStateListAndFollowsTheEditFocus)
{
    // Fatal checks, since everything after them dereferences both pointers.
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pane->widget(), browser);
    ShowPane();

    const std::int32_t general = CreateButton();
    const std::int32_t multi = CreateButton();
    MakeMultiState(multi, 4);

    Select({general});
    EXPECT_EQ(list->LoadedButton(), general);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Off", "On"}));

    Select({multi});
    EXPECT_EQ(list->LoadedButton(), multi);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"State 1", "State 2", "State 3", "State 4"}));

    // Several buttons: no thumbnail and the text.
    Select({general, multi});
    // Several buttons have no common set of states to show, so the list must drop the thumbnails
    // of the button loaded before and explain itself with the text.
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetEmptyText(), CStateListCtrl::kMultipleItemsText);

    // Nothing selected on a page: the page as one thumbnail.
    Select({});
    EXPECT_EQ(list->LoadedPanel(), panelId);
    EXPECT_EQ(list->LoadedPage(), pageId);
    // Button 0 together with a valid panel and page is how the list says that it shows the page
    // itself. The empty text must be cleared here, or the message for several buttons would remain
    // from the previous step.
    EXPECT_EQ(list->LoadedButton(), 0);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetEmptyText(), "");
}

// Counts renderings per state to prove that work is done on demand: first for what is on screen,
// then for nothing on a plain repaint, then for the one state whose property changed. Each stage
// resets the counts only after the list has become idle, so late pictures of the stage before are
// not counted.
TEST_F(StateManagerPaneTest, OnlyPaintedThumbnailsRenderEachOnceAndAStateChangeRendersOnlyThatState)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 30);
    // Loaded afresh: the page first, then the button.
    Select({});
    ASSERT_TRUE(RenderUntilIdle());
    // The page's own picture has been rendered by now. Resetting here leaves the counts to the
    // button's states alone.
    list->ResetRenderCounts();
    Select({button});
    ASSERT_EQ(list->GetItemCount(), 30);
    ASSERT_TRUE(RenderUntilIdle());
    // Every visible thumbnail was rendered once and only those.
    int visible = 0;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        auto* thumb = list->StateThumbnail(i);
        const bool shown = list->IsThumbnailVisible(thumb, true);
        visible += shown ? 1 : 0;
        SCOPED_TRACE(i);
        EXPECT_EQ(thumb->HasPicture(), shown);
        // The counts are keyed by state ID, which starts at 1, while thumbnails are indexed from
        // 0: thumbnail 0 belongs to key 1. A state that was not rendered has no entry and reads as
        // 0 through operator[].
        EXPECT_EQ(list->RenderCounts()[i + 1], shown ? 1 : 0);
    }
    // Both limits are needed for the loop above to prove something. With no thumbnail visible, or
    // with all thirty, rendering nothing or rendering everything would pass as well.
    ASSERT_GE(visible, 1);
    ASSERT_LT(visible, 30);
    // Painting again renders nothing.
    list->ResetRenderCounts();
    ASSERT_TRUE(RenderUntilIdle());
    EXPECT_EQ(list->RenderCount(), 0);

    // The fill colour of state 1 changes: that state only is rendered again.
    const QImage before = list->StateThumbnail(0)->Picture();
    // The state number follows the button in the command, here 1. The colour text is red, green,
    // blue, then alpha, so this value is opaque red.
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#FF0000FF"), panelId,
                   pageId, button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(RenderUntilIdle());
    // Compares the whole map, so an entry for any other state fails the test, even one that holds
    // a count of 0.
    EXPECT_EQ(list->RenderCounts(), (std::map<std::int32_t, int>{{1, 1}}));
    EXPECT_NE(list->StateThumbnail(0)->Picture(), before);
    // The picture shows the new fill in its own colour order.
    const QImage after = list->StateThumbnail(0)->Picture();
    // The centre is clear of the button's edge. The limits are loose, yet swapped red and blue
    // channels would fail both the red and the blue check.
    const QColor centre = after.pixelColor(after.width() / 2, after.height() / 2);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    EXPECT_LT(centre.blue(), 60);

    // A new state through the model appears as a thumbnail; undo takes it away.
    Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0, 0, 0, 0,
                   0, 0, 0, 0, 0));
    EXPECT_EQ(list->GetItemCount(), 31);
    // This command number is the frame's undo, used in the same way by the tests below. It goes
    // through the frame, as the menu would, so the list has to learn of the removed state from the
    // model.
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ(list->GetItemCount(), 30);
}

// The view mode follows the dock area: one row along the top or bottom, one column at the side,
// and wrapped rows when floating. The events are processed after each move, before the mode is
// read.
TEST_F(StateManagerPaneTest, DockingSwitchesTheViewMode)
{
    ShowPane();
    EXPECT_EQ(list->GetViewMode(), TLCV_SINGLEROW);
    frame->addDockWidget(Qt::LeftDockWidgetArea, pane);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetViewMode(), TLCV_SINGLECOLUMN);
    pane->setFloating(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetViewMode(), TLCV_ROWS);
    // The area is assigned while the pane still floats, and then floating is switched off, so that
    // it lands at the top and not in the left area it came from.
    frame->addDockWidget(Qt::TopDockWidgetArea, pane);
    pane->setFloating(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetViewMode(), TLCV_SINGLEROW);
}

// Docked in a column with other panes, or its row dragged as low as it goes,
// the pane keeps room for a thumbnail instead of shrinking to its title.
TEST_F(StateManagerPaneTest, DockedAmongOtherPanesThePaneKeepsRoomForAThumbnail)
{
    const std::int32_t button = CreateButton();
    // Makes the button 60 by 60, so that its thumbnail is not flattened by an extreme shape and
    // the height that is measured depends on the room the pane keeps.
    for (const std::int32_t property : {kPropButtonWidth, kPropButtonHeight})
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), VARIANT::I2(60), panelId, pageId, button, 0, 0,
                       0, 0, 0, 0, 0, 0, 0));
    Select({button});
    frame->resize(1024, 700);
    ShowPane();
    const auto expectThumbnailShown = [&] {
        QCoreApplication::processEvents();
        ASSERT_EQ(list->GetItemCount(), 2);
        const QRect image = list->GetImageRectAt(0);
        // Measures how much of the first image is on screen. QRect::bottom() is the last row
        // inside the rectangle, hence the +1. For an image at top 5 and 60 high, bottom() is 64;
        // in a list 50 high, min(65, 50) - 5 leaves 45 visible rows.
        EXPECT_GE(std::min(image.bottom() + 1, list->height()) - image.top(), CStateListCtrl::kMinThumbnailSide)
            << "the first thumbnail is cut to " << list->height() - image.top() << " pixels";
    };
    {
        SCOPED_TRACE("below the page windows");
        // Asking for a height of 1 pushes the row down as far as the layout allows, so the height
        // that results is the pane's own minimum.
        frame->resizeDocks({pane}, {1}, Qt::Vertical);
        expectThumbnailShown();
    }
    {
        SCOPED_TRACE("under the Workspace and Properties panes");
        // In the left column the pane shares the height with the panes already there, which
        // squeezes it in a different way from the row at the bottom.
        frame->addDockWidget(Qt::LeftDockWidgetArea, pane);
        expectThumbnailShown();
    }
}

// Covers two ways in which rendering can be cut short: the pane is hidden while pictures are still
// queued, and the worker has ended before a cancel comes.
TEST_F(StateManagerPaneTest, HidingThePaneCancelsAndAnEndedWorkerDoesNotHangTheCancel)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 3);
    Select({button});
    // Queues the pictures. The pane is hidden straight afterwards without an idle wait, so that
    // the cancel can meet work that is still open.
    list->repaint();
    pane->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->IsActive());
    // True means that the worker really ended. A cancel that waits for the worker's answer would
    // wait for ever from here on, and that is what the following calls check.
    EXPECT_TRUE(list->StopWorker());
    EXPECT_FALSE(list->IsWorkerRunning());
    // Cancels after the worker's end return at once; so do loads and the
    // destructor at program end.
    list->CancelRendering();
    Select({});
    // Loading works without a worker: the page still gets its one thumbnail, though nobody is left
    // to draw its picture.
    EXPECT_EQ(list->GetItemCount(), 1);
}

}  // namespace

namespace {

// The tests take this number before and after a command and compare the two. A difference of one
// shows that a command which changed many states can be taken back by a single undo.
std::size_t UndoDepth(CQ7DocManager* dm, std::int32_t panelId)
{
    std::vector<std::string> list;
    dm->GetUndoDescriptions(panelId, &list, 100);
    return list.size();
}

// Checks the state selection in both directions: from the list to the view controller, and from
// there back into the list. The danger is an echo, where mirroring a foreign selection publishes
// it again in an altered form.
TEST_F(StateManagerPaneTest, TheStateSelectionIsPublishedWithoutEchoAndMirrored)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 5);
    Select({button});
    ASSERT_EQ(list->GetItemCount(), 5);
    // Selected in the list: published as level-7 targets of the button.
    list->SelectOnlyAt(1);
    // List indices 1 and 3 are states 2 and 4. Selecting from code is followed by
    // NotifySelectionChanged, the step that publishes the result.
    list->AddToSelection(list->GetThumbnail(3));
    list->NotifySelectionChanged();
    std::vector<std::int32_t> published;
    for (const CTargID& t : vc->GetStateSelection()) {
        EXPECT_EQ(t.Level(), CTargID::kLevelState);
        EXPECT_EQ(t.ButtonID(), button);
        published.push_back(t.StateID());
    }
    EXPECT_EQ(published, (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(list->SelectedStates(), (std::vector<std::int32_t>{2, 4}));

    // A state selection made elsewhere is mirrored.
    CViewController::Targets three;
    for (std::int32_t s : {1, 3, 5}) {
        // A target built from panel, page and button stands for the button. The level has to be
        // raised to the state level as well as the state ID set, to match the form in which the
        // list publishes.
        CTargID t(panelId, pageId, button);
        t.SetLevel(CTargID::kLevelState);
        t.SetStateID(s);
        three.push_back(t);
    }
    vc->ProcessRequest(VC_HINT_CHANGE_STATE_SELECTIONS, three, 0, 0);
    EXPECT_EQ(list->SelectedStates(), (std::vector<std::int32_t>{1, 3, 5}));
    // Still three targets after the list has taken them over, so mirroring neither added to the
    // published selection nor replaced it.
    EXPECT_EQ(vc->GetStateSelection().size(), 3u);

    // Hiding the pane withdraws the selection; showing publishes it again.
    pane->hide();
    QCoreApplication::processEvents();
    // A hidden list must not leave a selection behind on which commands elsewhere could act. The
    // list itself remembers it, as the three targets after the next show prove.
    EXPECT_TRUE(vc->GetStateSelection().empty());
    pane->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(vc->GetStateSelection().size(), 3u);
}

// A table of selections and the command states they must give. Each row is checked twice, once by
// asking the list directly and once through the frame's action, since the two could drift apart.
TEST_F(StateManagerPaneTest, MenuCommandsReachTheFocusedListAndFollowTheTable)
{
    ShowPane();
    const std::int32_t general = CreateButton();
    const std::int32_t multi = CreateButton();
    MakeMultiState(multi, 4);
    list->setFocus();
    // Makes the list the view controller's command observer, which is how commands run by the
    // frame reach it. The assertion below keeps the table from testing some other receiver.
    list->SetCommandFocus(vc);
    ASSERT_EQ(vc->GetCommandObserver(), list);

    // The selected entries are list indices from 0, not state IDs. With four states, deleting {1}
    // leaves three and is allowed, while deleting {0, 1, 2} would leave one and is refused;
    // cutting {0, 1} leaves exactly two and is allowed.
    struct Row {
        bool multiState;
        std::vector<int> selected;
        std::uint32_t id;
        bool enabled;
    };
    const std::vector<Row> rows = {
        {true, {}, CStateListCtrl::kCmdSelectAll, true},
        {true, {}, CStateListCtrl::kCmdDelete, false},
        {true, {1}, CStateListCtrl::kCmdDelete, true},
        {true, {0, 1, 2}, CStateListCtrl::kCmdDelete, false},  // two states must remain
        {false, {0}, CStateListCtrl::kCmdDelete, false},       // not multi-state
        {true, {0, 1}, CStateListCtrl::kCmdCut, true},
        {false, {0}, CStateListCtrl::kCmdCopy, true},
        {true, {}, CStateListCtrl::kCmdCopy, false},
        {true, {0}, CStateListCtrl::kCmdRename, false},
        {true, {1}, CStateListCtrl::kCmdSetMaxActiveState, true},
        {true, {0, 1}, CStateListCtrl::kCmdSetMaxActiveState, false},
        {false, {0}, CStateListCtrl::kCmdSetMaxActiveState, false},
        {true, {2}, CStateListCtrl::kCmdSetDisplayState, true},
        {true, {1, 2}, CStateListCtrl::kCmdSetDisplayState, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.id << " multi " << row.multiState << " selected " << row.selected.size());
        // Loading the row's button can reset the list's selection and the command focus, so both
        // are set up again for each row, after the load and before the query.
        Select({row.multiState ? multi : general});
        list->setFocus();
        list->SetCommandFocus(vc);
        list->ClearSelection();
        for (int i : row.selected) list->SelectThumbnail(list->GetThumbnail(i), true);
        list->NotifySelectionChanged();
        // Starts with the opposite of the expected value, so a QueryCommand that returns true
        // without writing its answer fails the row.
        bool enabled = !row.enabled;
        ASSERT_TRUE(list->QueryCommand(row.id, &enabled));
        EXPECT_EQ(enabled, row.enabled);
        frame->UpdateCommandStates();
        // Commands without an action in the frame give null here and are checked through the list
        // alone.
        if (QAction* action = frame->Command(row.id)) EXPECT_EQ(action->isEnabled(), row.enabled);
    }
}

// Deletes two states that do not adjoin, which shows that the whole selection is one undo step and
// that removing one state does not shift the number of the next one to be removed.
TEST_F(StateManagerPaneTest, DeleteAndCutAreOneUndoStepEachAndCtrlASelectsAll)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 5);
    Select({button});
    list->setFocus();
    list->SetCommandFocus(vc);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->GetSelectedCount(), 5);

    const std::size_t depth = UndoDepth(dm, panelId);
    // Clears what Ctrl+A selected. With all five states still selected the command would be
    // refused, because two must remain.
    list->ClearSelection();
    list->SelectThumbnail(list->GetThumbnail(1), true);
    list->SelectThumbnail(list->GetThumbnail(3), true);
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdDelete));
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(UndoDepth(dm, panelId), depth + 1);
    // One undo brings both states back, which confirms the single step from the other side.
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ(list->GetItemCount(), 5);

    // The max active state of the selected state, one step.
    list->setFocus();
    // The list takes the command focus again before the next command, in case the undo, which the
    // frame ran, moved it.
    list->SetCommandFocus(vc);
    list->SelectOnlyAt(2);
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdSetMaxActiveState));
    VARIANT max;
    ASSERT_EQ(dm->GetProperty(kPropButtonMaxActiveState, &max, panelId, pageId, button, 0, -1, 0), S_OK);
    std::int64_t n = 0;
    ASSERT_TRUE(max.GetInteger(n));
    // List index 2 is state 3, and the property holds the state number and not the index. The
    // list's own copy must agree with the model.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(list->MaxActiveState(), 3);
}

}  // namespace

namespace {

// Sizes at the limits of the scaling arithmetic: a button of one pixel, a very large one, and one
// twenty times as wide as high. Each has to give a real picture of just the size the thumbnail
// reserved for it.
TEST_F(StateManagerPaneTest, HugeTinyAndDeletedButtonsDoNotBreakTheList)
{
    ShowPane();
    struct Row {
        int width, height;
    };
    for (const Row& row : std::vector<Row>{{1, 1}, {10000, 10000}, {2000, 100}}) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        const std::int32_t button = CreateButton();
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonWidth), VARIANT::I2(row.width), panelId, pageId,
                       button, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonHeight), VARIANT::I2(row.height), panelId, pageId,
                       button, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        Select({button});
        ASSERT_EQ(list->GetItemCount(), 2);
        // Waits for the picture, since the size of an unfinished one says nothing. A size that
        // could not be rendered would leave the picture null and fail at the assertion after it.
        ASSERT_TRUE(RenderUntilIdle());
        const QImage picture = list->StateThumbnail(0)->Picture();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), list->StateThumbnail(0)->GetPictureSize());
    }

    // A button deleted while its pictures are queued: the list empties and
    // no picture lands in a freed thumbnail.
    const std::int32_t doomed = CreateButton();
    MakeMultiState(doomed, 8);
    Select({doomed});
    list->repaint();
    // The pictures of the button were queued by the repaint just before, so the worker can be busy
    // with it while the model removes it. The idle wait at the end lets any late result arrive
    // while the test still watches.
    Run(CQ8Command(CA_Destroy, CT_Button, VARIANT(), VARIANT(), panelId, pageId, doomed, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_NE(list->LoadedButton(), doomed);
    ASSERT_TRUE(RenderUntilIdle());
}

}  // namespace

namespace {

// Size settings come in pairs of a mode and a custom percentage, one pair for each way of docking:
// 0 for a row, 1 for a column, 2 for floating. The test follows a setting from the command through
// the store into a newly built list.
TEST_F(StateManagerPaneTest, SizeModesFollowTheButtonPersistAndDamagedValuesKeepTheDefaults)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonWidth), VARIANT::I2(30), panelId, pageId, button, 0,
                   0, 0, 0, 0, 0, 0, 0, 0));
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonHeight), VARIANT::I2(300), panelId, pageId, button,
                   0, 0, 0, 0, 0, 0, 0, 0, 0));
    Select({button});
    list->setFocus();
    list->SetCommandFocus(vc);
    ASSERT_EQ(list->CurrentSizePair(), 0);  // docked at the bottom: the "Horiz" pair
    const std::string key = std::string(CRavlin5::kUserKey) + "\\State Manager";

    // 25 %: 30 x 300 gives the 40-pixel minimum width and 75 high.
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdSizeFirst + 1));
    EXPECT_EQ(list->GetRequestedSize(), QSize(40, 75));
    frame->UpdateCommandStates();
    // The size commands act like radio buttons, so after one is chosen the whole range is checked:
    // that one is ticked and the others are not.
    for (std::uint32_t id = CStateListCtrl::kCmdSizeFirst; id <= CStateListCtrl::kCmdSizeCustom; ++id)
        if (QAction* action = frame->Command(id)) EXPECT_EQ(action->isChecked(), id == CStateListCtrl::kCmdSizeFirst + 1) << id;
    CSettingValue saved;
    std::uint32_t value = 0;
    ASSERT_EQ(store.QueryValue(SettingsHive::CurrentUser, key, "HorizThumbSize", &saved), S_OK);
    ASSERT_TRUE(saved.GetDword(&value));
    // The stored mode is the command's distance from the first size command, here 1.
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(store.QueryValue(SettingsHive::CurrentUser, key, "VertCustomSize", &saved), S_OK);
    ASSERT_TRUE(saved.GetDword(&value));
    // The column pair was not touched, yet its value is in the store too: a change writes the
    // other settings along with it, here the default of 10 percent.
    EXPECT_EQ(value, 10u);

    // Floating with Auto: at most 100 by 100 keeping the shape.
    pane->setFloating(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->CurrentSizePair(), 2);
    // Fitting 30 x 300 into 100 x 100 scales by a third to 10 x 100, and the minimum width then
    // raises 10 to 40. The pane has switched to its own pair, so the 25 percent chosen while
    // docked does not apply.
    EXPECT_EQ(list->GetRequestedSize(), QSize(40, 100));

    // Damaged or half pairs keep the defaults; a whole valid pair is taken.
    struct Row {
        // A default-made CSettingValue has the type REG_NONE and here means that the value is left
        // out of the store. The fourth row shows that a valid mode is dropped along with a bad
        // percentage: a pair counts as a whole or not at all.
        const char* pair;
        CSettingValue mode, percent;
        bool taken;
    };
    const std::vector<Row> rows = {
        {"Vert", CSettingValue::Dword(3), CSettingValue(), false},                 // no "CustomSize"
        {"Vert", CSettingValue::Text("3"), CSettingValue::Dword(50), false},       // wrong type
        {"Vert", CSettingValue::Dword(9), CSettingValue::Dword(50), false},        // mode out of range
        {"Vert", CSettingValue::Dword(5), CSettingValue::Dword(500), false},       // percentage out of range
        {"Vert", CSettingValue::Dword(5), CSettingValue::Dword(50), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pair);
        // Both values are removed first, so that a row which leaves one out does not find the
        // value stored by the row before it.
        store.DeleteValue(SettingsHive::CurrentUser, key, std::string(row.pair) + "ThumbSize");
        store.DeleteValue(SettingsHive::CurrentUser, key, std::string(row.pair) + "CustomSize");
        if (row.mode.type != REG_NONE) store.SetValue(SettingsHive::CurrentUser, key, std::string(row.pair) + "ThumbSize", row.mode);
        if (row.percent.type != REG_NONE)
            store.SetValue(SettingsHive::CurrentUser, key, std::string(row.pair) + "CustomSize", row.percent);
        // The settings are read while the list is being built, so each row needs a new one. The
        // two services not used for this are left null.
        CStateListCtrl fresh(CStateListCtrl::Services{vc, dm, nullptr, nullptr, &store, key});
        EXPECT_EQ(fresh.GetSizeSetting(1).mode, row.taken ? 5 : 0);
        // The values are checked against the defaults, mode 0 and 10 percent, so a half-read pair
        // would show up as one default next to one stored value.
        EXPECT_EQ(fresh.GetSizeSetting(1).customPercent, row.taken ? 50 : 10);
    }
}

}  // namespace

namespace {

// Records the hints the view controller passes on.
class HintRecorder : public CViewControllerObserver {
public:
    struct Hint {
        std::int32_t hint, first, second;
        std::vector<CTargID> targets;
    };
    // Keeps the two hints that this test is about and drops the rest, so that counts are not
    // disturbed by selection traffic. The targets are copied, to be read after the call has
    // returned; a null pointer is recorded as an empty list.
    void OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override
    {
        if (hint == VC_HINT_EDIT_PROPERTY || hint == VC_HINT_ACTIVATE_STATE_SELECTIONS)
            hints.push_back({hint, first, second, targets != nullptr ? *targets : std::vector<CTargID>{}});
    }
    std::vector<Hint> hints;
};

// The quick input mode decides what a typed letter does: with 0 no hint is sent, with 1 the hint
// carries the selected state as its target, and with 2 it is sent without targets.
TEST_F(StateManagerPaneTest, ATypedLetterStartsQuickInputAndReturnActivatesTheStates)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    Select({button});
    HintRecorder recorder;
    vc->Attach(&recorder);
    list->setFocus();
    list->SelectOnlyAt(0);
    struct Row {
        std::uint32_t mode;
        bool sent;
        std::size_t targets;
    };
    for (const Row& row : std::vector<Row>{{0, false, 0}, {1, true, 1}, {2, true, 0}}) {
        SCOPED_TRACE(row.mode);
        ASSERT_NE(app->GetPreferences(), nullptr);
        app->GetPreferences()->SetQuickInputMode(static_cast<std::int32_t>(row.mode));
        recorder.hints.clear();
        QTest::keyClick(list, Qt::Key_K, Qt::NoModifier);
        // Fatal, because the lines below index the first hint.
        ASSERT_EQ(recorder.hints.size(), row.sent ? 1u : 0u);
        if (!row.sent) continue;
        EXPECT_EQ(recorder.hints[0].hint, VC_HINT_EDIT_PROPERTY);
        // The K key without a modifier types a small letter, so the hint carries the typed
        // character and not the key code.
        EXPECT_EQ(recorder.hints[0].first, 'k');
        EXPECT_EQ(recorder.hints[0].second, 1);
        EXPECT_EQ(recorder.hints[0].targets.size(), row.targets);
    }
    recorder.hints.clear();
    QTest::keyClick(list, Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(recorder.hints.size(), 1u);
    EXPECT_EQ(recorder.hints[0].hint, VC_HINT_ACTIVATE_STATE_SELECTIONS);
    // The recorder lives on the test's stack and is gone before the fixture shuts the program
    // down. Without this call the view controller would keep a pointer to a dead observer.
    vc->Detach(&recorder);
}

}  // namespace

namespace {

// Gives every state its own fill, so that the order of the states can be read back from the
// colours.
TEST_F(StateManagerPaneTest, ReverseStatesReversesTheSelectedStatesInOneUndoStep)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 4);
    const char* fills[] = {"#100000FF", "#200000FF", "#300000FF", "#400000FF"};
    for (int s = 1; s <= 4; ++s)
        Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr(fills[s - 1]), panelId,
                       pageId, button, s, 0, 0, 0, 0, 0, 0, 0, 0));
    // A value that is not a string gives an empty text, which differs from every fill set above
    // and so fails the comparison.
    const auto fill = [&](int s) {
        VARIANT v;
        dm->GetProperty(kPropStateFillColor, &v, panelId, pageId, button, s, -1, 0);
        return v.vt() == VT_BSTR ? std::string(v.bstrVal()) : std::string();
    };
    std::vector<std::string> before;
    // Reads the fills back instead of using the literals, so the comparison does not depend on how
    // the model writes a colour.
    for (int s = 1; s <= 4; ++s) before.push_back(fill(s));
    Select({button});
    list->setFocus();
    list->SetCommandFocus(vc);
    // One selected: not offered.
    list->SelectOnlyAt(0);
    bool enabled = true;
    ASSERT_TRUE(list->QueryCommand(CStateListCtrl::kCmdReverseStates, &enabled));
    EXPECT_FALSE(enabled);
    // Adds states 2 and 3 to the selected state 1. The command is refused for a single state, as
    // just checked, since there is nothing to exchange.
    for (int i : {1, 2}) list->SelectThumbnail(list->GetThumbnail(i), true);
    const std::size_t depth = UndoDepth(dm, panelId);
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdReverseStates));
    EXPECT_EQ(UndoDepth(dm, panelId), depth + 1);
    // Of the selected states 1 to 3 the outer two change places and the middle one keeps its fill.
    // State 4 is outside the selection and must stay as it was.
    EXPECT_EQ((std::vector<std::string>{fill(1), fill(2), fill(3), fill(4)}),
              (std::vector<std::string>{before[2], before[1], before[0], before[3]}));
    EXPECT_EQ(list->GetItemCount(), 4);
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ((std::vector<std::string>{fill(1), fill(2), fill(3), fill(4)}), before);
}

}  // namespace

namespace {

// Answers the next modal dialog of the list: sets the values and presses OK
// (or Cancel), remembering its labels.
struct SDialogAnswer {
    int count = 1, duplicate = 1;
    bool accept = true;
    std::string caption, countLabel, duplicateLabel;
    // Tells three cases apart: -2 when no dialog was answered, -1 when the dialog was open but no
    // thumbnail was marked, otherwise the index of the marked thumbnail.
    int hotIndex = -2;
    CStateListCtrl* list = nullptr;
    // Must be called before the command that opens the dialog. The command blocks in the dialog's
    // own event loop, and the timer fires inside that loop. It fires once, so each dialog needs
    // its own Arm(), and the object has to outlive it because the callback uses its members.
    void Arm()
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<CStateAddInsertDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            caption = dialog->windowTitle().toStdString();
            countLabel = dialog->CountLabel()->text().toStdString();
            duplicateLabel = dialog->DuplicateLabel()->text().toStdString();
            dialog->CountEdit()->setValue(count);
            dialog->DuplicateEdit()->setValue(duplicate);
            // Read after the values were entered and before the dialog closes, because the mark
            // belongs to the open dialog and follows the state number typed into it.
            hotIndex = -1;
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (list->GetThumbnail(i) == list->GetHotThumbnail()) hotIndex = i;
            accept ? dialog->accept() : dialog->reject();
        });
    }
};

// Adds helpers that count states from 1, as the model does, and turn them into list indices
// themselves. They all work on the member button, so MakeButton has to run first.
class StateCommandsTest : public StateManagerPaneTest {
protected:
    // An opaque picture of the size imported as "noise.png", and the button
    // made that size; false when a step failed.
    bool ImportNoiseAtButtonSize(int w, int h);
    // Builds up to four states by commands and leaves the rest to one AddStates call, which keeps
    // large buttons quick: 250 states are four plus 246. The pane is shown and the button selected
    // before that, because AddStates works on the button the list has loaded.
    std::int32_t MakeButton(int states)
    {
        ShowPane();
        button = CreateButton();
        MakeMultiState(button, std::min(states, 4));
        Select({button});
        if (states > 4) EXPECT_EQ(list->AddStates(states - 4, 0, 1), S_OK);
        return button;
    }
    void SetFill(int state, const char* fill)
    {
        Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr(fill), panelId, pageId,
                       button, state, 0, 0, 0, 0, 0, 0, 0, 0));
    }
    std::string Fill(int state)
    {
        VARIANT v;
        dm->GetProperty(kPropStateFillColor, &v, panelId, pageId, button, state, -1, 0);
        return v.vt() == VT_BSTR ? std::string(v.bstrVal()) : std::string();
    }
    // Asks the model for as many states as the list shows. Comparing the result therefore also
    // checks that the list has kept up with the model's number of states.
    std::vector<std::string> Fills()
    {
        std::vector<std::string> out;
        for (int s = 1; s <= list->GetItemCount(); ++s) out.push_back(Fill(s));
        return out;
    }
    // The focus and the command focus come first, so that the next frame command reaches this
    // list, and the notification comes last, so that the selection is published once and complete.
    void SelectStates(const std::vector<int>& states)
    {
        list->setFocus();
        list->SetCommandFocus(vc);
        list->ClearSelection();
        for (int s : states) list->SelectThumbnail(list->GetThumbnail(s - 1), true);
        list->NotifySelectionChanged();
    }
    // False both when the list does not know the command and when it knows it but refuses it.
    bool Enabled(std::uint32_t id)
    {
        bool enabled = false;
        return list->QueryCommand(id, &enabled) && enabled;
    }
    std::int32_t button = 0;
};

// Follows add, insert and cancel through the real dialog. Four different fills show which state
// was copied and where the copies went.
TEST_F(StateCommandsTest, AddAndInsertStatesRunThroughTheDialogAsOneUndoStepEach)
{
    MakeButton(4);
    const char* fills[] = {"#100000FF", "#200000FF", "#300000FF", "#400000FF"};
    for (int s = 1; s <= 4; ++s) SetFill(s, fills[s - 1]);
    // Add: three copies of state 2 go to the end.
    SDialogAnswer answer;
    answer.list = list;
    answer.count = 3;
    answer.duplicate = 2;
    SelectStates({2});
    // Arming comes directly before the command, after the selection is made, so the timer cannot
    // fire in an earlier event loop and find no dialog.
    answer.Arm();
    const std::size_t depth = UndoDepth(dm, panelId);
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdAddStates));
    EXPECT_EQ(answer.caption, "Add States");
    // The upper limit is what still fits: 256 states at most, less the four that exist, gives 252.
    EXPECT_EQ(answer.countLabel, "Number of States to Add (1-252):");
    EXPECT_EQ(answer.duplicateLabel, "State to duplicate (1-4):");
    EXPECT_EQ(answer.hotIndex, 1);  // the state to copy is marked while the dialog is open
    EXPECT_EQ(UndoDepth(dm, panelId), depth + 1);
    EXPECT_EQ(Fills(), (std::vector<std::string>{fills[0], fills[1], fills[2], fills[3], fills[1], fills[1],
                                                 fills[1]}));
    // The mark on the state to copy must go when the dialog closes, or the thumbnail would stay
    // highlighted.
    EXPECT_EQ(list->GetHotThumbnail(), nullptr);
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ(list->GetItemCount(), 4);

    // Insert before the selected state 2: the copies take 2 to 4.
    SelectStates({2});
    // Emptied so that the caption left by the first dialog cannot stand in for the second one's.
    answer.caption.clear();
    answer.Arm();
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdInsertStates));
    EXPECT_EQ(answer.caption, "Insert States");
    EXPECT_EQ(answer.countLabel, "Number of States to Insert (1-252):");
    // The answer still asks for three copies of state 2. They become states 2 to 4, and the old
    // state 2 moves to 5, which gives four equal fills in a row.
    EXPECT_EQ(Fills(), (std::vector<std::string>{fills[0], fills[1], fills[1], fills[1], fills[1], fills[2],
                                                 fills[3]}));

    // Cancel changes nothing.
    answer.accept = false;
    answer.Arm();
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdAddStates));
    // Four states and three inserted make seven, and the cancelled dialog leaves it at that.
    EXPECT_EQ(list->GetItemCount(), 7);
}

// Checks the limit of 256 states in three places: the range in the dialog, the command state, and
// a direct call that passes both by.
TEST_F(StateCommandsTest, TheDialogAllowsOnlyWhatFitsAndAFullButtonOffersNoAdd)
{
    MakeButton(250);
    SelectStates({});
    SDialogAnswer answer;
    answer.list = list;
    answer.count = 6;
    answer.Arm();
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdAddStates));
    // 256 less the 250 that exist leaves 6, and exactly that number is then added, so that the
    // last free place is used.
    EXPECT_EQ(answer.countLabel, "Number of States to Add (1-6):");
    EXPECT_EQ(list->GetItemCount(), 256);
    EXPECT_FALSE(Enabled(CStateListCtrl::kCmdAddStates));
    // The call itself refuses too, and with an error code, so callers that skip the command check
    // cannot overfill the button.
    EXPECT_EQ(list->AddStates(1, 0, 1), E_INVALIDARG);
    EXPECT_EQ(list->GetItemCount(), 256);
}

// A tween takes the first and last selected states as its ends and fills the ones between. The
// selection has to be one unbroken run of at least three, or just two states with others between
// them.
TEST_F(StateCommandsTest, ColourAndNumberTweensFillTheStatesBetween)
{
    MakeButton(5);
    // States 1 to 4 start black and state 5 red, so the one channel that changes shows the
    // interpolation.
    for (int s = 1; s <= 5; ++s) SetFill(s, s == 5 ? "#FF0000FF" : "#000000FF");
    // Enabling: two adjacent states no, three adjacent yes, two apart yes.
    SelectStates({2, 3});
    // Nothing lies between states 2 and 3. Further on, {1, 3, 5} is refused for another reason: it
    // has gaps but more than two ends.
    EXPECT_FALSE(Enabled(CStateListCtrl::kCmdTweenFillColor));
    SelectStates({2, 3, 4});
    EXPECT_TRUE(Enabled(CStateListCtrl::kCmdTweenFillColor));
    SelectStates({1, 3, 5});
    EXPECT_FALSE(Enabled(CStateListCtrl::kCmdTweenFillColor));
    SelectStates({1, 5});
    EXPECT_TRUE(Enabled(CStateListCtrl::kCmdTweenFillColor));

    const std::size_t depth = UndoDepth(dm, panelId);
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdTweenFillColor));
    EXPECT_EQ(UndoDepth(dm, panelId), depth + 1);
    // Red rises in quarters of 255: 63.75, 127.5 and 191.25 are rounded to 64, 128 and 191, which
    // are 40, 80 and BF in hexadecimal.
    EXPECT_EQ(Fills(), (std::vector<std::string>{"#000000FF", "#400000FF", "#800000FF", "#BF0000FF", Fill(5)}));
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ(Fill(3), "#000000FF");
    ASSERT_TRUE(frame->RunCommand(57644));

    // Opacity 0 to 255 over the same range, written as its own type.
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateOverallOpacity), VARIANT::I2(0), panelId, pageId,
                   button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateOverallOpacity), VARIANT::I2(200), panelId, pageId,
                   button, 5, 0, 0, 0, 0, 0, 0, 0, 0));
    // Uses the selection of states 1 and 5 made for the colours. From 0 to 200 over four steps
    // each state gains 50.
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdTweenOpacity));
    std::vector<int> opacities;
    for (int s = 1; s <= 5; ++s) {
        VARIANT v;
        dm->GetProperty(kPropStateOverallOpacity, &v, panelId, pageId, button, s, -1, 0);
        // Starts at -1, so a value that is not an integer shows up as a wrong number and not as a
        // believable 0.
        std::int64_t n = -1;
        v.GetInteger(n);
        opacities.push_back(static_cast<int>(n));
    }
    EXPECT_EQ(opacities, (std::vector<int>{0, 50, 100, 150, 200}));
}

// Offsets can be interpolated only if both end states place their text absolutely, which is
// justification 0. The state between does not count: it starts with 4 and is switched to 0 by the
// tween.
TEST_F(StateCommandsTest, TextPositionsTweenOnlyBetweenAbsoluteEnds)
{
    MakeButton(3);
    const auto set = [&](int state, std::int32_t property, std::int16_t value) {
        Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(property), VARIANT::I2(value), panelId, pageId, button,
                       state, 0, 0, 0, 0, 0, 0, 0, 0));
    };
    const auto get = [&](int state, std::int32_t property) {
        VARIANT v;
        std::int64_t n = -1;
        dm->GetProperty(property, &v, panelId, pageId, button, state, -1, 0);
        v.GetInteger(n);
        return static_cast<int>(n);
    };
    set(1, kPropStateTextJustification, 1);
    set(3, kPropStateTextJustification, 0);
    SelectStates({1, 2, 3});
    // The first end has justification 1 here, so the command is refused although the range of
    // states would do.
    EXPECT_FALSE(Enabled(CStateListCtrl::kCmdTweenTextPosition));
    set(1, kPropStateTextJustification, 0);
    set(2, kPropStateTextJustification, 4);
    set(1, kPropStateTextXOffset, 0);
    set(3, kPropStateTextXOffset, 10);
    set(1, kPropStateTextYOffset, 30);
    set(3, kPropStateTextYOffset, 20);
    SelectStates({1, 2, 3});
    ASSERT_TRUE(Enabled(CStateListCtrl::kCmdTweenTextPosition));
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdTweenTextPosition));
    EXPECT_EQ(get(2, kPropStateTextJustification), 0);
    // Halfway from 0 to 10 is 5, and halfway from 30 down to 20 is 25, so the test covers a rising
    // and a falling offset.
    EXPECT_EQ(get(2, kPropStateTextXOffset), 5);
    EXPECT_EQ(get(2, kPropStateTextYOffset), 25);
}

// Copies state 1 once and uses the clipboard twice, first to insert and then to overwrite. The
// number of states tells the two apart: it grows to five with the first and stays there with the
// second.
TEST_F(StateCommandsTest, PasteInsertsAndReplaceOverwritesFromTheClipboard)
{
    MakeButton(4);
    const char* fills[] = {"#100000FF", "#200000FF", "#300000FF", "#400000FF"};
    for (int s = 1; s <= 4; ++s) SetFill(s, fills[s - 1]);
    SelectStates({1});
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdCopy));
    // One selected state: the clipboard's state goes before it.
    SelectStates({3});
    ASSERT_TRUE(Enabled(CStateListCtrl::kCmdPaste));
    // The menu text depends on the selection; with one state selected the paste command announces
    // that it inserts.
    EXPECT_EQ(list->CommandText(CStateListCtrl::kCmdPaste), "&Insert\tCtrl+V");
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdPaste));
    // The copy becomes state 3, and the former states 3 and 4 move up by one.
    EXPECT_EQ(Fills(), (std::vector<std::string>{fills[0], fills[1], fills[0], fills[2], fills[3]}));
    // Replace (Ctrl+R) overwrites the selected state.
    SelectStates({5});
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    // State 5, formerly state 4, takes the fill of the copied state, and the others keep theirs.
    EXPECT_EQ(Fills(), (std::vector<std::string>{fills[0], fills[1], fills[0], fills[2], fills[0]}));
    // Two selected: paste is not offered.
    SelectStates({1, 2});
    EXPECT_FALSE(Enabled(CStateListCtrl::kCmdPaste));
}

// Builds the menu without opening it and compares each entry with the list's own answer for that
// command, so menu and command table cannot disagree.
TEST_F(StateCommandsTest, TheContextMenuFollowsTheCommandTable)
{
    MakeButton(3);
    SelectStates({1, 3});
    std::unique_ptr<QMenu> menu(list->BuildContextMenu(nullptr));
    std::map<std::uint32_t, bool> shown;
    // A std::function, because the lambda calls itself for submenus. The action that opens a
    // submenu is not recorded, since it stands for no command; the others carry their command ID
    // as data.
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu() != nullptr) walk(a->menu());
            else if (!a->isSeparator()) shown[a->data().toUInt()] = a->isEnabled();
        }
    };
    walk(menu.get());
    for (const auto& [id, enabled] : shown) {
        bool expected = false;
        list->QueryCommand(id, &expected);
        EXPECT_EQ(enabled, expected) << id;
    }
    // at() throws for a missing key, so these lines also check that the entries exist. States 1
    // and 3 have one state between them, which allows a tween, two states allow reversing, and
    // inserting is refused for more than one.
    EXPECT_TRUE(shown.at(CStateListCtrl::kCmdTweenFillColor));
    EXPECT_TRUE(shown.at(CStateListCtrl::kCmdReverseStates));
    EXPECT_FALSE(shown.at(CStateListCtrl::kCmdInsertStates));
    EXPECT_TRUE(shown.at(CStateListCtrl::kCmdSizeCustom));
}

TEST_F(StateCommandsTest, TheCustomSizeComesFromItsDialogAndPersists)
{
    MakeButton(2);
    SelectStates({1});
    // The timer is started before the command, which does not return until the dialog is closed;
    // the callback then runs in the dialog's event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CStateSizeDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->Edit()->setValue(40);
        dialog->accept();
    });
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdSizeCustom));
    // The size belongs to the pair for the present docking, so the index is asked for and not
    // assumed.
    const int pair = list->CurrentSizePair();
    EXPECT_EQ(list->GetSizeSetting(pair).mode, CStateListCtrl::kSizeModeCustom);
    EXPECT_EQ(list->GetSizeSetting(pair).customPercent, 40);
    EXPECT_EQ(list->CommandText(CStateListCtrl::kCmdSizeCustom), "Custom (40%)...");
    EXPECT_TRUE(list->IsCommandChecked(CStateListCtrl::kCmdSizeCustom));
}

// Tests the dialog on its own, without the program. It separates three ways of meeting the range:
// SetScaling clamps, the arrows stop at the limits, and a typed value outside is kept until OK
// refuses it.
TEST(StateSizeDialogTest, ClampsShowsItsRangeAndRefusesValuesOutsideIt)
{
    CStateSizeDialog dialog(CStateListCtrl::kCmdSizeCustom);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Custom Thumbnail Size");
    EXPECT_EQ(dialog.Label()->text().toStdString(), "Scaling (10-100%):");
    dialog.SetScaling(5);
    EXPECT_EQ(dialog.GetScaling(), 10);
    dialog.SetScaling(150);
    EXPECT_EQ(dialog.GetScaling(), 100);

    // The range and the texts are set apart from each other, and the label has to combine the new
    // title with the new limits. The same dialog thus serves the window zoom.
    dialog.SetRange(25, 400);
    dialog.SetTexts("Custom Window Zoom", "Zoom");
    EXPECT_EQ(dialog.Label()->text().toStdString(), "Zoom (25-400%):");
    dialog.Edit()->setValue(400);
    dialog.Edit()->stepBy(5);
    EXPECT_EQ(dialog.Edit()->value(), 400);  // the arrows stop at the range
    dialog.Edit()->setValue(25);
    dialog.Edit()->stepBy(-1);
    EXPECT_EQ(dialog.Edit()->value(), 25);

    dialog.SetRange(10, 100);
    dialog.show();
    // The edit field itself accepts 101, outside its announced range. If it corrected the value on
    // its own, the refusal and its message could not be reached.
    dialog.Edit()->setValue(101);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());  // stays open, with the range message
    EXPECT_EQ(dialog.result(), 0);
    // The message is a child of the dialog and does not block: accept() has already returned while
    // it is still open. It is closed before the next try so that it does not stand in the way.
    auto* box = dialog.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Please enter an integer between 10 and 100.");
    box->close();
    dialog.Edit()->setValue(60);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetScaling(), 60);
}

TEST_F(StateManagerPaneTest, CustomZoomAsksThroughTheSizeDialog)
{
    ShowPane();
    std::string label;
    QTimer::singleShot(0, [&label] {
        auto* dialog = qobject_cast<CStateSizeDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        label = dialog->Label()->text().toStdString();
        dialog->Edit()->setValue(150);
        dialog->accept();
    });
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_ZOOM_CUSTOM));
    // rfind with position 0 matches at the start of the text and nowhere else. If the dialog did
    // not come up the label is empty and the check fails.
    EXPECT_EQ(label.rfind("Zoom (", 0), 0u) << label;
}

}  // namespace

namespace {

// A list that takes the drop hooks as a drag of this program would reach
// them (a real drag needs the system's drag loop).
class CProgramDropList : public CStateListCtrl {
public:
    using CStateListCtrl::CStateListCtrl;
    // Sets the flag that a real drag from this program would have set. The tests call it before
    // each drag they imitate.
    void AsProgramDrag() { m_dropFromProgram = true; }
};

// Calls the drop hooks of a separate list directly, in the order in which a drag would reach them.
// The results are read through the pane's list and the model, which shows that both lists follow
// the same commands.
class StateDropTest : public StateCommandsTest {
protected:
    std::unique_ptr<CProgramDropList> MakeDropList()
    {
        // Gives the list the program's page controller and border cache but no settings store and
        // an empty key, so sizes stored for the pane do not affect the drop points.
        CStateListCtrl::Services services{vc, dm, app->GetPageViewController(), app->GetBorderCache(), nullptr, {}};
        auto drop = std::make_unique<CProgramDropList>(services, frame);
        drop->resize(600, 200);
        drop->SetViewMode(TLCV_SINGLEROW);  // one row: the drop points are easy to name
        EXPECT_EQ(drop->LoadButton(panelId, pageId, button), S_OK);
        return drop;
    }
    // Packs states, counted from 1, into the same data block a real drag of the list would carry.
    // The caller owns the object returned.
    QMimeData* StateDrag(CStateListCtrl* from, const std::vector<int>& states)
    {
        std::vector<CThumbnailBase*> thumbs;
        for (int s : states) thumbs.push_back(from->GetThumbnail(s - 1));
        QString format;
        QByteArray block;
        int effects = 7;
        EXPECT_TRUE(from->GetDragData(thumbs, &format, &block, &effects));
        auto* mime = new QMimeData;
        mime->setData(format, block);
        return mime;
    }
    void SetFills(int n)
    {
        for (int s = 1; s <= n; ++s) {
            char fill[16];
            // The red part is the state number times 16: state 1 gives 10 and state 10 gives A0.
            // Two digits are enough up to state 15, so n must not be larger. The fills are
            // appended, so a test calls this once.
            std::snprintf(fill, sizeof fill, "#%02X0000FF", s * 16);
            SetFill(s, fill);
            fills.push_back(fill);
        }
    }
    std::vector<std::string> fills;
};

TEST_F(StateDropTest, ADragFromOutsideTheProgramIsRefused)
{
    MakeButton(3);
    SetFills(3);
    std::unique_ptr<QMimeData> mime(StateDrag(list, {1}));
    // A drag event without a source comes from another program.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // The event is built by hand and has no source widget, which is how a drag from another
    // program looks to Qt. The hooks called next must then refuse the data, although its format is
    // the right one.
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_EQ(list->OnDragOver(list->GetThumbnail(2), mime.get(), TLC_MK_LBUTTON, 5, 5), TLC_DROPEFFECT_NONE);
    // Even with a copy offered by the drop itself the answer is no effect, and the fills below
    // show that nothing was written.
    EXPECT_EQ(list->OnDropEx(list->GetThumbnail(2), mime.get(), TLC_DROPEFFECT_COPY, 7, 5, 5), TLC_DROPEFFECT_NONE);
    EXPECT_EQ(Fills(), fills);
}

TEST_F(StateDropTest, StatesDroppedOverAStateReplaceFromThereAndAtTheEndMove)
{
    MakeButton(10);
    SetFills(10);
    auto drop = MakeDropList();
    drop->AsProgramDrag();
    // Three states onto state 9 of ten replace states 9 and 10 only.
    std::unique_ptr<QMimeData> three(StateDrag(drop.get(), {1, 2, 3}));
    drop->OnDragEnter(three.get(), TLC_MK_LBUTTON, nullptr);
    ASSERT_EQ(drop->OnDragOver(drop->GetThumbnail(8), three.get(), TLC_MK_LBUTTON, 0, 0), TLC_DROPEFFECT_COPY);
    const std::size_t depth = UndoDepth(dm, panelId);
    // Thumbnail index 8 is state 9. The three states would go to 9, 10 and 11; a drop onto a state
    // adds none, so the third is left out.
    EXPECT_EQ(drop->OnDropEx(drop->GetThumbnail(8), three.get(), TLC_DROPEFFECT_COPY, 7, 0, 0), TLC_DROPEFFECT_COPY);
    EXPECT_EQ(UndoDepth(dm, panelId), depth + 1);
    std::vector<std::string> expected = fills;
    expected[8] = fills[0];
    expected[9] = fills[1];
    EXPECT_EQ(Fills(), expected);
    ASSERT_TRUE(frame->RunCommand(57643));
    ASSERT_EQ(Fills(), fills);

    // States 1 and 2 dropped past the last one move to the end.
    std::unique_ptr<QMimeData> two(StateDrag(drop.get(), {1, 2}));
    drop->AsProgramDrag();
    drop->OnDragEnter(two.get(), TLC_MK_LBUTTON, nullptr);
    const QRect last = drop->GetImageRectAt(9);
    // A point far to the right of the last thumbnail in content coordinates, turned into client
    // coordinates because the hooks take those. There is no thumbnail under it, so null is passed
    // for the target.
    const QPoint past = drop->ContentToClient(QPoint(last.right() + 4000, last.center().y()));
    ASSERT_EQ(drop->OnDragOver(nullptr, two.get(), TLC_MK_LBUTTON, past.x(), past.y()), TLC_DROPEFFECT_MOVE);
    EXPECT_EQ(drop->OnDropEx(nullptr, two.get(), TLC_DROPEFFECT_MOVE, 7, past.x(), past.y()), TLC_DROPEFFECT_MOVE);
    // The first two states leave the front and follow the last, so the order becomes 3 to 10 and
    // then 1 and 2, with ten states as before.
    expected.assign(fills.begin() + 2, fills.end());
    expected.push_back(fills[0]);
    expected.push_back(fills[1]);
    EXPECT_EQ(Fills(), expected);
}

TEST_F(StateDropTest, TheRightDragMenuChoosesAnInsertedCopy)
{
    MakeButton(3);
    SetFills(3);
    auto drop = MakeDropList();
    drop->AsProgramDrag();
    std::unique_ptr<QMimeData> one(StateDrag(drop.get(), {3}));
    // The right button is given when the drag enters. By the time of the drop it has been
    // released, so the list has to remember it to know that it should show the menu.
    drop->OnDragEnter(one.get(), TLC_MK_RBUTTON, nullptr);
    std::vector<std::string> items;
    // OnDropEx runs the menu in its own event loop and does not return until an entry is chosen,
    // so the answer has to be scheduled first. The 50 ms give the menu time to open.
    QTimer::singleShot(50, [&] {
        QMenu* menu = drop->DropMenu();
        if (menu == nullptr) return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items.push_back(a->text().toStdString());
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("Insert copy"))) menu->setActiveAction(a);
        // Return chooses the active entry as a user would, which closes the menu and lets OnDropEx
        // go on.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The result reports the effect used for an inserted copy, which differs from the copy effect
    // passed in and from the one returned for replacing.
    EXPECT_EQ(drop->OnDropEx(drop->GetThumbnail(0), one.get(), TLC_DROPEFFECT_COPY, 7, 0, 0), TLC_DROPEFFECT_LINK);
    // Fatal, because the entries are indexed below; it also fails if the timer found no menu.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], "Copy over State 1");
    EXPECT_EQ(items[1], "Insert copy before State 1");
    EXPECT_EQ(items[3], "Cancel");
    // State 3 is copied in front of state 1 and also keeps its own place, so the button has four
    // states.
    EXPECT_EQ(Fills(), (std::vector<std::string>{fills[2], fills[0], fills[1], fills[2]}));
}

TEST_F(StateDropTest, StatePropertiesDropOntoAStateInOneStep)
{
    MakeButton(3);
    SetFills(3);
    CDragItemInfo info;
    // The target as raw fields: the level first, then panel and page, with button, state and
    // property in the last three places. It names the fill colour of state 1.
    std::int32_t fields[8] = {7, panelId, pageId, 3, 0, button, 1, kPropStateFillColor};
    CTargID source;
    source.SetFields(fields);
    info.targets.push_back(source);
    const std::size_t depth = UndoDepth(dm, panelId);
    ASSERT_EQ(list->DropStateProperties(info, {3}), S_OK);
    EXPECT_EQ(UndoDepth(dm, panelId), depth + 1);
    // State 3 now has the fill of state 1 and state 2 is untouched, so one property moved and the
    // rest of the state did not.
    EXPECT_EQ(Fills(), (std::vector<std::string>{fills[0], fills[1], fills[0]}));
    // A property outside the state properties is not taken.
    fields[7] = kPropButtonName;
    CTargID other;
    other.SetFields(fields);
    CDragItemInfo ignored;
    ignored.targets.push_back(other);
    // S_FALSE is a success code that here means nothing was applied, which callers can tell from a
    // real failure.
    EXPECT_EQ(list->DropStateProperties(ignored, {2}), S_FALSE);
}

}  // namespace

namespace {

TEST_F(StateCommandsTest, APaletteChangeRendersOnlyTheStatesThatNameTheEntry)
{
    MakeButton(4);
    // A fill can name a palette entry by its number instead of giving a colour. State 2 does so,
    // while state 3 has a colour of its own and must not react to the palette.
    SetFill(2, "5");  // palette entry 5
    SetFill(3, "#00FF00FF");
    ASSERT_TRUE(RenderUntilIdle());
    VARIANT active;
    dm->GetProperty(kPropPanelActivePalette, &active, panelId, 0, 0, 0, -1, 0);
    std::int64_t palette = 0;
    active.GetInteger(palette);
    // An entry is addressed by the palette number in the second byte and the entry number in the
    // lowest. For active palette 1 the code is 1 * 256 + 5 = 261.
    const std::int32_t code = static_cast<std::int32_t>(((palette & 0xFF) << 8) | 5);
    list->ResetRenderCounts();
    Run(CQ8Command(CA_SetValue, CT_PaletteEntry, VARIANT::I4(kPropPaletteColorValue), VARIANT::I4(0xFF123456),
                   panelId, 0, 0, 0, code, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(RenderUntilIdle());
    EXPECT_EQ(list->RenderCounts(), (std::map<std::int32_t, int>{{2, 1}}));
    // Another entry: nothing is drawn again.
    list->ResetRenderCounts();
    // code + 1 is entry 6 of the same palette, which no state uses, so the list must compare the
    // entry and not just notice a palette change.
    Run(CQ8Command(CA_SetValue, CT_PaletteEntry, VARIANT::I4(kPropPaletteColorValue), VARIANT::I4(0xFF654321),
                   panelId, 0, 0, 0, code + 1, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(RenderUntilIdle());
    EXPECT_EQ(list->RenderCount(), 0);
}

TEST_F(StateCommandsTest, AReplacedImageRendersOnlyTheStatesThatShowIt)
{
    MakeButton(3);
    // The picture's name is all that matters here: no file is imported, and the list finds the
    // states to draw again by comparing names.
    Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("logo.png"), panelId,
                   pageId, button, 3, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(RenderUntilIdle());
    list->ResetRenderCounts();
    // The view controller tells of the replaced image by its name.
    const auto replaced = [&](const char* name) {
        CQ8Command replace(CA_Replace, CT_Image, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        replace.SetSecondValueList(VARIANT::Bstr(name));
        // The command is never processed, so its result is set by hand to look like one that
        // succeeded, and it is then handed to the list in the way the view controller would do it.
        replace.SetResult(S_OK);
        list->OnHintObject(nullptr, 0, &replace, 0, 0);
        EXPECT_TRUE(RenderUntilIdle());
    };
    replaced("logo.png");
    EXPECT_EQ(list->RenderCounts(), (std::map<std::int32_t, int>{{3, 1}}));
    list->ResetRenderCounts();
    replaced("other.png");
    EXPECT_EQ(list->RenderCount(), 0);
}

}  // namespace

namespace {

// The pixels of the list's scaled pictures of state 1 in the boxes that are
// not the full-size picture of a w x h button filtered: centred in the box
// by the fitting rule, each thumbnail pixel mixes the four picture pixels
// around the point its centre maps to (pixel centres onto pixel centres),
// with weights in 256ths, rounded once. Both the baseline and the wide
// vector forms.
int WronglyFilteredPixels(CStateListCtrl& list, int w, int h, const std::vector<QSize>& boxes)
{
    // Both pictures are converted to RGB32, which ignores alpha, so the comparison is about
    // colours alone.
    const QImage full = list.RenderState(1, QSize(w, h)).convertToFormat(QImage::Format_RGB32);
    // -1 marks a picture of the wrong size. It differs from 0 as well as from a count, so the
    // callers' comparison with 0 fails in that case too.
    if (full.size() != QSize(w, h)) return -1;
    struct Tap {
        int first, second, weight;
    };
    // For each target pixel, the two source pixels it lies between and the weight of the second.
    // From 400 to 100, i = 0 gives 0.5 * 4 - 0.5 = 1.5, so pixels 1 and 2 with weight 128; i = 1
    // gives 5.5, so 5 and 6. Pixels 3 and 4 are not read at all.
    const auto taps = [](int target, int source) {
        std::vector<Tap> out;
        for (int i = 0; i < target; ++i) {
            double at = (i + 0.5) * source / target - 0.5;
            // Matters when the target is larger than the source, where the outermost centres would
            // map to points outside the picture. The second pixel is limited to the last one in
            // the same way.
            at = std::min(std::max(at, 0.0), source - 1.0);
            const int first = static_cast<int>(at);
            out.push_back({first, std::min(first + 1, source - 1), static_cast<int>((at - first) * 256 + 0.5)});
        }
        return out;
    };
    int wrong = 0;
    // Both vector forms are held against the same expected pixels, computed here in plain code, so
    // they must also agree with each other.
    for (const bool wide : {true, false})
    for (const QSize box : boxes) {
        SCOPED_TRACE(testing::Message() << box.width() << "x" << box.height() << (wide ? " wide" : " baseline"));
        CFGSurfaceKit::UseWideVectors(wide);
        // The fitted rectangle: the ratios in whole hundredths decide which
        // side leaves a margin.
        const double ratio = static_cast<double>(w) / h;
        // For a 200 x 150 button the ratio becomes 133. A 97 x 80 box gives 121, which is less, so
        // the margin is above and below: the picture is 72.75 high, (80 - 72.75) / 2 = 3.625
        // rounds to 4, and the target is 97 x 72. Equal hundredths fill the whole box.
        const auto hundredths = [](double r) { return static_cast<long>((r + 0.005) * 100); };
        const long boxR = hundredths(static_cast<double>(box.width()) / box.height()), btnR = hundredths(ratio);
        double offsetX = 0, offsetY = 0;
        if (boxR < btnR) offsetY = (box.height() - box.width() / ratio) / 2;
        if (boxR > btnR) offsetX = (box.width() - box.height() * ratio) / 2;
        // The margin is rounded once and taken off both sides, so the picture stays centred and
        // its size follows from the rounded margins, not from the ratio.
        const int left = static_cast<int>(std::lround(offsetX)), top = static_cast<int>(std::lround(offsetY));
        const QRect target(left, top, box.width() - 2 * left, box.height() - 2 * top);

        const QImage scaled = list.RenderState(1, box).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(scaled.size(), box);
        if (scaled.size() != box) return -1;
        const std::vector<Tap> columns = taps(target.width(), w), rows = taps(target.height(), h);
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const Tap c = columns[static_cast<std::size_t>(x)], r = rows[static_cast<std::size_t>(y)];
                const auto channel = [&](int (*part)(QRgb)) {
                    const auto across = [&](int row) {
                        return part(full.pixel(c.first, row)) * (256 - c.weight) + part(full.pixel(c.second, row)) * c.weight;
                    };
                    // Each direction's weights add up to 256, so the sum is scaled by 65536;
                    // adding half of that rounds to the nearest value. With 0 on the left, 255 on
                    // the right and all weights 128, the exact 127.5 becomes 128. Rounding after
                    // each direction separately could differ by one.
                    return (across(r.first) * (256 - r.weight) + across(r.second) * r.weight + 32768) >> 16;
                };
                const QRgb expected = qRgb(channel(qRed), channel(qGreen), channel(qBlue));
                // Only the fitted rectangle is compared; the margins around it are not counted.
                if (scaled.pixel(target.left() + x, target.top() + y) != expected) ++wrong;
            }
    }
    // The switch is global, so it is set back to the wide form for whatever is drawn next.
    CFGSurfaceKit::UseWideVectors(true);
    return wrong;
}

// An opaque picture of varied colours, saved into the folder as the file.
QImage MakeNoise(int w, int h, const std::string& file)
{
    // The colours follow from the coordinates alone, so two calls with the same size give the same
    // picture, which a later test uses to get the plain image again. Sums above 255 are harmless,
    // as qRgb keeps the low eight bits. A failed save gives a null image.
    QImage noise(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) noise.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * x + y) & 255, (y * 5) ^ x));
    return noise.save(QString::fromStdString(file)) ? noise : QImage();
}

// Imports the file through a command, as the program would, so bitmap entries can name it
// "noise.png" afterwards. The button gets the picture's size, so that at full size one picture
// pixel falls on one button pixel.
bool StateCommandsTest::ImportNoiseAtButtonSize(int w, int h)
{
    const std::string file = folder.File("noise.png");
    if (MakeNoise(w, h, file).isNull()) return false;
    std::unique_ptr<CQ8Command> import;
    if (dm->CreateImportCommand({file}, CT_Image, VARIANT_FALSE, &import, panelId) != S_OK) return false;
    if (vc->ProcessCommand(import.get(), CViewController::kModeNormal) != S_OK) return false;
    for (const auto& [property, value] : {std::pair{kPropButtonWidth, w}, std::pair{kPropButtonHeight, h}})
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), VARIANT::I2(static_cast<std::int16_t>(value)),
                       panelId, pageId, button, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    return true;
}

// A thumbnail smaller than its button is the button's full-size picture
// filtered.
TEST_F(StateCommandsTest, AScaledThumbnailIsTheFullSizePictureFiltered)
{
    constexpr int kW = 200, kH = 150;
    MakeButton(2);
    // An opaque picture over the whole button, without a border, so that
    // the checkerboard never shows.
    const std::string file = folder.File("noise.png");
    const QImage noise = MakeNoise(kW, kH, file);
    ASSERT_FALSE(noise.isNull());
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({file}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    const auto setButton = [&](std::int32_t property, std::int16_t value) {
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), VARIANT::I2(value), panelId, pageId, button, 0, 0,
                       0, 0, 0, 0, 0, 0, 0));
    };
    setButton(kPropButtonWidth, kW);
    setButton(kPropButtonHeight, kH);
    // State 1 loses its border, so that the picture reaches the edge and every compared pixel
    // comes from it.
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateBorderName), VARIANT::Bstr(""), panelId, pageId, button,
                   1, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(RenderUntilIdle());
    // The new bitmap entry shows in its state's thumbnail at once, and only
    // that state is drawn again.
    list->ResetRenderCounts();
    Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("noise.png"), panelId,
                   pageId, button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(RenderUntilIdle());
    EXPECT_EQ(list->RenderCounts(), (std::map<std::int32_t, int>{{1, 1}}));

    const QImage full = list->RenderState(1, QSize(kW, kH)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(full.size(), QSize(kW, kH));
    // A sample pixel proves that the picture really covers the button at full size. Otherwise the
    // filter check could pass on an empty button.
    EXPECT_EQ(full.pixel(10, 20), noise.pixel(10, 20));
    // 100 x 75 is an exact half, while 97 x 80 leaves margins above and below and 150 x 100 at the
    // sides. 199 x 149 is barely smaller than the button, so its weights change slowly from pixel
    // to pixel.
    EXPECT_EQ(WronglyFilteredPixels(*list, kW, kH,
                                    {QSize(100, 75), QSize(97, 80), QSize(150, 100), QSize(61, 45), QSize(199, 149)}),
              0);

    // Undo takes the entry out of the thumbnail again.
    list->ResetRenderCounts();
    // Undo of the new entry must also reach the thumbnail, again for the one state alone, and the
    // sample pixel must no longer be the picture's.
    ASSERT_TRUE(frame->RunCommand(57643));
    ASSERT_TRUE(RenderUntilIdle());
    EXPECT_EQ(list->RenderCounts(), (std::map<std::int32_t, int>{{1, 1}}));
    EXPECT_NE(list->RenderState(1, QSize(kW, kH)).convertToFormat(QImage::Format_RGB32).pixel(10, 20),
              noise.pixel(10, 20));
}

// A button of four times the thumbnail's size (every other pair of columns
// and rows read), and of eight times across.
TEST_F(StateCommandsTest, AQuarterSizeThumbnailIsTheFullSizePictureFiltered)
{
    constexpr int kW = 400, kH = 300;
    MakeButton(2);
    ASSERT_TRUE(ImportNoiseAtButtonSize(kW, kH));
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateBorderName), VARIANT::Bstr(""), panelId, pageId, button,
                   1, 0, 0, 0, 0, 0, 0, 0, 0));
    Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("noise.png"), panelId,
                   pageId, button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(RenderUntilIdle());
    // 100 x 75 is a quarter and 50 x 38 an eighth across, where whole columns are skipped. 101 x
    // 76 is just off the quarter, so that a shortcut for exact ratios cannot be used for it by
    // mistake.
    EXPECT_EQ(WronglyFilteredPixels(*list, kW, kH, {QSize(100, 75), QSize(50, 38), QSize(101, 76)}), 0);
}

// States drawn one after another, which share the image under their own
// texts, borders and opacities, come out as each drawn alone (the last
// picture's image put back only where its later layers wrote), in every
// order and box; an image file read again shows at once.
TEST_F(StateCommandsTest, StatesDrawnOneAfterAnotherComeOutAsEachDrawnAlone)
{
    // Five looks over one shared image, drawn in every order of two and in three box sizes. What
    // is at stake is the reuse of the last drawing: something of the state before could stay
    // visible in the next.
    constexpr int kW = 400, kH = 300, kStates = 5;
    MakeButton(kStates);
    ASSERT_EQ(list->GetItemCount(), kStates);
    ASSERT_TRUE(ImportNoiseAtButtonSize(kW, kH));
    struct Look {
        const char* text;
        const char* border;
        std::int16_t opacity;
        const char* order = nullptr;  // else the default
    };
    // The last draws its fill twice before the image.
    const Look looks[kStates] = {{"One", "Single Line", 255},
                                 {"A much longer second text", "Single Line", 255},
                                 {"", "Double Line", 255},
                                 {"Four", "", 128},
                                 {"Five", "Single Line", 255, "0101020304"}};
    for (int s = 1; s <= kStates; ++s) {
        const auto set = [&](std::int32_t property, const VARIANT& value) {
            Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(property), value, panelId, pageId, button, s, 0, 0, 0, 0,
                           0, 0, 0, 0));
        };
        Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("noise.png"), panelId,
                       pageId, button, s, 0, 0, 0, 0, 0, 0, 0, 0));
        const Look& look = looks[s - 1];
        set(kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf"));
        set(kPropStateFontSize, VARIANT::I2(36));
        set(kPropStateTextColor, VARIANT::Bstr("#FFFFFF"));
        set(kPropStateText, VARIANT::Bstr(look.text));
        set(kPropStateBorderName, VARIANT::Bstr(look.border));
        set(kPropStateOverallOpacity, VARIANT::I2(look.opacity));
        if (look.order != nullptr) set(kPropStateDrawOrder, VARIANT::Bstr(look.order));
    }
    ASSERT_TRUE(RenderUntilIdle());
    // Drawn alone: the drawing before it was of another box, whose rows
    // differ, so nothing of it is taken.
    const auto alone = [&](int s, QSize box) {
        // Draws the state in a box one pixel larger first, so that the drawing wanted finds
        // nothing it can reuse. This gives the reference pictures.
        list->RenderState(s, QSize(box.width() + 1, box.height() + 1));
        return list->RenderState(s, box).convertToFormat(QImage::Format_RGB32);
    };
    const auto check = [&](QSize box) {
        std::vector<QImage> single;
        for (int s = 1; s <= kStates; ++s) single.push_back(alone(s, box));
        // The first two states must differ. If the looks had no effect, all the comparisons below
        // would hold without proving anything.
        EXPECT_NE(single[0], single[1]);
        // All 25 ordered pairs, including each state after itself.
        for (int before = 1; before <= kStates; ++before)
            for (int s = 1; s <= kStates; ++s) {
                SCOPED_TRACE(testing::Message() << box.width() << "x" << box.height() << ": state " << s << " after "
                                                << before);
                list->RenderState(before, box);
                EXPECT_EQ(list->RenderState(s, box).convertToFormat(QImage::Format_RGB32),
                          single[static_cast<std::size_t>(s - 1)]);
            }
        return single;
    };
    const std::vector<QImage> first = check(QSize(100, 75));
    // At the button's own size nothing is scaled, and 97 x 80 adds margins, so the reuse is
    // checked there as well.
    check(QSize(kW, kH));
    check(QSize(97, 80));

    // The project's copy of the file changes and the image is read again:
    // the next picture after one of the old image shows the new one.
    VARIANT location;
    // The model keeps its own copy of imported files. Changing the file in the test folder would
    // have no effect, so the path of the copy is asked for.
    ASSERT_EQ(dm->GetProperty(kPropMapResourceLocation, &location, panelId, 0, 0, 0, -1, 0), S_OK);
    ASSERT_EQ(location.vt(), VT_BSTR);
    std::string copy = location.bstrVal();
    if (!copy.empty() && copy.back() != '/') copy += '/';
    copy += "noise.png";
    // Draws the old image once more, so that there is a last drawing which the next one could
    // wrongly reuse.
    list->RenderState(1, QSize(100, 75));
    QImage other(kW, kH, QImage::Format_RGB32);
    other.fill(qRgb(30, 160, 90));
    ASSERT_TRUE(other.save(QString::fromStdString(copy), "PNG"));
    {
        // The render mutex is held while the cache is emptied, so that no drawing under the same
        // mutex is using an image at that moment. The block ends before the next rendering, so the
        // lock is not kept longer than needed.
        std::lock_guard<std::recursive_mutex> render(CFGSurfaceKit::RenderMutex());
        app->GetImageCache()->Clear();
    }
    const QImage changed = list->RenderState(2, QSize(100, 75)).convertToFormat(QImage::Format_RGB32);
    // first[1] is state 2 as drawn with the old image. The new picture must differ from it and
    // equal one drawn without any reuse.
    EXPECT_NE(changed, first[1]);
    EXPECT_EQ(changed, alone(2, QSize(100, 75)));
    // A point near the top where the new colour shows plainly, which proves that the file was read
    // again and not merely that something changed.
    EXPECT_EQ(changed.pixel(50, 5), qRgb(30, 160, 90));
}

// The same with each border of the program's own set and a text over the
// picture: the scaled thumbnail draws the border's and the text's rows that
// its filter reads as the full-size picture has them.
TEST_F(StateCommandsTest, AQuarterSizeThumbnailWithBorderAndTextIsTheFullSizePictureFiltered)
{
    // The same quarter and near-quarter boxes as without a border, plus one with margins. Border
    // and text now lie over the picture, so their rows have to be filtered along with it.
    constexpr int kW = 400, kH = 300;
    MakeButton(2);
    ASSERT_TRUE(ImportNoiseAtButtonSize(kW, kH));
    const auto setState = [&](std::int32_t property, const VARIANT& value) {
        Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(property), value, panelId, pageId, button, 1, 0, 0, 0, 0, 0, 0,
                       0, 0));
    };
    Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("noise.png"), panelId,
                   pageId, button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    setState(kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf"));
    setState(kPropStateFontSize, VARIANT::I2(36));
    setState(kPropStateTextColor, VARIANT::Bstr("#FFFFFF"));
    setState(kPropStateText, VARIANT::Bstr("State 1"));
    for (const char* border : {"Single Line", "Double Line", "Bevel"}) {
        SCOPED_TRACE(border);
        setState(kPropStateBorderName, VARIANT::Bstr(border));
        // The colour is set in each round after the border's name, so that each border is drawn in
        // a known colour whatever the change of name did.
        setState(kPropStateBorderColor, VARIANT::Bstr("#C08040"));
        ASSERT_TRUE(RenderUntilIdle());
        // The border shows at the picture's edge.
        const QImage full = list->RenderState(1, QSize(kW, kH)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(full.size(), QSize(kW, kH));
        // One pixel in from the left edge, at half the height, the full-size picture must differ
        // from the plain image. If the border were missing, the filter check would prove nothing
        // about borders.
        EXPECT_NE(full.pixel(1, kH / 2), MakeNoise(kW, kH, folder.File("again.png")).pixel(1, kH / 2));
        EXPECT_EQ(WronglyFilteredPixels(*list, kW, kH, {QSize(100, 75), QSize(50, 38), QSize(101, 76), QSize(97, 80)}), 0);
    }
}

}  // namespace
