// Restart master 0x0212: asks a master to restart; to port 0. Data (2): a
// 16-bit value. Built only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPRestartMasterMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0212;

    CHCLPRestartMasterMsg(std::uint16_t toDevice, std::uint16_t toSystem, std::uint16_t fromDevice,
                          std::uint16_t fromPort, std::uint16_t fromSystem, std::uint16_t value);
};

}  // namespace CommLink
