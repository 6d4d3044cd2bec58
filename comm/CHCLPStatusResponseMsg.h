// Status 0x0096, a device's status text (received only). Data: the address
// block, 6 status code (16-bit), 8 one byte, 9 text length (16-bit), 11 the
// text. Turned: 0, 2, 4, 6, 9. Refused when the text runs past the data.
#pragma once

#include "comm/CHCLPAddressedMsg.h"

#include <string>

namespace CommLink {

class CHCLPStatusResponseMsg : public CHCLPAddressedMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0096;
    CHCLPStatusResponseMsg(const std::uint8_t* packet, std::uint32_t size);
    std::uint16_t GetStatusCode() const { return GetPacket() ? DataWord(6) : 0; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace CommLink
