// The panel's sub-page sets: the set's item rules (indices, moves, the
// snapshot and project forms, damaged trees), the collection's ids and
// names, and the commands of type 19 run through the document manager with
// undo and redo, with the sub-page view buttons on unread pages losing a
// deleted set and a deleted popup page leaving every set.
#include "StoredPagesFixture.h"
#include "model/command/CommandTypes.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PanelSubPageSets.h"
#include "model/panel/CQ7SubPageSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PanelTest;

namespace {

// Each refusal is compared with its exact code, because S_FALSE, E_INVALIDARG and E_FAIL also
// occur in these tests and stand for other outcomes.
constexpr HRESULT kCorrupt = CQ7SubPageSet::kCorruptData;
constexpr HRESULT kDuplicate = CQ7SubPageSet::kDuplicatePage;
constexpr HRESULT kNameTaken = CQ7PanelSubPageSets::kNameNotUnique;
constexpr HRESULT kInvalidName = CQ7PanelSubPageSets::kInvalidName;

// Hangs a new item under the parent and returns it, so that calls nest: Add(Add(&r, list), entry)
// builds two levels. The value is taken by copy because the item's constructor wants an address
// and callers pass temporaries. The child is not deleted here; the tree is left to own it.
CQ7DataModelItem* Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT v = VARIANT())
{
    auto* child = new CQ7DataModelItem(id, &v);
    EXPECT_EQ(parent->AddChild(child), S_OK);
    return child;
}

// "index:page" of the items in index order.
std::string Items(const CQ7SubPageSet& set)
{
    std::string s;
    // GetItem takes a position, not the stored index, so gaps show up: three pages with the middle
    // one removed read "0:502 2:504 ". Every pair ends in a space, the last one too, and an empty
    // set gives an empty text.
    for (std::int32_t n = 0; n < set.GetCount(); ++n) {
        const CQ7SubPageSetItem* item = nullptr;
        EXPECT_EQ(set.GetItem(n, &item), S_OK);
        s += std::to_string(item->index) + ":" + std::to_string(item->pageId) + " ";
    }
    return s;
}

// "index:page" of the items of a written entry.
std::string Written(const CQ7DataModelItem& entry)
{
    std::string s;
    const CQ7DataModelItem* list = entry.FindChild(kPropSubPageSetItemList);
    // An entry without an item list gives an empty text, like a set without items. Positions in
    // the list are walked and the stored index is printed, so a renumbering by the writer is
    // visible. Both the index and the page child must be present in each item.
    for (std::int32_t i = 0; list && i < list->ChildCount(); ++i) {
        const CQ7DataModelItem* m = list->ChildAt(i);
        s += std::to_string(m->FindChild(kPropSubPageSetItemIndex)->Value().iVal()) + ":" +
             std::to_string(m->FindChild(kPropSubPageSetItemPageId)->Value().lVal()) + " ";
    }
    return s;
}

// With false as the last argument the set chooses the index and hands it back, so the pages get 0,
// 1, 2 in the order given.
CQ7SubPageSet SetWith(std::initializer_list<std::int32_t> pages)
{
    CQ7SubPageSet set;
    for (std::int32_t p : pages) {
        std::int32_t index = 0;
        EXPECT_EQ(set.AddItem(p, &index, false), S_OK);
    }
    return set;
}

}  // namespace

// Works on a set that belongs to no panel, so the item rules are seen without the collection or
// the page list. The steps build on each other: each expected text depends on the removals and
// moves before it.
TEST(SubPageSet, ItemsIndicesAndMoves)
{
    CQ7SubPageSet set = SetWith({502, 503, 504});
    EXPECT_EQ(Items(set), "0:502 1:503 2:504 ");
    std::int32_t index = 0;
    // A page may be in a set once, and page id 0 is refused. The index pointer must be given even
    // when the set chooses the index itself.
    EXPECT_EQ(set.AddItem(503, &index, false), kDuplicate);
    EXPECT_EQ(set.AddItem(0, &index, false), E_INVALIDARG);
    EXPECT_EQ(set.AddItem(505, nullptr, false), E_INVALIDARG);
    // With true the caller's index is used. 1 is held by page 503 and -1 is out of range, so 505
    // is refused both times and does not appear in the later texts.
    index = 1;
    EXPECT_EQ(set.AddItem(505, &index, true), E_INVALIDARG);  // index taken
    index = -1;
    EXPECT_EQ(set.AddItem(505, &index, true), E_INVALIDARG);
    EXPECT_EQ(set.ContainsPage(503), S_OK);
    EXPECT_EQ(set.ContainsPage(509), S_FALSE);
    EXPECT_EQ(set.GetIndexOfPage(504), 2);
    EXPECT_EQ(set.GetIndexOfPage(509), -1);

    // Indices are not renumbered when a page goes; moves look no further
    // than count - 1.
    ASSERT_EQ(set.RemoveItem(503), S_OK);
    EXPECT_EQ(set.RemoveItem(503), E_INVALIDARG);
    EXPECT_EQ(Items(set), "0:502 2:504 ");
    // Two items are left, so a later move from index 0 looks only as far as 1. That index is empty
    // and 504 at 2 is out of reach, hence E_FAIL. The earlier move fails because 502 is already
    // first.
    EXPECT_EQ(set.MoveItemLater(502), E_FAIL);
    EXPECT_EQ(set.MoveItemEarlier(502), E_FAIL);
    // Going down from 2, the search passes the gap at 1 and meets 502 at 0. The two items exchange
    // their indices, so the gap at 1 stays where it was.
    ASSERT_EQ(set.MoveItemEarlier(504), S_OK);
    EXPECT_EQ(Items(set), "0:504 2:502 ");
    // A page that is not in the set fails as an impossible move does, while page id 0 is refused
    // as an argument.
    EXPECT_EQ(set.MoveItemLater(509), E_FAIL);
    EXPECT_EQ(set.MoveItemLater(0), E_INVALIDARG);
    const CQ7SubPageSetItem* found = nullptr;
    ASSERT_EQ(set.FindItemByIndex(2, &found), S_OK);
    EXPECT_EQ(found->pageId, 502);
    // Index 1 lies between the two used ones but holds nothing since the removal, so the lookup by
    // index refuses it.
    EXPECT_EQ(set.FindItemByIndex(1, &found), E_INVALIDARG);
    // 0 is already taken by 504; with false the value passed in does not matter and is overwritten
    // by the index chosen.
    index = 0;
    ASSERT_EQ(set.AddItem(505, &index, false), S_OK);
    EXPECT_EQ(index, 3);  // the greatest index + 1

    // A copy owns its own items.
    CQ7SubPageSet copy(set);
    // Clearing the copy must leave the three items of the source alone. On an empty set both
    // clearing and removing answer S_FALSE, whereas removing an absent page from a set with items
    // gave E_INVALIDARG above.
    ASSERT_EQ(copy.ClearItems(), S_OK);
    EXPECT_EQ(copy.ClearItems(), S_FALSE);
    EXPECT_EQ(copy.RemoveItem(502), S_FALSE);
    EXPECT_EQ(set.GetCount(), 3);
    copy = set;
    EXPECT_EQ(Items(copy), Items(set));
}

namespace {

// Reaches the panel's sets both directly, through Sets(), and by commands run through the document
// manager. The lookup helpers find the set anew at each call, so they can be used on either side
// of a delete and its undo.
class SubPageSetsTest : public StoredPagesFixture {
protected:
    CQ7PanelSubPageSets& Sets() { return panel->SubPageSets(); }
    // The set id stays 0 where the command names its set by the value instead: creating, and
    // deleting by name. Renames, sizes and item commands pass the id.
    std::unique_ptr<CQ8Command> SetCommand(std::int32_t action, std::int32_t itemId, const VARIANT& value,
                                           std::int32_t setId = 0)
    {
        auto c = MakeCommand(CT_SubPageSet, action, panelId, 0, 0, 0, itemId, value);
        c->SetSubPageSetID(setId);
        return c;
    }
    // A command on one page of a set (add, remove, move).
    std::unique_ptr<CQ8Command> ItemCommand(std::int32_t action, std::int32_t setId, std::int32_t pageId)
    {
        // The page id travels as a child of the command's data item; the command's own value stays
        // empty.
        auto c = SetCommand(action, kPropSubPageSetItem, VARIANT(), setId);
        Add(c->DataItem(), kPropSubPageSetItemPageId, VARIANT::I4(pageId));
        return c;
    }
    // 0 means not found, which cannot be mistaken for a set because the collection refuses 0 as an
    // id. The search ignores case.
    std::int32_t SetId(const std::string& name)
    {
        CQ7SubPageSet* set = nullptr;
        return Sets().FindSubPageSetByName(name, &set) == S_OK ? set->ID() : 0;
    }
    // Keeps a missing set ("none") apart from a set that exists without items (an empty text); the
    // deletion tests depend on the difference.
    std::string ItemsOf(std::int32_t setId)
    {
        CQ7SubPageSet* set = nullptr;
        return Sets().GetSubPageSet(setId, &set) == S_OK ? Items(*set) : "none";
    }
    // Lists the ids in the collection's own order, which is not sorted by id.
    std::vector<std::int32_t> Ids()
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t n = 0; n < Sets().Count(); ++n) ids.push_back(Sets().At(n)->ID());
        return ids;
    }
    // Resolving the page first brings a stored page into memory, so this call can itself raise the
    // storage's read count; compare that count before calling it. -1 is a page that cannot be read
    // and -2 a missing button, both distinct from 0, a button that shows no set.
    std::int32_t ShownSet(std::int32_t pageId, std::int32_t buttonId)
    {
        CQ8Command load;
        load.SetType(CT_Page);
        load.SetPageID(pageId);
        if (panel->ResolveReference(&load) != S_OK) return -1;
        CQ7Button* b = nullptr;
        if (PageOf(pageId)->GetButton(buttonId, &b) != S_OK) return -2;
        VARIANT v;
        b->GetProperty(kPropButtonSubPageSet, &v, 0);
        return v.lVal();
    }
    // Counts the view button records held by the button services rather than the buttons in
    // memory, so buttons on stored pages are included.
    std::size_t Records()
    {
        std::vector<CQ7SubPageViewButtonMap> records;
        panel->ButtonServiceObject()->ButtonMaps().GetSubPageViewButtonMaps(&records);
        return records.size();
    }
    // Two sub-page view buttons showing the set on a page then stored only.
    std::int32_t UnreadPageShowing(const std::string& name, std::int32_t setId)
    {
        // The buttons must be set up while the page is loaded, since they are reached through it.
        // Storing comes last: it writes their properties into the page text and leaves their
        // records in the maps.
        const std::int32_t id = LoadedPage(name);
        for (std::int32_t b : {1, 2}) {
            CQ7Button* button = AddButton(id, b);
            button->SetProperty(kPropButtonType, VARIANT::I2(11));
            button->SetProperty(kPropButtonSubPageSet, VARIANT::I4(setId));
        }
        Store(id);
        return id;
    }
};

}  // namespace

TEST_F(SubPageSetsTest, LowestFreeIdsUniqueNamesAndLookups)
{
    for (const char* name : {"One", "Two", "Three"}) ASSERT_EQ(Sets().CreateSubPageSet(name, 0), S_OK);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 2, 3}));
    // Deleting set 2 frees its id, and the next creation with id 0 takes it as the lowest free
    // one. The new set still goes to the end of the order, which gives 1, 3, 2.
    CQ7SubPageSet* two = nullptr;
    ASSERT_EQ(Sets().GetSubPageSet(2, &two), S_OK);
    ASSERT_EQ(Sets().DeleteSubPageSet(two), S_OK);
    ASSERT_EQ(Sets().CreateSubPageSet("Four", 0), S_OK);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 3, 2}));
    // An id other than 0 is used as given, so 4 to 8 stay free.
    ASSERT_EQ(Sets().CreateSubPageSet("Nine", 9), S_OK);

    // Each row holds the result of a call and the result expected. The calls run in order while
    // the list is being built, so they all see the four sets 1, 3, 2 and 9. An empty name gives
    // S_FALSE through the plain text call but E_INVALIDARG through the VARIANT one.
    const std::vector<std::pair<HRESULT, HRESULT>> refusals = {
        {Sets().CreateSubPageSet("ONE", 0), kNameTaken},
        {Sets().CreateSubPageSet("", 0), S_FALSE},
        {Sets().CreateSubPageSetFromVariant(VARIANT::I4(3), 0), E_INVALIDARG},
        {Sets().CreateSubPageSetFromVariant(VARIANT::Bstr(""), 0), E_INVALIDARG},
        {Sets().CreateSubPageSet(std::string(260, 'n'), 0), S_FALSE},  // the name setter refuses it
        {Sets().GetSubPageSet(0, nullptr), E_INVALIDARG},
        {Sets().GetSubPageSet(7, nullptr), E_INVALIDARG},
        {Sets().FindSubPageSetByName("", nullptr), E_INVALIDARG},
        {Sets().FindSubPageSetByName("five", nullptr), S_FALSE},
        {Sets().GetSubPageSetByIndex(5, &two), E_INVALIDARG},
        {Sets().AddPageToSubPageSet(1, VARIANT::I2(2), nullptr), E_INVALIDARG},
        {Sets().MoveSubPageSetItemLater(0, VARIANT::I4(502)), E_INVALIDARG},
    };
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        // The trace gives the row, counted from 0, since the rows carry no text of their own.
        SCOPED_TRACE(i);
        EXPECT_EQ(refusals[i].first, refusals[i].second);
    }
    EXPECT_EQ(SetId("nine"), 9);
    // The count is still 4, so none of the refused creations left a set behind.
    std::int32_t count = 0;
    ASSERT_EQ(panel->GetSubPageSetCount(&count), S_OK);
    EXPECT_EQ(count, 4);

    // The page goes into set 9 first and set 3 second, yet the search below reports 3 before 9:
    // its order is not that of adding.
    std::int32_t index = -1;
    ASSERT_EQ(Sets().AddPageToSubPageSet(9, VARIANT::I4(503), &index), S_OK);
    ASSERT_EQ(Sets().AddPageToSubPageSet(3, VARIANT::I4(503), &index), S_OK);
    EXPECT_EQ(index, 0);
    std::vector<std::int32_t> holding;
    ASSERT_EQ(Sets().SubPageSetsContaining(503, &holding), S_OK);
    EXPECT_EQ(holding, (std::vector<std::int32_t>{3, 9}));
    VARIANT v;
    ASSERT_EQ(Sets().GetSubPageSetItemPageID(9, 0, &v), S_OK);
    EXPECT_EQ(v.lVal(), 503);
    EXPECT_EQ(Sets().GetSubPageSetItemPageID(9, 1, &v), E_INVALIDARG);
    ASSERT_EQ(Sets().GetSubPageSetItemCount(9, &v), S_OK);
    // The item count comes back as a 16-bit value, whereas page ids are 32-bit.
    EXPECT_EQ(v.vt(), VT_I2);
    EXPECT_EQ(v.iVal(), 1);
    // The map is keyed by set id and holds copies, so it can be read without touching the
    // collection.
    std::map<std::int32_t, CQ7SubPageSet> copies;
    ASSERT_EQ(panel->GetSubPageSets(&copies), S_OK);
    EXPECT_EQ(copies.size(), 4u);
    EXPECT_EQ(Items(copies.at(9)), "0:503 ");
}

TEST_F(SubPageSetsTest, SnapshotKeepsIndicesProjectFormRenumbersAndDamagedTreesAreRefused)
{
    const std::int32_t a = AddPopupEntry(*panel, "Alpha", 2);
    const std::int32_t b = AddPopupEntry(*panel, "Beta", 2);
    const std::int32_t c = AddPopupEntry(*panel, "Gamma", 2);
    ASSERT_EQ(Sets().CreateSubPageSet("Strip", 4), S_OK);
    CQ7SubPageSet* set = nullptr;
    ASSERT_EQ(Sets().GetSubPageSet(4, &set), S_OK);
    for (std::int32_t p : {a, b, c}) ASSERT_EQ(Sets().AddPageToSubPageSet(4, VARIANT::I4(p), nullptr), S_OK);
    // Taking out the middle page leaves indices 0 and 2. This gap is what tells the two written
    // forms apart: one keeps it, the other closes it.
    ASSERT_EQ(set->RemoveItem(b), S_OK);
    // Width 0 must come back as 0 and not be replaced by some minimum when the set is read.
    set->SetWidth(VARIANT::I2(0));

    CQ7DataModelItem root(kPropPanelPanel);
    CQ7DataModelItem* list = Add(&root, kPropPanelSubPageSetList);
    CQ7DataModelItem* entry = nullptr;
    // With false the entry keeps the indices as they are and carries no page names; with true, as
    // below, each item also gets its page's name.
    ASSERT_EQ(set->WriteData(list, false, &entry), S_OK);
    const std::string kept = "0:" + std::to_string(a) + " 2:" + std::to_string(c) + " ";
    EXPECT_EQ(Written(*entry), kept);
    EXPECT_EQ(entry->FindChild(kPropSubPageSetItemList)->ChildAt(0)->FindChild(kPropSubPageSetItemPageName), nullptr);
    CQ7DataModelItem named(kPropPanelPanel);
    ASSERT_EQ(set->WriteData(&named, true, &entry), S_OK);
    EXPECT_EQ(entry->FindChild(kPropSubPageSetItemList)->ChildAt(1)->FindChild(kPropSubPageSetItemPageName)
                  ->Value().bstrVal(), "Gamma");

    // The snapshot reads back under its indices, with the size as stored.
    CQ7SubPageSet back;
    ASSERT_EQ(back.ReadData(&root, &Sets(), 0), S_OK);
    EXPECT_EQ(Items(back), kept);
    EXPECT_EQ(back.Name(), "Strip");
    EXPECT_EQ(back.Width(), 0);
    // The third argument of ReadData decides the id, and 0 asks for a free one. The set written
    // has id 4 and is still in the collection, so the copy gets 1 and not 4.
    EXPECT_EQ(back.ID(), 1);  // the lowest free id

    // The project form writes positions; reading it gives the same order.
    CQ7DataModelItem member(kPropPanelPanel);
    ASSERT_EQ(Sets().WriteData(&member), S_OK);
    // The inner ChildAt(0) is the set list and the outer one its first entry. Gamma moves from
    // index 2 to 1 because positions are written.
    EXPECT_EQ(Written(*member.ChildAt(0)->ChildAt(0)), "0:" + std::to_string(a) + " 1:" + std::to_string(c) + " ");
    // Without emptying the collection first, the check below could be met by the set already
    // there. The set returns under id 4, so this form carries the id as well.
    Sets().Clear();
    ASSERT_EQ(Sets().ReadData(member.ChildAt(0)), S_OK);
    EXPECT_EQ(ItemsOf(4), "0:" + std::to_string(a) + " 1:" + std::to_string(c) + " ");

    // Damaged trees.
    struct Case {
        // The first two cases are wrong within a single item; the third is wrong only through a
        // second item with the same page.
        const char* what;
        std::int32_t index;
        std::int32_t page;
        bool repeat;
    };
    const std::vector<Case> cases = {
        {"negative index", -1, a, false},
        {"page id 0", 0, 0, false},
        {"repeated page", 0, a, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CQ7DataModelItem r(kPropPanelPanel);
        CQ7DataModelItem* e = Add(Add(&r, kPropPanelSubPageSetList), kPropSubPageSetEntry);
        Add(e, kPropSubPageSetName, VARIANT::Bstr("Bad"));
        CQ7DataModelItem* items = Add(e, kPropSubPageSetItemList);
        for (int n = 0; n < (k.repeat ? 2 : 1); ++n) {
            CQ7DataModelItem* item = Add(items, kPropSubPageSetItem);
            // The repeated items get indices 0 and 1, so that the page is the only thing they have
            // in common.
            Add(item, kPropSubPageSetItemIndex, VARIANT::I2(static_cast<std::int16_t>(k.index + n)));
            Add(item, kPropSubPageSetItemPageId, VARIANT::I4(k.page));
        }
        CQ7SubPageSet bad;
        EXPECT_EQ(bad.ReadData(&r, &Sets(), 3), kCorrupt);
        // Read alone into an empty set, the first item of the repeated case is valid, because a
        // duplicate needs an earlier item to clash with. The other two cases are refused even
        // alone.
        CQ7SubPageSet fresh;
        EXPECT_EQ(fresh.ReadItem(items->ChildAt(0)), k.repeat ? S_OK : kCorrupt);
    }
    // A tree without the set list, a root of another type and an item of another type all count as
    // damaged data. A null tree is an argument error instead.
    CQ7DataModelItem noList(kPropPanelPanel);
    CQ7SubPageSet bad;
    EXPECT_EQ(bad.ReadData(&noList, &Sets(), 3), kCorrupt);
    CQ7DataModelItem wrongRoot(kPropPanelSubPageSetList);
    EXPECT_EQ(bad.ReadData(&wrongRoot, &Sets(), 3), kCorrupt);
    EXPECT_EQ(bad.ReadData(nullptr, &Sets(), 3), E_INVALIDARG);
    EXPECT_EQ(bad.ReadItem(&noList), kCorrupt);
}

TEST_F(SubPageSetsTest, CommandsThroughUndoAndRedo)
{
    const std::int32_t a = AddPopupEntry(*panel, "Alpha", 2);
    const std::int32_t b = AddPopupEntry(*panel, "Beta", 2);
    const std::int32_t c = AddPopupEntry(*panel, "Gamma", 2);
    ASSERT_EQ(S_OK, Execute(SetCommand(CA_Create, kPropSubPageSetName, VARIANT::Bstr("Strip"))));
    ASSERT_EQ(S_OK, Execute(SetCommand(CA_Create, kPropSubPageSetName, VARIANT::Bstr("Other"))));
    // The refused name leaves no undo step: the Undo that follows takes back the creation of
    // "Other".
    EXPECT_EQ(Execute(SetCommand(CA_Create, kPropSubPageSetName, VARIANT::Bstr("STRIP"))), kNameTaken);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(SetId("Other"), 0);
    ASSERT_EQ(S_OK, Redo());
    // Redo must give the set its former id 2 again, as later commands name sets by id.
    EXPECT_EQ(SetId("Other"), 2);
    const std::int32_t strip = SetId("Strip");
    ASSERT_EQ(strip, 1);

    for (std::int32_t p : {a, b, c}) ASSERT_EQ(S_OK, Execute(ItemCommand(CA_Create, strip, p)));
    const std::string abc = "0:" + std::to_string(a) + " 1:" + std::to_string(b) + " 2:" + std::to_string(c) + " ";
    EXPECT_EQ(ItemsOf(strip), abc);
    EXPECT_EQ(Execute(ItemCommand(CA_Create, strip, a)), kDuplicate);

    // Rename: another set's name is refused, its own in other case is not.
    EXPECT_EQ(Execute(SetCommand(CA_SetValue, kPropSubPageSetName, VARIANT::Bstr("other"), strip)), kNameTaken);
    // The set being renamed is left out of the name comparison, so "Strip" may become "STRIP"
    // although the two are equal without regard to case.
    ASSERT_EQ(S_OK, Execute(SetCommand(CA_SetValue, kPropSubPageSetName, VARIANT::Bstr("STRIP"), strip)));
    EXPECT_EQ(Execute(SetCommand(CA_SetValue, kPropSubPageSetName, VARIANT::Bstr(""), strip)), kInvalidName);
    EXPECT_EQ(Execute(SetCommand(CA_SetValue, kPropSubPageSetId, VARIANT::I4(7), strip)), E_FAIL);
    EXPECT_EQ(SetId("strip"), strip);
    // The refused empty name and the refused id change left no steps, so one Undo reaches the
    // rename and restores the old spelling.
    ASSERT_EQ(S_OK, Undo());
    CQ7SubPageSet* set = nullptr;
    ASSERT_EQ(Sets().GetSubPageSet(strip, &set), S_OK);
    EXPECT_EQ(set->Name(), "Strip");
    // A sub-page set may be as small as 0.
    ASSERT_EQ(S_OK, Execute(SetCommand(CA_SetValue, kPropSubPageSetHeight, VARIANT::I2(0), strip)));
    EXPECT_EQ(set->Height(), 0);
    ASSERT_EQ(S_OK, Undo());
    // 4 is the height the set had since its creation.
    EXPECT_EQ(set->Height(), 4);

    // Moves: undo is the opposite move; a move that cannot happen fails.
    ASSERT_EQ(S_OK, Execute(ItemCommand(CA_MoveDown, strip, a)));
    // Moving down raises the index: Alpha goes from 0 to 1 and exchanges places with Beta.
    EXPECT_EQ(ItemsOf(strip), "0:" + std::to_string(b) + " 1:" + std::to_string(a) + " 2:" + std::to_string(c) + " ");
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ItemsOf(strip), abc);
    EXPECT_EQ(Execute(ItemCommand(CA_MoveUp, strip, a)), E_FAIL);
    ASSERT_EQ(S_OK, Execute(ItemCommand(CA_MoveUp, strip, c)));
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ItemsOf(strip), abc);

    // A removed page comes back at its former index.
    ASSERT_EQ(S_OK, Execute(ItemCommand(CA_Destroy, strip, b)));
    EXPECT_EQ(ItemsOf(strip), "0:" + std::to_string(a) + " 2:" + std::to_string(c) + " ");
    // Beta must return to index 1. Adding it like a new page would put it at 3, one above the
    // greatest index left.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ItemsOf(strip), abc);
    // A second round shows that the undo step can be used again, and leaves all three pages in the
    // set for the deletion below.
    ASSERT_EQ(S_OK, Redo());
    ASSERT_EQ(S_OK, Undo());

    // Delete and paste back with its items.
    ASSERT_EQ(S_OK, Execute(SetCommand(CA_Destroy, kPropSubPageSetName, VARIANT::Bstr("strip"))));
    EXPECT_EQ(SetId("Strip"), 0);
    // The set comes back under its old id 1 as well as with its items, although the command named
    // it only by its text.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(SetId("Strip"), strip);
    EXPECT_EQ(ItemsOf(strip), abc);
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(SetId("Strip"), 0);
    EXPECT_EQ(Execute(SetCommand(CA_Destroy, kPropSubPageSetName, VARIANT::Bstr("strip"))), E_INVALIDARG);
    auto insert = SetCommand(CA_Insert, kPropSubPageSetName, VARIANT::Bstr("x"));
    // This command goes straight to the collection, so the result is the collection's own and not
    // one passed on by the manager.
    EXPECT_EQ(Sets().ExecuteCommand(insert.get()), S_FALSE);  // no such action
}

TEST_F(SubPageSetsTest, DeletingASetClearsItsButtonsOnUnreadPages)
{
    ASSERT_EQ(S_OK, Execute(SetCommand(CA_Create, kPropSubPageSetName, VARIANT::Bstr("Strip"))));
    const std::int32_t strip = SetId("Strip");
    const std::int32_t far = UnreadPageShowing("Far", strip);
    // Both records are there although the page is now in the storage only; they are how the page's
    // buttons can be known without reading it.
    ASSERT_EQ(Records(), 2u);
    // The count is taken before the deletion and compared before ShownSet is called, because that
    // helper may read the page too. One more read means that both buttons were handled in a single
    // visit to the page.
    const int reads = storage.pageReads;
    ASSERT_EQ(S_OK, Execute(SetCommand(CA_Destroy, kPropSubPageSetName, VARIANT::Bstr("Strip"))));
    EXPECT_EQ(storage.pageReads, reads + 1);
    EXPECT_EQ(ShownSet(far, 1), 0);
    EXPECT_EQ(ShownSet(far, 2), 0);
    EXPECT_EQ(Records(), 0u);
    // Undo has to restore three things together: the set under its old id, the value in both
    // buttons and their two records.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(SetId("Strip"), strip);
    EXPECT_EQ(ShownSet(far, 1), strip);
    EXPECT_EQ(ShownSet(far, 2), strip);
    EXPECT_EQ(Records(), 2u);
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(ShownSet(far, 1), 0);
    EXPECT_EQ(SetId("Strip"), 0);
}

TEST_F(SubPageSetsTest, DeletingAPopupPageRemovesItFromEverySetInOneStep)
{
    auto create = MakeCommand(CT_PopupPage, CA_Create, panelId);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    // The manager writes the new page's id into the command, so the command must be kept alive and
    // asked after it has run.
    const std::int32_t popup = create->PopupPageID();
    ASSERT_GE(popup, CQ7Panel::kFirstPopupPageID);
    const std::int32_t other = AddPopupEntry(*panel, "Other", 2);
    // The collection starts empty, so the three sets get ids 1, 2 and 3, which the commands below
    // use directly. Set 2 never gets a page.
    for (const char* name : {"One", "Two", "Three"})
        ASSERT_EQ(S_OK, Execute(SetCommand(CA_Create, kPropSubPageSetName, VARIANT::Bstr(name))));
    ASSERT_EQ(S_OK, Execute(ItemCommand(CA_Create, 1, other)));
    ASSERT_EQ(S_OK, Execute(ItemCommand(CA_Create, 1, popup)));
    ASSERT_EQ(S_OK, Execute(ItemCommand(CA_Create, 3, popup)));
    const std::string one = "0:" + std::to_string(other) + " 1:" + std::to_string(popup) + " ";
    const std::string three = "0:" + std::to_string(popup) + " ";

    auto remove = MakeCommand(CT_PopupPage, CA_Destroy, panelId);
    remove->SetPopupPageID(popup);
    ASSERT_EQ(S_OK, manager.Execute(remove.get()));
    // The sets themselves stay: set 3 is empty, not "none". Set 1 keeps its other page at index 0.
    EXPECT_EQ(ItemsOf(1), "0:" + std::to_string(other) + " ");
    EXPECT_EQ(ItemsOf(3), "");
    // A single Undo must bring the page back into both sets, at index 1 in the first and 0 in the
    // third.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(ItemsOf(1), one);
    EXPECT_EQ(ItemsOf(3), three);
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(ItemsOf(3), "");
}

TEST_F(SubPageSetsTest, DeletingAnUnreadPopupPageReadsItAndTakesItOutOfEverySet)
{
    const std::int32_t far = AddPopupEntry(*panel, "Far", 2);
    const std::int32_t lost = AddPopupEntry(*panel, "Lost", 2);
    const std::int32_t kept = AddPopupEntry(*panel, "Kept", 2);
    for (const char* name : {"One", "Two"})
        ASSERT_EQ(S_OK, Execute(SetCommand(CA_Create, kPropSubPageSetName, VARIANT::Bstr(name))));
    for (std::int32_t p : {far, lost, kept}) ASSERT_EQ(S_OK, Execute(ItemCommand(CA_Create, 1, p)));
    ASSERT_EQ(S_OK, Execute(ItemCommand(CA_Create, 2, far)));
    auto item = [](std::int32_t index, std::int32_t page) {
        return std::to_string(index) + ":" + std::to_string(page) + " ";
    };
    // The expected order is Far, Lost, Kept at 0, 1, 2; the later texts are made from the same
    // pieces with the original indices.
    const std::string one = item(0, far) + item(1, lost) + item(2, kept);
    auto listed = [&](const char* name) {
        CPageFileList* entry = nullptr;
        return panel->FindPopupPageFileEntry(name, &entry) == S_OK;
    };

    // Named only, so that nothing reads it before the removal does.
    const int reads = storage.pageReads;
    ASSERT_EQ(S_OK, Execute(MakeCommand(CT_PopupPage, CA_Destroy, panelId, 0, 0, 0, kPropPagePopupName,
                                        VARIANT::Bstr("Far"))));
    EXPECT_EQ(storage.pageReads, reads + 1);
    EXPECT_FALSE(listed("Far"));
    // The two pages left keep 1 and 2; nothing moves down to fill index 0.
    EXPECT_EQ(ItemsOf(1), item(1, lost) + item(2, kept));
    EXPECT_EQ(ItemsOf(2), "");
    // One step brings the popup page and its places in both sets back.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_TRUE(listed("Far"));
    EXPECT_EQ(ItemsOf(1), one);
    EXPECT_EQ(ItemsOf(2), item(0, far));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_FALSE(listed("Far"));
    EXPECT_EQ(ItemsOf(2), "");

    // A member that cannot be read: the entry and the set items go.
    storage.broken.insert("Lost.xma");
    // The result of this removal is not checked, only its effects. Far is already gone through the
    // Redo, so taking Lost from index 1 leaves Kept alone at 2.
    auto remove = MakeCommand(CT_PopupPage, CA_Destroy, panelId);
    remove->SetPopupPageID(lost);
    manager.Execute(remove.get());
    EXPECT_FALSE(listed("Lost"));
    EXPECT_EQ(ItemsOf(1), item(2, kept));
}

TEST_F(SubPageSetsTest, PastesReadFirstAndRefuseBadTexts)
{
    const std::int32_t a = AddPopupEntry(*panel, "Alpha", 2);
    ASSERT_EQ(S_OK, Execute(SetCommand(CA_Create, kPropSubPageSetName, VARIANT::Bstr("Strip"))));
    ASSERT_EQ(S_OK, Execute(ItemCommand(CA_Create, 1, a)));
    const std::string before = ItemsOf(1);

    // Texts that do not parse, trees of another shape, pages that are no
    // popup pages and ids below 1 leave the set as it was.
    auto treeText = [&](std::int32_t page) {
        // Builds a tree of the right shape in which only the page id varies, so a refusal can be
        // traced to the page or to the set id of the command.
        CQ7DataModelItem r(kPropPanelPanel);
        CQ7DataModelItem* e = Add(Add(&r, kPropPanelSubPageSetList), kPropSubPageSetEntry);
        Add(e, kPropSubPageSetName, VARIANT::Bstr("Strip"));
        CQ7DataModelItem* item = Add(Add(e, kPropSubPageSetItemList), kPropSubPageSetItem);
        Add(item, kPropSubPageSetItemIndex, VARIANT::I2(0));
        Add(item, kPropSubPageSetItemPageId, VARIANT::I4(page));
        VARIANT text;
        EXPECT_EQ(transport.FormatText(kTransportFormatXmlText, &text, &r, 0), S_OK);
        return text.bstrVal();
    };
    struct Case {
        const char* what;
        std::int32_t itemId;
        std::string text;
        std::int32_t setId;
    };
    CQ7DataModelItem other(kPropPanelPanel);
    // The root is the one a set tree has, but the list below it is another kind, so checking the
    // root alone would not be enough.
    Add(&other, kPropPanelDropGroupList);
    VARIANT otherText;
    ASSERT_EQ(transport.FormatText(kTransportFormatXmlText, &otherText, &other, 0), S_OK);
    // The row with set id -3 uses Alpha, a valid popup page, so the id is its only defect. Pages 1
    // and 7 are not popup pages.
    const std::vector<Case> cases = {
        {"no text tree", kPropSubPageSetName, "<<<", 1},
        {"another tree", kPropSubPageSetName, otherText.bstrVal(), 1},
        {"a page page", kPropSubPageSetName, treeText(1), 1},
        {"set id below 1", kPropSubPageSetName, treeText(a), -3},
        {"item of a page page", kPropSubPageSetItem, treeText(7), 1},
        {"item of another tree", kPropSubPageSetItem, otherText.bstrVal(), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto paste = SetCommand(CA_Paste, k.itemId, VARIANT(), k.setId);
        paste->SetText(VARIANT::Bstr(k.text));
        // The exact code is left open, as the cases fail at different points. What counts is that
        // the items stay as they were and the name still leads to set 1.
        EXPECT_NE(S_OK, manager.Execute(paste.get()));
        EXPECT_EQ(ItemsOf(1), before);
        EXPECT_EQ(SetId("Strip"), 1);
    }
}

TEST_F(SubPageSetsTest, PanelInformationMemberCarriesTheSets)
{
    const std::int32_t a = AddPopupEntry(*panel, "Alpha", 2);
    const std::int32_t b = AddPopupEntry(*panel, "Beta", 2);
    ASSERT_EQ(Sets().CreateSubPageSet("Strip", 3), S_OK);
    ASSERT_EQ(Sets().CreateSubPageSet("Empty", 5), S_OK);
    for (std::int32_t p : {a, b}) ASSERT_EQ(Sets().AddPageToSubPageSet(3, VARIANT::I4(p), nullptr), S_OK);
    CQ7SubPageSet* set = nullptr;
    ASSERT_EQ(Sets().GetSubPageSet(3, &set), S_OK);
    // Beta is moved to the front before writing, so the order expected below differs from the
    // order in which the pages were added.
    ASSERT_EQ(set->MoveItemEarlier(b), S_OK);

    CQ7DataModelItem root(0);
    ASSERT_EQ(panel->WritePanelInfo(&root, 0), S_OK);
    const CQ7DataModelItem* list = root.FindChild(kPropPanelSubPageSetList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ChildCount(), 2);
    EXPECT_EQ(Written(*list->ChildAt(0)), "0:" + std::to_string(b) + " 1:" + std::to_string(a) + " ");
    EXPECT_EQ(list->ChildAt(0)->FindChild(kPropSubPageSetItemList)->ChildAt(0)->FindChild(kPropSubPageSetItemPageName)
                  ->Value().bstrVal(), "Beta");
    // A set without pages is written without an item list. The reading below accepts such an entry
    // and still finds its name and its id 5.
    EXPECT_EQ(list->ChildAt(1)->FindChild(kPropSubPageSetItemList), nullptr);

    // A second panel starts with its own collection, so what it holds afterwards comes from the
    // tree and not from the panel that wrote it.
    std::unique_ptr<CQ7Panel> other = CQ7Panel::Create(&manager);
    ASSERT_NE(other, nullptr);
    other->ReadPanelInfo(&root, 0, 0, 0, 0);
    ASSERT_EQ(other->SubPageSets().Count(), 2);
    EXPECT_EQ(Items(*other->SubPageSets().At(0)), "0:" + std::to_string(b) + " 1:" + std::to_string(a) + " ");
    EXPECT_EQ(other->SubPageSets().At(1)->Name(), "Empty");
    EXPECT_EQ(other->SubPageSets().At(1)->ID(), 5);
}
