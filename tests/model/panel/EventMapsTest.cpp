// The panel's event maps of launch and page-flip actions, and the upkeep of
// the actions that name pages and popup groups: deleting or renaming a page
// carries every action that names it along, also on pages that are not in
// memory yet, in one undo step.
#include "StoredPagesFixture.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7Button.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelEventMaps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace PanelTest;

namespace {

constexpr std::int32_t kLaunch = CQ8EventMap::kLaunch;
constexpr std::int32_t kFlip = CQ8EventMap::kPageFlip;

// Writes every entry of one kind as "holder/button/event/item=code:target " in the order the map
// lists its keys, so one string checks content and order together. Code 1 and target "B" at holder
// 3, button 7, event 2, item 0 read "3/7/2/0=1:B ". Each entry ends in a space, and no entries
// give "".
std::string Keys(const CQ7PanelEventMaps& maps, std::int32_t kind)
{
    std::string s;
    for (const CQ8EventMapKey& k : maps.Keys(kind, [](const CQ8EventMap&) { return true; })) {
        // The key was listed by the same map a moment ago, so the entry is used without a null
        // check.
        const CQ8EventMap* e = maps.Find(kind, k);
        s += std::to_string(k.holderId) + "/" + std::to_string(k.buttonId) + "/" + std::to_string(k.eventIndex) +
             "/" + std::to_string(k.itemId) + "=" + std::to_string(e->ActionCode()) + ":" + e->Target() + " ";
    }
    return s;
}

}  // namespace

// The add calls take code, target, holder, button, event and item, while Keys prints the four ids
// first. One map object is carried through the whole test, so each block depends on the entries
// the block before it left.
TEST(EventMaps, KeyOrderReplacementAndRefusals)
{
    CQ7PanelEventMaps maps;
    // While no map exists for the kind, both removals answer S_FALSE. Once there is one, the
    // holder removal answers S_OK even when the map is empty, as checked near the end.
    EXPECT_EQ(maps.RemoveHolderEventMaps(kFlip, 3), S_FALSE);  // no map yet
    EXPECT_EQ(maps.RemoveButtonEventMaps(kFlip, 3, 0), S_FALSE);
    // Filed out of order; holder, button, event, item ascending.
    ASSERT_EQ(maps.AddPageFlipActionMap(1, "B", 3, 7, 2, 0), S_OK);
    // Event 21 is accepted here and 22 is refused below, which marks the upper end of the event
    // range.
    ASSERT_EQ(maps.AddPageFlipActionMap(1, "A", 3, 0, 21, 4), S_OK);
    ASSERT_EQ(maps.AddPageFlipActionMap(3, "C", 2, 9, 0, 0), S_OK);
    ASSERT_EQ(maps.AddPageFlipActionMap(1, "D", 3, 7, 2, 1), S_OK);
    EXPECT_EQ(Keys(maps, kFlip), "2/9/0/0=3:C 3/0/21/4=1:A 3/7/2/0=1:B 3/7/2/1=1:D ");
    // An equal key replaces; the kind never shares a map.
    ASSERT_EQ(maps.AddPageFlipActionMap(12, "E", 3, 7, 2, 0), S_OK);
    // The launch entry takes the key 3/7/2/0 that the page-flip map holds as well. If the kinds
    // shared storage, one of the two listings below would lose its entry.
    ASSERT_EQ(maps.AddLaunchActionMap(1, "App", 3, 7, 2, 0), S_OK);
    EXPECT_EQ(Keys(maps, kFlip), "2/9/0/0=3:C 3/0/21/4=1:A 3/7/2/0=12:E 3/7/2/1=1:D ");
    EXPECT_EQ(Keys(maps, kLaunch), "3/7/2/0=1:App ");

    struct Refused {
        const char* what;
        std::int32_t eventIndex;
        std::int32_t itemId;
    };
    // Holder 4 appears in no accepted call, so an entry filed in spite of the refusal would show
    // up as a key starting with "4/".
    for (const Refused& r : {Refused{"event 22", 22, 0}, Refused{"event -1", -1, 0}, Refused{"item -1", 0, -1}}) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(maps.AddPageFlipActionMap(1, "X", 4, 0, r.eventIndex, r.itemId), E_INVALIDARG);
        EXPECT_EQ(maps.AddLaunchActionMap(1, "X", 4, 0, r.eventIndex, r.itemId), E_INVALIDARG);
    }
    // The key 3/0/21/4 does not disturb this search, because its 4 is an item id and is followed
    // by "=".
    EXPECT_EQ(Keys(maps, kFlip).find("4/"), std::string::npos);

    // The kind is checked as well: 4 is refused although the page-flip map has entries for this
    // holder, button and event.
    EXPECT_EQ(maps.RemoveEventEntries(4, 3, 7, 2), E_INVALIDARG);
    // The item id is no part of the arguments, so one call drops 3/7/2/0 and 3/7/2/1. That leaves
    // 2/9/0/0 and 3/0/21/4 for the button and holder removals that follow.
    EXPECT_EQ(maps.RemoveEventEntries(kFlip, 3, 7, 2), S_OK);  // both items of the event
    EXPECT_EQ(maps.RemoveEventEntries(kFlip, 3, 7, 2), S_FALSE);
    // Nothing matched: the holder removal answers 0, the button removal 1.
    EXPECT_EQ(maps.RemoveHolderEventMaps(kFlip, 8), S_OK);
    EXPECT_EQ(maps.RemoveButtonEventMaps(kFlip, 8, 1), S_FALSE);
    EXPECT_EQ(maps.RemoveButtonEventMaps(kFlip, 2, 9), S_OK);
    EXPECT_EQ(maps.RemoveHolderEventMaps(kFlip, 3), S_OK);
    EXPECT_EQ(Keys(maps, kFlip), "");
    // HasPageFlipMap is false for an empty map, so it cannot tell an emptied map from one that was
    // never made. The next calls can: the removal answers S_OK, and DestroyEventMap succeeds once
    // before it answers S_FALSE.
    EXPECT_FALSE(maps.HasPageFlipMap());  // emptied, but still there
    EXPECT_EQ(maps.RemoveHolderEventMaps(kFlip, 3), S_OK);
    EXPECT_EQ(maps.DestroyEventMap(kFlip), S_OK);
    EXPECT_EQ(maps.DestroyEventMap(kFlip), S_FALSE);
}

TEST(EventMaps, EntryTargetsByCodeIgnoringCase)
{
    struct Row {
        std::int32_t kind;
        std::int32_t code;
        const char* target;
        const char* name;
        HRESULT expected;
    };
    // S_OK means that the entry names the thing looked for. Page-flip codes 1, 3 and 12 match,
    // while 2, 6, 8, 11 and 13 do not, even on an equal name; launch codes 1 and 2 match, 3 and 0
    // do not. The "Mains" row shows that a target which is only the beginning of the name is no
    // match.
    const Row rows[] = {
        {kFlip, 1, "Main", "MAIN", S_OK},     {kFlip, 3, "Menu", "menu", S_OK},   {kFlip, 2, "Main", "Main", S_FALSE},
        {kFlip, 6, "Main", "Main", S_FALSE},  {kFlip, 8, "Main", "Main", S_FALSE}, {kFlip, 11, "Main", "Main", S_FALSE},
        {kFlip, 12, "Main", "main", S_OK},    {kFlip, 13, "Main", "Main", S_FALSE}, {kFlip, 7, "Main", "Mains", S_FALSE},
        {kLaunch, 1, "App", "APP", S_OK},     {kLaunch, 2, "App", "app", S_OK},   {kLaunch, 3, "App", "App", S_FALSE},
        {kLaunch, 0, "App", "App", S_FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " code " + std::to_string(r.code) + " " + r.target);
        // Both classes are built from the same row, so the refusal of the other entry below can
        // only come from its class not fitting the kind.
        CQXLaunchActionMap launch(r.code, r.target, 1, 0, 0, 0);
        CQXPageFipActionMap flip(r.code, r.target, 1, 0, 0, 0);
        // The two entry classes are different pointer types, so one branch is cast to the base to
        // give the conditional a common type.
        const CQ8EventMap* entry = r.kind == kLaunch ? static_cast<const CQ8EventMap*>(&launch) : &flip;
        const std::string name = r.name;
        EXPECT_EQ(CQ7PanelEventMaps::EventMapEntryTargets(r.kind, entry, &name), r.expected);
        // The entry of the other class, a null name and another kind are refused.
        const CQ8EventMap* other = r.kind == kLaunch ? static_cast<const CQ8EventMap*>(&flip) : &launch;
        EXPECT_EQ(CQ7PanelEventMaps::EventMapEntryTargets(r.kind, other, &name), E_INVALIDARG);
        EXPECT_EQ(CQ7PanelEventMaps::EventMapEntryTargets(r.kind, entry, nullptr), E_INVALIDARG);
        EXPECT_EQ(CQ7PanelEventMaps::EventMapEntryTargets(4, entry, &name), E_INVALIDARG);
    }
}

namespace {
// Adds nothing to the stored-pages fixture; the name of its own keeps these tests in a suite
// apart.
class EventTargetsTest : public StoredPagesFixture {};
}  // namespace

// AddAction takes event, type, code and text. ActionsOf prints "button/event/id=type code text; "
// with button 0 for the page itself, so "1/2/1=5 2 Target; " is action 1 of event 2 on button 1,
// with type 5 and code 2.
TEST_F(EventTargetsTest, DeletingAPageDeletesTheActionsNamingItOnePageUnread)
{
    const std::int32_t target = LoadedPage("Target");
    const std::int32_t home = LoadedPage("Home");
    const std::int32_t far = LoadedPage("Far");
    AddAction(PageOf(target)->GetActionContainer(), 0, 5, 1, "Home");  // its own: goes with it
    AddAction(PageOf(home)->GetActionContainer(), 0, 5, 1, "Target");
    AddAction(PageOf(home)->GetActionContainer(), 0, 3, 1, "Target");  // a launch of the name goes too
    CQ7Button* button = AddButton(far, 1);
    AddAction(button->GetActionContainer(), 2, 5, 3, "target");
    AddAction(button->GetActionContainer(), 2, 5, 2, "Target");   // previous page: names nothing
    AddAction(button->GetActionContainer(), 2, 5, 6, "Target");   // a popup group of that name
    AddAction(PageOf(far)->GetActionContainer(), 1, 5, 10, "TARGET");
    Store(far);
    const std::string homeBefore = ActionsOf(home);
    // Taken after the setup, so the difference counts the reads of the delete alone. Far was
    // stored just before and has to be read once for its actions to be edited.
    const int readsBefore = storage.pageReads;
    ASSERT_EQ(homeBefore, "0/0/0=5 1 Target; 0/0/1=3 1 Target; ");

    ASSERT_EQ(S_OK, Execute(MakeCommand(CT_Page, CA_Destroy, panelId, target)));
    EXPECT_EQ(storage.pageReads, readsBefore + 1);  // the unread page was read
    EXPECT_EQ(PageOf(target), nullptr);
    EXPECT_EQ(ActionsOf(home), "");
    // The survivors keep ids 1 and 2 although id 0 is gone. Removal does not renumber, so undo can
    // put action 0 back in its old place.
    EXPECT_EQ(ActionsOf(far), "1/2/1=5 2 Target; 1/2/2=5 6 Target; ");
    EXPECT_EQ(Keys(panel->EventMaps(), kFlip).find("Target=") , std::string::npos);

    // One step brings the page and every action back; redo repeats it.
    ASSERT_EQ(S_OK, Undo());
    ASSERT_NE(PageOf(target), nullptr);
    EXPECT_EQ(ActionsOf(home), homeBefore);
    // The texts come back in their own spelling, "TARGET" and "target", not in that of the page's
    // name.
    EXPECT_EQ(ActionsOf(far), "0/1/0=5 10 TARGET; 1/2/0=5 3 target; 1/2/1=5 2 Target; 1/2/2=5 6 Target; ");
    EXPECT_EQ(ActionsOf(target), "0/0/0=5 1 Home; ");
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(PageOf(target), nullptr);
    EXPECT_EQ(ActionsOf(home), "");
    EXPECT_EQ(ActionsOf(far), "1/2/1=5 2 Target; 1/2/2=5 6 Target; ");
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ActionsOf(far), "0/1/0=5 10 TARGET; 1/2/0=5 3 target; 1/2/1=5 2 Target; 1/2/2=5 6 Target; ");
}

TEST_F(EventTargetsTest, RenamingAPageRetargetsItsActionsAndLetterCaseCounts)
{
    const std::int32_t target = LoadedPage("Target");
    const std::int32_t far = LoadedPage("Far");
    CQ7Button* button = AddButton(far, 2);
    AddAction(button->GetActionContainer(), 2, 5, 1, "Target");
    AddAction(button->GetActionContainer(), 2, 5, 4, "target");
    AddAction(button->GetActionContainer(), 2, 5, 2, "Target");  // previous page
    AddAction(button->GetActionContainer(), 2, 5, 6, "Target");  // hide popup group
    Store(far);
    const std::string before = ActionsOf(far);
    // Stored again after the listing, so that the rename meets the page in its stored state
    // whatever the listing loaded.
    Store(far);

    // Each call is one command on the page's name and therefore one undo step. The new name is
    // passed as it is, so a change of letter case goes the same way as any other rename.
    auto rename = [&](const char* name) {
        return Execute(MakeCommand(CT_Page, CA_SetValue, panelId, target, 0, 0, 0x205, VARIANT::Bstr(name)));
    };
    ASSERT_EQ(S_OK, rename("Goal"));
    // Codes 1 and 4 take the new name exactly as given, even where the old text was spelled
    // "target". Codes 2 and 6 keep their text, since it does not name a page there.
    EXPECT_EQ(ActionsOf(far), "2/2/0=5 1 Goal; 2/2/1=5 4 Goal; 2/2/2=5 2 Target; 2/2/3=5 6 Target; ");
    // The entries follow their actions; the hide-popup-group entry keeps
    // naming its group.
    const std::string f = std::to_string(far);
    // There is no key 2/2/2: the previous-page action names nothing and has no entry, so the item
    // ids jump from 1 to 3.
    EXPECT_EQ(Keys(panel->EventMaps(), kFlip), f + "/2/2/0=1:Goal " + f + "/2/2/1=4:Goal " + f + "/2/2/3=6:Target ");
    // Letter case alone is a change.
    ASSERT_EQ(S_OK, rename("GOAL"));
    EXPECT_EQ(ActionsOf(far), "2/2/0=5 1 GOAL; 2/2/1=5 4 GOAL; 2/2/2=5 2 Target; 2/2/3=5 6 Target; ");

    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ActionsOf(far), "2/2/0=5 1 Goal; 2/2/1=5 4 Goal; 2/2/2=5 2 Target; 2/2/3=5 6 Target; ");
    // The comparison with the first listing includes the lower-case "target", so undo has to
    // restore the old text itself; renaming the actions back to "Target" would not pass.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ActionsOf(far), before);
    EXPECT_EQ(PageOf(target)->Name(), "Target");
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(ActionsOf(far), "2/2/0=5 1 Goal; 2/2/1=5 4 Goal; 2/2/2=5 2 Target; 2/2/3=5 6 Target; ");
}

TEST_F(EventTargetsTest, EntriesFollowDeleteClearTextChangeAndButtonRemoval)
{
    const std::int32_t page = LoadedPage("Home");
    CQ7Button* button = AddButton(page, 1);
    AddAction(button->GetActionContainer(), 2, 5, 1, "Main");
    AddAction(button->GetActionContainer(), 2, 5, 3, "Menu");
    AddAction(PageOf(page)->GetActionContainer(), 0, 5, 1, "Main");
    const std::string p = std::to_string(page);
    // The page's own action is filed under button 0 and those of the button under button 1. The
    // entries are there as soon as the actions are added, before any command has run.
    ASSERT_EQ(Keys(panel->EventMaps(), kFlip), p + "/0/0/0=1:Main " + p + "/1/2/0=1:Main " + p + "/1/2/1=3:Menu ");

    // Deleting one action takes its entry out.
    auto destroy = MakeCommand(CT_EventAction, CA_Destroy, panelId, page, 1, 0, 0x712);
    // The 0x746 child carries the id of the one action to delete. Without it, as in the later
    // command, the same destroy clears the whole event.
    VARIANT first = VARIANT::I4(0);
    destroy->DataItem()->AddChild(new CQ7DataModelItem(0x746, &first));
    ASSERT_EQ(S_OK, Execute(std::move(destroy)));
    EXPECT_EQ(Keys(panel->EventMaps(), kFlip), p + "/0/0/0=1:Main " + p + "/1/2/1=3:Menu ");
    // A text change files the action again.
    auto text = Q8DataModel::CreateActionCommand(CA_SetValue, 0x712, panelId, page, 1, 1);
    VARIANT menu2 = VARIANT::Bstr("Menu2");
    text->DataItem()->AddChild(new CQ7DataModelItem(0x743, &menu2));
    ASSERT_EQ(S_OK, Execute(std::move(text)));
    EXPECT_EQ(Keys(panel->EventMaps(), kFlip), p + "/0/0/0=1:Main " + p + "/1/2/1=3:Menu2 ");
    // Undo of the delete pastes the action back with its entry.
    ASSERT_EQ(S_OK, Undo());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(Keys(panel->EventMaps(), kFlip), p + "/0/0/0=1:Main " + p + "/1/2/0=1:Main " + p + "/1/2/1=3:Menu ");
    // Clearing the event, then removing the button.
    ASSERT_EQ(S_OK, Execute(MakeCommand(CT_EventAction, CA_Destroy, panelId, page, 1, 0, 0x712)));
    EXPECT_EQ(Keys(panel->EventMaps(), kFlip), p + "/0/0/0=1:Main ");
    // Brings both actions of the button back, so that removing the button has entries to take out.
    // The page's own entry lies under button 0 and must outlast that removal.
    ASSERT_EQ(S_OK, Undo());
    ASSERT_EQ(S_OK, Execute(MakeCommand(CT_Button, CA_Destroy, panelId, page, 1)));
    EXPECT_EQ(Keys(panel->EventMaps(), kFlip), p + "/0/0/0=1:Main ");
}

TEST_F(EventTargetsTest, VerifyActionTargetsChecksEveryCodeRow)
{
    Store(LoadedPage("Listed"));  // a page known by its list entry only
    // The last argument tells the two apart: "Menu" is a plain popup and "App" a window. The rows
    // use each where the other is wanted.
    AddPopupEntry(*panel, "Menu", 1);
    AddPopupEntry(*panel, "App", 3);
    ASSERT_EQ(S_OK, panel->CreatePopupGroup(VARIANT::Bstr("Grp")));
    Q8DataModel::CQ8ActionContainer* c = Page()->GetActionContainer();
    ASSERT_NE(c, nullptr);
    struct Row {
        std::int32_t type;
        std::int32_t code;
        const char* text;
        HRESULT expected;
    };
    // Launch codes 1 and 2 want a window; page-flip codes 3 and 4 accept the popup, code 5 refuses
    // a window and code 6 wants a popup group. Two leading underscores pass for codes 5 and 12 but
    // not for 6, and one underscore does not pass for code 3. Page-flip codes 0, 2, 8 and 11,
    // launch codes 3 and 4 and types 1, 2 and 4 accept a name that exists nowhere.
    const Row rows[] = {
        {3, 1, "App", S_OK},        {3, 2, "app", S_OK},          {3, 1, "Menu", S_FALSE},  // not a window
        {3, 1, "Main", S_FALSE},    {3, 3, "Nothing", S_OK},      {3, 4, "Nothing", S_OK},
        {5, 3, "Menu", S_OK},       {5, 4, "menu", S_OK},         {5, 5, "App", S_FALSE},   // a window
        {5, 3, "Main", S_FALSE},    {5, 5, "__system", S_OK},     {5, 3, "_x", S_FALSE},
        {5, 6, "grp", S_OK},        {5, 6, "Other", S_FALSE},     {5, 6, "__grp", S_FALSE},
        {5, 1, "main", S_OK},       {5, 7, "Listed", S_OK},       {5, 9, "MENU", S_OK},
        {5, 10, "Nowhere", S_FALSE}, {5, 12, "__x", S_OK},        {5, 2, "Nowhere", S_OK},
        {5, 8, "Nowhere", S_OK},    {5, 11, "Nowhere", S_OK},     {5, 0, "Nowhere", S_OK},
        {1, 0, "Nowhere", S_OK},    {2, 0, "Nowhere", S_OK},      {4, 0, "Nowhere", S_OK},
    };
    Q8DataModel::CQ8ActionList* list = List(c, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + " code " + std::to_string(r.code) + " " + r.text);
        // The list is shared by all rows, so the action of the row before must go, or its missing
        // target would decide this row too.
        list->Clear();
        // A gap before the action: the walk follows the ids present.
        AddAction(c, 0, 5, 2, "x");
        // Code 2 names nothing, as its own row shows, so these fillers cannot change the verdict.
        // They hold ids 0 and 1, and removing 0 leaves a list that starts at 1.
        AddAction(c, 0, 5, 2, "y");
        ASSERT_EQ(list->RemoveAction(0), S_OK);
        std::unique_ptr<Q8DataModel::CQ8Action> a;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(r.type, &a), S_OK);
        a->SetProperty(Q8DataModel::ActionTypeToPropertyId(r.type), VARIANT::Bstr(r.text));
        // Page flips keep their code under 0x748 and launches under 0x74d; the other types are
        // left without one.
        if (r.type == 3 || r.type == 5)
            a->SetProperty(r.type == 5 ? 0x748 : 0x74d, VARIANT::I2(static_cast<std::int16_t>(r.code)));
        std::int32_t id = 5;
        ASSERT_EQ(list->AddAction(std::move(a), &id, true), S_OK);
        // A missing target shows up only in this answer. ResolveActionTargets below gives S_OK for
        // the same rows.
        EXPECT_EQ(c->VerifyActionTargets(), r.expected);
        // The code maps and event maps are walked past the gap as well.
        EXPECT_EQ(c->ResolveActionTargets(), S_OK);
    }
}

TEST_F(EventTargetsTest, PopupGroupRenameAndDeleteTouchOnlyHidePopupGroupActions)
{
    const std::int32_t popup = AddPopupEntry(*panel, "Menu", 1);
    auto made = std::make_unique<CQ7PopupPage>(panel);
    made->SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE);
    ASSERT_EQ(S_OK, panel->AddPopupPage(&made, popup));
    // Sets the group name of the popup. The popup is addressed by its own id field, so the page id
    // in the command stays 0.
    auto group = [&](const char* name) {
        auto c = MakeCommand(CT_PopupPage, CA_SetValue, panelId, 0, 0, 0, 0x20e, VARIANT::Bstr(name));
        c->SetPopupPageID(popup);
        return Execute(std::move(c));
    };
    ASSERT_EQ(S_OK, group("Grp"));
    const std::int32_t far = LoadedPage("Far");
    CQ7Button* button = AddButton(far, 1);
    // The text is "grp" while the group is "Grp", so the match has to ignore letter case and undo
    // has to bring "grp" back.
    AddAction(button->GetActionContainer(), 2, 5, 6, "grp");
    AddAction(button->GetActionContainer(), 2, 5, 1, "Grp");   // a page of that name
    AddAction(button->GetActionContainer(), 2, 5, 8, "Grp");   // hide all popups
    Store(far);

    // The group's only member moves to a new group: the old one goes and
    // its hide-popup-group actions follow the new name.
    ASSERT_EQ(S_OK, group("Side"));
    EXPECT_EQ(ActionsOf(far), "1/2/0=5 6 Side; 1/2/1=5 1 Grp; 1/2/2=5 8 Grp; ");
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ActionsOf(far), "1/2/0=5 6 grp; 1/2/1=5 1 Grp; 1/2/2=5 8 Grp; ");
    // Puts the page back into storage, so that emptying the group is also tried on a page that has
    // to be read.
    Store(far);
    // Leaving the group empties it: the group and its actions go.
    ASSERT_EQ(S_OK, group(""));
    // Only the action with code 6 goes; the other two keep their text and their ids 1 and 2.
    EXPECT_EQ(ActionsOf(far), "1/2/1=5 1 Grp; 1/2/2=5 8 Grp; ");
    CQ7PopupGroup* left = nullptr;
    EXPECT_NE(S_OK, panel->FindPopupGroup(VARIANT::Bstr("Grp"), &left));
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ActionsOf(far), "1/2/0=5 6 grp; 1/2/1=5 1 Grp; 1/2/2=5 8 Grp; ");
}

TEST_F(EventTargetsTest, ActionContainersAndListsByHolderAndButton)
{
    const std::int32_t popup = AddPopupEntry(*panel, "Menu", 1);
    auto made = std::make_unique<CQ7PopupPage>(panel);
    ASSERT_EQ(S_OK, panel->AddPopupPage(&made, popup));
    CQ7Button* general = AddButton(pageId, 1);
    CQ7Button* plain = AddButton(pageId, 2);
    ASSERT_EQ(S_OK, plain->ChangeType(VARIANT::I2(2)));  // a type without actions
    struct Row {
        const char* what;
        std::int32_t holder;
        std::int32_t button;
        HRESULT expected;
        bool container;
    };
    const Row rows[] = {
        {"the panel", 0, 0, S_OK, true},           {"a page", pageId, 0, S_OK, true},
        {"a page's button", pageId, 1, S_OK, true}, {"a button without actions", pageId, 2, S_FALSE, false},
        {"no such button", pageId, 9, S_FALSE, false}, {"a popup page itself", popup, 0, S_FALSE, false},
        {"a page not there", 77, 0, S_FALSE, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Q8DataModel::CQ8ActionContainer* c = nullptr;
        EXPECT_EQ(panel->GetActionContainer(r.holder, r.button, &c), r.expected);
        EXPECT_EQ(c != nullptr, r.container);
        Q8DataModel::CQ8ActionList* list = nullptr;
        // The press event is a button's: the panel's and a page's container
        // do not take it.
        const bool pageContainer = r.container && r.button == 0;
        // A page has a container, so its row expects S_OK above but S_FALSE and no list here. For
        // the other rows the answer is the same as for the container.
        EXPECT_EQ(panel->GetEventActionList(&list, 2, r.holder, r.button), pageContainer ? S_FALSE : r.expected);
        EXPECT_EQ(list != nullptr, r.container && r.button > 0);
    }
    Q8DataModel::CQ8ActionList* list = nullptr;
    EXPECT_EQ(panel->GetEventActionList(&list, 2, pageId, 1), S_OK);
    // The list leads back to the container of the button it was asked for, which shows that button
    // 1 was found and not another holder.
    EXPECT_EQ(list->GetContainer(), general->GetActionContainer());
    EXPECT_EQ(panel->GetEventActionList(nullptr, 2, pageId, 1), E_INVALIDARG);
    EXPECT_EQ(panel->GetActionContainer(pageId, 1, nullptr), E_INVALIDARG);
}
