/*
 * Builds or reads an acknowledgement, whose whole content is the sequence id in the packet header.
 */
#include "comm/CHCLPAckResponseMsg.h"

namespace CommLink {

CHCLPAckResponseMsg::CHCLPAckResponseMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                                         std::uint16_t acknowledgedSequenceId)
    : CHCLPMsgBase(kMessageId), m_sequenceId(acknowledgedSequenceId)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, SHCLPMessage::kFlagAck, 0, 0, 0, fromDevice, fromPort, fromSystem, 0, &packet);
    // The acknowledged packet's number in place of the counter's.
    WriteHost16(packet + SHCLPMessage::kSequenceId, acknowledgedSequenceId);
    // Prep() comes after the sequence id is replaced, so that it works on the final header.
    Prep();
}

CHCLPAckResponseMsg::CHCLPAckResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    // The conversion comes first, because m_sequenceId is to hold the id in host order.
    ConvertReceived();
    m_sequenceId = GetSequenceId();
}

}  // namespace CommLink
