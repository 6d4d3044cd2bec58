// Authentication response 0x0705: the device's answer to a challenge, to
// 0/0/0 with header flags 0x0200. Data (34): 0 response flag (16-bit,
// always 1), 2 the SHA-256 digest (32 bytes).
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPAuthenticationResponseJITCMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0705;
    static constexpr std::uint32_t kDigestSize = 32;

    CHCLPAuthenticationResponseJITCMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                                       const std::uint8_t digest[kDigestSize]);
    CHCLPAuthenticationResponseJITCMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetResponseFlag() const { return GetPacket() ? DataWord(0) : 0; }
    // Copies the digest; false without a packet.
    bool GetDigest(std::uint8_t out[kDigestSize]) const;
};

}  // namespace CommLink
