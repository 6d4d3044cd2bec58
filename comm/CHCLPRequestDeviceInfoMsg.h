// Request device info 0x0017: asks about one device of a system; sent to
// 0/0/that system. Data: 0 16-bit device, 2 16-bit system.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPRequestDeviceInfoMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0017;

    CHCLPRequestDeviceInfoMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                              std::uint16_t device, std::uint16_t system);
    CHCLPRequestDeviceInfoMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }
};

}  // namespace CommLink
