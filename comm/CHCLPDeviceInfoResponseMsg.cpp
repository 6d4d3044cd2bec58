#include "comm/CHCLPDeviceInfoResponseMsg.h"

#include "comm/HCLPExtendedAddress.h"
#include "comm/LocalHostAddress.h"
#include "comm/clTrace.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace CommLink {

namespace {

constexpr std::uint32_t kFixedSize = 30;
constexpr std::uint32_t kSerialSize = 16;
constexpr const char* kClassName = "CHCLPDeviceInfoResponseMsg";

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},  {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},  {SHCLPConvertField::UInt16, 8},
                                         {SHCLPConvertField::UInt16, 10}, {SHCLPConvertField::UInt16, 28}};

// A text as the packet carries it: up to its first zero byte.
std::string_view PacketText(const std::string& text) { return std::string_view(text.c_str()); }

}  // namespace

CHCLPDeviceInfoResponseMsg::CHCLPDeviceInfoResponseMsg(
    std::uint16_t device, std::uint16_t port, std::uint16_t system, std::uint16_t manufacturerId,
    std::uint16_t deviceId, std::uint16_t firmwareId, const std::string& version, const std::string& deviceIdText,
    const std::string& manufacturer, std::uint8_t extAddressType, std::uint16_t flags, std::uint8_t objectId,
    std::uint8_t parentId, const std::string& serialNumber, int ackRequested, int mark, std::uint16_t toDevice,
    std::uint16_t toPort, std::uint16_t toSystem)
    : CHCLPMsgBase(kMessageId)
{
    const std::string_view texts[] = {PacketText(version), PacketText(deviceIdText), PacketText(manufacturer)};
    int addressLength = ExtendedAddressLength(extAddressType);
    if (addressLength < 0) {
        clTrace("CHCLPDeviceInfoResponseMsg()-Unknown Extended Address Type!\n");
        addressLength = 0;
    }
    std::uint32_t length = kFixedSize + 2 + static_cast<std::uint32_t>(addressLength);
    for (const std::string_view& text : texts) length += static_cast<std::uint32_t>(text.size()) + 1;

    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, toDevice, toPort, toSystem, device, port, system, CheckedDataLength(length),
                     &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    PutDataWord(4, flags);
    PutDataByte(6, objectId);
    PutDataByte(7, parentId);
    PutDataWord(8, manufacturerId);
    PutDataWord(10, deviceId);
    const std::string_view serial = PacketText(serialNumber);
    PutDataBytes(12, serial.data(), static_cast<std::uint32_t>(std::min<std::size_t>(serial.size(), kSerialSize)));
    PutDataWord(28, firmwareId);
    std::uint32_t at = kFixedSize;
    for (const std::string_view& text : texts) {
        PutDataBytes(at, text.data(), static_cast<std::uint32_t>(text.size()));
        at += static_cast<std::uint32_t>(text.size()) + 1;
    }
    m_addressAt = at;
    PutDataByte(at, extAddressType);
    PutDataByte(at + 1, static_cast<std::uint8_t>(addressLength));
    if (extAddressType == kExtAddressIPv4) {
        std::uint8_t a[4] = {};
        if (!GetLocalHostAddress(a)) {
            clTrace("CHCLPDeviceInfoResponseMsg()-gethostbyname failed!\n");
            std::memset(a, 0, sizeof a);
        }
        // One 32-bit value, so that it travels a, b, c, d.
        PutDataLong(at + 2, ReadBE32(a));
    }
    std::uint16_t headerFlags = GetFlags();
    if (ackRequested == 1) headerFlags |= SHCLPMessage::kFlagAckRequired;
    if (mark == 1) headerFlags |= 0x0002;
    SetFlags(headerFlags);
    Prep();
}

CHCLPDeviceInfoResponseMsg::CHCLPDeviceInfoResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    RequireData(kFixedSize, kClassName);
    const std::uint8_t* data = GetMsgData();
    const std::uint32_t length = GetMsgDataLength();
    std::uint32_t at = kFixedSize;
    for (int i = 0; i < 3; ++i)
        if (at >= length || !ReadDataText(data, length, at, nullptr, &at))
            throw CommLinkException("CHCLPDeviceInfoResponseMsg - text runs past the packet!\n");
    RequireData(at + 2, kClassName);
    const std::uint8_t type = data[at];
    const std::uint32_t addressLength = data[at + 1];
    RequireData(at + 2 + addressLength, kClassName);
    if (type == kExtAddressIPv4) RequireData(at + 2 + 4, kClassName);
    m_addressAt = at;
    HCLPConvert(GetPacket(), HCLP_NET_TO_HOST);
}

void CHCLPDeviceInfoResponseMsg::HCLPConvert(std::uint8_t* packet, int direction)
{
    HCLPConvertMsg(packet, direction, kFields);
    if (packet[SHCLPMessage::kData + m_addressAt] == kExtAddressIPv4) {
        const SHCLPConvertField address[] = {{SHCLPConvertField::UInt32, static_cast<std::uint16_t>(m_addressAt + 2)}};
        HCLPConvertFields(packet, direction, address);
    }
}

void CHCLPDeviceInfoResponseMsg::GetDeviceInfo(SHCLPDeviceInfo* info) const
{
    if (!info) return;
    *info = SHCLPDeviceInfo();
    if (!GetPacket()) return;
    const std::uint8_t* data = GetMsgData();
    const std::uint32_t length = GetMsgDataLength();
    info->device = DataWord(0);
    info->system = DataWord(2);
    info->flags = DataWord(4);
    info->objectId = DataByte(6);
    info->parentId = DataByte(7);
    info->manufacturerId = DataWord(8);
    info->deviceId = DataWord(10);
    info->serialNumber.assign(reinterpret_cast<const char*>(data + 12),
                              ::strnlen(reinterpret_cast<const char*>(data + 12), kSerialSize));
    info->firmwareId = DataWord(28);
    std::uint32_t at = kFixedSize;
    std::string* texts[] = {&info->version, &info->deviceIdText, &info->manufacturer};
    for (std::string* text : texts) ReadDataText(data, length, at, text, &at);
    info->extAddressType = DataByte(m_addressAt);
    const std::uint8_t addressLength = DataByte(m_addressAt + 1);
    if (addressLength <= kMaxExtAddressLength) {
        info->extAddressLength = addressLength;
        std::memcpy(info->extAddress, data + m_addressAt + 2, addressLength);
    }
}

}  // namespace CommLink
