#include "comm/CHCLPStandByResponseMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

CHCLPStandByResponseMsg::CHCLPStandByResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(5, "CHCLPStandByResponseMsg");
    ConvertReceived();
}

void CHCLPStandByResponseMsg::GetStandBy(std::uint16_t* device, std::uint16_t* system, std::uint8_t* mode) const
{
    const bool has = GetPacket() != nullptr;
    if (device) *device = has ? DataWord(0) : 0;
    if (system) *system = has ? DataWord(2) : 0;
    if (mode) *mode = has ? DataByte(4) : 0;
}

}  // namespace CommLink
