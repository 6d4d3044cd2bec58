#include "comm/CHCLPDeviceInfoEOTMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

CHCLPDeviceInfoEOTMsg::CHCLPDeviceInfoEOTMsg(std::uint16_t device, std::uint16_t system, std::uint16_t toDevice,
                                             std::uint16_t toPort, std::uint16_t toSystem)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, toDevice, toPort, toSystem, 0, 0, 0, 4, &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    Prep();
}

CHCLPDeviceInfoEOTMsg::CHCLPDeviceInfoEOTMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(4, "CHCLPDeviceInfoEOTMsg");
    ConvertReceived();
}

}  // namespace CommLink
