// The "Button Preview" pane offscreen in the real main window: following the
// edit focus, each state rendered once by the worker, the delayed start of
// big buttons, pressing with the feedback, animation at its timing, bar-graph
// levels under the pointer, executed commands applied without a reload, the
// settings, the drawing against the renderer's own, and creating and
// destroying the window while a pass runs.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGSurface.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IClock.h"
#include "ui/viewctl/ViewHints.h"
#include "ui/viewctl/preview/pane/CButtonPreview.h"
#include "ui/viewctl/preview/pane/CButtonPreviewWnd.h"
#include "ui/viewctl/preview/pane/CPreviewSoundPlayer.h"
#include "ui/viewctl/ISoundPlayer.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <random>

namespace {

// A player that records what it was asked to play.
class RecordingSoundPlayer : public ISoundPlayer {
public:
    // Reporting an output here makes the sound test independent of the machine it runs on.
    bool IsAvailable() const override { return true; }
    bool Play(const std::string& filePath) override
    {
        // Paths are kept in call order, so size() counts the plays and back() is the latest one.
        // Returning true reports success although nothing is heard.
        played.push_back(filePath);
        return true;
    }
    void Stop() override { ++stops; }
    std::vector<std::string> played;
    int stops = 0;
};

// Time stands still until a test writes to now, so a test can step an animation by exact amounts.
class FakeClock : public IClock {
public:
    std::uint64_t NowMilliseconds() const override { return now; }
    std::uint64_t now = 1000;
};

// The program is started once per test. Its main window's own preview is reached through ctrl;
// tests that need another clock or sound player build a separate control instead.
class ButtonPreviewPaneTest : public AppTest::ProgramFixture<> {
protected:
    ButtonPreviewPaneTest()
    {
        Start();
        pane = frame->Pane(ID_VIEW_BUTTON_PREVIEW);
        preview = frame->ButtonPreview();
        // Stays null when the main window has no preview, so a test can assert on the pointers
        // before it uses them.
        ctrl = preview != nullptr ? &preview->Control() : nullptr;
    }

    // The loop starts at 2 because the button already has two states once its type is set. With
    // states = 4 it runs for i = 2 and 3 and creates two more; for 2 or less it creates nothing.
    void MakeMultiState(std::int32_t button, int states, std::int16_t type = 1)
    {
        SetButton(button, kPropButtonType, VARIANT::I2(type));
        for (int i = 2; i < states; ++i)
            Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0, 0,
                           0, 0, 0, 0, 0, 0, 0));
    }
    void Select(const std::vector<std::int32_t>& buttons)
    {
        SelectButtons(buttons);
    }
    // The events are processed before returning so that the show and the resize have reached the
    // pane when the test goes on. Button rectangles and grabs depend on that size.
    void ShowPane()
    {
        frame->show();
        pane->show();
        pane->resize(400, 360);
        QCoreApplication::processEvents();
    }
    // Events must be pumped while waiting, since this thread would otherwise never take in what
    // the worker posts to it. The state is read after a round of events, and false means the time
    // ran out. It looks at ctrl only, so a control made by a test needs its own loop.
    bool WaitReady(int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents();
            if (ctrl->RenderStateValue() == CButtonPreviewCtrl::kReady) return true;
            QTest::qWait(5);
        }
        return false;
    }
    // The state drawn by the renderer itself, loaded as the page views load it.
    QImage DrawnDirectly(std::int32_t button, std::int32_t state)
    {
        CFGButton renderer(panelId, pageId, button, nullptr);
        renderer.SetPanelAccess(app->GetPageViewController()->GetPanelAccess(panelId));
        renderer.SetBorderCache(app->GetBorderCache());
        // The tree starts with the button's own data and gets its states 1 to n as children in
        // ascending order, all before the single load below.
        auto tree = CPageViewLoader::WriteButtonData(*dm, panelId, pageId, button);
        VARIANT count;
        dm->GetProperty(kPropButtonStateCount, &count, panelId, pageId, button, 0, -1, 0);
        std::int64_t n = 0;
        count.GetInteger(n);
        for (std::int32_t s = 1; s <= n; ++s) {
            HRESULT hr = S_OK;
            // release() gives the node up to the tree; a unique_ptr that kept it would delete it
            // at the end of the statement.
            tree->AddChild(CPageViewLoader::WriteState(*dm, panelId, pageId, button, s, &hr).release());
        }
        EXPECT_EQ(renderer.LoadFromDataModel(tree.get()), S_OK);
        const std::int32_t w = renderer.Width(), h = renderer.Height();
        // Held until the function returns. The kit is one shared instance, and its depth and
        // selected surface must not change between here and the last pixel read, while a render
        // pass may be drawing too.
        std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
        CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
        // At 24 bits a pixel is three bytes, which is what the loops below write and read through
        // PixelAt.
        kit.SetDepth(24);
        const std::int32_t handle = kit.AllocSurface(w, h);
        EXPECT_GE(handle, 0);
        kit.SelectSurface(handle);
        CFGSurface* surface = kit.GetSurface(handle);
        // The window colour below, as the preview with background "None".
        const std::uint32_t bg = QApplication::palette().color(QPalette::Base).rgb() & 0xFFFFFFu;
        // The background goes in before the drawing, because it remains visible wherever the
        // button does not cover it. Bytes are in the order blue, green, red: a colour of 0xF0E0D0
        // is stored as D0, E0, F0.
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) {
                std::uint8_t* p = surface->PixelAt(x, y);
                p[0] = bg & 0xFF;
                p[1] = (bg >> 8) & 0xFF;
                p[2] = (bg >> 16) & 0xFF;
            }
        // The state must be chosen before DrawAt, which takes only a rectangle and no state
        // number.
        renderer.SetDisplayState(state);
        renderer.DrawAt(CFGRect::FromSize(0, 0, w, h), 0);
        QImage out(w, h, QImage::Format_RGB32);
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) {
                const std::uint8_t* p = surface->PixelAt(x, y);
                // Reads the bytes back in the same order, so p[2] is red. qRgb sets the alpha to
                // 255, as a conversion to Format_RGB32 does, so the two images can be compared
                // with ==.
                out.setPixel(x, y, qRgb(p[2], p[1], p[0]));
            }
        // Deselected first and freed afterwards, so the kit does not keep a freed surface as its
        // selection.
        kit.ReleaseSelection();
        kit.FreeSurface(handle);
        return out;
    }

    // These point into the main window's objects; the fixture does not delete them.
    QDockWidget* pane = nullptr;
    CButtonPreview* preview = nullptr;
    CButtonPreviewCtrl* ctrl = nullptr;
};

TEST_F(ButtonPreviewPaneTest, ThePaneFollowsTheEditFocusWithTheMessagesOfWhatItCannotShow)
{
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(pane->widget(), preview);
    ShowPane();
    const std::int32_t general = CreateButton();
    const std::int32_t other = CreateButton();
    const std::int32_t listBox = CreateButton();
    // Types 10 and 9 are the list box and the listview that the messages below name.
    SetButton(listBox, kPropButtonType, VARIANT::I2(10));
    const std::int32_t listView = CreateButton();
    SetButton(listView, kPropButtonType, VARIANT::I2(9));

    // The button and an empty message are expected as soon as the selection returns; only the
    // frames need a wait.
    Select({general});
    EXPECT_EQ(ctrl->ButtonId(), general);
    EXPECT_EQ(ctrl->Message(), "");
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(ctrl->DisplayedState(), 1);

    struct Row {
        std::vector<std::int32_t> select;
        std::string message;
    };
    // No selection gives the text for pages and two buttons give the one for multiple selection.
    // The last two rows select a single button whose type cannot be previewed.
    const std::vector<Row> rows = {
        {{}, CButtonPreviewCtrl::kPagesText},
        {{general, other}, CButtonPreviewCtrl::kMultipleText},
        {{listBox}, "Preview not available for list box buttons"},
        {{listView}, "Preview not available for listview buttons"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        Select(row.select);
        // Checked without waiting, so the message must be in place and the states of the button
        // shown before must be gone when Select returns.
        EXPECT_EQ(ctrl->Message(), row.message);
        EXPECT_EQ(ctrl->StateCount(), 0);
    }
}

TEST_F(ButtonPreviewPaneTest, EveryStateIsRenderedOnceAndTheFrameIsTheRenderersDrawing)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 4);
    // State 3 gets a fill of its own, so a frame stored under the wrong state number would not
    // match its drawing.
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#FF0000FF"), panelId,
                   pageId, button, 3, 0, 0, 0, 0, 0, 0, 0, 0));
    // Both settings are needed for a comparison pixel by pixel: without a background the button
    // lies on the window colour that DrawnDirectly fills in, and at 100 % the frame has the
    // renderer's size.
    ctrl->RunCommand(CButtonPreviewCtrl::kCmdBackgroundNone);
    ctrl->RunCommand(CButtonPreviewCtrl::kCmdZoomAuto + 4);  // 100 %
    // Loaded afresh: the page first (a new button has the focus already).
    Select({});
    Select({button});
    ASSERT_TRUE(WaitReady());
    // The total alone could hide a state drawn twice and another left out, so the count of each
    // state is compared too.
    EXPECT_EQ(ctrl->FramesRendered(), 4);
    EXPECT_EQ(ctrl->RenderCounts(), (std::map<std::int32_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));

    for (std::int32_t state : {1, 3}) {
        SCOPED_TRACE(state);
        const auto frame = ctrl->FrameOf(state);
        ASSERT_TRUE(frame.has_value());
        const QImage expected = DrawnDirectly(button, state);
        ASSERT_EQ(QSize(frame->width, frame->height), expected.size());
        // The line length is given because the frame's rows are packed, whereas QImage would
        // assume rows padded to a multiple of four bytes. At a width of 37 a row has 111 bytes,
        // not 112. The QImage only wraps the frame's memory; the conversion makes the copy that is
        // compared, while frame is still alive.
        const QImage got = QImage(frame->bgr.data(), frame->width, frame->height, frame->width * 3,
                                  QImage::Format_BGR888)
                               .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(got, expected);
    }
    // The window shows the displayed state's frame at the button rectangle.
    const QImage grab = preview->Window()->Grab();
    // The rectangle is in window coordinates. At 100 % it has the size of the frame, so the
    // cut-out can be compared without scaling.
    const CPreviewRect r = ctrl->ButtonRect();
    EXPECT_EQ(grab.copy(r.left, r.top, r.Width(), r.Height()).convertToFormat(QImage::Format_RGB32),
              DrawnDirectly(button, 1));

    // The frames of the next buttons reuse the memory of the last ones, of
    // another size too: each is still the renderer's drawing.
    const std::int32_t smaller = CreateButton();
    // An odd width, so that rows whose length is not a multiple of four are covered as well.
    SetButton(smaller, kPropButtonWidth, VARIANT::I2(37));
    SetButton(smaller, kPropButtonHeight, VARIANT::I2(23));
    MakeMultiState(smaller, 3);
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#00FF00FF"), panelId,
                   pageId, smaller, 2, 0, 0, 0, 0, 0, 0, 0, 0));
    // Goes to the smaller button with 3 states and back to the one with 4, so reused memory is
    // filled both with less and with more than it held before.
    for (const auto& [shown, states] : {std::pair{smaller, 3}, std::pair{button, 4}}) {
        SCOPED_TRACE(shown);
        Select({});
        Select({shown});
        ASSERT_TRUE(WaitReady());
        for (std::int32_t state = 1; state <= states; ++state) {
            SCOPED_TRACE(state);
            const auto frame = ctrl->FrameOf(state);
            ASSERT_TRUE(frame.has_value());
            // Here each state is compared, since a leftover from the previous button could sit in
            // any one of the frames.
            const QImage expected = DrawnDirectly(shown, state);
            ASSERT_EQ(QSize(frame->width, frame->height), expected.size());
            EXPECT_EQ(QImage(frame->bgr.data(), frame->width, frame->height, frame->width * 3, QImage::Format_BGR888)
                          .convertToFormat(QImage::Format_RGB32),
                      expected);
        }
    }
}

TEST_F(ButtonPreviewPaneTest, MoreThanFiftyStatesStartAfterTheDelay)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    // 51 is the smallest count above the limit of fifty.
    MakeMultiState(button, 51);
    Select({});
    Select({button});
    // The control already reports that it is generating while the start is still being held back.
    EXPECT_EQ(ctrl->RenderStateValue(), CButtonPreviewCtrl::kGenerating);
    // qWait keeps the event loop running, so a pass started within these 300 ms would show up as a
    // frame count above 0.
    QTest::qWait(300);
    EXPECT_EQ(ctrl->FramesRendered(), 0);
    // Twice the usual limit, as the start delay and 51 frames both have to fit in.
    ASSERT_TRUE(WaitReady(20000));
    EXPECT_EQ(ctrl->FramesRendered(), 51);
}

TEST_F(ButtonPreviewPaneTest, PressingFollowsTheFeedback)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    // The two expected states count only for feedback 1 and 2. For 0 and 3 the checks below
    // compare with the state shown before the press.
    struct Row {
        std::int16_t feedback;
        std::int32_t pressed, released;
    };
    // Channel shows the last state while pressed; inverted channel state 1;
    // none and always on change nothing.
    const std::vector<Row> rows = {{1, 2, 1}, {2, 1, 2}, {0, 1, 1}, {3, 2, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.feedback);
        SetButton(button, kPropButtonFeedback, VARIANT::I2(row.feedback));
        Select({});
        Select({button});
        ASSERT_TRUE(WaitReady());
        // Read before the press, because the feedback decides which state a button rests in.
        const std::int32_t resting = ctrl->DisplayedState();
        ctrl->SetPressed(true);
        EXPECT_EQ(ctrl->DisplayedState(), row.feedback == 0 || row.feedback == 3 ? resting : row.pressed);
        ctrl->SetPressed(false);
        EXPECT_EQ(ctrl->DisplayedState(), row.feedback == 0 || row.feedback == 3 ? resting : row.released);
    }
    // The Push command of the pane's toolbar.
    SetButton(button, kPropButtonFeedback, VARIANT::I2(1));
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitReady());
    // The command toggles: the first run presses and holds the button, the second one releases it.
    ASSERT_TRUE(frame->RunCommand(ID_BUTTON_PREVIEW_PUSH));
    EXPECT_TRUE(ctrl->IsPressed());
    EXPECT_EQ(ctrl->DisplayedState(), 2);
    ASSERT_TRUE(frame->RunCommand(ID_BUTTON_PREVIEW_PUSH));
    EXPECT_EQ(ctrl->DisplayedState(), 1);
}

TEST_F(ButtonPreviewPaneTest, AnAnimationStepsAtItsTimingAndWrapsWithAutoRepeat)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    // With 11 states, all of them active, the way from the first to the last is 10 steps, which
    // gives a round 100 ms for each.
    MakeMultiState(button, 11);
    SetButton(button, kPropButtonMaxActiveState, VARIANT::I2(11));
    SetButton(button, kPropButtonAnimateTimeUp, VARIANT::I2(10));
    SetButton(button, kPropButtonAutoRepeat, VARIANT::Bool(true));
    // A control of its own whose ticks the test drives with its own clock.
    FakeClock clock;
    CButtonPreviewCtrl::Services services;
    services.viewController = vc;
    services.docManager = dm;
    services.pageViews = app->GetPageViewController();
    services.borderCache = app->GetBorderCache();
    services.clock = &clock;
    // Without timers the animation moves only when AnimationTick is called, so no real time can
    // slip an extra step in between the checks.
    services.runTimers = false;
    CButtonPreviewCtrl own(services, nullptr);
    ASSERT_EQ(own.LoadButton(panelId, pageId, button), S_OK);
    QElapsedTimer wait;
    // Real time limits this wait. The fake clock does not advance by itself, so a loop that asked
    // it would never give up.
    wait.start();
    while (own.FramesRendered() < 11 && wait.elapsed() < 10000) QTest::qWait(5);
    // Hands the control its message directly, once all 11 frames are counted, instead of relying
    // on the event loop. State 1 is expected right after it.
    own.OnMessage(1025, 0);
    ASSERT_EQ(own.DisplayedState(), 1);

    // The clock reads 1000 at the press. The first step is due at 1100 with state 2 and the last
    // at 2000 with state 11.
    own.SetPressed(true);
    EXPECT_EQ(own.AnimationDirection(), 1);
    // 10 tenths over 10 steps: one state every 100 ms.
    for (std::int32_t expected = 2; expected <= 11; ++expected) {
        clock.now += 100;
        // The clock moves before the tick, because the tick compares the time now with the timing
        // of the animation.
        own.AnimationTick();
        EXPECT_EQ(own.DisplayedState(), expected);
    }
    // Past the last state it starts again at state 1 while pressed.
    clock.now += 100;
    own.AnimationTick();
    EXPECT_EQ(own.DisplayedState(), 1);
    EXPECT_EQ(own.AnimationDirection(), 1);
    // Released, the cycle finishes and stops at state 1.
    own.SetPressed(false);
    EXPECT_EQ(own.AnimationDirection(), 1);
    // The release comes at state 1 with the animation still running. Ten ticks lead through states
    // 2 to 11, and the eleventh wraps to state 1, where it ends.
    for (int i = 0; i < 11; ++i) {
        clock.now += 100;
        own.AnimationTick();
    }
    EXPECT_EQ(own.DisplayedState(), 1);
    // The direction tells a finished animation from one that is only passing through state 1.
    EXPECT_EQ(own.AnimationDirection(), 0);
}

TEST_F(ButtonPreviewPaneTest, ExecutedCommandsUpdateOnlyWhatChanged)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    MakeMultiState(button, 4);
    ctrl->RunCommand(CButtonPreviewCtrl::kCmdBackgroundNone);
    ctrl->RunCommand(CButtonPreviewCtrl::kCmdZoomAuto + 4);  // 100 %
    Select({});
    Select({button});
    ASSERT_TRUE(WaitReady());
    // Asks the control again at each call, so the checks below see the counts after the latest
    // change.
    const auto counts = [&] { return ctrl->RenderCounts(); };
    // The frames kept through a change are still their states' drawings.
    const auto framesAreTheDrawings = [&] {
        // StateCount is read on each use, so the same check covers five states after the creation
        // and four after the undo.
        for (std::int32_t state = 1; state <= ctrl->StateCount(); ++state) {
            SCOPED_TRACE(state);
            const auto f = ctrl->FrameOf(state);
            // A failed assertion leaves only this lambda; the test itself goes on.
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(QImage(f->bgr.data(), f->width, f->height, f->width * 3, QImage::Format_BGR888)
                          .convertToFormat(QImage::Format_RGB32),
                      DrawnDirectly(button, state));
        }
    };

    // A state's fill colour: that frame only.
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#FF00FF00"), panelId,
                   pageId, button, 2, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(WaitReady());
    // The 2 stands at state 2 alone. Any other count above 1 would mean that a frame was drawn
    // needlessly.
    EXPECT_EQ(counts(), (std::map<std::int32_t, int>{{1, 1}, {2, 2}, {3, 1}, {4, 1}}));

    // A new state: one new frame, the others kept.
    Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0, 0, 0, 0,
                   0, 0, 0, 0, 0));
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(ctrl->StateCount(), 5);
    // The map is a copy, so [] on a state without a count yields 0 and fails the check without
    // touching the control.
    EXPECT_EQ(counts()[5], 1);
    EXPECT_EQ(counts()[1], 1);
    framesAreTheDrawings();
    // Undo removes it again; the displayed state stays in range.
    ASSERT_TRUE(frame->RunCommand(57643));
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(ctrl->StateCount(), 4);
    // Undo takes away state 5, so a display that had moved to it has to come back to one that
    // exists.
    EXPECT_LE(ctrl->DisplayedState(), 4);
    framesAreTheDrawings();

    // The width: every frame again at the new size, without a reload.
    const CPreviewSize before = ctrl->ImageSize();
    // Adding to the current width makes sure that the value really changes.
    SetButton(button, kPropButtonWidth, VARIANT::I2(static_cast<std::int16_t>(before.width + 20)));
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(ctrl->ButtonId(), button);
    // State 1 was at 1 until now. A 2 means it was drawn once more and that no reload took place,
    // since a reload would have restarted the count.
    EXPECT_EQ(counts()[1], 2);
    EXPECT_EQ(ctrl->FrameOf(1)->width, ctrl->ImageSize().width);
    framesAreTheDrawings();

    // Another panel's or a failed command: nothing.
    CButtonPreviewCtrl::Changes changes;
    // The command is given straight to the control and never executed, so the document stays as it
    // is. Only the panel number keeps it from matching the loaded button, whose type change would
    // otherwise ask for a reload.
    CQ8Command foreign(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonType), VARIANT::I2(0), panelId + 7, pageId,
                       button, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ctrl->ApplyCommand(foreign, &changes), S_FALSE);
    EXPECT_FALSE(changes.reload);

    // The type: a reload, the render counts start again.
    SetButton(button, kPropButtonType, VARIANT::I2(0));
    ASSERT_TRUE(WaitReady());
    std::map<std::int32_t, int> once;
    // Built from the current state count, because the new type may leave the button with a
    // different number of states.
    for (std::int32_t s = 1; s <= ctrl->StateCount(); ++s) once[s] = 1;
    // State 1 had reached 2 before, so a 1 here proves that the counts began again.
    EXPECT_EQ(counts(), once);
}

TEST_F(ButtonPreviewPaneTest, ABarGraphRendersOneFrameAndTakesItsLevelFromThePointer)
{
    ShowPane();
    const std::int32_t button = CreateButton();
    SetButton(button, kPropButtonType, VARIANT::I2(2));
    SetButton(button, kPropButtonWidth, VARIANT::I2(120));
    SetButton(button, kPropButtonHeight, VARIANT::I2(40));
    SetButton(button, kPropButtonValueDirection, VARIANT::I2(1));
    // A range of 0 to 100 makes the level equal to the percentage of the way along the button.
    SetButton(button, kPropButtonRangeLow, VARIANT::I4(0));
    SetButton(button, kPropButtonRangeHigh, VARIANT::I4(100));
    Select({button});
    // Synchronously, state 1 only.
    EXPECT_EQ(ctrl->RenderStateValue(), CButtonPreviewCtrl::kReady);
    EXPECT_EQ(ctrl->DisplayedState(), 1);
    // Before any press the level is in the middle of the range.
    EXPECT_EQ(ctrl->CurrentLevel(), 50);
    const CPreviewRect r = ctrl->ButtonRect();
    ctrl->OnLButtonDown(r.right + 5, (r.top + r.bottom) / 2);  // outside: nothing
    EXPECT_FALSE(ctrl->IsCaptured());
    // Without a border or slider the track is the whole button: a quarter
    // of the way along is level 25.
    ASSERT_EQ(r.Width(), 120);
    ctrl->OnLButtonDown(r.left + 30, (r.top + r.bottom) / 2);
    EXPECT_EQ(ctrl->CurrentLevel(), 25);
    // The drag started inside and goes on beyond the edges, where the level stops at the ends of
    // the range: 150 of 120 pixels would be 125 and -30 would be -25, but 100 and 0 are expected.
    ctrl->OnMouseMove(r.right + 30, (r.top + r.bottom) / 2);
    EXPECT_EQ(ctrl->CurrentLevel(), 100);
    ctrl->OnMouseMove(r.left - 30, (r.top + r.bottom) / 2);
    EXPECT_EQ(ctrl->CurrentLevel(), 0);
    ctrl->OnLButtonUp();
    EXPECT_FALSE(ctrl->IsCaptured());
}

TEST_F(ButtonPreviewPaneTest, TheSwitchesAndTheMenuPersistInTheSettings)
{
    ShowPane();
    const std::string key = std::string(CRavlin5::kUserKey) + "\\Button Preview";
    const auto dword = [&](const char* name) {
        // 99 is none of the values expected below, so an entry that was not read cannot pass for
        // 0, 1 or 2.
        std::uint32_t v = 99;
        store.GetDword(SettingsHive::CurrentUser, key, name, &v);
        return v;
    };
    ASSERT_TRUE(frame->RunCommand(ID_BUTTON_PREVIEW_ENABLE_DISABLE));
    EXPECT_FALSE(ctrl->IsEnabled());
    EXPECT_EQ(dword("Enabled"), 0u);
    EXPECT_EQ(ctrl->TakePaint().message, CButtonPreviewCtrl::kDisabledText);
    ASSERT_TRUE(frame->RunCommand(ID_BUTTON_PREVIEW_ENABLE_DISABLE));
    EXPECT_EQ(dword("Enabled"), 1u);

    // Without an audio output the sound command is off and checked.
    if (!ctrl->IsSoundAvailable()) {
        // Both start as the opposite of what is expected, so a query that left them alone would
        // fail.
        bool enabled = true, checked = false;
        preview->QueryCommand(CButtonPreview::kCmdToggleSound, &enabled, &checked);
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(checked);
    }

    QMenu* menu = preview->Window()->BuildContextMenu(preview);
    QAction* page = nullptr;
    // findChildren also descends into submenus. Entries are recognised by the command number in
    // their data, not by their text.
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->data().toUInt() == CButtonPreviewCtrl::kCmdBackgroundPageFill) page = a;
    ASSERT_NE(page, nullptr);
    // Runs the entry without opening the menu, which would wait for the user.
    page->trigger();
    EXPECT_EQ(ctrl->BackgroundMode(), 2);
    EXPECT_EQ(dword("Background"), 2u);
    // The menu was never opened, so nothing closes it and the test deletes it; page must not be
    // used afterwards.
    delete menu;

    // Hiding the pane switches the preview off without saving it.
    pane->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ctrl->IsEnabled());
    // The saved value stays 1 although the preview is off, and showing the pane again brings the
    // preview back on.
    EXPECT_EQ(dword("Enabled"), 1u);
    pane->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ctrl->IsEnabled());
}

TEST_F(ButtonPreviewPaneTest, ThePressedStatePlaysItsSoundOncePerPress)
{
    // The main window's preview uses the program's player, which answers
    // for this machine's audio output.
    ASSERT_NE(ctrl, nullptr);
    // Compared with a fresh player instead of a fixed value, so the test holds on machines with
    // and without an output.
    EXPECT_EQ(ctrl->IsSoundAvailable(), CPreviewSoundPlayer().IsAvailable());

    const std::int32_t button = CreateButton();
    SetButton(button, kPropButtonFeedback, VARIANT::I2(1));
    const std::string wav = folder.File("chime.wav");
    {
        // The inner block closes the stream, so the whole file is on disk before the import reads
        // it.
        std::ofstream out(wav, std::ios::binary);
        const char header[] = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0";
        // The header contains zero bytes, so its length comes from sizeof, less the one that ends
        // the literal.
        out.write(header, sizeof header - 1);
    }
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({wav}, CT_Sound, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    // State 2 is the one shown while pressed with feedback 1, and state 1 stays silent. The sound
    // is named without its folder.
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateSound), VARIANT::Bstr("chime.wav"), panelId, pageId,
                   button, 2, 0, 0, 0, 0, 0, 0, 0, 0));

    // Declared before the window, so the player is still there when the window and its control are
    // destroyed.
    RecordingSoundPlayer player;
    CButtonPreviewCtrl::Services services;
    services.viewController = vc;
    services.docManager = dm;
    services.pageViews = app->GetPageViewController();
    services.borderCache = app->GetBorderCache();
    services.sound = &player;
    CButtonPreviewWnd wnd(services);
    wnd.resize(300, 200);
    CButtonPreviewCtrl& own = wnd.Control();
    ASSERT_TRUE(own.IsSoundAvailable());
    ASSERT_EQ(own.LoadButton(panelId, pageId, button), S_OK);
    QElapsedTimer clock;
    clock.start();
    // WaitReady watches the main window's control, so this one needs a loop of its own.
    while (own.RenderStateValue() != CButtonPreviewCtrl::kReady && clock.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
    ASSERT_EQ(own.RenderStateValue(), CButtonPreviewCtrl::kReady);
    // Drops whatever loading may have played, so that the sizes below count presses only.
    player.played.clear();
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        own.SetPressed(true);
        ASSERT_EQ(own.DisplayedState(), 2);
        // Has to stop the test on failure, because back() on an empty list is undefined.
        ASSERT_EQ(player.played.size(), static_cast<std::size_t>(press)) << "one sound per press";
        EXPECT_EQ(std::filesystem::path(player.played.back()).filename(), "chime.wav");
        EXPECT_TRUE(std::filesystem::is_regular_file(player.played.back())) << "the project's copy of the sound";
        own.SetPressed(false);
        EXPECT_EQ(player.played.size(), static_cast<std::size_t>(press)) << "state 1 has no sound";
    }
    // Sound off: pressing plays nothing.
    own.SetSoundOn(false, false);
    own.SetPressed(true);
    own.SetPressed(false);
    // Still the two sounds of the loop above, after a third press and release.
    EXPECT_EQ(player.played.size(), 2u);
}

TEST_F(ButtonPreviewPaneTest, CreatingAndDestroyingTheWindowDuringAPassEndsCleanly)
{
    const std::int32_t button = CreateButton();
    // Many states keep a pass busy for a while, yet 40 is below the limit above which the start is
    // delayed, so the window can go while frames are being drawn.
    MakeMultiState(button, 40);
    Select({button});
    CButtonPreviewCtrl::Services services;
    services.viewController = vc;
    services.docManager = dm;
    services.pageViews = app->GetPageViewController();
    services.borderCache = app->GetBorderCache();
    // The fixed seed gives the same sequence of waits in each run.
    std::mt19937 random(53);
    for (int i = 0; i < 200; ++i) {
        // The window is destroyed at the end of each round, whatever its pass has reached by then.
        auto wnd = std::make_unique<CButtonPreviewWnd>(services);
        wnd->resize(300, 200);
        wnd->Control().LoadButton(panelId, pageId, button);
        // Waits of 0 to 3 ms let the destruction fall at different moments of the pass.
        QTest::qWait(static_cast<int>(random() % 4));
        QCoreApplication::processEvents();
    }
    // There is no value to compare: a crash or a hang in one of the 200 rounds is what would fail
    // this test.
    SUCCEED();
}

}  // namespace
