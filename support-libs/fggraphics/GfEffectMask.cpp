#include "support-libs/fggraphics/GfEffectMask.h"

#include "support-libs/fggraphics/GfEffectDefinition.h"
#include "support-libs/fggraphics/GfGlyph.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// A 16-bit property of the definition; false when the getter fails or the
// value is not a number.
bool ReadShort(HRESULT (GfEffectDefinition::*getter)(VARIANT*, long) const,
               const GfEffectDefinition& definition, int& out)
{
    VARIANT value;
    if ((definition.*getter)(&value, 0) != S_OK) return false;
    std::int64_t number = 0;
    if (!value.GetInteger(number)) return false;
    out = static_cast<std::int16_t>(number);
    return true;
}

}  // namespace

bool GfEffectMask::sizeBuffer(std::int64_t bytes)
{
    buffer.reset();
    if (bytes <= 0 || bytes > std::numeric_limits<std::int32_t>::max()) return bytes == 0;
    buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]);
    if (!buffer) return false;
    std::memset(buffer.get(), 0, static_cast<std::size_t>(bytes));
    return true;
}

bool GfEffectMask::build(const GfGlyph& glyph, const GfEffectDefinition& definition)
{
    int sx = 0, sy = 0, ew = 0, eh = 0;
    if (!ReadShort(&GfEffectDefinition::GetStartX, definition, sx) ||
        !ReadShort(&GfEffectDefinition::GetStartY, definition, sy) ||
        !ReadShort(&GfEffectDefinition::GetWidth, definition, ew) ||
        !ReadShort(&GfEffectDefinition::GetHeight, definition, eh))
        return false;
    bool cutout = true;
    VARIANT flag;
    if (definition.GetIsCutout(&flag, 0) == S_OK) {
        std::int64_t number = 0;
        if (flag.GetInteger(number)) cutout = number != 0;
    }
    const std::uint8_t* pixelMap = definition.GetPixelMap();
    if (ew < 1 || eh < 1 || !pixelMap) return false;

    left = glyph.left - sx + 1;
    top = glyph.top + sy - 1;
    width = glyph.width + ew - 1;
    rows = glyph.rows + eh - 1;
    pitch = width;
    byteSize = kRecordBytes;
    if (!sizeBuffer(static_cast<std::int64_t>(width) * rows)) return false;
    byteSize = kRecordBytes + width * rows;

    const bool anchorInside = sx >= 1 && sy >= 1 && sx <= ew && sy <= eh;
    if (!spread(glyph, pixelMap, ew, eh, cutout && anchorInside, sx, sy)) {
        buffer.reset();
        byteSize = kRecordBytes;
        return false;
    }
    return true;
}

namespace {

// One weight of the pixel map over a run of glyph pixels: each mask pixel
// becomes the larger of its value and (w x v) >> 8. Uninked pixels give 0
// and leave the mask as it is, so the run is taken whole, without a branch
// per pixel.
void SpreadSpan(std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t count,
                unsigned weight)
{
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t value = static_cast<std::uint8_t>((weight * source[k]) >> 8);
        target[k] = value > target[k] ? value : target[k];
    }
}

// Thins the mask under a run of glyph pixels: ((255 - v) x m) >> 8 where the
// glyph has ink (a mask pixel of 0 stays 0 either way).
void CutOutSpan(std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        // In 16 bits, which the products fit, so that the loop vectorises
        // with 16-bit lanes.
        const std::uint16_t v = source[k];
        const std::uint16_t m = target[k];
        const std::uint16_t ink = static_cast<std::uint16_t>(255 - v);
        const std::uint8_t thinned = static_cast<std::uint8_t>(static_cast<std::uint16_t>(ink * m) >> 8);
        target[k] = v != 0 ? thinned : static_cast<std::uint8_t>(m);
    }
}

}  // namespace

// The glyph's coverage laid out with the mask's pitch: row r, column c at
// r x pitch + c, the columns past the glyph's width zero. Shifted by
// (i, j) inside the mask, every glyph pixel then lands at one fixed offset
// i x pitch + j from its own place, and a whole weight of the pixel map
// becomes one straight run over the glyph. The zero columns land on mask
// pixels without changing them, and the run stops ew - 1 bytes early (all
// zero columns of the last row) so that it stays inside the mask.
bool GfEffectMask::padGlyph(const GfGlyph& glyph, int mapWidth, std::unique_ptr<std::uint8_t[]>& padded,
                            std::size_t& count) const
{
    const std::size_t bytes = static_cast<std::size_t>(glyph.rows) * static_cast<std::size_t>(pitch);
    padded.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!padded) return false;
    std::memset(padded.get(), 0, bytes);
    for (int r = 0; r < glyph.rows; ++r)
        std::memcpy(padded.get() + static_cast<std::size_t>(r) * pitch,
                    glyph.bitmap.get() + static_cast<std::size_t>(r) * glyph.pitch, static_cast<std::size_t>(glyph.width));
    count = bytes - static_cast<std::size_t>(mapWidth - 1);
    return true;
}

// Spreads the glyph weight by weight, then cuts its ink out.
bool GfEffectMask::spread(const GfGlyph& glyph, const std::uint8_t* pixelMap, int mapWidth, int mapHeight,
                          bool cutOut, int startX, int startY)
{
    if (!glyph.bitmap || !buffer || glyph.rows <= 0 || glyph.width <= 0) return true;  // nothing to spread
    std::unique_ptr<std::uint8_t[]> padded;
    std::size_t count = 0;
    if (!padGlyph(glyph, mapWidth, padded, count)) return false;
    for (int i = 0; i < mapHeight; ++i) {
        const std::uint8_t* weights = pixelMap + static_cast<std::size_t>(i) * mapWidth;
        for (int j = 0; j < mapWidth; ++j)
            if (weights[j] != 0)
                SpreadSpan(buffer.get() + static_cast<std::size_t>(i) * pitch + j, padded.get(), count, weights[j]);
    }
    if (cutOut)
        CutOutSpan(buffer.get() + static_cast<std::size_t>(startY - 1) * pitch + (startX - 1), padded.get(), count);
    return true;
}
