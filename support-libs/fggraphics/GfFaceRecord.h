// One open face of the font engine's face table, with its per-size metrics
// and the glyphs rendered from it. The record owns its glyphs and closes the
// face when it is deleted.
#pragma once

#include "support-libs/fggraphics/GfGlyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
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
    // The glyphs by key, each held in its map node (one allocation less per
    // glyph rendered than a node pointing at a record of its own).
    std::map<std::uint32_t, GfGlyph> glyphs;
    // The same glyphs by key for the lookups of drawing, which would
    // otherwise walk the ordered map's nodes for every glyph drawn. Kept
    // with the map (glyphs leave it only with the record).
    const GfGlyph* findIndexed(std::uint32_t key) const noexcept;
    void index(std::uint32_t key, const GfGlyph* glyph);

private:
    // Open addressing over a power-of-two table, at most half full; an
    // empty slot has no glyph.
    struct Slot {
        std::uint32_t key = 0;
        const GfGlyph* glyph = nullptr;
    };
    std::vector<Slot> m_slots;
    std::size_t m_indexed = 0;
};
