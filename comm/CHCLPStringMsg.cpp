#include "comm/CHCLPStringMsg.h"

#include <cstring>

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},
                                         {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},
                                         {SHCLPConvertField::UInt16, 7}};

}  // namespace

CHCLPStringMsg::CHCLPStringMsg(std::uint16_t messageId, std::uint16_t flags, std::uint16_t toDevice,
                               std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,
                               std::uint16_t fromPort, std::uint16_t fromSystem, const char* text)
    : CHCLPAddressedMsg(messageId, kFields)
{
    Build(messageId, flags, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem,
          reinterpret_cast<const std::uint8_t*>(text), text ? static_cast<std::uint32_t>(std::strlen(text)) : 0,
          false);
}

CHCLPStringMsg::CHCLPStringMsg(std::uint16_t messageId, std::uint16_t flags, std::uint16_t toDevice,
                               std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,
                               std::uint16_t fromPort, std::uint16_t fromSystem, const std::uint8_t* bytes,
                               std::uint32_t count, bool trailingZero)
    : CHCLPAddressedMsg(messageId, kFields)
{
    Build(messageId, flags, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, bytes, bytes ? count : 0,
          trailingZero);
}

void CHCLPStringMsg::Build(std::uint16_t messageId, std::uint16_t flags, std::uint16_t toDevice,
                           std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,
                           std::uint16_t fromPort, std::uint16_t fromSystem, const std::uint8_t* bytes,
                           std::uint32_t count, bool trailingZero)
{
    // The length field holds 16 bits: a longer run is cut to what it can say.
    count &= 0xFFFF;
    const std::uint32_t dataLength = count == 0 || trailingZero ? count + 10 : count + 9;
    CreateAddressed(messageId, flags, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, dataLength);
    PutDataByte(6, 1);
    PutDataWord(7, static_cast<std::uint16_t>(count));
    if (count) PutDataBytes(9, bytes, count);
    Prep();
}

CHCLPStringMsg::CHCLPStringMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size,
                               const char* className)
    : CHCLPAddressedMsg(packet, size, messageId, kFields)
{
    RequireData(9, className);
    ConvertReceived();
    if (GetCharacterBytes() > GetMsgDataLength() - 9)
        throw CommLinkException(std::string(className) + " - text runs past the packet!\n");
}

std::string CHCLPStringMsg::GetText() const
{
    const auto* data = reinterpret_cast<const char*>(GetMsgData());
    return data ? std::string(data + 9, GetCharacterBytes()) : std::string();
}

std::vector<std::uint8_t> CHCLPStringMsg::GetBytes() const
{
    const std::uint8_t* data = GetMsgData();
    return data ? std::vector<std::uint8_t>(data + 9, data + 9 + GetCharacterBytes()) : std::vector<std::uint8_t>();
}

}  // namespace CommLink
