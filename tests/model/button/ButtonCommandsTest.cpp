/*
 * Runs button and state commands against a button and checks four things: the returned code, the
 * result kept in the command, the states, and the undo and redo commands in the memento. The first
 * two fixtures call the button directly and compare its written tree, and in places the panel's
 * reference maps, from before and after. A refused set usually still returns S_OK and leaves its
 * refusal in the command's result, so the tests read both. States carry numeric labels, so a check
 * can tell which original state now stands at a position. The last fixture sends commands through
 * the document manager instead and uses its undo and redo.
 */
#include "ButtonTestSupport.h"

#include "tests/model/command/TestUndoModel.h"
#include "../panel/PanelExecuteFixture.h"
#include "model/resources/CQ7BorderStyle.h"

namespace {

class ButtonCommands : public ButtonFixture {
protected:
    // The button starts without states, so it ends with exactly the number asked for, and
    // ExecuteCommand can be tested on a known count.
    CQ7Button* MultiState(std::int32_t states)
    {
        CQ7Button* b = MakeButton(20, "Multi", 0);
        EXPECT_EQ(b->ChangeType(VARIANT::I2(1)), S_OK);
        for (std::int32_t n = 1; n <= states; ++n) {
            CQ7State* s = AddState(*b);
            // The label is the state's number modulo ten: states 1 to 9 get 1 to 9, state 10 gets
            // 0, and state 11 would repeat the 1. Labels are therefore unique only up to ten
            // states.
            s->SetProperty(0x41d, VARIANT::I2(static_cast<std::int16_t>(n % 10)));  // tells states apart
        }
        return b;
    }

    // Reads back the label that MultiState stored. The state is looked up by its present number,
    // so after a move or a copy the answer shows which original state the content came from.
    std::int32_t Justify(CQ7Button& b, std::int32_t n)
    {
        VARIANT v;
        State(b, n)->GetJustifyText(&v, 0);
        return v.iVal();
    }
};

// Each row sets one property by command; undo gives back the written tree
// (and the panel maps) from before, redo the tree from after.
TEST_F(ButtonCommands, ButtonSetUndoAndRedo)
{
    panel.images = {"touch.png"};
    struct Row {
        std::int32_t id;
        VARIANT value;
    };
    // The rows run one after another on the same button and nothing is reset between them. A new
    // row must therefore differ from what the button holds by then, or the check that the tree
    // changed fails.
    const std::vector<Row> rows = {
        {0x309, VARIANT::Bstr("A description")}, {0x31d, VARIANT::Bool(true)},     {0x30c, VARIANT::I2(120)},
        {0x32d, VARIANT::I4(33)},                {0x32c, VARIANT::I4(9)},          {0x310, VARIANT::I2(2)},
        {0x357, VARIANT::I4(4)},                 {0x329, VARIANT::Bstr("touch.png")}, {0x307, VARIANT::Bstr("Renamed")},
        {0x35c, VARIANT::Bool(false)},           {0x322, VARIANT::Bstr("pin")},    {0x30e, VARIANT::Bool(true)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const std::string before = WrittenButton(*button);
        const auto codesBefore = panel.codeMaps;
        const auto dropBefore = panel.dropTargets;
        const auto subPagesBefore = panel.subPageMaps;
        const auto refsBefore = panel.imageRefs;
        auto command = ButtonSet(r.id, r.value);
        ASSERT_EQ(button->ExecuteCommand(command.get()), S_OK);
        // Starts at -1 so that the 0 expected below has to come from the command.
        std::int32_t result = -1;
        command->GetResult(&result);
        ASSERT_EQ(result, 0);
        // Without a visible change, the undo check that follows would pass even if undo did
        // nothing.
        ASSERT_NE(WrittenButton(*button), before);
        // The undo command is named after the property: 0x304, for example, gives "Button Set
        // Type", as the type change test expects.
        std::string expectedName = "Button Set ";
        CQ7DMBase::AppendPropertyName(r.id, &expectedName);
        EXPECT_EQ(command->Memento()->UndoCommand()->Name(), expectedName);
        // The maps from after the command have to be copied here, because the next step already
        // replays undo and redo on the same panel.
        const auto codesAfter = panel.codeMaps;
        const auto dropAfter = panel.dropTargets;
        const auto subPagesAfter = panel.subPageMaps;
        const auto refsAfter = panel.imageRefs;
        ExpectUndoRedo(command.get(), *button, before);
        // The written tree does not cover the panel's maps, so undo is replayed once more for
        // them. In these tests the flag is true with an undo command and false with a redo
        // command.
        Replay(*button, command->Memento()->UndoCommand(), true);
        EXPECT_EQ(panel.codeMaps, codesBefore);
        EXPECT_EQ(panel.dropTargets, dropBefore);
        EXPECT_EQ(panel.subPageMaps, subPagesBefore);
        EXPECT_EQ(panel.imageRefs, refsBefore);
        // Ending on the redo leaves the new value in place, and the next row takes its own
        // snapshot from there.
        Replay(*button, command->Memento()->RedoCommand(), false);
        EXPECT_EQ(panel.codeMaps, codesAfter);
        EXPECT_EQ(panel.dropTargets, dropAfter);
        EXPECT_EQ(panel.subPageMaps, subPagesAfter);
        EXPECT_EQ(panel.imageRefs, refsAfter);
    }
}

TEST_F(ButtonCommands, RefusedAndUnknownProperties)
{
    // A deprecated property is answered with result 1 while the call returns S_OK. No memento is
    // made, so there is nothing to undo.
    auto deprecated = ButtonSet(0x31b, VARIANT::I2(1));
    EXPECT_EQ(button->ExecuteCommand(deprecated.get()), S_OK);
    std::int32_t result = 0;
    deprecated->GetResult(&result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(deprecated->Memento(), nullptr);

    auto refused = ButtonSet(0x305, VARIANT::I2(99));
    EXPECT_EQ(button->ExecuteCommand(refused.get()), S_OK);
    refused->GetResult(&result);
    EXPECT_EQ(result, 1);

    // An action that does not fit the property is turned down by the return value, S_FALSE, unlike
    // the refused value above. A null command gets the same answer.
    auto action = ButtonSet(0x305, VARIANT::I2(1));
    action->SetAction(CA_Destroy);
    EXPECT_EQ(button->ExecuteCommand(action.get()), S_FALSE);
    EXPECT_EQ(button->ExecuteCommand(nullptr), S_FALSE);
    EXPECT_EQ(button->GetCommand(), nullptr);  // the previous current command is back
}

TEST_F(ButtonCommands, StateCountCommands)
{
    // On a button that is not multi-state, the count is accepted with result 0, but no
    // sub-commands are queued to add states.
    auto general = ButtonSet(0x316, VARIANT::I2(5));
    ASSERT_EQ(button->ExecuteCommand(general.get()), S_OK);
    std::int32_t result = -1;
    general->GetResult(&result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(general->SubCommandCount(), 0);

    CQ7Button* multi = MultiState(2);
    auto grow = ButtonSet(0x316, VARIANT::I2(5), multi);
    ASSERT_EQ(multi->ExecuteCommand(grow.get()), S_OK);
    // Setting the count does not add the states itself. It queues one creation for each missing
    // state: going from 2 to 5 queues 3, and the button reaches 5 once the loop below has run
    // them.
    ASSERT_EQ(grow->SubCommandCount(), 3);
    grow->ResetSubCommandIterator();
    for (CQ8Command* s = grow->NextSubCommand(); s; s = grow->NextSubCommand()) {
        EXPECT_EQ(s->Action(), CA_Create);
        s->SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(multi->ExecuteCommand(s), S_OK);
    }
    EXPECT_EQ(multi->StateCount(), 5);
    VARIANT v;
    multi->GetStateCount(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(5));

    // A count of 1 is too low for a multi-state button. The call returns S_OK and the command's
    // result carries E_INVALIDARG.
    auto tooFew = ButtonSet(0x316, VARIANT::I2(1), multi);
    ASSERT_EQ(multi->ExecuteCommand(tooFew.get()), S_OK);
    tooFew->GetResult(&result);
    EXPECT_EQ(result, E_INVALIDARG);
}

TEST_F(ButtonCommands, MaximumActiveStateMarks)
{
    CQ7Button* multi = MultiState(4);
    // With four states, a maximum of 3 marks state 3. A maximum of 4, equal to the count, clears
    // the mark to 0, and 5 lies past the last state and is refused with result 1.
    auto three = ButtonSet(0x317, VARIANT::I2(3), multi);
    ASSERT_EQ(multi->ExecuteCommand(three.get()), S_OK);
    EXPECT_EQ(multi->GetMarkedStateNumber(), 3);
    auto four = ButtonSet(0x317, VARIANT::I2(4), multi);
    ASSERT_EQ(multi->ExecuteCommand(four.get()), S_OK);
    EXPECT_EQ(multi->GetMarkedStateNumber(), 0);
    auto five = ButtonSet(0x317, VARIANT::I2(5), multi);
    ASSERT_EQ(multi->ExecuteCommand(five.get()), S_OK);
    std::int32_t result = 0;
    five->GetResult(&result);
    EXPECT_EQ(result, 1);
}

TEST_F(ButtonCommands, CreateStateCopiesAndMakesRoom)
{
    CQ7Button* multi = MultiState(4);
    panel.images = {"b.png"};
    // Gives state 2 a bitmap before it is copied, so the test can see that the copy gets an image
    // reference of its own.
    auto bitmap = StateCommand(CA_Create, 0x501, VARIANT::Bstr("b.png"), 2, multi);
    bitmap->SetType(CT_BitmapEntry);
    ASSERT_EQ(multi->ExecuteCommand(bitmap.get()), S_OK);
    // The value packs two state numbers: the high word is the state to copy, the low word the
    // number of the new one. Here state 2 is copied into 3, the old states 3 and 4 move to 4 and
    // 5, and the labels read 1, 2, 2, 3, 4.
    auto create = StateCommand(CA_Create, 0x404, VARIANT::I4((2 << 16) | 3), 0, multi);
    ASSERT_EQ(multi->ExecuteCommand(create.get()), S_OK);
    EXPECT_EQ(multi->StateCount(), 5);
    const std::vector<std::int32_t> expected = {1, 2, 2, 3, 4};
    for (std::int32_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(Justify(*multi, n), expected[static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_EQ(State(*multi, n)->GetNumber(), n);
    }
    // The command was built with state 0; running it fills in the number of the state it made.
    EXPECT_EQ(create->StateID(), 3);
    // One bitmap reference per state that shows the image.
    EXPECT_EQ(panel.ImageRefs("b.png", kImageRefBitmapEntry, 4, 20, 2), 1);
    EXPECT_EQ(panel.ImageRefs("b.png", kImageRefBitmapEntry, 4, 20, 3), 1);
    ASSERT_NE(create->Memento(), nullptr);
    EXPECT_EQ(create->Memento()->UndoCommand()->Action(), CA_Destroy);
    VARIANT v;
    // The upper end of the state range follows the number of states, here from 4 to 5.
    multi->GetRangeStateMax(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(5));

    // Undo of the creation removes the new state again.
    Replay(*multi, create->Memento()->UndoCommand(), true);
    EXPECT_EQ(multi->StateCount(), 4);
    for (std::int32_t n = 1; n <= 4; ++n) EXPECT_EQ(Justify(*multi, n), n) << n;

    auto onBarGraph = StateCommand(CA_Create, 0x401, VARIANT(), 0);
    // The command is built beforehand, but the type counts when it runs: a button of type 2 takes
    // no new state.
    ASSERT_EQ(button->ChangeType(VARIANT::I2(2)), S_OK);
    EXPECT_EQ(button->ExecuteCommand(onBarGraph.get()), S_FALSE);
}

TEST_F(ButtonCommands, RemoveStateClosesTheGap)
{
    panel.images = {"m.png"};
    CQ7Button* multi = MultiState(4);
    ASSERT_EQ(State(*multi, 4)->SetMaskImage(VARIANT::Bstr("m.png"), 0, 0), S_OK);
    // Enters the reference under state 4, the last one, so that removing state 2 has a reference
    // to move.
    State(*multi, 4)->UpdateMaskImageReference("");
    auto remove = StateCommand(CA_Destroy, 0x401, VARIANT(), 2, multi);
    ASSERT_EQ(multi->ExecuteCommand(remove.get()), S_OK);
    EXPECT_EQ(multi->StateCount(), 3);
    EXPECT_EQ(Justify(*multi, 1), 1);
    EXPECT_EQ(Justify(*multi, 2), 3);
    EXPECT_EQ(Justify(*multi, 3), 4);
    // The image moved with its state from 4 to 3, so its reference must be found under 3 and be
    // gone from 4. A stale entry would count an image for a state that no longer exists.
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 20, 3), 1);
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 20, 4), 0);
    VARIANT v;
    multi->GetStateCount(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(3));
    multi->GetRangeStateMax(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(3));
}

TEST_F(ButtonCommands, TypeChangeDropsAndAddsStates)
{
    CQ7Button* multi = MultiState(5);
    // Type 0 keeps two states. Of the five, the first two stay with their labels and the rest are
    // dropped.
    auto toGeneral = ButtonSet(0x304, VARIANT::I2(0), multi);
    ASSERT_EQ(multi->ExecuteCommand(toGeneral.get()), S_OK);
    EXPECT_EQ(multi->GetTypeValue(), 0);
    EXPECT_EQ(multi->StateCount(), 2);
    EXPECT_EQ(Justify(*multi, 1), 1);
    EXPECT_EQ(Justify(*multi, 2), 2);
    ASSERT_NE(toGeneral->Memento(), nullptr);
    EXPECT_EQ(toGeneral->Memento()->UndoCommand()->Name(), "Button Set Type");
    EXPECT_EQ(toGeneral->Memento()->RedoCommand()->Name(), "Button Set Type");

    CQ7Button* joystick = MakeButton(21, "Stick", 0);
    ASSERT_EQ(joystick->ChangeType(VARIANT::I2(4)), S_OK);
    // The opposite case: a button with a single state needs a second one for type 0, and it is
    // filled from the first, label 8 included.
    CQ7State* only = AddState(*joystick);
    only->SetProperty(0x41d, VARIANT::I2(8));
    auto fromJoystick = ButtonSet(0x304, VARIANT::I2(0), joystick);
    ASSERT_EQ(joystick->ExecuteCommand(fromJoystick.get()), S_OK);
    EXPECT_EQ(joystick->StateCount(), 2);
    EXPECT_EQ(Justify(*joystick, 2), 8);  // a copy of the first
}

TEST_F(ButtonCommands, TextAreaSharesStateOne)
{
    panel.images = {"m.png"};
    panel.sounds = {"s.wav"};
    // The states are given different content on purpose. Font and text are set on state 1 and must
    // reach state 2, while the image on state 1 and the sound on state 2 must both be cleared.
    CQ7State* first = State(*button, 1);
    ASSERT_EQ(first->SetFontFile(VARIANT::Bstr("Arial.ttf")), S_OK);
    ASSERT_EQ(first->SetText(VARIANT::Bstr("Hello")), S_OK);
    ASSERT_EQ(first->SetMaskImage(VARIANT::Bstr("m.png"), 0, 0), S_OK);
    first->UpdateMaskImageReference("");
    ASSERT_EQ(State(*button, 2)->SetSound(VARIANT::Bstr("s.wav"), 0, 0), S_OK);
    State(*button, 2)->UpdateSoundReference("");
    auto toText = ButtonSet(0x304, VARIANT::I2(5));
    ASSERT_EQ(button->ExecuteCommand(toText.get()), S_OK);
    CQ7State* second = State(*button, 2);
    VARIANT v;
    second->GetFontFile(&v, 0);
    // The font file name reads back in lower case, though it was set as "Arial.ttf".
    EXPECT_EQ(v, VARIANT::Bstr("arial.ttf"));
    second->GetText(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("Hello"));
    first->GetMaskImage(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr(""));
    second->GetSound(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr(""));
    second->GetJustifyText(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(1));
    // The references went with the names.
    EXPECT_TRUE(panel.imageRefs.empty());
    EXPECT_TRUE(panel.soundRefs.empty());
}

TEST_F(ButtonCommands, BorderStyleCascade)
{
    CQ7BorderStyle style;
    style.SetName(VARIANT::Bstr("Bevel"));
    style.SetOffStyle(VARIANT::Bstr("Bevel Off"));
    style.SetOnStyle(VARIANT::Bstr("Bevel On"));
    panel.borderStyles.push_back(style);
    const std::string before = WrittenButton(*button);
    // Setting a known border style on the button passes its off style to state 1 and its on style
    // to state 2. The undo check covers the button and both states together.
    auto command = ButtonSet(0x313, VARIANT::Bstr("Bevel"));
    ASSERT_EQ(button->ExecuteCommand(command.get()), S_OK);
    EXPECT_EQ(State(*button, 1)->BorderName(), "Bevel Off");
    EXPECT_EQ(State(*button, 2)->BorderName(), "Bevel On");
    ExpectUndoRedo(command.get(), *button, before);

    // A name the panel has no style for is still stored on the button, but the states keep the
    // borders they had.
    auto unknown = ButtonSet(0x313, VARIANT::Bstr("Nowhere"));
    ASSERT_EQ(button->ExecuteCommand(unknown.get()), S_OK);
    EXPECT_EQ(button->GetBorderStyleText(), "Nowhere");
    EXPECT_EQ(State(*button, 1)->BorderName(), "Bevel Off");
}

TEST_F(ButtonCommands, BarGraphMirrorsStateOne)
{
    ASSERT_EQ(button->ChangeType(VARIANT::I2(2)), S_OK);
    // A change to state 1 is copied to state 2. The border color reads back opaque: alpha 40
    // becomes FF.
    auto first = StateCommand(CA_SetValue, 0x408, VARIANT::Bstr("#10203040"), 1);
    ASSERT_EQ(button->ExecuteCommand(first.get()), S_OK);
    VARIANT v;
    State(*button, 2)->GetColorBorder(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#102030FF"));
    const std::string before = WrittenButton(*button);
    auto second = StateCommand(CA_SetValue, 0x408, VARIANT::Bstr("#AABBCCDD"), 2);
    ASSERT_EQ(button->ExecuteCommand(second.get()), S_OK);
    // The copying goes one way only: setting the color on state 2 leaves state 1 as it was.
    State(*button, 1)->GetColorBorder(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#102030FF"));
    ExpectUndoRedo(second.get(), *button, before);
    // One undo of the mirrored change reverts both states.
    const std::string beforeBoth = WrittenButton(*button);
    auto both = StateCommand(CA_SetValue, 0x408, VARIANT::Bstr("#01010101"), 1);
    ASSERT_EQ(button->ExecuteCommand(both.get()), S_OK);
    ExpectUndoRedo(both.get(), *button, beforeBoth);
}

// A text area's two states share their text: a change of either by an
// undoable command reaches the other, and one undo reverts both.
TEST_F(ButtonCommands, TextAreaMirrorsTextBetweenItsStates)
{
    ASSERT_EQ(button->ChangeType(VARIANT::I2(5)), S_OK);
    const std::string before = WrittenButton(*button);
    auto second = StateCommand(CA_SetValue, 0x41c, VARIANT::Bstr("Shared"), 2);
    ASSERT_EQ(button->ExecuteCommand(second.get()), S_OK);
    VARIANT v;
    State(*button, 1)->GetText(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("Shared"));
    // The check ends on the redo, so state 2 still holds "Shared" for the step after it.
    ExpectUndoRedo(second.get(), *button, before);
    // A replayed change stays with its state.
    auto replay = StateCommand(CA_SetValue, 0x41c, VARIANT::Bstr("Own"), 1);
    replay->SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(button->ExecuteCommand(replay.get()), S_OK);
    State(*button, 2)->GetText(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("Shared"));
}

TEST_F(ButtonCommands, StateTextNamesTheButton)
{
    const std::string before = WrittenButton(*button);
    auto text = StateCommand(CA_SetValue, 0x41c, VARIANT::Bstr("Line one\nLine two"), 1);
    ASSERT_EQ(button->ExecuteCommand(text.get()), S_OK);
    // The first state's text also becomes the button's name, with the line break turned into a
    // space. Since the tree holds both, undo has to take back the name along with the text.
    EXPECT_EQ(button->Name(), "Line one Line two");
    ExpectUndoRedo(text.get(), *button, before);

    // With this property set, a new text no longer renames the button, so the name stays as the
    // earlier text left it.
    ASSERT_EQ(button->SetProperty(0x308, VARIANT::Bool(true)), S_OK);
    auto locked = StateCommand(CA_SetValue, 0x41c, VARIANT::Bstr("Other"), 1);
    ASSERT_EQ(button->ExecuteCommand(locked.get()), S_OK);
    EXPECT_EQ(button->Name(), "Line one Line two");
}

TEST_F(ButtonCommands, EventActionsReachTheContainer)
{
    // A set value without the action's item id is refused by the button's
    // action container, which stores its answer in the command.
    auto events = ButtonSet(0x712, VARIANT());
    events->SetType(CT_EventAction);
    // Here the error is the return value as well as the stored result, unlike a refused property
    // set, which returns S_OK.
    EXPECT_EQ(button->ExecuteCommand(events.get()), E_INVALIDARG);
    std::int32_t result = 0;
    events->GetResult(&result);
    EXPECT_EQ(result, static_cast<std::int32_t>(E_INVALIDARG));
}

// The state to copy is named by its number before room is made for the new
// one.
TEST_F(ButtonCommands, CreateCopiesTheNamedStateBeforeMakingRoom)
{
    struct Row {
        const char* what;
        std::int32_t packed;
        std::vector<std::int32_t> expected;
    };
    // A high word of 0 means the last state. The second row shows why the order matters: once room
    // is made at 2, number 4 belongs to the old state 3, so a late lookup would give 1, 3, 2, 3, 4
    // instead of 1, 4, 2, 3, 4.
    const std::vector<Row> rows = {
        {"the last state copied into 4", (0 << 16) | 4, {1, 2, 3, 4, 4}},
        {"state 4 copied into 2", (4 << 16) | 2, {1, 4, 2, 3, 4}},
        {"state 2 copied into 3", (2 << 16) | 3, {1, 2, 2, 3, 4}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // MultiState uses id 20 each time, so the button of the previous row has to leave the page
        // before the next is made.
        page.buttons.clear();
        owned.clear();
        CQ7Button* multi = MultiState(4);
        auto create = StateCommand(CA_Create, 0x404, VARIANT::I4(r.packed), 0, multi);
        ASSERT_EQ(multi->ExecuteCommand(create.get()), S_OK);
        ASSERT_EQ(multi->StateCount(), 5);
        for (std::int32_t n = 1; n <= 5; ++n)
            EXPECT_EQ(Justify(*multi, n), r.expected[static_cast<std::size_t>(n - 1)]) << n;
    }
}

// A removal from the dynamic-setup state clipboard is for multi-state
// buttons only, as every state removal.
TEST_F(ButtonCommands, DynSetupRemoveIsForMultiState)
{
    auto remove = StateCommand(CA_Destroy, 0x401, VARIANT(), 2);
    remove->SetType(CT_MultiState);
    EXPECT_EQ(button->ExecuteCommand(remove.get()), S_FALSE);
    EXPECT_EQ(button->StateCount(), 2);
}

}  // namespace

namespace {

class PropertyPainting : public ButtonFixture {};

// Painting two values leaves one accumulator whose undo reverts both.
TEST_F(PropertyPainting, OneUndoRevertsAPainting)
{
    const std::string before = WrittenButton(*button);
    // Passed by address to the paint calls: the first fills it in, and the later ones add to the
    // same command.
    CQ8Command* accumulator = nullptr;
    ASSERT_EQ(button->PaintButtonProperty(4, 0x31e, VARIANT::Bool(true), &accumulator, "Paint"), S_OK);
    ASSERT_EQ(button->PaintStateProperty(4, 0x40a, VARIANT::Bstr("#01020304"), &accumulator, "Paint",
                                         State(*button, 2)),
              S_OK);
    // A refused value is only queued.
    ASSERT_EQ(button->PaintButtonProperty(4, 0x305, VARIANT::I2(99), &accumulator, "Paint"), S_OK);
    // The caller owns the accumulated command, so it is taken over here before a failing assertion
    // can leave the test.
    std::unique_ptr<CQ8Command> owned(accumulator);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->Name(), "Paint");
    // One for each of the three paint calls, the refused one included.
    EXPECT_EQ(panel.resolutions, 3);
    ASSERT_NE(owned->Memento(), nullptr);
    const std::string after = WrittenButton(*button);
    // The single memento has to cover both the property of the button and the color of state 2.
    Replay(*button, owned->Memento()->UndoCommand(), true);
    EXPECT_EQ(WrittenButton(*button), before);
    Replay(*button, owned->Memento()->RedoCommand(), false);
    EXPECT_EQ(WrittenButton(*button), after);
}

}  // namespace

namespace {

// The tree text of the test transport, parsed back as well, so that the undo
// snapshots of removed states make the round trip.
class RoundTripTransport : public UndoTest::CTestTransport {
public:
    // Anything but a string is refused with E_INVALIDARG, as are null pointers. Text that yields
    // no tree gives E_FAIL and leaves the output empty. On success the caller owns the tree.
    HRESULT ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t) override
    {
        if (!text || !tree || text->vt() != VT_BSTR) return E_INVALIDARG;
        *tree = UndoTest::TextToTree(text->bstrVal());
        return *tree ? S_OK : E_FAIL;
    }
};

// Button commands run through the document manager with undo on, on a real
// panel and page.
class ButtonCommandsEndToEnd : public PanelTest::PanelExecuteFixture {
protected:
    ButtonCommandsEndToEnd()
    {
        // Done in the constructor's body, when the transport member already exists. The panel has
        // to be open before a page can be added to it.
        OpenPanel(&transport);
        AddMainPage();
    }
    // Fills in the fixture's panel and page. The property and value come before the button and
    // state here, the reverse of MakeCommand, so that most calls can leave the ids out.
    std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t propertyId = 0,
                                        const VARIANT& value = VARIANT(), std::int32_t buttonId = 0,
                                        std::int32_t stateId = 0)
    {
        return PanelTest::MakeCommand(type, action, panelId, pageId, buttonId, stateId, propertyId, value);
    }
    // A multi-state button made through commands; state n carries the label
    // n (its text X offset).
    std::int32_t MakeMultiState(std::int32_t states)
    {
        auto create = Command(CT_Button, CA_Create);
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        // The id is known only after the creation has run; the command reports it.
        const std::int32_t id = create->ButtonID();
        auto type = Command(CT_Button, CA_SetValue, 0x304, VARIANT::I2(1), id);
        EXPECT_EQ(S_OK, manager.Execute(type.get()));
        // Starts at 3 because the new button already has two states. For five states, three more
        // are created.
        for (std::int32_t n = 3; n <= states; ++n) {
            auto more = Command(CT_State, CA_Create, 0x401, VARIANT(), id);
            EXPECT_EQ(S_OK, manager.Execute(more.get()));
        }
        // Labels are set once all the states exist, so each gets its own number whatever content
        // it was created with. They go into 0x41e, not the 0x41d used by MultiState.
        for (std::int32_t n = 1; n <= states; ++n) {
            auto set = Command(CT_State, CA_SetValue, 0x41e, VARIANT::I2(static_cast<std::int16_t>(n)), id, n);
            EXPECT_EQ(S_OK, manager.Execute(set.get()));
        }
        return id;
    }
    // Writes the button with the same arguments on every call, so two texts differ only where the
    // button does. A missing button gives a marker text, which makes a comparison fail instead of
    // crashing.
    std::string ButtonTree(std::int32_t id)
    {
        CQ7Button* b = Button(id);
        if (!b) return "<none>";
        CQ7DataModelItem item(0x301);
        EXPECT_EQ(S_OK, b->WriteButtonData(&item, 2, 1, -1, 0, 0));
        return UndoTest::TreeToText(item);
    }
    RoundTripTransport transport;
};

// The states a type change drops come back with the type in one undo step.
TEST_F(ButtonCommandsEndToEnd, TypeChangeToGeneralUndoneInOneStep)
{
    const std::int32_t id = MakeMultiState(5);
    ASSERT_EQ(Labels(id), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    const std::string before = ButtonTree(id);
    auto type = Command(CT_Button, CA_SetValue, 0x304, VARIANT::I2(0), id);
    ASSERT_EQ(S_OK, manager.Execute(type.get()));
    EXPECT_EQ(Labels(id), (std::vector<std::int32_t>{1, 2}));
    // Taken before the undo, as the tree that redo must restore.
    const std::string after = ButtonTree(id);
    // The commands that built the button went through the same manager, so a single undo must take
    // back the type change alone and bring states 3 to 5 back with it. The labels show their
    // order, the tree text the rest of their content.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(Labels(id), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(before, ButtonTree(id));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(after, ButtonTree(id));
}

}  // namespace
