#include "comm/CHCLPPassThruMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},
                                         {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},
                                         {SHCLPConvertField::UInt16, 6}};

}  // namespace

CHCLPPassThruMsg::CHCLPPassThruMsg(std::uint16_t targetDevice, std::uint16_t fromDevice, std::uint16_t fromPort,
                                   std::uint16_t fromSystem, bool enable, std::uint16_t toDevice, std::uint16_t toPort,
                                   std::uint16_t toSystem)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, SHCLPMessage::kFlagAckRequired, toDevice, toPort, toSystem, fromDevice, fromPort,
                     fromSystem, 9, &packet);
    PutDataWord(0, targetDevice);
    PutDataWord(2, fromDevice);
    PutDataWord(4, fromPort);
    PutDataWord(6, fromSystem);
    PutDataByte(8, enable ? 1 : 0);
    Prep();
}

}  // namespace CommLink
