// Base of the messages whose data is a device and its system: 0 device,
// 2 system (16-bit each, both turned).
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPDeviceSystemMsg : public CHCLPMsgBase {
public:
    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }

protected:
    // Builds the message with the addresses given (device, port, system of
    // destination and source).
    CHCLPDeviceSystemMsg(std::uint16_t messageId, std::uint16_t device, std::uint16_t system, std::uint16_t destDevice,
                         std::uint16_t destPort, std::uint16_t destSystem, std::uint16_t sourceDevice,
                         std::uint16_t sourcePort, std::uint16_t sourceSystem);
    // A received one; className names the class in the refusal's text.
    CHCLPDeviceSystemMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size,
                         const char* className);
};

}  // namespace CommLink
