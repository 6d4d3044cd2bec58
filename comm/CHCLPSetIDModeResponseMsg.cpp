#include "comm/CHCLPSetIDModeResponseMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

// The class's own conversion stays the header's; the received words are
// turned here.
CHCLPSetIDModeResponseMsg::CHCLPSetIDModeResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    RequireData(4, "CHCLPSetIDModeResponseMsg");
    HCLPConvertMsg(GetPacket(), HCLP_NET_TO_HOST, kFields);
}

}  // namespace CommLink
