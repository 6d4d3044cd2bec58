#include "comm/CHCLPDiagsResponseMsg.h"

namespace CommLink {

namespace {

constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};

}  // namespace

// The class's own conversion stays the header's; the received words are
// turned here.
CHCLPDiagsResponseMsg::CHCLPDiagsResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    RequireData(4, "CHCLPDiagsResponseMsg");
    if (!ReadDataText(GetMsgData(), GetMsgDataLength(), 4, &m_text, nullptr))
        throw CommLinkException("CHCLPDiagsResponseMsg - text runs past the packet!\n");
    HCLPConvertMsg(GetPacket(), HCLP_NET_TO_HOST, kFields);
}

void CHCLPDiagsResponseMsg::AppendText(std::vector<std::uint8_t>* bytes) const
{
    if (bytes) bytes->insert(bytes->end(), m_text.begin(), m_text.end());
}

}  // namespace CommLink
