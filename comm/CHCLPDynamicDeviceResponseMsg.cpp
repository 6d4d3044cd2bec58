/*
 * Builds or takes in a message of two 16-bit words, device at 0 and system at 2; both words are
 * filled in before Prep, and a received packet must hold all four data bytes before they are
 * converted.
 */
#include "comm/CHCLPDynamicDeviceResponseMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

CHCLPDynamicDeviceResponseMsg::CHCLPDynamicDeviceResponseMsg(std::uint16_t device, std::uint16_t system)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, 0, 0, 0, 0, 4, &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    Prep();
}

CHCLPDynamicDeviceResponseMsg::CHCLPDynamicDeviceResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(4, "CHCLPDynamicDeviceResponseMsg");
    ConvertReceived();
}

}  // namespace CommLink
