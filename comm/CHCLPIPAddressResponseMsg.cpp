#include "comm/CHCLPIPAddressResponseMsg.h"

namespace CommLink {

CHCLPIPAddressResponseMsg::CHCLPIPAddressResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    RequireData(1, "CHCLPIPAddressResponseMsg");
    if (!ReadTextList(GetMsgData(), GetMsgDataLength(), 1, 4, &m_addresses))
        throw CommLinkException("CHCLPIPAddressResponseMsg - text runs past the packet!\n");
    ConvertReceived();
}

}  // namespace CommLink
