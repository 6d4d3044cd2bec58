// Dynamic device response 0x0503: the master's answer to a request for a
// device number; from and to 0/0/0. Data: 0 device, 2 system.
#pragma once

#include "comm/CHCLPDeviceSystemMsg.h"

namespace CommLink {

class CHCLPDynamicDeviceResponseMsg : public CHCLPDeviceSystemMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0503;

    CHCLPDynamicDeviceResponseMsg(std::uint16_t device, std::uint16_t system)
        : CHCLPDeviceSystemMsg(kMessageId, device, system, 0, 0, 0, 0, 0, 0)
    {
    }
    CHCLPDynamicDeviceResponseMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPDeviceSystemMsg(kMessageId, packet, size, "CHCLPDynamicDeviceResponseMsg")
    {
    }
};

}  // namespace CommLink
