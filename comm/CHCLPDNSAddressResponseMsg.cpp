#include "comm/CHCLPDNSAddressResponseMsg.h"

namespace CommLink {

CHCLPDNSAddressResponseMsg::CHCLPDNSAddressResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    if (!ReadTextList(GetMsgData(), GetMsgDataLength(), 0, 4, &m_addresses))
        throw CommLinkException("CHCLPDNSAddressResponseMsg - text runs past the packet!\n");
    ConvertReceived();
}

}  // namespace CommLink
