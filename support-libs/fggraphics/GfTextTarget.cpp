#include "support-libs/fggraphics/GfTextTarget.h"

#include "support-libs/fggraphics/FGUtility.h"

#include <algorithm>
#include <array>

void GfBlendGlyphMask(const GfTextTarget& target, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t rows, std::int32_t pitch, const std::uint8_t* coverage, std::uint32_t colour)
{
    if (width <= 0 || rows <= 0 || !coverage || !target.colour || !target.alpha) return;
    const std::int32_t W = target.width, H = target.height;
    if (W <= 0 || H <= 0) return;
    const std::int64_t right = static_cast<std::int64_t>(x) + width;
    const std::int64_t bottom = static_cast<std::int64_t>(y) + rows;
    if (x > W || y > H || right < 0 || bottom < 0) return;

    std::uint8_t blue = static_cast<std::uint8_t>(colour), green = static_cast<std::uint8_t>(colour >> 8),
                 red = static_cast<std::uint8_t>(colour >> 16);
    if (blue == 0 && green == 0 && red == 0) blue = green = red = 1;  // pure black means "nothing"
    // Coverage scaled by the colour's alpha, for every coverage value: a
    // glyph has few pixels, and texts are drawn in few colours, so the
    // table of the last alpha is kept (one per thread).
    thread_local std::uint32_t scaledFor = 0x100;
    thread_local std::array<std::uint8_t, 256> scaled{};
    if ((colour >> 24) != scaledFor) {
        scaledFor = colour >> 24;
        const double alpha = static_cast<double>(scaledFor);
        for (int v = 0; v < 256; ++v)
            scaled[static_cast<std::size_t>(v)] = v == 0 ? 0 : static_cast<std::uint8_t>(static_cast<int>(alpha / 255.0 * v));
    }

    // The visible part, in surface columns and top-down rows.
    const std::int32_t x0 = std::max(x, 0), x1 = static_cast<std::int32_t>(std::min<std::int64_t>(right, W));
    const std::int32_t y0 = std::max(y, 0), y1 = static_cast<std::int32_t>(std::min<std::int64_t>(bottom, H));
    if (x1 <= x0 || y1 <= y0) return;
    const std::int32_t vw = x1 - x0;
    // Coverage rows lie pitch bytes apart: bitmaps whose rows are padded
    // past their width must not shear.
    const std::size_t step = static_cast<std::size_t>(std::max(pitch, width));
    // The rows written, bottom-up, noted once for the glyph.
    NotePictureDamage(target.colour, target.alpha, x0, H - y1, x1, H - y0);
    const unsigned char pixel[3] = {blue, green, red};
    const bool opaque = (colour >> 24) == 0xFF;
    // Surface rows go bottom-up; an opaque colour takes the coverage as it
    // is, another one scales it by its alpha first.
    for (std::int32_t ys = y0; ys < y1; ++ys) {
        const std::uint8_t* from = coverage + static_cast<std::size_t>(ys - y) * step + (x0 - x);
        const std::size_t at = static_cast<std::size_t>(H - 1 - ys) * static_cast<std::size_t>(W) + x0;
        BlendColourRow(pixel, from, opaque ? nullptr : scaled.data(), target.colour + 3 * at, target.alpha + at,
                       static_cast<std::size_t>(vw));
    }
}
