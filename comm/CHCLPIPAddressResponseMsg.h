// IP address 0x020E, the master's answer about its address: 0 a flag byte,
// 1 up to four texts. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <string>
#include <vector>

namespace CommLink {

class CHCLPIPAddressResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x020E;

    // Refused when a text runs past the data.
    CHCLPIPAddressResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    // True when the flag byte is not 0.
    bool GetFlag() const { return GetPacket() && DataByte(0) != 0; }
    // Read as for the DNS answer.
    const std::vector<std::string>& GetAddresses() const { return m_addresses; }

private:
    std::vector<std::string> m_addresses;
};

}  // namespace CommLink
