/*
 * Works on rectangles whose right and bottom belong to them, so two that share just one row or
 * column still overlap.
 */
#include "support-libs/fggraphics/CFGRect.h"

#include <algorithm>

bool CFGRect::Intersect(const CFGRect& a, const CFGRect& b) noexcept
{
    const std::int32_t l = std::max(a.left, b.left);
    const std::int32_t t = std::max(a.top, b.top);
    const std::int32_t r = std::min(a.right, b.right);
    const std::int32_t bt = std::min(a.bottom, b.bottom);
    // Equal limits still overlap: a right edge of 5 against a left edge of 5 leaves the one column
    // 5.
    if (l > r || t > bt) {
        left = top = 0;
        right = bottom = -1;
        return false;
    }
    left = l;
    top = t;
    right = r;
    bottom = bt;
    return true;
}

bool CFGRect::IntersectRects(const RECT& a, const RECT& b) noexcept
{
    return Intersect(CFGRect(a.left, a.top, a.right, a.bottom), CFGRect(b.left, b.top, b.right, b.bottom));
}

void CFGRect::Union(const CFGRect& a, const CFGRect& b) noexcept
{
    const CFGRect ca = a, cb = b;
    left = std::min(ca.left, cb.left);
    top = std::min(ca.top, cb.top);
    right = std::max(ca.right, cb.right);
    bottom = std::max(ca.bottom, cb.bottom);
}
