#include "comm/CHCLPPingResponseMsg.h"

#include "comm/HCLPExtendedAddress.h"
#include "comm/LocalHostAddress.h"

namespace CommLink {

namespace {

constexpr std::uint16_t kDataSize = 38;

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0},
                                         {SHCLPConvertField::UInt16, 2},
                                         {SHCLPConvertField::UInt16, 4},
                                         {SHCLPConvertField::UInt16, 6}};
constexpr SHCLPConvertField kIPv4[] = {{SHCLPConvertField::UInt32, 10}};
constexpr SHCLPConvertField kWordAt18[] = {{SHCLPConvertField::UInt16, 18}};

}  // namespace

CHCLPPingResponseMsg::CHCLPPingResponseMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system,
                                           std::uint16_t manufacturerId, std::uint16_t deviceId,
                                           std::uint8_t extAddressType)
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, 0, device, port, system, kDataSize, &packet);
    PutDataWord(0, device);
    PutDataWord(2, system);
    PutDataWord(4, manufacturerId);
    PutDataWord(6, deviceId);
    PutDataByte(8, extAddressType);
    const int length = ExtendedAddressLength(extAddressType);
    PutDataByte(9, static_cast<std::uint8_t>(length < 0 ? 0 : length));
    if (extAddressType == kExtAddressIPv4) {
        std::uint8_t a[4] = {};
        if (!GetLocalHostAddress(a)) throw CommLinkException("CHCLPPingResponseMsg - gethostbyname failed!");
        PutDataLong(10, ReadBE32(a));
    }
    Prep();
}

CHCLPPingResponseMsg::CHCLPPingResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(8, "CHCLPPingResponseMsg");
    ConvertReceived();
}

void CHCLPPingResponseMsg::HCLPConvert(std::uint8_t* packet, int direction)
{
    HCLPConvertMsg(packet, direction, kFields);
    switch (packet[SHCLPMessage::kData + 8]) {
    case kExtAddressNeuronId:
        throw CommLinkException("CHCLPPingResponseMsg - NeuronID extended address type is not support yet!");
    case kExtAddressIPv4: HCLPConvertFields(packet, direction, kIPv4); break;
    case 5:
    case 6: HCLPConvertFields(packet, direction, kWordAt18); break;
    default: break;
    }
}

}  // namespace CommLink
