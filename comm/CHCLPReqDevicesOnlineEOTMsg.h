// Devices online EOT 0x0109: ends the master's answer to a request for the
// devices online. No data. A received one is kept as it arrived (network
// order); its accessor reads the source system itself.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPReqDevicesOnlineEOTMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0109;

    CHCLPReqDevicesOnlineEOTMsg(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem);
    CHCLPReqDevicesOnlineEOTMsg(const std::uint8_t* packet, std::uint32_t size);

    // The system whose list ended (the source system); 0xFFFF and false
    // without a packet.
    bool GetSystem(std::uint16_t* system) const;
};

}  // namespace CommLink
