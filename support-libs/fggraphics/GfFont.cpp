/*
 * Turns a font file at one size into glyph numbers, rendered glyphs, advances, kerning and a
 * HarfBuzz font that calls back for tables, glyph numbers and advances. Instances of one path
 * share a FreeType face but keep their own size object, so sizing and rendering run under the
 * library lock, with activate before them. setFontFile comes first, then setFontSize, which resets
 * metrics, advances and character map. Rendered glyphs go to the engine's cache, which the
 * shaper's advances reach through getGlyphAdvance.
 */
#include "support-libs/fggraphics/GfFont.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/CFGDocManager.h"
#include "support-libs/fggraphics/GfEngineLock.h"
#include "support-libs/fggraphics/GfFontEngine.h"

#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

// One open face of a font file, shared by every instance of that path; each
// instance keeps its own size object on it and activates it before use.
struct GfSharedFace {
    FT_Face face = nullptr;
    std::string path;
    ~GfSharedFace()
    {
        if (face) FT_Done_Face(face);
    }
};

namespace {

CFGDocManager* g_docManager = nullptr;

// The shared faces by path; used under "GfFontEngLibrary" only.
std::map<std::string, std::weak_ptr<GfSharedFace>>& SharedFaces()
{
    static std::map<std::string, std::weak_ptr<GfSharedFace>> faces;
    return faces;
}

hb_blob_t* ReferenceTable(hb_face_t*, hb_tag_t tag, void* user)
{
    hb_blob_t* blob = static_cast<GfFont*>(user)->getFontTable(tag);
    // HarfBuzz releases the blob it gets, which is why getFontTable hands over a reference of its
    // own; a missing table becomes the empty blob, which needs no counting.
    return blob ? blob : hb_blob_get_empty();
}

hb_bool_t NominalGlyph(hb_font_t*, void* user, hb_codepoint_t character, hb_codepoint_t* glyph, void*)
{
    *glyph = static_cast<const GfFont*>(user)->mapCharToGlyph(character);
    return *glyph != 0;
}

// The shaper asks for a run's characters at once; it stops at the first
// that has no glyph.
unsigned NominalGlyphs(hb_font_t*, void* user, unsigned count, const hb_codepoint_t* character, unsigned stride,
                       hb_codepoint_t* glyph, unsigned glyphStride, void*)
{
    const auto* font = static_cast<const GfFont*>(user);
    for (unsigned i = 0; i < count; ++i) {
        *glyph = font->mapCharToGlyph(*character);
        if (*glyph == 0) return i;
        character = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(character) + stride);
        glyph = reinterpret_cast<hb_codepoint_t*>(reinterpret_cast<char*>(glyph) + glyphStride);
    }
    return count;
}

// The advance in 26.6, rounded to the nearest; advances are whole pixels,
// whose 26.6 form is exact.
hb_position_t Advance64(GfFont* font, hb_codepoint_t glyph)
{
    GfPointF advance;
    font->getGlyphAdvance(glyph, advance);
    const float scaled = advance.x * 64.0f;
    const float whole = std::trunc(scaled);
    // The bound is the largest float below 2^31, so the cast stays within the 32-bit position; an
    // advance of 7 pixels gives 448.
    if (whole == scaled && std::fabs(whole) < 2147483520.0f) return static_cast<hb_position_t>(whole);
    return static_cast<hb_position_t>(std::lround(scaled));
}

hb_position_t HorizontalAdvance(hb_font_t*, void* user, hb_codepoint_t glyph, void*)
{
    return Advance64(static_cast<GfFont*>(user), glyph);
}

void HorizontalAdvances(hb_font_t*, void* user, unsigned count, const hb_codepoint_t* glyph, unsigned stride,
                        hb_position_t* advance, unsigned advanceStride, void*)
{
    auto* font = static_cast<GfFont*>(user);
    for (unsigned i = 0; i < count; ++i) {
        *advance = Advance64(font, *glyph);
        glyph = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyph) + stride);
        advance = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advance) + advanceStride);
    }
}

hb_font_funcs_t* ShaperFuncs()
{
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* f = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(f, NominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_nominal_glyphs_func(f, NominalGlyphs, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(f, HorizontalAdvance, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advances_func(f, HorizontalAdvances, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

}  // namespace

void GfFont::setDocManager(CFGDocManager* docManager)
{
    g_docManager = docManager;
}

std::size_t GfFont::sharedFaceCount()
{
    GfEngineLock lock(GfEngineMutex::Library);
    std::size_t count = 0;
    for (const auto& entry : SharedFaces())
        if (!entry.second.expired()) ++count;
    return count;
}

namespace {

// Serials count up from 1 across all fonts. A font takes a new one when made and again in
// setFontFile and setFontSize, so two equal serials mean the same font with no such change in
// between.
std::uint64_t NextLayoutSerial()
{
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

}  // namespace

GfFont::GfFont(std::int32_t fontId)
    : m_fontId(fontId), m_engine(GfFontEngine::getInstance()), m_layoutSerial(NextLayoutSerial())
{
}

// The HarfBuzz objects go first, while the face their table callback reads is still open. The size
// object must go before the shared face, because closing a face frees its sizes as well.
GfFont::~GfFont()
{
    GfEngineLock lock(GfEngineMutex::Library);
    if (m_hbFont) hb_font_destroy(m_hbFont);
    if (m_hbParent) hb_font_destroy(m_hbParent);
    if (m_hbFace) hb_face_destroy(m_hbFace);
    for (auto& entry : m_tables) hb_blob_destroy(entry.second);
    m_tables.clear();
    m_charMap.reset();
    if (m_ftSize) FT_Done_Size(m_ftSize);
    m_ftSize = nullptr;
    m_face = nullptr;
    if (m_shared) {
        const std::string path = m_shared->path;
        m_shared.reset();
        auto found = SharedFaces().find(path);
        if (found != SharedFaces().end() && found->second.expired()) SharedFaces().erase(found);
    }
}

std::int32_t GfFont::setFontFile(const std::string& path)
{
    GfEngineLock lock(GfEngineMutex::Library);
    m_layoutSerial = NextLayoutSerial();
    m_path = path;
    m_openError = 0;
    auto& faces = SharedFaces();
    auto found = faces.find(path);
    if (found != faces.end()) m_shared = found->second.lock();
    if (!m_shared) {
        FT_Error error = FT_Err_Cannot_Open_Resource;
        // Only a regular file goes to the font library: a pipe or device
        // named by a project would block it or feed it endless data.
        struct stat info {};
        auto shared = std::make_shared<GfSharedFace>();
        shared->path = path;
        if (m_engine && m_engine->library() && !path.empty() && stat(path.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            error = FT_New_Face(m_engine->library(), path.c_str(), 0, &shared->face);
        if (!m_engine || !m_engine->library()) error = FT_Err_Invalid_Library_Handle;
        if (error != 0 || !shared->face) {
            shared->face = nullptr;
            m_openError = error != 0 ? error : FT_Err_Cannot_Open_Resource;
            RVL_TRACE_WHERE();
            TraceMessage("GfFont::setFontFile=%s Err=%d", path.c_str(), static_cast<int>(m_openError));
            return m_openError;
        }
        FT_Face face = shared->face;
        // FreeType picks a Unicode charmap itself when there is one; a font without gets its
        // symbol map, then the Apple Roman one, then whichever comes first.
        if (!face->charmap) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
        if (!face->charmap) FT_Select_Charmap(face, FT_ENCODING_APPLE_ROMAN);
        if (!face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
        // The map holds only a weak pointer, so the face closes with the last font that uses it.
        faces[path] = shared;
        m_shared = std::move(shared);
    }
    m_face = m_shared->face;
    m_kerning = (m_face->face_flags & FT_FACE_FLAG_KERNING) != 0;
    forgetGlyphsOf();
    return 0;
}

// Makes this font's size the current one of the shared face, which another instance may have
// switched since. The caller holds the library lock and keeps it until its work on the face is
// done.
bool GfFont::activate()
{
    if (!m_face || !m_ftSize) return false;
    if (m_face->size != m_ftSize && FT_Activate_Size(m_ftSize) != 0) return false;
    return true;
}

bool GfFont::setFontSize(std::int32_t size)
{
    GfEngineLock lock(GfEngineMutex::Library);
    if (!m_face) return false;
    m_layoutSerial = NextLayoutSerial();
    // Stays false on each early return below, so getGlyph renders nothing new and getKerning
    // answers 0 until a size succeeds.
    m_sized = false;
    m_ascent = m_descent = m_lineHeight = 0;
    if (size < 1 || size > kMaxFontSize) {
        RVL_TRACE_WHERE();
        TraceMessage("GfFont::setFontSize size=%d outside 1..%d: nothing is drawn in it", static_cast<int>(size),
                     static_cast<int>(kMaxFontSize));
        return false;
    }
    if (!m_ftSize && FT_New_Size(m_face, &m_ftSize) != 0) m_ftSize = nullptr;
    // The size is in points at 96 dpi, in 26.6 form: 12 becomes 768, which FreeType turns into 16
    // pixels per em. The zero width means the same as the height.
    if (!activate() || FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(size) * 64, 96, 96) != 0 ||
        !m_face->size)
        return false;
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    // Shifting by 6 turns 26.6 into whole pixels, rounding down: a descender of -256 gives -4, an
    // ascender of 960 gives 15, and the line height below becomes 19.
    m_descent = static_cast<std::int32_t>(metrics.descender >> 6);
    m_ascent = static_cast<std::int32_t>(metrics.ascender >> 6);
    m_size = size;
    m_lineHeight = m_ascent - m_descent;
    m_unitsPerEm = m_face->units_per_EM;
    m_leading = m_face->height - m_ascent - m_descent;
    m_sized = true;
    // -1 marks an advance not known yet; refilling the table also drops those of the size before.
    m_advances.assign(static_cast<std::size_t>(std::clamp<FT_Long>(m_face->num_glyphs, 0, 0x10000)), -1);
    initCharMap();
    return true;
}

// Expects the library lock. The first load passes no buffer and only asks for the length, the
// second copies the table. An absent, empty or unreadable table comes back as an empty vector.
std::vector<std::uint8_t> GfFont::readFontTable(std::uint32_t tag)
{
    std::vector<std::uint8_t> bytes;
    // Tag 0 would be the whole file.
    if (!m_face || tag == 0) return bytes;
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(m_face, tag, 0, nullptr, &length) != 0 || length == 0) return bytes;
    // A table cannot be longer than the file it is in.
    if (m_face->stream && length > m_face->stream->size) return bytes;
    bytes.resize(length);
    if (FT_Load_Sfnt_Table(m_face, tag, 0, bytes.data(), &length) != 0) bytes.clear();
    return bytes;
}

// A new blob ends up with two references: one stays with the cache, the other goes to the caller,
// who must release it. Its malloc copy is freed along with the last reference.
hb_blob_t* GfFont::getFontTable(std::uint32_t tag)
{
    GfEngineLock lock(GfEngineMutex::Library);
    auto found = m_tables.find(tag);
    if (found != m_tables.end()) return hb_blob_reference(found->second);
    std::vector<std::uint8_t> bytes = readFontTable(tag);
    if (bytes.empty()) return nullptr;
    void* data = std::malloc(bytes.size());
    if (!data) return nullptr;
    std::memcpy(data, bytes.data(), bytes.size());
    hb_blob_t* blob = hb_blob_create(static_cast<const char*>(data), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, data, std::free);
    if (m_tables.size() >= kTableCacheSize) {
        // The cache gives up its reference only: a table still held by the
        // shaper lives on until the shaper lets it go.
        hb_blob_destroy(m_tables.begin()->second);
        m_tables.erase(m_tables.begin());
    }
    m_tables.emplace(tag, blob);
    return hb_blob_reference(blob);
}

std::vector<std::uint32_t> GfFont::cachedTableTags() const
{
    std::vector<std::uint32_t> tags;
    for (const auto& entry : m_tables) tags.push_back(entry.first);
    return tags;
}

// Answers 2 when no mapper can be made of the cmap table; setFontSize goes on regardless, as
// lookUpGlyph then asks the face's own charmap.
std::int32_t GfFont::initCharMap()
{
    m_charMap = CMAPMapper::createUnicodeMapper(readFontTable(FT_MAKE_TAG('c', 'm', 'a', 'p')));
    forgetGlyphsOf();
    return m_charMap ? 0 : 2;
}

FT_UInt GfFont::faceCharIndex(std::uint32_t character) const
{
    FT_UInt index = FT_Get_Char_Index(m_face, character);
    // Symbol charmaps file their characters from 0xF000 up, so 0x41 without a glyph is tried again
    // as 0xF041.
    if (index == 0) index = FT_Get_Char_Index(m_face, character | 0xF000);
    return index;
}

void GfFont::forgetGlyphsOf()
{
    for (auto& slot : m_glyphOf) slot.store(0, std::memory_order_relaxed);
}

std::uint32_t GfFont::lookUpGlyph(std::uint32_t character) const
{
    if (m_charMap) return m_charMap->map(character);
    return faceCharIndex(character);
}

std::uint32_t GfFont::mapCharToGlyph(std::uint32_t character) const
{
    if (!m_charMap && !m_face) {
        RVL_TRACE_WHERE();
        TraceMessage("Invalid face!\n");
        return 0;
    }
    // Characters beyond Unicode are rare and would not fit the slot's key.
    if (character > 0x10FFFF) return lookUpGlyph(character);
    std::atomic<std::uint64_t>& slot = m_glyphOf[character & (kGlyphOfSlots - 1)];
    // The upper half holds the character plus 1, so an emptied slot of 0 matches no character; the
    // lower half holds the glyph. Character 0x41 with glyph 36 is stored as 0x0000004200000024.
    // Characters that share a slot replace one another, and since both halves travel in one atomic
    // word, relaxed order cannot pair a character with another's glyph.
    const std::uint64_t key = static_cast<std::uint64_t>(character + 1) << 32;
    const std::uint64_t held = slot.load(std::memory_order_relaxed);
    if ((held & ~std::uint64_t{0xFFFFFFFF}) == key) return static_cast<std::uint32_t>(held);
    const std::uint32_t glyph = lookUpGlyph(character);
    slot.store(key | glyph, std::memory_order_relaxed);
    return glyph;
}

const GfGlyph* GfFont::getGlyph(std::uint32_t glyphIndex, std::int32_t effect)
{
    GfEngineLock lock(GfEngineMutex::Library);
    if (!m_engine) return nullptr;
    // Notes the advance on cache hits and new glyphs alike, which lets getGlyphAdvance answer from
    // its table next time.
    auto remember = [this, glyphIndex](const GfGlyph* glyph) {
        if (glyph && glyphIndex < m_advances.size()) m_advances[glyphIndex] = glyph->advance;
        return glyph;
    };
    if (!m_haveId || effect != m_idEffect) {
        m_id = m_engine->getId(m_fontId, effect);
        m_idEffect = effect;
        m_haveId = true;
    }
    const std::int32_t id = m_id;
    // Id 3 with glyph 36 gives 0x00030024; shifting as unsigned keeps a large id from overflowing
    // a signed value.
    const std::int32_t key =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(id) << 16) + (glyphIndex & 0xFFFF));
    if (GfGlyph* cached = m_engine->findGlyph(key)) return remember(cached);

    FT_Error error = 1;
    if (m_sized && activate()) {
        error = FT_Load_Glyph(m_face, glyphIndex, FT_LOAD_NO_BITMAP);
        // A damaged outline far beyond its em square is not rendered.
        if (error == 0 && !GfFontEngine::outlineFits(m_face)) error = FT_Err_Invalid_Outline;
        if (error == 0) error = FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL);
    }
    std::unique_ptr<GfGlyph> glyph(new (std::nothrow) GfGlyph());
    if (error != 0 || !glyph) {
        RVL_TRACE_WHERE();
        TraceMessage("GfFont::getGlyph unable to render error=%d", static_cast<int>(error));
        if (!glyph) return nullptr;
    } else {
        // The glyph slot belongs to the shared face and the next load overwrites it, so its
        // contents are copied while the lock is held.
        glyph->copyFromSlot(m_face->glyph);
        // The low byte of the effect is the definition's number, and 0 means a plain glyph; the
        // full value still went into the id.
        if ((effect & 0xFF) != 0) {
            const GfEffectDefinition* definition = nullptr;
            if (g_docManager && g_docManager->GetEffectDefByNumber(effect & 0xFF, &definition) != 0)
                definition = nullptr;
            glyph->setEffect(definition);
        }
    }
    // A glyph that failed is cached empty as well, so that it is not
    // retried while it stays in the cache.
    return remember(m_engine->cacheGlyph(std::move(glyph), key));
}

// A table miss goes through getGlyph, which renders and caches the plain glyph as a side effect.
// Glyph numbers from 0xFFFE up have an advance of 0.
void GfFont::getGlyphAdvance(std::uint32_t glyph, GfPointF& advance)
{
    advance = GfPointF{};
    if (glyph >= 0xFFFE) return;
    if (glyph < m_advances.size() && m_advances[glyph] >= 0) {
        advance.x = static_cast<float>(m_advances[glyph]);
        return;
    }
    if (const GfGlyph* record = getGlyph(glyph, 0)) advance.x = static_cast<float>(record->advance);
}

// Loads the hinted outline at the current size and answers one point in whole pixels, rounded down
// (-10 in 26.6 gives -1). On false the point is left untouched.
bool GfFont::getGlyphPoint(std::uint32_t glyph, std::int32_t pointNumber, GfPointF& point)
{
    GfEngineLock lock(GfEngineMutex::Library);
    if (!m_sized || !activate() || FT_Load_Glyph(m_face, glyph, FT_LOAD_DEFAULT) != 0) return false;
    const FT_GlyphSlot slot = m_face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || pointNumber < 0 || pointNumber >= slot->outline.n_points)
        return false;
    point.x = static_cast<float>(slot->outline.points[pointNumber].x >> 6);
    point.y = static_cast<float>(slot->outline.points[pointNumber].y >> 6);
    return true;
}

// Takes characters, not glyph numbers, and finds them through the face's charmap rather than the
// mapper. The 26.6 distance comes grid-fitted, so -64 gives -1 pixel; a failure counts as no
// kerning.
std::int32_t GfFont::getKerning(std::uint32_t leftCharacter, std::uint32_t rightCharacter)
{
    GfEngineLock lock(GfEngineMutex::Library);
    if (!m_kerning || m_openError != 0 || !m_face || !m_sized || !activate()) return 0;
    FT_Vector vector{};
    if (FT_Get_Kerning(m_face, faceCharIndex(leftCharacter), faceCharIndex(rightCharacter), FT_KERNING_DEFAULT,
                       &vector) != 0)
        return 0;
    return static_cast<std::int32_t>(vector.x >> 6);
}

hb_font_t* GfFont::shaperFont()
{
    if (!isUsable()) return nullptr;
    if (m_hbFont) return m_hbFont;
    GfEngineLock lock(GfEngineMutex::Library);
    // HarfBuzz fetches tables through this pointer when it needs them, so the font must outlive
    // what is built here.
    m_hbFace = hb_face_create_for_tables(ReferenceTable, this, nullptr);
    hb_face_set_upem(m_hbFace, static_cast<unsigned>(std::max(1, m_unitsPerEm)));
    m_hbParent = hb_font_create(m_hbFace);
    // Positions in 26.6 pixels: the em square at this size.
    const FT_Size_Metrics& metrics = m_ftSize->metrics;
    // The scale is 16.16: 2048 units with a scale of 32768 (one half) give 1024, which is 16
    // pixels in 26.6.
    const int xScale = static_cast<int>(FT_MulFix(m_unitsPerEm, metrics.x_scale));
    const int yScale = static_cast<int>(FT_MulFix(m_unitsPerEm, metrics.y_scale));
    hb_font_set_scale(m_hbParent, xScale, yScale);
    hb_font_set_ppem(m_hbParent, metrics.x_ppem, metrics.y_ppem);
    m_hbFont = hb_font_create_sub_font(m_hbParent);
    hb_font_set_funcs(m_hbFont, ShaperFuncs(), this, nullptr);
    return m_hbFont;
}
