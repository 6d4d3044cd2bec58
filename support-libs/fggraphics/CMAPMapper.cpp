/*
 * Maps Unicode characters to glyph numbers through a font's cmap table. createUnicodeMapper
 * chooses a subtable and moves the whole table into the mapper for its format, whose constructor
 * works out where the arrays or groups lie. map then searches by start code in halving steps and
 * checks the end code afterwards, since a character may fall in a gap between ranges. Glyph 0
 * means no mapping.
 */
#include "support-libs/fggraphics/CMAPMapper.h"

#include <algorithm>

namespace {

std::uint32_t Read16(const std::vector<std::uint8_t>& t, std::size_t at)
{
    // Testing the position first keeps the subtraction from wrapping. A read past the end gives 0,
    // which createUnicodeMapper takes as no records or an unknown format.
    if (at > t.size() || t.size() - at < 2) return 0;
    return static_cast<std::uint32_t>(t[at] << 8 | t[at + 1]);
}

std::uint32_t Read32(const std::vector<std::uint8_t>& t, std::size_t at)
{
    return Read16(t, at) << 16 | Read16(t, at + 2);
}

}  // namespace

std::unique_ptr<CMAPMapper> CMAPMapper::createUnicodeMapper(std::vector<std::uint8_t> table)
{
    const std::uint32_t records = Read16(table, 2);
    if (records == 0) return nullptr;
    std::size_t bmp = 0, ucs4 = 0;
    bool haveBmp = false, haveUcs4 = false;
    for (std::uint32_t i = 0; i < records; ++i) {
        // Records of 8 bytes follow the 4-byte header, so record 2 starts at byte 20. If the table
        // ends early, the records read so far still count.
        const std::size_t record = 4 + 8 * static_cast<std::size_t>(i);
        if (record + 8 > table.size()) break;
        if (Read16(table, record) != 3) continue;
        const std::uint32_t encoding = Read16(table, record + 2);
        const std::size_t offset = Read32(table, record + 4);
        if (encoding == 1) {
            bmp = offset;
            haveBmp = true;
        } else if (encoding == 10) {
            ucs4 = offset;
            haveUcs4 = true;
        }
    }
    if (!haveUcs4 && !haveBmp) return nullptr;
    // The full-range subtable is preferred, as the other kind covers only characters up to 0xFFFF.
    const std::size_t subtable = haveUcs4 ? ucs4 : bmp;
    switch (Read16(table, subtable)) {
    case 4: {
        auto mapper = std::make_unique<CMAPFormat4Mapper>(std::move(table), subtable);
        return mapper;
    }
    case 12: return std::make_unique<CMAPGroupMapper>(std::move(table), subtable);
    default: return nullptr;
    }
}

CMAPFormat4Mapper::CMAPFormat4Mapper(std::vector<std::uint8_t> table, std::size_t subtable)
    : CMAPMapper(std::move(table))
{
    // The subtable's own length bounds every read of it (cut to the table).
    const std::size_t length = u16(subtable + 2);
    m_limit = std::min(m_table.size(), subtable + length);
    // The header stores twice the count: 78 means 39 segments.
    m_segCount = u16(subtable + 6) / 2;
    m_entrySelector = u16(subtable + 10);
    m_rangeShift = u16(subtable + 12) / 2;  // as a segment index
    m_endCodes = subtable + 14;
    m_startCodes = m_endCodes + 2 * static_cast<std::size_t>(m_segCount) + 2;  // past the reserved pad
    m_deltas = m_startCodes + 2 * static_cast<std::size_t>(m_segCount);
    m_rangeOffsets = m_deltas + 2 * static_cast<std::size_t>(m_segCount);
    // With no segments map answers 0 for every character, so arrays that run past the limit are
    // not searched.
    if (m_rangeOffsets + 2 * static_cast<std::size_t>(m_segCount) > m_limit) m_segCount = 0;  // cut short
}

std::uint32_t CMAPFormat4Mapper::map(std::uint32_t character) const
{
    if (character >= 0x10000 || m_segCount == 0) return 0;
    auto start = [this](std::uint32_t i) { return u16(m_startCodes + 2 * static_cast<std::size_t>(i)); };
    // The search of the subtable's own header: the probe is the largest
    // power of two not above the segment count, and the range shift says
    // where the upper part of that size starts.
    std::uint32_t probe = m_entrySelector < 16 ? 1u << m_entrySelector : 0;
    // Finds the last segment starting at or below the character, relying on ascending start codes.
    // With 39 segments the selector is 5 and the shift 7: the search begins at 7 or 0, then tries
    // steps of 16, 8, 4, 2 and 1, reaching index 38 at most. The comparisons with m_segCount keep
    // the index in range even if the header's values disagree with the count.
    std::uint32_t index = 0;
    if (m_rangeShift < m_segCount && start(m_rangeShift) <= character) index = m_rangeShift;
    while (probe > 1) {
        probe >>= 1;
        if (index + probe < m_segCount && start(index + probe) <= character) index += probe;
    }
    const std::uint32_t end = u16(m_endCodes + 2 * static_cast<std::size_t>(index));
    if (character < start(index) || character > end) return 0;
    const std::uint32_t delta = u16(m_deltas + 2 * static_cast<std::size_t>(index));
    const std::size_t rangeOffsetAt = m_rangeOffsets + 2 * static_cast<std::size_t>(index);
    const std::uint32_t rangeOffset = u16(rangeOffsetAt);
    // The sum is taken modulo 65536, so a delta can act as a negative number: 0x41 with 0xFFE3
    // gives 0x24.
    if (rangeOffset == 0) return (character + delta) & 0xFFFF;
    // The glyph-index array entry lies rangeOffset bytes past the range
    // offset itself, one entry per character from the segment's start.
    const std::size_t at = rangeOffsetAt + rangeOffset + 2 * static_cast<std::size_t>(character - start(index));
    if (at + 2 > m_limit) return 0;
    return (u16(at) + delta) & 0xFFFF;
}

CMAPGroupMapper::CMAPGroupMapper(std::vector<std::uint8_t> table, std::size_t subtable)
    : CMAPMapper(std::move(table))
{
    m_groups = subtable + 16;
    const std::size_t length = u32(subtable + 4);
    // If the sum wraps around, the table's end serves as the limit.
    const std::size_t limit = std::min(m_table.size(), subtable + length < subtable ? m_table.size() : subtable + length);
    const std::uint32_t count = u32(subtable + 12);
    // Only the groups that lie inside the subtable are used.
    const std::size_t room = limit > m_groups ? (limit - m_groups) / 12 : 0;
    m_groupCount = static_cast<std::uint32_t>(std::min<std::size_t>(count, room));
}

std::uint32_t CMAPGroupMapper::map(std::uint32_t character) const
{
    if (m_groupCount == 0) return 0;
    auto group = [this](std::uint32_t i) { return m_groups + 12 * static_cast<std::size_t>(i); };
    // Becomes the largest power of two not above the group count. With 10 groups it is 8: the
    // search begins at 2 or 0, then steps of 4, 2 and 1 reach index 9 at most.
    std::uint32_t power = 1;
    while (power <= m_groupCount / 2) power <<= 1;
    std::uint32_t index = 0;
    if (character >= u32(group(m_groupCount - power))) index = m_groupCount - power;
    while (power > 1) {
        power >>= 1;
        if (index + power < m_groupCount && character >= u32(group(index + power))) index += power;
    }
    const std::uint32_t first = u32(group(index));
    const std::uint32_t last = u32(group(index) + 4);
    if (character < first || character > last) return 0;
    // Glyphs run in step with the characters of a group: if it starts at 0x1F600 with glyph 500,
    // 0x1F602 gets 502.
    return u32(group(index) + 8) + (character - first);
}
