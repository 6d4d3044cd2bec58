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
    std::int32_t Width() const noexcept { return IsAllZero() ? 0 : right - left + 1; }
    std::int32_t Height() const noexcept { return IsAllZero() ? 0 : bottom - top + 1; }
};

// A position or offset of the renderer, in pixels.
struct CFGPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
