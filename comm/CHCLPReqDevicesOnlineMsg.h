// Request devices online 0x0103: asks the master for the devices online in
// a system; sent to 0/0/that system. No data.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPReqDevicesOnlineMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0103;

    CHCLPReqDevicesOnlineMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                             std::uint16_t system);
    CHCLPReqDevicesOnlineMsg(const std::uint8_t* packet, std::uint32_t size);

    // The system asked about (the destination system).
    std::uint16_t GetSystem() const { return HeaderWord(SHCLPMessage::kDestSystem); }
};

}  // namespace CommLink
