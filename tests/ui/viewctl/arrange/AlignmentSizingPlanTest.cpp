// The plan of "Alignment & Sizing": offsets absolute and incremental, the
// order of size and position when shrinking at the edge, and the bounds of
// buttons of a popup page.
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "ui/viewctl/arrange/CAlignmentSizingPlan.h"

#include <gtest/gtest.h>

namespace {

using Plan = CAlignmentSizingPlan;

Plan::Item Button(std::int32_t id, Plan::Rect r, Plan::Rect bounds = {0, 0, 800, 600}, std::int32_t holder = 0)
{
    Plan::Item item;
    item.holderId = holder;
    item.buttonId = id;
    item.rect = r;
    item.bounds = bounds;
    return item;
}

// (button, property, value) of the main command and its sub-commands.
std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> Steps(CQ8Command* main)
{
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> out;
    const auto add = [&](const CQ8Command& c) {
        std::int64_t v = 0;
        c.DataItem()->Value().GetInteger(v);
        out.emplace_back(c.ButtonID(), c.DataItem()->PropertyId(), static_cast<std::int32_t>(v));
    };
    if (!main) return out;
    add(*main);
    main->ForEachSubCommand(add);
    return out;
}

TEST(AlignmentSizingPlanTest, LeftEdgesToRightAbsoluteAndSpacingIncremental)
{
    const std::vector<Plan::Item> items = {Button(1, {10, 0, 50, 20}), Button(2, {100, 40, 130, 60}),
                                           Button(3, {200, 80, 220, 100})};
    CAlignmentSizingSettings s;
    s.hAlign = 4;  // left edges to right
    s.hOffset = 5;
    std::unique_ptr<CQ8Command> main;
    ASSERT_EQ("", Plan::Build(s, items, 1, 3, &main));
    using T = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
    EXPECT_EQ((std::vector<T>{{2, kPropButtonLeft, 55}, {3, kPropButtonLeft, 55}}), Steps(main.get()));
    EXPECT_EQ(Plan::kName, main->Name());

    s.hAlign = 6;  // left to right spacing, growing by 5 each time
    s.hOffsetType = 1;
    ASSERT_EQ("", Plan::Build(s, items, 1, 3, &main));
    // The second starts 5 right of the first's right edge (50), the third
    // 10 right of the second's new right edge (55 + 30).
    EXPECT_EQ((std::vector<T>{{2, kPropButtonLeft, 55}, {3, kPropButtonLeft, 95}}), Steps(main.get()));
}

TEST(AlignmentSizingPlanTest, ShrinkingAtTheEdgeSetsTheWidthFirst)
{
    // The second touches the right edge; it becomes 20 wide and moves to
    // the first's left edge.
    const std::vector<Plan::Item> items = {Button(1, {700, 0, 720, 20}), Button(2, {740, 40, 800, 60})};
    CAlignmentSizingSettings s;
    s.hAlign = 3;  // right edges
    s.wSizing = 1;
    std::unique_ptr<CQ8Command> main;
    ASSERT_EQ("", Plan::Build(s, items, 1, 3, &main));
    using T = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
    EXPECT_EQ((std::vector<T>{{2, kPropButtonWidth, 20}, {2, kPropButtonLeft, 700}}), Steps(main.get()));
}

TEST(AlignmentSizingPlanTest, RefusalsAndPopupBounds)
{
    CAlignmentSizingSettings s;
    s.wSizing = 1;
    s.wChange = -18;  // 20 - 18 = 2 pixels
    std::unique_ptr<CQ8Command> main;
    EXPECT_EQ(Plan::kTooSmall,
              Plan::Build(s, {Button(1, {0, 0, 20, 20}), Button(2, {50, 0, 90, 20})}, 1, 3, &main));
    EXPECT_EQ(nullptr, main);
    // A button of a popup page 100 wide: inside the screen, but not inside
    // its popup page.
    CAlignmentSizingSettings right;
    right.hAlign = 4;
    const Plan::Rect popup{0, 0, 100, 100};
    EXPECT_EQ(Plan::kOffPage, Plan::Build(right, {Button(1, {0, 0, 80, 20}, popup, 600),
                                                  Button(2, {0, 30, 30, 50}, popup, 600)},
                                          1, 3, &main));
    // Nothing to change: no command.
    EXPECT_EQ("", Plan::Build(CAlignmentSizingSettings{}, {Button(1, {0, 0, 20, 20}), Button(2, {50, 0, 90, 20})}, 1,
                              3, &main));
    EXPECT_EQ(nullptr, main);
}

}  // namespace
