// The process-wide owner of the font library and of what font users share:
// the library handle, the glyph cache "Font Glyph", the numbering of (font
// instance, text effect) pairs used in glyph-cache keys, and a table of at
// most 20 open faces with their per-size metrics and glyphs.
//
// Locking: getId takes the named mutex "GfFontEngMap" itself. The glyph
// cache (findGlyph, cacheGlyph) is used under the named mutex
// "GfFontEngLibrary", held by the caller for its whole lookup-render-insert
// sequence. The face-table operations take no lock: their callers draw under
// the process-wide render mutex.
#pragma once

#include "support-libs/fggraphics/GfCache.h"
#include "support-libs/fggraphics/GfFaceRecord.h"
#include "support-libs/fggraphics/GfGlyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

class GfEffectDefinition;

class GfFontEngine {
public:
    static constexpr std::int32_t kGlyphCacheBytes = 0x20000;
    static constexpr std::size_t kMaxOpenFaces = 20;
    static constexpr std::int32_t kMaxFaceGlyphSize = 1024;

    // The engine, made on first use; null when it cannot be made.
    static GfFontEngine* getInstance();
    // Deletes the engine (at exit; font instances must be gone before).
    static void releaseInstance();

    GfFontEngine();
    virtual ~GfFontEngine();
    GfFontEngine(const GfFontEngine&) = delete;
    GfFontEngine& operator=(const GfFontEngine&) = delete;

    // False when the font library could not be initialised.
    bool isReady() const { return m_library != nullptr; }
    FT_Library library() const { return m_library; }
    GfCache<GfGlyph>& glyphCache() { return *m_glyphCache; }

    // The number of a (font instance, text effect) pair: 0, 1, 2, ... in
    // order of first use.
    std::int32_t getId(std::int32_t fontId, std::int32_t effect);

    GfGlyph* findGlyph(std::int32_t key);
    // Hands the glyph to the glyph cache, charged its byte size; answers the
    // glyph as now held by the cache (null for a null glyph).
    GfGlyph* cacheGlyph(std::unique_ptr<GfGlyph> glyph, std::int32_t key);

    // The face of that name, opened from the path on first use; null for an
    // empty name or path, or a file that is not a font the library can read.
    GfFaceRecord* openFace(const std::string& name, const std::string& path, long faceIndex);
    const GfSizeMetrics* getSizeMetrics(GfFaceRecord* face, std::int32_t size);
    // The rendered glyph of a character at a size, with the mask of the
    // effect (none without a definition); null when it cannot be rendered.
    const GfGlyph* getFaceGlyph(GfFaceRecord* face, std::uint16_t character, std::int32_t size,
                                const GfEffectDefinition* effectDefinition);
    std::int32_t getKerning(GfFaceRecord* face, std::uint16_t leftCharacter, std::uint16_t rightCharacter,
                            std::int32_t size);
    FT_UInt charIndex(GfFaceRecord* face, std::uint32_t character);

    std::size_t openFaceCount() const { return m_faceOrder.size(); }

    // The face-glyph key: effect number in bits 26-31, size - 1 in bits
    // 16-25, the character in bits 0-15.
    static std::uint32_t faceGlyphKey(std::int32_t effect, std::int32_t size, std::uint16_t character);

    // False for a glyph just loaded into the face's slot whose outline
    // reaches further than eight em squares (a damaged font: rendering it
    // would fill a huge bitmap); true for any other glyph.
    static bool outlineFits(FT_Face face);

private:
    bool setCharSize(GfFaceRecord* face, std::int32_t size);

    // The font library's memory: every block it allocates is an array of
    // bytes from new[], so a rendered bitmap can pass to a glyph record as
    // it stands (see getFaceGlyph). It outlives the library.
    FT_MemoryRec_ m_memory{};
    FT_Library m_library = nullptr;
    std::unique_ptr<GfCache<GfGlyph>> m_glyphCache;
    std::map<std::string, GfFaceRecord*> m_faceMap;
    std::deque<std::unique_ptr<GfFaceRecord>> m_faceOrder;  // most recently used first
    std::int32_t m_idCounter = 0;
    std::map<std::int32_t, std::int32_t> m_idMap;
    // Working memory of the effect masks getFaceGlyph builds (under the
    // render mutex, like the rest of the face table).
    GfEffectMask::Scratch m_effectScratch;
};
