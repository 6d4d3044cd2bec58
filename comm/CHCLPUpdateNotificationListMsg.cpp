#include "comm/CHCLPUpdateNotificationListMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},
                                         {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},
                                         {SHCLPConvertField::UInt16, 6}};

}  // namespace

CHCLPUpdateNotificationListMsg::CHCLPUpdateNotificationListMsg(std::uint16_t device, std::uint16_t port,
                                                               std::uint16_t system, std::uint16_t fromDevice,
                                                               std::uint16_t fromPort, std::uint16_t fromSystem,
                                                               std::uint16_t notification)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, 0, fromDevice, fromPort, fromSystem, 10, &packet);
    PutDataWord(0, device);
    PutDataWord(2, port);
    PutDataWord(4, system);
    PutDataWord(6, notification);
    Prep();
}

CHCLPUpdateNotificationListMsg::CHCLPUpdateNotificationListMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(8, "CHCLPUpdateNotificationListMsg");
    ConvertReceived();
}

}  // namespace CommLink
