#include "comm/CHCLPCustomEventMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {
    {SHCLPConvertField::UInt16, 0},  {SHCLPConvertField::UInt16, 2},  {SHCLPConvertField::UInt16, 4},
    {SHCLPConvertField::UInt16, 6},  {SHCLPConvertField::UInt16, 8},  {SHCLPConvertField::UInt16, 10},
    {SHCLPConvertField::UInt32, 12}, {SHCLPConvertField::UInt32, 16}, {SHCLPConvertField::UInt32, 20},
    {SHCLPConvertField::UInt16, 25}};

}  // namespace

CHCLPCustomEventMsg::CHCLPCustomEventMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPAddressedMsg(packet, size, kMessageId, kFields)
{
    RequireData(27, "CHCLPCustomEventMsg");
    ConvertReceived();
    m_text = DataText(27, DataWord(25), "CHCLPCustomEventMsg");
}

}  // namespace CommLink
