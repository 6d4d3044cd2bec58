// The table and bit stream shared by the LZW compressor and expander: the
// classic hashed LZW with 12-bit codes. Codes 0 to 255 stand for single
// bytes, 256 is the first code made, 4094 the last one, and 4095 ends the
// data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace CommLink {

struct CLzwTable {
    static constexpr int kSize = 5021;
    static constexpr int kBits = 12;
    static constexpr int kFirstCode = 256;
    static constexpr int kLastCode = 4094;
    static constexpr int kEndCode = 4095;

    std::vector<std::int32_t> code;    // -1: free
    std::vector<std::int32_t> prefix;
    std::vector<std::uint8_t> append;

    // False when the tables cannot be had.
    bool Allocate()
    {
        try {
            code.assign(kSize, -1);
            prefix.assign(kSize, -1);
            append.assign(kSize, 0);
        } catch (...) {
            return false;
        }
        return true;
    }
};

// Writes 12-bit codes from the most significant end of a 32-bit accumulator.
class CLzwBitWriter {
public:
    explicit CLzwBitWriter(std::FILE* out) : m_out(out) {}
    bool Put(std::uint32_t value)
    {
        m_bits |= (value & 0xFFFu) << (32 - CLzwTable::kBits - m_count);
        m_count += CLzwTable::kBits;
        while (m_count >= 8) {
            if (std::fputc(static_cast<int>(m_bits >> 24), m_out) == EOF) return false;
            m_bits <<= 8;
            m_count -= 8;
        }
        return true;
    }

private:
    std::FILE* m_out;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// Reads 12-bit codes; past the end of the input the bits read are all ones,
// which yields the end code.
class CLzwBitReader {
public:
    explicit CLzwBitReader(std::FILE* in) : m_in(in) {}
    std::uint32_t Get()
    {
        while (m_count <= 24) {
            int c = std::fgetc(m_in);
            std::uint32_t byte = c == EOF ? 0xFFu : static_cast<std::uint32_t>(c);
            m_bits |= byte << (24 - m_count);
            m_count += 8;
        }
        const std::uint32_t value = m_bits >> (32 - CLzwTable::kBits);
        m_bits <<= CLzwTable::kBits;
        m_count -= CLzwTable::kBits;
        return value;
    }

private:
    std::FILE* m_in;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

}  // namespace CommLink
