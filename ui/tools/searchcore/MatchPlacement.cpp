#include "ui/tools/searchcore/MatchPlacement.h"

namespace MatchPlacement {

namespace {

enum class ESide { Right, Left, Below, Above };

}  // namespace

POINT Place(const RECT& desktop, const RECT& match, std::int32_t w, std::int32_t h, POINT current)
{
    const RECT r{match.left - kMargin, match.top - kMargin, match.right + kMargin, match.bottom + kMargin};
    const std::int32_t overRight = r.right + w - desktop.right;
    const std::int32_t overLeft = desktop.left - (r.left - w);
    const std::int32_t overBelow = r.bottom + h - desktop.bottom;
    const std::int32_t overAbove = desktop.top - (r.top - h);
    ESide side;
    if (overRight <= 0) side = ESide::Right;
    else if (overLeft <= 0) side = ESide::Left;
    else if (overBelow <= 0) side = ESide::Below;
    else if (overAbove <= 0) side = ESide::Above;
    else {
        const bool right = overLeft >= overRight;
        const bool below = overAbove >= overBelow;
        const std::int32_t horizontal = right ? overRight : overLeft;
        const std::int32_t vertical = below ? overBelow : overAbove;
        if (horizontal <= vertical) side = right ? ESide::Right : ESide::Left;
        else side = below ? ESide::Below : ESide::Above;
    }
    const std::int32_t centredY = r.top + (r.bottom - h - r.top) / 2;
    const std::int32_t centredX = r.left + (r.right - w - r.left) / 2;
    POINT p = current;
    switch (side) {
    case ESide::Right: p = {r.right, centredY}; break;
    case ESide::Left: p = {r.left - w, centredY}; break;
    case ESide::Below: p = {centredX, r.bottom}; break;
    case ESide::Above:
        if (r.top >= 0) p = {centredX, r.top - h};
        break;
    }
    if (p.x < 0) p.x = 0;
    if (p.x + w > desktop.right) p.x = desktop.right - w;
    if (p.y < 0) p.y = 0;
    if (p.y + h > desktop.bottom) p.y = desktop.bottom - h;
    return p;
}

}  // namespace MatchPlacement
