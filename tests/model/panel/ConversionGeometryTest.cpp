// The panel's conversion geometry on buttons of a page.
#include "model/panel/CQ7Panel.h"

#include "../button/FakeButtonPanel.h"
#include "model/button/CQ7Button.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Page.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the arithmetic by which the panel moves, shrinks and scales a button for another screen
// size. The tests build a button on the fixture's fake button panel, hand it to methods of a
// CQ7Panel that was created with a null argument, and read the stored properties back through Get.
// Expected values are written out as numbers, so a change of the rounding rule or of the order of
// moving and shrinking shows up here.
class ConversionGeometryTest : public ::testing::Test {
protected:
    std::unique_ptr<CQ7Button> Button(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height)
    {
        auto button = std::make_unique<CQ7Button>(&buttons);
        button->SetWidth(VARIANT::I2(width));
        button->SetHeight(VARIANT::I2(height));
        button->SetLeft(VARIANT::I2(left));
        button->SetTop(VARIANT::I2(top));
        return button;
    }
    static std::int32_t Get(const CQ7Button& button, std::int32_t id)
    {
        // A failed read is reported but does not end the test. Either integer width is accepted
        // and widened, so callers compare with plain numbers.
        VARIANT value;
        EXPECT_EQ(button.GetProperty(id, &value, 0), S_OK);
        return value.vt() == VT_I2 ? value.iVal() : value.lVal();
    }
    CQ7Page Holder(std::int16_t width, std::int16_t height)
    {
        CQ7Page page;
        page.SetWidth(VARIANT::I2(width));
        page.SetHeight(VARIANT::I2(height));
        return page;
    }

    FakeButtonPanel buttons;
    CQ7Panel panel{nullptr};
};

TEST_F(ConversionGeometryTest, FittingMovesFirstAndShrinksOnlyWhatStillDoesNotFit)
{
    struct Row {
        const char* what;
        std::int16_t left, top, width, height;
        std::int32_t screenW, screenH;
        std::int32_t left2, top2, width2, height2;
    };
    // In the first row 600 + 100 passes 640 by 60, so left drops to 540 and the width stays. In
    // the fourth, moving up to 0 is not enough for a height of 600, so the height is then cut to
    // 480.
    const std::vector<Row> rows = {
        {"moved left, width kept", 600, 10, 100, 50, 640, 480, 540, 10, 100, 50},
        {"at 0 and too wide: shrunk", 0, 10, 700, 50, 640, 480, 0, 10, 640, 50},
        {"both directions", 600, 450, 200, 150, 640, 480, 440, 330, 200, 150},
        {"taller than the screen", 5, 100, 50, 600, 640, 480, 5, 0, 50, 480},
        {"a screen no smaller: left alone", 600, 450, 200, 150, 800, 600, 600, 450, 200, 150},
    };
    const CQ7Page holder = Holder(800, 600);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto button = Button(row.left, row.top, row.width, row.height);
        panel.FitObjectToScreen(&holder, button.get(), row.screenW, row.screenH);
        EXPECT_EQ(Get(*button, kPropButtonLeft), row.left2);
        EXPECT_EQ(Get(*button, kPropButtonTop), row.top2);
        EXPECT_EQ(Get(*button, kPropButtonWidth), row.width2);
        EXPECT_EQ(Get(*button, kPropButtonHeight), row.height2);
    }
}

TEST_F(ConversionGeometryTest, ScalingRoundsOnlyFractionsAboveOneHalfUp)
{
    // The factors used here are exact in binary floating point, so 11 * 0.5 and 101 * 1.5 are true
    // halves and not values slightly beside them.
    auto button = Button(0, 11, 101, 21);
    panel.ScalePosition(button.get(), 0.5f, 0.5f);
    EXPECT_EQ(Get(*button, kPropButtonLeft), 0);
    EXPECT_EQ(Get(*button, kPropButtonTop), 5);  // 5.5 rounds down
    std::int32_t w = 0, h = 0, sw = 0, sh = 0;
    panel.GetScaledSize(button.get(), 1.5f, 0.75f, &w, &h, &sw, &sh);
    EXPECT_EQ(w, 101);
    EXPECT_EQ(h, 21);
    EXPECT_EQ(sw, 151);  // 151.5: exactly one half rounds down
    EXPECT_EQ(sh, 16);   // 15.75
    panel.SetObjectSize(button.get(), sw, sh);
    EXPECT_EQ(Get(*button, kPropButtonWidth), 151);
    EXPECT_EQ(Get(*button, kPropButtonHeight), 16);
}

TEST_F(ConversionGeometryTest, ListBoxMetricsThatAreSetScaleByTheirAxis)
{
    EXPECT_EQ(panel.ScaleListBoxMetrics(nullptr, 1.5f, 1.5f), E_POINTER);
    auto plain = Button(0, 0, 100, 100);
    EXPECT_EQ(panel.ScaleListBoxMetrics(plain.get(), 1.5f, 1.5f), 1);
    auto list = Button(0, 0, 300, 300);
    // The type change has to come first: plain, which never had one, was answered with 1 instead
    // of S_OK.
    ASSERT_EQ(list->ChangeType(VARIANT::I2(10)), S_OK);
    // Row metrics follow the vertical factor 1.5 (20 to 30, 30 to 45, 4 to 6), and column padding
    // follows the horizontal factor 2.0.
    list->SetProperty(kPropButtonListRowHeight, VARIANT::I2(20));
    list->SetProperty(kPropButtonListPreferredRowHeight, VARIANT::I2(30));
    list->SetProperty(kPropButtonListColumnPadding, VARIANT::I2(0));
    list->SetProperty(kPropButtonListRowPadding, VARIANT::I2(4));
    // The padding is read back because the setter may not store 0 as given; the last check covers
    // both outcomes.
    const std::int32_t before = Get(*list, kPropButtonListColumnPadding);
    ASSERT_EQ(panel.ScaleListBoxMetrics(list.get(), 2.0f, 1.5f), S_OK);
    EXPECT_EQ(Get(*list, kPropButtonListRowHeight), 30);
    EXPECT_EQ(Get(*list, kPropButtonListPreferredRowHeight), 45);
    EXPECT_EQ(Get(*list, kPropButtonListRowPadding), 6);
    EXPECT_EQ(Get(*list, kPropButtonListColumnPadding), before == 0 ? 0 : before * 2);
}

}  // namespace
