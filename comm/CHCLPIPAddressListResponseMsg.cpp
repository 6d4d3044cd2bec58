#include "comm/CHCLPIPAddressListResponseMsg.h"

namespace CommLink {

namespace {

constexpr std::uint32_t kFixedSize = 7;
constexpr SHCLPConvertField kFields[] = {
    {SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}, {SHCLPConvertField::UInt16, 5}};

}  // namespace

CHCLPIPAddressListResponseMsg::CHCLPIPAddressListResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(kFixedSize, "CHCLPIPAddressListResponseMsg");
    const std::uint8_t* data = GetMsgData();
    const std::uint32_t length = GetMsgDataLength();
    const int count = (data[4] & kStatusMoreTexts) ? 4 : 2;
    std::uint32_t at = kFixedSize;
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (!ReadDataText(data, length, at, &text, &at))
            throw CommLinkException("CHCLPIPAddressListResponseMsg - text runs past the packet!\n");
        m_texts.push_back(text);
    }
    ConvertReceived();
}

SHCLPIPAddressListInfo CHCLPIPAddressListResponseMsg::GetInfo() const
{
    SHCLPIPAddressListInfo info;
    if (!GetPacket()) return info;
    info.value1 = DataWord(0);
    info.value2 = DataWord(2);
    info.status = DataByte(4);
    info.value3 = DataWord(5);
    return info;
}

const char* CHCLPIPAddressListResponseMsg::GetStatusText() const
{
    static const char* const kTexts[] = {"Looking Up URL...", "Attempting Connection...",
                                         "Waiting for Valid Connection...", "Connected"};
    return kTexts[(GetPacket() ? DataByte(4) : 0) >> 6];
}

}  // namespace CommLink
