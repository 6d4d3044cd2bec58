/*
 * Fills a glyph record from the font library's slot by one of two routes. copyFromSlot copies or
 * takes over a rendered bitmap, after which setEffect can add a mask. The other route gets a block
 * size from slotBlockBytes, has the library render into the front of that block, and lets
 * fillFromSlot point the record at it. Both end in updateSize, so byteSize matches what the record
 * holds.
 */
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
    bitmap = GfEffectMask::Buffer();
    // An empty record is still charged its fixed 96 bytes.
    byteSize = kRecordBytes;
    advance = left = top = rows = width = pitch = 0;
}

void GfGlyph::sizeBuffer(std::int64_t bytes)
{
    // The old buffer goes before the new one is allocated, so a zero size or a failure leaves a
    // null bitmap.
    bitmap = GfEffectMask::Buffer();
    if (bytes <= 0) return;
    // A size beyond 32 bits skips the allocation and ends in the same failure branch as a null
    // from new.
    if (bytes <= std::numeric_limits<std::int32_t>::max())
        bitmap = GfEffectMask::Buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]);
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
    // The advance is in 1/64 pixels and its fraction is dropped: 650 >> 6 gives 10.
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
    // A pitch of at least the width is also positive, so bottom-up bitmaps never get here and are
    // copied below.
    if (take && gray && sourcePitch >= width) {
        // The library's block is kept as it stands; the slot is left without it.
        bitmap = GfEffectMask::Buffer(source.buffer);
        // Source refers to this same bitmap, so the pointer must be taken before it is cleared;
        // left in place, the library would free a block the record now owns.
        slot->bitmap.buffer = nullptr;
        updateSize();
        return;
    }
    sizeBuffer(static_cast<std::int64_t>(pitch) * rows);
    // After a failed allocation neither branch runs: rows, width and pitch stay set while bitmap
    // is null, so readers must test bitmap itself.
    if (bitmap && gray && sourcePitch > 0) {
        // Top-down 8-bit rows of the same pitch: one block.
        std::memcpy(bitmap.get(), source.buffer, static_cast<std::size_t>(pitch) * rows);
    } else if (bitmap) {
        for (int r = 0; r < rows; ++r) {
            // With a negative pitch the bottom row comes first in memory: for 3 rows of pitch -8,
            // row 0 is read from offset 16.
            const unsigned char* from = sourcePitch >= 0
                ? source.buffer + static_cast<std::size_t>(r) * sourcePitch
                : source.buffer + static_cast<std::size_t>(rows - 1 - r) * -sourcePitch;
            std::uint8_t* to = bitmap.get() + static_cast<std::size_t>(r) * pitch;
            if (gray) {
                std::memcpy(to, from, static_cast<std::size_t>(pitch));
            } else {
                // The leftmost pixel is the highest bit: column 10 is bit 0x20 of byte 1.
                for (int c = 0; c < width; ++c) to[c] = (from[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            }
        }
    }
    updateSize();
}

namespace {

constexpr std::size_t RoundedUp(std::size_t bytes)
{
    // Rounds up to a multiple of 16 (16 stays 16, 17 becomes 32), so a mask placed there keeps the
    // block's alignment.
    return (bytes + 15) / 16 * 16;
}

// The bytes of a slot bitmap of 8-bit, top-down rows with pixels (its
// buffer is not looked at); 0 for any other.
std::size_t GrayRowsBytes(const FT_Bitmap& bitmap)
{
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.rows == 0 || bitmap.width == 0 ||
        bitmap.pitch < static_cast<int>(bitmap.width))
        return 0;
    const std::uint64_t bytes = static_cast<std::uint64_t>(bitmap.pitch) * bitmap.rows;
    return bytes <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? static_cast<std::size_t>(bytes)
                                                                                          : 0;
}

// The record's geometry from the slot's bitmap.
void PlaceFromSlot(GfGlyph& glyph, FT_GlyphSlot slot)
{
    glyph.advance = static_cast<std::int32_t>(slot->advance.x >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.rows = static_cast<std::int32_t>(slot->bitmap.rows);
    glyph.width = static_cast<std::int32_t>(slot->bitmap.width);
    // The signed pitch can be copied as is because both callers first reject bitmaps for which
    // GrayRowsBytes gives 0, negative pitches among them.
    glyph.pitch = slot->bitmap.pitch;
}

}  // namespace

std::size_t GfGlyph::slotBlockBytes(FT_GlyphSlot slot, const GfEffectMask::Plan* plan, std::size_t& bitmapBytes)
{
    bitmapBytes = slot ? GrayRowsBytes(slot->bitmap) : 0;
    if (bitmapBytes == 0) return 0;
    std::size_t bytes = RoundedUp(bitmapBytes);
    if (plan) {
        // Nothing is rendered yet, so the mask's size is worked out from a temporary record with
        // geometry but no pixels.
        GfGlyph probe;
        PlaceFromSlot(probe, slot);
        bytes += GfEffectMask::blockBytes(probe, *plan);
    }
    return bytes;
}

bool GfGlyph::fillFromSlot(FT_GlyphSlot slot, const GfEffectMask::Plan* plan, GfEffectMask::Scratch* scratch,
                           std::uint8_t* block)
{
    // The pointer comparison shows that the library really rendered into the caller's block and
    // not into one of its own.
    if (!slot || slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.buffer != block) return false;
    const std::size_t bitmapBytes = GrayRowsBytes(slot->bitmap);
    if (bitmapBytes == 0) return false;
    // Nothing is changed before this point, which is what keeps record and slot intact when false
    // is returned.
    reset();
    PlaceFromSlot(*this, slot);
    bitmap = GfEffectMask::Buffer(block, GfEffectMask::BufferRelease(false));
    slot->bitmap.buffer = nullptr;  // the library frees no null buffer
    // The plan must be the one given to slotBlockBytes, since only its mask has room reserved
    // here. A 500-byte bitmap puts the mask at offset 512; a mask size of 0 reserved nothing, so
    // none is built.
    if (plan && GfEffectMask::blockBytes(*this, *plan) > 0)
        effectMask = GfEffectMask::makeIn(block + RoundedUp(bitmapBytes), *this, *plan, scratch);
    updateSize();
    return true;
}

void GfGlyph::setEffect(const GfEffectDefinition* definition, GfEffectMask::Scratch* scratch)
{
    // Call this after the bitmap is filled: the mask is made from this record, and copyFromSlot
    // and fillFromSlot drop an earlier one.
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
    // Summed in 64 bits and capped at the 32-bit maximum. A glyph of 10 rows with pitch 12 and no
    // mask counts 96 + 120 = 216.
    std::int64_t size = kRecordBytes;
    if (bitmap) size += static_cast<std::int64_t>(rows) * pitch;
    if (effectMask) size += effectMask->byteSize;
    byteSize = size > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                : static_cast<std::int32_t>(size);
}
