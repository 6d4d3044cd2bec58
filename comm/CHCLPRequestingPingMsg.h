// Requesting ping 0x0501: the master asks a device whether it is alive;
// from and to 0/0/0. Data: 0 device, 2 system (a signed word, turned alike).
#pragma once

#include "comm/CHCLPDeviceSystemMsg.h"

namespace CommLink {

class CHCLPRequestingPingMsg : public CHCLPDeviceSystemMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0501;

    CHCLPRequestingPingMsg(std::uint16_t device, std::uint16_t system)
        : CHCLPDeviceSystemMsg(kMessageId, device, system, 0, 0, 0, 0, 0, 0)
    {
    }
    CHCLPRequestingPingMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPDeviceSystemMsg(kMessageId, packet, size, "CHCLPRequestingPingMsg")
    {
    }
};

}  // namespace CommLink
