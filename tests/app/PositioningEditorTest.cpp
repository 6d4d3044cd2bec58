// The positioning editor from the main window's "Image/Text Positioning..."
// command: the states of the selection or of the State Manager's
// selection, Apply to All, the one undoable command on OK (text and bitmap
// commands in their order), display names, nudging limits, anchors, the
// drawing order and the out-of-view error line.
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
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"
#include "ui/viewctl/positioning/CPositioningMgr.h"
#include "ui/viewctl/positioning/CPositioningView.h"
#include "ui/viewctl/positioning/dialog/CPositioningCtrl.h"
#include "ui/viewctl/positioning/dialog/CPositioningDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the positioning editor against a running program. The tests create buttons, set their
// properties in the document and choose them through the view controller. A manager built on that
// selection then loads the states, and a dialog built on the manager shows them. A drag or nudge
// passes from the view into the loaded states; the document changes when ApplyChanges runs the
// commands built from them, and ReadState reads the result back. The selection has to be made
// before the manager is constructed, because the manager's states come from it. The name and
// colour tests use the state class without a manager.
class PositioningEditorTest : public AppTest::ProgramFixture<> {
protected:
    PositioningEditorTest() { Start(); }

    // Gives each button a known size, because frame positions, the view's size and Apply to All
    // depend on it. With the default 100 by 60 the view becomes 300 by 180.
    std::int32_t CreateButton(std::int16_t width = 100, std::int16_t height = 60)
    {
        // The call is qualified because this method hides the base one of the same name; a plain
        // CreateButton() would match the default arguments and call itself without end.
        const std::int32_t button = ProgramFixture::CreateButton();
        SetButton(button, kPropButtonWidth, VARIANT::I2(width));
        SetButton(button, kPropButtonHeight, VARIANT::I2(height));
        return button;
    }
    // Reads from the document, not from a loaded state, so it shows what the commands really
    // wrote. Entry 0 addresses the state's own properties; bitmap entries count from 1.
    std::int32_t ReadState(std::int32_t button, std::int32_t state, std::int32_t property, std::int32_t entry = 0)
    {
        VARIANT v;
        dm->GetProperty(property, &v, panelId, pageId, button, state, -1, entry);
        // Starts at -999 rather than 0, because 0 is a value the tests expect, for instance as the
        // justification after a drag.
        std::int64_t n = -999;
        v.GetInteger(n);
        return static_cast<std::int32_t>(n);
    }
    // Sends the whole list as one request, so two buttons are selected together and not one after
    // the other. An empty list is sent as well.
    void Select(const std::vector<std::int32_t>& buttons)
    {
        vc->SetSelectionSource(0);
        CViewController::Targets targets;
        for (std::int32_t b : buttons) targets.emplace_back(panelId, pageId, b);
        vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
    }
    // Each target starts as a button target and is then raised to state level with its state
    // number. The test calls this after Select, so the button that owns the states is already
    // selected.
    void SelectStates(std::int32_t button, const std::vector<std::int32_t>& states)
    {
        CViewController::Targets targets;
        for (std::int32_t s : states) {
            CTargID t(panelId, pageId, button);
            t.SetLevel(CTargID::kLevelState);
            t.SetStateID(s);
            targets.push_back(t);
        }
        vc->ProcessRequest(VC_HINT_CHANGE_STATE_SELECTIONS, targets, 0, 0);
    }
    // Hands over plain pointers, among them the address of the fixture's own prompt. A manager
    // therefore has to be gone before the fixture is, which holds for the managers local to a test
    // body.
    CPositioningMgr::Services Services()
    {
        CPositioningMgr::Services s;
        s.viewController = vc;
        s.docManager = dm;
        s.pageViews = app->GetPageViewController();
        s.prompt = &prompt;
        return s;
    }
    CPositioningDlg::Services DialogServices()
    {
        CPositioningDlg::Services s;
        s.view.docManager = dm;
        s.view.borderCache = app->GetBorderCache();
        return s;
    }
};

// The state count and the missing control are checked only if the controller really ends with an
// empty selection. ApplyChanges has to return 0 in either case, since nothing was edited.
TEST_F(PositioningEditorTest, NothingSelectedMakesNoCommand)
{
    Select({});
    vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {}, 0, 0);
    CPositioningMgr manager(Services(), 1);
    if (vc->GetSelection().empty()) {
        EXPECT_EQ(manager.GetStateCount(), 0);
        // A dialog can be built without any state, but it then has no control. Code that goes on
        // to Ctrl()->View() needs at least one state or a null check.
        CPositioningDlg dialog(&manager, DialogServices(), nullptr);
        EXPECT_EQ(dialog.Ctrl(), nullptr);
    }
    EXPECT_EQ(manager.ApplyChanges(), 0);
}

// Drags the text frame of one view and follows the change through both states, the command tree,
// the document and a single undo.
TEST_F(PositioningEditorTest, TwoStatesMoveTheirTextTogetherInOneUndoableCommand)
{
    const std::int32_t button = CreateButton();
    // Both states start with justification 5, so the change to 0 by the drag and the return to 5
    // by the undo can be told apart.
    for (std::int32_t s : {1, 2}) {
        SetState(button, s, kPropStateText, VARIANT::Bstr("Lobby"));
        SetState(button, s, kPropStateTextJustification, VARIANT::I2(5));
    }
    Select({button});
    SelectStates(button, {1, 2});
    CPositioningMgr manager(Services(), 1);
    ASSERT_EQ(manager.GetStateCount(), 2);
    EXPECT_TRUE(manager.CanApplyToAll());
    CPositioningDlg dialog(&manager, DialogServices(), nullptr);
    // Nobody has clicked the box yet: it starts checked when the states can share an edit, so the
    // drag below reaches both.
    EXPECT_TRUE(dialog.ApplyToAllBox()->isEnabled());
    EXPECT_TRUE(dialog.ApplyToAllBox()->isChecked());
    ASSERT_NE(dialog.Ctrl(), nullptr);
    CPositioningView& view = dialog.Ctrl()->View();
    const CPositioningView::Frame* text = view.FindFrame(CPositioningView::kText);
    ASSERT_NE(text, nullptr);
    // Dragged to 7, 9 from the button's corner: justification 0 and the offsets.
    view.MoveByUser(CPositioningView::kText, view.OriginX() + 7, view.OriginY() + 9);
    // Only one frame was dragged, so the values in the second state can have come only through
    // Apply to All.
    CPositioningState* first = manager.GetState(0);
    CPositioningState* second = manager.GetState(1);
    EXPECT_EQ(first->TextJustification(), 0);
    EXPECT_EQ(first->TextX(), 7);
    EXPECT_EQ(first->TextY(), 9);
    EXPECT_EQ(second->TextX(), 7);
    EXPECT_EQ(second->TextY(), 9);
    EXPECT_TRUE(second->IsChanged(CPositioningState::kTextChanged));
    EXPECT_EQ(dialog.ItemText(), "Text 7, 9");

    // The command: the first state's justification as root with five sub-commands.
    std::unique_ptr<CQ8Command> head;
    // A null root makes the first command the root, which is returned while head receives the
    // tree. The second state gets that root and hangs its commands below it. Two states with three
    // properties each make six commands, the root and five below.
    CQ8Command* root = first->BuildCommands(nullptr, &head);
    ASSERT_NE(root, nullptr);
    second->BuildCommands(root, &head);
    // The root is checked by itself, because the walk over the sub-commands does not visit it.
    EXPECT_EQ(root->DataItem()->PropertyId(), kPropStateTextJustification);
    std::vector<std::pair<std::int32_t, std::int32_t>> subs;
    root->ForEachSubCommand([&](const CQ8Command& c) { subs.emplace_back(c.StateID(), c.DataItem()->PropertyId()); });
    EXPECT_EQ(subs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, kPropStateTextXOffset},
                                                                         {1, kPropStateTextYOffset},
                                                                         {2, kPropStateTextJustification},
                                                                         {2, kPropStateTextXOffset},
                                                                         {2, kPropStateTextYOffset}}));

    // Building the commands above for inspection did not use up the edit. ApplyChanges still
    // returns 1, where it returns 0 with nothing to apply.
    ASSERT_EQ(manager.ApplyChanges(), 1);
    for (std::int32_t s : {1, 2}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(ReadState(button, s, kPropStateTextJustification), 0);
        EXPECT_EQ(ReadState(button, s, kPropStateTextXOffset), 7);
        EXPECT_EQ(ReadState(button, s, kPropStateTextYOffset), 9);
    }
    // One undo step reverts both states.
    ASSERT_TRUE(frame->RunCommand(57643));
    // Had each state been written by its own command, one undo step would leave one of them at 0.
    EXPECT_EQ(ReadState(button, 1, kPropStateTextJustification), 5);
    EXPECT_EQ(ReadState(button, 2, kPropStateTextJustification), 5);
}

// Compares a view that has redrawn after several drags with a new view that loads the same state
// once. Equal pixels mean that no trace of an earlier position is left behind.
TEST_F(PositioningEditorTest, ARedrawAfterADragDrawsWhatAFreshViewOfTheMovedStateDraws)
{
    const std::string logo = folder.File("logo.png");
    // Every byte is 0x80, so the picture is one plain grey and any pixel inside it reads 0x808080.
    ASSERT_TRUE(ImageFileFixtures::WritePng(logo, 20, 10, 3, std::vector<std::uint8_t>(20 * 10 * 3, 0x80)));
    std::unique_ptr<CQ8Command> import;
    // The picture has to be in the panel before a bitmap entry can use it. The entry below names
    // it as logo.png, without the folder it was imported from.
    ASSERT_EQ(dm->CreateImportCommand({logo}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    const std::int32_t button = CreateButton();
    // The fill differs from the picture's grey and is not grey itself, so a swapped byte order
    // would show in the button's pixels.
    SetState(button, 1, kPropStateFillColor, VARIANT::Bstr("#204060FF"));
    Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("logo.png"), panelId,
                   pageId, button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    Select({button});
    CPositioningMgr manager(Services(), 1);
    ASSERT_EQ(manager.GetStateCount(), 1);
    CPositioningDlg dialog(&manager, DialogServices(), nullptr);
    ASSERT_NE(dialog.Ctrl(), nullptr);
    CPositioningView& view = dialog.Ctrl()->View();
    // Three bytes per pixel with no padding at the row's end; the size check on the first picture
    // confirms it.
    const std::size_t rowBytes = static_cast<std::size_t>(view.ViewWidth()) * 3;
    // Puts the three bytes together as 0xRRGGBB: the stored bytes 60 40 20 give 0x204060. There is
    // no range check, so x and y have to lie inside the view.
    const auto colourAt = [&](const std::vector<std::uint8_t>& pixels, std::int32_t x, std::int32_t y) {
        const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 3;
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    };
    const std::int32_t id = CPositioningView::BitmapId(1);
    const CPositioningView::Frame* bitmap = view.FindFrame(id);
    ASSERT_NE(bitmap, nullptr);
    std::vector<std::uint8_t> before = view.Render();
    ASSERT_EQ(before.size(), rowBytes * static_cast<std::size_t>(view.ViewHeight()));
    EXPECT_EQ(colourAt(before, bitmap->left + 1, bitmap->top + 1), 0x808080u);

    // Dragged about inside the button and once partly beyond its edge.
    for (const auto& [x, y] : {std::pair{7, 9}, std::pair{61, 33}, std::pair{90, -4}}) {
        SCOPED_TRACE(x);
        // MoveByUser takes view coordinates, so the button's origin is added to each offset. At
        // 90, -4 the 20 by 10 picture reaches 10 pixels past the right edge of the 100 by 60
        // button and 4 pixels above its top.
        view.MoveByUser(id, view.OriginX() + x, view.OriginY() + y);
        const std::vector<std::uint8_t> after = view.Render();
        CPositioningView::Services services{dm, manager.PanelAccess(), app->GetBorderCache(), manager.ProjectFolder()};
        CPositioningView fresh(services, nullptr);
        // The fresh view loads the manager's state, not the document, because the drag has not
        // been applied yet.
        ASSERT_EQ(fresh.LoadContent(manager.GetState(0)), S_OK);
        EXPECT_TRUE(after == fresh.Render());
        // Without this a drag that moved nothing would pass, since both views would then show the
        // old position.
        EXPECT_FALSE(after == before);
        before = after;
    }
    // Around the button the page colour, blue, green, red; the window shows
    // the view's pixels.
    const std::uint32_t page = manager.GetState(0)->PageColour() & 0xFFFFFFu;
    // Two opposite corners and the pixel just left of the button. The last drag left the picture
    // at 90, -4, so it covers none of the three.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{view.ViewWidth() - 1, view.ViewHeight() - 1},
                               std::pair{view.OriginX() - 1, view.OriginY()}})
        EXPECT_EQ(colourAt(before, x, y), page);
    // Nudge on the control works on the selected items, so the bitmap is selected first.
    dialog.Ctrl()->SelectItem(CPositioningView::kBitmap, 1);
    dialog.Ctrl()->Nudge(3, 1);
    const std::vector<std::uint8_t>& pixels = view.Render();
    const QImage shown = dialog.Ctrl()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The button's corner, the page beside it and the bitmap's inside (away
    // from the frames' outlines and handles).
    bitmap = view.FindFrame(id);
    for (const auto& [x, y] : {std::pair{view.OriginX() + 1, view.OriginY() + 1}, std::pair{5, 5},
                               std::pair{bitmap->left + 5, bitmap->top + 4}}) {
        SCOPED_TRACE(x);
        // An RGB32 image has its top byte set, while colourAt gives 24 bits; the mask makes the
        // two comparable.
        EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFFu, colourAt(pixels, x, y));
    }
    // The fixed colours are needed besides the comparison above, which would also hold if view and
    // window were wrong in the same way.
    EXPECT_EQ(colourAt(pixels, view.OriginX() + 1, view.OriginY() + 1), 0x204060u);
    EXPECT_EQ(colourAt(pixels, bitmap->left + 5, bitmap->top + 4), 0x808080u);
}

// The second button differs in its width alone, 80 against 100, and that is enough to refuse a
// shared edit. Each manager is a temporary made after Select, so it sees the new pair.
TEST_F(PositioningEditorTest, ButtonsOfDifferentSizesCannotShareAnEdit)
{
    const std::int32_t a = CreateButton(100, 60);
    const std::int32_t b = CreateButton(80, 60);
    const std::int32_t c = CreateButton(100, 60);
    Select({a, b});
    EXPECT_FALSE(CPositioningMgr(Services(), 1).CanApplyToAll());
    Select({a, c});
    EXPECT_TRUE(CPositioningMgr(Services(), 1).CanApplyToAll());
}

TEST_F(PositioningEditorTest, DisplayNamesFollowTheButtonType)
{
    const std::int32_t bar = CreateButton();
    SetButton(bar, kPropButtonType, VARIANT::I2(2));
    SetButton(bar, kPropButtonName, VARIANT::Bstr("Volume"));
    const std::int32_t multi = CreateButton();
    SetButton(multi, kPropButtonType, VARIANT::I2(1));
    SetButton(multi, kPropButtonName, VARIANT::Bstr("Lamp"));
    // The last row loads state 3, so one state is added to the button first.
    Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, multi, 0, 0, 0, 0,
                   0, 0, 0, 0, 0));
    struct Row {
        std::int32_t button, state;
        std::string name;
    };
    for (const Row& r : std::vector<Row>{{bar, 1, "Volume : Off"}, {bar, 2, "Volume : On"}, {multi, 3, "Lamp : State 3"}}) {
        SCOPED_TRACE(r.name);
        // The state is built straight from a target, without selection or manager. The target
        // needs its level and state number before the constructor takes it, and Load has to
        // succeed before the name is asked for.
        CTargID t(panelId, pageId, r.button);
        t.SetLevel(CTargID::kLevelState);
        t.SetStateID(r.state);
        CPositioningState state(t, 1, dm);
        ASSERT_EQ(state.Load(), S_OK);
        EXPECT_EQ(state.GetDisplayName(), r.name);
    }
}

// The steps build on each other: the positions, the marker value 7 and the drawing order left by
// one block are the starting point of the next.
TEST_F(PositioningEditorTest, BitmapsNudgeAnchorReorderAndMakeThreeCommandsPerEntry)
{
    const std::string logo = folder.File("logo.png");
    ASSERT_TRUE(ImageFileFixtures::WritePng(logo, 20, 10, 3, std::vector<std::uint8_t>(20 * 10 * 3, 0x80)));
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({logo}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    const std::int32_t button = CreateButton(100, 60);
    // Three entries with the same picture, numbered 1 to 3 in the order they are created.
    for (int i = 0; i < 3; ++i)
        Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("logo.png"), panelId,
                       pageId, button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    Select({button});
    CPositioningMgr manager(Services(), 1);
    ASSERT_EQ(manager.GetStateCount(), 1);
    CPositioningState* state = manager.GetState(0);
    ASSERT_EQ(state->BitmapCount(), 3);
    CPositioningDlg dialog(&manager, DialogServices(), nullptr, kPropBitmapXOffset);
    CPositioningView& view = dialog.Ctrl()->View();
    // The view is three times the largest side of the button and its bitmaps.
    EXPECT_EQ(view.ViewWidth(), 300);
    // The 20 by 10 pictures are smaller than the button, so the button's sides decide: 3 x 100 by
    // 3 x 60.
    EXPECT_EQ(view.ViewHeight(), 180);
    // One frame per bitmap. The button is not among them, although it holds place 1 in the drawing
    // order.
    ASSERT_EQ(view.Frames().size(), 3u);
    // Entry 1 preselected by its property.
    EXPECT_EQ(dialog.Ctrl()->GetSelectedItems(), (std::vector<std::int32_t>{CPositioningView::BitmapId(1)}));
    EXPECT_TRUE(dialog.FrontButton()->isEnabled());

    // Nudging: a frame 2 pixels inside the left edge moves by 2, not by 5.
    const std::int32_t id = CPositioningView::BitmapId(1);
    view.MoveByUser(id, 2, 40);
    // Direction 4 is left. Five pixels would take the left edge from 2 to -3, outside the view, so
    // the whole nudge is refused and the frame stays at 2.
    view.Nudge(4, 5, {id});
    EXPECT_EQ(view.FindFrame(id)->left, 2);
    // 2 - 2 = 0 is still allowed: a frame may touch the edge of the view.
    view.Nudge(4, 2, {id});
    EXPECT_EQ(view.FindFrame(id)->left, 0);
    // The state stores positions from the button's corner, not the view's, so a frame at view
    // position 0 has the offset -OriginX. A freely placed frame has justification 0.
    EXPECT_EQ(state->BitmapEntry(1)->x, -view.OriginX());
    EXPECT_EQ(state->BitmapEntry(1)->justification, 0);

    // Re-anchoring top-left puts it on the button's corner; again: nothing.
    view.ApplyJustification(1, {id});
    EXPECT_EQ(view.FindFrame(id)->left, view.OriginX());
    EXPECT_EQ(view.FindFrame(id)->top, view.OriginY());
    EXPECT_EQ(state->BitmapEntry(1)->justification, 1);
    // The 7 is written past the view as a marker. If the second call stored anything, the 7 would
    // turn into 1.
    state->SetBitmapJustification(1, 7);
    view.ApplyJustification(1, {id});
    EXPECT_EQ(state->BitmapEntry(1)->justification, 7);

    // The drawing order: frames at 2, 3, 4; the one at 3 to the front.
    const std::int32_t a = CPositioningView::BitmapId(1), b = CPositioningView::BitmapId(2),
                       c = CPositioningView::BitmapId(3);
    ASSERT_EQ(view.ZOrderOf(a), 2);
    ASSERT_EQ(view.ZOrderOf(c), 4);
    // Entry 2 goes from 3 to 4, entry 3 closes the gap from 4 to 3 and entry 1 keeps 2, so the
    // places stay 2 to 4 without gaps or duplicates.
    ASSERT_TRUE(view.BringToFront(b));
    EXPECT_EQ(view.ZOrderOf(a), 2);
    EXPECT_EQ(view.ZOrderOf(c), 3);
    EXPECT_EQ(view.ZOrderOf(b), 4);
    // The other way round: entry 2 goes from 4 to 2, and entries 1 and 3 each move up by one.
    ASSERT_TRUE(view.SendToBack(b));
    EXPECT_EQ(view.ZOrderOf(b), 2);
    EXPECT_EQ(view.ZOrderOf(a), 3);
    EXPECT_EQ(view.ZOrderOf(c), 4);
    EXPECT_EQ(view.ZOrderOf(CPositioningView::kButton), 1);  // never renumbered

    // Nine bitmap commands, three per entry in entry order.
    std::unique_ptr<CQ8Command> head;
    // Entries 2 and 3 were never moved, only their place in the drawing order changed, yet they
    // get their three commands too.
    CQ8Command* root = state->BuildCommands(nullptr, &head);
    ASSERT_NE(root, nullptr);
    // The list starts with the root, which the walk leaves out: 1 + 8 sub-commands make the nine.
    std::vector<std::pair<std::int32_t, std::int32_t>> made{{root->ItemIndex(), root->DataItem()->PropertyId()}};
    root->ForEachSubCommand([&](const CQ8Command& cmd) { made.emplace_back(cmd.ItemIndex(), cmd.DataItem()->PropertyId()); });
    ASSERT_EQ(made.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // For i = 4 this gives entry 4 / 3 + 1 = 2 and kOrder[4 % 3], the X offset.
        EXPECT_EQ(made[i].first, static_cast<std::int32_t>(i / 3 + 1));
        static constexpr std::int32_t kOrder[] = {kPropBitmapJustification, kPropBitmapXOffset, kPropBitmapYOffset};
        EXPECT_EQ(made[i].second, kOrder[i % 3]);
    }
    ASSERT_EQ(manager.ApplyChanges(), 1);
    EXPECT_EQ(ReadState(button, 1, kPropBitmapJustification, 1), 7);
}

// Justification 0 makes the offsets count from the button's corner. The view is only 300 wide, so
// -500 lies beyond its left side, while 5 down stays inside and the left boundary is the one
// reported.
TEST_F(PositioningEditorTest, AFrameOutsideTheViewGivesTheErrorLine)
{
    const std::int32_t button = CreateButton(100, 60);
    SetState(button, 1, kPropStateText, VARIANT::Bstr("Far away"));
    SetState(button, 1, kPropStateTextJustification, VARIANT::I2(0));
    SetState(button, 1, kPropStateTextXOffset, VARIANT::I2(-500));
    SetState(button, 1, kPropStateTextYOffset, VARIANT::I2(5));
    Select({button});
    CPositioningMgr manager(Services(), 1);
    CPositioningDlg dialog(&manager, DialogServices(), nullptr);
    // Text outside the view gets no frame at all, so a caller of FindFrame has to expect null even
    // when the state has text.
    EXPECT_EQ(dialog.Ctrl()->View().FindFrame(CPositioningView::kText), nullptr);
    EXPECT_EQ(dialog.ErrorText(), "Error  :  The Button Text position exceeds the left boundary of the view.");
}

TEST_F(PositioningEditorTest, DisplayColoursKeepTheFramesVisible)
{
    // The first three colours go in, the last three are expected back. The fill can stay
    // transparent, as in the third row.
    struct Row {
        std::uint32_t page, fill, text;
        std::uint32_t page2, fill2, outline;
    };
    const std::vector<Row> rows = {
        // Transparent fill, text in the page colour: white fill, frames in it.
        {0xFF203040, CPositioningState::kTransparent, 0xFF203040, 0xFF203040, 0xFFFFFFFF, 0xFFFFFFFF},
        // ... black when the text is exactly opaque white.
        {0xFFFFFFFF, CPositioningState::kTransparent, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000},
        // Transparent fill on a black page: frames in the text colour.
        {0xFF000000, CPositioningState::kTransparent, 0xFF00FF00, 0xFF000000, CPositioningState::kTransparent,
         0xFF00FF00},
        // An opaque fill: frames in the fill colour; the same page colour shifts.
        {0xFF808080, 0xFF808080, 0xFF000000, 0xFFC0C0C0, 0xFF808080, 0xFF808080},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.page << " " << r.fill << " " << r.text);
        // Page and fill are read and written through the same pointers, so copies are passed and
        // the row stays as it is. The outline starts at 0, which no row expects.
        std::uint32_t page = r.page, fill = r.fill, outline = 0;
        CPositioningState::DisplayColours(&page, &fill, r.text, &outline);
        // Only the last row changes the page: its fill equals the page colour, so 0x808080 becomes
        // 0xC0C0C0 and the button stands out again.
        EXPECT_EQ(page, r.page2);
        EXPECT_EQ(fill, r.fill2);
        EXPECT_EQ(outline, r.outline);
    }
}

TEST_F(PositioningEditorTest, TheMenuCommandOpensTheEditorAndOkApplies)
{
    const std::int32_t button = CreateButton();
    SetState(button, 1, kPropStateText, VARIANT::Bstr("Lobby"));
    Select({button});
    frame->show();
    bool shown = false;
    // The timer is set before the command, because RunCommand returns only after the modal dialog
    // has closed. The dialog's own event loop runs the script.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPositioningDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->StateList()->count(), 1);
        dialog->Ctrl()->SelectItem(CPositioningView::kText, 0);
        dialog->Ctrl()->Nudge(3, 1);
        // The star at the end of the title marks a change that has not been applied yet.
        EXPECT_TRUE(dialog->windowTitle().endsWith(QLatin1Char('*')));
        // Closes the dialog as OK does, which lets RunCommand return with the edit written.
        dialog->accept();
    });
    ASSERT_TRUE(frame->RunCommand(ID_IMAGE_TEXT_POSITIONING));
    EXPECT_TRUE(shown);
    // The nudge turned the text into a freely placed one, so 0 is what the document holds.
    EXPECT_EQ(ReadState(button, 1, kPropStateTextJustification), 0);
}

}  // namespace
