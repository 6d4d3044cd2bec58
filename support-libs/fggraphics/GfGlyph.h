// One rendered glyph of one face at one size: its 8-bit coverage bitmap
// (first row at the top, 0 no ink, 255 full ink), bearings, advance, and
// optionally the coverage mask of its text effect. Also a node of the glyph
// cache, charged by the bytes it really holds.
#pragma once

#include "support-libs/fggraphics/GfCacheNode.h"
#include "support-libs/fggraphics/GfEffectMask.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>

class GfEffectDefinition;

class GfGlyph : public GfCacheNode {
public:
    static constexpr std::int32_t kRecordBytes = 96;

    GfGlyph();
    ~GfGlyph() override;

    // Frees the bitmap and the mask and zeroes the metrics.
    void reset();
    // Fills the record from the font library's glyph slot after a glyph was
    // loaded and rendered; a slot not in the bitmap format leaves it empty.
    // With take, an 8-bit, top-down bitmap is taken over as it stands and the
    // slot is left without a buffer: the slot's buffer must then be an array
    // from new[] (the font engine's memory functions make every block of the
    // library one). Any other bitmap is copied.
    void copyFromSlot(FT_GlyphSlot slot, bool take = false);
    // For a glyph just loaded into the slot, whose bitmap's size the library
    // has preset: the bytes of one block for both that bitmap (bitmapBytes,
    // at its front) and the mask of the plan behind it (none: no mask); 0
    // when the preset bitmap is not 8-bit, top-down rows of pixels.
    static std::size_t slotBlockBytes(FT_GlyphSlot slot, const GfEffectMask::Plan* plan, std::size_t& bitmapBytes);
    // Fills the record from the slot as copyFromSlot does when the library
    // rendered the bitmap into the front of the caller's block of
    // slotBlockBytes() bytes (on a 16-byte boundary), and builds the mask of
    // the plan behind it as setEffect does. The record points at the block,
    // which must outlive its bitmap and mask, and the slot is left without
    // it. False, the record and slot untouched, when the slot's bitmap is not
    // such a bitmap in that block.
    bool fillFromSlot(FT_GlyphSlot slot, const GfEffectMask::Plan* plan, GfEffectMask::Scratch* scratch,
                      std::uint8_t* block);
    // Frees the old bitmap and allocates the given number of bytes (none for
    // 0); on failure traces and leaves the record without a bitmap.
    void sizeBuffer(std::int64_t bytes);
    // Gives the glyph the mask of that effect, or none without a definition;
    // the mask is built in the caller's working memory when one is given.
    void setEffect(const GfEffectDefinition* definition, GfEffectMask::Scratch* scratch = nullptr);
    // The same from an effect definition's plan read before (none: no mask).
    void setEffect(const GfEffectMask::Plan* plan, GfEffectMask::Scratch* scratch);
    // Recomputes the byte size from what is held.
    void updateSize();

    std::int32_t advance = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t rows = 0;
    std::int32_t width = 0;
    std::int32_t pitch = 0;
    // Freed with the record unless it lives in a block of its owner's
    // (fillFromSlot).
    GfEffectMask::Buffer bitmap;
    GfEffectMask::Made effectMask;
};
