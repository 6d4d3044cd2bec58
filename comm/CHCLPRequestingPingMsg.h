// Requesting ping 0x0501: the master asks a device whether it is alive.
// From and to 0/0/0; the system travels as a signed word. Data: 0 16-bit device, 2 16-bit system.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPRequestingPingMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0501;

    CHCLPRequestingPingMsg(std::uint16_t device, std::uint16_t system);
    CHCLPRequestingPingMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }
};

}  // namespace CommLink
