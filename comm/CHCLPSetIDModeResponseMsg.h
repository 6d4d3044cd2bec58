// Set-ID-mode answer 0x0282: two 16-bit words. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPSetIDModeResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0282;

    CHCLPSetIDModeResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetFirst() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSecond() const { return GetPacket() ? DataWord(2) : 0; }
};

}  // namespace CommLink
