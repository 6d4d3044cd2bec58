#include "comm/CHCLPDeviceChannelMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},
                                         {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},
                                         {SHCLPConvertField::UInt16, 6}};

}  // namespace

CHCLPDeviceChannelMsg::CHCLPDeviceChannelMsg(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem,
                                             std::uint16_t fromDevice, std::uint16_t fromPort,
                                             std::uint16_t fromSystem, std::uint16_t channel, bool on)
    : CHCLPMsgBase(on ? kOnId : kOffId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(on ? kOnId : kOffId, 0, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, 8, &packet);
    PutDataWord(0, toDevice);
    PutDataWord(2, toPort);
    PutDataWord(4, toSystem);
    PutDataWord(6, channel);
    Prep();
}

}  // namespace CommLink
