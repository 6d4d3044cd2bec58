#include "comm/CHCLPDateTimeResponseMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4}, {SHCLPConvertField::UInt16, 6},
                                         {SHCLPConvertField::UInt16, 8}, {SHCLPConvertField::UInt16, 10},
                                         {SHCLPConvertField::UInt16, 12}};

std::uint16_t Word(const CHCLPMsgBase& message, std::uint32_t offset)
{
    return message.GetPacket() ? ReadHost16(message.GetMsgData() + offset) : 0;
}

}  // namespace

// The class's own conversion stays the header's; the received words are
// turned here.
CHCLPDateTimeResponseMsg::CHCLPDateTimeResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    RequireData(14, "CHCLPDateTimeResponseMsg");
    HCLPConvertMsg(GetPacket(), HCLP_NET_TO_HOST, kFields);
}

void CHCLPDateTimeResponseMsg::GetDate(std::uint16_t* first, std::uint16_t* second, std::uint16_t* third,
                                       std::uint16_t* fourth) const
{
    if (first) *first = Word(*this, 0);
    if (second) *second = Word(*this, 2);
    if (third) *third = Word(*this, 4);
    if (fourth) *fourth = Word(*this, 12);
}

void CHCLPDateTimeResponseMsg::GetTime(std::uint16_t* first, std::uint16_t* second, std::uint16_t* third) const
{
    if (first) *first = Word(*this, 6);
    if (second) *second = Word(*this, 8);
    if (third) *third = Word(*this, 10);
}

}  // namespace CommLink
