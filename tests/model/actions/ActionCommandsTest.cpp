// Event-action commands run by an action container: each change, its result
// and undo record, and the panel's maps kept in step.
#include "ActionTestDoubles.h"
#include "model/core/PropertyIds.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/hosts/ITextTransport.h"
#include "model/hosts/IUndoTargetAccess.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Q8DataModel;
using ActionTest::Dump;
using ActionTest::FakeDocManager;
using ActionTest::FakeOwner;
using ActionTest::FakePanel;
using ActionTest::MapEntry;

namespace {

constexpr std::int32_t kPageId = 4;

// Texts stand for trees: "tree:N" parses back into a copy of tree N.
class TreeTransport : public ITextTransport {
public:
    // Keys come from the map size, so the first tree is "tree:0" and the next "tree:1". They stay
    // unique because nothing here erases a tree.
    HRESULT FormatText(std::int32_t, VARIANT* text, CQ7DataModelItem* tree, std::int32_t) override
    {
        const std::string key = "tree:" + std::to_string(trees.size());
        trees.emplace(key, std::make_unique<CQ7DataModelItem>(*tree));
        *text = VARIANT::Bstr(key);
        return S_OK;
    }
    // Hands out a fresh copy per call and leaves the stored tree in place, so one text can be
    // parsed twice, as the paste test does. A variant that is not a string gives E_INVALIDARG; a
    // string with no tree behind it gives E_FAIL.
    HRESULT ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t) override
    {
        if (!text || !tree || text->vt() != VT_BSTR) return E_INVALIDARG;
        const auto it = trees.find(text->bstrVal());
        if (it == trees.end()) return E_FAIL;
        *tree = std::make_unique<CQ7DataModelItem>(*it->second);
        return S_OK;
    }
    // Takes the tree over but stores a copy through FormatText, so pointers into the passed tree
    // dangle once this returns. Finish building a tree before calling it.
    std::string Add(std::unique_ptr<CQ7DataModelItem> tree)
    {
        VARIANT text;
        FormatText(1, &text, tree.get(), 0);
        return text.bstrVal();
    }
    std::map<std::string, std::unique_ptr<CQ7DataModelItem>> trees;
};

// Writes the event snapshots that the undo records of action commands take
// from the one container under test.
class ContainerSnapshots : public IUndoTargetAccess {
public:
    // Installs itself as the shared undo access and remembers the one before. The initialiser
    // reads the old access before the body replaces it; the other way round it would save itself.
    // Instances can nest, as in the last test, provided they are destroyed in reverse order.
    explicit ContainerSnapshots(CQ8ActionContainer& c) : m_container(c), m_previous(GetUndoTargetAccess())
    {
        SetUndoTargetAccess(this);
    }
    ~ContainerSnapshots() override { SetUndoTargetAccess(m_previous); }
    HRESULT GetTargetNumber(const CQ8Command&, UndoTarget, std::int32_t*) override { return S_FALSE; }
    HRESULT GetTargetName(const CQ8Command&, UndoTarget, std::string*) override { return E_FAIL; }
    HRESULT GetPopupType(const CQ8Command&, std::int32_t*) override { return E_FAIL; }
    HRESULT WriteSnapshot(const CQ8Command&, UndoSnapshot kind, const UndoSnapshotArgs& args,
                          CQ7DataModelItem* parent) override
    {
        CQ8ActionList* list = nullptr;
        // The event arrives as a property id, while the container counts lists by index: 0x710 is
        // list 0 and 0x721 is list 17. GetActionList answers S_FALSE for an event its owner does
        // not take, and S_FALSE would pass a plain success test, hence the comparison with S_OK.
        if (m_container.GetActionList(EventPropertyIdToIndex(args.eventId), &list) != S_OK) return E_FAIL;
        // args.index is used as the action's item id, not as its place in the list, because
        // WriteActionData looks actions up by item id.
        if (kind == UndoSnapshot::EventAction) return list->WriteActionData(parent, args.index);
        if (kind == UndoSnapshot::EventData) return list->WriteEventData(parent, 0);
        return E_FAIL;
    }

private:
    CQ8ActionContainer& m_container;
    IUndoTargetAccess* m_previous;
};

// Builds a command without children under its data item. CreateActionCommand is given an item id;
// here a test adds the 0x746 child itself, which lets it leave the id out or make it wrong.
std::unique_ptr<CQ8Command> Command(std::int32_t action, std::int32_t eventId)
{
    return std::make_unique<CQ8Command>(action, CT_EventAction, VARIANT::I4(eventId), VARIANT(), 7, kPageId, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0);
}

CQ7DataModelItem* Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT v = VARIANT())
{
    auto child = std::make_unique<CQ7DataModelItem>(id, &v);
    CQ7DataModelItem* raw = child.get();
    EXPECT_EQ(parent->AddChild(child.release()), S_OK);
    return raw;
}

// r starts at 0, so a 0 may also mean that nothing was written. A test that must tell the two
// apart stores another value first, as FrameAndUnknownActions does with E_FAIL.
std::int32_t Result(const CQ8Command& c)
{
    std::int32_t r = 0;
    c.GetResult(&r);
    return r;
}

class ActionCommandsTest : public testing::Test {
protected:
    ActionCommandsTest()
    {
        panel.docManager = &dm;
        dm.pageNames[kPageId] = "Main";
        container.SetTransport(&transport);
    }

    CQ8ActionList* List(std::int32_t index)
    {
        CQ8ActionList* list = nullptr;
        EXPECT_EQ(container.GetActionList(index, &list), S_OK);
        return list;
    }
    // Puts an action in the list without a command, so there is no undo record and the panel's
    // maps stay as they were. A negative itemId asks for the next free id; zero or more is used as
    // given. Returns the id that was taken.
    std::int32_t AddAction(std::int32_t index, std::int32_t type, const std::string& text, std::int32_t itemId)
    {
        std::unique_ptr<CQ8Action> a;
        EXPECT_EQ(CreateActionOfType(type, &a), S_OK);
        a->SetProperty(ActionTypeToPropertyId(type), VARIANT::Bstr(text));
        std::int32_t id = itemId;
        EXPECT_EQ(List(index)->AddAction(std::move(a), &id, itemId >= 0), S_OK);
        return id;
    }
    // Text of the page as it would be written, for comparing states before and after a command.
    // Actions come out by item id, so two equal texts do not prove that the order in memory is the
    // same.
    std::string Written()
    {
        CQ7DataModelItem page(0x201);
        container.WriteData(&page, 0);
        return Dump(&page);
    }
    HRESULT Run(CQ8Command& c) { return container.ExecuteCommand(&c, c.Action()); }
    // Runs the undo command of c's record as the undo history would.
    HRESULT Undo(CQ8Command& c)
    {
        CQ8Command* undo = c.Memento() ? c.Memento()->UndoCommand() : nullptr;
        EXPECT_NE(undo, nullptr);
        if (!undo) return E_FAIL;
        // Marked not undoable first, so that replaying the undo does not ask for a record of its
        // own.
        undo->SetUndoable(VARIANT_FALSE);
        return Run(*undo);
    }

    // The order of these members matters: page takes the panel's address, container the page's,
    // and snapshots refers to container, so each follows what it points at. Teardown runs in
    // reverse, so snapshots gives the previous undo access back while the container still exists.
    FakeDocManager dm;
    FakePanel panel;
    FakeOwner page{Q8ActionOwnerKind::Page, kPageId, &panel};
    CQ8ActionContainer container{&page, PageEventMask()};
    TreeTransport transport;
    ContainerSnapshots snapshots{container};
};

}  // namespace

TEST_F(ActionCommandsTest, FrameAndUnknownActions)
{
    EXPECT_EQ(container.ExecuteCommand(nullptr, CA_SetValue), E_INVALIDARG);
    auto c = Command(CA_Copy, kPropEventShowPage);
    c->SetResult(E_FAIL);
    EXPECT_EQ(Run(*c), S_FALSE);
    EXPECT_EQ(Result(*c), static_cast<std::int32_t>(E_FAIL));  // no result stored
    // The current command is the previous one again afterwards.
    CQ8Command outer;
    container.SetCommand(&outer);
    // List 0 is empty and no property is given, so this command fails. The outer command must be
    // put back on that path as well.
    auto set = CreateActionCommand(CA_SetValue, kPropEventShowPage, 7, kPageId, 0, 0);
    Run(*set);
    EXPECT_EQ(container.GetCommand(), &outer);
    container.SetCommand(nullptr);
}

TEST_F(ActionCommandsTest, SetValueRecordsTheOldValueAndFilesThePort)
{
    const std::int32_t id = AddAction(0, kActionTypeCommand, "PLAY", -1);
    auto c = CreateActionCommand(CA_SetValue, kPropEventShowPage, 7, kPageId, 0, id);
    Add(c->DataItem(), 0x747, VARIANT::I4(50));
    ASSERT_EQ(Run(*c), S_OK);
    EXPECT_EQ(Result(*c), 0);
    EXPECT_EQ(c->Name(), "Action Set Value");
    CQ8Action* a = nullptr;
    ASSERT_EQ(container.FindAction(&a, 0, id), S_OK);
    EXPECT_EQ(a->GetPortValue(), 50);
    ASSERT_EQ(panel.codeMaps.size(), 1u);
    EXPECT_EQ(panel.codeMaps[0].kind, 4);
    EXPECT_EQ(panel.codeMaps[0].port, 50);
    EXPECT_EQ(panel.codeMaps[0].pageId, kPageId);
    EXPECT_EQ(panel.codeMaps[0].pageName, "Main");
    EXPECT_EQ(panel.codeMaps[0].buttonName, "");  // a page's action has no button
    EXPECT_EQ(panel.codeMaps[0].action, a);
    // The undo record sets the old port back.
    ASSERT_EQ(Undo(*c), S_OK);
    EXPECT_EQ(a->GetPortValue(), 1);

    // firstId and firstValue make the first data child, where SetValue looks for the item id;
    // second tells whether a port follows as the value to set. In the first row both children are
    // ports, so no item id is found.
    struct Row {
        const char* what;
        std::int32_t firstId;
        VARIANT firstValue;
        bool second;
        HRESULT expected;
    };
    const Row rows[] = {
        {"no item id", 0x747, VARIANT::I4(0), true, E_INVALIDARG},
        {"item id that is no number", 0x746, VARIANT::Bstr("x"), true, E_INVALIDARG},
        {"negative item id", 0x746, VARIANT::I4(-1), true, E_INVALIDARG},
        {"item id not in the list", 0x746, VARIANT::I4(9), true, Q7_E_INVALID_ACTION},
        {"no property to set", 0x746, VARIANT::I4(id), false, E_INVALIDARG},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto bad = Command(CA_SetValue, kPropEventShowPage);
        Add(bad->DataItem(), r.firstId, r.firstValue);
        if (r.second) Add(bad->DataItem(), 0x747, VARIANT::I4(3));
        EXPECT_EQ(Run(*bad), r.expected);
        EXPECT_EQ(Result(*bad), static_cast<std::int32_t>(r.expected));
    }
    // An event the page does not take has no list.
    auto press = CreateActionCommand(CA_SetValue, kPropEventButtonPress, 7, kPageId, 0, 0);
    // Item id and port are well formed, so the missing list alone decides the result. The actions
    // answer differently for such an event: SetValue with Q7_E_INVALID_ACTION_LIST, Create with
    // S_FALSE, Destroy with E_INVALIDARG.
    Add(press->DataItem(), 0x747, VARIANT::I4(3));
    EXPECT_EQ(Run(*press), Q7_E_INVALID_ACTION_LIST);
}

TEST_F(ActionCommandsTest, DummyValueEntersTheTargetOnly)
{
    const std::int32_t flip = AddAction(0, kActionTypePageFlip, "Menu", -1);
    List(0)->Actions().back()->SetProperty(0x748, VARIANT::I2(3));
    const std::string before = Written();
    auto c = CreateActionCommand(CA_SetValue, kPropEventShowPage, 7, kPageId, 0, flip);
    // Property 0x759 is not stored in the action, as the equal texts show. Setting it makes the
    // container file the action's target in the panel's maps.
    Add(c->DataItem(), 0x759, VARIANT::I2(0));
    ASSERT_EQ(Run(*c), S_OK);
    EXPECT_EQ(Written(), before);
    // The fields run: action type, target code, target name, page, button, event index, item id.
    // Here a type 5 action with code 3 aims at "Menu" from page 4, no button, event 0.
    EXPECT_EQ(panel.entries, (std::vector<MapEntry>{{5, 3, "Menu", kPageId, 0, 0, flip}}));

    // A launch that only closes all windows names no target.
    const std::int32_t launch = AddAction(0, kActionTypeLaunch, "App", -1);
    List(0)->Actions().back()->SetProperty(0x74D, VARIANT::I2(3));
    auto l = CreateActionCommand(CA_SetValue, kPropEventShowPage, 7, kPageId, 0, launch);
    Add(l->DataItem(), 0x759, VARIANT::I2(0));
    EXPECT_EQ(Run(*l), S_OK);
    EXPECT_EQ(panel.entries.size(), 1u);
}

TEST_F(ActionCommandsTest, CreateAddsWithTheGivenOrNextItemId)
{
    AddAction(0, kActionTypeString, "old", 3);
    auto taken = Command(CA_Create, kPropEventShowPage);
    Add(taken->DataItem(), 0x742, VARIANT::Bstr("PLAY"));
    Add(taken->DataItem(), 0x746, VARIANT::I4(3));
    EXPECT_EQ(Run(*taken), E_INVALIDARG);
    EXPECT_EQ(List(0)->GetCount(), 1);

    auto next = Command(CA_Create, kPropEventShowPage);
    Add(next->DataItem(), 0x742, VARIANT::Bstr("PLAY"));
    ASSERT_EQ(Run(*next), S_OK);
    EXPECT_EQ(next->Name(), "Add Action");
    CQ8Action* a = nullptr;
    ASSERT_EQ(container.FindAction(&a, 0, 4), S_OK);
    EXPECT_EQ(a->GetActionType(), kActionTypeCommand);
    EXPECT_EQ(a->GetTextValue(), "PLAY");
    EXPECT_TRUE(panel.codeMaps.empty());  // filed by a later "Dummy Value"
    // Undoing the creation deletes the new action again.
    ASSERT_EQ(Undo(*next), S_OK);
    EXPECT_NE(container.FindAction(&a, 0, 4), S_OK);
    EXPECT_EQ(List(0)->GetCount(), 1);

    auto badKind = Command(CA_Create, kPropEventShowPage);
    Add(badKind->DataItem(), 0x747, VARIANT::I4(1));
    EXPECT_EQ(Run(*badKind), Q7_E_INVALID_ACTION);
    auto noList = Command(CA_Create, kPropEventButtonPress);
    Add(noList->DataItem(), 0x742, VARIANT::Bstr("x"));
    EXPECT_EQ(Run(*noList), S_FALSE);
}

TEST_F(ActionCommandsTest, DestroyRemovesTheActionAndItsCodeMapEntry)
{
    AddAction(0, kActionTypeCommand, "A", 0);
    AddAction(0, kActionTypeString, "B", 1);
    const std::int32_t flip = AddAction(0, kActionTypePageFlip, "Menu", 2);
    const std::string before = Written();

    auto missing = Command(CA_Destroy, kPropEventShowPage);
    Add(missing->DataItem(), 0x746, VARIANT::I4(8));
    EXPECT_EQ(Run(*missing), S_OK);
    EXPECT_EQ(Written(), before);

    // By item id, and by kind with the item id in the event-action index.
    auto byId = Command(CA_Destroy, kPropEventShowPage);
    Add(byId->DataItem(), 0x746, VARIANT::I4(1));
    ASSERT_EQ(Run(*byId), S_OK);
    auto byKind = Command(CA_Destroy, kPropEventShowPage);
    // The editors name the kind with its action item under it.
    Add(Add(byKind->DataItem(), 0x742, VARIANT::Bstr("A")), 0x746, VARIANT::I4(0));
    byKind->SetEventActionIndex(0);
    ASSERT_EQ(Run(*byKind), S_OK);
    auto pageFlip = Command(CA_Destroy, kPropEventShowPage);
    Add(pageFlip->DataItem(), 0x746, VARIANT::I4(flip));
    ASSERT_EQ(Run(*pageFlip), S_OK);
    // The list was emptied by three single deletions, so the removals below name items and not the
    // event. "entry 3 4/0 0 #1" reads as map kind 3, page 4, button 0, event 0, item 1, which is
    // the string "B".
    EXPECT_EQ(List(0)->GetCount(), 0);
    // Page-flip and launch entries stay until their event maps are rebuilt.
    EXPECT_EQ(panel.removals, (std::vector<std::string>{"entry 3 4/0 0 #1", "entry 4 4/0 0 #0"}));

    // Each undo record pastes its action back.
    ASSERT_EQ(Undo(*pageFlip), S_OK);
    // Undo runs in reverse, so each command finds the list as it left it. The pasted actions keep
    // their item ids 2, 0 and 1, which is what makes the final text equal to the first.
    ASSERT_EQ(Undo(*byKind), S_OK);
    ASSERT_EQ(Undo(*byId), S_OK);
    EXPECT_EQ(Written(), before);

    auto wrongChild = Command(CA_Destroy, kPropEventShowPage);
    Add(wrongChild->DataItem(), 0x746, VARIANT::Bstr("x"));
    EXPECT_EQ(Run(*wrongChild), E_INVALIDARG);
    auto noList = Command(CA_Destroy, kPropEventButtonPress);
    Add(noList->DataItem(), 0x746, VARIANT::I4(0));
    EXPECT_EQ(Run(*noList), E_INVALIDARG);
}

TEST_F(ActionCommandsTest, ClearEventEmptiesTheListAndItsMaps)
{
    // A destroy command without data children means the whole event. On an empty list it succeeds
    // and leaves the panel's maps alone.
    auto empty = Command(CA_Destroy, kPropEventShowPage);
    ASSERT_EQ(Run(*empty), S_OK);
    EXPECT_TRUE(panel.removals.empty());

    AddAction(0, kActionTypeCommand, "A", 0);
    AddAction(0, kActionTypePageFlip, "Menu", 1);
    const std::string before = Written();
    auto clear = Command(CA_Destroy, kPropEventShowPage);
    ASSERT_EQ(Run(*clear), S_OK);
    EXPECT_EQ(clear->Name(), "Modify Event");
    EXPECT_EQ(List(0)->GetCount(), 0);
    // One removal per map kind, in the order 1, 2, 5, 3, for page 4, button 0 and event 0. A clear
    // drops the event's entries as a whole and so names no item.
    EXPECT_EQ(panel.removals,
              (std::vector<std::string>{"event 1 4/0 0", "event 2 4/0 0", "event 5 4/0 0", "event 3 4/0 0"}));
    // The undo record pastes the whole event back, page flips included.
    dm.retainPageFlips = false;
    // The paste option is off, so a restored page flip proves that an undo paste ignores it;
    // otherwise undoing a clear would lose "Menu".
    ASSERT_EQ(Undo(*clear), S_OK);
    EXPECT_EQ(Written(), before);
    // Reading enters each target, and so does the walk after it: the panel
    // files both under the same key.
    ASSERT_FALSE(panel.entries.empty());
    for (const MapEntry& e : panel.entries) EXPECT_EQ(e, (MapEntry{5, 1, "Menu", kPageId, 0, 0, 1}));
    ASSERT_EQ(panel.codeMaps.size(), 1u);
    EXPECT_EQ(panel.codeMaps[0].port, 1);

    EXPECT_EQ(Run(*Command(CA_Destroy, kPropEventButtonPress)), E_INVALIDARG);
}

TEST_F(ActionCommandsTest, PasteOneActionAndAWholeEvent)
{
    AddAction(0, kActionTypeString, "keep", 0);
    // One action: a command action item with its own item id.
    auto item = std::make_unique<CQ7DataModelItem>(0x742);
    {
        VARIANT v = VARIANT::Bstr("VOL");
        item->SetValue(&v);
    }
    Add(item.get(), 0x746, VARIANT::I4(6));
    Add(item.get(), 0x747, VARIANT::I4(9));
    auto paste = Command(CA_Paste, kPropEventShowPage);
    Add(paste->DataItem(), 0x742, VARIANT::Bstr("VOL"));
    // Stores a copy, because item is needed again for the wrong-kind case. The 0x742 child in the
    // data marks this as a paste of one action; a paste command without children replaces the
    // whole event.
    paste->SetText(VARIANT::Bstr(transport.Add(std::make_unique<CQ7DataModelItem>(*item))));
    ASSERT_EQ(Run(*paste), S_OK);
    CQ8Action* a = nullptr;
    ASSERT_EQ(container.FindAction(&a, 0, 6), S_OK);
    EXPECT_EQ(a->GetPortValue(), 9);
    ASSERT_EQ(panel.codeMaps.size(), 1u);
    EXPECT_EQ(panel.codeMaps[0].port, 9);
    // The same item id again is refused and the action not kept.
    EXPECT_EQ(Run(*paste), E_INVALIDARG);
    EXPECT_EQ(List(0)->GetCount(), 2);
    // A pasted item of another kind than named.
    auto wrongKind = Command(CA_Paste, kPropEventShowPage);
    Add(wrongKind->DataItem(), 0x743, VARIANT::Bstr("x"));
    wrongKind->SetText(VARIANT::Bstr(transport.Add(std::make_unique<CQ7DataModelItem>(*item))));
    EXPECT_EQ(Run(*wrongKind), Q7_E_INVALID_ACTION);
    EXPECT_EQ(List(0)->GetCount(), 2);
    // Without text nothing happens.
    auto noText = Command(CA_Paste, kPropEventShowPage);
    Add(noText->DataItem(), 0x742, VARIANT::Bstr("VOL"));
    EXPECT_EQ(Run(*noText), S_OK);

    // A whole event replaces the event's actions, page flips included
    // whatever the paste option.
    dm.retainPageFlips = false;
    auto tree = std::make_unique<CQ7DataModelItem>(0x101);
    CQ7DataModelItem* event = Add(Add(tree.get(), 0x201), kPropEventShowPage);
    CQ7DataModelItem* flip = Add(event, 0x743, VARIANT::Bstr("Menu"));
    Add(flip, 0x746, VARIANT::I4(0));
    Add(flip, 0x748, VARIANT::I2(1));
    auto whole = Command(CA_Paste, kPropEventShowPage);
    whole->SetText(VARIANT::Bstr(transport.Add(std::move(tree))));
    panel.removals.clear();
    ASSERT_EQ(Run(*whole), S_OK);
    EXPECT_EQ(Written(), "201(710(743='Menu'(746=i4:0,748=i2:1,749=i2:0,74a=i2:0,74b=i2:15,74c=i2:0)),711,714,715,"
                         "716,717,718,719,71a,71b,71c,71d)");
    EXPECT_EQ(panel.removals.size(), 4u);
    ASSERT_FALSE(panel.entries.empty());
    for (const MapEntry& e : panel.entries) EXPECT_EQ(e, (MapEntry{5, 1, "Menu", kPageId, 0, 0, 0}));

    // A tree without the event fails.
    auto other = Command(CA_Paste, 0x711);
    // The transport keeps its trees, so the text of the earlier paste still parses. The failure
    // comes from the tree, which holds event 0x710 where 0x711 is asked for.
    other->SetText(VARIANT::Bstr(whole->Text()));
    EXPECT_EQ(Run(*other), E_FAIL);
}

TEST_F(ActionCommandsTest, MovesCheckTheRangeOnly)
{
    for (std::int32_t id = 0; id < 3; ++id) AddAction(0, kActionTypeString, "s" + std::to_string(id), id);
    const std::string before = Written();
    struct Row {
        std::int32_t action, itemId;
        HRESULT expected;
    };
    const Row rows[] = {
        {CA_MoveUp, 1, E_NOTIMPL},   {CA_MoveUp, 2, S_OK},      {CA_MoveUp, 3, E_INVALIDARG},
        {CA_MoveDown, 0, E_NOTIMPL}, {CA_MoveDown, 1, S_OK},    {CA_MoveDown, 2, S_OK},
        {CA_MoveDown, 3, E_NOTIMPL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.action << " " << r.itemId);
        // A move is addressed differently from the other commands: the property id is 0x746 with
        // the item id as its value, and the event goes in as a data child.
        auto c = std::make_unique<CQ8Command>(r.action, CT_EventAction, VARIANT::I4(0x746), VARIANT::I4(r.itemId), 7,
                                              kPageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        Add(c->DataItem(), kPropEventShowPage);
        EXPECT_EQ(Run(*c), r.expected);
        EXPECT_EQ(c->Name(), "Action Item Move Up");
    }
    EXPECT_EQ(Written(), before);
}

TEST_F(ActionCommandsTest, ClearEventActionsJoinsTheOwnerUndoStep)
{
    FakeOwner button{Q8ActionOwnerKind::Button, 12, &panel};
    button.holderId = kPageId;
    CQ8ActionContainer buttons(&button, ButtonEventMask());
    // Takes over from the fixture's snapshots object, which knows the page container only. It is
    // destroyed first at the end of the test and hands the access back.
    ContainerSnapshots access(buttons);
    buttons.SetTransport(&transport);
    CQ8ActionList* drag = nullptr;
    ASSERT_EQ(buttons.GetActionList(17, &drag), S_OK);
    std::unique_ptr<CQ8Action> a;
    CreateActionOfType(kActionTypeCommand, &a);
    std::int32_t id = -1;
    drag->AddAction(std::move(a), &id, false);

    // The owner command already holds the record of its own change.
    auto owner = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(0x310), VARIANT::I2(2), 7, kPageId,
                                              12, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // RecordUndo works on the container's current command, so the owner command is put in place
    // for the call and taken out after it. The record must exist before ClearEventActions, which
    // adds its own undo step to it.
    buttons.SetCommand(owner.get());
    const VARIANT old = VARIANT::I2(1);
    ASSERT_EQ(buttons.RecordUndo(&old), S_OK);
    buttons.SetCommand(nullptr);

    EXPECT_EQ(buttons.ClearEventActions(0x722, owner.get()), S_FALSE);  // empty
    EXPECT_EQ(buttons.ClearEventActions(0x721, nullptr), E_INVALIDARG);
    ASSERT_EQ(buttons.ClearEventActions(0x721, owner.get()), S_OK);
    EXPECT_EQ(drag->GetCount(), 0);
    ASSERT_EQ(panel.queued.size(), 1u);
    const CQ8Command& clear = *panel.queued[0];
    EXPECT_EQ(clear.Action(), CA_Destroy);
    EXPECT_EQ(clear.Type(), CT_EventAction);
    EXPECT_EQ(clear.PageID(), kPageId);
    EXPECT_EQ(clear.ButtonID(), 12);
    EXPECT_EQ(clear.Memento(), nullptr);  // folded into the owner's record
    ASSERT_TRUE(owner->Memento() && owner->Memento()->UndoCommand());
    // The owner's one undo step now holds a paste for the cleared event as a sub-command, so
    // undoing the button change can bring the actions back as well.
    CQ8Command* undo = owner->Memento()->UndoCommand();
    ASSERT_EQ(undo->SubCommandCount(), 1);
    undo->ResetSubCommandIterator();
    CQ8Command* restore = undo->NextSubCommand();
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->Action(), CA_Paste);
    restore->SetUndoable(VARIANT_FALSE);
    // Runs the sub-command on the button's container by hand, in place of the undo history. The
    // drag pointer is still good because a clear empties the list and keeps the list object.
    ASSERT_EQ(buttons.ExecuteCommand(restore, restore->Action()), S_OK);
    EXPECT_EQ(drag->GetCount(), 1);
}
