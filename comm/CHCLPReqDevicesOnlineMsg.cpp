#include "comm/CHCLPReqDevicesOnlineMsg.h"

namespace CommLink {

CHCLPReqDevicesOnlineMsg::CHCLPReqDevicesOnlineMsg(std::uint16_t fromDevice, std::uint16_t fromPort,
                                                   std::uint16_t fromSystem, std::uint16_t system)
    : CHCLPMsgBase(kMessageId)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, system, fromDevice, fromPort, fromSystem, 0, &packet);
    Prep();
}

CHCLPReqDevicesOnlineMsg::CHCLPReqDevicesOnlineMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    ConvertReceived();
}

}  // namespace CommLink
