#include "comm/CHCLPStatusResponseMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},
                                         {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},
                                         {SHCLPConvertField::UInt16, 6},
                                         {SHCLPConvertField::UInt16, 9}};

}  // namespace

CHCLPStatusResponseMsg::CHCLPStatusResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPAddressedMsg(packet, size, kMessageId, kFields)
{
    RequireData(11, "CHCLPStatusResponseMsg");
    ConvertReceived();
    m_text = DataText(11, DataWord(9), "CHCLPStatusResponseMsg");
}

}  // namespace CommLink
