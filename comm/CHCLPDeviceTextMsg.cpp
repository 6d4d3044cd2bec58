#include "comm/CHCLPDeviceTextMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},
                                         {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},
                                         {SHCLPConvertField::UInt16, 7}};

}  // namespace

CHCLPDeviceTextMsg::CHCLPDeviceTextMsg(std::uint16_t messageId, std::uint16_t toDevice, std::uint16_t toPort,
                                       std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                                       std::uint16_t fromSystem, const std::uint8_t* bytes, std::uint16_t count)
    : CHCLPMsgBase(messageId, kFields)
{
    Build(messageId, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, bytes, bytes ? count : 0,
          messageId == kStringToDevice || !bytes || count == 0);
}

CHCLPDeviceTextMsg::CHCLPDeviceTextMsg(std::uint16_t messageId, std::uint16_t toDevice, std::uint16_t toPort,
                                       std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                                       std::uint16_t fromSystem, const std::string& text)
    : CHCLPMsgBase(messageId, kFields)
{
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
    Build(messageId, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem,
          reinterpret_cast<const std::uint8_t*>(text.data()), count, count == 0);
}

CHCLPDeviceTextMsg::CHCLPDeviceTextMsg(const std::uint8_t* packet, std::uint32_t size, std::uint16_t messageId)
    : CHCLPMsgBase(packet, size, messageId, kFields)
{
    RequireData(9, "CHCLPDeviceTextMsg");
    const std::uint8_t* data = GetMsgData();
    const std::uint32_t width = data[6] == 2 ? 2 : 1;
    RequireData(9 + width * ReadBE16(data + 7), "CHCLPDeviceTextMsg");
    ConvertReceived();
}

void CHCLPDeviceTextMsg::Build(std::uint16_t messageId, std::uint16_t toDevice, std::uint16_t toPort,
                               std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                               std::uint16_t fromSystem, const std::uint8_t* bytes, std::uint16_t count,
                               bool trailingZero)
{
    const std::uint16_t flags = messageId == kStringToDevice ? 0x0001 : 0;
    std::uint8_t* packet = nullptr;
    CreateNewMessage(messageId, flags, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem,
                     CheckedDataLength(9u + count + (trailingZero ? 1u : 0u)), &packet);
    PutDataWord(0, toDevice);
    PutDataWord(2, toPort);
    PutDataWord(4, toSystem);
    PutDataByte(6, 1);
    PutDataWord(7, count);
    if (count > 0) PutDataBytes(9, bytes, count);
    if (trailingZero) PutDataByte(9u + count, 0);
    Prep();
}

std::vector<std::uint8_t> CHCLPDeviceTextMsg::GetBytes() const
{
    const std::uint8_t* data = GetMsgData();
    if (!data) return {};
    const std::uint32_t count = static_cast<std::uint32_t>(GetLength()) * (GetWidth() == 2 ? 2 : 1);
    return std::vector<std::uint8_t>(data + 9, data + 9 + count);
}

std::string CHCLPDeviceTextMsg::GetText() const
{
    const std::vector<std::uint8_t> bytes = GetBytes();
    if (GetWidth() != 2) return std::string(bytes.begin(), bytes.end());
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char>(bytes[i + 1]));
    return text;
}

}  // namespace CommLink
