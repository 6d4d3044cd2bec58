// Gradient fills of a state: radial, sweep or linear in eight directions
// over a ramp built from up to ten colour stops; computed once per state and
// picture size and kept in the state.
#include "support-libs/fggraphics/CFGButton.h"

#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    const float v =
        std::fabs(0.75f - std::atan2(static_cast<float>(dx), std::fabs(static_cast<float>(dy))) * 0.15915494f);
    const std::int32_t xp = static_cast<std::int32_t>(v * static_cast<float>(n - 1) + 0.5f);
    std::int32_t i = n - 1 - xp;
    if (dy < 0)
        i = n - i;
    return std::clamp(i, 0, n - 1);
}

std::int32_t CFGButton::GradientIndexLinear(std::int32_t fillType, std::int32_t x, std::int32_t y,
                                            std::int32_t width, std::int32_t height, std::int32_t n)
{
    std::int64_t vx = width, vy = height, ox = 0, oy = 0;
    switch (fillType) {
    case 3: vx = width; vy = 0; break;
    case 4: vx = width; vy = -height; oy = 1 - height; break;
    case 5: vx = 0; vy = -height; oy = 1 - height; break;
    case 6: vx = -width; vy = -height; ox = 1 - width; oy = 1 - height; break;
    case 7: vx = -width; vy = 0; ox = 1 - width; break;
    case 8: vx = -width; vy = height; ox = 1 - width; break;
    case 9: vx = 0; vy = height; break;
    default: vx = width; vy = height; break;
    }
    const float px = vx != 0 ? static_cast<float>(x + ox) * static_cast<float>(vx) : 0.0f;
    const float py = vy != 0 ? static_cast<float>(y + oy) * static_cast<float>(vy) : 0.0f;
    const float length = static_cast<float>(vx) * static_cast<float>(vx) + static_cast<float>(vy) * static_cast<float>(vy);
    if (length <= 0.0f)
        return 0;
    const std::int32_t index = static_cast<std::int32_t>((px + py) / length * static_cast<float>(n - 1));
    return std::clamp(index, 0, n - 1);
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
    for (std::int32_t y = 0; y < H; ++y) {
        unsigned char* c = colour + static_cast<std::size_t>(y) * W * 3;
        unsigned char* a = alpha + static_cast<std::size_t>(y) * W;
        for (std::int32_t x = 0; x < W; ++x, c += 3, ++a) {
            std::int32_t index = n - 1;
            if (n > 1) {
                if (type == 1)
                    index = GradientIndexRadial(cx - x, cy - y, radius, n);
                else if (type == 2)
                    index = GradientIndexSweep(cx - x, cy - y, n);
                else
                    index = GradientIndexLinear(type, x, y, W, H, n);
            }
            const GradientStop& e = ramp[static_cast<std::size_t>(index)];
            const GradientStop& p = (e.red | e.green | e.blue) == 0 ? last : e;
            c[0] = p.blue;
            c[1] = p.green;
            c[2] = p.red;
            *a = e.alpha == 0 ? last.alpha : e.alpha;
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
