/*
 * Builds and reads messages that carry an on or off state in the message id rather than in the
 * data. The building constructor picks one id of a pair, and the receiving one compares the
 * packet's id with the on id, so IsOn needs no data byte.
 */
#include "comm/CHCLPChannelStatusMsg.h"

namespace CommLink {

namespace {

// Offsets 0, 2 and 4 are the address block and 6 is the channel.
constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},
                                         {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},
                                         {SHCLPConvertField::UInt16, 6}};

}  // namespace

CHCLPChannelStatusMsg::CHCLPChannelStatusMsg(std::uint16_t onId, std::uint16_t offId, std::uint16_t toDevice,
                                             std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,
                                             std::uint16_t fromPort, std::uint16_t fromSystem, std::uint16_t channel,
                                             bool on)
    : CHCLPAddressedMsg(on ? onId : offId, kFields), m_on(on)
{
    // CreateAddressed makes the packet, so it has to run before the channel is put at offset 6.
    CreateAddressed(GetMessageId(), 0, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, 8);
    PutDataWord(6, channel);
    Prep();
}

// The id is read only when both of its bytes lie inside the packet; otherwise onId stands in for
// it. With onId 0x0084, a packet carrying 0x0085 gives m_on false.
CHCLPChannelStatusMsg::CHCLPChannelStatusMsg(std::uint16_t onId, const std::uint8_t* packet, std::uint32_t size,
                                             const char* className)
    : CHCLPAddressedMsg(packet, size, packet && size > SHCLPMessage::kMessageId + 1
                                          ? ReadBE16(packet + SHCLPMessage::kMessageId)
                                          : onId,
                        kFields),
      m_on(GetMessageId() == onId)
{
    // The length check comes first because the conversion works on data bytes 0 to 7.
    RequireData(8, className);
    ConvertReceived();
}

}  // namespace CommLink
