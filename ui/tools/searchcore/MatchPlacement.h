// Where the small find and replace windows go when they show a match: beside
// the match's rectangle (in screen coordinates), on the first side where the
// window fits (right, left, below, above), else on the side it overflows
// least, and always kept on the desktop.
#pragma once

#include "support-libs/fggraphics/CFGRect.h"

#include <cstdint>

namespace MatchPlacement {

// The space kept between the match and the window, on each side.
constexpr std::int32_t kMargin = 10;

// The window's new top-left corner. desktop is the desktop's client
// rectangle, match the match's rectangle before the margin is added, width
// and height the window's size and current its present corner (kept where
// the rule leaves the window where it is).
POINT Place(const RECT& desktop, const RECT& match, std::int32_t width, std::int32_t height, POINT current);

}  // namespace MatchPlacement
