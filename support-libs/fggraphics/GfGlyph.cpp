#include "support-libs/fggraphics/GfGlyph.h"

#include "platform/Trace.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

GfGlyph::GfGlyph()
{
    reset();
}

GfGlyph::~GfGlyph() = default;

void GfGlyph::reset()
{
    effectMask.reset();
    bitmap.reset();
    byteSize = kRecordBytes;
    advance = left = top = rows = width = pitch = 0;
}

void GfGlyph::sizeBuffer(std::int64_t bytes)
{
    bitmap.reset();
    if (bytes <= 0) return;
    if (bytes <= std::numeric_limits<std::int32_t>::max())
        bitmap.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]);
    if (!bitmap) {
        TraceMessage("%s(%i) : ", "GfGlyph", __LINE__);
        TraceMessage("!!! GfGlyph::sizeBuffer(): out of memory !!!\n");
    }
}

void GfGlyph::copyFromSlot(FT_GlyphSlot slot, bool take)
{
    reset();
    if (!slot || slot->format != FT_GLYPH_FORMAT_BITMAP) return;
    const FT_Bitmap& source = slot->bitmap;
    advance = static_cast<std::int32_t>(slot->advance.x >> 6);
    left = slot->bitmap_left;
    top = slot->bitmap_top;
    const int sourcePitch = source.pitch;
    const bool gray = source.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = source.pixel_mode == FT_PIXEL_MODE_MONO;
    if ((!gray && !mono) || !source.buffer || source.rows == 0 || source.width == 0) {
        // No coverage this record can hold: metrics only.
        updateSize();
        return;
    }
    rows = static_cast<std::int32_t>(source.rows);
    width = static_cast<std::int32_t>(source.width);
    // The record always holds 8-bit coverage rows from the top down; a
    // bottom-up (negative pitch) or one-bit bitmap is turned into that form.
    pitch = gray ? std::abs(sourcePitch) : width;
    if (take && gray && sourcePitch >= width) {
        // The library's block is kept as it stands; the slot is left without it.
        bitmap.reset(source.buffer);
        slot->bitmap.buffer = nullptr;
        updateSize();
        return;
    }
    sizeBuffer(static_cast<std::int64_t>(pitch) * rows);
    if (bitmap && gray && sourcePitch > 0) {
        // Top-down 8-bit rows of the same pitch: one block.
        std::memcpy(bitmap.get(), source.buffer, static_cast<std::size_t>(pitch) * rows);
    } else if (bitmap) {
        for (int r = 0; r < rows; ++r) {
            const unsigned char* from = sourcePitch >= 0
                ? source.buffer + static_cast<std::size_t>(r) * sourcePitch
                : source.buffer + static_cast<std::size_t>(rows - 1 - r) * -sourcePitch;
            std::uint8_t* to = bitmap.get() + static_cast<std::size_t>(r) * pitch;
            if (gray) {
                std::memcpy(to, from, static_cast<std::size_t>(pitch));
            } else {
                for (int c = 0; c < width; ++c) to[c] = (from[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            }
        }
    }
    updateSize();
}

void GfGlyph::setEffect(const GfEffectDefinition* definition, GfEffectMask::Scratch* scratch)
{
    effectMask.reset();
    if (definition) effectMask = GfEffectMask::make(*this, *definition, scratch);
    updateSize();
}

void GfGlyph::setEffect(const GfEffectMask::Plan* plan, GfEffectMask::Scratch* scratch)
{
    effectMask.reset();
    if (plan) effectMask = GfEffectMask::make(*this, *plan, scratch);
    updateSize();
}

void GfGlyph::updateSize()
{
    std::int64_t size = kRecordBytes;
    if (bitmap) size += static_cast<std::int64_t>(rows) * pitch;
    if (effectMask) size += effectMask->byteSize;
    byteSize = size > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                : static_cast<std::int32_t>(size);
}
