// Standby request 0x00A2: a device tells the master that it goes to or
// leaves standby; to 0/0/0. Data (5): 0 device, 2 system (16-bit), 4 mode
// (1: the device goes to standby).
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPStandByRequestMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x00A2;
    static constexpr std::uint32_t kDataSize = 5;

    // The device is also the packet's source.
    CHCLPStandByRequestMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system, std::uint8_t mode);
    CHCLPStandByRequestMsg(const std::uint8_t* packet, std::uint32_t size);

    // Copies the 5 data bytes (host order); false without a packet.
    bool GetStandByInfo(std::uint8_t out[kDataSize]) const;
    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }
    std::uint8_t GetMode() const { return GetPacket() ? DataByte(4) : 0; }
};

}  // namespace CommLink
