// Stacking order and sizing requests on a real page: z-orders renumbered in
// the button's layer, sizes from the reference, the border steps and the
// video ratios, with their failures, result lists and undo.
#include "ArrangeFixture.h"
#include "model/arrange/ArrangeResults.h"
#include "model/arrange/CPageSizer.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

using namespace ArrangeTest;
using namespace ArrangeResults;

namespace {

// Sizing requests carry this family, stacking requests the next one.
constexpr std::int32_t kSize = kPropToolAssistButtonToolAssist1702;
constexpr std::int32_t kOrder = kPropToolAssistButtonToolAssist1703;

// Sizing goes through the fixture's Request with a list of ids, while stacking acts on one target
// button and has its own helper here.
class OrderSizeTest : public ArrangeFixture {
protected:
    // The id must belong to a button on the page: the looked-up button is used directly, without
    // the fallback that Geometry has.
    std::int32_t Z(std::int32_t id) { return Button(id)->GetZOrderValue(); }
    // The target id takes the place where Request passes 0, and no value list is set.
    std::unique_ptr<CQ8Command> Order(std::int32_t mode, std::int32_t target)
    {
        auto c = PanelTest::MakeCommand(CT_Page, CA_Order, panelId, pageId, target, 0, kOrder, VARIANT::I4(mode));
        return c;
    }
};

// The target starts at z-order 3 of 1 to 4. Sent to the back it becomes 1 and the two below it
// move up by one, while the top one keeps 4. With a single button above the target, Bring To Front
// and Bring Forward give the same numbers, so only the undo text tells those two apart.
TEST_F(OrderSizeTest, StackingModesRenumberTheLayer)
{
    struct Row {
        std::int32_t mode;
        std::vector<std::int32_t> after;  // z-orders of the four buttons (the third is the target)
        const char* name;
    };
    const std::vector<Row> rows = {
        {2, {2, 3, 1, 4}, "Send To Back"},
        {3, {1, 2, 4, 3}, "Bring To Front"},
        {4, {1, 3, 2, 4}, "Send Backward"},
        {5, {1, 2, 4, 3}, "Bring Forward"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::int32_t> ids;
        // Numbering starts at 1 because AddButton takes a z-order of 0 as none given.
        for (std::int32_t z = 1; z <= 4; ++z) ids.push_back(AddButton({0, 0, 10, 10}, z));
        auto c = Order(row.mode, ids[2]);
        EXPECT_EQ(S_OK, Run(c.get()));
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(row.after[i], Z(ids[i])) << i;
        EXPECT_EQ(std::string("Undo ") + row.name, UndoText());
        ASSERT_EQ(S_OK, Undo());
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(static_cast<std::int32_t>(i + 1), Z(ids[i])) << i;
        ASSERT_EQ(S_OK, Redo());
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(row.after[i], Z(ids[i])) << i;
        // Buttons left over from this row would share the layer with those of the next and shift
        // the expected 1 to 4.
        RemoveAll();
    }
}

TEST_F(OrderSizeTest, StackingKeepsLayersAndRefusesWhatItCannotDo)
{
    const std::int32_t low1 = AddButton({0, 0, 10, 10}, 1);
    const std::int32_t low2 = AddButton({0, 0, 10, 10}, 2);
    // These two form a layer apart from 1 and 2: sending the upper one to the back gives it
    // 0x40000001, the lowest number of its own layer, and not 1.
    const std::int32_t up1 = AddButton({0, 0, 10, 10}, 0x40000001);
    const std::int32_t up2 = AddButton({0, 0, 10, 10}, 0x40000002);
    auto back = Order(2, up2);
    EXPECT_EQ(S_OK, Run(back.get()));
    EXPECT_EQ(0x40000001, Z(up2));
    EXPECT_EQ(0x40000002, Z(up1));
    EXPECT_EQ(1, Z(low1));
    EXPECT_EQ(2, Z(low2));
    // The lowest of its layer cannot go further down.
    auto lowest = Order(4, low1);
    EXPECT_EQ(kOrderUnchanged, Run(lowest.get()));
    // A target that is not on the page and a mode that is not a stacking mode both answer S_FALSE,
    // unlike a valid request that has nothing to change.
    auto none = Order(2, 77);
    EXPECT_EQ(S_FALSE, Run(none.get()));
    EXPECT_EQ(S_FALSE, Run(Order(9, low1).get()));
}

TEST_F(OrderSizeTest, MakeSameSizeFromTheFirstItem)
{
    const std::int32_t a = AddButton({0, 0, 50, 20});
    const std::int32_t b = AddButton({0, 30, 80, 25});
    const std::int32_t c = AddButton({0, 60, 30, 10});
    auto width = Request(CA_Size, kSize, 1, {a, b, c});
    EXPECT_EQ(S_OK, Run(width.get()));
    EXPECT_EQ(50, Geometry(b).w);
    EXPECT_EQ(50, Geometry(c).w);
    EXPECT_EQ(25, Geometry(b).h);
    // The undo brings back the widths of 80 and 30, so the next request has both dimensions to
    // change again.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(80, Geometry(b).w);
    EXPECT_EQ(30, Geometry(c).w);

    auto both = Request(CA_Size, kSize, 3, {a, b, c});
    EXPECT_EQ(S_OK, Run(both.get()));
    EXPECT_EQ(20, Geometry(b).h);
    EXPECT_EQ(50, Geometry(c).w);
    // The result is a 2 x n list: heights in row 0, widths in row 1.
    std::vector<std::int32_t> heights, widths;
    // Both rows hold two entries, for the second and third buttons; the reference is left out as
    // it keeps its size.
    ASSERT_TRUE(ArrangeLists::ReadRows(both->SecondValueList(), VT_I2, &heights, &widths));
    EXPECT_EQ((std::vector<std::int32_t>{20, 20}), heights);
    EXPECT_EQ((std::vector<std::int32_t>{50, 50}), widths);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(80, Geometry(b).w);
    EXPECT_EQ(25, Geometry(b).h);
    EXPECT_EQ(10, Geometry(c).h);
}

// Height is worked out from the button's own width, so one button is enough and no reference is
// needed: mode 13 gives 320 x 3 / 4 = 240, mode 14 gives 320 x 9 / 16 = 180. The starting height
// of 10 differs from every expected one, so an unchanged button cannot pass.
TEST_F(OrderSizeTest, VideoRatiosKeepTheWidth)
{
    struct Row {
        std::int32_t mode;
        std::int16_t width, height;
    };
    const std::vector<Row> rows = {{13, 320, 240}, {14, 320, 180}, {15, 370, 200}, {16, 100, 42}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        const std::int32_t id = AddButton({0, 0, row.width, 10});
        auto c = Request(CA_Size, kSize, row.mode, {id});
        EXPECT_EQ(S_OK, Run(c.get()));
        EXPECT_EQ(row.width, Geometry(id).w);
        EXPECT_EQ(row.height, Geometry(id).h);
        RemoveAll();
    }
}

// In the first request the button listed first would fit at its new height; it must keep 20 all
// the same because the second one does not fit.
TEST_F(OrderSizeTest, SizingFailuresChangeNothing)
{
    const std::int16_t H = Page()->Height();
    const std::int32_t a = AddButton({0, 0, 50, 20});
    const std::int32_t low = AddButton({0, static_cast<std::int16_t>(H - 30), 400, 20});
    // 400 x 3 / 4 = 300 does not fit below H - 30.
    EXPECT_EQ(kOffPage, Run(Request(CA_Size, kSize, 13, {a, low}).get()));
    EXPECT_EQ(20, Geometry(a).h);
    // Without a border style the border modes fail whole.
    EXPECT_EQ(kNoBorder, Run(Request(CA_Size, kSize, 7, {a}).get()));
    EXPECT_EQ(kNoBorder, Run(Request(CA_Size, kSize, 8, {a}).get()));
    // Making widths the same needs a second button besides the reference, so a single item is
    // refused.
    EXPECT_EQ(S_FALSE, Run(Request(CA_Size, kSize, 1, {a}).get()));
    EXPECT_EQ(S_FALSE, Run(Request(CA_Size, kSize, 4, {a}).get()));
    EXPECT_EQ(S_FALSE, Run(Request(CA_Size, kSize, 17, {a}).get()));
    // Sizes that are the same already: no new value, no undo step.
    const std::int32_t b = AddButton({0, 40, 50, 20});
    // This also relies on the failures above: had one of them resized the first button, the two
    // sizes would no longer match.
    EXPECT_EQ(kNoNewSize, Run(Request(CA_Size, kSize, 3, {a, b}).get()));
    EXPECT_EQ("", UndoText());
}

// The usable sizes are the minimum plus whole increments: 20, 28, 36, 44. A size between two steps
// goes to the nearest one in the direction asked, so 40 grows to 44 and 41 shrinks to 36, while
// 44, being a step itself, shrinks a full increment to 36. At the minimum there is nothing smaller
// to go to. The function is static, so no panel is needed.
TEST(BorderStepTest, StepsFollowTheMinimumAndIncrement)
{
    struct Row {
        std::int32_t size, minimum, increment;
        bool grow;
        HRESULT result;
        std::int32_t out;
    };
    const std::vector<Row> rows = {
        {36, 20, 8, true, S_OK, 44},       {40, 20, 8, true, S_OK, 44},
        {44, 20, 8, false, S_OK, 36},      {41, 20, 8, false, S_OK, 36},
        {20, 20, 8, false, kBorderMinimum, 0},
        // A border without a usable step.
        {36, 20, 0, true, kNoBorder, 0},   {36, 20, -4, false, kNoBorder, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        std::int32_t out = 0;
        EXPECT_EQ(row.result, CPageSizer::BorderStep(row.size, row.minimum, row.increment, row.grow, &out));
        // The zeros in the failing rows are only fillers; the output is compared on success alone.
        if (row.result == S_OK) EXPECT_EQ(row.out, out);
    }
}

// Having no image to take a size from counts as no new size, not as a bad request.
TEST_F(OrderSizeTest, SizeToImageWithoutImagesKeepsTheSize)
{
    const std::int32_t a = AddButton({0, 0, 50, 20});
    EXPECT_EQ(kNoNewSize, Run(Request(CA_Size, kSize, 12, {a}).get()));
    EXPECT_EQ(50, Geometry(a).w);
    EXPECT_EQ(20, Geometry(a).h);
}

}  // namespace
