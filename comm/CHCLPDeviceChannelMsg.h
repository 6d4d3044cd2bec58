// Output channel status to a device: 0x0006 switches the channel on,
// 0x0007 off. Data (8): 0 device, 2 port, 4 system (also the header's
// destination), 6 channel. Built only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPDeviceChannelMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kOnId = 0x0006;
    static constexpr std::uint16_t kOffId = 0x0007;

    CHCLPDeviceChannelMsg(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem,
                          std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                          std::uint16_t channel, bool on);
};

}  // namespace CommLink
