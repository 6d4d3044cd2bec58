// The command builder: every named target lands in its own field, the data
// item comes only with a property, and composites grow from their first
// command.
#include "model/command/CCommandBuilder.h"
#include "model/core/CQ7DataModelItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Reads one field through a pointer to a getter. The getters share a signature, so a table row can
// name the field it means.
std::int32_t Read(const CQ8Command& c, HRESULT (CQ8Command::*get)(std::int32_t*) const)
{
    // Fields are expected to hold 0 or 7, so a getter that reports S_OK without writing shows up
    // as -1.
    std::int32_t value = -1;
    EXPECT_EQ((c.*get)(&value), S_OK);
    return value;
}

}  // namespace

TEST(CommandBuilder, EachNamedTargetLandsInItsField)
{
    struct Row {
        const char* what;
        std::function<void(CCommandBuilder&)> name;
        HRESULT (CQ8Command::*get)(std::int32_t*) const;
    };
    // Each row pairs a builder call with the getter of the same field. A new target needs both,
    // and is then also checked to stay 0 in the other rows.
    const std::vector<Row> rows = {
        {"panel", [](CCommandBuilder& b) { b.Panel(7); }, &CQ8Command::GetPanelID},
        {"page", [](CCommandBuilder& b) { b.Page(7); }, &CQ8Command::GetPageID},
        {"button", [](CCommandBuilder& b) { b.Button(7); }, &CQ8Command::GetButtonID},
        {"state", [](CCommandBuilder& b) { b.State(7); }, &CQ8Command::GetStateID},
        {"palette code", [](CCommandBuilder& b) { b.PaletteCode(7); }, &CQ8Command::GetPaletteCode},
        {"dynamic resource", [](CCommandBuilder& b) { b.DynamicResource(7); }, &CQ8Command::GetDynamicResourceID},
        {"sub-page set", [](CCommandBuilder& b) { b.SubPageSet(7); }, &CQ8Command::GetSubPageSetID},
        {"item index", [](CCommandBuilder& b) { b.ItemIndex(7); }, &CQ8Command::GetItemIndex},
        {"event action", [](CCommandBuilder& b) { b.EventActionIndex(7); }, &CQ8Command::GetEventActionIndex},
        {"data mapping", [](CCommandBuilder& b) { b.DataMapping(7); }, &CQ8Command::GetDataMappingID},
        {"drop group", [](CCommandBuilder& b) { b.DropGroup(7); }, &CQ8Command::GetDropGroupID},
    };
    for (const Row& named : rows) {
        SCOPED_TRACE(named.what);
        // A fresh builder for each row, because a builder keeps its targets after Make and an
        // earlier row's 7 would show up in this one.
        CCommandBuilder builder(CA_Destroy, CT_Button);
        named.name(builder);
        const auto command = builder.Make();
        EXPECT_EQ(command->Action(), CA_Destroy);
        EXPECT_EQ(command->Type(), CT_Button);
        // The named field holds the value, every other one 0.
        for (const Row& other : rows) EXPECT_EQ(Read(*command, other.get), &other == &named ? 7 : 0) << other.what;
        // Page(7) does not reach this field either, as 7 lies below the popup page ids.
        EXPECT_EQ(command->PopupPageID(), 0);
        EXPECT_EQ(command->DataItem(), nullptr);
        // Commands can be undone unless the builder is told otherwise.
        EXPECT_TRUE(command->IsUndoable());
    }
}

TEST(CommandBuilder, APopupPageIdNamesThePopupPage)
{
    // The ids on both sides of each border of the popup range, 502 to 1001. For example, 501 is
    // still a page and 502 already a popup page.
    for (const std::int32_t id : {501, 502, 1001, 1002}) {
        SCOPED_TRACE(id);
        const auto command = CCommandBuilder(CA_Open, CT_PopupPage).Page(id).Make();
        const bool popup = id >= 502 && id <= 1001;
        // The id goes to exactly one of the two fields and the other stays 0, so a reader can tell
        // the kind of page by which one is set.
        EXPECT_EQ(command->PopupPageID(), popup ? id : 0);
        EXPECT_EQ(command->PageID(), popup ? 0 : id);
    }
}

TEST(CommandBuilder, TheDataItemComesWithAProperty)
{
    // A value without a property is not kept.
    EXPECT_EQ(CCommandBuilder(CA_SetValue, CT_Page).Value(VARIANT::I4(3)).Make()->DataItem(), nullptr);
    // An empty variant counts as no property at all, so no data item is made.
    EXPECT_EQ(CCommandBuilder(CA_SetValue, CT_Page).Property(VARIANT()).Make()->DataItem(), nullptr);

    // Property 0 is a real property and makes a data item. Whether one was named must therefore be
    // judged by the item's presence, not by an id other than 0.
    const auto zero = CCommandBuilder(CA_Close, CT_Panel).Property(0).Make();
    ASSERT_NE(zero->DataItem(), nullptr);
    EXPECT_EQ(zero->DataItem()->PropertyId(), 0);
    // With no value given, the item is still there and its value is empty.
    EXPECT_TRUE(zero->DataItem()->Value().IsEmpty());

    const auto named = CCommandBuilder(CA_SetValue, CT_Page).Property(0x205).Value(VARIANT::Bstr("Main")).Make();
    // An ASSERT, since the lines below read through the pointer and a missing item must end the
    // test here.
    ASSERT_NE(named->DataItem(), nullptr);
    EXPECT_EQ(named->DataItem()->PropertyId(), 0x205);
    EXPECT_EQ(named->DataItem()->Value(), VARIANT::Bstr("Main"));

    // An id held as a value of another integer type is read as a number.
    const auto held = CCommandBuilder(CA_SetValue, CT_Page).Property(VARIANT::I2(0x205)).Make();
    ASSERT_NE(held->DataItem(), nullptr);
    // The 16-bit value 0x205 gives the same id as the plain number above.
    EXPECT_EQ(held->DataItem()->PropertyId(), 0x205);
}

TEST(CommandBuilder, NotUndoableAndReuse)
{
    CCommandBuilder builder(CA_SetValue, CT_State);
    // These settings are made once and go into both commands built below.
    builder.Panel(1).Page(2).Button(3).NotUndoable();
    // One builder makes a command per state; each keeps its own state.
    const auto first = builder.State(1).Make();
    // State(2) replaces the 1 in the builder only. The first command has its own copy of the
    // targets and still answers 1.
    const auto second = builder.State(2).Make();
    EXPECT_EQ(first->StateID(), 1);
    EXPECT_EQ(second->StateID(), 2);
    // The button was named before the first Make, which shows that Make does not clear the
    // builder.
    EXPECT_EQ(second->ButtonID(), 3);
    EXPECT_FALSE(first->IsUndoable());
    EXPECT_FALSE(second->IsUndoable());
}

TEST(CommandBuilder, ACompositeGrowsFromItsFirstCommand)
{
    // Starts out null, so the first AppendTo makes its command the root and the later ones become
    // sub-commands of it: button 4 is the root, 5 and 6 are below it.
    std::unique_ptr<CQ8Command> root;
    for (const std::int32_t button : {4, 5, 6})
        EXPECT_EQ(CCommandBuilder(CA_Destroy, CT_Button).Panel(1).Page(2).Button(button).AppendTo(&root), S_OK);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ButtonID(), 4);
    EXPECT_TRUE(root->IsComposite());
    // The walk covers the sub-commands and not the root, so button 4 is missing from the list.
    // They come in the order they were appended.
    std::vector<std::int32_t> subs;
    root->ForEachSubCommand([&](const CQ8Command& c) { subs.push_back(c.ButtonID()); });
    EXPECT_EQ(subs, (std::vector<std::int32_t>{5, 6}));

    // Nothing to append leaves the composite as it was.
    EXPECT_EQ(CCommandBuilder::Append(&root, nullptr), E_INVALIDARG);
    EXPECT_EQ(root->SubCommandCount(), 2);
    std::unique_ptr<CQ8Command> none;
    // A null command is refused for an empty root too, and no empty composite is made in its
    // place.
    EXPECT_EQ(CCommandBuilder::Append(&none, nullptr), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}
