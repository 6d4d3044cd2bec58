#include "comm/CHCLPDeviceTextHandler.h"

#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"

namespace CommLink {

void CHCLPDeviceTextHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* /*context*/)
{
    if (!packet || length < SHCLPMessage::kMinimumSize) return;
    const std::uint16_t id = ReadBE16(packet + SHCLPMessage::kMessageId);
    if (id != CHCLPDeviceTextMsg::kStringToDevice && id != CHCLPDeviceTextMsg::kStringToMaster) return;
    try {
        CHCLPDeviceTextMsg message(packet, length, id);
        if (id == CHCLPDeviceTextMsg::kStringToDevice)
            OnStringToDevice(&message);
        else
            OnStringToMaster(&message);
    } catch (const CommLinkException& e) {
        clTrace("CHCLPDeviceTextHandler caught a CommLinkException %s\n", e.what());
    }
}

}  // namespace CommLink
