// Diagnostics answer 0x0101: two 16-bit words and a text. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <string>
#include <vector>

namespace CommLink {

class CHCLPDiagsResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0101;

    // Refused when the text runs past the data.
    CHCLPDiagsResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetFirst() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSecond() const { return GetPacket() ? DataWord(2) : 0; }
    const std::string& GetText() const { return m_text; }
    // Appends the text's characters (without its zero byte) to bytes.
    void AppendText(std::vector<std::uint8_t>* bytes) const;

private:
    std::string m_text;
};

}  // namespace CommLink
