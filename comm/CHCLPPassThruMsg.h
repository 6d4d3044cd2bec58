// Pass-through 0x0584: opens or closes a transparent channel through the
// master to a device of the legacy bus; acknowledgement requested (0x0010).
// Data (9): 0 target device, 2 from device, 4 from port, 6 from system
// (16-bit each), 8 enable (1 or 0). Built only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPPassThruMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0584;

    CHCLPPassThruMsg(std::uint16_t targetDevice, std::uint16_t fromDevice, std::uint16_t fromPort,
                     std::uint16_t fromSystem, bool enable, std::uint16_t toDevice, std::uint16_t toPort,
                     std::uint16_t toSystem);
};

}  // namespace CommLink
