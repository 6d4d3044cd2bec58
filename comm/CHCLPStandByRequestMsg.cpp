#include "comm/CHCLPStandByRequestMsg.h"

#include <cstring>

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

CHCLPStandByRequestMsg::CHCLPStandByRequestMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system,
                                               std::uint8_t mode)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, 0, device, port, system, kDataSize, &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    PutDataByte(4, mode);
    Prep();
}

CHCLPStandByRequestMsg::CHCLPStandByRequestMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(kDataSize, "CHCLPStandByRequestMsg");
    ConvertReceived();
}

bool CHCLPStandByRequestMsg::GetStandByInfo(std::uint8_t out[kDataSize]) const
{
    if (!GetPacket() || !out) return false;
    std::memcpy(out, GetMsgData(), kDataSize);
    return true;
}

}  // namespace CommLink
