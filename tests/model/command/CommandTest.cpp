// Commands: construction, copying, sub-command lists, pruning and the
// rebuilding of a composite undo.
#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The name is how the list tests tell sub-commands apart. The target ids keep their defaults, and
// the result of SetAction is not looked at, so an action outside the table would silently leave
// the default one.
std::unique_ptr<CQ8Command> Named(const std::string& name, std::int32_t action = CA_SetValue)
{
    auto c = std::make_unique<CQ8Command>();
    c->SetName(name);
    c->SetAction(action);
    return c;
}

// Walks the list with the command's own cursor, so the position the caller had is lost. The reset
// before the loop makes it start at the first entry; the one after it leaves the cursor there,
// which some tests build on.
std::vector<std::string> SubNames(CQ8Command& c)
{
    std::vector<std::string> names;
    c.ResetSubCommandIterator();
    while (CQ8Command* s = c.NextSubCommand()) names.push_back(s->Name());
    c.ResetSubCommandIterator();
    return names;
}

// The raw pointer is taken before the move because the unique_ptr is empty afterwards. The parent
// owns the sub-command from then on, so the pointer holds until the parent deletes that entry.
CQ8Command* AddNamed(CQ8Command& parent, const std::string& name, std::int32_t action = CA_SetValue)
{
    auto c = Named(name, action);
    CQ8Command* raw = c.get();
    EXPECT_EQ(parent.AddSubCommand(std::move(c)), S_OK);
    return raw;
}

TEST(Command, DefaultsOfAnEmptyCommand)
{
    CQ8Command c;
    EXPECT_EQ(c.Action(), CA_Create);
    EXPECT_EQ(c.Type(), CT_Panel);
    EXPECT_TRUE(c.IsUndoable());
    EXPECT_FALSE(c.IsComposite());
    EXPECT_EQ(c.DataItem(), nullptr);
    EXPECT_EQ(c.Memento(), nullptr);
    // Starts at a value no default would give, so the 0 below proves that GetResult wrote to it.
    std::int32_t result = -5;
    EXPECT_EQ(c.GetResult(&result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_NE(c.GetAction(nullptr), S_OK);
    VARIANT_BOOL flag = 0;
    EXPECT_EQ(c.GetUndoable(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_EQ(c.GetUndoable(nullptr), E_INVALIDARG);
}

// The constructor takes one id for both kinds of page and sorts it by range. The rows sit on the
// edges: 501 is still a page, 502 and 1001 are popups, 1002 is a page again, and 0 sets neither
// id.
TEST(Command, PageOrPopupIdOfTheUserInterfaceConstructor)
{
    struct Row {
        std::int32_t id, page, popup;
    };
    const std::vector<Row> rows = {{1, 1, 0}, {501, 501, 0}, {502, 0, 502}, {1001, 0, 1001}, {1002, 1002, 0}, {0, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // The 99 further along must turn up in neither getter: both results come from r.id alone.
        CQ8Command c(CA_SetValue, CT_Page, VARIANT(), VARIANT(), 1, r.id, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(c.PageID(), r.page);
        EXPECT_EQ(c.PopupPageID(), r.popup);
    }
}

TEST(Command, DataItemIsBuiltFromThePropertyIdAndCoercedValue)
{
    // No property id: no item.
    CQ8Command none(CA_SetValue, CT_Button, VARIANT(), VARIANT::I4(5), 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(none.DataItem(), nullptr);

    // A property id given as text is coerced; the value takes the
    // property's type (Left is 16-bit).
    CQ8Command left(CA_SetValue, CT_Button, VARIANT::Bstr("778"), VARIANT::I4(40), 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(left.DataItem(), nullptr);
    // The text "778" is read as decimal: 3 * 256 + 10 = 778 = 0x30a. The value went in as a 32-bit
    // 40 and comes out as VT_I2, since the property and not the caller decides the type.
    EXPECT_EQ(left.DataItem()->PropertyId(), 0x30a);
    EXPECT_EQ(left.DataItem()->Value().vt(), VT_I2);
    EXPECT_EQ(left.DataItem()->Value().iVal(), 40);

    // An id that cannot be read as a number gives property id 0 (an item
    // that holds no value).
    CQ8Command bad(CA_SetValue, CT_Button, VARIANT::Bstr("width"), VARIANT::I4(40), 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(bad.DataItem(), nullptr);
    EXPECT_EQ(bad.DataItem()->PropertyId(), 0);
    EXPECT_TRUE(bad.DataItem()->Value().IsEmpty());
}

// 41 is the highest action and 23 the highest type accepted. A refused code gives S_FALSE, which
// FAILED() does not catch, and leaves the last accepted code in place, so a caller that cares has
// to compare with S_OK.
TEST(Command, SettersRefuseCodesOutsideTheTables)
{
    CQ8Command c;
    EXPECT_EQ(c.SetAction(41), S_OK);
    EXPECT_EQ(c.SetAction(42), S_FALSE);
    EXPECT_EQ(c.SetAction(-1), S_FALSE);
    EXPECT_EQ(c.Action(), 41);
    EXPECT_EQ(c.SetType(23), S_OK);
    EXPECT_EQ(c.SetType(24), S_FALSE);
    EXPECT_EQ(c.Type(), 23);
    EXPECT_EQ(c.SetText(VARIANT::I4(3)), S_FALSE);
    EXPECT_EQ(c.SetText(VARIANT::Bstr("C:\\x.xmi")), S_OK);
    EXPECT_EQ(c.Text(), "C:\\x.xmi");
    // The first name wins: a later call finds one already set, answers S_FALSE and changes
    // nothing.
    EXPECT_EQ(c.SetNameIfEmpty("Page Create"), S_OK);
    EXPECT_EQ(c.SetNameIfEmpty("Other"), S_FALSE);
    EXPECT_EQ(c.Name(), "Page Create");
    // The result slot can hold any variant, but GetResult hands out a number, so a text result is
    // answered with S_FALSE.
    c.SetResultValue(VARIANT::Bstr("x"));
    std::int32_t r = 0;
    EXPECT_EQ(c.GetResult(&r), S_FALSE);
    EXPECT_STREQ(CommandTypeName(CT_BitmapEntry), "CT_BitmapEntry");
    EXPECT_STREQ(CommandActionName(CA_ViewEditFocusAdd), "CA_ViewEditFocusAdd");
    // One past the last action has no name and gives null, so the result needs a check before it
    // is used as a string.
    EXPECT_EQ(CommandActionName(42), nullptr);
}

TEST(Command, AssignmentCopiesAPlainCommandWithDeepCopies)
{
    // The ids are nearly all different, so two fields swapped in the assignment would show in the
    // checks below.
    CQ8Command src(CA_SetValue, CT_Button, VARIANT::I4(0x307), VARIANT::Bstr("OK"), 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12);
    src.SetName("Button Set Name");
    src.SetUndoable(VARIANT_FALSE);
    // The queued mark and the sub-command added further down are the two things set here that
    // assignment must leave behind: they belong to the place of the source in a list, not to what
    // it does.
    src.SetQueuedMark(VARIANT_TRUE);
    auto list = SafeArrayCreateVector(VT_BSTR, 0, 2);
    std::int32_t i0 = 0, i1 = 1;
    // PutElement takes the address of the index, which is why the positions need variables of
    // their own.
    list->PutElement(&i0, VARIANT::Bstr("a.png"));
    list->PutElement(&i1, VARIANT::Bstr("b.png"));
    src.SetValueList(VARIANT::Array(std::move(*list)));
    auto memento = std::make_unique<CQXMemento>();
    memento->SetUndoCommand(Named("inverse"));
    src.SetMemento(std::move(memento));
    AddNamed(src, "child");

    CQ8Command copy;
    copy = src;
    EXPECT_FALSE(copy.IsComposite());
    EXPECT_FALSE(copy.IsQueued());
    EXPECT_EQ(copy.SubCommandCount(), 0);
    EXPECT_EQ(copy.Name(), "Button Set Name");
    EXPECT_FALSE(copy.IsUndoable());
    EXPECT_EQ(copy.PanelID(), 2);
    EXPECT_EQ(copy.PageID(), 3);
    EXPECT_EQ(copy.ButtonID(), 4);
    EXPECT_EQ(copy.StateID(), 5);
    EXPECT_EQ(copy.PaletteCode(), 6);
    std::int32_t v = 0;
    copy.GetDropGroupID(&v);
    // 12 is the last constructor argument, so the drop group also shows that the argument list was
    // carried to its end.
    EXPECT_EQ(v, 12);
    ASSERT_NE(copy.DataItem(), nullptr);
    // Different pointers with equal contents mean a deep copy. Were the item shared, the change to
    // the source below would show in the copy, and two commands would own one object.
    EXPECT_NE(copy.DataItem(), src.DataItem());
    EXPECT_EQ(copy.DataItem()->Value().bstrVal(), "OK");
    ASSERT_NE(copy.Memento(), nullptr);
    EXPECT_NE(copy.Memento(), src.Memento());
    EXPECT_EQ(copy.Memento()->UndoCommand()->Name(), "inverse");
    ASSERT_NE(copy.ValueList(), nullptr);
    EXPECT_EQ(*copy.ValueList(), *src.ValueList());

    // Changing the source leaves the copy alone.
    VARIANT other = VARIANT::Bstr("Cancel");
    src.DataItem()->SetValue(&other);
    EXPECT_EQ(copy.DataItem()->Value().bstrVal(), "OK");
    // An assignment that released its own item, memento or list before copying from the right-hand
    // side would lose them here.
    copy = copy;  // self-assignment changes nothing
    EXPECT_EQ(copy.Name(), "Button Set Name");

    // Assigning a plain command drops what the copy held beyond it.
    copy.SetText(VARIANT::Bstr("C:\\clip.xmi"));
    copy.Fixups().Add(std::make_unique<CScaledDynSetupObjectFixup>(3, 4, 1.0f, 1.0f, 0.0f));
    copy.SetResultValue(VARIANT::Bstr("odd"));
    CQ8Command plain;
    copy = plain;
    EXPECT_EQ(copy.Text(), "");
    EXPECT_EQ(copy.Fixups().GetCount(), 0);
    EXPECT_EQ(copy.ValueList(), nullptr);
    std::int32_t result = -1;
    // S_OK with 0 shows that the text result set above was replaced by the default; had it stayed,
    // the answer would be S_FALSE.
    EXPECT_EQ(copy.GetResult(&result), S_OK);
    EXPECT_EQ(result, 0);
    copy.GetDropGroupID(&v);
    EXPECT_EQ(v, 0);
}

// The copy begins at the cursor of the source, not at its first entry. With a, b, c and one
// advance the cursor stands on b, so b and c are copied. A caller who wants the whole list has to
// reset the cursor first.
TEST(Command, CopyWithSubCommandsStartsAtTheSourcePosition)
{
    CQ8Command src;
    AddNamed(src, "a");
    AddNamed(src, "b");
    AddNamed(src, "c");
    src.ResetSubCommandIterator();
    src.AdvanceSubCommand();

    CQ8Command copy;
    copy.CopyWithSubCommands(&src);
    EXPECT_TRUE(copy.IsComposite());
    EXPECT_EQ(SubNames(copy), (std::vector<std::string>{"b", "c"}));

    // LastSubCommand returns the last entry and also moves the cursor behind it, so nothing is
    // left to copy.
    src.LastSubCommand();  // position at the end
    CQ8Command none;
    none.CopyWithSubCommands(&src);
    EXPECT_EQ(none.SubCommandCount(), 0);
    none.CopyWithSubCommands(nullptr);  // nothing happens
}

TEST(Command, SubCommandCursorAndListOperations)
{
    CQ8Command c;
    EXPECT_EQ(c.AddSubCommand(nullptr), E_INVALIDARG);
    EXPECT_EQ(c.NextSubCommand(), nullptr);
    CQ8Command* a = AddNamed(c, "a");
    AddNamed(c, "b");
    CQ8Command* last = AddNamed(c, "c");
    EXPECT_TRUE(c.IsComposite());
    CQ8Command* parent = nullptr;
    a->GetParentCommand(&parent);
    EXPECT_EQ(parent, &c);
    EXPECT_EQ(c.CurrentSubCommand(), a);  // the first one is current
    // NextSubCommand returns the current entry and then steps on. That is why "a" comes back here
    // while the next line already finds "b" as the current one.
    EXPECT_EQ(c.NextSubCommand(), a);
    EXPECT_EQ(c.CurrentSubCommand()->Name(), "b");
    EXPECT_EQ(c.LastSubCommand(), last);
    EXPECT_EQ(c.CurrentSubCommand(), nullptr);

    c.ReverseSubCommands();
    EXPECT_EQ(SubNames(c), (std::vector<std::string>{"c", "b", "a"}));

    CQ8Command* first = nullptr;
    // SubNames has just put the cursor back at the start, so the current entry is "c", the first
    // after the reversal. The out parameter receives the entry that follows the deleted one.
    EXPECT_EQ(c.DeleteCurrentSubCommand(&first), S_OK);  // deletes "c"
    EXPECT_EQ(first->Name(), "b");

    CQ8Command other;
    EXPECT_EQ(other.MoveSubCommandsTo(&c), E_INVALIDARG);  // not composite
    // A complete move answers S_FALSE here, not S_OK. The order is kept and the source ends up
    // empty.
    EXPECT_EQ(c.MoveSubCommandsTo(&other), S_FALSE);
    EXPECT_EQ(SubNames(other), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(c.SubCommandCount(), 0);
    other.ResetSubCommandIterator();
    // The moved entries must name their new parent; otherwise they would still point at c, which
    // no longer holds them.
    other.NextSubCommand()->GetParentCommand(&parent);
    EXPECT_EQ(parent, &other);

    other.DeleteSubCommands();
    EXPECT_FALSE(other.IsComposite());
    // first still holds the address of "b", which DeleteSubCommands has just freed. With nothing
    // to delete, the call must overwrite it with null.
    other.DeleteCurrentSubCommand(&first);
    EXPECT_EQ(first, nullptr);
}

// Entries with the queued mark go, the others stay in order, and the flag on the parent is
// cleared. The parent remains composite just as long as an entry is left, which the second command
// shows by losing its only one.
TEST(Command, RemoveQueuedCommandsKeepsTheOthers)
{
    CQ8Command c;
    AddNamed(c, "own");
    AddNamed(c, "queued")->SetQueuedMark(VARIANT_TRUE);
    c.SetHasQueuedCommands(VARIANT_TRUE);
    c.RemoveQueuedCommands();
    EXPECT_EQ(SubNames(c), (std::vector<std::string>{"own"}));
    EXPECT_FALSE(c.HasQueuedCommands());
    EXPECT_TRUE(c.IsComposite());

    CQ8Command onlyQueued;
    AddNamed(onlyQueued, "q")->SetQueuedMark(VARIANT_TRUE);
    onlyQueued.RemoveQueuedCommands();
    EXPECT_FALSE(onlyQueued.IsComposite());
}

TEST(Command, PruneDropsSetValuesOfDestroyedTargets)
{
    // A set-value of the width of button 5 and the destroy of button 5 on
    // the same page: only the destroy stays. Button 6's set-value stays.
    CQ8Command composite;
    // Panel 1 and page 2 are fixed, so the targets differ by button alone. The property id is
    // empty and no data item is built: the names with "width" and "height" are labels, and the
    // pruning has the target to go by.
    auto add = [&composite](std::int32_t action, std::int32_t button, const std::string& name) {
        auto c = std::make_unique<CQ8Command>(action, CT_Button, VARIANT(), VARIANT(), 1, 2, button, 0, 0, 0, 0, 0, 0,
                                              0, 0, 0);
        c->SetName(name);
        composite.AddSubCommand(std::move(c));
    };
    add(CA_SetValue, 5, "width 5");
    add(CA_SetValue, 6, "width 6");
    add(CA_Destroy, 5, "destroy 5");
    // This one stands behind the destroy and "width 5" before it. Both are dropped, so the place
    // in the list relative to the destroy does not matter.
    add(CA_SetValue, 5, "height 5");
    composite.ResetSubCommandIterator();
    composite.PruneSetValuesOnDestroyed(&composite);
    EXPECT_EQ(SubNames(composite), (std::vector<std::string>{"width 6", "destroy 5"}));

    // The composite itself destroying the target prunes as well.
    CQ8Command root(CA_Destroy, CT_Button, VARIANT(), VARIANT(), 1, 2, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto set = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT(), VARIANT(), 1, 2, 7, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0);
    root.AddSubCommand(std::move(set));
    // Here the destroy is the root's own action and not an entry. Its single set-value goes, and
    // with the list empty the root is no longer composite.
    root.PruneSetValuesOnDestroyed(&root);
    EXPECT_EQ(root.SubCommandCount(), 0);
    EXPECT_FALSE(root.IsComposite());
}

// The undo holds root, first, second, third in the order the steps were recorded. Undoing has to
// run backwards, so third becomes the new root and second, first and the old root follow as its
// entries.
TEST(Command, RebuildCompositeUndoRunsTheLastStepFirst)
{
    CQ8Command forward;
    auto memento = std::make_unique<CQXMemento>();
    auto undo = Named("root");
    AddNamed(*undo, "first");
    AddNamed(*undo, "second");
    AddNamed(*undo, "third");
    memento->SetUndoCommand(std::move(undo));
    forward.SetMemento(std::move(memento));

    forward.RebuildCompositeUndo();
    CQ8Command* root = forward.Memento()->UndoCommand();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "third");
    EXPECT_EQ(SubNames(*root), (std::vector<std::string>{"second", "first", "root"}));
    // A non-null start value, never dereferenced, so the null below proves that the call wrote it.
    // The new root was an entry before and must not keep its old parent.
    CQ8Command* parent = reinterpret_cast<CQ8Command*>(1);
    root->GetParentCommand(&parent);
    EXPECT_EQ(parent, nullptr);
    // The old root comes back as a plain, non-undoable copy.
    CQ8Command* oldRoot = root->LastSubCommand();
    // An old root that kept its entries would hold the same steps a second time, beside those now
    // listed under the new root.
    EXPECT_FALSE(oldRoot->IsComposite());
    EXPECT_FALSE(oldRoot->IsUndoable());

    // Without a memento nothing happens.
    CQ8Command bare;
    bare.RebuildCompositeUndo();
    EXPECT_EQ(bare.Memento(), nullptr);
}

// An undo record that counts its own destruction.
class CountedMemento : public CQXMemento {
public:
    // Keeps just the address, so the counter has to outlive the record. The tests declare it
    // before the commands, which are then destroyed first.
    explicit CountedMemento(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedMemento() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(Command, AnUnpushedUndoRecordDiesWithItsCommand)
{
    int destroyed = 0;
    auto c = std::make_unique<CQ8Command>();
    auto m = std::make_unique<CountedMemento>(&destroyed);
    m->SetUndoCommand(Named("u"));
    m->SetRedoCommand(Named("r"));
    c->SetMemento(std::move(m));
    EXPECT_EQ(destroyed, 0);
    // A record set over another frees the one it replaces, once.
    c->SetMemento(std::make_unique<CountedMemento>(&destroyed));
    EXPECT_EQ(destroyed, 1);
    // The replaced record was counted at once; this destroys the one still held, so the count goes
    // from 1 to 2 and not to 3.
    c.reset();
    EXPECT_EQ(destroyed, 2);
    // A record taken back is the caller's: the command no longer frees it.
    auto keeper = std::make_unique<CQ8Command>();
    keeper->SetMemento(std::make_unique<CountedMemento>(&destroyed));
    std::unique_ptr<CQXMemento> taken = keeper->TakeMemento();
    keeper.reset();
    EXPECT_EQ(destroyed, 2);
    taken.reset();
    EXPECT_EQ(destroyed, 3);
}

TEST(Command, ClearObjectPointersKeepsIdsAndThreeTargets)
{
    // The addresses are made up and different from each other. They may be stored, compared and
    // cleared, but nothing in this test may follow them.
    auto* fake = reinterpret_cast<CQ7SubPageSet*>(0x10);
    CQ8Command c(CA_SetValue, CT_Button, VARIANT(), VARIANT(), reinterpret_cast<CQ7Panel*>(0x20),
                 reinterpret_cast<CQ7Page*>(0x30), nullptr, reinterpret_cast<CQ7Button*>(0x40), nullptr, fake, nullptr);
    // The id is set apart from the pointer, so the last check shows that clearing the pointer
    // leaves the number alone.
    c.SetButtonID(4);
    c.ClearObjectPointers();
    CQ7Panel* panel = nullptr;
    CQ7Button* button = nullptr;
    CQ7SubPageSet* set = nullptr;
    c.GetPanel(&panel);
    c.GetButton(&button);
    c.GetSubPageSet(&set);
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(set, fake);
    EXPECT_EQ(c.ButtonID(), 4);
}

}  // namespace

namespace {

// The lists by element, as the value layer stores them: a vector of n, and
// 2 x n with element (r, i) at 2 * i + r.
VARIANT I4Vector(const std::vector<std::int32_t>& values)
{
    auto list = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(values.size()));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(values.size()); ++i)
        list->PutElement(&i, VARIANT::I4(values[static_cast<std::size_t>(i)]));
    return VARIANT::Array(std::move(*list));
}

// The length comes from row0, so row1 needs at least as many values. With {1, 1, 2} and {40, 41,
// 1} the elements lie in memory as 1, 40, 1, 41, 2, 1.
VARIANT I4Rows(const std::vector<std::int32_t>& row0, const std::vector<std::int32_t>& row1)
{
    SAFEARRAY list(VT_I4, {SAFEARRAYBOUND{2, 0}, SAFEARRAYBOUND{static_cast<std::uint32_t>(row0.size()), 0}});
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(row0.size()); ++i) {
        const std::int32_t first[] = {0, i};
        const std::int32_t second[] = {1, i};
        list.PutElement(first, VARIANT::I4(row0[static_cast<std::size_t>(i)]));
        list.PutElement(second, VARIANT::I4(row1[static_cast<std::size_t>(i)]));
    }
    return VARIANT::Array(std::move(list));
}

// Takes the rows as they are, even with different lengths; the length is settled when the list is
// read. The shared_ptr lets a command and its copies hold one set of numbers.
std::shared_ptr<CQ8Command::SPackedLists> Packed(std::vector<std::int32_t> values, std::vector<std::int32_t> row0,
                                                 std::vector<std::int32_t> row1)
{
    auto lists = std::make_shared<CQ8Command::SPackedLists>();
    lists->values = std::move(values);
    lists->row0 = std::move(row0);
    lists->row1 = std::move(row1);
    return lists;
}

}  // namespace

TEST(Command, PackedListsReadAsTheTypedListsTheyHold)
{
    CQ8Command c;
    c.SetValueList(VARIANT::Bstr("replaced"));
    c.SetSecondValueList(VARIANT::Bstr("replaced too"));
    ASSERT_EQ(S_OK, c.SetPackedLists(Packed({7, 3, 9}, {1, 1, 2}, {40, 41, 1, 99})));
    ASSERT_NE(nullptr, c.PackedLists());

    // Copies share the numbers until they read them; each reads the same.
    CQ8Command copy;
    copy = c;
    ASSERT_EQ(c.PackedLists(), copy.PackedLists());
    // The source is read first and the copy second, so building the typed lists in one must not
    // disturb the numbers the other still shares.
    for (CQ8Command* each : {&c, &copy}) {
        ASSERT_NE(nullptr, each->ValueList());
        EXPECT_EQ(I4Vector({7, 3, 9}), *each->ValueList());
        // Reading the first list is enough for PackedLists to answer null, yet the second list
        // must still be readable afterwards.
        EXPECT_EQ(nullptr, each->PackedLists());
        // The shorter row sets the length.
        ASSERT_NE(nullptr, each->SecondValueList());
        // row0 has three values and row1 four, so there are three columns and the 99 is dropped.
        EXPECT_EQ(I4Rows({1, 1, 2}, {40, 41, 1}), *each->SecondValueList());
        VARIANT out;
        EXPECT_EQ(S_OK, each->GetSecondValueList(&out));
        EXPECT_EQ(*each->SecondValueList(), out);
    }

    // A list set replaces its numbers; the other list still reads from them.
    CQ8Command set;
    set.SetPackedLists(Packed({5}, {}, {}));
    set.SetValueList(VARIANT::I4(12));
    EXPECT_EQ(nullptr, set.PackedLists());
    EXPECT_EQ(VARIANT::I4(12), *set.ValueList());
    ASSERT_NE(nullptr, set.SecondValueList());
    // Empty rows give an array of 2 x 0, not a missing list. Null is kept for a command that was
    // given no list, as the assignment from a plain command shows next.
    EXPECT_EQ(I4Rows({}, {}), *set.SecondValueList());
    CQ8Command plain;
    set = plain;
    EXPECT_EQ(nullptr, set.ValueList());
    EXPECT_EQ(nullptr, set.SecondValueList());
    EXPECT_EQ(E_INVALIDARG, set.SetPackedLists(nullptr));
}
