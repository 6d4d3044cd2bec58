// The action entries read what the model's own actions write, write what the
// model reads back, describe, check and turn themselves into the set-value
// commands of a new action, kind by kind.
#include "model/actions/CQ8Action.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "ui/editors/actions/CActionListEntry.h"
#include "ui/editors/actions/CCustomActionListEntry.h"
#include "ui/editors/actions/CEventsPropListCtrl.h"
#include "ui/editors/actions/CLaunchActionListEntry.h"
#include "ui/editors/actions/CPgFlipctionListEntry.h"
#include "ui/viewctl/CTargID.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace Ravlin5;
using Q8DataModel::CQ8Action;

// The dictionary gives the items their types and the kinds their names.
class DictionaryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitializePropertyDictionary(); }
};
// The registration has to happen before the tests run, and initialising a namespace-scope constant
// gives the call a place to do so. GoogleTest takes ownership of the environment, so nothing here
// deletes it.
const auto* const kDictionary = ::testing::AddGlobalTestEnvironment(new DictionaryEnvironment);

// A model action of the kind with the fields set through the model's own
// setter, written as the model writes it.
std::unique_ptr<CQ7DataModelItem> ModelItem(std::int32_t kind, const std::string& text,
                                            const std::vector<std::pair<std::int32_t, VARIANT>>& fields)
{
    // The checks in this helper are EXPECT and not ASSERT, because an ASSERT returns without a
    // value and does not compile in a function that returns one.
    std::unique_ptr<CQ8Action> action;
    EXPECT_EQ(Q8DataModel::CreateActionOfType(kind, &action), S_OK);
    // The action's main text is stored under the property id that stands for its kind, so the id
    // must be derived from the same kind the action was created with.
    EXPECT_EQ(action->SetProperty(Q8DataModel::ActionTypeToPropertyId(kind), VARIANT::Bstr(text)), S_OK);
    for (const auto& [id, value] : fields) EXPECT_EQ(action->SetProperty(id, value), S_OK) << id;
    // An action writes itself as a child of an event item, so a temporary event is needed to
    // receive it. It is only a carrier and does not survive this function.
    CQ7DataModelItem parent(kPropEventButtonPress);
    EXPECT_EQ(action->WriteData(&parent, 0), S_OK);
    CQ7DataModelItem* item = parent.ChildAt(0);
    // The child must leave the parent without being deleted, which is what the false asks for. The
    // parent dies at the end of this function, and from then on the returned unique_ptr has to be
    // the only owner.
    parent.RemoveChild(item, false);
    return std::unique_ptr<CQ7DataModelItem>(item);
}

// The decorated form puts the kind in brackets in front of launches and page flips, as in "[close]
// Browser" against "Browser". Commands, strings and custom actions read the same either way.
std::string Description(const CActionListEntry& e, bool decorated)
{
    std::string out;
    e.GetDescription(&out, decorated);
    return out;
}

TEST(ActionEntriesTest, EachKindReadsTheModelsItemAndDescribesItself)
{
    const auto I2 = [](int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); };
    struct Row {
        const char* name;
        std::int32_t kind;
        std::string text;
        std::vector<std::pair<std::int32_t, VARIANT>> fields;
        std::string kindText, decorated, plain;
    };
    // Fields that a row leaves out show what the description does with them: the string row sets
    // no port and reads "Port 1", and the first custom row sets no flag and mentions none. An
    // encoding of "none" is left out as well. For custom actions the main text "x" is kept as the
    // value text but is not part of the description.
    const std::vector<Row> rows = {
        {"command", 1, "PLAY", {{kPropActionPort, VARIANT::I4(7)}}, "command", "Port 7 - PLAY", "Port 7 - PLAY"},
        {"string", 2, "hello", {}, "string", "Port 1 - hello", "Port 1 - hello"},
        {"launch", 3, "Browser", {{kPropActionLaunchAction, I2(2)}}, "close", "[close] Browser", "Browser"},
        {"page flip", 5, "Main", {{kPropActionAction, I2(1)}}, "standard page", "[standard page] Main", "Main"},
        {"animated flip", 5, "Main",
         {{kPropActionAction, I2(10)}, {kPropActionPgFlipAnimation, I2(3)}},
         "fade (flip)", "[fade (flip)] Main", "Main"},
        {"animated back", 5, "n/a",
         {{kPropActionAction, I2(11)}, {kPropActionPgFlipAnimation, I2(1)}},
         "slide (previous)", "[slide (previous)] n/a", "n/a"},
        {"password flip", 5, "Setup",
         {{kPropActionAction, I2(12)}, {kPropActionPgFlipPassword, I2(2)}},
         "password-protected", "[password-protected] Setup", "Setup (password 2)"},
        {"custom", 4, "x",
         {{kPropActionCustomId, VARIANT::I4(5)}, {kPropActionCustomType, VARIANT::I4(2)},
          {kPropActionCustomValue1, VARIANT::Bstr("abc")}},
         "custom", "Port: 1;ID: 5;Type: 2;Val 1: abc", "Port: 1;ID: 5;Type: 2;Val 1: abc"},
        {"custom with flag", 4, "x",
         {{kPropActionCustomId, VARIANT::I4(9)}, {kPropActionCustomType, VARIANT::I4(1)},
          {kPropActionCustomFlag, VARIANT::I4(3)}, {kPropActionText, VARIANT::Bstr("T")},
          {kPropActionEncode, VARIANT::Bstr("none")}},
         "custom", "Port: 1;ID: 9;Type: 1;Flag: 3;Txt: T", "Port: 1;ID: 9;Type: 1;Flag: 3;Txt: T"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto item = ModelItem(row.kind, row.text, row.fields);
        // The entry's class is chosen from the item's property id alone, so this also checks that
        // each kind of item leads to an entry that can read it.
        auto entry = MakeActionEntryForItem(item->PropertyId());
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->ReadData(item.get()), S_OK);
        EXPECT_EQ(entry->GetKind(), row.kind);
        EXPECT_EQ(entry->GetValueText(), row.text);
        EXPECT_EQ(entry->GetKindText(), row.kindText);
        EXPECT_EQ(Description(*entry, true), row.decorated);
        EXPECT_EQ(Description(*entry, false), row.plain);
        // What the entry writes, the model reads back into the same fields.
        std::unique_ptr<CQ7DataModelItem> written;
        ASSERT_EQ(entry->WriteData(&written), S_OK);
        std::unique_ptr<CQ8Action> back;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(row.kind, &back), S_OK);
        ASSERT_EQ(back->ReadData(written.get()), S_OK);
        // Both sides are wrapped in the same kind of event item, because the comparison works on
        // whole events and not on single actions. The second event is filled by the model's own
        // writer, so the entry's output is judged by what the model understood of it.
        CQ7DataModelItem original(kPropEventButtonPress), again(kPropEventButtonPress);
        // A copy is added because item still belongs to its unique_ptr; adding it directly would
        // leave it with two owners.
        original.AddChild(new CQ7DataModelItem(*item));
        ASSERT_EQ(back->WriteData(&again, 0), S_OK);
        EXPECT_EQ(CEventsPropListCtrl::CompareEventItems(&original, &again), S_OK);
        // A copy is deep and of the entry's class.
        const auto copy = entry->Clone();
        // typeid on the dereferenced pointers gives the class of the actual object. A Clone()
        // inherited from the base class would return a plain CActionListEntry for a launch or page
        // flip and fail here.
        EXPECT_EQ(typeid(*copy), typeid(*entry));
        EXPECT_EQ(Description(*copy, true), row.decorated);
    }
}

TEST(ActionEntriesTest, ANewEntryStartsAsAnEmptyCommandOnPortOne)
{
    const CActionListEntry command(1);
    EXPECT_EQ(command.GetKindText(), "command");
    // An entry without a text holds the word "none", not an empty string, and the description
    // shows it like any other text.
    EXPECT_EQ(command.GetValueText(), "none");
    EXPECT_EQ(Description(command, true), "Port 1 - none");
    EXPECT_EQ(CPgFlipctionListEntry().GetDuration(), 15);
    std::string value;
    // Values are numbered from 1, and 4 lies past the last one. The call reports this with an
    // error code rather than with an empty text.
    EXPECT_EQ(CCustomActionListEntry().GetValue(4, &value), E_INVALIDARG);
    // Enumeration values without a name read "Undefined".
    CLaunchActionListEntry launch;
    launch.SetLaunchAction(77);
    EXPECT_EQ(launch.GetKindText(), "Undefined");
}

TEST(ActionEntriesTest, ItemsOfAnotherKindOrWithWronglyTypedChildrenAreRefused)
{
    VARIANT text = VARIANT::Bstr("PLAY");
    CQ7DataModelItem command(kPropActionCommand, &text);
    // The item keeps a value of another type only when it is handed over as is.
    auto* port = new CQ7DataModelItem(kPropActionPort);
    port->TakeValue(VARIANT::Bstr("one"));
    command.AddChild(port);
    CActionListEntry entry(1);
    // The item is of the right kind and has a text value, so the refusal can only come from its
    // port child, which holds a text where a number belongs.
    EXPECT_EQ(entry.ReadData(&command), E_INVALIDARG);

    // This item is well formed for a launch. The page flip and custom entries must refuse it for
    // its kind alone.
    CQ7DataModelItem launchItem(kPropActionLaunch, &text);
    EXPECT_EQ(CPgFlipctionListEntry().ReadData(&launchItem), E_INVALIDARG);
    EXPECT_EQ(CCustomActionListEntry().ReadData(&launchItem), E_INVALIDARG);
    // Here the kind matches and the value is missing, so the launch entry refuses an item that it
    // would otherwise read.
    CQ7DataModelItem noValue(kPropActionLaunch);
    EXPECT_EQ(CLaunchActionListEntry().ReadData(&noValue), E_INVALIDARG);
    EXPECT_EQ(entry.ReadData(nullptr), E_INVALIDARG);
}

TEST(ActionEntriesTest, PageFlipsCheckTheirValueDurationAndPassword)
{
    struct Row {
        std::int32_t flip;
        std::string value;
        std::int32_t duration;
        std::int32_t password;
        // The result of Validate(): 0 for a valid entry, 1 for a missing text, 2 for a duration
        // out of range and 3 for a missing password.
        int expected;
    };
    // Which checks apply depends on the flip action. Actions 2 and 11 need no target, so an empty
    // text passes, while action 1 requires one. A duration counts only for an animated flip: with
    // action 10 the values 3 and 30 pass and 2 and 31 fail, but with action 1 even 31 is accepted.
    // Action 12 needs a password other than 0.
    const std::vector<Row> rows = {
        {1, "Main", 15, 0, 0},  {1, "", 15, 0, 1},   {2, "", 15, 0, 0},    {11, "", 15, 0, 0},
        {10, "Main", 31, 0, 2}, {10, "Main", 2, 0, 2}, {10, "Main", 3, 0, 0}, {10, "Main", 30, 0, 0},
        {12, "Main", 15, 0, 3}, {12, "Main", 15, 4, 0}, {1, "Main", 31, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.flip << " '" << r.value << "' " << r.duration);
        CPgFlipctionListEntry e;
        e.SetFlipAction(r.flip);
        e.SetValueText(r.value);
        e.SetDuration(r.duration);
        e.SetPassword(r.password);
        EXPECT_EQ(e.Validate(), r.expected);
    }
    CActionListEntry empty(2);
    empty.SetValueText("");
    EXPECT_EQ(empty.Validate(), CActionListEntry::kValueRequired);

    CPgFlipctionListEntry flip;
    // The name is matched without regard to case, and the number at its end becomes the password.
    EXPECT_EQ(flip.SetPasswordByName("PASSWORD 3"), S_OK);
    EXPECT_EQ(flip.GetPassword(), 3);
    EXPECT_EQ(flip.SetPasswordByName(""), E_INVALIDARG);
    EXPECT_EQ(flip.SetPasswordByName("password 9"), E_INVALIDARG);
    // The two refused names before this must leave the password as it was, so a failed call does
    // not reset it to 0.
    EXPECT_EQ(flip.GetPassword(), 3);
}

TEST(ActionEntriesTest, PropertyCommandsSetEachFieldOfTheNewActionInOrder)
{
    // Panel 4, page 2 and button 9 are three different numbers, so a command that mixed them up
    // would fail the address checks below.
    CTargID target(4, 2, 9);
    target.SetLevel(CTargID::kLevelButton);
    target.SetPageID(2, CTargID::kKindPage);
    const auto I2 = [](int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); };

    CPgFlipctionListEntry plainFlip;  // not animated: the animation fields go back to their defaults
    plainFlip.SetFlipAction(1);
    plainFlip.SetAnimation(3);
    plainFlip.SetOrigin(2);
    plainFlip.SetDuration(20);
    // The password is dropped too: flip action 1 does not use one, so the command for it is
    // expected to carry 0 and not 2.
    plainFlip.SetPassword(2);
    CPgFlipctionListEntry animated;
    animated.SetFlipAction(10);
    animated.SetAnimation(3);
    animated.SetOrigin(2);
    animated.SetDuration(20);
    CLaunchActionListEntry launch;
    launch.SetLaunchAction(1);
    launch.SetWindowId(503);
    CActionListEntry command(1);
    command.SetPort(4);
    struct Row {
        const char* name;
        const CActionListEntry* entry;
        std::vector<std::pair<std::int32_t, VARIANT>> expected;
    };
    // The order of each list is part of the check, since the sub-commands are compared one by one.
    // Launches and page flips end with an extra command that has an empty value, while a plain
    // command sets only its port. The action's text does not appear in any of the lists. The
    // expected values also state the width: ports and window ids are I4, the other fields I2.
    const std::vector<Row> rows = {
        {"command", &command, {{kPropActionPort, VARIANT::I4(4)}}},
        {"launch", &launch,
         {{kPropActionLaunchAction, I2(1)}, {kPropActionLaunchAppWindowId, VARIANT::I4(503)},
          {kPropActionDummyValue, VARIANT()}}},
        {"plain flip", &plainFlip,
         {{kPropActionAction, I2(1)}, {kPropActionPgFlipAnimation, I2(0)}, {kPropActionPgFlipOrigin, I2(0)},
          {kPropActionPgFlipDuration, I2(15)}, {kPropActionPgFlipPassword, I2(0)},
          {kPropActionDummyValue, VARIANT()}}},
        {"animated flip", &animated,
         {{kPropActionAction, I2(10)}, {kPropActionPgFlipAnimation, I2(3)}, {kPropActionPgFlipOrigin, I2(2)},
          {kPropActionPgFlipDuration, I2(20)}, {kPropActionPgFlipPassword, I2(0)},
          {kPropActionDummyValue, VARIANT()}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CQ8Command composite;
        ASSERT_EQ(row.entry->AddPropertyCommands(target, kPropEventButtonPress, 2, &composite), S_OK);
        // The count must be right before the loop starts, because the callback uses i as an index
        // into row.expected and would read past its end if there were more sub-commands.
        ASSERT_EQ(composite.SubCommandCount(), static_cast<int>(row.expected.size()));
        std::size_t i = 0;
        composite.ForEachSubCommand([&](const CQ8Command& c) {
            EXPECT_EQ(c.Action(), CA_SetValue);
            EXPECT_EQ(c.Type(), CT_EventAction);
            EXPECT_EQ(c.PanelID(), 4);
            EXPECT_EQ(c.PageID(), 2);
            EXPECT_EQ(c.ButtonID(), 9);
            EXPECT_TRUE(c.IsUndoable());
            const CQ7DataModelItem* item = c.DataItem();
            // This ASSERT leaves only the current call of the callback. The remaining sub-commands
            // are still visited, but i is then one behind, so later mismatches may just follow
            // from this one.
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->PropertyId(), kPropEventButtonPress);
            // Each command's item is an event with two children in a fixed order: first the
            // position of the action within the event, here 2, then the single field to set.
            EXPECT_EQ(item->ChildAt(0)->PropertyId(), kPropActionItem);
            EXPECT_EQ(item->ChildAt(0)->Value(), VARIANT::I4(2));
            EXPECT_EQ(item->ChildAt(1)->PropertyId(), row.expected[i].first);
            EXPECT_EQ(item->ChildAt(1)->Value(), row.expected[i].second);
            ++i;
        });
    }
    CQ8Command composite;
    // Three bad arguments, one per call: a property that is not an event, a negative position and
    // no command to add to. The count after them shows that a refused call adds nothing, not even
    // a part of its commands.
    EXPECT_EQ(command.AddPropertyCommands(target, kPropButtonName, 0, &composite), E_INVALIDARG);
    EXPECT_EQ(command.AddPropertyCommands(target, kPropEventButtonPress, -1, &composite), E_INVALIDARG);
    EXPECT_EQ(command.AddPropertyCommands(target, kPropEventButtonPress, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(composite.SubCommandCount(), 0);
}

TEST(ActionEntriesTest, LongAndControlCharacterTextsAreKeptAsTyped)
{
    std::string text(10000, 'x');
    text[5] = '\t';
    text[6] = '\x01';
    const auto item = ModelItem(2, text, {});
    CActionListEntry entry(2);
    ASSERT_EQ(entry.ReadData(item.get()), S_OK);
    EXPECT_EQ(entry.GetValueText(), text);
    // The 9 extra characters are the prefix "Port 1 - ", so the description has 10009 characters
    // and nothing was cut off or escaped.
    EXPECT_EQ(Description(entry, true).size(), text.size() + 9);
}

}  // namespace
