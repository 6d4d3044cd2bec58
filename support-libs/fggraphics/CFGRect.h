// The renderer's rectangle: left, top, right, bottom with right and bottom
// inside the rectangle. The all-zero rectangle is empty; any other one is
// (right - left + 1) wide and (bottom - top + 1) high.
#pragma once

#include <cstdint>

// A plain rectangle whose right and bottom lie outside it.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class CFGRect {
public:
    CFGRect() = default;
    CFGRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) : left(l), top(t), right(r), bottom(b) {}
    CFGRect(const CFGRect&) = default;
    CFGRect& operator=(const CFGRect&) = default;
    // From a plain rectangle (exclusive right and bottom).
    explicit CFGRect(const RECT& rect) : left(rect.left), top(rect.top), right(rect.right - 1), bottom(rect.bottom - 1) {}
    virtual ~CFGRect() = default;

    // From the top-left corner and a size.
    static CFGRect FromSize(std::int32_t l, std::int32_t t, std::int32_t width, std::int32_t height)
    {
        return CFGRect(l, t, l + width - 1, t + height - 1);
    }

    bool IsEmpty() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Worked out in 64 bits and held to the 32-bit range: corners far apart
    // (from a damaged file) must not overflow.
    virtual std::int32_t Width() const noexcept { return IsEmpty() ? 0 : Span(left, right); }
    virtual std::int32_t Height() const noexcept { return IsEmpty() ? 0 : Span(top, bottom); }
    static std::int32_t Span(std::int32_t low, std::int32_t high) noexcept
    {
        const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
        return span > INT32_MAX ? INT32_MAX : span < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(span);
    }
    virtual bool Contains(std::int32_t x, std::int32_t y) const noexcept
    {
        return left <= x && x <= right && top <= y && y <= bottom;
    }
    // This becomes the overlap of a and b; (0, 0, -1, -1) and false when they
    // do not overlap.
    virtual bool Intersect(const CFGRect& a, const CFGRect& b) noexcept;
    // The same for plain rectangles taken as inclusive.
    virtual bool IntersectRects(const RECT& a, const RECT& b) noexcept;
    // This becomes the smallest rectangle holding a and b.
    void Union(const CFGRect& a, const CFGRect& b) noexcept;

    // The plain form: right and bottom plus one.
    RECT ToRECT() const noexcept { return RECT{left, top, right + 1, bottom + 1}; }

    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// A position or offset of the renderer, in pixels.
struct CFGPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
