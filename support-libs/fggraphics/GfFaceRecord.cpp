/*
 * Keeps what was rendered from one face: glyphs in pages found through an open-addressing table,
 * their pixels in chunks handed out front to back, and the readings of effect definitions. The
 * glyph and page stores are deques, whose elements stay put as they grow, so a glyph pointer holds
 * until clear. find and add must probe the table alike.
 */
#include "support-libs/fggraphics/GfFaceRecord.h"

#include <algorithm>
#include <new>

GfFaceRecord::GfFaceRecord(std::string faceName, std::string facePath, long index)
    : name(std::move(faceName)), path(std::move(facePath)), faceIndex(index)
{
}

// The glyphs go first and the face last; the FreeType library must still be open at that point.
GfFaceRecord::~GfFaceRecord()
{
    sizeMetrics.clear();
    glyphs.clear();
    if (face) FT_Done_Face(face);
}

const GfEffectMask::Plan* GfFaceRecord::readEffectPlan(std::int32_t size, std::int32_t effect,
                                                       const GfEffectDefinition& definition)
{
    // Many sizes and effects of one face: the oldest readings go (their
    // glyphs keep their masks; a glyph not yet built reads anew).
    if (m_effectPlans.size() >= kMaxEffectPlans) m_effectPlans.pop_front();
    try {
        EffectPlan& entry = m_effectPlans.emplace_back();
        entry.size = size;
        entry.effect = effect;
        entry.definition = &definition;
        // An unusable reading is kept as well, so that effectPlan answers null for its later
        // glyphs without reading again. An answered plan holds until 64 newer readings push it
        // out.
        entry.usable = entry.plan.read(definition);
        return entry.usable ? &entry.plan : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

std::size_t SlotOf(std::uint32_t group, std::size_t mask) noexcept
{
    // Group 1 multiplies to 0x9E3779B1, which shifted and masked with 15 gives slot 3; groups 2
    // and 3 land in slots 6 and 10, so neighbouring pages spread out.
    return static_cast<std::size_t>((group * 0x9E3779B1u) >> 7) & mask;
}

}  // namespace

GfFaceGlyphs::Page* GfFaceGlyphs::findPage(std::uint32_t group) const noexcept
{
    if (m_slots.empty()) return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = SlotOf(group, mask);; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (!slot.page || slot.group == group) return slot.page;
    }
}

const GfGlyph* GfFaceGlyphs::find(std::uint32_t key) const noexcept
{
    const Page* page = findPage(key >> kPageBits);
    return page ? page->glyphs[key & (kPageKeys - 1)] : nullptr;
}

GfGlyph* GfFaceGlyphs::add(std::uint32_t key)
{
    const std::uint32_t group = key >> kPageBits;
    Page* page = findPage(group);
    if (!page) {
        // Growing before the table is more than half full keeps empty slots in it, without which
        // the probe in findPage would not end for an absent group. Sixteen slots take 8 pages; the
        // ninth page doubles them.
        if (2 * (m_pages.size() + 1) > m_slots.size()) grow();
        page = &m_pages.emplace_back();
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = SlotOf(group, mask);
        while (m_slots[at].page) at = (at + 1) & mask;
        m_slots[at] = Slot{group, page};
    }
    GfGlyph* glyph = &m_store.emplace_back();
    page->glyphs[key & (kPageKeys - 1)] = glyph;
    return glyph;
}

void GfFaceGlyphs::grow()
{
    std::vector<Slot> slots(std::max<std::size_t>(16, 2 * m_slots.size()));
    const std::size_t mask = slots.size() - 1;
    for (const Slot& old : m_slots) {
        if (!old.page) continue;
        std::size_t at = SlotOf(old.group, mask);
        while (slots[at].page) at = (at + 1) & mask;
        slots[at] = old;
    }
    m_slots = std::move(slots);
}

std::uint8_t* GfFaceGlyphs::allocateChunk(std::size_t bytes) noexcept
{
    const bool own = bytes > kLargestChunk / 4;
    const std::size_t chunkBytes = own ? bytes : std::max(bytes, m_nextChunk);
    try {
        // Room is made first, so that push_back below cannot throw out of this noexcept method.
        m_chunks.reserve(m_chunks.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // operator new[] answers blocks on a 16-byte boundary.
    std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[chunkBytes]);
    if (!chunk) return nullptr;
    std::uint8_t* const block = chunk.get();
    m_chunks.push_back(std::move(chunk));
    if (!own) {
        // The rest of the chunk serves the next glyphs; what was left of the
        // one before is not used.
        m_free = block + bytes;
        m_freeBytes = chunkBytes - bytes;
        m_nextChunk = std::min(2 * m_nextChunk, kLargestChunk);
    }
    return block;
}

void GfFaceGlyphs::giveBack(std::uint8_t* block, std::size_t bytes) noexcept
{
    if (!block) return;
    bytes = blockBytes(bytes);
    if (m_free && block + bytes == m_free) {
        m_free = block;
        m_freeBytes += bytes;
    } else if (bytes > kLargestChunk / 4 && !m_chunks.empty() && m_chunks.back().get() == block) {
        // A block over 16384 bytes never starts a shared chunk, so a match with the last chunk's
        // start proves that nothing else lives in it.
        m_chunks.pop_back();  // a chunk of its own
    }
}

void GfFaceGlyphs::keepPixelsForever() noexcept
{
    for (std::unique_ptr<std::uint8_t[]>& chunk : m_chunks) static_cast<void>(chunk.release());
    m_chunks.clear();
    // The rest of the last chunk is not handed out any more.
    m_free = nullptr;
    m_freeBytes = 0;
}

void GfFaceGlyphs::clear()
{
    m_slots.clear();
    m_pages.clear();
    m_store.clear();  // before the pixels its glyphs point to
    m_chunks.clear();
    m_free = nullptr;
    m_freeBytes = 0;
    m_nextChunk = kFirstChunk;
}
