#include "comm/CVarroSourceCodeInfo.h"

#include "comm/clTrace.h"

namespace CommLink {

void CVarroSourceCodeInfo::Reset()
{
    m_sourceLength = 0;
    m_bytesWritten = 0;
    m_protected = false;
    m_passwordAccepted = false;
    m_key[0] = m_key[1] = 0;
    m_failed = false;
}

bool CVarroSourceCodeInfo::TakeBlock(const std::uint8_t* bytes, std::uint32_t length, CWriter& writer)
{
    if (m_failed) return false;
    std::uint32_t start = 0;
    if (m_bytesWritten == 0) {
        if (length < 3) {
            m_failed = true;
            return false;
        }
        m_sourceLength = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
        if (m_sourceLength == 0) {
            clTraceWrite("Source code length is zero!\n");
            m_failed = true;
            return false;
        }
        clTrace("Compressed Source Code Size is %d\n", m_sourceLength);
        m_protected = (bytes[2] & 0x80) != 0;
        // No password is ever set, so no key bytes are read.
        start = 2;
        if (m_protected) {
            clTraceWrite("Source code password is invalid!\n");
            m_failed = true;
            return false;
        }
    }
    std::uint32_t written = 0;
    const std::uint32_t count = length - start;
    if (!writer.Write(bytes + start, count, &written) || written != count) {
        m_failed = true;
        return false;
    }
    m_bytesWritten += written;
    clTrace("Wrote %d bytes to file...\n", static_cast<int>(m_bytesWritten));
    return true;
}

}  // namespace CommLink
