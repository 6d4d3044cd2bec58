// Authentication response 0x0702: the device's answer to a challenge with
// the MD5 digest of the exchange (16 bytes).
#pragma once

#include "comm/CHCLPDigestResponseMsg.h"

namespace CommLink {

class CHCLPAuthenticationResponseMsg : public CHCLPDigestResponseMsg<0x0702, 16> {
public:
    CHCLPAuthenticationResponseMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                                   const std::uint8_t digest[kDigestSize])
        : CHCLPDigestResponseMsg<0x0702, 16>(fromDevice, fromPort, fromSystem, digest)
    {
    }
    CHCLPAuthenticationResponseMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPDigestResponseMsg<0x0702, 16>(packet, size, "CHCLPAuthenticationResponseMsg")
    {
    }
};

}  // namespace CommLink
