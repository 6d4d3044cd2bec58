#include "support-libs/fggraphics/GfFontEngine.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/GfEngineLock.h"
#include "support-libs/fggraphics/GfEffectDefinition.h"

#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <sys/stat.h>

namespace {

std::mutex g_instanceLock;
std::unique_ptr<GfFontEngine> g_instance;

bool SameMetrics(const FT_Size_Metrics& a, const FT_Size_Metrics& b)
{
    return a.x_ppem == b.x_ppem && a.y_ppem == b.y_ppem && a.x_scale == b.x_scale && a.y_scale == b.y_scale &&
           a.ascender == b.ascender && a.descender == b.descender && a.height == b.height &&
           a.max_advance == b.max_advance;
}

// A block of a face's glyph pixels offered to the font library for the
// bitmap of the glyph it renders next on this thread: the allocation of
// exactly the offered size takes it, so that the library renders the bitmap
// straight into the place where the glyph record keeps it, and the
// library's freeing of it (should the rendering fail) is ignored.
struct PixelOffer {
    std::uint8_t* block = nullptr;  // offered, not yet taken
    long bytes = 0;
    std::uint8_t* taken = nullptr;  // taken by the library, not yet handed back
};
thread_local PixelOffer t_pixelOffer;

// Blocks the library took when offered but did not render a bitmap into:
// it keeps them for something of its own and frees them some time later,
// perhaps on another thread. They stay allocated for good (with the face's
// other glyph pixels), freeing them is ignored, and nothing is offered
// again. The library's renderer allocates the bitmap before anything else,
// so this is not expected to happen.
std::atomic<bool> g_offersRefused{false};
std::mutex g_strayLock;
// Once one is kept no block is offered any more, so only blocks offered
// before on other threads can follow it.
void* g_strayBlocks[64] = {};
std::size_t g_strayCount = 0;

[[gnu::cold]] void KeepStrayBlock(void* block)
{
    std::lock_guard<std::mutex> lock(g_strayLock);
    g_offersRefused.store(true, std::memory_order_release);
    if (g_strayCount < std::size(g_strayBlocks)) g_strayBlocks[g_strayCount++] = block;
}

[[gnu::cold]] bool IsStrayBlock(void* block)
{
    std::lock_guard<std::mutex> lock(g_strayLock);
    return std::find(g_strayBlocks, g_strayBlocks + g_strayCount, block) != g_strayBlocks + g_strayCount;
}

// The font library's allocation functions: byte arrays from new[], so that
// a bitmap it renders may be held by a glyph record's bitmap, which frees
// with delete[] (or, for an offered block, not at all).
void* AllocateBlock(FT_Memory, long size)
{
    PixelOffer& offer = t_pixelOffer;
    if (offer.block && size == offer.bytes) [[unlikely]] {
        offer.taken = offer.block;
        offer.block = nullptr;
        return offer.taken;
    }
    return size > 0 ? new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)] : nullptr;
}

void FreeBlock(FT_Memory, void* block)
{
    PixelOffer& offer = t_pixelOffer;
    if (block && block == offer.taken) [[unlikely]] {
        offer.taken = nullptr;
        return;
    }
    if (g_offersRefused.load(std::memory_order_acquire) && block && IsStrayBlock(block)) [[unlikely]] return;
    delete[] static_cast<std::uint8_t*>(block);
}

void* ReallocateBlock(FT_Memory memory, long currentSize, long newSize, void* block)
{
    void* grown = AllocateBlock(memory, newSize);
    if (!grown) return nullptr;  // the old block stays the caller's
    if (block) {
        std::memcpy(grown, block, static_cast<std::size_t>(std::max(0L, std::min(currentSize, newSize))));
        FreeBlock(memory, block);
    }
    return grown;
}

}  // namespace

// An outline reaching further than eight em squares (plus a margin for
// small sizes) in either direction: real fonts stay within a few em (the
// tallest mathematical delimiters reach about four), so it comes from a
// damaged font (a wrong unitsPerEm, corrupt points or hinting) and would
// make the font library allocate and fill a bitmap of up to 64K x 64K
// pixels. Such a glyph is treated as one that cannot be rendered.
bool GfFontEngine::outlineFits(FT_Face face)
{
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || !face->size) return true;
    const FT_Pos em = std::max<FT_Pos>(face->size->metrics.x_ppem, face->size->metrics.y_ppem);
    const FT_Pos limit = (8 * em + 64) * 64;  // 26.6 fixed point
    // Loading the glyph presets the bitmap's size from the outline's box,
    // its edges rounded to whole pixels (none when not preset): a preset
    // size inside the limit by more than that rounding answers without a
    // second walk over the outline's points.
    const FT_Pos presetWidth = static_cast<FT_Pos>(slot->bitmap.width);
    const FT_Pos presetRows = static_cast<FT_Pos>(slot->bitmap.rows);
    if (presetWidth > 0 && presetRows > 0 && (presetWidth + 2) * 64 <= limit && (presetRows + 2) * 64 <= limit)
        return true;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    return box.xMax - box.xMin <= limit && box.yMax - box.yMin <= limit;
}

GfFontEngine* GfFontEngine::getInstance()
{
    // Creation is guarded although drawing is serialised: a thumbnail thread
    // may be the first to draw text.
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (!g_instance) {
        std::unique_ptr<GfFontEngine> made(new (std::nothrow) GfFontEngine());
        if (!made || !made->isReady()) return nullptr;
        g_instance = std::move(made);
    }
    return g_instance.get();
}

void GfFontEngine::releaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    g_instance.reset();
}

GfFontEngine::GfFontEngine()
{
    m_memory.user = nullptr;
    m_memory.alloc = AllocateBlock;
    m_memory.free = FreeBlock;
    m_memory.realloc = ReallocateBlock;
    // What FT_Init_FreeType does, over the engine's own memory functions.
    if (FT_New_Library(&m_memory, &m_library) == 0) {
        FT_Add_Default_Modules(m_library);
        FT_Set_Default_Properties(m_library);
    } else {
        m_library = nullptr;
        TraceMessage("%s(%i) : ", "GfFontEngine", __LINE__);
        TraceMessage("ERROR: the font library could not be initialised\n");
    }
    m_glyphCache = std::make_unique<GfCache<GfGlyph>>(kGlyphCacheBytes, "Font Glyph");
}

GfFontEngine::~GfFontEngine()
{
    m_faceMap.clear();
    m_faceOrder.clear();  // metrics, glyphs, then each face is closed
    m_glyphCache.reset();
    if (m_library) FT_Done_Library(m_library);
    m_library = nullptr;
    m_idMap.clear();
}

std::int32_t GfFontEngine::getId(std::int32_t fontId, std::int32_t effect)
{
    GfEngineLock lock(GfEngineMutex::Map);
    const std::int32_t key = static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(effect & 0xFF) << 16) + static_cast<std::uint32_t>(fontId));
    auto it = m_idMap.find(key);
    if (it == m_idMap.end()) it = m_idMap.emplace(key, m_idCounter++).first;
    return it->second;
}

GfGlyph* GfFontEngine::findGlyph(std::int32_t key)
{
    return m_glyphCache->find(key);
}

GfGlyph* GfFontEngine::cacheGlyph(std::unique_ptr<GfGlyph> glyph, std::int32_t key)
{
    if (!glyph) return nullptr;
    GfGlyph* held = glyph.get();
    const std::int32_t bytes = glyph->byteSize;
    return m_glyphCache->insert(key, std::move(glyph), bytes) ? held : nullptr;
}

GfFaceRecord* GfFontEngine::openFace(const std::string& name, const std::string& path, long faceIndex)
{
    // A negative index would ask the font library only whether the file is
    // a font, answering a face without glyphs.
    if (name.empty() || path.empty() || faceIndex < 0 || !m_library) return nullptr;
    auto found = m_faceMap.find(name);
    if (found != m_faceMap.end()) {
        for (auto it = m_faceOrder.begin(); it != m_faceOrder.end(); ++it) {
            if (it->get() == found->second) {
                std::unique_ptr<GfFaceRecord> record = std::move(*it);
                m_faceOrder.erase(it);
                m_faceOrder.push_front(std::move(record));
                break;
            }
        }
        return found->second;
    }

    // Only a regular file is handed to the font library: a pipe or device
    // named by a project would block or feed it endless data.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;

    auto record = std::make_unique<GfFaceRecord>(name, path, faceIndex);
    if (FT_New_Face(m_library, path.c_str(), faceIndex, &record->face) != 0 || !record->face) {
        record->face = nullptr;
        TraceMessage("%s(%i) : ", "GfFontEngine", __LINE__);
        TraceMessage("WATCH: cannot open the font file of face '%s'\n", name.c_str());
        return nullptr;
    }
    FT_Face face = record->face;
    if (!face->charmap) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    if (!face->charmap) FT_Select_Charmap(face, FT_ENCODING_APPLE_ROMAN);
    if (!face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    record->kerning = (face->face_flags & FT_FACE_FLAG_KERNING) != 0;

    GfFaceRecord* raw = record.get();
    m_faceMap[name] = raw;
    m_faceOrder.push_front(std::move(record));
    if (m_faceOrder.size() > kMaxOpenFaces) {
        m_faceMap.erase(m_faceOrder.back()->name);
        m_faceOrder.pop_back();
    }
    return raw;
}

bool GfFontEngine::setCharSize(GfFaceRecord* face, std::int32_t size)
{
    if (!face || !face->face || size <= 0) return false;
    FT_Face ft = face->face;
    // The face already at that size (nobody changed it since): setting it
    // again would change nothing but throw away the hinting set-up, which
    // costs more than rendering a small glyph.
    if (face->charSize == size && ft->size && SameMetrics(ft->size->metrics, face->charSizeMetrics)) return true;
    face->charSize = 0;
    if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(size) * 64, 96, 96) != 0 || !ft->size) return false;
    face->charSize = size;
    face->charSizeMetrics = ft->size->metrics;
    return true;
}

const GfSizeMetrics* GfFontEngine::getSizeMetrics(GfFaceRecord* face, std::int32_t size)
{
    if (!setCharSize(face, size)) return nullptr;
    auto it = face->sizeMetrics.find(size);
    if (it != face->sizeMetrics.end()) return &it->second;
    const FT_Size_Metrics& metrics = face->face->size->metrics;
    GfSizeMetrics entry;
    entry.size = size;
    entry.ascent = static_cast<std::int32_t>(metrics.ascender >> 6);
    entry.descent = static_cast<std::int32_t>(metrics.descender >> 6);
    entry.lineHeight = entry.ascent - entry.descent;
    return &face->sizeMetrics.emplace(size, entry).first->second;
}

std::uint32_t GfFontEngine::faceGlyphKey(std::int32_t effect, std::int32_t size, std::uint16_t character)
{
    return (static_cast<std::uint32_t>(effect & 0x3F) << 26) |
           (static_cast<std::uint32_t>((size - 1) & 0x3FF) << 16) | character;
}

const GfGlyph* GfFontEngine::getFaceGlyph(GfFaceRecord* face, std::uint16_t character, std::int32_t size,
                                          const GfEffectDefinition* effectDefinition)
{
    if (!face || !face->face || size <= 0) return nullptr;
    std::int32_t effect = 0;
    if (effectDefinition) {
        VARIANT number;
        std::int64_t value = 0;
        if (effectDefinition->GetNumber(&number, 0) == S_OK && number.GetInteger(value)) effect = static_cast<std::int32_t>(value);
    }
    // A number outside 1-63 means no effect: the glyph is filed, and drawn,
    // as the plain glyph, so it must not carry a mask either.
    if (effect < 1 || effect > 63) {
        effect = 0;
        effectDefinition = nullptr;
    }
    if (size > kMaxFaceGlyphSize) size = kMaxFaceGlyphSize;

    const std::uint32_t key = faceGlyphKey(effect, size, character);
    if (const GfGlyph* held = face->glyphs.find(key)) return held;

    if (!setCharSize(face, size)) return nullptr;
    const FT_UInt index = charIndex(face, character);
    if (FT_Load_Glyph(face->face, index, FT_LOAD_NO_BITMAP) != 0) return nullptr;
    FT_GlyphSlot slot = face->face->glyph;

    const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
    if (!outlineFits(face->face)) {
        if (character != 32) return nullptr;
        GfGlyph* raw = face->glyphs.add(key);
        raw->advance = static_cast<std::int32_t>(slot->advance.x >> 6);
        raw->updateSize();
        return raw;
    }
    const GfEffectMask::Plan* plan = effectDefinition ? face->effectPlan(size, effect, *effectDefinition) : nullptr;
    // The bitmap the library is about to render (its size preset by the
    // load) and the mask go into one block of the face's glyph pixels: the
    // library renders straight into it, and the record keeps it as it
    // stands, with no allocation of its own.
    std::size_t bitmapBytes = 0;
    const std::size_t blockBytes = outline ? GfGlyph::slotBlockBytes(slot, plan, bitmapBytes) : 0;
    std::uint8_t* const block = blockBytes > 0 && !g_offersRefused.load(std::memory_order_relaxed)
                                    ? face->glyphs.allocatePixels(blockBytes)
                                    : nullptr;
    if (block) t_pixelOffer = {block, static_cast<long>(bitmapBytes), nullptr};
    const bool rendered = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
    const bool inBlock = block && t_pixelOffer.taken == block;
    t_pixelOffer = {};
    // However this ends (an early return, a record that cannot be filed),
    // the slot lets go of the block, which the library must never free,
    // and a block no record holds goes back to the face.
    struct BlockGuard {
        FT_GlyphSlot slot;
        GfFaceGlyphs& glyphs;
        std::uint8_t* block;
        std::size_t bytes;
        const GfGlyph* record = nullptr;
        bool stray = false;
        ~BlockGuard()
        {
            if (!block || stray) return;
            if (slot->bitmap.buffer == block) slot->bitmap.buffer = nullptr;
            if (!record || record->bitmap.get() != block) glyphs.giveBack(block, bytes);
        }
    } guard{slot, face->glyphs, block, blockBytes};
    if (inBlock && slot->bitmap.buffer != block) [[unlikely]] {
        guard.stray = true;
        KeepStrayBlock(block);
        face->glyphs.keepPixelsForever();
    }
    if (!rendered && character != 32) return nullptr;
    GfGlyph* raw = face->glyphs.add(key);
    guard.record = raw;
    if (rendered) {
        if (inBlock && raw->fillFromSlot(slot, plan, &m_effectScratch, block)) return raw;
        // A bitmap the library rendered from the outline into a block of its
        // own (from the engine's memory functions) is taken as it stands,
        // and the slot lets go of it (the library frees no null buffer); a
        // bitmap in the face's block the record cannot keep is copied, and
        // the guard lets go of the block.
        raw->copyFromSlot(slot, outline && slot->bitmap.buffer != block);
        raw->setEffect(plan, &m_effectScratch);
    } else {
        raw->advance = static_cast<std::int32_t>(slot->advance.x >> 6);
        raw->updateSize();
    }
    return raw;
}

std::int32_t GfFontEngine::getKerning(GfFaceRecord* face, std::uint16_t leftCharacter,
                                      std::uint16_t rightCharacter, std::int32_t size)
{
    if (!face || !face->face || !face->kerning || !setCharSize(face, size)) return 0;
    FT_Vector vector{};
    if (FT_Get_Kerning(face->face, charIndex(face, leftCharacter), charIndex(face, rightCharacter),
                       FT_KERNING_DEFAULT, &vector) != 0)
        return 0;
    return static_cast<std::int32_t>(vector.x >> 6);
}

FT_UInt GfFontEngine::charIndex(GfFaceRecord* face, std::uint32_t character)
{
    if (!face || !face->face) return 0;
    FT_UInt index = FT_Get_Char_Index(face->face, character);
    if (index == 0) index = FT_Get_Char_Index(face->face, character | 0xF000);
    return index;
}
