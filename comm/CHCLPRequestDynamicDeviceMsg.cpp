#include "comm/CHCLPRequestDynamicDeviceMsg.h"

#include "comm/HCLPExtendedAddress.h"
#include "comm/LocalHostAddress.h"

#include <cstring>

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}};
constexpr SHCLPConvertField kIPv4[] = {{SHCLPConvertField::UInt32, 4}};
constexpr SHCLPConvertField kWordAt12[] = {{SHCLPConvertField::UInt16, 12}};

}  // namespace

CHCLPRequestDynamicDeviceMsg::CHCLPRequestDynamicDeviceMsg(std::uint16_t fromDevice, std::uint16_t fromPort,
                                                           std::uint16_t fromSystem, std::uint16_t deviceWanted,
                                                           std::uint8_t extAddressType)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0x0022, 0, 0, 0, fromDevice, fromPort, fromSystem, kDataSize, &packet);
    PutDataWord(0, deviceWanted);
    PutDataByte(2, extAddressType);
    const int length = ExtendedAddressLength(extAddressType);
    PutDataByte(3, static_cast<std::uint8_t>(length < 0 ? 0 : length));
    // Left zero when the host has no address.
    std::uint8_t a[4] = {};
    if (extAddressType == kExtAddressIPv4 && GetLocalHostAddress(a)) PutDataLong(4, ReadBE32(a));
    Prep();
}

CHCLPRequestDynamicDeviceMsg::CHCLPRequestDynamicDeviceMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(kDataSize, "CHCLPRequestDynamicDeviceMsg");
    HCLPConvert(GetPacket(), HCLP_NET_TO_HOST);
}

void CHCLPRequestDynamicDeviceMsg::HCLPConvert(std::uint8_t* packet, int direction)
{
    HCLPConvertMsg(packet, direction, kFields);
    switch (packet[SHCLPMessage::kData + 2]) {
    case kExtAddressIPv4: HCLPConvertFields(packet, direction, kIPv4); break;
    case 5:
    case 6: HCLPConvertFields(packet, direction, kWordAt12); break;
    default: break;
    }
}

bool CHCLPRequestDynamicDeviceMsg::GetRequest(std::uint8_t out[kDataSize]) const
{
    if (!GetPacket() || !out) return false;
    std::memcpy(out, GetMsgData(), kDataSize);
    return true;
}

}  // namespace CommLink
