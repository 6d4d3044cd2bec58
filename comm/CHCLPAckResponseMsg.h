// ACK 0x0001: acknowledges one packet, to 0/0/0, flags 0x0208, carrying the
// acknowledged packet's sequence id as its own. No data.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPAckResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0001;

    // acknowledgedSequenceId: the number of the packet acknowledged (host order).
    CHCLPAckResponseMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                        std::uint16_t acknowledgedSequenceId);
    CHCLPAckResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    // The sequence id of the packet acknowledged (host order).
    std::uint16_t GetMsgSequenceId() const { return m_sequenceId; }

private:
    std::uint16_t m_sequenceId = 0;
};

}  // namespace CommLink
