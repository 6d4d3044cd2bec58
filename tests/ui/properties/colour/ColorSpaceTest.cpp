// RGB <-> HSL against Python's colorsys (rgb_to_hls, hls_to_rgb), computed
// when the table was made, with the fields' rounding rules; the blend.
#include "ui/properties/colour/CColorSpace.h"

#include <gtest/gtest.h>

namespace {

// An RGB value with its HSL parts and the numbers the fields show. For 0x123456 the largest
// channel is 86 and the smallest 18, so l = 104 / 510 and s = 68 / 104; h is (4 - 34 / 68) / 6 =
// 0.5833, shown as 149.
struct HslRow {
    std::uint32_t rgb;
    double h, s, l;
    int hue, sat, light;  // trunc(x * 255 + 0.5), 255 from 256 on
};
const HslRow kHsl[] = {
    {0xFF0000, 0.000000000, 1.000000000, 0.500000000, 0, 255, 128},
    {0x00FF00, 0.333333333, 1.000000000, 0.500000000, 85, 255, 128},
    {0x0000FF, 0.666666667, 1.000000000, 0.500000000, 170, 255, 128},
    {0x808080, 0.000000000, 0.000000000, 0.501960784, 0, 0, 128},
    {0xFF8000, 0.083660131, 1.000000000, 0.500000000, 21, 255, 128},
    {0x123456, 0.583333333, 0.653846154, 0.203921569, 149, 167, 52},
    {0xC81E96, 0.882352941, 0.739130435, 0.450980392, 225, 188, 115},
    {0xFFFFFF, 0.000000000, 0.000000000, 1.000000000, 0, 0, 255},
    {0x000000, 0.000000000, 0.000000000, 0.000000000, 0, 0, 0},
    {0xFAF00A, 0.159722222, 0.960000000, 0.509803922, 41, 245, 130},
};

// The order is h, l, s, as HLStoRGB_ONE takes them, while HslRow has h, s, l. Mixing them up still
// compiles, since all are doubles.
struct RgbRow {
    double h, l, s;
    std::uint32_t rgb;
};
const RgbRow kRgb[] = {
    {0.000000000, 0.500000000, 1.000000000, 0xFF0000}, {0.333333333, 0.500000000, 1.000000000, 0x00FF00},
    {0.750000000, 0.250000000, 0.600000000, 0x401966}, {0.100000000, 0.800000000, 0.300000000, 0xDBCFBD},
    {0.500000000, 0.500000000, 0.000000000, 0x808080}, {1.000000000, 0.500000000, 1.000000000, 0xFF0000},
    {0.900000000, 0.300000000, 0.900000000, 0x91085A},
};

}  // namespace

TEST(ColorSpaceTest, ConvertsAsTheStandardHslFormulas)
{
    for (const HslRow& row : kHsl) {
        SCOPED_TRACE(row.rgb);
        // Starts outside the range 0 to 1, so a part that the conversion fails to write shows up
        // as a mismatch.
        double h = -1, s = -1, l = -1;
        CColorSpace::RGBtoHSL(0xFF000000u | row.rgb, &h, &s, &l);
        EXPECT_NEAR(h, row.h, 1e-8);
        EXPECT_NEAR(s, row.s, 1e-8);
        EXPECT_NEAR(l, row.l, 1e-8);
        EXPECT_EQ(CColorSpace::UnitToField(h), row.hue);
        EXPECT_EQ(CColorSpace::UnitToField(s), row.sat);
        EXPECT_EQ(CColorSpace::UnitToField(l), row.light);
    }
    for (const RgbRow& row : kRgb) {
        SCOPED_TRACE(row.rgb);
        // The input has no alpha, and the result is expected to be opaque.
        EXPECT_EQ(CColorSpace::HLStoRGB_ONE(row.h, row.l, row.s), 0xFF000000u | row.rgb);
    }
}

TEST(ColorSpaceTest, FieldsScaleWithTheirRoundingAndBounds)
{
    EXPECT_EQ(CColorSpace::UnitToField(1.0), 255);
    EXPECT_EQ(CColorSpace::UnitToField(1.01), 255);   // 258 comes out at 255
    // -127.5 + 0.5 truncates to -127, which is a huge number when read as unsigned and so is held
    // at 255.
    EXPECT_EQ(CColorSpace::UnitToField(-0.5), 255);   // negative, read without sign
    EXPECT_EQ(CColorSpace::UnitToField(0.5), 128);
    // Reading a field adds half a step, so 0 does not come back as 0.0 and the two functions are
    // not exact inverses.
    EXPECT_DOUBLE_EQ(CColorSpace::FieldToUnit(0), 0.5 / 255);
    EXPECT_DOUBLE_EQ(CColorSpace::FieldToUnit(254), 254.5 / 255);
    EXPECT_DOUBLE_EQ(CColorSpace::FieldToUnit(255), 1.0);  // (255 + 0.5) / 255 held at 1
    // A negative field ends at the upper bound too, not at 0.
    EXPECT_DOUBLE_EQ(CColorSpace::FieldToUnit(-3), 1.0);
}

TEST(ColorSpaceTest, BlendsEachChannelWithRounding)
{
    // (c * a + bg * (255 - a)) / 255, rounded.
    EXPECT_EQ(CColorSpace::Blend(0xFFFF0000u, 0xFF0000FFu, 255), 0xFFFF0000u);
    EXPECT_EQ(CColorSpace::Blend(0xFFFF0000u, 0xFF0000FFu, 0), 0xFF0000FFu);
    // Red is 255 * 128 / 255 = 128, which is 0x80.
    EXPECT_EQ(CColorSpace::Blend(0xFFFF0000u, 0xFF000000u, 128), 0xFF800000u);
    EXPECT_EQ(CColorSpace::Blend(0xFF646464u, 0xFFC8C8C8u, 100), 0xFFA1A1A1u);  // (100*100+200*155)/255 = 160.8
    // An alpha above 255 counts as 255, so the foreground comes out whole.
    EXPECT_EQ(CColorSpace::Blend(0xFFFFFFFFu, 0, 400), 0xFFFFFFFFu);
}
