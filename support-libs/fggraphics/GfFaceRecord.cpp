#include "support-libs/fggraphics/GfFaceRecord.h"

#include <algorithm>

GfFaceRecord::GfFaceRecord(std::string faceName, std::string facePath, long index)
    : name(std::move(faceName)), path(std::move(facePath)), faceIndex(index)
{
}

GfFaceRecord::~GfFaceRecord()
{
    sizeMetrics.clear();
    glyphs.clear();
    if (face) FT_Done_Face(face);
}

namespace {

std::size_t SlotOf(std::uint32_t key, std::size_t mask) noexcept
{
    return static_cast<std::size_t>((key * 0x9E3779B1u) >> 7) & mask;
}

}  // namespace

const GfGlyph* GfFaceGlyphs::find(std::uint32_t key) const noexcept
{
    if (m_slots.empty()) return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (!slot.glyph) return nullptr;
        if (slot.key == key) return slot.glyph;
    }
}

GfGlyph* GfFaceGlyphs::add(std::uint32_t key)
{
    if (2 * (m_store.size() + 1) > m_slots.size()) grow();
    GfGlyph* glyph = &m_store.emplace_back();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (!slot.glyph) {
            slot = Slot{key, glyph};
            return glyph;
        }
    }
}

void GfFaceGlyphs::grow()
{
    std::vector<Slot> slots(std::max<std::size_t>(64, 2 * m_slots.size()));
    const std::size_t mask = slots.size() - 1;
    for (const Slot& old : m_slots) {
        if (!old.glyph) continue;
        std::size_t at = SlotOf(old.key, mask);
        while (slots[at].glyph) at = (at + 1) & mask;
        slots[at] = old;
    }
    m_slots = std::move(slots);
}

void GfFaceGlyphs::clear()
{
    m_slots.clear();
    m_store.clear();
}
