// One open face of the font engine's face table, with its per-size metrics
// and the glyphs rendered from it. The record owns its glyphs and closes the
// face when it is deleted.
#pragma once

#include "support-libs/fggraphics/GfGlyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One face at one size, in whole pixels.
struct GfSizeMetrics {
    std::int32_t size = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;  // zero or negative
    std::int32_t lineHeight = 0;
};

// The glyphs rendered from one face, by key (effect, size and character),
// in pages of 64 neighbouring keys: a small open-addressing table (at most
// half full) finds the page of a key's upper bits, the page holds the glyph
// of each lower value. Neighbouring characters, as a text or a font's own
// order asks for them, so share a page that stays in the processor's cache.
// The pages and the glyphs live in stores that never move them. Glyphs
// leave it only all at once, and so the pixels of their bitmaps and masks
// come from a store of their own: chunks of memory handed out front to
// back, so that a glyph costs no allocation of its own and its pixels lie
// next to those of the glyph before.
class GfFaceGlyphs {
public:
    GfFaceGlyphs() = default;
    GfFaceGlyphs(const GfFaceGlyphs&) = delete;
    GfFaceGlyphs& operator=(const GfFaceGlyphs&) = delete;
    ~GfFaceGlyphs() { clear(); }

    const GfGlyph* find(std::uint32_t key) const noexcept;
    // A new, empty glyph filed under the key, which holds none yet.
    GfGlyph* add(std::uint32_t key);
    std::size_t count(std::uint32_t key) const noexcept { return find(key) != nullptr ? 1 : 0; }
    std::size_t size() const noexcept { return m_store.size(); }
    // Bytes for the pixels of a glyph, on a 16-byte boundary, held until
    // the glyphs go; null when the memory cannot be had.
    std::uint8_t* allocatePixels(std::size_t bytes) noexcept;
    // The block allocatePixels(bytes) answered last, not used after all:
    // its bytes serve the next glyphs (any other block stays as it is).
    void giveBack(std::uint8_t* block, std::size_t bytes) noexcept;
    // The pixels handed out so far stay allocated for good, whatever
    // becomes of the glyphs (some may be in use beyond them).
    void keepPixelsForever() noexcept;
    void clear();

private:
    // The first chunk is small (a face may render a handful of glyphs),
    // the next ones double up to the largest, which the heap still takes
    // from its own pools; a block larger than a quarter of that gets a
    // chunk of its own.
    static constexpr std::size_t kFirstChunk = 4096;
    static constexpr std::size_t kLargestChunk = 65536;
    [[gnu::cold]] std::uint8_t* allocateChunk(std::size_t bytes) noexcept;
    // The bytes a block of that size takes: on a 16-byte boundary, unless
    // it is larger than any chunk (a chunk of its own).
    static constexpr std::size_t blockBytes(std::size_t bytes) noexcept
    {
        return bytes > kLargestChunk ? bytes : (bytes + 15) & ~static_cast<std::size_t>(15);
    }
    static constexpr unsigned kPageBits = 6;
    static constexpr std::uint32_t kPageKeys = 1u << kPageBits;
    struct Page {
        GfGlyph* glyphs[kPageKeys] = {};
    };
    struct Slot {
        std::uint32_t group = 0;  // the keys' upper bits
        Page* page = nullptr;     // none: an empty slot
    };
    Page* findPage(std::uint32_t group) const noexcept;
    void grow();
    std::deque<GfGlyph> m_store;
    std::deque<Page> m_pages;
    std::vector<Slot> m_slots;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_chunks;
    std::uint8_t* m_free = nullptr;  // the unused rest of the last chunk
    std::size_t m_freeBytes = 0;
    std::size_t m_nextChunk = kFirstChunk;
};

inline std::uint8_t* GfFaceGlyphs::allocatePixels(std::size_t bytes) noexcept
{
    if (bytes > kLargestChunk) return allocateChunk(bytes);
    bytes = blockBytes(bytes);
    if (bytes > m_freeBytes) return allocateChunk(bytes);
    std::uint8_t* const block = m_free;
    m_free += bytes;
    m_freeBytes -= bytes;
    return block;
}

class GfFaceRecord {
public:
    GfFaceRecord(std::string name, std::string path, long faceIndex);
    ~GfFaceRecord();
    GfFaceRecord(const GfFaceRecord&) = delete;
    GfFaceRecord& operator=(const GfFaceRecord&) = delete;

    std::string name;
    std::string path;
    long faceIndex = 0;
    FT_Face face = nullptr;
    bool kerning = false;
    // The character size the engine last set on the face, and the face's
    // size metrics right after it: while both still hold, setting the same
    // size again is skipped (it would only rerun the face's hinting set-up).
    std::int32_t charSize = 0;
    FT_Size_Metrics charSizeMetrics{};
    std::map<std::int32_t, GfSizeMetrics> sizeMetrics;
    GfFaceGlyphs glyphs;

    // The plan of an effect definition for the glyphs of one size and
    // effect number, read from the definition on first use and kept with
    // those glyphs: every mask of them is built from the same reading, and
    // a cold glyph costs no reading of the definition. Null when the
    // definition has no usable pixel map (its glyphs get no mask).
    const GfEffectMask::Plan* effectPlan(std::int32_t size, std::int32_t effect,
                                         const GfEffectDefinition& definition);

private:
    struct EffectPlan {
        std::int32_t size;
        std::int32_t effect;
        const GfEffectDefinition* definition;
        bool usable;
        GfEffectMask::Plan plan;
    };
    static constexpr std::size_t kMaxEffectPlans = 64;
    const GfEffectMask::Plan* readEffectPlan(std::int32_t size, std::int32_t effect,
                                             const GfEffectDefinition& definition);
    std::deque<EffectPlan> m_effectPlans;  // never moved while held
};

inline const GfEffectMask::Plan* GfFaceRecord::effectPlan(std::int32_t size, std::int32_t effect,
                                                          const GfEffectDefinition& definition)
{
    for (const EffectPlan& entry : m_effectPlans)
        if (entry.size == size && entry.effect == effect && entry.definition == &definition)
            return entry.usable ? &entry.plan : nullptr;
    return readEffectPlan(size, effect, definition);
}
