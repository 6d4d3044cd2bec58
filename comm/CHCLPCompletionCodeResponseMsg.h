// Completion code 0x0213: answers a message with a code; from 0/0/0. Data
// (3): 0 the message id answered (16-bit), 2 the code.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPCompletionCodeResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0213;

    CHCLPCompletionCodeResponseMsg(std::uint16_t messageIdAnswered, std::uint8_t code, std::uint16_t toDevice,
                                   std::uint16_t toPort, std::uint16_t toSystem);
    CHCLPCompletionCodeResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetMessageIdAnswered() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint8_t GetCode() const { return GetPacket() ? DataByte(2) : 0; }
    // The sender's device and system.
    std::uint16_t GetDevice() const { return HeaderWord(SHCLPMessage::kSourceDevice); }
    std::uint16_t GetSystem() const { return HeaderWord(SHCLPMessage::kSourceSystem); }
};

}  // namespace CommLink
