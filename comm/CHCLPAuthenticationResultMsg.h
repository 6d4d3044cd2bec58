// Authentication result 0x0703: the master's verdict. Data (2): the result
// flags (16-bit): 0x0001 authenticated, 0x0002 encryption required, 0x0040
// encryption not supported, 0x0080 insufficient rights. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPAuthenticationResultMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0703;

    CHCLPAuthenticationResultMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetResultFlags() const { return GetPacket() ? DataWord(0) : 0; }
};

}  // namespace CommLink
