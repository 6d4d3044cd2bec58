// Character maps over a font's big-endian 'cmap' table: the mapper owns the
// table's bytes and answers the glyph index of a character from one Unicode
// subtable (format 4 for the basic plane, format 12 for all of Unicode).
// Every read is checked against the table's bytes: a damaged table maps
// characters to 0 and never reads past its end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CMAPMapper {
public:
    virtual std::uint32_t map(std::uint32_t character) const = 0;
    virtual ~CMAPMapper() = default;

    // The mapper of the table's Microsoft UCS-4 (3,10) subtable when there is
    // one, else of its Unicode BMP (3,1) subtable; null when neither exists
    // or the chosen subtable has another format or is cut short. The mapper
    // takes the bytes.
    static std::unique_ptr<CMAPMapper> createUnicodeMapper(std::vector<std::uint8_t> table);

protected:
    explicit CMAPMapper(std::vector<std::uint8_t> table) : m_table(std::move(table)) {}
    // Big-endian reads; 0 past the end.
    std::uint32_t u16(std::size_t at) const noexcept
    {
        const std::size_t size = m_table.size();
        if (at >= size || size - at < 2) return 0;
        const std::uint8_t* p = m_table.data() + at;
        return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
    }
    std::uint32_t u32(std::size_t at) const noexcept
    {
        const std::size_t size = m_table.size();
        if (at >= size || size - at < 4) return 0;
        const std::uint8_t* p = m_table.data() + at;
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    }

    std::vector<std::uint8_t> m_table;
};

class CMAPFormat4Mapper : public CMAPMapper {
public:
    // subtable: the offset of the format-4 subtable in the table.
    CMAPFormat4Mapper(std::vector<std::uint8_t> table, std::size_t subtable);
    std::uint32_t map(std::uint32_t character) const override;

private:
    std::size_t m_endCodes = 0, m_startCodes = 0, m_deltas = 0, m_rangeOffsets = 0, m_limit = 0;
    std::uint32_t m_segCount = 0, m_entrySelector = 0, m_rangeShift = 0;
};

class CMAPGroupMapper : public CMAPMapper {
public:
    // subtable: the offset of the format-12 subtable in the table.
    CMAPGroupMapper(std::vector<std::uint8_t> table, std::size_t subtable);
    std::uint32_t map(std::uint32_t character) const override;

private:
    std::size_t m_groups = 0;
    std::uint32_t m_groupCount = 0;
};
