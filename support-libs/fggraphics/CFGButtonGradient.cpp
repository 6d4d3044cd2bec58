// Gradient fills of a state: radial, sweep or linear in eight directions
// over a ramp built from up to ten colour stops; computed once per state and
// picture size and kept in the state.
#include "support-libs/fggraphics/CFGButton.h"

#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CFGButton::GradientStop CFGButton::SplitColour(std::uint32_t colour)
{
    const std::uint32_t c = FillForm(colour);
    GradientStop stop;
    stop.red = static_cast<std::uint8_t>(c >> 16);
    stop.green = static_cast<std::uint8_t>(c >> 8);
    stop.blue = static_cast<std::uint8_t>(c);
    stop.alpha = static_cast<std::uint8_t>(c >> 24);
    return stop;
}

void CFGButton::ComputeGradientColours(const CFGButtonState* state, std::vector<GradientStop>* stops,
                                       GradientStop* last) const
{
    stops->clear();
    const std::vector<std::string>* texts = state ? &state->GradientColors() : nullptr;
    if (texts != nullptr && !texts->empty()) {
        const std::size_t count = std::min(texts->size(), CFGButtonState::kMaxGradientColors);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& text = (*texts)[i];
            std::uint32_t colour = 0;
            if (text.empty() || text.size() > CFGButtonState::kMaxColourText
                || ParseColorText(text, m_panelId, 0, &colour) != S_OK)
                colour = 0;
            stops->push_back(SplitColour(colour));
        }
    } else {
        stops->push_back(SplitColour(0xFF000000u));
        stops->push_back(SplitColour(0xFFFFFFFFu));
    }
    if (last)
        *last = stops->back();
}

void CFGButton::BuildGradientRamp(const std::vector<GradientStop>& stops, std::vector<GradientStop>* ramp,
                                  std::int32_t* rampSize)
{
    ramp->clear();
    const std::int32_t capacity = rampSize && *rampSize > 0 ? *rampSize : 512;
    const std::int32_t segments = static_cast<std::int32_t>(stops.size()) - 1;
    if (segments < 1) {
        // One stop has no segment to run through: the ramp is that colour.
        if (!stops.empty())
            ramp->push_back(stops.front());
        if (rampSize)
            *rampSize = static_cast<std::int32_t>(ramp->size());
        return;
    }
    const std::int32_t k = capacity / segments;
    ramp->reserve(static_cast<std::size_t>(segments) * static_cast<std::size_t>(k));
    for (std::int32_t i = 0; i < segments; ++i) {
        const GradientStop& a = stops[static_cast<std::size_t>(i)];
        const GradientStop& b = stops[static_cast<std::size_t>(i + 1)];
        for (std::int32_t j = 0; j < k; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(k);
            const float u = 1.0f - t;
            GradientStop e;
            e.red = static_cast<std::uint8_t>(static_cast<int>(a.red * u + b.red * t));
            e.green = static_cast<std::uint8_t>(static_cast<int>(a.green * u + b.green * t));
            e.blue = static_cast<std::uint8_t>(static_cast<int>(a.blue * u + b.blue * t));
            e.alpha = static_cast<std::uint8_t>(static_cast<int>(a.alpha * u + b.alpha * t));
            ramp->push_back(e);
        }
    }
    if (rampSize)
        *rampSize = static_cast<std::int32_t>(ramp->size());
}

namespace {

// The arctangent of a in [0, 1], a polynomial within 2e-8 of it.
inline double AtanUnit(double a)
{
    const double a2 = a * a;
    return a
        * (1.0
           + a2
               * (-0.3333314528
                  + a2
                      * (0.1999355085
                         + a2
                             * (-0.1420889944
                                + a2
                                    * (0.1065626393
                                       + a2 * (-0.0752896400 + a2 * (0.0429096138 + a2 * (-0.0161657367 + a2 * 0.0028662257))))))));
}

// atan2(y, x) for x >= 0, within 3e-8.
inline double Atan2RightHalf(double y, double x)
{
    const double ay = std::fabs(y);
    if (ay == 0.0 && x == 0.0)
        return 0.0;
    const double angle = ay <= x ? AtanUnit(ay / x) : 1.5707963267948966 - AtanUnit(x / ay);
    return y < 0.0 ? -angle : angle;
}

// The sweep index by its definition, with the library's single-precision
// arctangent.
std::int32_t SweepIndexExact(std::int32_t dx, std::int32_t dy, std::int32_t n)
{
    const float v =
        std::fabs(0.75f - std::atan2(static_cast<float>(dx), std::fabs(static_cast<float>(dy))) * 0.15915494f);
    const std::int32_t xp = static_cast<std::int32_t>(v * static_cast<float>(n - 1) + 0.5f);
    std::int32_t i = n - 1 - xp;
    if (dy < 0)
        i = n - i;
    return std::clamp(i, 0, n - 1);
}

// How far the polynomial's position on the ramp may lie from the
// definition's (its own error and the single-precision rounding of the
// definition, both below 3e-4 of an entry for ramps of at most 512).
constexpr double kSweepGuard = 1e-3;

// The linear direction and offsets of a fill type.
struct LinearDirection {
    std::int64_t vx, vy, ox, oy;
};

LinearDirection DirectionOf(std::int32_t fillType, std::int32_t width, std::int32_t height)
{
    switch (fillType) {
    case 3: return {width, 0, 0, 0};
    case 4: return {width, -height, 0, 1 - height};
    case 5: return {0, -height, 0, 1 - height};
    case 6: return {-width, -height, 1 - width, 1 - height};
    case 7: return {-width, 0, 1 - width, 0};
    case 8: return {-width, height, 1 - width, 0};
    case 9: return {0, height, 0, 0};
    default: return {width, height, 0, 0};
    }
}

inline std::int32_t LinearIndex(const LinearDirection& d, std::int32_t x, std::int32_t y, std::int32_t n)
{
    const float px = d.vx != 0 ? static_cast<float>(x + d.ox) * static_cast<float>(d.vx) : 0.0f;
    const float py = d.vy != 0 ? static_cast<float>(y + d.oy) * static_cast<float>(d.vy) : 0.0f;
    const float length = static_cast<float>(d.vx) * static_cast<float>(d.vx) + static_cast<float>(d.vy) * static_cast<float>(d.vy);
    if (length <= 0.0f)
        return 0;
    const std::int32_t index = static_cast<std::int32_t>((px + py) / length * static_cast<float>(n - 1));
    return std::clamp(index, 0, n - 1);
}

}  // namespace

std::int32_t CFGButton::GradientIndexRadial(std::int32_t dx, std::int32_t dy, std::int32_t radius, std::int32_t n)
{
    // A radius of 0 has no inside: every pixel lies beyond it.
    if (radius <= 0)
        return n - 1;
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    const float d = std::sqrt(fx * fx + fy * fy);
    if (d > static_cast<float>(radius))
        return n - 1;
    const float f = static_cast<float>(n) / static_cast<float>(radius) * d;
    if (f >= static_cast<float>(n))
        return n - 1;
    if (f < 0.0f)
        return 0;
    return static_cast<std::int32_t>(f);
}

std::int32_t CFGButton::GradientIndexSweep(std::int32_t dx, std::int32_t dy, std::int32_t n)
{
    // The position on the ramp from a polynomial arctangent; only where it
    // lies so close to the next entry that the definition's rounding could
    // decide otherwise is the library's arctangent asked. The result is the
    // definition's in every case.
    if (n > 1 && n <= 512) {
        const double angle = Atan2RightHalf(static_cast<double>(dx), std::fabs(static_cast<double>(dy)));
        const double position = std::fabs(0.75 - angle * 0.15915494309189535) * static_cast<double>(n - 1) + 0.5;
        const double whole = std::floor(position);
        if (position - whole > kSweepGuard && whole + 1.0 - position > kSweepGuard) {
            std::int32_t i = n - 1 - static_cast<std::int32_t>(whole);
            if (dy < 0)
                i = n - i;
            return std::clamp(i, 0, n - 1);
        }
    }
    return SweepIndexExact(dx, dy, n);
}

std::int32_t CFGButton::GradientIndexLinear(std::int32_t fillType, std::int32_t x, std::int32_t y,
                                            std::int32_t width, std::int32_t height, std::int32_t n)
{
    return LinearIndex(DirectionOf(fillType, width, height), x, y, n);
}

namespace {

// How far the single-precision position on the ramp may lie from the
// definition's: the arctangent polynomial (AtanUnit's) and the rounding of
// its single-precision evaluation (below 1e-4 of an entry for ramps of at
// most 512) and the definition's own rounding (below 3e-4).
constexpr float kSweepRowGuard = 2e-3f;

}  // namespace

void CFGButton::GradientRowRadial(std::int32_t dx0, std::int32_t dy, std::int32_t radius, std::int32_t n,
                                  std::int32_t count, std::int32_t* index)
{
    std::int32_t x = 0;
#if defined(__SSE2__)
    // Four pixels at a time with the scalar function's operations in the
    // same order (the square root is exact in both), so every index is the
    // scalar one.
    if (radius > 0) {
        const float fy = static_cast<float>(dy);
        const __m128 fy2 = _mm_set1_ps(fy * fy);
        const __m128 r = _mm_set1_ps(static_cast<float>(radius));
        const __m128 scale = _mm_set1_ps(static_cast<float>(n) / static_cast<float>(radius));
        const __m128 nf = _mm_set1_ps(static_cast<float>(n));
        const __m128i last = _mm_set1_epi32(n - 1);
        const __m128i step = _mm_set_epi32(3, 2, 1, 0);
        for (; x + 4 <= count; x += 4) {
            const __m128 fx = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_set1_epi32(dx0 - x), step));
            const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(fx, fx), fy2));
            const __m128 f = _mm_mul_ps(scale, d);
            // Beyond the radius or at n and past: the last entry; f is never
            // negative, so the truncation is the index.
            const __m128 beyond = _mm_or_ps(_mm_cmpgt_ps(d, r), _mm_cmpge_ps(f, nf));
            const __m128i whole = _mm_cvttps_epi32(f);
            const __m128i mask = _mm_castps_si128(beyond);
            const __m128i result = _mm_or_si128(_mm_and_si128(mask, last), _mm_andnot_si128(mask, whole));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(index + x), result);
        }
    }
#endif
    for (; x < count; ++x)
        index[x] = GradientIndexRadial(dx0 - x, dy, radius, n);
}

void CFGButton::GradientRowSweep(std::int32_t dx0, std::int32_t dy, std::int32_t n, std::int32_t count,
                                 std::int32_t* index)
{
    if (count <= 0)
        return;
    if (n <= 1 || n > 512) {
        for (std::int32_t x = 0; x < count; ++x)
            index[x] = SweepIndexExact(dx0 - x, dy, n);
        return;
    }
    // The positions of the row in single precision, four pixels at a time;
    // a pixel whose position lies so close to the next entry that the
    // definition's rounding could decide otherwise is then computed by the
    // definition. The result is the definition's in every case.
    std::int32_t x = 0;
    std::int32_t unsure = 0;
#if defined(__SSE2__)
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 ady = _mm_set1_ps(std::fabs(static_cast<float>(dy)));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 halfPi = _mm_set1_ps(1.5707963267948966f);
    const __m128 turn = _mm_set1_ps(0.15915494309189535f);
    const __m128 threeQuarters = _mm_set1_ps(0.75f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 scale = _mm_set1_ps(static_cast<float>(n - 1));
    const __m128 guardLow = _mm_set1_ps(kSweepRowGuard);
    const __m128 guardHigh = _mm_set1_ps(1.0f - kSweepRowGuard);
    const __m128i zero = _mm_setzero_si128();
    const __m128i last = _mm_set1_epi32(n - 1);
    const __m128i count32 = _mm_set1_epi32(n);
    const __m128i step = _mm_set_epi32(3, 2, 1, 0);
    const __m128 c[] = {_mm_set1_ps(0.0028662257f), _mm_set1_ps(-0.0161657367f), _mm_set1_ps(0.0429096138f),
                        _mm_set1_ps(-0.0752896400f), _mm_set1_ps(0.1065626393f), _mm_set1_ps(-0.1420889944f),
                        _mm_set1_ps(0.1999355085f), _mm_set1_ps(-0.3333314528f), one};
    for (; x + 4 <= count; x += 4) {
        const __m128 fx = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_set1_epi32(dx0 - x), step));
        const __m128 ax = _mm_andnot_ps(sign, fx);
        // The offsets are whole numbers: a larger one is at least 1, and
        // where both are 0 the angle is 0.
        const __m128 a = _mm_div_ps(_mm_min_ps(ax, ady), _mm_max_ps(_mm_max_ps(ax, ady), one));
        const __m128 a2 = _mm_mul_ps(a, a);
        __m128 p = c[0];
        for (int k = 1; k < 9; ++k)
            p = _mm_add_ps(_mm_mul_ps(p, a2), c[k]);
        p = _mm_mul_ps(p, a);
        const __m128 steep = _mm_cmple_ps(ax, ady);
        __m128 angle = _mm_or_ps(_mm_and_ps(steep, p), _mm_andnot_ps(steep, _mm_sub_ps(halfPi, p)));
        angle = _mm_xor_ps(angle, _mm_and_ps(fx, sign));
        const __m128 v = _mm_andnot_ps(sign, _mm_sub_ps(threeQuarters, _mm_mul_ps(angle, turn)));
        const __m128 position = _mm_add_ps(_mm_mul_ps(v, scale), half);
        const __m128i whole = _mm_cvttps_epi32(position);
        const __m128 fraction = _mm_sub_ps(position, _mm_cvtepi32_ps(whole));
        const __m128 close = _mm_or_ps(_mm_cmple_ps(fraction, guardLow), _mm_cmpge_ps(fraction, guardHigh));
        __m128i i = _mm_sub_epi32(last, whole);
        if (dy < 0)
            i = _mm_sub_epi32(count32, i);
        i = _mm_and_si128(i, _mm_cmpgt_epi32(i, zero));
        const __m128i over = _mm_cmpgt_epi32(i, last);
        i = _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, i));
        // A pixel left to the definition is marked -1.
        i = _mm_or_si128(i, _mm_castps_si128(close));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(index + x), i);
        unsure |= _mm_movemask_ps(close);
    }
#endif
    for (; x < count; ++x) {
        index[x] = -1;
        unsure = 1;
    }
    if (unsure == 0)
        return;
    for (std::int32_t x = 0; x < count; ++x)
        if (index[x] < 0)
            index[x] = GradientIndexSweep(dx0 - x, dy, n);
}

void CFGButton::GradientRowLinear(std::int32_t fillType, std::int32_t y, std::int32_t width, std::int32_t height,
                                  std::int32_t n, std::int32_t* index)
{
    const LinearDirection d = DirectionOf(fillType, width, height);
    const float length = static_cast<float>(d.vx) * static_cast<float>(d.vx) + static_cast<float>(d.vy) * static_cast<float>(d.vy);
    if (length <= 0.0f) {
        std::fill(index, index + std::max(width, 0), 0);
        return;
    }
    // LinearIndex for every pixel of the row, its operations in the same
    // order: the row's part is the same for all of them.
    const float py = d.vy != 0 ? static_cast<float>(y + d.oy) * static_cast<float>(d.vy) : 0.0f;
    const float vx = static_cast<float>(d.vx);
    const float last = static_cast<float>(n - 1);
    for (std::int32_t x = 0; x < width; ++x) {
        const float px = d.vx != 0 ? static_cast<float>(x + d.ox) * vx : 0.0f;
        const std::int32_t i = static_cast<std::int32_t>((px + py) / length * last);
        index[x] = std::clamp(i, 0, n - 1);
    }
}

void CFGButton::DrawGradient(CFGButtonState* state, FGSize size, unsigned char* colour, unsigned char* alpha)
{
    if (state == nullptr || state->FillType() == 0 || colour == nullptr || alpha == nullptr || size.width < 1
        || size.height < 1)
        return;
    const std::size_t pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    unsigned char* cachedColour = nullptr;
    unsigned char* cachedAlpha = nullptr;
    std::int32_t cachedWidth = 0, cachedHeight = 0;
    state->GetCachedFill(&cachedColour, &cachedAlpha, &cachedWidth, &cachedHeight);
    // A cache made for another size (a button drawn at another rectangle) is
    // not read: it would not fit the buffers.
    if (cachedAlpha != nullptr && cachedColour != nullptr && cachedWidth == size.width
        && cachedHeight == size.height) {
        std::memcpy(colour, cachedColour, pixels * 3);
        std::memcpy(alpha, cachedAlpha, pixels);
        return;
    }
    ++m_gradientComputes;

    std::vector<GradientStop> stops;
    GradientStop last;
    ComputeGradientColours(state, &stops, &last);
    std::vector<GradientStop> ramp;
    std::int32_t n = 512;
    BuildGradientRamp(stops, &ramp, &n);
    if (n < 1)
        return;
    // What each ramp entry puts into the buffers: a colour of pure black
    // takes the last colour, an alpha of 0 the last alpha.
    std::vector<GradientStop> shown(ramp.size());
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const GradientStop& e = ramp[i];
        shown[i] = (e.red | e.green | e.blue) == 0 ? last : e;
        shown[i].alpha = e.alpha == 0 ? last.alpha : e.alpha;
    }

    const std::int32_t W = size.width, H = size.height;
    const std::int32_t type = state->FillType();
    std::int32_t cx = 0, cy = 0;
    if (type == 1) {
        cx = static_cast<std::int32_t>(static_cast<float>(state->GradientCenterX()) / 100.0f * static_cast<float>(W));
        if (cx == W)
            cx = W - 1;
        cy = static_cast<std::int32_t>(static_cast<float>(100 - state->GradientCenterY()) / 100.0f
                                       * static_cast<float>(H));
        if (cy == H)
            cy = H - 1;
    } else if (type == 2) {
        cx = W / 2;
        cy = H / 2;
    }
    const std::int32_t radius = state->GradientRadius();
    // The ramp index of every pixel of a row, then the row's pixels.
    std::vector<std::int32_t> index(static_cast<std::size_t>(W), n - 1);
    for (std::int32_t y = 0; y < H; ++y) {
        if (n > 1) {
            if (type == 1)
                GradientRowRadial(cx, cy - y, radius, n, W, index.data());
            else if (type == 2)
                GradientRowSweep(cx, cy - y, n, W, index.data());
            else
                GradientRowLinear(type, y, W, H, n, index.data());
        }
        unsigned char* c = colour + static_cast<std::size_t>(y) * W * 3;
        unsigned char* a = alpha + static_cast<std::size_t>(y) * W;
        for (std::int32_t x = 0; x < W; ++x, c += 3, ++a) {
            const GradientStop& p = shown[static_cast<std::size_t>(index[static_cast<std::size_t>(x)])];
            c[0] = p.blue;
            c[1] = p.green;
            c[2] = p.red;
            *a = p.alpha;
        }
    }

    unsigned char* keepColour = nullptr;
    unsigned char* keepAlpha = nullptr;
    if (SUCCEEDED(AllocImageBuffer(&keepColour, W, H, 24, -1)) && SUCCEEDED(AllocImageBuffer(&keepAlpha, W, H, 8, -1))) {
        std::memcpy(keepColour, colour, pixels * 3);
        std::memcpy(keepAlpha, alpha, pixels);
        state->SetCachedFill(keepColour, keepAlpha, W, H);
    } else {
        FreeImageBuffer(&keepColour);
        FreeImageBuffer(&keepAlpha);
    }
}
