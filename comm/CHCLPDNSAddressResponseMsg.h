// DNS addresses 0x020B, the master's answer about its name servers: up to
// four texts. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <string>
#include <vector>

namespace CommLink {

class CHCLPDNSAddressResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x020B;

    // Refused when a text runs past the data.
    CHCLPDNSAddressResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    // The first text always; each further one while the texts before it
    // were followed by a non-empty one.
    const std::vector<std::string>& GetAddresses() const { return m_addresses; }

private:
    std::vector<std::string> m_addresses;
};

}  // namespace CommLink
