#include "ir/CIRFunctionData.h"

#include "comm/clTrace.h"

#include <new>

namespace IR {

bool CIRFunctionData::Allocate(std::uint16_t length)
{
    if (m_buffer) return false;
    try {
        m_buffer = std::make_unique<std::uint8_t[]>(length);  // value-initialised: zeroed
    } catch (const std::bad_alloc&) {
        clTrace("Encountered exception allocating function bytes!");
        m_buffer.reset();
        return false;
    }
    m_capacity = length;
    m_sum = 0;
    return true;
}

bool CIRFunctionData::Push(std::uint8_t byte)
{
    if (!m_buffer || m_length >= m_capacity) return false;
    m_buffer[m_length++] = byte;
    m_sum = static_cast<std::uint16_t>(m_sum + byte);
    return true;
}

}  // namespace IR
