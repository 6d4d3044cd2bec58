#include "ButtonDrawSupport.h"

#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace ButtonDrawSupport;

namespace {

using S = CFGButtonState;

VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }

// Two stops whose red runs from 16 to 144 while green (0x40), blue (0x80)
// and alpha (0xFF) stay: over the 512 entries of the ramp red is
// 16 + index / 4 exactly, so a pixel's red tells its ramp index.
const std::vector<std::string> kRedRun = {"#104080FF", "#904080FF"};
int RedOfIndex(int index) { return 16 + index / 4; }

struct Buffers {
    Buffers(int w, int h) : width(w), colour(static_cast<std::size_t>(w * h * 3)), alpha(static_cast<std::size_t>(w * h)) {}
    // Blue, green, red and alpha of column x in buffer row y (row 0 is the bottom row).
    int blue(int x, int y) const { return colour[3 * at(x, y)]; }
    int green(int x, int y) const { return colour[3 * at(x, y) + 1]; }
    int red(int x, int y) const { return colour[3 * at(x, y) + 2]; }
    int a(int x, int y) const { return alpha[at(x, y)]; }
    std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * width + x); }
    int width;
    std::vector<unsigned char> colour, alpha;
};

class GradientTest : public DrawFixture {
protected:
    CFGButtonState* GradientState(CFGButton& button, int type, const std::vector<std::string>& colours, int radius = 50,
                                  int cx = 0, int cy = 0)
    {
        std::vector<std::pair<int, VARIANT>> props = {{kPropStateFillType, I2(type)},
                                                      {kPropStateGradientRadius, I2(radius)},
                                                      {kPropStateGradientCenterX, I2(cx)},
                                                      {kPropStateGradientCenterY, I2(cy)}};
        if (!colours.empty()) {
            auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(colours.size()));
            for (std::size_t i = 0; i < colours.size(); ++i)
                array->At(i) = VARIANT::Bstr(colours[i]);
            props.emplace_back(kPropStateFillGradientColors, VARIANT::Array(std::move(*array)));
        }
        return AddState(button, 1, props);
    }

    Buffers Draw(int type, int width, int height, const std::vector<std::string>& colours, int radius = 50, int cx = 0,
                 int cy = 0)
    {
        auto button = MakeButton(0, 0, width, height);
        CFGButtonState* state = GradientState(*button, type, colours, radius, cx, cy);
        Buffers out(width, height);
        button->DrawGradient(state, FGSize{width, height}, out.colour.data(), out.alpha.data());
        return out;
    }
};

}  // namespace

TEST_F(GradientTest, RampSizesFollowTheSegments)
{
    const std::vector<std::pair<int, int>> known = {{2, 512}, {3, 512}, {4, 510}, {5, 512}, {6, 510},
                                                    {7, 510}, {8, 511}, {9, 512}, {10, 504}};
    for (const auto& [count, size] : known) {
        SCOPED_TRACE(count);
        std::vector<CFGButton::GradientStop> stops(static_cast<std::size_t>(count));
        std::vector<CFGButton::GradientStop> ramp;
        std::int32_t n = 512;
        CFGButton::BuildGradientRamp(stops, &ramp, &n);
        EXPECT_EQ(n, size);
        EXPECT_EQ(n, (count - 1) * (512 / (count - 1)));
        EXPECT_EQ(ramp.size(), static_cast<std::size_t>(n));
    }
    // Four stops: 170 entries per segment; each segment starts at its stop.
    std::vector<CFGButton::GradientStop> stops = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}};
    std::vector<CFGButton::GradientStop> ramp;
    std::int32_t n = 512;
    CFGButton::BuildGradientRamp(stops, &ramp, &n);
    EXPECT_EQ(ramp[0].red, 10);
    EXPECT_EQ(ramp[170].red, 20);
    EXPECT_EQ(ramp[340].red, 30);
    EXPECT_LT(ramp[509].red, 40);  // the final stop is never an entry
}

TEST_F(GradientTest, LinearDirectionsStartAndEndAtTheirCorners)
{
    // A 9 x 5 button; buffer row 0 is the bottom row. Known indices:
    // floor(along / length x 511) in exact fractions, e.g. type 4 at the
    // bottom-right corner ((8 x 9 + 4 x 5) / (81 + 25)) x 511 = 443.5.
    struct Row {
        int type;
        int bottomLeft, bottomRight, topLeft, topRight, middle;
    };
    const std::vector<Row> rows = {
        {3, 0, 454, 0, 454, 227},    // left to right
        {4, 96, 443, 0, 347, 221},   // top-left to bottom-right
        {5, 408, 408, 0, 0, 204},    // top to bottom
        {6, 443, 96, 347, 0, 221},   // top-right to bottom-left
        {7, 454, 0, 454, 0, 227},    // right to left
        {8, 347, 0, 443, 96, 221},   // bottom-right to top-left
        {9, 0, 0, 408, 408, 204},    // bottom to top
        {10, 0, 347, 96, 443, 221},  // bottom-left to top-right
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const Buffers b = Draw(row.type, 9, 5, kRedRun);
        EXPECT_EQ(b.red(0, 0), RedOfIndex(row.bottomLeft));
        EXPECT_EQ(b.red(8, 0), RedOfIndex(row.bottomRight));
        EXPECT_EQ(b.red(0, 4), RedOfIndex(row.topLeft));
        EXPECT_EQ(b.red(8, 4), RedOfIndex(row.topRight));
        EXPECT_EQ(b.red(4, 2), RedOfIndex(row.middle));
        // The channels that do not change, everywhere.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x) {
                ASSERT_EQ(b.green(x, y), 0x40);
                ASSERT_EQ(b.blue(x, y), 0x80);
                ASSERT_EQ(b.a(x, y), 0xFF);
            }
    }
}

TEST_F(GradientTest, RadialRunsOutFromTheCentre)
{
    // 21 x 21 with the centre at 50 % / 50 %: column 10, buffer row 10;
    // radius 8, so a pixel d away takes index 512 / 8 x d = 64 d.
    const Buffers b = Draw(1, 21, 21, kRedRun, 8, 50, 50);
    struct Probe {
        int x, y, index;
    };
    const std::vector<Probe> probes = {
        {10, 10, 0},    // the centre: the first stop itself
        {14, 10, 256},  // 4 to the right: the ramp's midpoint
        {10, 13, 192},  // 3 up
        {13, 14, 320},  // 3 right and 4 up: 5 away
        {10, 18, 511},  // on the radius: the index would be 512, the last entry
        {20, 20, 511},  // beyond the radius
        {0, 0, 511},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(b.red(p.x, p.y), RedOfIndex(p.index));
    }
    // Center X% 100 on a 50-wide button: the centre is column 49 (and
    // Center Y% 0 on 4 rows row 3); one pixel left is index 512 / 20 = 25.
    const Buffers edge = Draw(1, 50, 4, kRedRun, 20, 100, 0);
    EXPECT_EQ(edge.red(49, 3), 16);
    EXPECT_EQ(edge.red(48, 3), RedOfIndex(25));
}

TEST_F(GradientTest, SweepTurnsAroundTheCentre)
{
    // 21 x 21: the centre is column 10, buffer row 10. Straight down (in
    // buffer rows) the angle is 0: 0.75 x 511 + 0.5 gives 383, index 128;
    // on the other side of the centre row the index is 512 - 128.
    const Buffers b = Draw(2, 21, 21, kRedRun);
    struct Probe {
        int x, y, index;
    };
    const std::vector<Probe> probes = {
        {10, 5, 128}, {10, 15, 384},  // below and above
        {5, 5, 192},  {5, 15, 320},   // 45 degrees to the left
        {15, 5, 64},  {15, 15, 448},  // 45 degrees to the right
        {20, 10, 0},                  // straight right: v = 1
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(b.red(p.x, p.y), RedOfIndex(p.index));
    }
}

TEST_F(GradientTest, SweepIndexIsTheArctangentDefinitionEverywhere)
{
    // The sweep index by its definition with the library's single-precision
    // arctangent, against the index the fill computes, for every offset a
    // button of up to 600 x 600 pixels has and every ramp size.
    const auto definition = [](int dx, int dy, int n) {
        const float v = std::fabs(0.75f - std::atan2(static_cast<float>(dx), std::fabs(static_cast<float>(dy))) * 0.15915494f);
        int i = n - 1 - static_cast<int>(v * static_cast<float>(n - 1) + 0.5f);
        if (dy < 0)
            i = n - i;
        return std::min(std::max(i, 0), n - 1);
    };
    for (int n : {504, 510, 511, 512, 2, 1}) {
        SCOPED_TRACE(n);
        std::size_t wrong = 0;
        for (int dy = -300; dy <= 300; ++dy)
            for (int dx = -300; dx <= 300; ++dx)
                wrong += CFGButton::GradientIndexSweep(dx, dy, n) != definition(dx, dy, n);
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(GradientTest, EndColoursAndReplacedEntries)
{
    // Without colours: opaque black to white, mapped to (1,1,1) and
    // (254,254,254); the left edge is the first stop, the right edge of a
    // 50-wide button index floor(49 / 50 x 511) = 500, whose red is
    // int(1 x 12 / 512 + 254 x 500 / 512) = int(248.07).
    const Buffers plain = Draw(3, 50, 4, {});
    EXPECT_EQ(plain.red(0, 0), 1);
    EXPECT_EQ(plain.blue(0, 0), 1);
    EXPECT_EQ(plain.red(49, 0), 248);
    EXPECT_EQ(plain.a(49, 0), 255);

    // Between (1,0,0) and (0,0,1) every entry but the first is pure black
    // (int(1 - t) and int(t) are both 0): those pixels take the last colour.
    const Buffers black = Draw(3, 2, 1, {"#010000FF", "#000001FF"});
    EXPECT_EQ(black.red(0, 0), 1);
    EXPECT_EQ(black.blue(0, 0), 0);
    EXPECT_EQ(black.red(1, 0), 0);
    EXPECT_EQ(black.blue(1, 0), 1);

    // An alpha of 0 in the ramp takes the last stop's alpha.
    const Buffers clear = Draw(3, 4, 1, {"#10203000", "#405060FF"});
    EXPECT_EQ(clear.red(0, 0), 0x10);
    EXPECT_EQ(clear.a(0, 0), 0xFF);

    // Radius 0: every pixel takes the last entry, int(16 / 512 + 64 x 511 / 512) = 63.
    const Buffers zero = Draw(1, 9, 9, {"#102030FF", "#405060FF"}, 0, 50, 50);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(zero.red(x, y), 63) << x << "," << y;

    // One colour: a solid fill of it.
    const Buffers one = Draw(5, 9, 9, {"#33445566"});
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            ASSERT_EQ(one.red(x, y), 0x33);
            ASSERT_EQ(one.blue(x, y), 0x55);
            ASSERT_EQ(one.a(x, y), 0x66);
        }
}

TEST_F(GradientTest, ComputedOncePerStateAndSize)
{
    auto button = MakeButton(10, 10, 30, 20);
    GradientState(*button, 4, {"#FF0000", "#0000FF"});
    button->Draw(0);
    const Rgb first = Pixel(15, 15);
    button->Draw(0);
    EXPECT_EQ(button->GradientComputeCount(), 1);
    EXPECT_EQ(Pixel(15, 15), first);
    std::int32_t redraw = 0;
    const VARIANT width = I2(40);
    button->SetProperty(0x30C, &width, &redraw);
    button->Draw(0);
    EXPECT_EQ(button->GradientComputeCount(), 2);
    // Drawn at another size the cache made for this one is not read.
    button->DrawAt(CFGRect::FromSize(60, 60, 8, 5), 0);
    EXPECT_EQ(button->GradientComputeCount(), 3);
    // A fill property change drops the cache.
    CFGButtonState* state = button->GetCurrentState();
    std::int32_t changed = 0;
    state->SetProperty(kPropStateGradientRadius, I2(10), &changed);
    button->Draw(0);
    EXPECT_EQ(button->GradientComputeCount(), 4);
    button->DropStateCaches();
    button->Draw(0);
    EXPECT_EQ(button->GradientComputeCount(), 5);
}

TEST_F(GradientTest, UsesAtMostTenColours)
{
    // Ten stops with no red and an eleventh of full red: the ten give a
    // 504-entry ramp whose far end stays without red.
    std::vector<std::string> eleven(10, "#000080FF");
    eleven.push_back("#F00000FF");
    auto button = MakeButton(0, 0, 4, 4);
    CFGButtonState* state = GradientState(*button, 3, eleven);
    std::vector<CFGButton::GradientStop> stops;
    CFGButton::GradientStop last;
    button->ComputeGradientColours(state, &stops, &last);
    EXPECT_EQ(stops.size(), 10u);
    EXPECT_EQ(last.red, 0);
    const Buffers b = Draw(3, 600, 1, eleven);
    EXPECT_EQ(b.red(599, 0), 0);
    EXPECT_EQ(b.blue(599, 0), 0x80);
}

TEST_F(GradientTest, RowsGiveEveryPixelThePixelsOwnIndex)
{
    // The fill computes whole rows at a time; every pixel of a row must get
    // the index of its own offsets, for every offset of a button of up to
    // 600 x 600 pixels, every ramp size and radii from none to past the
    // button.
    std::vector<std::int32_t> row(601);
    for (int n : {512, 511, 510, 504, 2, 1}) {
        SCOPED_TRACE(n);
        std::size_t wrongSweep = 0, wrongRadial = 0;
        for (int dy = -300; dy <= 300; ++dy) {
            CFGButton::GradientRowSweep(300, dy, n, 601, row.data());
            for (int x = 0; x <= 600; ++x)
                wrongSweep += row[static_cast<std::size_t>(x)] != CFGButton::GradientIndexSweep(300 - x, dy, n);
            for (int radius : {0, 1, 7, 50, 299, 1000}) {
                CFGButton::GradientRowRadial(300, dy, radius, n, 601, row.data());
                for (int x = 0; x <= 600; ++x)
                    wrongRadial +=
                        row[static_cast<std::size_t>(x)] != CFGButton::GradientIndexRadial(300 - x, dy, radius, n);
            }
        }
        EXPECT_EQ(wrongSweep, 0u);
        EXPECT_EQ(wrongRadial, 0u);
    }
    // Every linear direction (and an unknown fill type) on wide, tall and
    // one-pixel buttons.
    const std::vector<std::pair<int, int>> sizes = {{600, 600}, {90, 100}, {1, 1}, {600, 3}, {2, 599}};
    for (int type = 3; type <= 11; ++type)
        for (const auto& [w, h] : sizes)
            for (int n : {512, 510, 2}) {
                SCOPED_TRACE(std::to_string(type) + " " + std::to_string(w) + "x" + std::to_string(h));
                std::size_t wrong = 0;
                for (int y = 0; y < h; ++y) {
                    CFGButton::GradientRowLinear(type, y, w, h, n, row.data());
                    for (int x = 0; x < w; ++x)
                        wrong += row[static_cast<std::size_t>(x)] != CFGButton::GradientIndexLinear(type, x, y, w, h, n);
                }
                EXPECT_EQ(wrong, 0u);
            }
}
