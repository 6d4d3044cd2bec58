#include "comm/CHCLPRequestDeviceInfoMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

CHCLPRequestDeviceInfoMsg::CHCLPRequestDeviceInfoMsg(std::uint16_t fromDevice, std::uint16_t fromPort,
                                                     std::uint16_t fromSystem, std::uint16_t device,
                                                     std::uint16_t system)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, system, fromDevice, fromPort, fromSystem, 4, &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    Prep();
}

CHCLPRequestDeviceInfoMsg::CHCLPRequestDeviceInfoMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(4, "CHCLPRequestDeviceInfoMsg");
    ConvertReceived();
}

}  // namespace CommLink
