#include "comm/CHCLPGoToStandByMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

CHCLPGoToStandByMsg::CHCLPGoToStandByMsg(std::uint16_t device, std::uint16_t system, std::uint16_t fromDevice,
                                         std::uint16_t fromPort, std::uint16_t fromSystem, std::uint8_t mode)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, system, fromDevice, fromPort, fromSystem, 5, &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    PutDataByte(4, mode);
    Prep();
}

CHCLPGoToStandByMsg::CHCLPGoToStandByMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(5, "CHCLPGoToStandByMsg");
    ConvertReceived();
}

}  // namespace CommLink
