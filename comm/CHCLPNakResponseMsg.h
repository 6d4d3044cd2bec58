// NAK 0x0002: the master refused a packet; its sequence id is the refused
// packet's. No data. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPNakResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0002;

    CHCLPNakResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    // The sequence id of the packet refused (host order).
    std::uint16_t GetMsgSequenceId() const { return m_sequenceId; }

private:
    std::uint16_t m_sequenceId = 0;
};

}  // namespace CommLink
