// The surface the text drawers draw on, and the glyph-mask blend they share.
//
// The surface is the renderer's picture buffer pair: a colour plane of
// 3 bytes per pixel (blue, green, red) and an alpha plane of 1 byte per
// pixel, rows bottom-up, width x height pixels, neither owned.
#pragma once

#include <cstdint>

struct GfTextTarget {
    std::uint8_t* colour = nullptr;
    std::uint8_t* alpha = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Blends a coverage bitmap (rows from the top down, pitch bytes apart; a
// pitch below the width is read as the width) in a colour 0xAARRGGBB onto
// the target with its top-left corner at (x, y), counted from the
// surface's top. The coverage is scaled by the colour's alpha; the part
// outside the surface is cut off; pure black is drawn as (1, 1, 1).
void GfBlendGlyphMask(const GfTextTarget& target, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t rows, std::int32_t pitch, const std::uint8_t* coverage, std::uint32_t colour);
