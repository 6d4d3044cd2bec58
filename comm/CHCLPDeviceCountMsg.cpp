#include "comm/CHCLPDeviceCountMsg.h"

#include "comm/CHCLPLevelValueMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kPortFields[] = {
    {SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}, {SHCLPConvertField::UInt16, 4}};
constexpr SHCLPConvertField kCountFields[] = {{SHCLPConvertField::UInt16, 0},
                                              {SHCLPConvertField::UInt16, 2},
                                              {SHCLPConvertField::UInt16, 4},
                                              {SHCLPConvertField::UInt16, 6}};
constexpr SHCLPConvertField kSizeFields[] = {{SHCLPConvertField::UInt16, 0},
                                             {SHCLPConvertField::UInt16, 2},
                                             {SHCLPConvertField::UInt16, 4},
                                             {SHCLPConvertField::UInt16, 7}};

}  // namespace

CHCLPPortCountMsg::CHCLPPortCountMsg(std::uint16_t device, std::uint16_t system, std::uint16_t count)
    : CHCLPMsgBase(kMessageId, kPortFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, 0, device, 1, system, 6, &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    PutDataWord(4, count);
    Prep();
}

CHCLPPortCountMsg::CHCLPPortCountMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kPortFields)
{
    RequireData(6, "CHCLPPortCountMsg");
    ConvertReceived();
}

CHCLPCountMsg::CHCLPCountMsg(std::uint16_t messageId, std::uint16_t device, std::uint16_t port,
                             std::uint16_t system, std::uint16_t count)
    : CHCLPAddressedMsg(messageId, kCountFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(messageId, 0, 0, 0, 0, device, port, system, 8, &packet);
    PutDataWord(0, device);
    PutDataWord(2, port);
    PutDataWord(4, system);
    PutDataWord(6, count);
    Prep();
}

CHCLPCountMsg::CHCLPCountMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size,
                             const char* className)
    : CHCLPAddressedMsg(packet, size, messageId, kCountFields)
{
    RequireData(8, className);
    ConvertReceived();
}

CHCLPSizeResponseMsg::CHCLPSizeResponseMsg(std::uint16_t messageId, std::uint16_t device, std::uint16_t port,
                                           std::uint16_t system, std::uint8_t width, std::uint16_t size)
    : CHCLPAddressedMsg(messageId, kSizeFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(messageId, 0, 0, 0, 0, device, port, system, 9, &packet);
    PutDataWord(0, device);
    PutDataWord(2, port);
    PutDataWord(4, system);
    PutDataByte(6, width);
    PutDataWord(7, size);
    Prep();
}

CHCLPSizeResponseMsg::CHCLPSizeResponseMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size,
                                           const char* className)
    : CHCLPAddressedMsg(packet, size, messageId, kSizeFields)
{
    RequireData(9, className);
    ConvertReceived();
}

CHCLPLevelSizeResponseMsg::CHCLPLevelSizeResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPAddressedMsg(packet, size, kMessageId, kCountFields)
{
    RequireData(9, "CHCLPLevelSizeResponseMsg");
    ConvertReceived();
    if (DataByte(8) > GetMsgDataLength() - 9)
        throw CommLinkException("CHCLPLevelSizeResponseMsg - types run past the packet!\n");
}

std::vector<std::uint8_t> CHCLPLevelSizeResponseMsg::GetTypes() const
{
    const std::uint8_t* data = GetMsgData();
    return std::vector<std::uint8_t>(data + 9, data + 9 + DataByte(8));
}

std::string CHCLPLevelSizeResponseMsg::GetTypesText() const
{
    std::string text = "Supported Types=";
    bool first = true;
    for (const std::uint8_t type : GetTypes()) {
        if (!first) text += ",";
        first = false;
        const char* name = CHCLPLevelValueMsg::TypeName(type);
        text += name ? name : "Unknown";
    }
    return text;
}

}  // namespace CommLink
