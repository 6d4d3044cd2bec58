// A rectangle of the renderer with inclusive corners: its width is
// right - left + 1 and its height bottom - top + 1, except that the
// all-zero rectangle has width and height 0.
#pragma once

#include <cstdint>

struct CFGRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool IsAllZero() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Worked out in 64 bits and held to the 32-bit range: corners far apart
    // (from a damaged file) must not overflow.
    std::int32_t Width() const noexcept { return IsAllZero() ? 0 : Span(left, right); }
    std::int32_t Height() const noexcept { return IsAllZero() ? 0 : Span(top, bottom); }

    static std::int32_t Span(std::int32_t low, std::int32_t high) noexcept
    {
        const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
        return span > INT32_MAX ? INT32_MAX : span < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(span);
    }
};

// A position or offset of the renderer, in pixels.
struct CFGPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
