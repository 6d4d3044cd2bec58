/*
 * Exercises popup groups at three levels: a group object on its own, a panel that owns numbered
 * groups, and popup pages whose group is mirrored in the panel's groups and file-list entries. The
 * helpers turn groups and panels into vectors of strings, so one comparison checks order, gaps and
 * numbering together. The fixture files a list entry before its page under the same id; its tests
 * then change groups through the page and read the effect back from the panel. The last test
 * listens to a document manager's progress messages to pin the release order when a panel closes.
 */
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupGroup.h"

#include "model/core/CNotificationTarget.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Answer to a group name that matches an existing one apart from letter case. It is kept apart
// from E_INVALIDARG, which the tests expect for an empty or non-text name.
constexpr HRESULT kNotUnique = MakeHResult(0xF000080Au);

// Trims the empty slots at the end and no others, so a gap stays visible: slots holding A, nothing
// and C give {"A", "", "C"}, which matches no expected list here.
std::vector<std::string> Members(const CQ7PopupGroup& group)
{
    std::vector<std::string> out;
    // Goes by slot and not by MemberCount(), so a count that disagrees with the slots cannot hide
    // a leftover name.
    for (std::int32_t slot = 0; slot < CQ7PopupGroup::kMaxMembers; ++slot) out.push_back(group.MemberAt(slot));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// Names the members P0, P1 and so on, so a name's number equals its slot. More than kMaxMembers
// would fail the check in the loop, because a full group answers S_FALSE to a new name.
CQ7PopupGroup GroupOf(std::int32_t members)
{
    CQ7PopupGroup group("G");
    for (std::int32_t i = 0; i < members; ++i) EXPECT_EQ(S_OK, group.AddMember("P" + std::to_string(i)));
    return group;
}

// Gives "name#number" texts in the panel's list order, which need not be number order. A panel
// without groups gives an empty vector, since GetPopupGroups answers S_FALSE there.
std::vector<std::string> GroupNames(const CQ7Panel& panel)
{
    std::vector<CQ7PopupGroup> groups;
    std::vector<std::string> names;
    if (panel.GetPopupGroups(&groups) != S_OK) return names;
    for (const CQ7PopupGroup& g : groups) names.push_back(g.GroupName() + "#" + std::to_string(g.GroupNumber()));
    return names;
}

// Gives the panel's own group rather than a copy, so tests can change its members through the
// pointer. Null means not found. Look the group up again after a step that may delete it.
CQ7PopupGroup* Find(const CQ7Panel& panel, const std::string& name)
{
    CQ7PopupGroup* group = nullptr;
    return panel.FindPopupGroup(VARIANT::Bstr(name), &group) == S_OK ? group : nullptr;
}

}  // namespace

// A duplicate and an empty name answer S_OK yet add nothing, so the result alone does not tell
// whether the group grew: five calls leave three members.
TEST(PopupGroup, MembersFillTheSlotsInOrderWithoutGapsOrCaseDuplicates)
{
    CQ7PopupGroup group("Lights");
    EXPECT_EQ(S_OK, group.AddMember("One"));
    EXPECT_EQ(S_OK, group.AddMember("Two"));
    EXPECT_EQ(S_OK, group.AddMember("ONE"));  // the same member
    EXPECT_EQ(S_OK, group.AddMember(""));     // matches a free slot
    EXPECT_EQ(S_OK, group.AddMember("Three"));
    EXPECT_EQ(3, group.MemberCount());
    EXPECT_EQ((std::vector<std::string>{"One", "Two", "Three"}), Members(group));

    // Removal ignores letter case and closes the gap: Two and Three move down to slots 0 and 1,
    // which frees slot 2.
    EXPECT_EQ(S_OK, group.RemoveMember("one"));
    EXPECT_EQ((std::vector<std::string>{"Two", "Three"}), Members(group));
    EXPECT_EQ("", group.MemberAt(2));
    EXPECT_EQ(2, group.MemberCount());
    EXPECT_EQ(S_FALSE, group.RemoveMember("One"));
    // A free slot is not a member: the count must not drop.
    EXPECT_EQ(S_FALSE, group.RemoveMember(""));
    EXPECT_EQ(2, group.MemberCount());

    // With no name and no members, a removal is an invalid argument, not the S_FALSE of a missing
    // member, while a rename still answers S_FALSE.
    CQ7PopupGroup empty;
    EXPECT_EQ(E_INVALIDARG, empty.RemoveMember("x"));
    EXPECT_EQ(S_FALSE, empty.RenameMember("x", "y"));
}

// A full group still answers S_OK to a name it holds, so the search for a match has to come before
// the check for room.
TEST(PopupGroup, AFullGroupRefusesTheFiftyFirstUntilOneLeaves)
{
    CQ7PopupGroup group = GroupOf(50);
    EXPECT_EQ(S_FALSE, group.AddMember("Late"));
    EXPECT_EQ(S_OK, group.AddMember("p7"));  // already a member
    EXPECT_EQ(S_FALSE, group.AddMember(""));  // no free slot to match
    EXPECT_EQ(50, group.MemberCount());
    // P1 to P49 move down into slots 0 to 48. The one free slot is then the last, and that is
    // where Late lands.
    EXPECT_EQ(S_OK, group.RemoveMember("P0"));
    EXPECT_EQ("", group.MemberAt(49));
    EXPECT_EQ("P1", group.MemberAt(0));
    EXPECT_EQ(S_OK, group.AddMember("Late"));
    EXPECT_EQ("Late", group.MemberAt(49));
    EXPECT_EQ(50, group.MemberCount());
}

// The old name is matched without letter case and the new one stored as given: "b" finds B in slot
// 1 and leaves Bee there. Free slots are empty strings themselves, which is why an empty name on
// either side is refused.
TEST(PopupGroup, RenameTouchesOnlyListedNames)
{
    struct Row {
        std::string oldName, newName;
        HRESULT expected;
        std::vector<std::string> members;
    };
    const std::vector<Row> rows = {
        {"b", "Bee", S_OK, {"A", "Bee", "C"}},
        {"Z", "Y", S_FALSE, {"A", "B", "C"}},
        {"", "Y", S_FALSE, {"A", "B", "C"}},  // would fill the free slots
        {"A", "", S_FALSE, {"A", "B", "C"}},  // would leave a gap
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.oldName + " -> " + row.newName);
        CQ7PopupGroup group;
        for (const char* m : {"A", "B", "C"}) group.AddMember(m);
        EXPECT_EQ(row.expected, group.RenameMember(row.oldName, row.newName));
        EXPECT_EQ(row.members, Members(group));
        EXPECT_EQ(3, group.MemberCount());
    }
}

// Mode 1 gives an empty text even for a named group; modes 0 and 2 give the name. Null outputs
// answer S_FALSE here, not E_INVALIDARG.
TEST(PopupGroup, NameValueModesAndSameness)
{
    CQ7PopupGroup named("Doors");
    VARIANT v;
    EXPECT_EQ(S_OK, named.GetNameValue(&v, 1));
    EXPECT_EQ(VARIANT::Bstr(""), v);
    EXPECT_EQ(S_OK, named.GetNameValue(&v, 2));
    EXPECT_EQ(VARIANT::Bstr("Doors"), v);
    EXPECT_EQ(S_OK, named.GetNameValue(&v, 0));
    EXPECT_EQ(VARIANT::Bstr("Doors"), v);
    // The variant still holds Doors from the call before, so VT_EMPTY shows that the output is
    // cleared and not just left alone.
    EXPECT_EQ(S_OK, CQ7PopupGroup().GetNameValue(&v, 2));
    EXPECT_EQ(VT_EMPTY, v.vt());
    EXPECT_EQ(S_FALSE, named.GetNameValue(nullptr, 0));
    EXPECT_EQ(S_FALSE, named.GetName(nullptr));
    EXPECT_EQ(S_FALSE, named.GetGroupNumber(nullptr));

    // Sameness needs the name, in any letter case, and the number. Both groups start with the same
    // number, so changing one of them is enough to tell them apart.
    CQ7PopupGroup other("DOORS");
    EXPECT_TRUE(named.IsSameGroup(other));
    other.SetGroupNumber(2);
    EXPECT_FALSE(named.IsSameGroup(other));
}

// Removing B from A#1, B#2 and C#3 frees number 2, which D takes; E gets 4 because 1 to 3 are in
// use. The list keeps the order of creation, so the numbers do not rise along it.
TEST(PanelPopupGroups, NumbersTakeTheLowestFreeNumber)
{
    CQ7Panel panel(nullptr);
    for (const char* name : {"A", "B", "C"}) ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr(name)));
    ASSERT_EQ(S_OK, panel.RemovePopupGroup(Find(panel, "b")));
    EXPECT_EQ((std::vector<std::string>{"A#1", "C#3"}), GroupNames(panel));
    ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr("D")));
    ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr("E")));
    EXPECT_EQ((std::vector<std::string>{"A#1", "C#3", "D#2", "E#4"}), GroupNames(panel));
    EXPECT_EQ(4, panel.PopupGroupCount());
}

TEST(PanelPopupGroups, CreationRefusesBadAndCaseDuplicateNames)
{
    CQ7Panel panel(nullptr);
    ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr("Menu")));
    struct Row {
        const char* what;
        VARIANT name;
        HRESULT expected;
    };
    const std::vector<Row> rows = {
        {"case duplicate", VARIANT::Bstr("MENU"), kNotUnique},
        {"empty", VARIANT::Bstr(""), E_INVALIDARG},
        {"not a text", VARIANT::I4(3), E_INVALIDARG},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, panel.CreatePopupGroup(row.name));
        EXPECT_EQ(1, panel.PopupGroupCount());
    }
    EXPECT_EQ(kNotUnique, panel.CheckPopupGroupName(VARIANT::Bstr("menu")));
    EXPECT_EQ(S_OK, panel.CheckPopupGroupName(VARIANT::Bstr("Other")));
    // The check looks for clashes alone. A non-text value clashes with nothing and passes,
    // although CreatePopupGroup refuses it, so a passed check does not promise a successful
    // creation.
    EXPECT_EQ(S_OK, panel.CheckPopupGroupName(VARIANT::I4(1)));
}

TEST(PanelPopupGroups, FindListRemoveAndRename)
{
    CQ7Panel panel(nullptr);
    CQ7PopupGroup* found = nullptr;
    EXPECT_EQ(S_FALSE, panel.FindPopupGroup(VARIANT::Bstr("A"), &found));
    // Two filler groups, so that a vector left alone can be told from one that was cleared.
    std::vector<CQ7PopupGroup> list(2);
    EXPECT_EQ(S_FALSE, panel.GetPopupGroups(&list));
    EXPECT_EQ(2u, list.size());  // left as it was
    EXPECT_EQ(S_FALSE, panel.RemovePopupGroup(&list[0]));

    ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr("Alpha")));
    ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr("Beta")));
    CQ7PopupGroup* alpha = Find(panel, "ALPHA");
    ASSERT_NE(nullptr, alpha);
    EXPECT_EQ(alpha, Find(panel, "alpha"));  // the panel's own group
    EXPECT_EQ(S_FALSE, panel.FindPopupGroup(VARIANT::Bstr(""), &found));
    EXPECT_EQ(S_FALSE, panel.FindPopupGroup(VARIANT::I4(1), &found));
    EXPECT_EQ(S_FALSE, panel.FindPopupGroup(VARIANT::Bstr("Alpha"), nullptr));
    alpha->AddMember("Pop1");
    alpha->AddMember("Pop2");
    // Beta lists the same popup in another spelling, so one rename has to reach both groups.
    Find(panel, "Beta")->AddMember("pop1");

    EXPECT_EQ(S_FALSE, panel.RenamePopupGroupMember("POP1", "Renamed"));  // answers 1 even so
    EXPECT_EQ("Renamed", alpha->MemberAt(0));
    EXPECT_EQ("Renamed", Find(panel, "Beta")->MemberAt(0));

    ASSERT_EQ(S_OK, panel.GetPopupGroups(&list));
    ASSERT_EQ(2u, list.size());
    // The list holds copies. Changing an entry would not change the panel's group.
    EXPECT_NE(alpha, &list[0]);
    EXPECT_EQ("Alpha", list[0].GroupName());
    EXPECT_EQ(1, list[0].GroupNumber());
    EXPECT_EQ(2, list[0].MemberCount());
    EXPECT_EQ((std::vector<std::string>{"Renamed", "Pop2"}), Members(list[0]));

    // A group of the same name but another number is not the same group.
    CQ7PopupGroup stranger("Alpha");
    stranger.SetGroupNumber(9);
    EXPECT_EQ(S_FALSE, panel.RemovePopupGroup(&stranger));
    // A copy is enough to name the group to remove, because the match goes by name and number and
    // not by address.
    EXPECT_EQ(S_OK, panel.RemovePopupGroup(&list[0]));
    EXPECT_EQ(nullptr, Find(panel, "Alpha"));
    EXPECT_EQ(1, panel.PopupGroupCount());
    EXPECT_EQ(E_INVALIDARG, panel.RemovePopupGroup(nullptr));
    EXPECT_EQ(E_INVALIDARG, panel.AssignPopupGroupNumber(nullptr));

    panel.ReleasePopupGroups();
    EXPECT_EQ(0, panel.PopupGroupCount());
    EXPECT_EQ(S_FALSE, panel.GetPopupGroups(&list));
}

// Naming a group in a file-list entry creates it when the panel lacks it, but does not list the
// popup as a member, so the count stays 0.
TEST(PanelPopupGroups, AListEntryNamingANewGroupMakesIt)
{
    CQ7Panel panel(nullptr);
    auto entry = std::make_unique<CPageFileList>();
    entry->SetName(VARIANT::Bstr("Pop"));
    // Fetched before the call, which takes the unique_ptr by address and may empty it.
    CPageFileList* filed = entry.get();
    ASSERT_EQ(S_OK, panel.AddPopupPageFileEntry(&entry, CQ7Panel::kFirstPopupPageID));
    EXPECT_EQ(S_OK, filed->SetGroup(VARIANT::Bstr("Zone")));
    ASSERT_NE(nullptr, Find(panel, "zone"));
    EXPECT_EQ(0, Find(panel, "zone")->MemberCount());
    EXPECT_EQ(S_OK, filed->SetGroup(VARIANT::Bstr("ZONE")));  // exists: still fine
    EXPECT_EQ(S_OK, filed->SetGroup(VARIANT::Bstr("")));
    // Zone stays although no entry names it any more. This differs from a popup page leaving its
    // group, which deletes the group along with its last member.
    EXPECT_EQ(1, panel.PopupGroupCount());
    EXPECT_EQ(S_FALSE, filed->SetGroup(VARIANT::Bstr(std::string(260, 'g'))));
}

// Popup pages filed in a panel with their list entries.
class PopupGroupMembership : public ::testing::Test {
protected:
    // Files the entry first and the page second, under one id counted up from kFirstPopupPageID.
    // The page is handed to the panel, so the returned pointer is borrowed.
    CQ7PopupPage* AddPopup(const std::string& name)
    {
        const std::int32_t id = CQ7Panel::kFirstPopupPageID + static_cast<std::int32_t>(popups.size());
        auto entry = std::make_unique<CPageFileList>();
        entry->SetName(VARIANT::Bstr(name));
        EXPECT_EQ(S_OK, panel.AddPopupPageFileEntry(&entry, id));
        auto popup = std::make_unique<CQ7PopupPage>(&panel);
        popup->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        CQ7PopupPage* added = popup.get();
        EXPECT_EQ(S_OK, panel.AddPopupPage(&popup, id));
        popups.push_back(added);
        return added;
    }
    // The "?" stands for a missing entry, so it cannot be mistaken for an entry whose group is
    // empty.
    std::string EntryGroup(const std::string& name)
    {
        CPageFileList* entry = nullptr;
        std::string group = "?";
        if (panel.FindPopupPageFileEntry(name, &entry) == S_OK) entry->GetGroup(&group);
        return group;
    }
    // Builds an undoable change of the group property. Tests attach it with SetCommand() and call
    // SetGroup() themselves, to see whether the setter leaves a memento on it.
    static std::unique_ptr<CQ8Command> GroupCommand(const std::string& name)
    {
        auto c = std::make_unique<CQ8Command>();
        c->SetType(CT_PopupPage);
        c->SetAction(CA_SetValue);
        VARIANT v = VARIANT::Bstr(name);
        c->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropPageGroup, &v));
        c->SetUndoable(VARIANT_TRUE);
        return c;
    }

    CQ7Panel panel{nullptr};
    std::vector<CQ7PopupPage*> popups;
};

TEST_F(PopupGroupMembership, MovingTheOnlyMemberDeletesTheOldGroup)
{
    CQ7PopupPage* pop = AddPopup("Pop");
    CQ7PopupPage* other = AddPopup("Other");
    ASSERT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("A")));
    ASSERT_EQ(S_OK, other->SetGroup(VARIANT::Bstr("B")));
    EXPECT_EQ("A", EntryGroup("Pop"));
    ASSERT_NE(nullptr, Find(panel, "A"));
    EXPECT_EQ((std::vector<std::string>{"Pop"}), Members(*Find(panel, "A")));

    // Pop joins the existing group B behind Other, yet the page and its entry keep the spelling
    // "b" they were given.
    EXPECT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("b")));
    EXPECT_EQ(nullptr, Find(panel, "A"));
    EXPECT_EQ((std::vector<std::string>{"Other", "Pop"}), Members(*Find(panel, "B")));
    EXPECT_EQ("b", pop->GroupName());
    EXPECT_EQ("b", EntryGroup("Pop"));
    EXPECT_EQ(1, panel.PopupGroupCount());

    // A change of letter case only keeps the group and its members.
    EXPECT_EQ(S_OK, other->SetGroup(VARIANT::Bstr("B ")));
    EXPECT_EQ(S_OK, other->SetGroup(VARIANT::Bstr("B")));
    EXPECT_EQ(nullptr, Find(panel, "B "));  // emptied and deleted again
    EXPECT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("B")));
    EXPECT_EQ((std::vector<std::string>{"Other", "Pop"}), Members(*Find(panel, "B")));
    EXPECT_EQ(1, panel.PopupGroupCount());

    // After a rename the groups list the new name.
    EXPECT_EQ(S_FALSE, panel.RenamePopupGroupMember("pop", "Popper"));
    EXPECT_EQ("Popper", Find(panel, "B")->MemberAt(1));
}

// A group goes with its last member: A outlives the leaving of Other because Pop is still listed,
// and is deleted when Pop leaves.
TEST_F(PopupGroupMembership, ClearingTheGroup)
{
    CQ7PopupPage* pop = AddPopup("Pop");
    CQ7PopupPage* other = AddPopup("Other");
    EXPECT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("")));  // unchanged
    ASSERT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("A")));
    ASSERT_EQ(S_OK, other->SetGroup(VARIANT::Bstr("A")));
    EXPECT_EQ(S_OK, other->SetGroup(VARIANT::Bstr("")));
    EXPECT_EQ((std::vector<std::string>{"Pop"}), Members(*Find(panel, "A")));
    EXPECT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("")));
    EXPECT_EQ(nullptr, Find(panel, "A"));
    EXPECT_EQ(0, panel.PopupGroupCount());
    EXPECT_EQ("", EntryGroup("Pop"));

    VARIANT v;
    EXPECT_EQ(S_OK, pop->GetGroup(&v, 2));
    EXPECT_EQ(VT_EMPTY, v.vt());
    // The old group gone already: cleared all the same, answering 1.
    ASSERT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("Gone")));
    // The page still names Gone after its group is removed behind its back. S_FALSE then goes with
    // a change that did take effect, while the two refusals below answer S_FALSE and change
    // nothing.
    ASSERT_EQ(S_OK, panel.RemovePopupGroup(Find(panel, "Gone")));
    EXPECT_EQ(S_FALSE, pop->SetGroup(VARIANT::Bstr("")));
    EXPECT_EQ("", pop->GroupName());
    EXPECT_EQ(S_FALSE, pop->SetGroup(VARIANT::I4(1)));
    EXPECT_EQ(S_FALSE, pop->SetGroup(VARIANT::Bstr(std::string(260, 'g'))));
    EXPECT_EQ("", pop->GroupName());
    EXPECT_EQ(0, panel.PopupGroupCount());  // no group left behind by the refusal
}

TEST_F(PopupGroupMembership, AFullGroupRefusesTheChangeAndTheOldGroupStays)
{
    ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr("Full")));
    for (int i = 0; i < CQ7PopupGroup::kMaxMembers; ++i) Find(panel, "Full")->AddMember("M" + std::to_string(i));
    CQ7PopupPage* pop = AddPopup("Pop");
    ASSERT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("Mine")));

    auto c = GroupCommand("Full");
    pop->SetCommand(c.get());
    // The lack of room must not cost Pop its old place: the page's name, its list entry and the
    // group Mine are all checked as unchanged, and no undo record is made.
    EXPECT_EQ(S_FALSE, pop->SetGroup(VARIANT::Bstr("FULL")));
    pop->SetCommand(nullptr);
    EXPECT_EQ(nullptr, c->Memento());
    EXPECT_EQ("Mine", pop->GroupName());
    EXPECT_EQ("Mine", EntryGroup("Pop"));
    EXPECT_EQ((std::vector<std::string>{"Pop"}), Members(*Find(panel, "Mine")));
    EXPECT_FALSE(Find(panel, "Full")->HasMember("Pop"));
}

TEST_F(PopupGroupMembership, AChangeIsRecordedAndItsUndoMovesThePageBack)
{
    CQ7PopupPage* pop = AddPopup("Pop");
    ASSERT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("A")));

    // Setting the present group succeeds without a change, and an undo step for it would do
    // nothing.
    auto same = GroupCommand("A");
    pop->SetCommand(same.get());
    EXPECT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("A")));
    EXPECT_EQ(nullptr, same->Memento());

    auto c = GroupCommand("B");
    pop->SetCommand(c.get());
    EXPECT_EQ(S_OK, pop->SetGroup(VARIANT::Bstr("B")));
    pop->SetCommand(nullptr);
    ASSERT_NE(nullptr, c->Memento());
    ASSERT_NE(nullptr, c->Memento()->UndoCommand());
    ASSERT_NE(nullptr, c->Memento()->UndoCommand()->DataItem());
    const VARIANT old = c->Memento()->UndoCommand()->DataItem()->Value();
    EXPECT_EQ(VARIANT::Bstr("A"), old);
    EXPECT_EQ(nullptr, Find(panel, "A"));

    // A was deleted when Pop left it, so going back creates it anew, and B is deleted in turn as
    // it loses its only member.
    EXPECT_EQ(S_OK, pop->SetGroup(old));
    EXPECT_EQ((std::vector<std::string>{"Pop"}), Members(*Find(panel, "A")));
    EXPECT_EQ(nullptr, Find(panel, "B"));
    EXPECT_EQ("A", EntryGroup("Pop"));
}

namespace {

// Keeps the texts of all messages in the order of arrival, and the four position numbers of the
// group messages alone.
class CReleaseLog : public CNotificationTarget {
public:
    std::int32_t Notify(ModelNotification* n) override
    {
        if (n->text == "Releasing Popup Groups...")
            groups.push_back({n->firstPosition, n->firstRange, n->secondPosition, n->secondRange});
        order.push_back(n->text);
        return 0;
    }
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<std::string> order;
};

}  // namespace

TEST(PanelPopupGroups, CloseReleasesEveryGroupAfterThePopupPages)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    CQ7DocManager manager(store);
    CReleaseLog log;
    manager.AddProgressTarget(&log);
    {
        // The panel lives in an inner block because its destructor does the closing; the manager
        // and the log must outlive it to receive the messages.
        CQ7Panel panel(&manager);
        for (const char* name : {"A", "B", "C"}) ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr(name)));
        auto popup = std::make_unique<CQ7PopupPage>(&panel);
        ASSERT_EQ(S_OK, panel.AddPopupPage(&popup, CQ7Panel::kFirstPopupPageID));
        // Drops the messages from building the panel, so the positions compared below come from
        // closing.
        log.order.clear();
    }
    // The first pair of numbers counts the groups, 0 to 2 in a range of 3; the second pair stays
    // the same throughout.
    EXPECT_EQ((std::vector<std::vector<std::int32_t>>{{0, 3, 80, 100}, {1, 3, 80, 100}, {2, 3, 80, 100}}),
              log.groups);
    // A text that did not arrive gets the size of the list, so a missing left-hand text fails the
    // comparison.
    const auto at = [&](const std::string& text) {
        return std::find(log.order.begin(), log.order.end(), text) - log.order.begin();
    };
    EXPECT_LT(at("Releasing Popup Pages..."), at("Releasing Popup Groups..."));
    EXPECT_LT(at("Releasing Popup Groups..."), at("Panel Closed"));
    // The log is declared after the manager and so destroyed before it; the manager must not keep
    // a pointer to it.
    manager.RemoveProgressTarget(&log);
}
