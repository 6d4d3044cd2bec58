// The undo history of a panel: its limit, texts, name lists, settings and
// the re-resolution of stored commands.
#include "model/core/PropertyIds.h"
#include "tests/model/command/TestUndoModel.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/command/CQ7UndoPreferences.h"
#include "model/command/QXMemento.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace UndoTest;

// Commands run through the document's Execute, which pushes their folded records onto doc.history;
// Undo and Redo then move the current index over those records. Tests read back the object's left
// edge, the record count, the index, the texts and the name lists to see that all of them agree.
// The settings are plain fields of doc, so a test changes them between two edits and the next push
// works with the new values. Where Execute would hide a detail, a test builds the command by hand
// and passes it straight to PushUndo, ApplyButtonFixup or FixupCommandPointers. gtest makes a new
// fixture for each test, so no history carries over.
class UndoHistory : public ::testing::Test {
protected:
    // Must stay declared before obj, whose initializer already calls doc.Add.
    CTestDocument doc;
    // Borrowed: the document owns the object through its map, so this pointer dangles once a
    // command destroys object 5. Its left edge starts at 10, the value a full undo returns to.
    CTestModelObject* obj = doc.Add(5);

    // One undoable edit: the left edge of object 5 moves to value.
    HRESULT MoveLeft(std::int16_t value, const std::string& name = "")
    {
        auto c = MakeSetValue(5, kPropButtonLeft, VARIANT::I2(value));
        c->SetName(name.empty() ? "Left " + std::to_string(value) : name);
        // The command may die on return because the push moves its memento into the history.
        return doc.Execute(c.get());
    }

    std::string UndoText()
    {
        std::string t;
        doc.history.GetUndoText(&t);
        return t;
    }
    std::string RedoText()
    {
        std::string t;
        doc.history.GetRedoText(&t);
        return t;
    }
};

TEST_F(UndoHistory, TheLimitDropsTheOldestRecord)
{
    // Set before the first edit, so the limit holds for the whole test. With 3 as the limit, the
    // fourth edit pushes out the record of "Left 20".
    doc.settings.stackSize = 3;
    for (std::int16_t v : {20, 30, 40}) ASSERT_EQ(MoveLeft(v), S_OK);
    // Recorded edits leave the flag alone, since the distance between current and saved index
    // already shows the change. Once a record drops out, undo can no longer get back to the
    // starting page, and the flag has to say so.
    EXPECT_FALSE(doc.modified);
    ASSERT_EQ(MoveLeft(50), S_OK);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.history.GetRecordCount(), 3);
    // The index is zero-based and names the newest applied record, so three records give 2 even
    // after a drop.
    EXPECT_EQ(doc.history.GetCurrentIndex(), 2);
    std::vector<std::string> names;
    // The second argument is an upper bound: ten names are asked for and three come back, newest
    // first.
    EXPECT_EQ(doc.history.GetUndoNames(&names, 10), S_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"Left 50", "Left 40", "Left 30"}));
    // Undo all three: the oldest change stays, as its record is gone.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(doc.Undo(), S_OK);
    EXPECT_EQ(obj->Left(), 20);
    // S_FALSE is a success code, so a caller that tests with SUCCEEDED would take this for an undo
    // that ran. Compare with S_OK.
    EXPECT_EQ(doc.Undo(), S_FALSE);
    EXPECT_TRUE(doc.history.IsUndoEmpty());
}

TEST_F(UndoHistory, TextsAndNameListsFollowThePosition)
{
    EXPECT_TRUE(doc.history.IsUndoEmpty());
    EXPECT_TRUE(doc.history.IsRedoEmpty());
    ASSERT_EQ(MoveLeft(20, "Button Set Left"), S_OK);
    ASSERT_EQ(MoveLeft(30, "Button Move"), S_OK);
    EXPECT_EQ(UndoText(), "Undo Button Move");
    EXPECT_EQ(RedoText(), "Redo - Nothing to Redo");
    // The position now lies between the two records: the undo text comes from the older one and
    // the redo text from the one just undone.
    ASSERT_EQ(doc.Undo(), S_OK);
    EXPECT_EQ(UndoText(), "Undo Button Set Left");
    EXPECT_EQ(RedoText(), "Redo Button Move");
    ASSERT_EQ(doc.Undo(), S_OK);
    EXPECT_EQ(UndoText(), "Undo - Nothing to Undo");
    EXPECT_EQ(RedoText(), "Redo Button Set Left");

    // The leftover entry shows that the list is cleared even when there is nothing to report.
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(doc.history.GetUndoNames(&names, 5), S_FALSE);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(doc.history.GetRedoNames(&names, 5), S_OK);
    // Redo names come in the order in which redo would run them, so the oldest undone record is
    // first. A bound of 1 therefore keeps "Button Set Left" and cuts "Button Move".
    EXPECT_EQ(names, (std::vector<std::string>{"Button Set Left", "Button Move"}));
    EXPECT_EQ(doc.history.GetRedoNames(&names, 1), S_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"Button Set Left"}));
    EXPECT_EQ(doc.history.GetRedoNames(nullptr, 1), E_INVALIDARG);

    std::int32_t type = -1;
    EXPECT_EQ(doc.history.GetUndoCommandType(&type), S_FALSE);
    EXPECT_EQ(doc.history.GetRedoCommandType(&type), S_OK);
    EXPECT_EQ(type, CT_Button);
}

// The record is put together by hand, from the inside out: each part is moved into its holder, so
// it has to be complete before the move.
TEST_F(UndoHistory, ACompositeRecordIsNamedAfterItsLastStep)
{
    auto command = std::make_unique<CQ8Command>();
    command->SetPanelID(kPanelId);
    auto memento = std::make_unique<CQXMemento>();
    auto undo = std::make_unique<CQ8Command>();
    undo->SetName("root");
    auto step = std::make_unique<CQ8Command>();
    step->SetName("Multi-Button Cut");
    undo->AddSubCommand(std::move(step));
    memento->SetUndoCommand(std::move(undo));
    command->SetMemento(std::move(memento));
    ASSERT_EQ(doc.history.PushUndo(command.get()), S_OK);
    EXPECT_EQ(command->Memento(), nullptr);  // the history holds it now
    EXPECT_EQ(UndoText(), "Undo Multi-Button Cut");
    // Asking for the text must leave the record's sub-command position on a step and not past the
    // end.
    EXPECT_NE(doc.history.RecordAt(0)->UndoCommand()->CurrentSubCommand(), nullptr);
}

TEST_F(UndoHistory, ANewEditDiscardsTheUndoneRecords)
{
    // Left goes 10, 20, 30, 40 and the two undos bring it back to 20. The edit to 99 then cuts the
    // records of 30 and 40 before adding its own, which leaves two.
    for (std::int16_t v : {20, 30, 40}) MoveLeft(v);
    doc.Undo();
    doc.Undo();
    ASSERT_EQ(MoveLeft(99), S_OK);
    EXPECT_EQ(doc.history.GetRecordCount(), 2);
    EXPECT_TRUE(doc.history.IsRedoEmpty());
    EXPECT_EQ(doc.Redo(), S_FALSE);
    std::vector<std::string> names;
    doc.history.GetUndoNames(&names, 5);
    EXPECT_EQ(names, (std::vector<std::string>{"Left 99", "Left 20"}));
}

TEST_F(UndoHistory, NoRedoKeepsNoRedoCommands)
{
    // Has to come before the first edit, because a change of this setting empties the history at
    // the next push.
    doc.settings.noRedo = VARIANT_TRUE;
    ASSERT_EQ(MoveLeft(20), S_OK);
    EXPECT_EQ(doc.history.RecordAt(0)->RedoCommand(), nullptr);
    const std::string before = RedoText();
    ASSERT_EQ(doc.Undo(), S_OK);
    EXPECT_TRUE(doc.history.IsRedoEmpty());
    // The undone record is not offered for redo, so the text stays what it was before the undo.
    EXPECT_EQ(RedoText(), before);
    EXPECT_EQ(doc.Redo(), S_FALSE);
    EXPECT_EQ(obj->Left(), 10);
}

TEST_F(UndoHistory, SettingChangesResetTheHistory)
{
    ASSERT_EQ(MoveLeft(20), S_OK);
    doc.settings.enabled = VARIANT_FALSE;
    // The push finds undo switched off: it throws away the record of 20 and adds none for 30. With
    // no record to compare positions by, the modified flag is set instead.
    ASSERT_EQ(MoveLeft(30), S_OK);
    EXPECT_EQ(doc.history.GetRecordCount(), 0);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(obj->Left(), 30);  // the edit itself went ahead

    doc.modified = false;
    doc.settings.enabled = VARIANT_TRUE;
    ASSERT_EQ(MoveLeft(40), S_OK);
    ASSERT_EQ(MoveLeft(50), S_OK);
    EXPECT_EQ(doc.history.GetRecordCount(), 2);
    doc.settings.noRedo = VARIANT_TRUE;  // a change of this one resets too
    ASSERT_EQ(MoveLeft(60), S_OK);
    // The records of 40 and 50 went with the reset, and the edit to 60 was then recorded under the
    // new setting.
    EXPECT_EQ(doc.history.GetRecordCount(), 1);

    EXPECT_EQ(doc.history.PushUndo(nullptr), E_INVALIDARG);
    // A command without a memento has nothing to store; the push succeeds and leaves the count
    // alone.
    CQ8Command bare;
    EXPECT_EQ(doc.history.PushUndo(&bare), S_OK);
    EXPECT_EQ(doc.history.GetRecordCount(), 1);

    doc.history.ResetUndoHistory();
    EXPECT_EQ(doc.history.GetCurrentIndex(), -1);
    EXPECT_EQ(doc.history.GetSavedIndex(), -1);
    EXPECT_EQ(UndoText(), "");
}

TEST_F(UndoHistory, AFailedUndoLeavesThePositionWhereItWas)
{
    ASSERT_EQ(MoveLeft(20), S_OK);
    // The object disappears outside the history (for instance by a command
    // that is not undoable): its record can no longer be resolved.
    auto destroy = MakeButtonCommand(CA_Destroy, 5);
    // Keeps the destroy out of the history, so the index stays on the record of "Left 20". From
    // here on obj dangles, and the test goes through doc.Find.
    destroy->SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(doc.Execute(destroy.get()), S_OK);

    CQ8Command* command = nullptr;
    // Peek and pop both have to resolve the record's ids to live objects first. Object 5 is gone,
    // so both return S_FALSE, hand out null and leave the index at 0, which allows a later retry.
    EXPECT_EQ(doc.history.PeekUndoCommand(&command), S_FALSE);
    EXPECT_EQ(doc.history.PopUndoCommand(&command), S_FALSE);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(doc.history.GetCurrentIndex(), 0);
    EXPECT_FALSE(doc.history.IsUndoEmpty());
    EXPECT_EQ(UndoText(), "Undo Left 20");
    // Nothing was undone, so there is nothing to redo either.
    EXPECT_TRUE(doc.history.IsRedoEmpty());
    EXPECT_EQ(doc.Redo(), S_FALSE);

    // The object comes back: the record resolves again.
    doc.Add(5)->SetLeft(VARIANT::I2(20));
    // Records find their target by id, so a new object with the same id 5 serves as well as the
    // first one.
    ASSERT_EQ(doc.Undo(), S_OK);
    EXPECT_EQ(doc.Find(5)->Left(), 10);
}

TEST_F(UndoHistory, RedoOfACreationAcceptsTheMissingButton)
{
    auto create = MakeButtonCommand(CA_Create, 9);
    ASSERT_EQ(doc.Execute(create.get()), S_OK);
    ASSERT_EQ(doc.Undo(), S_OK);
    EXPECT_EQ(doc.Find(9), nullptr);
    // Button 9 does not exist when the redo is resolved, because the redo itself brings it back.
    // Refusing a missing button here would make creations impossible to redo.
    ASSERT_EQ(doc.Redo(), S_OK);
    EXPECT_NE(doc.Find(9), nullptr);
}

TEST_F(UndoHistory, ButtonFixupAcceptsOnlyWhatALaterStepBringsBack)
{
    // The flag later marks a step that follows another in a composite, where an earlier step may
    // bring the button back.
    struct Row {
        std::int32_t action, type;
        bool later;
        HRESULT expected;
    };
    // Creating and pasting work without a button even as the first step. Setting a value, or
    // replacing a multi-state, needs an earlier step that could restore it. Replacing or
    // destroying a button that is missing is refused even in a later step.
    const std::vector<Row> rows = {
        {CA_Create, CT_Button, false, S_OK},    {CA_Paste, CT_Button, false, S_OK},
        {CA_SetValue, CT_Button, false, S_FALSE}, {CA_SetValue, CT_Button, true, S_OK},
        {CA_SetValue, CT_State, true, S_OK},    {CA_Replace, CT_MultiState, true, S_OK},
        {CA_Replace, CT_Button, true, S_FALSE}, {CA_Destroy, CT_Button, true, S_FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.action << "/" << r.type << "/" << r.later);
        CQ8Command c;
        EXPECT_EQ(doc.history.ApplyButtonFixup(nullptr, &c, r.action, r.type, S_FALSE, r.later), r.expected);
    }
    CQ8Command c;
    // The cast pointer serves as an identity to store and compare; the object is not a real
    // CQ7Button.
    auto* button = reinterpret_cast<CQ7Button*>(obj);
    // A button that was found is accepted for a destroy too, and it is stored in the command.
    EXPECT_EQ(doc.history.ApplyButtonFixup(button, &c, CA_Destroy, CT_Button, S_OK, false), S_OK);
    CQ7Button* out = nullptr;
    c.GetButton(&out);
    EXPECT_EQ(out, button);
}

TEST_F(UndoHistory, FixupResolvesEveryStepAgain)
{
    // The destroy of object 5, a later set-value of it and a later set-value
    // of a button that an earlier step would bring back (77).
    CQ8Command command(CA_Destroy, CT_Button, VARIANT(), VARIANT(), kPanelId, kPageId, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    command.AddSubCommand(MakeSetValue(5, kPropButtonLeft, VARIANT::I2(1)));
    command.AddSubCommand(MakeSetValue(77, kPropButtonLeft, VARIANT::I2(1)));
    EXPECT_EQ(doc.history.FixupCommandPointers(&command), S_OK);
    CQ7Button* b = nullptr;
    command.GetButton(&b);
    EXPECT_EQ(b, reinterpret_cast<CQ7Button*>(obj));
    // Resolving also clears the undoable flag, so that running a stored command does not record a
    // new undo of its own.
    EXPECT_FALSE(command.IsUndoable());
    ASSERT_NE(command.CurrentSubCommand(), nullptr);  // position back on the first
    EXPECT_EQ(command.CurrentSubCommand()->ButtonID(), 5);
    // NextSubCommand returns the step at the position and then moves on. This call therefore still
    // yields the step for button 5, and the next one yields the step for 77.
    command.NextSubCommand()->GetButton(&b);
    EXPECT_EQ(b, reinterpret_cast<CQ7Button*>(obj));
    CQ8Command* third = command.NextSubCommand();
    third->GetButton(&b);
    // The variable held object 5 before, so null shows that GetButton really wrote the unresolved
    // pointer.
    EXPECT_EQ(b, nullptr);
    EXPECT_FALSE(third->IsUndoable());

    // A later destroy of a missing button cannot run; neither can a step of
    // a panel that is not open.
    command.AddSubCommand(MakeButtonCommand(CA_Destroy, 78));
    // One step that cannot be resolved refuses the whole command, although the steps before it
    // resolve.
    EXPECT_EQ(doc.history.FixupCommandPointers(&command), S_FALSE);
    CQ8Command elsewhere(CA_SetValue, CT_Button, VARIANT(), VARIANT(), 2, kPageId, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(doc.history.FixupCommandPointers(&elsewhere), S_FALSE);
    // A missing page is accepted where the step makes the page again.
    CQ8Command pageCreate(CA_Create, CT_Page, VARIANT(), VARIANT(), kPanelId, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(doc.history.FixupCommandPointers(&pageCreate), S_OK);
    CQ8Command pageSet(CA_SetValue, CT_Page, VARIANT(), VARIANT(), kPanelId, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(doc.history.FixupCommandPointers(&pageSet), S_FALSE);
}

TEST_F(UndoHistory, ARecordNeverDeletesThePanelItNames)
{
    // A record of a project paste names a panel that belongs to the
    // document manager; destroying the record must leave it alone.
    struct SPanelStandIn {
        int alive = 42;
    } panel;
    {
        // The inner block destroys the record before the check. The panel lives on the stack, so a
        // record that deleted it would corrupt memory.
        CQXMemento record;
        auto paste = std::make_unique<CQ8Command>();
        paste->SetAction(CA_Paste);
        paste->SetType(CT_Panel);
        paste->SetPanel(reinterpret_cast<CQ7Panel*>(&panel));
        record.SetUndoCommand(std::move(paste));
    }
    EXPECT_EQ(panel.alive, 42);
}

TEST_F(UndoHistory, LosingTheSavedStateMarksThePanelModified)
{
    ASSERT_EQ(MoveLeft(20), S_OK);
    ASSERT_EQ(MoveLeft(30), S_OK);
    doc.history.MarkSaved();
    ASSERT_EQ(doc.Undo(), S_OK);
    EXPECT_NE(doc.history.GetCurrentIndex(), doc.history.GetSavedIndex());  // dirty by position
    // The save was at index 1 and the undo went to 0, so this push brings the index to 1 again.
    // Unless the saved index is given up, the two would match and the panel would look unchanged.
    ASSERT_EQ(MoveLeft(40), S_OK);
    // Same record count as at the save, but another state: the panel must
    // count as changed.
    EXPECT_TRUE(doc.modified);
    EXPECT_NE(doc.history.GetCurrentIndex(), doc.history.GetSavedIndex());
}

}  // namespace

namespace {

using namespace UndoTest;

TEST(UndoHistorySettings, TheModelPreferencesFeedTheHistory)
{
    // The model preferences start with undo switched off.
    CQ7DMPreferences preferences;
    // The adapter is made before the preferences change, and the history still picks up the later
    // values through it.
    CQ7UndoPreferences settings(preferences);
    CTestDocument doc;
    doc.Add(5);
    // Uses doc as its owner, so the modified flag lands there, while doc's own history stays out
    // of play. Declared last, it is destroyed before the owner and the settings it points to.
    CQ7UndoHistory history(&doc, &settings);
    // Does by hand what an executor does: attach the command, run the setter so that it records
    // under it, detach, push. Detaching matters because the command dies when the lambda returns.
    auto edit = [&](std::int16_t left) {
        auto c = MakeSetValue(5, kPropButtonLeft, VARIANT::I2(left));
        doc.Find(5)->SetCommand(c.get());
        doc.Find(5)->SetLeft(VARIANT::I2(left));
        doc.Find(5)->SetCommand(nullptr);
        return history.PushUndo(c.get());
    };
    ASSERT_EQ(edit(20), S_OK);
    EXPECT_EQ(history.GetRecordCount(), 0);
    EXPECT_TRUE(doc.modified);

    ASSERT_EQ(preferences.SetUndoEnabled(VARIANT::Bool(true)), S_OK);
    ASSERT_EQ(preferences.SetNoRedo(VARIANT::Bool(false)), S_OK);
    ASSERT_EQ(preferences.SetUndoStackSize(VARIANT::I4(2)), S_OK);
    for (std::int16_t v : {30, 40, 50}) ASSERT_EQ(edit(v), S_OK);
    EXPECT_EQ(history.GetRecordCount(), 2);
    EXPECT_EQ(history.GetLevelLimit(), 2);
    EXPECT_NE(history.RecordAt(1)->RedoCommand(), nullptr);
}

TEST(UndoHistorySettings, ACopiedRecordHoldsPlainCopies)
{
    CQXMemento source;
    auto undo = MakeSetValue(5, kPropButtonLeft, VARIANT::I2(1));
    undo->AddSubCommand(MakeSetValue(5, kPropButtonTop, VARIANT::I2(2)));
    source.SetUndoCommand(std::move(undo));
    CQXMemento copy;
    // Gives the target a redo command that the source lacks; the assignment has to remove it and
    // not merge the two records.
    copy.SetRedoCommand(MakeSetValue(5, kPropButtonTop, VARIANT::I2(3)));
    copy = source;
    ASSERT_NE(copy.UndoCommand(), nullptr);
    EXPECT_NE(copy.UndoCommand(), source.UndoCommand());
    // The copy takes the root command without its sub-commands, so the change of the top edge is
    // not in it.
    EXPECT_FALSE(copy.UndoCommand()->IsComposite());
    EXPECT_EQ(copy.UndoCommand()->DataItem()->Value(), VARIANT::I2(1));
    EXPECT_EQ(copy.RedoCommand(), nullptr);
    CQ8Command* out = nullptr;
    EXPECT_EQ(copy.GetUndoCommand(nullptr), E_INVALIDARG);
    EXPECT_EQ(copy.GetUndoCommand(&out), S_OK);
    // The pointer handed out is the record's own command, so the caller must not delete it.
    EXPECT_EQ(out, copy.UndoCommand());
}

}  // namespace
