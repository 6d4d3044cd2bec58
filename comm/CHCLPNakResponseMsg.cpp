#include "comm/CHCLPNakResponseMsg.h"

namespace CommLink {

CHCLPNakResponseMsg::CHCLPNakResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    ConvertReceived();
    m_sequenceId = GetSequenceId();
}

}  // namespace CommLink
