#include "comm/CHCLPReqDevicesOnlineEOTMsg.h"

namespace CommLink {

CHCLPReqDevicesOnlineEOTMsg::CHCLPReqDevicesOnlineEOTMsg(std::uint16_t toDevice, std::uint16_t toPort,
                                                         std::uint16_t toSystem)
    : CHCLPMsgBase(kMessageId)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, toDevice, toPort, toSystem, 0, 0, 0, 0, &packet);
    Prep();
}

CHCLPReqDevicesOnlineEOTMsg::CHCLPReqDevicesOnlineEOTMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
}

bool CHCLPReqDevicesOnlineEOTMsg::GetSystem(std::uint16_t* system) const
{
    const std::uint8_t* packet = GetPacket();
    const std::uint16_t value = packet ? ReadBE16(packet + SHCLPMessage::kSourceSystem) : 0xFFFF;
    if (system) *system = value;
    return packet != nullptr;
}

}  // namespace CommLink
