/*
 * Appends values to a byte vector and reads them back through one cursor that moves forward as
 * values are taken. No type marks are stored, so a reader must ask for the same kinds of value in
 * the order they were written. Fixed-size reads go through Take, which moves the cursor when the
 * whole size is there and otherwise leaves it; GetString checks its text against Remaining itself.
 */
#include "app/CWorkspaceArchive.h"

#include <cstring>

void CWorkspaceArchive::PutInt(std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(static_cast<std::uint8_t>(u >> shift));
}

void CWorkspaceArchive::PutString(const std::string& text)
{
    const std::size_t n = text.size();
    if (n < 0xFF) {
        m_bytes.push_back(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        // The 16-bit form stops at 0xFFFD because GetString takes 0xFFFE as the wide-string mark
        // and 0xFFFF as the sign of a 32-bit length. A text of 300 bytes starts FF 2C 01; one of
        // 65534 bytes starts FF FF FF FE FF 00 00.
        m_bytes.push_back(0xFF);
        m_bytes.push_back(static_cast<std::uint8_t>(n));
        m_bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    } else {
        for (int i = 0; i < 3; ++i) m_bytes.push_back(0xFF);
        PutInt(static_cast<std::int32_t>(n));
    }
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

bool CWorkspaceArchive::Take(void* out, std::size_t size)
{
    if (!m_loading || Remaining() < size) return false;
    std::memcpy(out, m_bytes.data() + m_position, size);
    m_position += size;
    return true;
}

bool CWorkspaceArchive::GetInt(std::int32_t* value)
{
    std::uint8_t b[4];
    if (!Take(b, 4)) return false;
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                       static_cast<std::uint32_t>(b[2]) << 16 |
                                       static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool CWorkspaceArchive::GetString(std::string* text)
{
    // Kept so that a failure after the length bytes were taken puts the cursor back on the start
    // of the string.
    const std::size_t start = m_position;
    std::uint8_t shortLength = 0;
    if (!Take(&shortLength, 1)) return false;
    std::uint32_t length = shortLength;
    if (shortLength == 0xFF) {
        std::uint8_t b[2];
        if (!Take(b, 2)) {
            m_position = start;
            return false;
        }
        length = b[0] | b[1] << 8;
        if (length == 0xFFFE) {
            // A wide string: this store never writes one.
            m_position = start;
            return false;
        }
        if (length == 0xFFFF) {
            std::int32_t longLength = 0;
            if (!GetInt(&longLength)) {
                m_position = start;
                return false;
            }
            length = static_cast<std::uint32_t>(longLength);
        }
    }
    if (Remaining() < length) {
        m_position = start;
        return false;
    }
    text->assign(reinterpret_cast<const char*>(m_bytes.data() + m_position), length);
    m_position += length;
    return true;
}

bool CWorkspaceArchive::GetCount(std::uint32_t itemBytes, std::int32_t* count)
{
    std::int32_t n = 0;
    if (!GetInt(&n)) return false;
    // Multiplied in 64 bits: 1073741824 items of 4 bytes would wrap to 0 in 32 bits and pass. An
    // itemBytes of 0 leaves just the sign check.
    if (n < 0 || (itemBytes > 0 && static_cast<std::uint64_t>(n) * itemBytes > Remaining())) return false;
    *count = n;
    return true;
}
