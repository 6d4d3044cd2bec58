#include "ButtonDrawSupport.h"

#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <cmath>
#include <cstring>

using namespace ButtonDrawSupport;

namespace {

using S = CFGButtonState;

VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }

// ---- the gradient rules, written out in single precision ----

struct Stop {
    int r, g, b, a;
};

Stop SplitRef(std::uint32_t c)
{
    Stop s{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF),
           static_cast<int>(c >> 24)};
    if (s.r == 0 && s.g == 0 && s.b == 0)
        s.r = s.g = s.b = 1;
    else if (s.r == 255 && s.g == 255 && s.b == 255)
        s.r = s.g = s.b = 254;
    return s;
}

std::vector<Stop> RampRef(const std::vector<Stop>& stops)
{
    std::vector<Stop> ramp;
    const int s = static_cast<int>(stops.size()) - 1;
    const int k = 512 / s;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < k; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(k), u = 1.0f - t;
            const Stop& a = stops[static_cast<std::size_t>(i)];
            const Stop& b = stops[static_cast<std::size_t>(i + 1)];
            ramp.push_back(Stop{static_cast<int>(a.r * u + b.r * t), static_cast<int>(a.g * u + b.g * t),
                                static_cast<int>(a.b * u + b.b * t), static_cast<int>(a.a * u + b.a * t)});
        }
    return ramp;
}

struct Params {
    int type, width, height, radius, centreX, centreY;
};

// Ramp index of buffer pixel (x, y), y counted from the bottom row.
int IndexRef(const Params& p, int x, int y, int n)
{
    if (p.type == 1) {
        int cx = static_cast<int>(static_cast<float>(p.centreX) / 100.0f * static_cast<float>(p.width));
        if (cx == p.width)
            cx = p.width - 1;
        int cy = static_cast<int>(static_cast<float>(100 - p.centreY) / 100.0f * static_cast<float>(p.height));
        if (cy == p.height)
            cy = p.height - 1;
        const float dx = static_cast<float>(cx - x), dy = static_cast<float>(cy - y);
        const float d = std::sqrt(dx * dx + dy * dy);
        if (p.radius == 0 || d > static_cast<float>(p.radius))
            return n - 1;
        const float f = static_cast<float>(n) / static_cast<float>(p.radius) * d;
        return f >= static_cast<float>(n) ? n - 1 : static_cast<int>(f);
    }
    if (p.type == 2) {
        const int dx = p.width / 2 - x, dy = p.height / 2 - y;
        const float v = std::fabs(0.75f - std::atan2(static_cast<float>(dx), std::fabs(static_cast<float>(dy))) * 0.15915494f);
        int i = n - 1 - static_cast<int>(v * static_cast<float>(n - 1) + 0.5f);
        if (dy < 0)
            i = n - i;
        return std::min(i, n - 1);
    }
    const int W = p.width, H = p.height;
    struct Dir {
        int vx, vy, ox, oy;
    };
    const Dir dirs[] = {{W, 0, 0, 0},          {W, -H, 0, 1 - H},          {0, -H, 0, 1 - H}, {-W, -H, 1 - W, 1 - H},
                        {-W, 0, 1 - W, 0},     {-W, H, 1 - W, 0},          {0, H, 0, 0},      {W, H, 0, 0}};
    const Dir& d = dirs[p.type >= 3 && p.type <= 10 ? p.type - 3 : 7];
    const float along = (d.vx ? static_cast<float>(x + d.ox) * static_cast<float>(d.vx) : 0.0f)
        + (d.vy ? static_cast<float>(y + d.oy) * static_cast<float>(d.vy) : 0.0f);
    const float length = static_cast<float>(d.vx) * static_cast<float>(d.vx) + static_cast<float>(d.vy) * static_cast<float>(d.vy);
    return static_cast<int>(along / length * static_cast<float>(n - 1));
}

class GradientTest : public DrawFixture {
protected:
    CFGButtonState* GradientState(CFGButton& button, int type, const std::vector<std::string>& colours, int radius = 50,
                                  int cx = 0, int cy = 0)
    {
        std::vector<std::pair<int, VARIANT>> props = {{S::PropFillType, I2(type)},
                                                      {S::PropGradientRadius, I2(radius)},
                                                      {S::PropGradientCenterX, I2(cx)},
                                                      {S::PropGradientCenterY, I2(cy)}};
        if (!colours.empty()) {
            auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(colours.size()));
            for (std::size_t i = 0; i < colours.size(); ++i)
                array->At(i) = VARIANT::Bstr(colours[i]);
            props.emplace_back(S::PropGradientColors, VARIANT::Array(std::move(*array)));
        }
        return AddState(button, 1, props);
    }

    // The buffers DrawGradient fills, compared with the reference pixel by pixel.
    void ExpectGradient(const Params& p, const std::vector<std::string>& colours)
    {
        auto button = MakeButton(0, 0, p.width, p.height);
        CFGButtonState* state = GradientState(*button, p.type, colours, p.radius, p.centreX, p.centreY);
        std::vector<unsigned char> colour(static_cast<std::size_t>(p.width * p.height * 3)),
            alpha(static_cast<std::size_t>(p.width * p.height));
        button->DrawGradient(state, FGSize{p.width, p.height}, colour.data(), alpha.data());

        std::vector<Stop> stops;
        for (const std::string& text : colours) {
            std::uint32_t c = 0;
            if (ParseColorText(text, 1, 0, &c) != S_OK)
                c = 0;
            stops.push_back(SplitRef(c));
        }
        if (colours.empty())
            stops = {SplitRef(0xFF000000u), SplitRef(0xFFFFFFFFu)};
        const std::vector<Stop> ramp = RampRef(stops);
        const int n = static_cast<int>(ramp.size());
        const Stop last = stops.back();
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Stop& e = ramp[static_cast<std::size_t>(IndexRef(p, x, y, n))];
                const bool black = e.r == 0 && e.g == 0 && e.b == 0;
                const std::size_t i = static_cast<std::size_t>(y * p.width + x);
                ASSERT_EQ(colour[3 * i + 2], black ? last.r : e.r) << x << "," << y;
                ASSERT_EQ(colour[3 * i + 1], black ? last.g : e.g) << x << "," << y;
                ASSERT_EQ(colour[3 * i + 0], black ? last.b : e.b) << x << "," << y;
                ASSERT_EQ(alpha[i], e.a == 0 ? last.a : e.a) << x << "," << y;
            }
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

TEST_F(GradientTest, EveryFillTypeMatchesTheSinglePrecisionReference)
{
    const std::vector<std::string> colours = {"#FF0000", "#00FF0080", "bogus", "#0000FF"};
    for (int type = 1; type <= 10; ++type) {
        SCOPED_TRACE(type);
        ExpectGradient(Params{type, 23, 17, 9, 30, 70}, colours);
    }
    for (int type : {1, 2, 3, 6, 9}) {
        SCOPED_TRACE(type);
        ExpectGradient(Params{type, 1, 1, 5, 100, 100}, {});
        ExpectGradient(Params{type, 40, 3, 200, 100, 0}, {"#102030", "#FFFFFF"});
    }
}

TEST_F(GradientTest, EndpointsCentreAndRadius)
{
    // Left to right without colours: (1,1,1) at the left edge, nearly white on the right.
    auto button = MakeButton(0, 0, 50, 4);
    CFGButtonState* state = GradientState(*button, 3, {});
    std::vector<unsigned char> colour(50 * 4 * 3), alpha(50 * 4);
    button->DrawGradient(state, FGSize{50, 4}, colour.data(), alpha.data());
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(colour[2], 1);
    const float t = static_cast<float>(static_cast<int>(49.0f * 50.0f / 2500.0f * 511.0f)) / 512.0f;
    EXPECT_EQ(colour[3 * 49], static_cast<int>(1 * (1.0f - t) + 254 * t));
    EXPECT_GT(colour[3 * 49], 240);
    EXPECT_EQ(alpha[49], 255);

    // Radial with Center X% 100 on a 50-wide button: centre column 49.
    auto radial = MakeButton(0, 0, 50, 4);
    CFGButtonState* rs = GradientState(*radial, 1, {"#102030", "#405060"}, 20, 100, 0);
    radial->DrawGradient(rs, FGSize{50, 4}, colour.data(), alpha.data());
    const int cy = 3;  // int((100 - 0) / 100 × 4) is the height 4: row 3
    EXPECT_EQ(colour[3 * (cy * 50 + 49) + 2], 0x10);  // ramp entry 0 at the centre
    // Beyond the radius: the last ramp entry.
    const std::vector<Stop> ramp = RampRef({SplitRef(0xFF102030u), SplitRef(0xFF405060u)});
    EXPECT_EQ(colour[3 * (0 * 50 + 0) + 2], ramp.back().r);

    // Radius 0: every pixel takes the last entry (no 0/0 at the centre).
    auto zero = MakeButton(0, 0, 9, 9);
    CFGButtonState* zs = GradientState(*zero, 1, {"#102030", "#405060"}, 0, 50, 50);
    std::vector<unsigned char> c9(9 * 9 * 3), a9(9 * 9);
    zero->DrawGradient(zs, FGSize{9, 9}, c9.data(), a9.data());
    for (std::size_t i = 0; i < a9.size(); ++i)
        ASSERT_EQ(c9[3 * i + 2], ramp.back().r) << i;

    // One colour: a solid fill of it.
    auto one = MakeButton(0, 0, 9, 9);
    CFGButtonState* os = GradientState(*one, 5, {"#33445566"});
    one->DrawGradient(os, FGSize{9, 9}, c9.data(), a9.data());
    for (std::size_t i = 0; i < a9.size(); ++i) {
        ASSERT_EQ(c9[3 * i + 2], 0x33) << i;
        ASSERT_EQ(c9[3 * i], 0x55) << i;
        ASSERT_EQ(a9[i], 0x66) << i;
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
    state->SetProperty(S::PropGradientRadius, I2(10), &changed);
    button->Draw(0);
    EXPECT_EQ(button->GradientComputeCount(), 4);
    button->DropStateCaches();
    button->Draw(0);
    EXPECT_EQ(button->GradientComputeCount(), 5);
}

TEST_F(GradientTest, UsesAtMostTenColours)
{
    std::vector<std::string> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back("#0000" + std::string(1, static_cast<char>('A' + i % 6)) + "0");
    auto button = MakeButton(0, 0, 4, 4);
    CFGButtonState* state = GradientState(*button, 3, eleven);
    std::vector<CFGButton::GradientStop> stops;
    CFGButton::GradientStop last;
    button->ComputeGradientColours(state, &stops, &last);
    EXPECT_EQ(stops.size(), 10u);
    eleven.resize(10);
    ExpectGradient(Params{3, 31, 2, 0, 0, 0}, eleven);
}
