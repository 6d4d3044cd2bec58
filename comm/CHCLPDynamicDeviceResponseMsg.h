// Dynamic device response 0x0503: the master's answer to a request for a
// device number. From and to 0/0/0. Data: 0 16-bit device, 2 16-bit system.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPDynamicDeviceResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0503;

    CHCLPDynamicDeviceResponseMsg(std::uint16_t device, std::uint16_t system);
    CHCLPDynamicDeviceResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }
};

}  // namespace CommLink
