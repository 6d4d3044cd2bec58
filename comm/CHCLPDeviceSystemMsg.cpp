#include "comm/CHCLPDeviceSystemMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

CHCLPDeviceSystemMsg::CHCLPDeviceSystemMsg(std::uint16_t messageId, std::uint16_t device, std::uint16_t system,
                                           std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                                           std::uint16_t sourceDevice, std::uint16_t sourcePort,
                                           std::uint16_t sourceSystem)
    : CHCLPMsgBase(messageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(messageId, 0, destDevice, destPort, destSystem, sourceDevice, sourcePort, sourceSystem, 4,
                     &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    Prep();
}

CHCLPDeviceSystemMsg::CHCLPDeviceSystemMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size,
                                           const char* className)
    : CHCLPMsgBase(packet, size, messageId, kFields)
{
    RequireData(4, className);
    ConvertReceived();
}

}  // namespace CommLink
