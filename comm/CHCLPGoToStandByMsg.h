// Go to standby 0x0023: asks a device (through the master) to go to
// standby; to 0/0/that device's system. Data (5): 0 device, 2 system
// (16-bit), 4 mode (the project transfer sends 3).
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPGoToStandByMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0023;

    CHCLPGoToStandByMsg(std::uint16_t device, std::uint16_t system, std::uint16_t fromDevice, std::uint16_t fromPort,
                        std::uint16_t fromSystem, std::uint8_t mode);
    CHCLPGoToStandByMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }
    std::uint8_t GetMode() const { return GetPacket() ? DataByte(4) : 0; }
};

}  // namespace CommLink
