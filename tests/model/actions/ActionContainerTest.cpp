// Action lists and containers: adding, removing, copying, and the event
// items written and read back.
#include "ActionTestDoubles.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Q8DataModel;
using ActionTest::Dump;
using ActionTest::FakeDocManager;
using ActionTest::FakeOwner;
using ActionTest::FakePanel;
using ActionTest::MapEntry;

namespace {

// Makes an action that is in no list yet. The type picks the property that holds the text: type 1
// is written as item 0x742 and type 2 as 0x741. The item id is settled later, by AddAction.
std::unique_ptr<CQ8Action> Make(std::int32_t type, const std::string& text = std::string())
{
    std::unique_ptr<CQ8Action> a;
    EXPECT_EQ(CreateActionOfType(type, &a), S_OK);
    a->SetProperty(ActionTypeToPropertyId(type), VARIANT::Bstr(text));
    return a;
}

// A negative id asks the list for the next free one; the last argument of AddAction tells the two
// cases apart. The id that was used comes back through itemId.
std::int32_t AddTo(CQ8ActionList* list, std::unique_ptr<CQ8Action> a, std::int32_t id = -1)
{
    std::int32_t itemId = id;
    EXPECT_EQ(list->AddAction(std::move(a), &itemId, id >= 0), S_OK);
    return itemId;
}

std::unique_ptr<CQ7DataModelItem> Item(std::int32_t id, VARIANT v = VARIANT())
{
    return std::make_unique<CQ7DataModelItem>(id, &v);
}

CQ7DataModelItem* Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT v = VARIANT())
{
    auto child = Item(id, std::move(v));
    CQ7DataModelItem* raw = child.get();
    EXPECT_EQ(parent->AddChild(child.release()), S_OK);
    return raw;
}

// An action item as a file holds it.
CQ7DataModelItem* AddActionItem(CQ7DataModelItem* event, std::int32_t kindId, const std::string& text,
                                std::int32_t itemId)
{
    CQ7DataModelItem* a = Add(event, kindId, VARIANT::Bstr(text));
    if (itemId >= 0) Add(a, 0x746, VARIANT::I4(itemId));
    if (kindId == 0x743) Add(a, 0x748, VARIANT::I2(1));
    return a;
}

std::vector<std::int32_t> ItemIds(const CQ8ActionSequence& s)
{
    std::vector<std::int32_t> ids;
    for (const auto& a : s) ids.push_back(a->GetItemID());
    return ids;
}

std::string EventIds(const CQ7DataModelItem& parent)
{
    std::string s;
    for (std::int32_t i = 0; i < parent.ChildCount(); ++i) {
        char buf[16];
        // The longest piece is a comma, eight hex digits and the closing zero, 10 bytes, so 16 are
        // enough.
        std::snprintf(buf, sizeof buf, "%s%x", i ? "," : "", static_cast<unsigned>(parent.ChildAt(i)->PropertyId()));
        s += buf;
    }
    return s;
}

// Offers one page owner and one button owner on the same fake panel. The button starts on no page;
// a test that needs one sets holderId first, because the targets of a button without a page are
// not filed.
class ActionContainerTest : public testing::Test {
protected:
    ActionContainerTest() { panel.docManager = &dm; }

    CQ8ActionList* List(CQ8ActionContainer& c, std::int32_t index)
    {
        CQ8ActionList* list = nullptr;
        EXPECT_EQ(c.GetActionList(index, &list), S_OK);
        return list;
    }

    FakeDocManager dm;
    FakePanel panel;
    FakeOwner page{Q8ActionOwnerKind::Page, 4, &panel};
    FakeOwner button{Q8ActionOwnerKind::Button, 12, &panel};
};

}  // namespace

TEST_F(ActionContainerTest, ItemIdsAndOrder)
{
    CQ8ActionList list(2, nullptr);
    EXPECT_EQ(AddTo(&list, Make(1)), 0);  // empty list: 0
    EXPECT_EQ(AddTo(&list, Make(1)), 1);
    EXPECT_EQ(AddTo(&list, Make(1), 7), 7);
    EXPECT_EQ(AddTo(&list, Make(2)), 8);  // largest plus 1

    // The refusals below must leave the list at four actions: an id in use, a null action, a null
    // id pointer, and a negative id that the flag says to use as given.
    std::int32_t id = 7;
    EXPECT_EQ(list.AddAction(Make(1), &id, true), E_INVALIDARG);
    EXPECT_EQ(list.AddAction(nullptr, &id, false), E_INVALIDARG);
    EXPECT_EQ(list.AddAction(Make(1), nullptr, false), E_INVALIDARG);
    id = -3;
    EXPECT_EQ(list.AddAction(Make(1), &id, true), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 4);

    CQ8Action* a = nullptr;
    EXPECT_EQ(list.GetAction(7, &a), S_OK);
    EXPECT_EQ(a->GetItemID(), 7);
    EXPECT_EQ(a->GetOwnerList(), &list);
    EXPECT_EQ(list.GetAction(6, &a), E_INVALIDARG);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(list.GetAction(0, nullptr), E_INVALIDARG);

    EXPECT_EQ(list.RemoveAction(1), S_OK);
    EXPECT_EQ(list.RemoveAction(1), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 3);
    // A second clear gives S_FALSE because there is nothing left to remove. Numbering then
    // restarts at 0, since the next id is worked out from the actions present and not from a
    // counter.
    EXPECT_EQ(list.Clear(), S_OK);
    EXPECT_EQ(list.Clear(), S_FALSE);
    EXPECT_EQ(AddTo(&list, Make(1)), 0);
}

TEST_F(ActionContainerTest, LargestItemIdLeavesNoRoom)
{
    // An id read from a file may be the largest number; the next one would
    // overflow.
    CQ8ActionList list(2, nullptr);
    // As a given id the largest number is accepted. The next automatic id would be 2147483647 + 1,
    // which a 32-bit signed number cannot hold, so the second AddAction refuses and adds nothing.
    AddTo(&list, Make(1), std::numeric_limits<std::int32_t>::max());
    std::int32_t id = 0;
    EXPECT_EQ(list.AddAction(Make(1), &id, false), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(ActionContainerTest, FilesWalkItemIdsCopiesWalkAddition)
{
    CQ8ActionList list(2, nullptr);
    for (std::int32_t id : {5, 2, 9}) AddTo(&list, Make(1, "c" + std::to_string(id)), id);
    AddTo(&list, Make(2, "s"), 4);

    CQ7DataModelItem event(0x712);
    // Writing goes by item id over all kinds, so the string with id 4 lands between commands 2 and
    // 5 although it was added last. The written event does not record the order of adding.
    EXPECT_EQ(list.WriteActions(&event, 2), S_OK);
    EXPECT_EQ(Dump(&event), "712(742='c2'(746=i4:2,747=i4:1),741='s'(746=i4:4,747=i4:1),"
                                "742='c5'(746=i4:5,747=i4:1),742='c9'(746=i4:9,747=i4:1))");

    CQ8ActionSequence copies;
    EXPECT_EQ(list.CopyActionsOfType(1, &copies), S_OK);
    EXPECT_EQ(ItemIds(copies), (std::vector<std::int32_t>{5, 2, 9}));
    EXPECT_EQ(copies[0]->GetOwnerList(), &list);  // a copy keeps the owner reference
    // The output sequence is added to, not cleared, and the result tells whether it holds
    // something at the end. No action has type 5, yet the three earlier copies make this S_OK,
    // while the empty sequence below gives S_FALSE.
    EXPECT_EQ(list.CopyActionsOfType(5, &copies), S_OK);  // output kept, none added
    EXPECT_EQ(copies.size(), 3u);
    CQ8ActionSequence none;
    EXPECT_EQ(list.CopyActionsOfType(5, &none), S_FALSE);
    EXPECT_EQ(list.CopyActionsOfType(1, nullptr), E_INVALIDARG);

    CQ7DataModelItem one(0x712);
    // Writes the one action with item id 4 under an event item that the caller supplies. An id
    // that is not in the list, such as 3, or a parent that is no event, such as 0x301, gives
    // E_INVALIDARG.
    EXPECT_EQ(list.WriteActionData(&one, 4), S_OK);
    EXPECT_EQ(Dump(&one), "712(741='s'(746=i4:4,747=i4:1))");
    EXPECT_EQ(list.WriteActionData(&one, 3), E_INVALIDARG);
    CQ7DataModelItem notEvent(0x301);
    EXPECT_EQ(list.WriteActionData(&notEvent, 4), E_INVALIDARG);

    CQ8ActionList empty(2, nullptr);
    CQ7DataModelItem e(0x712);
    EXPECT_EQ(empty.WriteActions(&e, 2), S_FALSE);
    EXPECT_EQ(list.WriteActions(nullptr, 2), S_FALSE);
}

TEST_F(ActionContainerTest, SetActionProperty)
{
    CQ8ActionList list(2, nullptr);
    AddTo(&list, Make(5), 0);
    // The rows run against one page flip with item id 0. A launch detail such as 0x74D gets
    // E_INVALIDARG because the kind does not fit. The item id 0x746 cannot be changed this way and
    // gets E_FAIL, so this call cannot create two actions with the same id.
    struct Row {
        std::int32_t id;
        VARIANT value;
        HRESULT result;
    };
    const std::vector<Row> rows = {
        {0x74B, VARIANT::I2(30), S_OK},         {0x747, VARIANT::I4(50), S_OK},
        {0x740, VARIANT::I2(1), E_FAIL},        {0x746, VARIANT::I4(3), E_FAIL},
        {0x750, VARIANT::Bstr("n"), E_FAIL},    {0x759, VARIANT::I2(0), E_FAIL},
        {0x73F, VARIANT::I2(0), E_FAIL},        {0x74D, VARIANT::I2(1), E_INVALIDARG},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.id);
        VARIANT v = r.value;
        CQ7DataModelItem item(r.id);
        item.SetValue(&v);
        EXPECT_EQ(list.SetActionProperty(0, &item), r.result);
    }
    CQ7DataModelItem item(0x74B);
    EXPECT_EQ(list.SetActionProperty(1, &item), E_INVALIDARG);
    EXPECT_EQ(list.SetActionProperty(0, nullptr), E_INVALIDARG);
}

TEST_F(ActionContainerTest, EventsWrittenByOwnerAndButtonType)
{
    // A page takes event indexes 0, 1 and 4 to 13, so 0x712, 0x713 and 0x71e onwards are missing
    // below. Events without actions are still written, as empty items.
    CQ8ActionContainer pageContainer(&page, PageEventMask());
    CQ7DataModelItem pageItem(0x201);
    EXPECT_EQ(pageContainer.WriteData(&pageItem, 2), S_OK);
    EXPECT_EQ(EventIds(pageItem), "710,711,714,715,716,717,718,719,71a,71b,71c,71d");

    struct Row {
        std::int32_t type;
        const char* events;
    };
    const std::vector<Row> rows = {
        {0, "712,713,714,715,716,717,718,719,71a,71b,71c,71d,721,722,723,724,725"},
        {1, "712,713,714,715,716,717,718,719,71a,71b,71c,71d,721,722,723,724,725"},
        {2, ""},
        {9, "71e,71f,720"},
        {12, "712,713,714,715,716,717,718,719,71a,71b,71c,71d"},
    };
    CQ8ActionContainer c(&button, ButtonEventMask());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        button.buttonType = r.type;
        CQ7DataModelItem b(0x301);
        EXPECT_EQ(c.WriteData(&b, 2), S_OK);
        EXPECT_EQ(EventIds(b), r.events);
    }
    EXPECT_EQ(c.WriteData(nullptr, 2), S_OK);

    // A type change keeps the actions of events the new type does not take.
    button.buttonType = 0;
    // List 17 is event 0x721, which button type 0 takes and type 9 does not. The type filters what
    // is written, not what is held, so the action is still there for a type that takes the event.
    AddTo(List(c, 17), Make(1, "drag"));
    button.buttonType = 9;
    CQ7DataModelItem b(0x301);
    c.WriteData(&b, 2);
    EXPECT_EQ(EventIds(b), "71e,71f,720");
    EXPECT_EQ(List(c, 17)->GetCount(), 1);
}

TEST_F(ActionContainerTest, EventsWithActionsNamesEveryListThatHeldOne)
{
    CQ8ActionContainer c(&button, ButtonEventMask());
    EXPECT_EQ(c.EventsWithActions(), 0u);
    AddTo(List(c, 2), Make(1, "press"));
    AddTo(List(c, 17), Make(2, "drag"));
    EXPECT_EQ(c.EventsWithActions(), (1u << 2) | (1u << 17));
    // A copy notes the lists it fills; the mask is never short of a list
    // with actions, even after an action is taken out again.
    CQ8ActionContainer copy(&button, ButtonEventMask());
    copy = c;
    EXPECT_EQ(copy.EventsWithActions(), c.EventsWithActions());
    // Clearing the list leaves bit 2 set. Code that uses the mask may skip a list whose bit is 0,
    // but must still look at the count where the bit is 1.
    EXPECT_EQ(List(c, 2)->Clear(), S_OK);
    EXPECT_NE(c.EventsWithActions() & (1u << 2), 0u);
    for (std::int32_t event = 0; event < kEventCount; ++event) {
        CQ8ActionList* list = nullptr;
        if (copy.GetActionList(event, &list) == S_OK && list->GetCount() > 0)
            EXPECT_NE(copy.EventsWithActions() & (1u << event), 0u) << event;
    }
}

TEST_F(ActionContainerTest, ContainerQueries)
{
    CQ8ActionContainer c(&page, PageEventMask());
    CQ8ActionList* list = nullptr;
    // S_FALSE means an event that exists but that a page does not take; E_INVALIDARG means an
    // index outside 0 to 21 or a null output. FindAction and CopyActionsOfType below keep to the
    // same split.
    EXPECT_EQ(c.GetActionList(2, &list), S_FALSE);
    EXPECT_EQ(c.GetActionList(22, &list), E_INVALIDARG);
    EXPECT_EQ(c.GetActionList(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(c.CreateActionList(0), S_FALSE);
    EXPECT_EQ(c.CreateActionList(22), E_INVALIDARG);
    EXPECT_TRUE(c.SupportsEvent(0));
    EXPECT_FALSE(c.SupportsEvent(2));
    EXPECT_FALSE(c.SupportsEvent(22));

    AddTo(List(c, 4), Make(1, "x"), 3);
    CQ8Action* a = nullptr;
    EXPECT_EQ(c.FindAction(&a, 4, 3), S_OK);
    EXPECT_EQ(c.FindAction(&a, 2, 3), S_FALSE);
    EXPECT_EQ(c.FindAction(&a, 23, 3), E_INVALIDARG);
    EXPECT_EQ(c.FindAction(nullptr, 4, 3), E_INVALIDARG);
    VARIANT v;
    EXPECT_EQ(c.GetActionProperty(&v, 0x742, 4, 3), S_OK);
    EXPECT_EQ(v, VARIANT::Bstr("x"));
    EXPECT_EQ(c.GetActionProperty(nullptr, 0x742, 4, 3), E_INVALIDARG);
    EXPECT_EQ(c.GetActionProperty(&v, 0x742, 4, 9), E_INVALIDARG);
    CQ8ActionSequence out;
    EXPECT_EQ(c.CopyActionsOfType(2, 1, &out), S_FALSE);
    EXPECT_EQ(c.CopyActionsOfType(22, 1, &out), E_INVALIDARG);
    EXPECT_EQ(c.CopyActionsOfType(4, 1, &out), S_OK);

    // Owner ids.
    std::int32_t pageId = -1, buttonId = -1;
    // A page gives its own id and button 0. A button gives the page that holds it and its own id,
    // here 505 and 12, or S_FALSE while it has no page. A panel gives 0 and 0.
    EXPECT_EQ(c.GetOwnerIds(&pageId, &buttonId), S_OK);
    EXPECT_EQ(pageId, 4);
    EXPECT_EQ(buttonId, 0);
    button.holderId = 505;
    CQ8ActionContainer bc(&button, ButtonEventMask());
    EXPECT_EQ(bc.GetOwnerIds(&pageId, &buttonId), S_OK);
    EXPECT_EQ(pageId, 505);
    EXPECT_EQ(buttonId, 12);
    button.holderId = 0;
    EXPECT_EQ(bc.GetOwnerIds(&pageId, &buttonId), S_FALSE);
    FakeOwner panelOwner(Q8ActionOwnerKind::Panel, 7, &panel);
    CQ8ActionContainer pc(&panelOwner, 0);
    EXPECT_EQ(pc.GetOwnerIds(&pageId, &buttonId), S_OK);
    EXPECT_EQ(pageId, 0);
    EXPECT_EQ(buttonId, 0);
    // No owner at all is an error, E_FAIL. An owner of another kind gives S_FALSE, and GetPanel
    // returns null for it although the fake was built with a panel.
    CQ8ActionContainer orphan(nullptr, PageEventMask());
    EXPECT_EQ(orphan.GetOwnerIds(&pageId, &buttonId), E_FAIL);
    FakeOwner other(Q8ActionOwnerKind::Other, 1, &panel);
    CQ8ActionContainer oc(&other, 0);
    EXPECT_EQ(oc.GetOwnerIds(&pageId, &buttonId), S_FALSE);
    EXPECT_EQ(oc.GetPanel(), nullptr);

    // The panel property lookup.
    dm.pageNames[9] = "Lobby";
    std::string name;
    // The list asks its container, which goes through the owner's panel to the document manager.
    // The cases below break that chain at different links: no owner, panel id 0, no document
    // manager, and last a list without a container.
    EXPECT_EQ(List(c, 0)->GetPageName(9, &name), S_OK);
    EXPECT_EQ(name, "Lobby");
    EXPECT_EQ(orphan.GetOwnerPanelProperty(0x205, 9, &v), E_FAIL);
    panel.panelId = 0;
    EXPECT_EQ(c.GetOwnerPanelProperty(0x205, 9, &v), E_FAIL);
    panel.panelId = 7;
    panel.docManager = nullptr;
    EXPECT_EQ(c.GetOwnerPanelProperty(0x205, 9, &v), E_FAIL);
    EXPECT_FALSE(c.RetainPageFlipReferences());
    CQ8ActionList loose(0, nullptr);
    EXPECT_EQ(loose.GetPageName(9, &name), E_POINTER);
}

TEST_F(ActionContainerTest, EventWithOwnerPath)
{
    FakeOwner panelOwner(Q8ActionOwnerKind::Panel, 7, &panel);
    CQ8ActionContainer pc(&panelOwner, 0);
    CQ8ActionList panelList(0, &pc);
    CQ8ActionContainer c(&page, PageEventMask());
    CQ8ActionContainer bc(&button, ButtonEventMask());
    AddTo(List(c, 1), Make(1, "p"));
    AddTo(List(bc, 2), Make(2, "b"));

    CQ7DataModelItem root(0);
    EXPECT_EQ(panelList.WriteEventData(&root, 2), S_FALSE);  // empty list: event written without actions
    EXPECT_EQ(Dump(&root), "101(710)");

    CQ7DataModelItem r2(0);
    EXPECT_EQ(List(c, 1)->WriteEventData(&r2, 2), S_OK);
    EXPECT_EQ(Dump(&r2), "101(201(711(742='p'(746=i4:0,747=i4:1))))");

    CQ7DataModelItem r3(0);
    // The path follows the kind of owner: 0x101 for the panel, 0x201 for the page, 0x301 for the
    // button, then the event. This test sets no holder page, and the page level is written all the
    // same.
    EXPECT_EQ(List(bc, 2)->WriteEventData(&r3, 2), S_OK);
    EXPECT_EQ(Dump(&r3), "101(201(301(712(741='b'(746=i4:0,747=i4:1)))))");

    CQ8ActionList loose(0, nullptr);
    EXPECT_EQ(loose.WriteEventData(&r3, 2), E_FAIL);
    EXPECT_EQ(List(c, 1)->WriteEventData(nullptr, 2), E_INVALIDARG);

    std::unique_ptr<CQ7DataModelItem> tree;
    EXPECT_EQ(bc.GetEventData(2, &tree, false), S_OK);
    EXPECT_EQ(Dump(tree.get()), "712(741='b'(746=i4:0,747=i4:1))");
    EXPECT_EQ(bc.GetEventData(2, &tree, true), S_OK);
    EXPECT_EQ(Dump(tree.get()), "101(201(301(712(741='b'(746=i4:0,747=i4:1)))))");
    EXPECT_EQ(bc.GetEventData(0, &tree, false), S_FALSE);
    EXPECT_EQ(bc.GetEventData(22, &tree, false), E_INVALIDARG);
    EXPECT_EQ(bc.GetEventData(2, nullptr, false), E_INVALIDARG);
}

TEST_F(ActionContainerTest, ReadingEventItems)
{
    CQ8ActionContainer c(&page, PageEventMask());

    // Duplicate item ids: the first is kept, reading stops.
    auto event = Item(0x710);
    AddActionItem(event.get(), 0x742, "a", 1);
    AddActionItem(event.get(), 0x741, "b", 1);
    AddActionItem(event.get(), 0x741, "c", 2);
    EXPECT_EQ(c.ReadEventData(event.get(), false), E_INVALIDARG);
    // Reading is not rolled back on failure: what came before the clash stays in the list. A
    // caller that needs all or nothing has to clear the list itself.
    EXPECT_EQ(List(c, 0)->GetCount(), 1);

    // An unknown child ends the reading; what was read stays. Items without
    // an id (or a negative one) get the next free id; reading adds to the
    // list.
    auto hide = Item(0x711);
    AddActionItem(hide.get(), 0x742, "x", -1);
    CQ7DataModelItem* negative = AddActionItem(hide.get(), 0x741, "y", -1);
    // The id -5 is treated like a missing one: "x" has taken 0, so "y" becomes 1.
    Add(negative, 0x746, VARIANT::I4(-5));
    Add(hide.get(), 0x301);
    AddActionItem(hide.get(), 0x742, "z", 3);
    EXPECT_EQ(c.ReadEventData(hide.get(), false), Q7_E_INVALID_ACTION);
    EXPECT_EQ(List(c, 1)->GetCount(), 2);
    CQ8Action* a = nullptr;
    EXPECT_EQ(List(c, 1)->GetAction(1, &a), S_OK);
    EXPECT_EQ(a->GetTextValue(), "y");

    auto press = Item(0x712);
    // A real event that the page does not take gives E_FAIL; an item that is no event gives
    // E_INVALIDARG. A list asked directly answers Q7_E_INVALID_ACTION_LIST, both for an item that
    // is no event and for an event other than its own.
    EXPECT_EQ(c.ReadEventData(press.get(), false), E_FAIL);  // a page has no press list
    auto notEvent = Item(0x301);
    EXPECT_EQ(c.ReadEventData(notEvent.get(), false), E_INVALIDARG);
    EXPECT_EQ(c.ReadEventData(nullptr, false), E_INVALIDARG);
    EXPECT_EQ(List(c, 0)->ReadData(notEvent.get(), false), Q7_E_INVALID_ACTION_LIST);
    EXPECT_EQ(List(c, 0)->ReadData(nullptr, false), E_INVALIDARG);
    // A list of a container keeps to its own event.
    EXPECT_EQ(List(c, 0)->ReadData(hide.get(), false), Q7_E_INVALID_ACTION_LIST);
    EXPECT_EQ(List(c, 0)->GetEventIndex(), 0);

    // An action with empty content keeps its item id and its details.
    auto gesture = Item(0x714);
    CQ7DataModelItem* empty = Add(gesture.get(), 0x742);
    Add(empty, 0x746, VARIANT::I4(6));
    Add(empty, 0x747, VARIANT::I4(9));
    EXPECT_EQ(c.ReadEventData(gesture.get(), false), S_OK);
    EXPECT_EQ(List(c, 4)->GetAction(6, &a), S_OK);
    EXPECT_EQ(a->GetPortValue(), 9);
}

TEST_F(ActionContainerTest, PastingObeysThePageFlipPasteControl)
{
    auto event = Item(0x712);
    AddActionItem(event.get(), 0x742, "cmd", 0);
    AddActionItem(event.get(), 0x743, "Main", 1);
    CQ7DataModelItem* launch = AddActionItem(event.get(), 0x745, "Web", 2);
    Add(launch, 0x74D, VARIANT::I2(1));
    AddActionItem(event.get(), 0x744, "cust", 3);

    struct Row {
        bool paste, retain;
        std::vector<std::int32_t> ids;
    };
    // With the option off, a paste drops the page flip (1) and the launch (2). The command and the
    // custom action keep their ids 0 and 3, so the gap is not closed. A plain read ignores the
    // option.
    const std::vector<Row> rows = {
        {true, false, {0, 3}},
        {true, true, {0, 1, 2, 3}},
        {false, false, {0, 1, 2, 3}},
    };
    button.holderId = 4;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.paste << r.retain);
        dm.retainPageFlips = r.retain;
        // A fresh container per row, because reading adds to the list and ids 0 to 3 would clash
        // from the second row on.
        CQ8ActionContainer c(&button, ButtonEventMask());
        EXPECT_EQ(c.ReadEventData(event.get(), r.paste), S_OK);
        std::vector<std::int32_t> ids;
        for (const auto& a : List(c, 2)->Actions()) ids.push_back(a->GetItemID());
        EXPECT_EQ(ids, r.ids);
    }
}

TEST_F(ActionContainerTest, ReadingRegistersTargets)
{
    auto event = Item(0x714);
    // No item ids are given, so they follow the order of reading: flips take 0 to 7, launches 8 to
    // 11 and the command 12. Code 6, for example, is the fifth flip and so has item id 4 below.
    for (std::int32_t code : {0, 1, 2, 3, 6, 8, 11, 12}) {
        CQ7DataModelItem* f = Add(event.get(), 0x743, VARIANT::Bstr("P" + std::to_string(code)));
        Add(f, 0x748, VARIANT::I2(static_cast<std::int16_t>(code)));
    }
    for (std::int16_t code : {0, 1, 2, 3}) {
        CQ7DataModelItem* l = Add(event.get(), 0x745, VARIANT::Bstr("W" + std::to_string(code)));
        Add(l, 0x74D, VARIANT::I2(code));
    }
    AddActionItem(event.get(), 0x742, "cmd", -1);
    CQ8ActionContainer c(&page, PageEventMask());
    ASSERT_EQ(c.ReadEventData(event.get(), false), S_OK);
    // The fields run: type (5 flip, 3 launch), code, name, page, button, event index, item id.
    // Flips with codes 0, 2, 8 and 11 and launches with 0 and 3 are left out, and so is the
    // command.
    const std::vector<MapEntry> expected = {
        // Hide popup group (6) is filed for the popup-group upkeep.
        {5, 1, "P1", 4, 0, 4, 1},  {5, 3, "P3", 4, 0, 4, 3},  {5, 6, "P6", 4, 0, 4, 4},  {5, 12, "P12", 4, 0, 4, 7},
        {3, 1, "W1", 4, 0, 4, 9},  {3, 2, "W2", 4, 0, 4, 10},
    };
    EXPECT_EQ(panel.entries, expected);

    // A button on no page files nothing.
    panel.entries.clear();
    // holderId is still unset, so there is no page to file the targets under; the actions
    // themselves are read without error.
    CQ8ActionContainer bc(&button, ButtonEventMask());
    ASSERT_EQ(bc.ReadEventData(event.get(), false), S_OK);
    EXPECT_TRUE(panel.entries.empty());
}

TEST_F(ActionContainerTest, WriteReadCopyRoundTrip)
{
    button.holderId = 4;
    CQ8ActionContainer c(&button, ButtonEventMask());
    AddTo(List(c, 2), Make(1, "PWR"), 3);
    AddTo(List(c, 2), Make(5, "Main"), 1);
    {
        auto launch = Make(3, "Web");
        launch->SetProperty(0x74D, VARIANT::I2(2));
        launch->SetProperty(0x74E, VARIANT::I4(600));
        AddTo(List(c, 13), std::move(launch));
    }
    {
        auto custom = Make(4, "evt");
        custom->SetProperty(0x74F, VARIANT::I4(7));
        custom->SetProperty(0x756, VARIANT::Bstr("v3"));
        AddTo(List(c, 21), std::move(custom), 40);
    }
    {
        auto flip = Make(5, "");
        // Code 0 has to survive the round trip as a value of its own. It is checked separately
        // below, because two equal texts could both lack it.
        flip->SetProperty(0x748, VARIANT::I2(0));  // none
        AddTo(List(c, 21), std::move(flip), 2);
    }

    for (std::int32_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CQ7DataModelItem written(0x301);
        ASSERT_EQ(c.WriteData(&written, mode), S_OK);

        CQ8ActionContainer back(&button, ButtonEventMask());
        for (std::int32_t i = 0; i < written.ChildCount(); ++i)
            ASSERT_EQ(back.ReadEventData(written.ChildAt(i), false), S_OK);
        CQ7DataModelItem again(0x301);
        ASSERT_EQ(back.WriteData(&again, mode), S_OK);
        EXPECT_EQ(Dump(&again), Dump(&written));
        CQ8Action* flip = nullptr;
        ASSERT_EQ(back.FindAction(&flip, 21, 2), S_OK);
        VARIANT code;
        flip->GetProperty(0x748, &code);
        EXPECT_EQ(code, VARIANT::I2(0));
    }

    // The page copy: the same written tree, independent actions.
    CQ8ActionContainer copy(&button, ButtonEventMask());
    // Assignment gives the copy its own actions, whose owner list is the copy's list.
    // CopyActionsOfType differs: its copies still refer to the list they came from.
    copy = c;
    CQ7DataModelItem a(0x301), b(0x301);
    c.WriteData(&a, 2);
    copy.WriteData(&b, 2);
    EXPECT_EQ(Dump(&b), Dump(&a));
    CQ8Action* act = nullptr;
    ASSERT_EQ(copy.FindAction(&act, 2, 3), S_OK);
    EXPECT_EQ(act->GetOwnerList(), List(copy, 2));
    List(c, 2)->Clear();
    EXPECT_EQ(List(copy, 2)->GetCount(), 2);

    // Copying stops at the first item id already present.
    CQ8ActionList target(2, nullptr);
    AddTo(&target, Make(2, "keep"), 1);
    // Assigning a list adds to what the target holds and does not clear it first, so "keep"
    // survives under id 1 and the source's action 1 is not taken over.
    target = *List(copy, 2);
    std::vector<std::int32_t> ids;
    for (const auto& x : target.Actions()) ids.push_back(x->GetItemID());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 3}));  // 3 copied first, then 1 collides
    CQ8Action* kept = nullptr;
    ASSERT_EQ(target.GetAction(1, &kept), S_OK);
    EXPECT_EQ(kept->GetTextValue(), "keep");
}

TEST_F(ActionContainerTest, UndoSnapshotsRestoreTheEvent)
{
    // The undo records of action edits hold the event (owner path and all
    // current values) or the one action; reading them back restores the
    // written state.
    button.holderId = 4;
    CQ8ActionContainer c(&button, ButtonEventMask());
    AddTo(List(c, 3), Make(1, "A"), 2);
    {
        auto flip = Make(5, "Main");
        flip->SetProperty(0x749, VARIANT::I2(6));
        AddTo(List(c, 3), std::move(flip), 5);
    }
    auto written = [&c]() {
        CQ7DataModelItem b(0x301);
        c.WriteData(&b, 2);
        return Dump(&b);
    };
    const std::string before = written();

    std::unique_ptr<CQ7DataModelItem> whole;
    ASSERT_EQ(c.GetEventData(3, &whole, true), S_OK);
    CQ7DataModelItem one(0x713);
    ASSERT_EQ(List(c, 3)->WriteActionData(&one, 5), S_OK);

    // Clearing the event, then reading the event back from its record.
    ASSERT_EQ(List(c, 3)->Clear(), S_OK);
    ASSERT_NE(written(), before);
    // Walks down the first children, 0x101, 0x201, 0x301, to event 0x713; each level of the path
    // has one child. An item without children ends the walk with null, which the check below
    // catches.
    const CQ7DataModelItem* event = whole.get();
    while (event && event->PropertyId() != 0x713) event = event->ChildCount() ? event->ChildAt(0) : nullptr;
    ASSERT_TRUE(event);
    ASSERT_EQ(List(c, 3)->ReadData(event, false), S_OK);
    EXPECT_EQ(written(), before);

    // Deleting one action, then pasting it back from its record.
    ASSERT_EQ(List(c, 3)->RemoveAction(5), S_OK);
    // Action 2 is still in the list. This record holds action 5 alone, so reading it adds without
    // a clash; reading the whole event here would stop at id 2.
    ASSERT_EQ(c.ReadEventData(&one, false), S_OK);
    EXPECT_EQ(written(), before);
}
