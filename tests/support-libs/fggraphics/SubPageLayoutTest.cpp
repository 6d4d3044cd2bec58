// The slot layout of sub-page view buttons, its placeholders and scroll bar.
#include "support-libs/fggraphics/CSubPageLayout.h"

#include <gtest/gtest.h>

#include <vector>

using FGGraphics::CSubPageLayout;

namespace {

// Orientation 0 lays the slots side by side and 1 stacks them. Spacing is a percentage of the slot
// size along that direction. Anchor 0, 1 or 2 aligns the slots to the start, the centre or the
// end.
std::unique_ptr<CFGButton> SubPageView(int orientation, int spacing, int anchor)
{
    auto button = std::make_unique<CFGButton>(1, 1, 1, nullptr);
    std::int32_t redraw = 0;
    const VARIANT type = VARIANT::I2(CFGButton::TypeSubPageView), o = VARIANT::I2(static_cast<std::int16_t>(orientation)),
                  s = VARIANT::I2(static_cast<std::int16_t>(spacing)), a = VARIANT::I2(static_cast<std::int16_t>(anchor));
    button->SetProperty(0x304, &type, &redraw);
    EXPECT_EQ(button->SetProperty(0x358, &o, &redraw), S_OK);
    EXPECT_EQ(button->SetProperty(0x359, &s, &redraw), S_OK);
    EXPECT_EQ(button->SetProperty(0x35A, &a, &redraw), S_OK);
    return button;
}

// Rows are stored bottom first without padding, three colour bytes per pixel. The filler values
// 0x55 and 0x77 make pixels that no drawing call touched recognisable.
struct Buffers {
    int w, h;
    std::vector<unsigned char> colour, alpha;
    Buffers(int width, int height)
        : w(width), h(height), colour(static_cast<std::size_t>(width * height * 3), 0x55),
          alpha(static_cast<std::size_t>(width * height), 0x77)
    {
    }
    // Blue, green, red of the pixel (x, y from the top).
    std::array<int, 3> At(int x, int y) const
    {
        // Turns the row around: in a 60 x 40 buffer the top-left pixel is in stored row 39, at
        // byte 39 * 60 * 3 = 7020.
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
        return {colour[i], colour[i + 1], colour[i + 2]};
    }
};

}  // namespace

TEST(SubPageLayoutTest, SlotsPerOrientationAnchorSpacingAndCount)
{
    struct Row {
        const char* name;
        int width, height;
        // Margins, not corners: lt is taken off at the left and top, rb at the right and bottom.
        // {5, 6} and {7, 8} in 100 x 300 leave (5, 6)-(93, 292).
        POINT lt, rb;
        int orientation, spacing, anchor;
        int slotWidth, slotHeight, count;
        // The slot that gets aligned: 0 at the start, (count - 1) / 2 for the centre, so 1 for
        // four slots, and count - 1 at the end. The others are placed from it in whole steps.
        int anchorIndex;
        std::vector<std::pair<int, int>> corners;  // top-left of each slot
    };
    // In the "centred" row the step is 80 + 80 * 25 / 100 = 100 and the anchor slot sits at (300 -
    // 80) / 2 = 110, so its neighbours start at 10 and 210. Slots are not limited to the area:
    // with four of them the last starts at 310, beyond the width of 300.
    const std::vector<Row> rows = {
        {"centred", 300, 100, {0, 0}, {0, 0}, 0, 25, 1, 80, 60, 3, 1, {{10, 20}, {110, 20}, {210, 20}}},
        {"left", 300, 100, {0, 0}, {0, 0}, 0, 25, 0, 80, 60, 3, 0, {{0, 20}, {100, 20}, {200, 20}}},
        {"right", 300, 100, {0, 0}, {0, 0}, 0, 25, 2, 80, 60, 3, 2, {{20, 20}, {120, 20}, {220, 20}}},
        {"even count", 300, 100, {0, 0}, {0, 0}, 0, 25, 1, 80, 60, 4, 1, {{10, 20}, {110, 20}, {210, 20}, {310, 20}}},
        {"one slot", 300, 100, {0, 0}, {0, 0}, 0, 0, 1, 80, 60, 1, 0, {{110, 20}}},
        // Taller than the inner area: at y 0, not at the inner top.
        {"too tall", 300, 100, {4, 5}, {6, 7}, 0, 0, 0, 80, 120, 2, 0, {{4, 0}, {84, 0}}},
        // Inner area (5, 6)-(93, 292): x = (88 - 40) / 2 + 5, step 50 + 5.
        {"vertical", 100, 300, {5, 6}, {7, 8}, 1, 10, 1, 40, 50, 2, 0, {{29, 124}, {29, 179}}},
        {"vertical bottom", 100, 300, {5, 6}, {7, 8}, 1, 10, 2, 40, 50, 3, 2, {{29, 132}, {29, 187}, {29, 242}}},
        {"vertical too wide", 100, 300, {5, 6}, {7, 8}, 1, 0, 0, 120, 50, 2, 0, {{0, 6}, {0, 56}}},
        // An odd inner size truncates the halvings; step 80 + 80 * 33 / 100 = 106.
        {"odd", 301, 101, {0, 0}, {0, 0}, 0, 33, 1, 80, 61, 3, 1, {{4, 20}, {110, 20}, {216, 20}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto button = SubPageView(row.orientation, row.spacing, row.anchor);
        CSubPageLayout layout(button.get());
        ASSERT_EQ(layout.Layout(row.width, row.height, row.lt, row.rb, row.slotWidth, row.slotHeight, row.count), S_OK);
        EXPECT_EQ(layout.AnchorIndex(), row.anchorIndex);
        ASSERT_EQ(layout.Slots().size(), row.corners.size());
        for (std::size_t k = 0; k < row.corners.size(); ++k) {
            SCOPED_TRACE(k);
            const auto& slot = layout.Slots().at(static_cast<std::int32_t>(k));
            EXPECT_EQ(slot.left, row.corners[k].first);
            EXPECT_EQ(slot.top, row.corners[k].second);
            // Slot right and bottom are exclusive, left plus width, unlike the inclusive corners
            // of a CFGRect.
            EXPECT_EQ(slot.right, row.corners[k].first + row.slotWidth);
            EXPECT_EQ(slot.bottom, row.corners[k].second + row.slotHeight);
        }
    }
}

TEST(SubPageLayoutTest, NoSlotsForEmptySizesOrCounts)
{
    auto button = SubPageView(0, 0, 1);
    CSubPageLayout layout(button.get());
    // Zero and negative values are treated alike: S_FALSE, meaning nothing to lay out, and no
    // slots.
    for (const auto& [w, h, n] : std::vector<std::tuple<int, int, int>>{{0, 10, 1}, {10, 0, 1}, {10, 10, 0},
                                                                         {-5, 10, 2}, {10, -1, 2}, {10, 10, -3}}) {
        EXPECT_EQ(layout.Layout(100, 100, {0, 0}, {0, 0}, w, h, n), S_FALSE);
        EXPECT_TRUE(layout.Slots().empty());
    }
    CSubPageLayout none(nullptr);
    EXPECT_EQ(none.Layout(100, 100, {0, 0}, {0, 0}, 10, 10, 1), E_POINTER);
    // Huge sizes and counts stay in range.
    ASSERT_EQ(layout.Layout(100, 100, {0, 0}, {0, 0}, INT32_MAX, INT32_MAX, INT32_MAX), S_OK);
    // The count is capped at kMaxSlots, so a huge request can't create a slot for each number.
    EXPECT_EQ(static_cast<std::int64_t>(layout.Slots().size()), CSubPageLayout::kMaxSlots);
    Buffers b(100, 100);
    // No pixel is checked; the call has to get through slots vastly larger than the 100 x 100
    // buffers.
    layout.DrawSlots(b.colour.data(), b.alpha.data(), FGSize{100, 100}, 0x0000FF, 3);
}

TEST(SubPageLayoutTest, DottedSlotsAreCutToTheInnerArea)
{
    // Inner area (2, 3)-(58, 37); three 20 x 14 slots, the outer two cut.
    auto button = SubPageView(0, 0, 1);
    CSubPageLayout layout(button.get());
    // The inner area is 56 x 34, so the anchor slot 2 starts at x = (56 - 20) / 2 + 2 = 20 and y =
    // (34 - 14) / 2 + 3 = 13. Slots 0 and 4 would start at -20 and 60, entirely outside, which
    // leaves three visible.
    ASSERT_EQ(layout.Layout(60, 40, {2, 3}, {2, 3}, 20, 14, 5), S_OK);
    Buffers b(60, 40);
    const std::uint32_t red = 0x0000FF;  // 0x00BBGGRR
    layout.DrawSlots(b.colour.data(), b.alpha.data(), FGSize{60, 40}, red, 3);
    const std::array<int, 3> colour{0, 0, 255}, untouched{0x55, 0x55, 0x55};
    // Slot 2 (the anchor) at x 20..39, y 13..26; slot 1 at 0..19 cut to 2..19.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            std::array<int, 3> want = untouched;
            const bool rows = y >= 13 && y <= 26;
            // Visible parts: slot 1 (2..19), slot 2 (20..39), slot 3 (40..57).
            for (const auto& [l, r] : std::vector<std::pair<int, int>>{{2, 19}, {20, 39}, {40, 57}}) {
                if (!rows || x < l || x > r) continue;
                const int w = r - l + 1, h = 14;
                // Both counters start at the lower-left corner of the visible part, not of the
                // full slot. For the cut slot 1, k is 0 at x = 2, so its border and dots shift
                // with the cut.
                const int k = x - l, j = 26 - y;  // rows counted bottom-up
                const bool border = j == 0 || j == h - 1 || k == 0 || k == w - 1;
                // Two grids of step 6, offset by 3 both ways: rows 0, 6 and 12 have dots at k = 3,
                // 9, 15, and rows 3 and 9 at k = 0, 6, 12, 18.
                const bool dot = (j % 6 == 0 && (k + 3) % 6 == 0) || ((j + 3) % 6 == 0 && k % 6 == 0);
                if (border || dot) want = colour;
            }
            ASSERT_EQ(b.At(x, y), want);
        }
    }
}

// The bar is 8 pixels thick. For orientation 1 it stands at the right edge and the offset moves it
// left: offset 10 takes it from 68..75 to 58..65. For orientation 0 it lies at the bottom and
// moves up. Large offsets stop at the opposite edge, so 64 and 500 give the same bar.
TEST(SubPageLayoutTest, ScrollBarFollowsItsOffset)
{
    struct Row {
        int orientation, offset;
        int left, top, right, bottom;  // inclusive bar corners
    };
    // Inner area (4, 4)-(76, 46).
    const std::vector<Row> rows = {
        {1, 0, 68, 4, 75, 45},  {1, 10, 58, 4, 65, 45}, {1, 64, 4, 4, 11, 45}, {1, 500, 4, 4, 11, 45},
        {0, 0, 4, 38, 75, 45},  {0, 7, 4, 31, 75, 38},  {0, 34, 4, 4, 75, 11}, {0, 90, 4, 4, 75, 11},
        {1, -10, 78, 4, 85, 45},  // pushed past the right edge: cut away
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.orientation << " offset " << row.offset);
        auto button = SubPageView(row.orientation, 0, 1);
        std::int32_t redraw = 0;
        const VARIANT on = VARIANT::Bool(true), offset = VARIANT::I2(static_cast<std::int16_t>(row.offset));
        ASSERT_EQ(button->SetProperty(0x35F, &on, &redraw), S_OK);
        ASSERT_EQ(button->SetProperty(0x360, &offset, &redraw), S_OK);
        CSubPageLayout layout(button.get());
        Buffers b(80, 50);
        layout.DrawScrollIndicator(b.colour.data(), b.alpha.data(), 80, 50, {4, 4}, {4, 4}, FGSize{80, 50}, 0xC0C0C0);
        // Cuts at the last inner column. For offset -10 this gives 75 while left is 78, so no
        // pixel counts as inside and the whole buffer must stay untouched.
        const int right = std::min(row.right, 75);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool in = x >= row.left && x <= right && y >= row.top && y <= row.bottom;
                // The frame follows the cut rectangle, and its colour is (1, 1, 1), not pure
                // black.
                const bool frame = in && (x == row.left || x == right || y == row.top || y == row.bottom);
                const std::array<int, 3> want = !in ? std::array<int, 3>{0x55, 0x55, 0x55}
                                                    : frame ? std::array<int, 3>{1, 1, 1}
                                                            : std::array<int, 3>{0xC0, 0xC0, 0xC0};
                ASSERT_EQ(b.At(x, y), want) << x << "," << y;
            }
    }
    // Without the scroll bar nothing is drawn.
    auto off = SubPageView(1, 0, 1);
    CSubPageLayout layout(off.get());
    Buffers b(80, 50);
    layout.DrawScrollIndicator(b.colour.data(), b.alpha.data(), 80, 50, {4, 4}, {4, 4}, FGSize{80, 50}, 0xC0C0C0);
    // The probe lies where the bar with offset 0 would be, in columns 68..75.
    EXPECT_EQ(b.At(70, 20), (std::array<int, 3>{0x55, 0x55, 0x55}));
}
