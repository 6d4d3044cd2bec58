#include "comm/CMemWriter.h"

#include <algorithm>
#include <cstring>

namespace CommLink {

bool CMemWriter::Write(const void* data, std::uint32_t size, std::uint32_t* bytesWritten)
{
    if (bytesWritten) *bytesWritten = 0;
    if (!data || !m_buffer || m_position >= m_capacity) return false;
    const std::uint32_t count = std::min(size, m_capacity - m_position);
    std::memcpy(m_buffer + m_position, data, count);
    m_position += count;
    if (bytesWritten) *bytesWritten = count;
    return true;
}

bool CMemWriter::Attach(void* buffer, std::uint32_t capacity)
{
    if (!buffer || capacity == 0) return false;
    m_buffer = static_cast<std::uint8_t*>(buffer);
    m_capacity = capacity;
    m_position = 0;
    return true;
}

void CMemWriter::Reset()
{
    m_buffer = nullptr;
    m_capacity = 0;
    m_position = 0;
}

}  // namespace CommLink
