// A legacy controller's stored source code as it arrives in 128-byte
// XModem blocks: the first block starts with the compressed length
// (big-endian 16-bit) and a byte whose bit 7 marks a protected source;
// the compressed data from byte 2 on, and every later block whole, go to
// the writer.
#pragma once

#include "comm/CWriter.h"

#include <cstdint>
#include <string>

namespace CommLink {

class CVarroSourceCodeInfo {
public:
    virtual ~CVarroSourceCodeInfo() = default;

    void Reset();
    // False when the block failed (see the flags).
    bool TakeBlock(const std::uint8_t* bytes, std::uint32_t length, CWriter& writer);

    std::uint16_t GetSourceLength() const { return m_sourceLength; }
    std::uint32_t GetBytesWritten() const { return m_bytesWritten; }
    bool IsProtected() const { return m_protected; }
    bool HasFailed() const { return m_failed; }

private:
    std::string m_password;
    std::uint16_t m_sourceLength = 0;
    std::uint32_t m_bytesWritten = 0;
    bool m_protected = false;
    bool m_passwordAccepted = false;
    std::uint8_t m_key[2] = {};
    bool m_failed = false;
};

}  // namespace CommLink
