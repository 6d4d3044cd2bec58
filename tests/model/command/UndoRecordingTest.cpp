// Undo recording: the records a change leaves under an undoable command, and
// undo followed by redo restoring the objects exactly.
#include "tests/model/command/TestUndoModel.h"

#include "model/command/QXMemento.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace UndoTest;

// Checks what a change leaves behind for undo and whether that is enough to restore the page.
// While a command is attached with SetCommand, a setter or a direct RecordUndo call puts a memento
// with an undo and a redo command on it; detaching the command ends the recording. Some tests
// inspect that memento directly. Others run the command through Execute, which also pushes the
// record onto the document's history, and then compare page snapshots as text before and after
// undo and redo. A random walk at the end does the same over a long mix of operations.
class UndoRecording : public ::testing::Test {
protected:
    CTestDocument doc;
    // Owned by the document; a test that destroys object 5 must not touch this pointer afterwards.
    CTestModelObject* obj = doc.Add(5);
};

TEST_F(UndoRecording, NothingIsRecordedWhenNotWanted)
{
    struct Row {
        const char* what;
        std::int32_t action;
        std::int32_t type;
        VARIANT_BOOL undoable;
    };
    // The first three rows are silenced by the flag. The last three are marked undoable, yet
    // closing and opening leave no record because of their action.
    const std::vector<Row> rows = {
        {"set value, not undoable", CA_SetValue, CT_Button, 0},
        {"create, not undoable", CA_Create, CT_Button, 0},
        {"destroy, not undoable", CA_Destroy, CT_Button, 0},
        {"close", CA_Close, CT_Panel, VARIANT_TRUE},
        {"open of a project", CA_Open, CT_Panel, VARIANT_TRUE},
        {"open of a page", CA_Open, CT_Page, VARIANT_TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CQ8Command command(r.action, r.type, VARIANT::I4(kPropButtonLeft), VARIANT::I2(20), kPanelId, kPageId, 5, 0, 0,
                           0, 0, 0, 0, 0, 0, 0);
        command.SetUndoable(r.undoable);
        obj->SetCommand(&command);
        // Having nothing to record counts as success, so a caller cannot tell from the result
        // whether a memento was attached.
        EXPECT_EQ(obj->RecordUndo(nullptr), S_OK);
        // The command lives on the stack of this iteration, so the object must let go of it before
        // the next one.
        obj->SetCommand(nullptr);
        EXPECT_EQ(command.Memento(), nullptr);
    }
    // No current command: nothing either.
    EXPECT_EQ(obj->RecordUndo(nullptr), S_OK);

    // A whole re-run through the executor with the flag 0 changes the object
    // and leaves the history empty.
    auto quiet = MakeSetValue(5, kPropButtonLeft, VARIANT::I2(30));
    quiet->SetUndoable(VARIANT_FALSE);
    EXPECT_EQ(doc.Execute(quiet.get()), S_OK);
    EXPECT_EQ(obj->Left(), 30);
    EXPECT_TRUE(doc.history.IsUndoEmpty());
}

TEST_F(UndoRecording, SetValueRecordsTheOldValueAndACopyOfTheChange)
{
    auto command = MakeSetValue(5, kPropButtonLeft, VARIANT::I2(20));
    command->SetName("Button Set Left");
    // Sets a live pointer on the command so that the check below can show that the recorded copies
    // do not keep it.
    command->SetButton(reinterpret_cast<CQ7Button*>(obj));
    obj->SetCommand(command.get());
    ASSERT_EQ(obj->SetLeft(VARIANT::I2(20)), S_OK);
    obj->SetCommand(nullptr);

    ASSERT_NE(command->Memento(), nullptr);
    CQ8Command* undo = command->Memento()->UndoCommand();
    CQ8Command* redo = command->Memento()->RedoCommand();
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->Action(), CA_SetValue);
    EXPECT_EQ(undo->DataItem()->PropertyId(), kPropButtonLeft);
    // The undo holds the value from before the setter ran, 10, and the redo holds the new one, 20.
    EXPECT_EQ(undo->DataItem()->Value(), VARIANT::I2(10));
    EXPECT_EQ(redo->DataItem()->Value(), VARIANT::I2(20));
    for (CQ8Command* c : {undo, redo}) {
        EXPECT_EQ(c->Name(), "Button Set Left");
        EXPECT_EQ(c->ButtonID(), 5);
        // The copies carry no memento of their own; otherwise records would nest inside records.
        EXPECT_EQ(c->Memento(), nullptr);
        // Starts from a non-null dummy, so a GetButton that wrote nothing could not pass as null.
        // The value is compared and not dereferenced.
        CQ7Button* button = reinterpret_cast<CQ7Button*>(1);
        c->GetButton(&button);
        EXPECT_EQ(button, nullptr);  // resolved again from the ids later
    }
    EXPECT_EQ(doc.transport.calls, 0);  // a property set needs no snapshot
}

TEST_F(UndoRecording, SecondChangeOfOneCommandJoinsTheFirstRecord)
{
    // A setter that records twice under one command (the value passes
    // through 20 on its way to 30).
    auto command = MakeSetValue(5, kPropButtonLeft, VARIANT::I2(30));
    obj->SetCommand(command.get());
    obj->SetLeft(VARIANT::I2(20));
    // Remembered to show that the second change extends this memento and does not replace it.
    CQXMemento* first = command->Memento();
    obj->SetLeft(VARIANT::I2(30));
    obj->SetCommand(nullptr);
    EXPECT_EQ(command->Memento(), first);
    // The second change must not leave a memento of its own waiting on the object.
    EXPECT_EQ(obj->GetMementoSlot(), nullptr);
    CQ8Command* undo = first->UndoCommand();
    ASSERT_EQ(undo->SubCommandCount(), 1);
    EXPECT_EQ(first->RedoCommand()->SubCommandCount(), 1);
    // The root keeps the value from before the first change, 10, and the joined step keeps the one
    // from before the second, 20.
    EXPECT_EQ(undo->DataItem()->Value(), VARIANT::I2(10));
    // The position has to be on the first step before NextSubCommand can return it.
    undo->ResetSubCommandIterator();
    CQ8Command* second = undo->NextSubCommand();
    EXPECT_EQ(second->DataItem()->PropertyId(), kPropButtonLeft);
    EXPECT_EQ(second->DataItem()->Value(), VARIANT::I2(20));
    EXPECT_FALSE(second->IsComposite());
}

TEST_F(UndoRecording, UndoThenRedoRestoresEachKindOfChange)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each call builds
        // a new command that belongs to the caller.
        std::unique_ptr<CQ8Command> (*make)();
    };
    const std::vector<Case> cases = {
        {"set value", [] { return MakeSetValue(5, kPropButtonWidth, VARIANT::I2(300)); }},
        {"rename", [] { return MakeSetValue(5, kPropButtonName, VARIANT::Bstr("Power")); }},
        {"create", [] { return MakeButtonCommand(CA_Create, 9); }},
        {"destroy", [] { return MakeButtonCommand(CA_Destroy, 5); }},
        {"paste of a snapshot",
         [] {
             // A temporary object that is not added to any document; it just supplies a tree to
             // paste.
             CTestModelObject pasted(12);
             pasted.SetName(VARIANT::Bstr("Pasted"), 0);
             CQ7DataModelItem root(0x101);
             auto page = new CQ7DataModelItem(0x201);
             // The tree takes over raw pointers: release gives the object's item to the page item,
             // and the root then owns the page item.
             page->AddChild(pasted.Write().release());
             root.AddChild(page);
             auto c = MakeButtonCommand(CA_Paste, 0);
             c->SetText(VARIANT::Bstr(TreeToText(root)));
             return c;
         }},
        {"composite of two objects",
         [] {
             // Three changes on two objects, two of them on object 6, which together must end up
             // as a single record.
             auto c = MakeSetValue(5, kPropButtonLeft, VARIANT::I2(77));
             c->AddSubCommand(MakeSetValue(6, kPropButtonHeight, VARIANT::I2(99)));
             c->AddSubCommand(MakeSetValue(6, kPropButtonName, VARIANT::Bstr("Six")));
             return c;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets its own document. While it lives it is the registered undo target access
        // in place of the fixture's, which is registered again when d goes.
        CTestDocument d;
        d.Add(5);
        d.Add(6)->SetName(VARIANT::Bstr("Second"), 0);
        auto command = k.make();
        const std::string before = d.Snapshot();
        ASSERT_EQ(d.Execute(command.get()), S_OK);
        const std::string after = d.Snapshot();
        // Without this check a command that changed nothing would pass the round trip trivially.
        ASSERT_NE(before, after);
        ASSERT_EQ(d.history.GetRecordCount(), 1);
        ASSERT_EQ(d.Undo(), S_OK);
        EXPECT_EQ(d.Snapshot(), before);
        ASSERT_EQ(d.Redo(), S_OK);
        EXPECT_EQ(d.Snapshot(), after);
        // A second undo shows that undo and redo do not use up the record: both commands can run
        // again.
        ASSERT_EQ(d.Undo(), S_OK);
        EXPECT_EQ(d.Snapshot(), before);
        EXPECT_EQ(d.history.GetRecordCount(), 1);
    }
}

TEST_F(UndoRecording, CreateAndDestroyCarrySnapshots)
{
    auto create = MakeButtonCommand(CA_Create, 9);
    ASSERT_EQ(doc.Execute(create.get()), S_OK);
    const CQXMemento* record = doc.history.RecordAt(0);
    ASSERT_NE(record, nullptr);
    // Undoing a creation needs just the id, while redoing it needs the button's content. That is
    // why the redo is a paste with a snapshot and the undo is a plain destroy.
    EXPECT_EQ(record->UndoCommand()->Action(), CA_Destroy);
    // The command had no name, so the record builds one from the type and the action.
    EXPECT_EQ(record->UndoCommand()->Name(), "Button Create");
    EXPECT_EQ(record->RedoCommand()->Action(), CA_Paste);
    // The redo pastes the new button from its snapshot.
    auto tree = TextToTree(record->RedoCommand()->Text());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->PropertyId(), 0x101);
    CQ7DataModelItem* button = nullptr;
    // The item found points into tree and is valid as long as that tree is.
    ASSERT_EQ(CQ7DataModelItem::FindItem(tree.get(), kPropButtonButton, &button), S_OK);
    EXPECT_EQ(TreeToText(*button), TreeToText(*doc.Find(9)->Write()));

    auto destroy = MakeButtonCommand(CA_Destroy, 5);
    destroy->SetName("Button Delete");
    // Taken before the command runs, because the destroy deletes the object behind obj.
    const std::string five = TreeToText(*obj->Write());
    ASSERT_EQ(doc.Execute(destroy.get()), S_OK);
    record = doc.history.RecordAt(1);
    EXPECT_EQ(record->UndoCommand()->Action(), CA_Paste);
    EXPECT_EQ(record->UndoCommand()->Name(), "Button Delete");  // the caller's name wins
    // Assigning the new tree frees the old one and leaves button dangling until the next FindItem
    // sets it.
    tree = TextToTree(record->UndoCommand()->Text());
    ASSERT_EQ(CQ7DataModelItem::FindItem(tree.get(), kPropButtonButton, &button), S_OK);
    EXPECT_EQ(TreeToText(*button), five);

    // A list-box creation is named after its type.
    CQ8Command listBox(CA_Create, CT_ListBox, VARIANT(), VARIANT(), kPanelId, kPageId, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The page does the recording here, as there is no button 20 that could record its own
    // creation.
    doc.SetCommand(&listBox);
    EXPECT_EQ(doc.RecordUndo(nullptr), S_OK);
    doc.SetCommand(nullptr);
    EXPECT_EQ(listBox.Memento()->UndoCommand()->Name(), "List Box Create");
}

TEST_F(UndoRecording, FailedSnapshotAttachesNothingButTheChangeGoesAhead)
{
    doc.transport.fail = true;
    auto destroy = MakeButtonCommand(CA_Destroy, 5);
    doc.SetCommand(destroy.get());
    // The undo of a destroy depends on the snapshot, so a failing transport fails the recording.
    // Neither the command nor the page's slot may keep a half-built memento.
    EXPECT_EQ(doc.RecordUndo(nullptr), E_FAIL);
    doc.SetCommand(nullptr);
    EXPECT_EQ(destroy->Memento(), nullptr);
    EXPECT_EQ(doc.GetMementoSlot(), nullptr);

    // The executor runs the change although recording fails, so the button is gone and no record
    // can bring it back.
    ASSERT_EQ(doc.Execute(destroy.get()), S_OK);
    EXPECT_EQ(doc.Find(5), nullptr);
    EXPECT_TRUE(doc.history.IsUndoEmpty());

    // A creation keeps its record when only the redo snapshot fails: the
    // redo then runs the creation again.
    auto create = MakeButtonCommand(CA_Create, 9);
    ASSERT_EQ(doc.Execute(create.get()), S_OK);
    // The undo of a creation is a destroy by id, which needs no snapshot, so the record is still
    // worth keeping.
    ASSERT_EQ(doc.history.GetRecordCount(), 1);
    EXPECT_TRUE(doc.history.RecordAt(0)->RedoCommand()->Text().empty());
}

TEST_F(UndoRecording, RefusedShapesAndSpecialRecords)
{
    struct Row {
        const char* what;
        std::int32_t action;
        std::int32_t type;
        bool withItem;
        HRESULT expected;
        bool undoCommand;
    };
    // Three outcomes are covered: a refusal with an error code, a record with a redo only, and a
    // record with both commands. A refused shape must leave no memento on the command.
    const std::vector<Row> rows = {
        {"copy has no inverse", CA_Copy, CT_Button, true, E_OUTOFMEMORY, false},
        {"image destroy has no record here", CA_Destroy, CT_Image, true, E_OUTOFMEMORY, false},
        {"set value without an item", CA_SetValue, CT_Button, false, E_INVALIDARG, false},
        {"replace keeps only a redo", CA_Replace, CT_State, true, S_OK, false},
        {"edit keeps only a redo", CA_Edit, CT_Image, true, S_OK, false},
        {"insert is undone by destroy", CA_Insert, CT_State, true, S_OK, true},
        {"move up is undone by move down", CA_MoveUp, CT_State, true, S_OK, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The property id 0x404 and the new value 2 go in together; the row without an item passes
        // an empty id instead.
        CQ8Command command(r.action, r.type, r.withItem ? VARIANT::I4(0x404) : VARIANT(), VARIANT::I4(2), kPanelId,
                           kPageId, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0);
        obj->SetCommand(&command);
        const VARIANT old = VARIANT::I4(3);
        // The previous value is handed in by the caller; here it is 3, while the command itself
        // carries 2.
        EXPECT_EQ(obj->RecordUndo(&old), r.expected);
        obj->SetCommand(nullptr);
        // Derived from the expected result: success means a memento is attached, an error means
        // none. The checks below dereference the memento, so refused rows stop at the continue.
        const bool attached = SUCCEEDED(r.expected);
        ASSERT_EQ(command.Memento() != nullptr, attached);
        if (!attached) continue;
        EXPECT_NE(command.Memento()->RedoCommand(), nullptr);
        EXPECT_EQ(command.Memento()->UndoCommand() != nullptr, r.undoCommand);
        if (r.action == CA_MoveUp) {
            EXPECT_EQ(command.Memento()->UndoCommand()->Action(), CA_MoveDown);
            // The inverse move carries the old value 3 and not the 2 of the command.
            EXPECT_EQ(command.Memento()->UndoCommand()->DataItem()->Value(), VARIANT::I4(3));
        }
        if (r.action == CA_Insert) {
            EXPECT_EQ(command.Memento()->UndoCommand()->Action(), CA_Destroy);
        }
    }
}

TEST_F(UndoRecording, SwitchingTheOverrideOffKeepsTheButtonsSettings)
{
    // Set directly on the field, so that this preparation leaves no record and the command below
    // becomes record 0.
    obj->overrideFlag = VARIANT_TRUE;
    auto command = MakeSetValue(5, kPropButtonOverrideGlobalSettings, VARIANT::Bool(false));
    ASSERT_EQ(doc.Execute(command.get()), S_OK);
    const CQ8Command* undo = doc.history.RecordAt(0)->UndoCommand();
    EXPECT_EQ(undo->DataItem()->Value(), VARIANT::Bool(true));
    // Putting the flag back to true would not restore settings lost by switching it off, so the
    // undo also carries the button as a snapshot in its text.
    auto tree = TextToTree(undo->Text());
    ASSERT_NE(tree, nullptr);
    CQ7DataModelItem* button = nullptr;
    EXPECT_EQ(CQ7DataModelItem::FindItem(tree.get(), kPropButtonButton, &button), S_OK);

    // Switching it on needs no snapshot.
    auto on = MakeSetValue(5, kPropButtonOverrideGlobalSettings, VARIANT::Bool(true));
    // The flag is off after the first command, so this one really changes it and becomes record 1.
    ASSERT_EQ(doc.Execute(on.get()), S_OK);
    EXPECT_TRUE(doc.history.RecordAt(1)->UndoCommand()->Text().empty());
}

TEST_F(UndoRecording, AnEventValueGoesIntoTheActionProperty)
{
    // Event "Button Press" holding the action item and the command text.
    CQ8Command command(CA_SetValue, CT_EventAction, VARIANT::I4(0x712), VARIANT(), kPanelId, kPageId, 5, 0, 0, 0, 0,
                       0, 0, 0, 0, 0);
    VARIANT index = VARIANT::I4(0);
    VARIANT text = VARIANT::Bstr("NEW");
    // The children are allocated with new and passed to the command's item, which takes them over.
    // Their order matters: the checks below read them by position.
    command.DataItem()->AddChild(new CQ7DataModelItem(0x746, &index));
    command.DataItem()->AddChild(new CQ7DataModelItem(0x742, &text));
    obj->SetCommand(&command);
    const VARIANT old = VARIANT::Bstr("OLD");
    ASSERT_EQ(obj->RecordUndo(&old), S_OK);
    obj->SetCommand(nullptr);
    const CQ7DataModelItem* item = command.Memento()->UndoCommand()->DataItem();
    EXPECT_EQ(item->ChildAt(0)->Value(), VARIANT::I4(0));
    // Just the text child receives the old value; the action item beside it is copied unchanged.
    // Putting "OLD" into the event item itself would lose the place it belongs to.
    EXPECT_EQ(item->ChildAt(1)->Value().bstrVal(), "OLD");
}

TEST_F(UndoRecording, MalformedPasteTextFailsWithoutHarm)
{
    // Covers text with no item, an unfinished item, a bad value, very deep nesting and an item cut
    // off after its first fields. The 100000 opening brackets would exhaust the stack of a parser
    // that recursed without a limit.
    const std::vector<std::string> texts = {"", "(", "(1 8 xzz)", std::string(100000, '('), "(769 3 5"};
    for (const std::string& t : texts) {
        // Cut to 20 characters so that a failure does not print the long text in full.
        SCOPED_TRACE(t.substr(0, 20));
        auto paste = MakeButtonCommand(CA_Paste, 0);
        paste->SetText(VARIANT::Bstr(t));
        // Failure codes are negative, so this also rules out S_FALSE, which is 1.
        EXPECT_LT(doc.Execute(paste.get()), 0);
        EXPECT_TRUE(doc.history.IsUndoEmpty());
    }
}

}  // namespace

namespace {

using namespace UndoTest;

// A long random mix of edits (valid and refused), creations, deletions,
// undos and redos: after every undo or redo the page must be exactly the
// page of that point of the history.
TEST(UndoRecordingWalk, RandomEditsUndoAndRedoExactly)
{
    CTestDocument doc;
    // Larger than the 1500 steps, so no record is dropped and each record keeps its matching entry
    // in states.
    doc.settings.stackSize = 10000;
    for (std::int32_t id = 1; id <= 4; ++id) doc.Add(id);
    // states[i] is the page after i applied records and at is the position in that list. Undo and
    // redo move at by one, so the list is a second history to compare with.
    std::vector<std::string> states = {doc.Snapshot()};
    std::size_t at = 0;
    // A fixed seed makes a failing step repeatable.
    std::uint32_t seed = 12345;
    // A linear congruential generator; the unsigned multiplication wraps by definition. The lowest
    // 8 bits are shifted out because they repeat in short cycles.
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const std::int32_t properties[] = {kPropButtonLeft,   kPropButtonTop,  kPropButtonWidth,
                                       kPropButtonHeight, kPropButtonName, kPropButtonOverrideGlobalSettings};
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        // Of ten values, 0 and 1 undo, 2 and 3 redo, 4 creates, 5 destroys, and 6 to 9 set a
        // property.
        const std::uint32_t what = next(10);
        // Ids run from 1 to 6 while the page starts with 1 to 4, so some commands aim at missing
        // objects and some creations at existing ones.
        const std::int32_t id = static_cast<std::int32_t>(1 + next(6));
        if (what < 2) {
            if (doc.Undo() == S_OK) {
                // Checked before the decrement, because at is unsigned and would wrap at zero.
                ASSERT_GT(at, 0u);
                --at;
                ASSERT_EQ(doc.Snapshot(), states[at]);
            } else {
                ASSERT_EQ(at, 0u);  // only the start has nothing to undo
                ASSERT_EQ(doc.Snapshot(), states[at]);
            }
            continue;
        }
        if (what < 4) {
            if (doc.Redo() == S_OK) {
                ++at;
                ASSERT_LT(at, states.size());
                ASSERT_EQ(doc.Snapshot(), states[at]);
            } else {
                // Redo may be refused just at the newest state, where no undone record is left.
                ASSERT_EQ(at + 1, states.size());
            }
            continue;
        }
        std::unique_ptr<CQ8Command> command;
        if (what == 4) {
            command = MakeButtonCommand(CA_Create, id);
        } else if (what == 5) {
            command = MakeButtonCommand(CA_Destroy, id);
        } else {
            const std::int32_t property = properties[next(6)];
            VARIANT value;
            // The value is drawn independently of the property, so many pairs do not fit, such as
            // a text for the width. Refused edits are part of the test.
            switch (next(5)) {
            // Gives -100 to 3899: next(4000) is at most 3999, which fits in 16 bits before the
            // subtraction.
            case 0: value = VARIANT::I2(static_cast<std::int16_t>(next(4000)) - 100); break;
            case 1: value = VARIANT::Bstr(next(2) ? "Name " + std::to_string(next(50)) : "bad.name"); break;
            case 2: value = VARIANT::Bool(next(2) != 0); break;
            case 3: value = VARIANT::I4(static_cast<std::int32_t>(next(100))); break;
            default: break;  // empty
            }
            command = MakeSetValue(id, property, value);
        }
        const std::int32_t recordsBefore = doc.history.GetRecordCount();
        const std::int32_t indexBefore = doc.history.GetCurrentIndex();
        // The result is ignored on purpose, as a refusal is expected here; the history shows
        // whether anything was recorded.
        doc.Execute(command.get());
        // The count alone is not enough. With 3 records and one undone, a new edit cuts one and
        // adds one: the count stays 3 while the index goes from 1 to 2.
        const bool recorded = doc.history.GetCurrentIndex() != indexBefore ||
                              doc.history.GetRecordCount() != recordsBefore;
        if (recorded) {
            // Drops the states that were undone, as the history drops their records. With at 3 and
            // 6 states, 4 remain, the new one makes 5, and at becomes 4.
            states.resize(at + 1);
            states.push_back(doc.Snapshot());
            ++at;
        } else {
            // Nothing recorded means nothing changed.
            ASSERT_EQ(doc.Snapshot(), states[at]);
        }
    }
    // Unwind the whole history and replay it.
    while (doc.Undo() == S_OK) --at;
    // One decrement per successful undo has to end exactly at the start; a missing or an extra
    // record would show up here.
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(doc.Snapshot(), states[0]);
    while (doc.Redo() == S_OK) ++at;
    // The replay must reach the last state, so the redo commands still work after the full unwind.
    EXPECT_EQ(at + 1, states.size());
    EXPECT_EQ(doc.Snapshot(), states.back());
}

}  // namespace
