#include "comm/CHCLPRestartMasterMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}};

}  // namespace

CHCLPRestartMasterMsg::CHCLPRestartMasterMsg(std::uint16_t toDevice, std::uint16_t toSystem, std::uint16_t fromDevice,
                                             std::uint16_t fromPort, std::uint16_t fromSystem, std::uint16_t value)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, toDevice, 0, toSystem, fromDevice, fromPort, fromSystem, 2, &packet);
    PutDataWord(0, value);
    Prep();
}

}  // namespace CommLink
