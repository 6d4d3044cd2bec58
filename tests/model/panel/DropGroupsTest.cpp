// The panel's drop-target groups: the container's rules (ids, names,
// members, the two writers and the reader, damaged trees) and the commands
// of type 22 run through the document manager with undo and redo, with the
// draggable buttons on unread pages following a deleted or renamed group.
#include "StoredPagesFixture.h"
#include "model/command/CommandTypes.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ8DropGroupContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace PanelTest;
using Q8DataModel::CQ8DropGroupContainer;
using Q8DataModel::CQ8DropTargetGroup;

namespace {

// Tests drop-target groups on two levels. The DropGroupContainer tests call a container directly,
// without a panel, and compare the item trees it writes and reads. The DropGroupCommandsTest tests
// send commands through Execute, Undo and Redo and then look at the panel's groups, at the records
// kept for draggable buttons and at pages that exist only in storage. Add builds input trees for
// both levels, while Members and Ids turn members and groups into short values that one comparison
// can check, order included.
constexpr HRESULT kCorrupt = CQ8DropTargetGroup::kCorruptData;
constexpr HRESULT kDuplicate = CQ8DropTargetGroup::kDuplicateButton;
constexpr HRESULT kNameTaken = CQ8DropGroupContainer::kNameNotUnique;

// The new child is handed to the parent, and the returned pointer serves only to nest further
// items below it. Without a value the item is a plain container for children.
CQ7DataModelItem* Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT v = VARIANT())
{
    auto* child = new CQ7DataModelItem(id, &v);
    EXPECT_EQ(parent->AddChild(child), S_OK);
    return child;
}

// "index:page/button" of the members in the order written.
std::string Members(const CQ7DataModelItem& groupItem)
{
    // Indices are read as 16-bit values, page and button ids as 32-bit ones. Every member must
    // carry all three items, because they are used without a check. Each member ends in a blank,
    // so expected strings do too; a group without a member list gives an empty string.
    std::string s;
    const CQ7DataModelItem* list = groupItem.FindChild(kPropDropGroupItemList);
    for (std::int32_t i = 0; list && i < list->ChildCount(); ++i) {
        const CQ7DataModelItem* m = list->ChildAt(i);
        s += std::to_string(m->FindChild(kPropDropGroupItemIndex)->Value().iVal()) + ":" +
             std::to_string(m->FindChild(kPropDropGroupItemPageId)->Value().lVal()) + "/" +
             std::to_string(m->FindChild(kPropDropGroupItemButtonId)->Value().lVal()) + " ";
    }
    return s;
}

std::vector<std::int32_t> Ids(const CQ8DropGroupContainer& c)
{
    // The ids stay in the container's own order and are not sorted, so a comparison also shows
    // where a new group was placed.
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < c.Count(); ++n) ids.push_back(c.At(n)->ID());
    return ids;
}

}  // namespace

TEST(DropGroupContainer, LowestFreeIdsAndUniqueNames)
{
    CQ8DropGroupContainer c(nullptr);
    ASSERT_EQ(c.CreateGroup("One", 0), S_OK);
    ASSERT_EQ(c.CreateGroup("Two", 0), S_OK);
    ASSERT_EQ(c.CreateGroup("Three", 0), S_OK);
    EXPECT_EQ(Ids(c), (std::vector<std::int32_t>{1, 2, 3}));
    CQ8DropTargetGroup* two = nullptr;
    ASSERT_EQ(c.FindGroup(2, &two), S_OK);
    ASSERT_EQ(c.DeleteGroup(two), S_OK);
    ASSERT_EQ(c.CreateGroup("Four", 0), S_OK);
    // Id 2 was free again and is reused, but the new group goes to the end of the list: an id says
    // nothing about a position.
    EXPECT_EQ(Ids(c), (std::vector<std::int32_t>{1, 3, 2}));
    ASSERT_EQ(c.CreateGroup("Five", 0), S_OK);
    // With 1, 2 and 3 taken the next id is 4, and the group sits at position 3.
    EXPECT_EQ(c.At(3)->ID(), 4);
    ASSERT_EQ(c.CreateGroup("Nine", 9), S_OK);  // a given id is kept

    // Names are compared without regard to letter case, so ONE collides with One.
    EXPECT_EQ(c.CreateGroup("ONE", 0), kNameTaken);
    // An empty name gives S_FALSE here, while the variant form answers E_INVALIDARG for it, as it
    // does for a value that is no string.
    EXPECT_EQ(c.CreateGroup("", 0), S_FALSE);
    EXPECT_EQ(c.CreateGroupFromVariant(VARIANT::Bstr(""), 0), E_INVALIDARG);
    EXPECT_EQ(c.CreateGroupFromVariant(VARIANT::I4(5), 0), E_INVALIDARG);
    EXPECT_EQ(c.CreateGroup(std::string(260, 'n'), 0), S_FALSE);  // the name setter refuses it
    EXPECT_EQ(c.CheckGroupNameUnique(VARIANT::Bstr("nine")), kNameTaken);
    // A value that is not a string cannot collide with a name, so the check passes it.
    EXPECT_EQ(c.CheckGroupNameUnique(VARIANT::I4(1)), S_OK);
    // Id 0 is refused as an argument, whereas 7 is a valid id that no group has; the two answers
    // must stay distinct.
    EXPECT_EQ(c.FindGroup(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(c.FindGroup(7, nullptr), S_FALSE);
    // One, Three, Four, Five and Nine remain: none of the refused creations left a half-made group
    // behind.
    EXPECT_EQ(c.Count(), 5);

    // Members: a button once per group; the next index follows the greatest.
    std::int32_t index = -1;
    ASSERT_EQ(c.AddTarget(1, 3, 4, "Main", "Key", &index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(c.AddTarget(1, 3, 4, "Main", "Key", &index), kDuplicate);
    EXPECT_EQ(c.AddTarget(1, 0, 4, "Main", "Key", &index), E_INVALIDARG);
    EXPECT_EQ(c.AddTarget(8, 3, 5, "Main", "Key", &index), S_FALSE);  // no group 8
    // The same button may belong to several groups; only a second entry within one group is a
    // duplicate.
    ASSERT_EQ(c.AddTarget(9, 3, 4, "Main", "Key", &index), S_OK);
    std::vector<std::int32_t> holding;
    EXPECT_EQ(c.GroupsContaining(3, 4, &holding), S_OK);
    // Group 9 was created last, so it is also reported last.
    EXPECT_EQ(holding, (std::vector<std::int32_t>{1, 9}));
}

TEST(DropGroupContainer, WritersGiveIndicesAsTheirFormsSayAndReadBack)
{
    CQ8DropGroupContainer c(nullptr);
    ASSERT_EQ(c.CreateGroup("Pads", 4), S_OK);
    ASSERT_EQ(c.CreateGroup("Empty", 0), S_OK);  // the lowest free id: 1
    CQ8DropTargetGroup* pads = nullptr;
    ASSERT_EQ(c.FindGroup(4, &pads), S_OK);
    // Button b receives index b - 1, which makes the gaps left by the removals below easy to
    // follow.
    for (std::int32_t b = 1; b <= 6; ++b) {
        std::int32_t index = -1;
        ASSERT_EQ(pads->AddMember(2, b, "Main", "B" + std::to_string(b), &index, false), S_OK);
    }
    // Indices 0..5; members 1, 3 and 4 go: 0, 2 and 5 stay with gaps.
    for (std::int32_t b : {2, 4, 5}) ASSERT_EQ(pads->RemoveMember(2, b), S_OK);
    // The next index is the greatest one in use plus one, here 5 + 1 = 6. The gaps at 1, 3 and 4
    // are not filled, so an index that was given up in between does not come back for another
    // button.
    std::int32_t next = -1;
    ASSERT_EQ(pads->AddMember(3, 1, "Other", "X", &next, false), S_OK);
    EXPECT_EQ(next, 6);
    // The extra member goes again, so that the comparisons below see just the three members on
    // page 2.
    ASSERT_EQ(pads->RemoveMember(3, 1), S_OK);

    // The group's snapshot keeps the stored indices.
    CQ7DataModelItem snapshot(kPropPanelDropGroupList);
    ASSERT_EQ(pads->WriteData(&snapshot), S_OK);
    // The entry 2:2/3 reads as index 2, page 2, button 3.
    EXPECT_EQ(Members(*snapshot.ChildAt(0)), "0:2/1 2:2/3 5:2/6 ");
    // The project form writes positions; a group without members has no list.
    CQ7DataModelItem root(kPropPanelPanel);
    ASSERT_EQ(c.WriteData(&root), S_OK);
    const CQ7DataModelItem* list = root.FindChild(kPropPanelDropGroupList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ChildCount(), 2);
    // The same three members now count 0, 1, 2 without gaps, still in the order of their stored
    // indices.
    EXPECT_EQ(Members(*list->ChildAt(0)), "0:2/1 1:2/3 2:2/6 ");
    EXPECT_EQ(list->ChildAt(1)->FindChild(kPropDropGroupItemList), nullptr);
    const CQ7DataModelItem* member = list->ChildAt(0)->FindChild(kPropDropGroupItemList)->ChildAt(0);
    EXPECT_EQ(member->FindChild(kPropDropGroupItemAddressPort)->Value().lVal(), 1);  // no address code
    EXPECT_EQ(member->FindChild(kPropDropGroupItemAddressCode)->Value().lVal(), 0);

    CQ8DropGroupContainer read(nullptr);
    ASSERT_EQ(read.ReadData(list), S_OK);
    // Reading keeps the written ids and their order: 4 stays in front of 1 and nothing is numbered
    // afresh.
    ASSERT_EQ(Ids(read), (std::vector<std::int32_t>{4, 1}));
    // The snapshot form writes stored indices, so it shows what the reader really took over. These
    // are the positions 0, 1, 2 from the project form; the old gaps do not survive a save and
    // load.
    CQ7DataModelItem again(kPropPanelDropGroupList);
    read.At(0)->WriteData(&again);
    EXPECT_EQ(Members(*again.ChildAt(0)), "0:2/1 1:2/3 2:2/6 ");
    EXPECT_EQ(read.At(0)->Name(), "Pads");
    // An empty container writes nothing.
    CQ7DataModelItem none(kPropPanelPanel);
    EXPECT_EQ(CQ8DropGroupContainer(nullptr).WriteData(&none), S_OK);
    EXPECT_EQ(none.ChildCount(), 0);
}

TEST(DropGroupContainer, DamagedTreesAreRefusedWithoutLoss)
{
    // Each row pairs a damaged list with the result of reading it and with the ids of the groups
    // that must be in the container afterwards, even when reading fails.
    struct Row {
        const char* what;
        // This is a plain function pointer, so only lambdas without captures can be used as
        // builders.
        void (*build)(CQ7DataModelItem& list);
        HRESULT expected;
        std::vector<std::int32_t> ids;
    };
    // Builds a complete group and returns its empty member list, to which the rows add their
    // damaged members.
    auto group = [](CQ7DataModelItem& list, std::int32_t id, const char* name) {
        CQ7DataModelItem* g = Add(&list, kPropDropGroupEntry);
        Add(g, kPropDropGroupId, VARIANT::I4(id));
        Add(g, kPropDropGroupName, VARIANT::Bstr(name));
        return Add(g, kPropDropGroupItemList);
    };
    // The static copy lets the builders below use the helper: a static variable needs no capture,
    // and a capture would stop them from converting to function pointers.
    static decltype(group) g = group;
    const Row rows[] = {
        {"repeated name", [](CQ7DataModelItem& l) { g(l, 1, "A"); g(l, 2, "a"); }, kNameTaken, {1}},
        {"no id", [](CQ7DataModelItem& l) {
             // An entry without an id is passed over and is no error: the result is S_OK with no
             // group.
             CQ7DataModelItem* e = Add(&l, kPropDropGroupEntry);
             Add(e, kPropDropGroupName, VARIANT::Bstr("A"));
         }, S_OK, {}},
        {"member without index", [](CQ7DataModelItem& l) {
             // Everything but the index is present. The whole read reports corrupt data, yet group
             // 1 itself stays in the container.
             CQ7DataModelItem* m = Add(g(l, 1, "A"), kPropDropGroupItem);
             Add(m, kPropDropGroupItemPageId, VARIANT::I4(2));
             Add(m, kPropDropGroupItemButtonId, VARIANT::I4(3));
         }, kCorrupt, {1}},
        {"member of page 0", [](CQ7DataModelItem& l) {
             // Here the index is present and the page id is the only fault, since 0 is no valid
             // page.
             CQ7DataModelItem* m = Add(g(l, 1, "A"), kPropDropGroupItem);
             Add(m, kPropDropGroupItemIndex, VARIANT::I2(0));
             Add(m, kPropDropGroupItemPageId, VARIANT::I4(0));
             Add(m, kPropDropGroupItemButtonId, VARIANT::I4(3));
         }, kCorrupt, {1}},
        {"button twice", [](CQ7DataModelItem& l) {
             CQ7DataModelItem* items = g(l, 1, "A");
             // The two members differ in their index but name the same page and button, and that
             // pair is what decides about a duplicate.
             for (std::int16_t i : {0, 1}) {
                 CQ7DataModelItem* m = Add(items, kPropDropGroupItem);
                 Add(m, kPropDropGroupItemIndex, VARIANT::I2(i));
                 Add(m, kPropDropGroupItemPageId, VARIANT::I4(2));
                 Add(m, kPropDropGroupItemButtonId, VARIANT::I4(3));
             }
         }, kDuplicate, {1}},
        {"an id that is no number", [](CQ7DataModelItem& l) {
             // An id of the wrong type is treated like a missing one, so the entry is passed over.
             // The additional child at its end does not alter that.
             CQ7DataModelItem* e = Add(&l, kPropDropGroupEntry);
             Add(e, kPropDropGroupId, VARIANT::Bstr("seven"));
             Add(e, kPropDropGroupName, VARIANT::Bstr("A"));
             Add(e, 0x999);
         }, S_OK, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CQ7DataModelItem list(kPropPanelDropGroupList);
        r.build(list);
        CQ8DropGroupContainer c(nullptr);
        EXPECT_EQ(c.ReadData(&list), r.expected);
        EXPECT_EQ(Ids(c), r.ids);
    }
    // Unlike the rows above, these calls get a wrong root item or none at all, which is an
    // argument error and not damaged data.
    CQ8DropGroupContainer c(nullptr);
    CQ7DataModelItem wrong(kPropPanelPanel);
    EXPECT_EQ(c.ReadData(&wrong), E_INVALIDARG);
    EXPECT_EQ(c.ReadData(nullptr), E_INVALIDARG);

    // A pasted group tree of another shape.
    CQ8DropTargetGroup pasted;
    CQ7DataModelItem root(kPropPanelPanel);
    // The root has no group list yet; after the next line it has an empty one. Both count as
    // corrupt, because a pasted group needs an entry to read from.
    EXPECT_EQ(pasted.ReadData(&root, &c, 3), kCorrupt);
    Add(&root, kPropPanelDropGroupList);
    EXPECT_EQ(pasted.ReadData(&root, &c, 3), kCorrupt);
    CQ7DataModelItem deep(kPropPanelPanel);
    CQ7DataModelItem* at = &deep;
    // The loop nests 50 items in a single chain with no member data in it. The member reader has
    // to refuse such a tree.
    for (int i = 0; i < 50; ++i) at = Add(at, kPropPanelPanel);
    EXPECT_EQ(pasted.ReadMember(&deep), kCorrupt);
}

namespace {

// Adds to the stored-pages fixture what the command tests share: building group commands, and
// looking up groups, buttons and records afterwards, also when the button's page has to be read
// first.
class DropGroupCommandsTest : public StoredPagesFixture {
protected:
    // The item id says what the command acts on: the name item stands for the whole group and
    // kPropDropGroupItem for one member. A group id of 0 names no group, which suits a creation or
    // a deletion that finds its group by name.
    std::unique_ptr<CQ8Command> GroupCommand(std::int32_t action, std::int32_t itemId, const VARIANT& value,
                                             std::int32_t groupId = 0)
    {
        auto c = MakeCommand(CT_DropGroup, action, panelId, 0, 0, 0, itemId, value);
        c->SetDropGroupID(groupId);
        return c;
    }
    // The lookup's result is ignored on purpose: id starts at 0 and stays so when nothing is
    // found, so 0 means that no group has the name.
    std::int32_t GroupId(const std::string& name)
    {
        std::int32_t id = 0;
        panel->GetDropGroupIDByName(name, &id);
        return id;
    }
    // Reads the drop group stored on a button, loading its page first if need be. The two failures
    // return texts of their own, so that neither can pass for the empty string of a button without
    // a group.
    std::string DropGroupOf(std::int32_t pageId, std::int32_t buttonId)
    {
        // This command is not executed; it only carries the page reference that ResolveReference
        // needs to bring the page in.
        CQ8Command load;
        load.SetType(CT_Page);
        load.SetPageID(pageId);
        if (panel->ResolveReference(&load) != S_OK) return "unreadable";
        CQ7Button* b = nullptr;
        if (PageOf(pageId)->GetButton(buttonId, &b) != S_OK) return "no button";
        VARIANT v;
        b->GetProperty(kPropButtonDropGroup, &v, 0);
        return v.bstrVal();
    }
    // Counts the records of draggable buttons. They are kept apart from the pages, so the count
    // works without reading a page.
    std::size_t Records()
    {
        std::vector<CQ8ButtonDropGroupMap> records;
        panel->ButtonServiceObject()->ButtonMaps().GetDropGroupMaps(&records);
        return records.size();
    }
    // A draggable button of the group on a page that is then stored only.
    std::int32_t UnreadPageWithDraggables(const std::string& name, const std::string& group)
    {
        const std::int32_t id = LoadedPage(name);
        for (std::int32_t b : {1, 2}) {
            CQ7Button* button = AddButton(id, b);
            button->SetProperty(kPropButtonDragDropType, VARIANT::I2(1));
            button->SetProperty(kPropButtonDropGroup, VARIANT::Bstr(group));
        }
        // From here on the buttons exist only in storage, and a command that has to change them
        // must read the page first.
        Store(id);
        return id;
    }
};

}  // namespace

TEST_F(DropGroupCommandsTest, CreateRenameTargetsDeleteAndPasteBackThroughUndo)
{
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_Create, kPropDropGroupName, VARIANT::Bstr("Pads"))));
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_Create, kPropDropGroupName, VARIANT::Bstr("Bins"))));
    EXPECT_EQ(Execute(GroupCommand(CA_Create, kPropDropGroupName, VARIANT::Bstr("PADS"))), kNameTaken);
    // This undo takes back Bins, so the refused creation just before it left no undo entry.
    EXPECT_EQ(S_OK, Undo());  // Bins
    EXPECT_EQ(S_OK, Redo());
    const std::int32_t pads = GroupId("Pads");
    ASSERT_EQ(pads, 1);

    // The target is described by children of the command's data item: the page and button ids, and
    // the names that are kept beside them.
    auto add = GroupCommand(CA_Create, kPropDropGroupItem, VARIANT(), pads);
    Add(add->DataItem(), kPropDropGroupItemPageId, VARIANT::I4(pageId));
    Add(add->DataItem(), kPropDropGroupItemPageName, VARIANT::Bstr("Main"));
    Add(add->DataItem(), kPropDropGroupItemButtonId, VARIANT::I4(7));
    Add(add->DataItem(), kPropDropGroupItemButtonName, VARIANT::Bstr("Seven"));
    ASSERT_EQ(S_OK, Execute(std::move(add)));
    // The start value is neither a valid index nor the -1 of a missing member, so it cannot be
    // taken for an answer.
    std::int32_t index = -2;
    ASSERT_EQ(S_OK, panel->GetDropTargetIndex(pads, pageId, 7, &index));
    EXPECT_EQ(index, 0);

    // A rename to another group's name is refused; other letter case of its
    // own name is a rename.
    EXPECT_EQ(Execute(GroupCommand(CA_SetValue, kPropDropGroupName, VARIANT::Bstr("bins"), pads)), kNameTaken);
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_SetValue, kPropDropGroupName, VARIANT::Bstr("PADS"), pads)));
    // The lookup ignores letter case as well, so the old spelling still finds the renamed group
    // under the same id.
    EXPECT_EQ(GroupId("Pads"), pads);
    // A group's id cannot be changed by a command, even to one that is free.
    EXPECT_EQ(Execute(GroupCommand(CA_SetValue, kPropDropGroupId, VARIANT::I4(5), pads)), E_FAIL);
    // One undo is enough to reach the old spelling, because the two refused commands around the
    // rename added no step.
    ASSERT_EQ(S_OK, Undo());
    CQ8DropTargetGroup* group = nullptr;
    ASSERT_EQ(S_OK, panel->GetDropGroup(pads, &group));
    EXPECT_EQ(group->Name(), "Pads");

    // Remove the target, undo brings it back.
    auto remove = GroupCommand(CA_Destroy, kPropDropGroupItem, VARIANT(), pads);
    // The page and button ids are enough to find the member to remove; no names are needed.
    Add(remove->DataItem(), kPropDropGroupItemPageId, VARIANT::I4(pageId));
    Add(remove->DataItem(), kPropDropGroupItemButtonId, VARIANT::I4(7));
    ASSERT_EQ(S_OK, Execute(std::move(remove)));
    panel->GetDropTargetIndex(pads, pageId, 7, &index);
    // A button that is not in the group gives -1 here, while the group itself still exists.
    EXPECT_EQ(index, -1);
    ASSERT_EQ(S_OK, Undo());
    panel->GetDropTargetIndex(pads, pageId, 7, &index);
    EXPECT_EQ(index, 0);

    // Delete with draggable buttons on an unread page; one undo restores
    // the group with its member and the buttons.
    const std::int32_t far = UnreadPageWithDraggables("Far", "Pads");
    // There is one record for each of the two draggable buttons on the stored page.
    ASSERT_EQ(Records(), 2u);
    // Remembered to prove that the deletion reads the page exactly once, although two buttons on
    // it have to change.
    const int reads = storage.pageReads;
    // The group id is 0 here, so the group is found by its name, again without regard to letter
    // case.
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_Destroy, kPropDropGroupName, VARIANT::Bstr("pads"))));
    EXPECT_EQ(storage.pageReads, reads + 1);
    EXPECT_EQ(GroupId("Pads"), 0);
    // Deleting the group also empties the drop group property of its draggable buttons, and with
    // that their records go.
    EXPECT_EQ(DropGroupOf(far, 1), "");
    EXPECT_EQ(DropGroupOf(far, 2), "");
    EXPECT_EQ(Records(), 0u);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(GroupId("Pads"), pads);
    EXPECT_EQ(DropGroupOf(far, 1), "Pads");
    EXPECT_EQ(DropGroupOf(far, 2), "Pads");
    EXPECT_EQ(Records(), 2u);
    panel->GetDropTargetIndex(pads, pageId, 7, &index);
    EXPECT_EQ(index, 0);
    // After the undo put everything back, the redo has to find and clear the same buttons again.
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(GroupId("Pads"), 0);
    EXPECT_EQ(DropGroupOf(far, 1), "");
}

TEST_F(DropGroupCommandsTest, RenamingAGroupRenamesItsDraggableButtons)
{
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_Create, kPropDropGroupName, VARIANT::Bstr("Pads"))));
    // The buttons carry the name in lower case while the group is called Pads. They must still
    // count as buttons of that group.
    const std::int32_t far = UnreadPageWithDraggables("Far", "pads");
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_SetValue, kPropDropGroupName, VARIANT::Bstr("Keys"), GroupId("Pads"))));
    EXPECT_EQ(DropGroupOf(far, 1), "Keys");
    EXPECT_EQ(DropGroupOf(far, 2), "Keys");
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(GroupId("Pads"), 1);
    // The undo gives the buttons back their own spelling and not that of the group, so the old
    // value of each button has to be remembered.
    EXPECT_EQ(DropGroupOf(far, 1), "pads");
    EXPECT_EQ(DropGroupOf(far, 2), "pads");
}

TEST_F(DropGroupCommandsTest, AFailedPasteKeepsTheGroupItWouldReplace)
{
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_Create, kPropDropGroupName, VARIANT::Bstr("Pads"))));
    struct Row {
        const char* what;
        std::string text;
        std::int32_t id;
        HRESULT expected;
    };
    // A tree that parses well but holds a group entry without id and name. It is turned into text
    // because a paste command carries its group as text.
    CQ7DataModelItem bad(kPropPanelPanel);
    Add(Add(&bad, kPropPanelDropGroupList), kPropDropGroupEntry);
    VARIANT badText;
    transport.FormatText(kTransportFormatXmlText, &badText, &bad, 0);
    // The negative id uses the same text as the row before it but gives another error, so the id
    // is checked before the content matters.
    const Row rows[] = {
        {"not a tree", "((", 1, E_FAIL},
        {"a group without name", badText.bstrVal(), 1, kCorrupt},
        {"a negative id", badText.bstrVal(), -3, E_INVALIDARG},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The id aims at the existing group 1 in the first two rows, where a successful paste
        // would take its place.
        auto paste = GroupCommand(CA_Paste, kPropDropGroupName, VARIANT::Bstr("Pads"), r.id);
        paste->SetText(VARIANT::Bstr(r.text));
        paste->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(Execute(std::move(paste)), r.expected);
        CQ8DropTargetGroup* group = nullptr;
        // The old group may only give way once the new one has been read completely; otherwise a
        // failed paste would lose it.
        ASSERT_EQ(S_OK, panel->GetDropGroup(1, &group));
        EXPECT_EQ(group->Name(), "Pads");
    }
}

TEST_F(DropGroupCommandsTest, RemovedButtonsLeaveTheirGroupsAndRenamedPagesCarryTheirName)
{
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_Create, kPropDropGroupName, VARIANT::Bstr("Pads"))));
    ASSERT_EQ(S_OK, Execute(GroupCommand(CA_Create, kPropDropGroupName, VARIANT::Bstr("Bins"))));
    auto button = MakeCommand(CT_Button, CA_Create, panelId, pageId);
    ASSERT_EQ(S_OK, Execute(std::move(button)));
    const std::int32_t id = 1;
    ASSERT_NE(Button(id), nullptr);
    std::int32_t index = 0;
    // The members are added to the container directly, past the commands, so they leave no undo
    // step of their own.
    for (const char* group : {"Pads", "Bins"})
        ASSERT_EQ(S_OK, panel->DropGroups()->AddTarget(GroupId(group), pageId, id, "Main", "B", &index));

    // A page rename reaches the members' page names.
    ASSERT_EQ(S_OK, Execute(MakeCommand(CT_Page, CA_SetValue, panelId, pageId, 0, 0, kPropPageName,
                                        VARIANT::Bstr("Home"))));
    CQ8DropTargetGroup* pads = nullptr;
    ASSERT_EQ(S_OK, panel->GetDropGroup(GroupId("Pads"), &pads));
    const Q8DataModel::CQ8DropGroupItem* member = nullptr;
    ASSERT_EQ(S_OK, pads->GetItem(0, &member));
    // Members keep a copy of the page name, and this copy must follow the rename.
    EXPECT_EQ(member->pageName, "Home");

    // Deleting the button takes it out of both groups in the same step.
    ASSERT_EQ(S_OK, Execute(MakeCommand(CT_Button, CA_Destroy, panelId, pageId, id)));
    for (const char* group : {"Pads", "Bins"}) {
        SCOPED_TRACE(group);
        panel->GetDropTargetIndex(GroupId(group), pageId, id, &index);
        EXPECT_EQ(index, -1);
    }
    // One step brings back the button and its place in both groups, each at index 0 as before.
    ASSERT_EQ(S_OK, Undo());
    ASSERT_NE(Button(id), nullptr);
    for (const char* group : {"Pads", "Bins"}) {
        SCOPED_TRACE(group);
        panel->GetDropTargetIndex(GroupId(group), pageId, id, &index);
        EXPECT_EQ(index, 0);
    }
}

TEST_F(DropGroupCommandsTest, TheDocumentManagerAnswersTheDropGroupQueriesOfAPanel)
{
    CQ8DropGroupContainer* groups = panel->DropGroups();
    // Ids 3 and 1 in this order make sure that a position cannot be mistaken for an id below:
    // position 0 is group 3 and position 1 is group 1.
    ASSERT_EQ(groups->CreateGroup("Pads", 3), S_OK);
    ASSERT_EQ(groups->CreateGroup("Keys", 0), S_OK);  // the lowest free id: 1
    std::int32_t index = -1;
    ASSERT_EQ(groups->AddTarget(3, 2, 7, "Main", "Pad", &index), S_OK);
    CQ7PanelButtonMaps& maps = panel->ButtonServiceObject()->ButtonMaps();
    // The records are entered directly in the maps, so the answers below come from there and not
    // from buttons on pages.
    ASSERT_EQ(maps.AddButtonDropTargetMap(2, 7, "Main", "Pad"), S_OK);
    ASSERT_EQ(maps.AddButtonDropGroupMap(3, "Pads", 2, "Main", 5, "Drag"), S_OK);

    // Every query refuses a panel id below 1 and answers 1 for a panel that is not open.
    std::vector<CQ8ButtonDropGroupMap> groupMaps;
    std::vector<CQ8ButtonDropTargetMap> targetMaps;
    CQ8DropTargetGroup* group = nullptr;
    std::int32_t number = 0;
    VARIANT name;
    // Each call takes only the panel id and fixes all other arguments to valid ones, so a refusal
    // can come from nothing but the panel id.
    struct Row {
        const char* name;
        std::function<HRESULT(std::int32_t)> call;
    };
    const std::vector<Row> rows = {
        {"GetDropTargetIndex", [&](std::int32_t p) { return manager.GetDropTargetIndex(p, 3, 2, 7, &number); }},
        {"GetDropGroupMaps", [&](std::int32_t p) { return manager.GetDropGroupMaps(p, &groupMaps); }},
        {"GetDropTargetMaps", [&](std::int32_t p) { return manager.GetDropTargetMaps(p, &targetMaps); }},
        {"GetDropGroup", [&](std::int32_t p) { return manager.GetDropGroup(p, 3, &group); }},
        {"GetDropGroupCount", [&](std::int32_t p) { return manager.GetDropGroupCount(p, &number); }},
        {"GetDropGroupName", [&](std::int32_t p) { return manager.GetDropGroupName(p, 3, kPropDropGroupName, &name); }},
        {"GetDropGroupIDByIndex", [&](std::int32_t p) { return manager.GetDropGroupIDByIndex(p, 0, &number); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(0), E_INVALIDARG);
        EXPECT_EQ(row.call(-1), E_INVALIDARG);
        EXPECT_EQ(row.call(panelId + 40), S_FALSE);
        EXPECT_EQ(row.call(panelId), S_OK);
    }

    // The open panel's answers.
    ASSERT_EQ(manager.GetDropTargetIndex(panelId, 3, 2, 7, &number), S_OK);
    EXPECT_EQ(number, 0);
    ASSERT_EQ(manager.GetDropTargetIndex(panelId, 3, 2, 8, &number), S_OK);
    EXPECT_EQ(number, -1);  // no member
    // A missing group is a failure, whereas a button missing from an existing group is a
    // successful answer of -1.
    EXPECT_EQ(manager.GetDropTargetIndex(panelId, 9, 2, 7, &number), E_FAIL);  // no such group
    EXPECT_EQ(manager.GetDropTargetIndex(panelId, 3, 0, 7, &number), E_INVALIDARG);
    ASSERT_EQ(manager.GetDropGroupMaps(panelId, &groupMaps), S_OK);
    ASSERT_EQ(groupMaps.size(), 1u);
    EXPECT_EQ(groupMaps[0].groupName, "Pads");
    EXPECT_EQ(groupMaps[0].buttonId, 5);
    ASSERT_EQ(manager.GetDropTargetMaps(panelId, &targetMaps), S_OK);
    ASSERT_EQ(targetMaps.size(), 1u);
    EXPECT_EQ(targetMaps[0].buttonName, "Pad");
    EXPECT_EQ(manager.GetDropGroupMaps(panelId, nullptr), E_INVALIDARG);
    EXPECT_EQ(manager.GetDropTargetMaps(panelId, nullptr), E_INVALIDARG);
    ASSERT_EQ(manager.GetDropGroup(panelId, 3, &group), S_OK);
    EXPECT_EQ(group->Name(), "Pads");
    EXPECT_EQ(manager.GetDropGroup(panelId, 3, nullptr), E_INVALIDARG);
    ASSERT_EQ(manager.GetDropGroupCount(panelId, &number), S_OK);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(manager.GetDropGroupCount(panelId, nullptr), E_INVALIDARG);

    ASSERT_EQ(manager.GetDropGroupName(panelId, 1, kPropDropGroupName, &name), S_OK);
    EXPECT_EQ(name.vt(), VT_BSTR);
    EXPECT_EQ(name.bstrVal(), "Keys");
    // Only the name property is answered, even for an existing group.
    EXPECT_EQ(manager.GetDropGroupName(panelId, 1, kPropDropGroupId, &name), E_INVALIDARG);
    EXPECT_EQ(manager.GetDropGroupName(panelId, 0, kPropDropGroupName, &name), E_INVALIDARG);
    EXPECT_EQ(manager.GetDropGroupName(panelId, 1, kPropDropGroupName, nullptr), E_INVALIDARG);
    EXPECT_EQ(manager.GetDropGroupName(panelId, 5, kPropDropGroupName, &name), S_FALSE);  // no such group

    // Ids by index in the groups' order.
    ASSERT_EQ(manager.GetDropGroupIDByIndex(panelId, 0, &number), S_OK);
    EXPECT_EQ(number, 3);
    ASSERT_EQ(manager.GetDropGroupIDByIndex(panelId, 1, &number), S_OK);
    EXPECT_EQ(number, 1);
    // With two groups the valid positions are 0 and 1, so the count itself is already out of
    // range.
    EXPECT_EQ(manager.GetDropGroupIDByIndex(panelId, 2, &number), E_INVALIDARG);
    EXPECT_EQ(manager.GetDropGroupIDByIndex(panelId, -1, &number), E_INVALIDARG);
    EXPECT_EQ(manager.GetDropGroupIDByIndex(panelId, 0, nullptr), E_INVALIDARG);
}

TEST_F(DropGroupCommandsTest, APanelWithoutGroupsOrRecordsAnswersAsItsListsSay)
{
    // The vector starts with one element so that a call which clears it without having records to
    // give would be noticed.
    std::vector<CQ8ButtonDropGroupMap> groupMaps(1);
    EXPECT_EQ(manager.GetDropGroupMaps(panelId, &groupMaps), S_FALSE);
    EXPECT_EQ(groupMaps.size(), 1u);  // untouched
    std::int32_t number = 7;
    ASSERT_EQ(manager.GetDropGroupCount(panelId, &number), S_OK);
    EXPECT_EQ(number, 0);
    // Without any group even position 0 gives E_FAIL, unlike the E_INVALIDARG for a position past
    // the end of a filled list.
    EXPECT_EQ(manager.GetDropGroupIDByIndex(panelId, 0, &number), E_FAIL);
}
