// Event actions: construction, properties, comparison, and the action item
// written and read back.
#include "ActionTestDoubles.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQXCustomAction.h"
#include "model/actions/CQXLaunchAction.h"
#include "model/actions/CQXPgFlipAction.h"
#include "model/actions/Q8EventTable.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Q8DataModel;
using ActionTest::Dump;

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed creation
// is therefore reported here, but the caller still goes on with a null pointer.
std::unique_ptr<CQ8Action> Make(std::int32_t type)
{
    std::unique_ptr<CQ8Action> a;
    EXPECT_EQ(CreateActionOfType(type, &a), S_OK);
    return a;
}

// Without a value the item gets an empty VARIANT, which Dump shows as the bare id.
std::unique_ptr<CQ7DataModelItem> Item(std::int32_t id, VARIANT v = VARIANT())
{
    return std::make_unique<CQ7DataModelItem>(id, &v);
}

// The child is handed to the parent through release(), so the returned pointer is only for looking
// at it and must not be deleted.
CQ7DataModelItem* Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT v = VARIANT())
{
    auto child = Item(id, std::move(v));
    CQ7DataModelItem* raw = child.get();
    EXPECT_EQ(parent->AddChild(child.release()), S_OK);
    return raw;
}

// Dumps only the action's own element. The parent's id never appears in the text, so any event id
// would do here, but the action must add exactly one child.
std::string Written(const CQ8Action& a, std::int32_t mode)
{
    CQ7DataModelItem parent(0x710);
    EXPECT_EQ(a.WriteData(&parent, mode), S_OK);
    EXPECT_EQ(parent.ChildCount(), 1);
    return Dump(parent.ChildAt(0));
}

}  // namespace

TEST(EventTable, IdsIndicesAndMasks)
{
    EXPECT_EQ(EventIndexToPropertyId(0), 0x710);
    // Ids run on from 0x710 by index: 0x710 + 21 = 0x725 is the last one, and indices on either
    // side of 0..21 give 0.
    EXPECT_EQ(EventIndexToPropertyId(21), 0x725);
    EXPECT_EQ(EventIndexToPropertyId(22), 0);
    EXPECT_EQ(EventIndexToPropertyId(-1), 0);
    EXPECT_EQ(EventPropertyIdToIndex(0x71E), 14);
    // Ids below and above the range both give an index over 21, so one upper-bound check is enough
    // to reject either.
    EXPECT_GT(EventPropertyIdToIndex(0x726), 21);
    EXPECT_GT(EventPropertyIdToIndex(0x70F), 21);
    EXPECT_TRUE(IsEventPropertyId(0x710));
    EXPECT_FALSE(IsEventPropertyId(0x726));
    // Each id sets the bit of its index: 0x710 sets bit 0 and 0x725 bit 21, together 0x200001. The
    // ids 0x300 and 0x726 are no events and add nothing.
    EXPECT_EQ(EventMaskFromIds({0x710, 0x725, 0x300, 0x726}), 0x200001u);
    EXPECT_EQ(PageEventMask(), 0x3FF3u);        // 0, 1, 4..13
    // Bits 4..13 are in the page mask too, so those events exist for both owners; 2, 3 and 14..21
    // belong to buttons alone.
    EXPECT_EQ(ButtonEventMask(), 0x3FFFFCu);    // 2..21
    // The table entry for a bad index carries -1, unlike EventIndexToPropertyId, which answers 0.
    EXPECT_EQ(EventInfo(22).propertyId, -1);
}

TEST(EventAction, TypesAndCreation)
{
    // Indexed by type, with slot 0 as padding. The ids do not follow the type order: type 1 is
    // 0x742 and type 2 is 0x741.
    const std::int32_t ids[] = {0, 0x742, 0x741, 0x745, 0x744, 0x743};
    for (std::int32_t type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(ActionTypeToPropertyId(type), ids[type]);
        EXPECT_EQ(ActionPropertyIdToType(ids[type]), type);
        auto a = Make(type);
        // Must be fatal, since the next lines dereference the action.
        ASSERT_TRUE(a);
        EXPECT_EQ(a->GetActionType(), type);
        // An action has no item id until a list gives it one; -1 stands for that.
        EXPECT_EQ(a->GetItemID(), -1);
        EXPECT_EQ(a->GetPortValue(), 1);
    }
    EXPECT_EQ(ActionTypeToPropertyId(0), 0);
    EXPECT_EQ(ActionTypeToPropertyId(6), 0);
    // 0x746 is the item id property. It lies right after the action ids but names no type.
    EXPECT_EQ(ActionPropertyIdToType(0x746), 0);
    std::unique_ptr<CQ8Action> a;
    EXPECT_EQ(CreateActionOfType(0, &a), E_INVALIDARG);
    EXPECT_EQ(CreateActionOfType(6, &a), E_INVALIDARG);
    EXPECT_EQ(CreateActionOfType(1, nullptr), E_INVALIDARG);
    // The temporary action lives until the end of the full expression, so the cast result is still
    // valid when it is tested.
    EXPECT_TRUE(dynamic_cast<CQXLaunchAction*>(Make(3).get()));
    EXPECT_TRUE(dynamic_cast<CQXCustomAction*>(Make(4).get()));
    EXPECT_TRUE(dynamic_cast<CQXPgFlipAction*>(Make(5).get()));

    // A new page flip: standard page, duration 15, the rest 0.
    auto flip = Make(5);
    const std::pair<std::int32_t, std::int16_t> fields[] = {
        {0x748, 1}, {0x749, 0}, {0x74A, 0}, {0x74B, 15}, {0x74C, 0}};
    for (auto [id, expected] : fields) {
        VARIANT v;
        EXPECT_EQ(flip->GetProperty(id, &v), S_OK);
        EXPECT_EQ(v, VARIANT::I2(expected)) << std::hex << id;
    }
}

// Table of single sets on new actions. S_FALSE marks a value of the wrong type or out of range,
// E_INVALIDARG an id that cannot be set on this action; in both cases the old value must remain.
TEST(EventAction, SetterResults)
{
    struct Row {
        std::int32_t type, id;
        VARIANT value;
        HRESULT result;
        VARIANT after;  // the property afterwards
    };
    // Ports accept 0 to 100 and only as I4: 101 and -1 are refused, and so is I2(5) although 5 is
    // in range. The page-flip fields want I2 instead, which is why I4(3) fails for 0x748.
    const std::vector<Row> rows = {
        {1, 0x747, VARIANT::I4(101), S_FALSE, VARIANT::I4(1)},
        {1, 0x747, VARIANT::I4(-1), S_FALSE, VARIANT::I4(1)},
        {1, 0x747, VARIANT::I4(0), S_OK, VARIANT::I4(0)},
        {2, 0x747, VARIANT::I4(100), S_OK, VARIANT::I4(100)},
        {1, 0x747, VARIANT::I2(5), S_FALSE, VARIANT::I4(1)},
        {1, 0x742, VARIANT::Bstr("ON"), S_OK, VARIANT::Bstr("ON")},
        {1, 0x742, VARIANT::I4(3), S_FALSE, VARIANT::Bstr("")},
        {1, 0x740, VARIANT::I2(2), E_INVALIDARG, VARIANT::I2(1)},
        {1, 0x746, VARIANT::I4(4), E_INVALIDARG, VARIANT::I4(-1)},
        {1, 0x759, VARIANT::I2(9), S_OK, VARIANT::I4(1)},  // port unchanged
        {5, 0x74B, VARIANT::I2(0), S_OK, VARIANT::I2(0)},
        {5, 0x74B, VARIANT::I2(1000), S_OK, VARIANT::I2(1000)},
        {5, 0x748, VARIANT::I4(3), S_FALSE, VARIANT::I2(1)},
        {5, 0x74D, VARIANT::I2(1), E_INVALIDARG, VARIANT::I2(1)},  // a launch property; code stays
        {3, 0x74D, VARIANT::I2(2), S_OK, VARIANT::I2(2)},
        {3, 0x74E, VARIANT::I4(600), S_OK, VARIANT::I4(600)},
        {3, 0x74E, VARIANT::I2(600), S_FALSE, VARIANT::I4(0)},
        {4, 0x750, VARIANT::Bstr("x"), E_INVALIDARG, VARIANT::Bstr("")},
        {4, 0x751, VARIANT::I4(-9), S_OK, VARIANT::I4(-9)},
        {4, 0x754, VARIANT::Bstr("v1"), S_OK, VARIANT::Bstr("v1")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " 0x" << std::hex << r.id);
        // A new action for each row, so no row depends on what an earlier one set.
        auto a = Make(r.type);
        EXPECT_EQ(a->SetProperty(r.id, r.value), r.result);
        // Read back the property itself, or the port after a dummy set, or
        // the page-flip code after a foreign set.
        const std::int32_t readId = r.id == 0x759 ? 0x747 : (r.type == 5 && r.id == 0x74D ? 0x748 : r.id);
        VARIANT v;
        EXPECT_EQ(a->GetProperty(readId, &v), S_OK);
        EXPECT_EQ(v, r.after);
    }
}

// Setting a text that counts as equal to the stored one returns S_OK but keeps the old spelling,
// so only reading back shows which comparison was used.
TEST(EventAction, CustomTextsCompareCaseAsTheyShould)
{
    auto a = Make(4);
    ASSERT_EQ(a->SetProperty(0x758, VARIANT::Bstr("Base64")), S_OK);
    ASSERT_EQ(a->SetProperty(0x754, VARIANT::Bstr("Alpha")), S_OK);
    // 0x758 compares without case, so "BASE64" equals the stored "Base64" and changes nothing.
    // 0x754 compares with case, so "ALPHA" replaces "Alpha".
    EXPECT_EQ(a->SetProperty(0x758, VARIANT::Bstr("BASE64")), S_OK);
    EXPECT_EQ(a->SetProperty(0x754, VARIANT::Bstr("ALPHA")), S_OK);
    VARIANT v;
    a->GetProperty(0x758, &v);
    EXPECT_EQ(v.bstrVal(), "Base64");
    a->GetProperty(0x754, &v);
    EXPECT_EQ(v.bstrVal(), "ALPHA");
    a->GetProperty(0x750, &v);
    EXPECT_EQ(v, VARIANT::Bstr(""));
}

TEST(EventAction, GetterNullOutputsAndUnknownIds)
{
    auto a = Make(1);
    // A null output is answered differently by property: E_INVALIDARG for the action type, S_FALSE
    // for the port.
    EXPECT_EQ(a->GetProperty(0x740, nullptr), E_INVALIDARG);
    EXPECT_EQ(a->GetProperty(0x747, nullptr), S_FALSE);
    // Starts with a value so that the check below can show that a refused id empties the output.
    VARIANT v = VARIANT::I4(5);
    EXPECT_EQ(a->GetProperty(0x748, &v), E_INVALIDARG);
    EXPECT_TRUE(v.IsEmpty());
    auto flip = Make(5);
    EXPECT_EQ(flip->GetProperty(0x74D, &v), E_INVALIDARG);
    // Text of any kind's id answers the one text.
    a->SetProperty(0x742, VARIANT::Bstr("PWR"));
    EXPECT_EQ(a->GetProperty(0x743, &v), S_OK);
    EXPECT_EQ(v.bstrVal(), "PWR");
}

// Pins the exact element for each mode. Mode 0 writes every detail, mode 1 writes the defaults in
// place of the action's details, and mode 2 leaves out certain details that are at their default.
// Which ones are left out depends on the action type.
TEST(EventAction, WrittenItems)
{
    struct Row {
        const char* what;
        std::unique_ptr<CQ8Action> action;
        std::int32_t mode;
        std::string expected;
    };
    std::vector<Row> rows;
    {
        // Command and string actions write the port even at its default of 1; the custom action
        // below drops it in mode 2.
        auto a = Make(1);
        a->SetProperty(0x742, VARIANT::Bstr("PWR ON"));
        rows.push_back({"command, defaults still written", std::move(a), 2, "742='PWR ON'(746=i4:-1,747=i4:1)"});
    }
    {
        auto a = Make(2);
        rows.push_back({"string with empty text", std::move(a), 2, "741=''(746=i4:-1,747=i4:1)"});
    }
    {
        // In mode 2 the page-flip code 0x748 is still written, while the four other details are at
        // their defaults 0, 0, 15 and 0 and are left out.
        auto a = Make(5);
        a->SetProperty(0x743, VARIANT::Bstr("Main"));
        rows.push_back({"standard page flip, mode 2", std::move(a), 2, "743='Main'(746=i4:-1,748=i2:1)"});
    }
    {
        auto a = Make(5);
        a->SetProperty(0x743, VARIANT::Bstr("Main"));
        rows.push_back({"page flip, mode 0", std::move(a), 0,
                        "743='Main'(746=i4:-1,748=i2:1,749=i2:0,74a=i2:0,74b=i2:15,74c=i2:0)"});
    }
    {
        // 0x749 = 3 and 0x74B = 20 differ from their defaults 0 and 15 and are written; 0x74A and
        // 0x74C are still 0 and are not. The code is written even as 0.
        auto a = Make(5);
        a->SetProperty(0x748, VARIANT::I2(0));
        a->SetProperty(0x749, VARIANT::I2(3));
        a->SetProperty(0x74B, VARIANT::I2(20));
        rows.push_back({"page flip with code none keeps its type", std::move(a), 2,
                        "743=''(746=i4:-1,748=i2:0,749=i2:3,74b=i2:20)"});
    }
    {
        // The defaults mode gives every detail its default, the action code
        // (none) included; text and item id are the action's own.
        auto a = Make(5);
        a->SetProperty(0x743, VARIANT::Bstr("Menu"));
        a->SetProperty(0x748, VARIANT::I2(3));
        // Set away from the default on purpose: the expected text has 15, which shows that the 40
        // was not used.
        a->SetProperty(0x74B, VARIANT::I2(40));
        rows.push_back({"page flip, defaults mode", std::move(a), 1,
                        "743='Menu'(746=i4:-1,748=i2:0,749=i2:0,74a=i2:0,74b=i2:15,74c=i2:0)"});
    }
    {
        auto a = Make(3);
        a->SetProperty(0x745, VARIANT::Bstr("Browser"));
        a->SetProperty(0x74D, VARIANT::I2(1));
        a->SetProperty(0x74E, VARIANT::I4(503));
        rows.push_back({"launch, no port", std::move(a), 2, "745='Browser'(746=i4:-1,74d=i2:1,74e=i4:503)"});
    }
    {
        auto a = Make(3);
        rows.push_back({"launch defaults always written", std::move(a), 2, "745=''(746=i4:-1,74d=i2:0,74e=i4:0)"});
    }
    {
        // A nonzero key brings the name 0x750 along even when it is empty. The port is 1 here and
        // is left out.
        auto a = Make(4);
        a->SetProperty(0x74F, VARIANT::I4(7));
        rows.push_back({"custom key 7: empty name", std::move(a), 2, "744=''(746=i4:-1,74f=i4:7,750='')"});
    }
    {
        // With key 0 both 0x74F and 0x750 are left out. Port 3 and the two details that were set
        // are written, in id order.
        auto a = Make(4);
        a->SetProperty(0x744, VARIANT::Bstr("evt"));
        a->SetProperty(0x747, VARIANT::I4(3));
        a->SetProperty(0x752, VARIANT::I4(2));
        a->SetProperty(0x757, VARIANT::Bstr("hello"));
        rows.push_back({"custom key 0: no key, no name", std::move(a), 2,
                        "744='evt'(746=i4:-1,747=i4:3,752=i4:2,757='hello')"});
    }
    {
        auto a = Make(4);
        rows.push_back({"custom, mode 0", std::move(a), 0,
                        "744=''(746=i4:-1,747=i4:1,74f=i4:0,750='',751=i4:0,752=i4:0,753=i4:0,754='',755='',"
                        "756='',757='',758='')"});
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Written(*r.action, r.mode), r.expected);
    }
    // A missing parent gives S_FALSE and not an error code.
    EXPECT_EQ(Make(1)->WriteData(nullptr, 2), S_FALSE);
}

TEST(EventAction, WriteThenReadGivesTheSameAction)
{
    std::vector<std::unique_ptr<CQ8Action>> actions;
    {
        auto a = Make(2);
        // The space after the escape matters, since a hex escape takes in every hex digit that
        // follows it. The byte lies outside ASCII and must survive the round trip.
        a->SetProperty(0x741, VARIANT::Bstr("Vol\xE9 +"));
        // Port 0 is valid but is not the default, so a reader that took 0 for "not given" would
        // fail here.
        a->SetProperty(0x747, VARIANT::I4(0));
        actions.push_back(std::move(a));
    }
    {
        auto a = Make(5);
        a->SetProperty(0x743, VARIANT::Bstr("Popup1"));
        a->SetProperty(0x748, VARIANT::I2(0));
        a->SetProperty(0x74A, VARIANT::I2(9));
        a->SetProperty(0x74C, VARIANT::I2(5));
        actions.push_back(std::move(a));
    }
    {
        auto a = Make(3);
        a->SetProperty(0x74D, VARIANT::I2(5));
        a->SetProperty(0x74E, VARIANT::I4(777));
        actions.push_back(std::move(a));
    }
    {
        auto a = Make(4);
        const std::int32_t numbers[] = {0x747, 0x74F, 0x751, 0x752, 0x753};
        // Each number gets its own value, 10 to 14, so two swapped properties would show up.
        for (std::int32_t i = 0; i < 5; ++i) a->SetProperty(numbers[i], VARIANT::I4(10 + i));
        // The texts differ as well: the id is appended in decimal, so 0x754 holds "t1876".
        for (std::int32_t id = 0x754; id <= 0x758; ++id) a->SetProperty(id, VARIANT::Bstr("t" + std::to_string(id)));
        actions.push_back(std::move(a));
    }
    // Mode 2 works only because a new action already holds the defaults that were left out. Mode 1
    // is not tried, since it drops the action's own details.
    for (std::int32_t mode : {0, 2}) {
        for (const auto& a : actions) {
            SCOPED_TRACE(testing::Message() << "type " << a->GetActionType() << " mode " << mode);
            CQ7DataModelItem parent(0x712);
            ASSERT_EQ(a->WriteData(&parent, mode), S_OK);
            auto back = Make(a->GetActionType());
            EXPECT_EQ(back->ReadData(parent.ChildAt(0)), S_OK);
            // Both sides are dumped in mode 0, so details that mode 2 left out are compared too.
            EXPECT_EQ(Written(*back, 0), Written(*a, 0));
        }
    }
}

// Command and string actions can read each other's element; the other mismatches tried here are
// refused with Q7_E_INVALID_ACTION.
TEST(EventAction, ReadingChecksTheKind)
{
    auto cmd = Item(0x742, VARIANT::Bstr("PLAY"));
    Add(cmd.get(), 0x746, VARIANT::I4(4));
    // 250 is above the limit of 100 that SetProperty enforces; reading does not apply that limit.
    Add(cmd.get(), 0x747, VARIANT::I4(250));
    auto str = Make(2);
    EXPECT_EQ(str->ReadData(cmd.get()), S_OK);
    EXPECT_EQ(str->GetActionType(), 2);   // the element does not change the type
    EXPECT_EQ(str->GetPortValue(), 250);  // a file's port is kept
    EXPECT_EQ(str->GetItemID(), 4);
    EXPECT_EQ(str->GetTextValue(), "PLAY");

    auto flip = Item(0x743, VARIANT::Bstr("Main"));
    EXPECT_EQ(Make(4)->ReadData(flip.get()), Q7_E_INVALID_ACTION);
    EXPECT_EQ(Make(1)->ReadData(flip.get()), Q7_E_INVALID_ACTION);
    EXPECT_EQ(Make(3)->ReadData(cmd.get()), Q7_E_INVALID_ACTION);
    // A null item is a bad argument and not an invalid action, so the code differs from the ones
    // above.
    EXPECT_EQ(Make(5)->ReadData(nullptr), E_INVALIDARG);

    // Wrongly typed children are passed over; the name is not read.
    auto custom = Item(0x744, VARIANT::Bstr("c"));
    Add(custom.get(), 0x74F, VARIANT::I4(3));
    Add(custom.get(), 0x750, VARIANT::Bstr("ignored"));
    // Reading must still succeed with this empty child, and 0x751 must keep its default 0.
    Add(custom.get(), 0x751);  // no value
    auto c = Make(4);
    EXPECT_EQ(c->ReadData(custom.get()), S_OK);
    VARIANT v;
    c->GetProperty(0x74F, &v);
    EXPECT_EQ(v, VARIANT::I4(3));
    c->GetProperty(0x751, &v);
    EXPECT_EQ(v, VARIANT::I4(0));
}

// Both comparisons answer S_OK for equal, S_FALSE for different and E_INVALIDARG for an item that
// cannot be compared. S_OK and S_FALSE are both success codes, so SUCCEEDED cannot tell equal from
// different.
TEST(EventAction, DetailsAndDiffers)
{
    auto cmd = Make(1);
    cmd->SetProperty(0x742, VARIANT::Bstr("A"));
    cmd->SetProperty(0x747, VARIANT::I4(3));

    auto probe = Item(0x742, VARIANT::Bstr("A"));
    EXPECT_EQ(cmd->DiffersFrom(probe.get()), E_INVALIDARG);  // no port child
    Add(probe.get(), 0x747, VARIANT::I4(3));
    EXPECT_EQ(cmd->DiffersFrom(probe.get()), S_OK);
    VARIANT four = VARIANT::I4(4);
    // The port is the only child, so index 0 is the port; 3 against 4 now counts as different.
    probe->ChildAt(0)->SetValue(&four);
    EXPECT_EQ(cmd->DiffersFrom(probe.get()), S_FALSE);

    // This item has no port child either, yet the answer is S_FALSE and not E_INVALIDARG: the kind
    // is settled before the port is looked for.
    auto otherKind = Item(0x741, VARIANT::Bstr("A"));
    EXPECT_EQ(cmd->DiffersFrom(otherKind.get()), S_FALSE);
    // The text is also settled before the missing port matters, and its case counts: "a" is not
    // "A".
    auto otherText = Item(0x742, VARIANT::Bstr("a"));
    EXPECT_EQ(cmd->DiffersFrom(otherText.get()), S_FALSE);
    auto notAValue = Item(0x746, VARIANT::I4(0));
    EXPECT_EQ(cmd->DiffersFrom(notAValue.get()), E_INVALIDARG);
    EXPECT_EQ(cmd->DiffersFrom(nullptr), E_INVALIDARG);

    auto custom = Make(4);
    custom->SetProperty(0x754, VARIANT::Bstr("x"));
    auto empty = Item(0x744, VARIANT::Bstr(""));
    // Only children that are present are compared, so an item without children matches even though
    // the action's 0x754 is set.
    EXPECT_EQ(custom->DetailsDiffer(empty.get()), S_OK);
    Add(empty.get(), 0x754, VARIANT::Bstr("x"));
    EXPECT_EQ(custom->DetailsDiffer(empty.get()), S_OK);
    // An item id child makes the custom comparison fail with E_INVALIDARG, while the page-flip
    // comparison below passes over it.
    Add(empty.get(), 0x746, VARIANT::I4(0));
    EXPECT_EQ(custom->DetailsDiffer(empty.get()), E_INVALIDARG);

    auto flip = Make(5);
    auto flipItem = Item(0x743, VARIANT::Bstr(""));
    Add(flipItem.get(), 0x746, VARIANT::I4(0));  // skipped
    Add(flipItem.get(), 0x74B, VARIANT::I2(15));
    EXPECT_EQ(flip->DetailsDiffer(flipItem.get()), S_OK);
    // A new flip has code 1, so 2 makes the difference; the 15 added before equals the default.
    Add(flipItem.get(), 0x748, VARIANT::I2(2));
    EXPECT_EQ(flip->DetailsDiffer(flipItem.get()), S_FALSE);

    auto launch = Make(3);
    auto launchItem = Item(0x745, VARIANT::Bstr(""));
    // 0x74E is absent and is not held against the match.
    Add(launchItem.get(), 0x74D, VARIANT::I2(0));
    EXPECT_EQ(launch->DetailsDiffer(launchItem.get()), S_OK);
}

// The text read from a launch action is looked up at each read through list, container, owner,
// panel and document manager. The stored text is used only for writing.
TEST(EventAction, LaunchNamesTheWindowAsItIsNow)
{
    // Declared from manager to container because each object points to the one before it;
    // destruction runs in reverse, so no pointer outlives its target.
    ActionTest::FakeDocManager dm;
    ActionTest::FakePanel panel;
    panel.docManager = &dm;
    ActionTest::FakeOwner page(Q8ActionOwnerKind::Page, 3, &panel);
    CQ8ActionContainer container(&page, PageEventMask());
    CQ8ActionList* list = nullptr;
    ASSERT_EQ(container.GetActionList(0, &list), S_OK);

    auto launch = Make(3);
    launch->SetProperty(0x745, VARIANT::Bstr("Old Name"));
    launch->SetProperty(0x74E, VARIANT::I4(510));
    VARIANT v;
    EXPECT_EQ(launch->GetProperty(0x745, &v), S_OK);
    EXPECT_EQ(v, VARIANT::Bstr(""));  // in no list: no name
    // Kept because the list takes ownership in AddAction; it stays valid while the container holds
    // the action.
    CQ8Action* raw = launch.get();
    std::int32_t id = 0;
    ASSERT_EQ(list->AddAction(std::move(launch), &id, false), S_OK);

    dm.pageNames[510] = "Browser";
    EXPECT_EQ(raw->GetProperty(0x745, &v), S_OK);
    EXPECT_EQ(v, VARIANT::Bstr("Browser"));
    dm.pageNames[510] = "Web";
    EXPECT_EQ(raw->GetProperty(0x745, &v), S_OK);
    EXPECT_EQ(v, VARIANT::Bstr("Web"));
    // The manager now answers S_FALSE for 510. The action turns that into an empty text and still
    // returns S_OK.
    dm.pageNames.erase(510);
    EXPECT_EQ(raw->GetProperty(0x745, &v), S_OK);
    EXPECT_EQ(v, VARIANT::Bstr(""));
    // The element keeps the text that was set, not the name looked up. Item id 0 was given by the
    // list when the action was added.
    EXPECT_EQ(Written(*raw, 2), "745='Old Name'(746=i4:0,74d=i2:0,74e=i4:510)");
}

TEST(EventAction, CopiesAreIndependent)
{
    auto custom = Make(4);
    custom->SetProperty(0x757, VARIANT::Bstr("text"));
    custom->SetProperty(0x753, VARIANT::I4(1));
    std::unique_ptr<CQ8Action> copy;
    ASSERT_EQ(CopyAction(*custom, &copy), S_OK);
    // Changed only after copying, so a copy that shared its texts with the original would read
    // "changed" below.
    custom->SetProperty(0x757, VARIANT::Bstr("changed"));
    VARIANT v;
    copy->GetProperty(0x757, &v);
    EXPECT_EQ(v, VARIANT::Bstr("text"));
    copy->GetProperty(0x753, &v);
    EXPECT_EQ(v, VARIANT::I4(1));

    // An action whose class does not match its type is not copied.
    CQ8Action odd(5);
    // The factory makes a CQXPgFlipAction for type 5, but this object is a plain CQ8Action that
    // only claims that type.
    EXPECT_EQ(CopyAction(odd, &copy), E_FAIL);
}

// The arguments are the command's action, event id, panel, page, button and item id. The last one
// travels in the data item and not in a field of the command.
TEST(EventAction, CreateActionCommand)
{
    std::unique_ptr<CQ8Command> c = CreateActionCommand(0, 0x712, 7, 3, 12, 4);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Action(), 0);
    EXPECT_EQ(c->Type(), 20);
    EXPECT_EQ(c->PanelID(), 7);
    EXPECT_EQ(c->PageID(), 3);
    EXPECT_EQ(c->ButtonID(), 12);
    ASSERT_TRUE(c->DataItem());
    // The root carries the event id and its single child the action's item id, which is enough to
    // find the action again.
    EXPECT_EQ(Dump(c->DataItem()), "712(746=i4:4)");

    // A popup page id goes to the popup-page id.
    c = CreateActionCommand(1, 0x710, 7, 600, 0, 0);
    ASSERT_TRUE(c);
    // Page 3 above was returned by PageID, while 600 is recognised from its value alone; no
    // argument says that it is a popup.
    EXPECT_EQ(c->PopupPageID(), 600);
}
