// Device info EOT 0x0098: ends a list of device-info messages; from 0/0/0.
// Data: 0 device, 2 system.
#pragma once

#include "comm/CHCLPDeviceSystemMsg.h"

namespace CommLink {

class CHCLPDeviceInfoEOTMsg : public CHCLPDeviceSystemMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0098;

    CHCLPDeviceInfoEOTMsg(std::uint16_t device, std::uint16_t system, std::uint16_t toDevice, std::uint16_t toPort,
                          std::uint16_t toSystem)
        : CHCLPDeviceSystemMsg(kMessageId, device, system, toDevice, toPort, toSystem, 0, 0, 0)
    {
    }
    CHCLPDeviceInfoEOTMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPDeviceSystemMsg(kMessageId, packet, size, "CHCLPDeviceInfoEOTMsg")
    {
    }
};

}  // namespace CommLink
