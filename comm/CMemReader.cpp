#include "comm/CMemReader.h"

#include <algorithm>
#include <cstring>

namespace CommLink {

bool CMemReader::Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead)
{
    if (bytesRead) *bytesRead = 0;
    if (!buffer || !m_buffer || m_position >= m_size) return false;
    const std::uint32_t count = std::min(size, m_size - m_position);
    std::memcpy(buffer, m_buffer + m_position, count);
    m_position += count;
    if (bytesRead) *bytesRead = count;
    return true;
}

bool CMemReader::GetPosition(std::uint32_t* position)
{
    if (!m_buffer || !position) return false;
    *position = m_position;
    return true;
}

bool CMemReader::GetSize(std::uint32_t* size)
{
    if (!m_buffer || !size) return false;
    *size = m_size;
    return true;
}

bool CMemReader::Attach(const void* buffer, std::uint32_t size)
{
    if (!buffer || size == 0) return false;
    m_buffer = static_cast<const std::uint8_t*>(buffer);
    m_size = size;
    m_position = 0;
    return true;
}

void CMemReader::Detach()
{
    m_buffer = nullptr;
    m_size = 0;
    m_position = 0;
}

}  // namespace CommLink
