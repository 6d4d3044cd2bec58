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
#include "ui/shell/CDesignPreferences.h"
#include "ui/navigator/ThumbListTypes.h"
#include "ui/statebrowser/CStateBrowser.h"
#include "ui/statebrowser/CStateListCtrl.h"
#include "ui/statebrowser/CStateThumbnail.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using RavlinTestSupport::ScopedTempFolder;

class StateManagerPaneTest : public ::testing::Test {
protected:
    StateManagerPaneTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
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
        list = browser != nullptr ? browser->List() : nullptr;
    }
    ~StateManagerPaneTest() override { app->ExitInstance(); }

    std::int32_t CreateButton()
    {
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        return c.ButtonID();
    }
    void Run(CQ8Command&& command) { ASSERT_EQ(vc->ProcessCommand(&command, CViewController::kModeNormal), S_OK); }
    void MakeMultiState(std::int32_t button, int states)
    {
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonType), VARIANT::I2(1), panelId, pageId, button, 0,
                       0, 0, 0, 0, 0, 0, 0, 0));
        for (int i = 2; i < states; ++i)
            Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0, 0,
                           0, 0, 0, 0, 0, 0, 0));
    }
    void Select(const std::vector<std::int32_t>& buttons)
    {
        vc->SetSelectionSource(0);
        CViewController::Targets targets;
        // No button: the page itself, as a click on the empty page selects it.
        if (buttons.empty()) targets.emplace_back(panelId, pageId, 0);
        for (std::int32_t b : buttons) targets.emplace_back(panelId, pageId, b);
        vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
    }
    void ShowPane()
    {
        frame->show();
        pane->show();
        QCoreApplication::processEvents();
    }
    // Paints the list and lets the worker finish what the paint asked for.
    bool RenderUntilIdle()
    {
        QElapsedTimer clock;
        clock.start();
        list->repaint();
        while (clock.elapsed() < 10000) {
            QCoreApplication::processEvents();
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

TEST_F(StateManagerPaneTest, ThePaneHoldsTheStateListAndFollowsTheEditFocus)
{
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
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetEmptyText(), CStateListCtrl::kMultipleItemsText);

    // Nothing selected on a page: the page as one thumbnail.
    Select({});
    EXPECT_EQ(list->LoadedPanel(), panelId);
    EXPECT_EQ(list->LoadedPage(), pageId);
    EXPECT_EQ(list->LoadedButton(), 0);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetEmptyText(), "");
}

TEST_F(StateManagerPaneTest, OnlyPaintedThumbnailsRenderEachOnceAndAStateChangeRendersOnlyThatState)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 30);
    // Loaded afresh: the page first, then the button.
    Select({});
    ASSERT_TRUE(RenderUntilIdle());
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
        EXPECT_EQ(list->RenderCounts()[i + 1], shown ? 1 : 0);
    }
    ASSERT_GE(visible, 1);
    ASSERT_LT(visible, 30);
    // Painting again renders nothing.
    list->ResetRenderCounts();
    ASSERT_TRUE(RenderUntilIdle());
    EXPECT_EQ(list->RenderCount(), 0);

    // The fill colour of state 1 changes: that state only is rendered again.
    const QImage before = list->StateThumbnail(0)->Picture();
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#FF0000FF"), panelId,
                   pageId, button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(RenderUntilIdle());
    EXPECT_EQ(list->RenderCounts(), (std::map<std::int32_t, int>{{1, 1}}));
    EXPECT_NE(list->StateThumbnail(0)->Picture(), before);

    // A new state through the model appears as a thumbnail; undo takes it away.
    Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0, 0, 0, 0,
                   0, 0, 0, 0, 0));
    EXPECT_EQ(list->GetItemCount(), 31);
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ(list->GetItemCount(), 30);
}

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
    frame->addDockWidget(Qt::TopDockWidgetArea, pane);
    pane->setFloating(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetViewMode(), TLCV_SINGLEROW);
}

TEST_F(StateManagerPaneTest, HidingThePaneCancelsAndAnEndedWorkerDoesNotHangTheCancel)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 3);
    Select({button});
    list->repaint();
    pane->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->IsActive());
    EXPECT_TRUE(list->StopWorker());
    EXPECT_FALSE(list->IsWorkerRunning());
    // Cancels after the worker's end return at once; so do loads and the
    // destructor at program end.
    list->CancelRendering();
    Select({});
    EXPECT_EQ(list->GetItemCount(), 1);
}

}  // namespace

namespace {

std::size_t UndoDepth(CQ7DocManager* dm, std::int32_t panelId)
{
    std::vector<std::string> list;
    dm->GetUndoDescriptions(panelId, &list, 100);
    return list.size();
}

TEST_F(StateManagerPaneTest, TheStateSelectionIsPublishedWithoutEchoAndMirrored)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 5);
    Select({button});
    ASSERT_EQ(list->GetItemCount(), 5);
    // Selected in the list: published as level-7 targets of the button.
    list->SelectOnlyAt(1);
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
        CTargID t(panelId, pageId, button);
        t.SetLevel(CTargID::kLevelState);
        t.SetStateID(s);
        three.push_back(t);
    }
    vc->ProcessRequest(VC_HINT_CHANGE_STATE_SELECTIONS, three, 0, 0);
    EXPECT_EQ(list->SelectedStates(), (std::vector<std::int32_t>{1, 3, 5}));
    EXPECT_EQ(vc->GetStateSelection().size(), 3u);

    // Hiding the pane withdraws the selection; showing publishes it again.
    pane->hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(vc->GetStateSelection().empty());
    pane->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(vc->GetStateSelection().size(), 3u);
}

TEST_F(StateManagerPaneTest, MenuCommandsReachTheFocusedListAndFollowTheTable)
{
    ShowPane();
    const std::int32_t general = CreateButton();
    const std::int32_t multi = CreateButton();
    MakeMultiState(multi, 4);
    list->setFocus();
    list->SetCommandFocus(vc);
    ASSERT_EQ(vc->GetCommandObserver(), list);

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
        Select({row.multiState ? multi : general});
        list->setFocus();
        list->SetCommandFocus(vc);
        list->ClearSelection();
        for (int i : row.selected) list->SelectThumbnail(list->GetThumbnail(i), true);
        list->NotifySelectionChanged();
        bool enabled = !row.enabled;
        ASSERT_TRUE(list->QueryCommand(row.id, &enabled));
        EXPECT_EQ(enabled, row.enabled);
        frame->UpdateCommandStates();
        if (QAction* action = frame->Command(row.id)) EXPECT_EQ(action->isEnabled(), row.enabled);
    }
}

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
    list->ClearSelection();
    list->SelectThumbnail(list->GetThumbnail(1), true);
    list->SelectThumbnail(list->GetThumbnail(3), true);
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdDelete));
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(UndoDepth(dm, panelId), depth + 1);
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ(list->GetItemCount(), 5);

    // The max active state of the selected state, one step.
    list->setFocus();
    list->SetCommandFocus(vc);
    list->SelectOnlyAt(2);
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdSetMaxActiveState));
    VARIANT max;
    ASSERT_EQ(dm->GetProperty(kPropButtonMaxActiveState, &max, panelId, pageId, button, 0, -1, 0), S_OK);
    std::int64_t n = 0;
    ASSERT_TRUE(max.GetInteger(n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(list->MaxActiveState(), 3);
}

}  // namespace

namespace {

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
    Run(CQ8Command(CA_Destroy, CT_Button, VARIANT(), VARIANT(), panelId, pageId, doomed, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_NE(list->LoadedButton(), doomed);
    ASSERT_TRUE(RenderUntilIdle());
}

}  // namespace

namespace {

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
    for (std::uint32_t id = CStateListCtrl::kCmdSizeFirst; id <= CStateListCtrl::kCmdSizeCustom; ++id)
        if (QAction* action = frame->Command(id)) EXPECT_EQ(action->isChecked(), id == CStateListCtrl::kCmdSizeFirst + 1) << id;
    CSettingValue saved;
    std::uint32_t value = 0;
    ASSERT_EQ(store.QueryValue(SettingsHive::CurrentUser, key, "HorizThumbSize", &saved), S_OK);
    ASSERT_TRUE(saved.GetDword(&value));
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(store.QueryValue(SettingsHive::CurrentUser, key, "VertCustomSize", &saved), S_OK);
    ASSERT_TRUE(saved.GetDword(&value));
    EXPECT_EQ(value, 10u);

    // Floating with Auto: at most 100 by 100 keeping the shape.
    pane->setFloating(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->CurrentSizePair(), 2);
    EXPECT_EQ(list->GetRequestedSize(), QSize(40, 100));

    // Damaged or half pairs keep the defaults; a whole valid pair is taken.
    struct Row {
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
        store.DeleteValue(SettingsHive::CurrentUser, key, std::string(row.pair) + "ThumbSize");
        store.DeleteValue(SettingsHive::CurrentUser, key, std::string(row.pair) + "CustomSize");
        if (row.mode.type != REG_NONE) store.SetValue(SettingsHive::CurrentUser, key, std::string(row.pair) + "ThumbSize", row.mode);
        if (row.percent.type != REG_NONE)
            store.SetValue(SettingsHive::CurrentUser, key, std::string(row.pair) + "CustomSize", row.percent);
        CStateListCtrl fresh(CStateListCtrl::Services{vc, dm, nullptr, nullptr, &store, key});
        EXPECT_EQ(fresh.GetSizeSetting(1).mode, row.taken ? 5 : 0);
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
    void OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override
    {
        if (hint == VC_HINT_EDIT_PROPERTY || hint == VC_HINT_ACTIVATE_STATE_SELECTIONS)
            hints.push_back({hint, first, second, targets != nullptr ? *targets : std::vector<CTargID>{}});
    }
    std::vector<Hint> hints;
};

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
        ASSERT_EQ(recorder.hints.size(), row.sent ? 1u : 0u);
        if (!row.sent) continue;
        EXPECT_EQ(recorder.hints[0].hint, VC_HINT_EDIT_PROPERTY);
        EXPECT_EQ(recorder.hints[0].first, 'k');
        EXPECT_EQ(recorder.hints[0].second, 1);
        EXPECT_EQ(recorder.hints[0].targets.size(), row.targets);
    }
    recorder.hints.clear();
    QTest::keyClick(list, Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(recorder.hints.size(), 1u);
    EXPECT_EQ(recorder.hints[0].hint, VC_HINT_ACTIVATE_STATE_SELECTIONS);
    vc->Detach(&recorder);
}

}  // namespace

namespace {

TEST_F(StateManagerPaneTest, ReverseStatesReversesTheSelectedStatesInOneUndoStep)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 4);
    const char* fills[] = {"#100000FF", "#200000FF", "#300000FF", "#400000FF"};
    for (int s = 1; s <= 4; ++s)
        Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr(fills[s - 1]), panelId,
                       pageId, button, s, 0, 0, 0, 0, 0, 0, 0, 0));
    const auto fill = [&](int s) {
        VARIANT v;
        dm->GetProperty(kPropStateFillColor, &v, panelId, pageId, button, s, -1, 0);
        return v.vt() == VT_BSTR ? std::string(v.bstrVal()) : std::string();
    };
    std::vector<std::string> before;
    for (int s = 1; s <= 4; ++s) before.push_back(fill(s));
    Select({button});
    list->setFocus();
    list->SetCommandFocus(vc);
    // One selected: not offered.
    list->SelectOnlyAt(0);
    bool enabled = true;
    ASSERT_TRUE(list->QueryCommand(CStateListCtrl::kCmdReverseStates, &enabled));
    EXPECT_FALSE(enabled);
    for (int i : {1, 2}) list->SelectThumbnail(list->GetThumbnail(i), true);
    const std::size_t depth = UndoDepth(dm, panelId);
    ASSERT_TRUE(frame->RunCommand(CStateListCtrl::kCmdReverseStates));
    EXPECT_EQ(UndoDepth(dm, panelId), depth + 1);
    EXPECT_EQ((std::vector<std::string>{fill(1), fill(2), fill(3), fill(4)}),
              (std::vector<std::string>{before[2], before[1], before[0], before[3]}));
    EXPECT_EQ(list->GetItemCount(), 4);
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ((std::vector<std::string>{fill(1), fill(2), fill(3), fill(4)}), before);
}

}  // namespace
