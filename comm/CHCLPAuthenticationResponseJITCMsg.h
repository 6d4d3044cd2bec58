// Authentication response 0x0705: the device's answer to a challenge with
// the SHA-256 digest of the exchange (32 bytes).
#pragma once

#include "comm/CHCLPDigestResponseMsg.h"

namespace CommLink {

class CHCLPAuthenticationResponseJITCMsg : public CHCLPDigestResponseMsg<0x0705, 32> {
public:
    CHCLPAuthenticationResponseJITCMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                                       const std::uint8_t digest[kDigestSize])
        : CHCLPDigestResponseMsg<0x0705, 32>(fromDevice, fromPort, fromSystem, digest)
    {
    }
    CHCLPAuthenticationResponseJITCMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPDigestResponseMsg<0x0705, 32>(packet, size, "CHCLPAuthenticationResponseJITCMsg")
    {
    }
};

}  // namespace CommLink
