// Parses a UFF stream and hands every section to a data handler. Lengths
// from the stream are bounded by the bytes it has left before anything is
// allocated for them.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace UFFTools {

class CUffDataHandler;

class CUffReader {
public:
    CUffReader() = default;
    CUffReader(const CUffReader&) = delete;
    CUffReader& operator=(const CUffReader&) = delete;
    virtual ~CUffReader();

    // Reads the file at the path; false for an empty path or a failed open.
    bool Open(const std::string& path);
    // Reads the caller's buffer (not copied; it must outlive the parse).
    bool OpenMemory(const void* buffer, std::uint32_t size);
    void Close();

    // The handler is not owned; without one, sections are read and dropped.
    void SetDataHandler(CUffDataHandler* handler) { m_handler = handler; }
    // 0 takes numbers as stored; 1 and 2 reverse every 16- and 32-bit one.
    void SetByteOrder(int mode)
    {
        m_swap = mode == 1 || mode == 2;
    }

    // True when the end mark was reached.
    virtual bool Parse();

private:
    struct SHeader {
        std::uint8_t type = 0;
        std::uint16_t id = 0;
        std::uint32_t got = 0;  // bytes the stream delivered
    };

    // Whole headers and scalars are read in place; the short reads at the
    // end of the stream take the slower roads beside them.
    bool ReadSectionHeader(SHeader& header)
    {
        if (m_position <= m_size && m_size - m_position >= 3) {
            const std::uint8_t* at = m_data + m_position;
            m_position += 3;
            header.got = 3;
            header.type = at[0];
            header.id = Order16(static_cast<std::uint16_t>(at[1] | (at[2] << 8)));
            return true;
        }
        return ReadShortSectionHeader(header);
    }
    bool ReadShortSectionHeader(SHeader& header);
    bool ParseAppSection(std::uint16_t applicationId, std::uint16_t sectionId);
    bool ParseData(const SHeader& header);
    bool ParseText(const SHeader& header);
    bool ReadUInt16(std::uint16_t& value)
    {
        if (m_position <= m_size && m_size - m_position >= 2) {
            const std::uint8_t* in = m_data + m_position;
            m_position += 2;
            value = Order16(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
            return true;
        }
        return ReadShortUInt16(value);
    }
    bool ReadUInt32(std::uint32_t& value)
    {
        if (m_position <= m_size && m_size - m_position >= 4) {
            const std::uint8_t* in = m_data + m_position;
            m_position += 4;
            value = Order32(static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                            (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24));
            return true;
        }
        return ReadShortUInt32(value);
    }
    bool ReadShortUInt16(std::uint16_t& value);
    bool ReadShortUInt32(std::uint32_t& value);
    // The 32-bit byte length of an array or string, checked against the
    // element size and the bytes the stream has left.
    bool ReadLength(const SHeader& header, std::uint32_t elementSize, std::uint32_t& length)
    {
        if (!ReadUInt32(length)) return false;
        if (length % elementSize == 0 && length <= m_size - m_position) return true;
        return RefuseLength(header, elementSize, length);
    }
    bool RefuseLength(const SHeader& header, std::uint32_t elementSize, std::uint32_t length);
    template <typename T>
    bool ReadArray(const SHeader& header, std::vector<T>& values);
    std::uint16_t Order16(std::uint16_t v) const
    {
        return m_swap ? static_cast<std::uint16_t>((v >> 8) | (v << 8)) : v;
    }
    std::uint32_t Order32(std::uint32_t v) const
    {
        return m_swap ? (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24) : v;
    }

    // Up to size bytes from the position on; false only for a read past the
    // end of a caller's buffer.
    bool Take(void* buffer, std::uint32_t size, std::uint32_t& got)
    {
        got = 0;
        if (m_position >= m_size) return !m_endFails;
        got = size < m_size - m_position ? size : m_size - m_position;
        std::memcpy(buffer, m_data + m_position, got);
        m_position += got;
        return true;
    }

    std::unique_ptr<std::uint8_t[]> m_owned;  // the file's bytes, when read from a path
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
    bool m_endFails = false;
    bool m_open = false;
    CUffDataHandler* m_handler = nullptr;
    // The arrays and texts read most often reuse one buffer each across
    // sections.
    std::vector<std::uint8_t> m_byteScratch;
    std::vector<std::uint16_t> m_wordScratch;
    std::u16string m_wideScratch;
    std::string m_textScratch;
    bool m_swap = false;
};

}  // namespace UFFTools
