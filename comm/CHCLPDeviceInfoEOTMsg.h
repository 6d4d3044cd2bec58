// Device info EOT 0x0098: ends a list of device-info messages. Data: 0 16-bit device, 2 16-bit system.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPDeviceInfoEOTMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0098;

    CHCLPDeviceInfoEOTMsg(std::uint16_t device, std::uint16_t system, std::uint16_t toDevice, std::uint16_t toPort,
                          std::uint16_t toSystem);
    CHCLPDeviceInfoEOTMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }
};

}  // namespace CommLink
