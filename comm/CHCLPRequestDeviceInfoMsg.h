// Request device info 0x0017: asks about one device of a system; sent to
// 0/0/that system. Data: 0 device, 2 system.
#pragma once

#include "comm/CHCLPDeviceSystemMsg.h"

namespace CommLink {

class CHCLPRequestDeviceInfoMsg : public CHCLPDeviceSystemMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0017;

    CHCLPRequestDeviceInfoMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                              std::uint16_t device, std::uint16_t system)
        : CHCLPDeviceSystemMsg(kMessageId, device, system, 0, 0, system, fromDevice, fromPort, fromSystem)
    {
    }
    CHCLPRequestDeviceInfoMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPDeviceSystemMsg(kMessageId, packet, size, "CHCLPRequestDeviceInfoMsg")
    {
    }
};

}  // namespace CommLink
