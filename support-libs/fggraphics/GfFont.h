// One font file at one size: the font instance text layout shapes, orders
// and breaks text with, and the renderer draws its glyphs from.
//
// Instances of the same file share one open face of the font library (each
// keeps its own size object on it), so that many sizes of one file cost one
// face. The instance answers the shaper's questions (font tables, character
// to glyph mapping, advances, outline points, metrics) and renders glyphs,
// with or without a text-effect mask, into the font engine's glyph cache.
//
// Font tables are handed out as reference-counted blobs: the five-entry
// table cache holds one reference, and whoever was given a table (the
// shaper's face) holds its own, so a table dropped from the cache stays
// alive as long as it is used.
//
// Locking: the destructor, setFontFile, setFontSize, getFontTable, getGlyph,
// getGlyphPoint and getKerning take the named mutex "GfFontEngLibrary" for
// their whole run; mapCharToGlyph takes none.
#pragma once

#include "support-libs/fggraphics/CMAPMapper.h"
#include "support-libs/fggraphics/GfGlyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFGDocManager;
class GfFontEngine;
struct GfSharedFace;

struct GfPointF {
    float x = 0;
    float y = 0;
};

class GfFont {
public:
    // Largest font size an instance is set to. At 96 dots per inch its em
    // square is 1,365 pixels; a larger size would make single glyph bitmaps
    // of several megabytes, so it leaves the instance without metrics and
    // draws nothing (with a trace).
    static constexpr std::int32_t kMaxFontSize = 1024;
    static constexpr std::size_t kTableCacheSize = 5;
    // Slots of the character-to-glyph cache (a power of two).
    static constexpr std::size_t kGlyphOfSlots = 1024;

    explicit GfFont(std::int32_t fontId);
    virtual ~GfFont();
    GfFont(const GfFont&) = delete;
    GfFont& operator=(const GfFont&) = delete;

    // Where glyph requests with a text-effect number find its definition
    // (the system effects of the document manager); set at start-up.
    static void setDocManager(CFGDocManager* docManager);
    // The number of font files open for instances (for tests).
    static std::size_t sharedFaceCount();

    // Opens face 0 of the file (shared with the other instances of the same
    // path); the font library's error code, 0 when open.
    virtual std::int32_t setFontFile(const std::string& path);
    // Sizes the instance: size x 64 at 96 x 96 dots per inch. False when
    // there is no face, the size is below 1 or above kMaxFontSize, or the
    // font library refuses it (metrics then 0).
    virtual bool setFontSize(std::int32_t size);

    // A new reference to the table's bytes (the caller destroys it), or null
    // when the face has no such table.
    virtual hb_blob_t* getFontTable(std::uint32_t tag);
    // The table's bytes read from the face; empty when absent.
    virtual std::vector<std::uint8_t> readFontTable(std::uint32_t tag);
    // 0 when a Unicode character map was built from the 'cmap' table, 2 when not.
    virtual std::int32_t initCharMap();

    virtual std::uint32_t mapCharToGlyph(std::uint32_t character) const;
    // The rendered glyph (owned by the glyph cache; valid until the next
    // glyph request), null when no record can be made. A glyph that cannot be
    // rendered is an empty record with advance 0.
    virtual const GfGlyph* getGlyph(std::uint32_t glyphIndex, std::int32_t effect);
    virtual void getGlyphAdvance(std::uint32_t glyph, GfPointF& advance);
    virtual bool getGlyphPoint(std::uint32_t glyph, std::int32_t pointNumber, GfPointF& point);
    virtual std::int32_t getKerning(std::uint32_t leftCharacter, std::uint32_t rightCharacter);

    virtual float getXPixelsPerEm() const { return static_cast<float>(m_size); }
    virtual float getYPixelsPerEm() const { return static_cast<float>(m_size); }
    virtual float getScaleFactorX() const { return 1.0f; }
    virtual float getScaleFactorY() const { return 1.0f; }
    virtual std::int32_t getUnitsPerEM() const { return m_unitsPerEm; }
    virtual std::int32_t getAscent() const { return m_ascent; }
    virtual std::int32_t getDescent() const { return m_descent; }
    virtual std::int32_t getLeading() const { return m_leading; }
    virtual std::int32_t getLineHeight() const { return m_lineHeight; }

    std::int32_t getFontId() const noexcept { return m_fontId; }
    std::int32_t getOpenError() const noexcept { return m_openError; }
    std::int32_t getFontSize() const noexcept { return m_size; }
    const std::string& getFontFile() const noexcept { return m_path; }
    // A face is open and sized: text in it can be laid out and drawn.
    bool isUsable() const noexcept { return m_face && m_sized; }
    // A number no other font and no other face or size of this font has:
    // what laid-out lines are kept under (GfLineCache).
    std::uint64_t layoutSerial() const noexcept { return m_layoutSerial; }
    bool hasCharMap() const noexcept { return m_charMap != nullptr; }
    // The tags the table cache holds, in ascending order (for tests).
    std::vector<std::uint32_t> cachedTableTags() const;

    // The shaper's font: its tables come from getFontTable, its character
    // mapping from mapCharToGlyph and its advances from getGlyphAdvance, so
    // that shaping and drawing agree. Null for an unusable instance. Owned
    // by the instance.
    hb_font_t* shaperFont();

private:
    // Makes this instance's size the active one of the shared face.
    bool activate();
    FT_UInt faceCharIndex(std::uint32_t character) const;
    // The glyph of a character by the character map or the face, without
    // the cache.
    std::uint32_t lookUpGlyph(std::uint32_t character) const;
    void forgetGlyphsOf();

    std::int32_t m_fontId;
    GfFontEngine* m_engine;
    // The engine's glyph-cache id of this font with the effect last asked
    // for: the engine never changes an id it gave out.
    std::uint64_t m_layoutSerial;
    bool m_haveId = false;
    std::int32_t m_idEffect = 0;
    std::int32_t m_id = 0;
    std::string m_path;
    std::shared_ptr<GfSharedFace> m_shared;
    FT_Face m_face = nullptr;
    FT_Size m_ftSize = nullptr;
    std::int32_t m_openError = 0;
    bool m_kerning = false;
    bool m_sized = false;
    std::int32_t m_size = 0;
    std::int32_t m_unitsPerEm = 0;
    std::int32_t m_ascent = 0;
    std::int32_t m_descent = 0;
    std::int32_t m_lineHeight = 0;
    std::int32_t m_leading = 0;
    std::unique_ptr<CMAPMapper> m_charMap;
    // The answers of mapCharToGlyph, direct-mapped by the character's low
    // bits: (character + 1) << 32 | glyph, 0 when empty. Shaping asks for
    // every character of a text, and a text repeats few characters, so most
    // questions are answered here instead of by a search of the table. Each
    // slot is one atomic word, so that callers on several threads read whole
    // answers only (mapCharToGlyph takes no lock).
    mutable std::array<std::atomic<std::uint64_t>, kGlyphOfSlots> m_glyphOf{};
    std::map<std::uint32_t, hb_blob_t*> m_tables;
    // The advance of every glyph rendered so far (-1: not yet), so that the
    // shaper's many advance questions need no glyph-cache lookup. Written
    // under "GfFontEngLibrary"; read by getGlyphAdvance, which, like all
    // text drawing, runs under the render mutex.
    std::vector<std::int32_t> m_advances;
    hb_face_t* m_hbFace = nullptr;
    hb_font_t* m_hbParent = nullptr;
    hb_font_t* m_hbFont = nullptr;
};
