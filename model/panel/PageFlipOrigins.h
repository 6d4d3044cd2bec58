// Which origin suits which page-flip animation: the action editors preset
// the origin when the user picks an animation, and offer and check it.
//
// Animations: 0 none, 1 slide, 2 slide bounce, 3 fade, 4 door fade,
// 5 center door fade, 6 zoom in, 7 zoom out, 8 spin in, 9 spin out.
// Origins: 0 none, 1 center, 2 top, 3 bottom, 4 left, 5 right, 6 lower left,
// 7 lower right, 8 upper left, 9 upper right.
#pragma once

#include <cstdint>

enum PageFlipAnimation : std::int32_t {
    PageFlipAnimNone = 0,
    PageFlipAnimSlide = 1,
    PageFlipAnimSlideBounce = 2,
    PageFlipAnimFade = 3,
    PageFlipAnimDoorFade = 4,
    PageFlipAnimCenterDoorFade = 5,
    PageFlipAnimZoomIn = 6,
    PageFlipAnimZoomOut = 7,
    PageFlipAnimSpinIn = 8,
    PageFlipAnimSpinOut = 9,
};

enum PageFlipOrigin : std::int32_t {
    PageFlipOriginNone = 0,
    PageFlipOriginCenter = 1,
    PageFlipOriginTop = 2,
    PageFlipOriginBottom = 3,
    PageFlipOriginLeft = 4,
    PageFlipOriginRight = 5,
    PageFlipOriginLowerLeft = 6,
    PageFlipOriginLowerRight = 7,
    PageFlipOriginUpperLeft = 8,
    PageFlipOriginUpperRight = 9,
};

// The origin an animation starts from unless the user picks another. An
// animation outside 0..9 is treated like the ones that only start from the
// center.
std::int32_t GetDefaultPageFlipOrigin(std::int32_t animation);
// Nonzero (2) when the animation's origin is fixed; as above outside 0..9.
std::int32_t IsPageFlipOriginFixed(std::int32_t animation);
// The slides and door fades start from an edge (top, bottom, left, right);
// every other animation only from the center.
bool IsPageFlipOriginValid(std::int32_t animation, std::int32_t origin);
