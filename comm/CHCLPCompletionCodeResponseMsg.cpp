/*
 * Builds and reads the 3-byte answer that pairs a message id with a code. Sending writes the data
 * and then runs Prep, while receiving checks the length before it converts.
 */
#include "comm/CHCLPCompletionCodeResponseMsg.h"

namespace CommLink {

namespace {

// The code at offset 2 is a single byte, so it has no byte order and no entry here.
constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}};

}  // namespace

CHCLPCompletionCodeResponseMsg::CHCLPCompletionCodeResponseMsg(std::uint16_t messageIdAnswered, std::uint8_t code,
                                                               std::uint16_t toDevice, std::uint16_t toPort,
                                                               std::uint16_t toSystem)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, toDevice, toPort, toSystem, 0, 0, 0, 3, &packet);
    PutDataWord(0, messageIdAnswered);
    PutDataByte(2, code);
    Prep();
}

CHCLPCompletionCodeResponseMsg::CHCLPCompletionCodeResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    // A packet with fewer than 3 data bytes has to be refused before the word at offset 0 is
    // converted.
    RequireData(3, "CHCLPCompletionCodeResponseMsg");
    ConvertReceived();
}

}  // namespace CommLink
