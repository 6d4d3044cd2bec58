#include "support-libs/fggraphics/GfFaceRecord.h"

#include <algorithm>

GfFaceRecord::GfFaceRecord(std::string faceName, std::string facePath, long index)
    : name(std::move(faceName)), path(std::move(facePath)), faceIndex(index)
{
}

GfFaceRecord::~GfFaceRecord()
{
    sizeMetrics.clear();
    m_slots.clear();
    glyphs.clear();
    if (face) FT_Done_Face(face);
}

namespace {

std::size_t SlotOf(std::uint32_t key, std::size_t mask) noexcept
{
    return static_cast<std::size_t>((key * 0x9E3779B1u) >> 7) & mask;
}

}  // namespace

const GfGlyph* GfFaceRecord::findIndexed(std::uint32_t key) const noexcept
{
    if (m_slots.empty()) return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (!slot.glyph) return nullptr;
        if (slot.key == key) return slot.glyph;
    }
}

void GfFaceRecord::index(std::uint32_t key, const GfGlyph* glyph)
{
    if (!glyph) return;
    if (2 * (m_indexed + 1) > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
        m_indexed = 0;
        for (const Slot& slot : old)
            if (slot.glyph) index(slot.key, slot.glyph);
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (!slot.glyph) {
            slot = Slot{key, glyph};
            ++m_indexed;
            return;
        }
        if (slot.key == key) {
            slot.glyph = glyph;
            return;
        }
    }
}
