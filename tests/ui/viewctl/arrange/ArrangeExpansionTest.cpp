// Executed arrange and power-assign commands expanded into set values, and
// the drawing-assist commands' table and statuses.
#include "model/arrange/CArrangeItems.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/arrange/ArrangeExpansion.h"
#include "ui/viewctl/arrange/CDrawAssistCmd.h"
#include "ui/viewctl/arrange/CSizeButtonsCmd.h"

#include <gtest/gtest.h>

namespace {

// Builds a command in the state it has after running: the family is the property id, the mode its
// value, the first list holds the items and the second the computed results. It belongs to page 3
// of panel 1. An empty second value is not set at all, so the command then has no result list.
std::unique_ptr<CQ8Command> Executed(std::int32_t action, std::int32_t family, std::int32_t mode,
                                     const std::vector<std::int32_t>& ids, const VARIANT& second)
{
    auto c = std::make_unique<CQ8Command>();
    c->SetAction(action);
    c->SetType(CT_Page);
    c->SetPanelID(1);
    c->SetPageID(3);
    VARIANT v = VARIANT::I4(mode);
    c->SetDataItem(std::make_unique<CQ7DataModelItem>(family, &v));
    c->SetValueList(ArrangeLists::Make(VT_I4, ids));
    if (!second.IsEmpty()) c->SetSecondValueList(second);
    return c;
}

// One expected set-value command in flat form, so that a test can write its whole expectation as a
// table.
struct Set {
    std::int32_t type, holder, button, property, value;
};

std::vector<Set> Sets(const ArrangeCommands& commands)
{
    std::vector<Set> out;
    for (const auto& c : commands) {
        // A command names either a page or a popup page. The page id wins when it is above 0, so
        // page 3 gives holder 3, and page 0 with popup page 600 gives 600.
        const std::int32_t holder = c->PageID() > 0 ? c->PageID() : c->PopupPageID();
        std::int64_t value = 0;
        c->DataItem()->Value().GetInteger(value);
        out.push_back({c->Type(), holder, c->ButtonID(), c->DataItem()->PropertyId(), static_cast<std::int32_t>(value)});
    }
    return out;
}

void ExpectSets(const std::vector<Set>& expected, const ArrangeCommands& commands)
{
    const std::vector<Set> got = Sets(commands);
    // On a different length this returns before the loop would index past the shorter list. It
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(expected.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].type, got[i].type);
        EXPECT_EQ(expected[i].holder, got[i].holder);
        EXPECT_EQ(expected[i].button, got[i].button);
        EXPECT_EQ(expected[i].property, got[i].property);
        EXPECT_EQ(expected[i].value, got[i].value);
    }
}

// The align family also serves the spacing command; the action and the mode tell the two apart.
constexpr std::int32_t kAlign = kPropToolAssistButtonToolAssist1701;
constexpr std::int32_t kSize = kPropToolAssistButtonToolAssist1702;
constexpr std::int32_t kOrder = kPropToolAssistButtonToolAssist1703;

TEST(ArrangeExpansionTest, MovesOnePropertyPerItemAndKeepNegativePositions)
{
    // Items: button 4 of the page, popup page 600 itself, button 2 of it.
    const std::vector<std::int32_t> ids = {4, CArrangeItems::Pack(600, 0), CArrangeItems::Pack(600, 2)};
    // Ids and positions are paired by index. The plain 4 is a button of the command's own page 3,
    // a packed id with button 0 is the popup page itself and gets the page property, and a packed
    // id with button 2 is a button on that popup page. Mode 3 sets the left edge. The -5 must come
    // through with its sign.
    auto left = Executed(CA_Align, kAlign, 3, ids, ArrangeLists::Make(VT_I2, {10, -5, 7}));
    ArrangeCommands commands;
    ASSERT_EQ(S_OK, BuildMoveCommands(left.get(), &commands));
    ExpectSets({{CT_Button, 3, 4, kPropButtonLeft, 10},
                {CT_PopupPage, 600, 0, kPropPageLeft, -5},
                {CT_Button, 600, 2, kPropButtonLeft, 7}},
               commands);
    // The builders append to the list, so it has to be emptied before the next result is compared.
    // The same goes for the clears in the tests below.
    commands.clear();
    // Mode 11 sets the top edge instead of the left one.
    auto top = Executed(CA_Spacing, kAlign, 11, {4}, ArrangeLists::Make(VT_I2, {9}));
    ASSERT_EQ(S_OK, BuildMoveCommands(top.get(), &commands));
    ExpectSets({{CT_Button, 3, 4, kPropButtonTop, 9}}, commands);
}

TEST(ArrangeExpansionTest, ResizeGivesHeightThenWidthAndZOrderOnePerButton)
{
    // The first row holds the heights and the second the widths, and each button takes one column:
    // button 4 gets 20 and 50, button 5 gets 21 and 51. The output is grouped by button, not by
    // property.
    auto both = Executed(CA_Size, kSize, 3, {4, 5}, ArrangeLists::MakeRows(VT_I2, {20, 21}, {50, 51}));
    ArrangeCommands commands;
    ASSERT_EQ(S_OK, BuildResizeCommands(both.get(), &commands));
    ExpectSets({{CT_Button, 3, 4, kPropButtonHeight, 20},
                {CT_Button, 3, 4, kPropButtonWidth, 50},
                {CT_Button, 3, 5, kPropButtonHeight, 21},
                {CT_Button, 3, 5, kPropButtonWidth, 51}},
               commands);
    commands.clear();
    auto order = Executed(CA_Order, kOrder, 2, {4, 5}, ArrangeLists::Make(VT_I4, {1, 2}));
    ASSERT_EQ(S_OK, BuildZOrderCommands(order.get(), &commands));
    ExpectSets({{CT_Button, 3, 4, kPropButtonZOrder, 1}, {CT_Button, 3, 5, kPropButtonZOrder, 2}}, commands);
}

TEST(ArrangeExpansionTest, BadRequestsAppendNothing)
{
    // One list is shared by all five calls and checked once at the end, so anything appended by
    // one of them would show.
    ArrangeCommands commands;
    // Lists of unequal length: moves append nothing and succeed, the others refuse.
    auto move = Executed(CA_Align, kAlign, 3, {4, 5}, ArrangeLists::Make(VT_I2, {1}));
    EXPECT_EQ(S_OK, BuildMoveCommands(move.get(), &commands));
    auto size = Executed(CA_Size, kSize, 1, {4, 5}, ArrangeLists::Make(VT_I2, {1}));
    EXPECT_EQ(E_INVALIDARG, BuildResizeCommands(size.get(), &commands));
    auto order = Executed(CA_Order, kOrder, 2, {4, 5}, ArrangeLists::Make(VT_I4, {1}));
    EXPECT_EQ(E_INVALIDARG, BuildZOrderCommands(order.get(), &commands));
    // The lists match in length here, so it is the mode 19 that gets refused.
    auto mode = Executed(CA_Align, kAlign, 19, {4}, ArrangeLists::Make(VT_I2, {1}));
    EXPECT_EQ(E_INVALIDARG, BuildMoveCommands(mode.get(), &commands));
    auto noPanel = Executed(CA_Align, kAlign, 3, {4}, ArrangeLists::Make(VT_I2, {1}));
    // Items and mode are valid; panel id 0 alone makes the request invalid.
    noPanel->SetPanelID(0);
    EXPECT_EQ(E_INVALIDARG, BuildMoveCommands(noPanel.get(), &commands));
    EXPECT_TRUE(commands.empty());
}

TEST(ArrangeExpansionTest, PowerAssignGivesPortThenCodePerButton)
{
    // The first row holds the ports and the second the codes. Button 4 gets port 1 and code 10,
    // button 5 gets port 2 and code 11.
    auto assign = Executed(CA_PowerAssign, kPropToolAssistButtonToolAssist1705, 1, {4, 5, 6},
                           ArrangeLists::MakeRows(VT_I4, {1, 2}, {10, 11}));
    ArrangeCommands commands;
    ASSERT_EQ(S_OK, BuildPowerAssignCommands(nullptr, assign.get(), &commands));
    // The third button has no pair and gets nothing.
    ExpectSets({{CT_Button, 3, 4, kPropButtonChannelPort, 1},
                {CT_Button, 3, 4, kPropButtonChannelCode, 10},
                {CT_Button, 3, 5, kPropButtonChannelPort, 2},
                {CT_Button, 3, 5, kPropButtonChannelCode, 11}},
               commands);
    std::vector<PowerAssignItem> items;
    // The return value counts single settings and not buttons: two pairs give four.
    EXPECT_EQ(4, BuildPowerAssignItems(nullptr, assign.get(), &items));
    // The action is right but the property belongs to the order family, and that alone is enough
    // to be refused.
    auto notAssign = Executed(CA_PowerAssign, kOrder, 1, {4}, ArrangeLists::MakeRows(VT_I4, {1}, {1}));
    EXPECT_EQ(E_INVALIDARG, BuildPowerAssignCommands(nullptr, notAssign.get(), &commands));
    // No items and no result list is a valid request that does nothing, so the result is S_OK and
    // not an error.
    auto empty = Executed(CA_PowerAssign, kPropToolAssistButtonToolAssist1705, 1, {}, VARIANT());
    commands.clear();
    EXPECT_EQ(S_OK, BuildPowerAssignCommands(nullptr, empty.get(), &commands));
    EXPECT_TRUE(commands.empty());
}

TEST(DrawAssistCmdTest, TableStatusesAndVideoLines)
{
    // Every id of the table is served by the class of its row.
    for (std::uint32_t id = 32880; id <= 33150; ++id) {
        const CDrawAssistCmd::Row* row = CDrawAssistCmd::FindRow(id);
        auto command = CDrawAssistCmd::Create(id, nullptr);
        EXPECT_EQ(row != nullptr, command != nullptr) << id;
        if (command) EXPECT_TRUE(command->IsSupported(id)) << id;
    }
    // The order tools need a button as their target.
    auto up = CDrawAssistCmd::Create(32891, nullptr);
    // The last 0 means that the target names no button.
    EXPECT_EQ(CDrawAssistCmd::kInvalidSelection, up->Execute(CTargID(1, 3, 0)));
    auto left = CDrawAssistCmd::Create(32893, nullptr);
    // This target lacks both a panel and a button, and the missing panel is what gets reported.
    EXPECT_EQ(CDrawAssistCmd::kInvalidPanel, left->Execute(CTargID(0, 3, 0)));
    // The text depends on the status passed in, not on how the last Execute ended, which here was
    // kInvalidPanel.
    EXPECT_EQ("Invalid button selection", left->GetStatusText(CDrawAssistCmd::kInvalidSelection));
    // Zero lines is a regular answer, as for 33137, while -1 marks an id that has no line count. A
    // caller has to keep the two apart.
    const std::vector<std::pair<std::uint32_t, std::int32_t>> lines = {
        {33137, 0}, {33138, 60}, {33139, 0}, {33140, 67}, {33141, 9}, {33142, 104}, {33143, 58}, {32986, -1}};
    for (const auto& [id, n] : lines) EXPECT_EQ(n, CSizeButtonsCmd::VideoCropLines(id)) << id;
}

}  // namespace
