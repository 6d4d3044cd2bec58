// Standby response 0x0022: the master's answer about a device's standby.
// Data (5): 0 device, 2 system (16-bit), 4 mode. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPStandByResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0022;

    CHCLPStandByResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    // The two words and the mode byte; zeros without a packet.
    void GetStandBy(std::uint16_t* device, std::uint16_t* system, std::uint8_t* mode) const;
};

}  // namespace CommLink
