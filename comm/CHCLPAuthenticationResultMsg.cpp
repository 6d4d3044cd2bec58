/*
 * Accepts a received result packet once its data holds the 16-bit flags word, which the field
 * table marks for conversion so that GetResultFlags() can read it directly.
 */
#include "comm/CHCLPAuthenticationResultMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}};

}  // namespace

CHCLPAuthenticationResultMsg::CHCLPAuthenticationResultMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(2, "CHCLPAuthenticationResultMsg");
    ConvertReceived();
}

}  // namespace CommLink
