// Authentication response 0x0702: the device's answer to a challenge, to
// 0/0/0 with header flags 0x0200. Data (18): 0 response flag (16-bit,
// always 1), 2 the MD5 digest (16 bytes).
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPAuthenticationResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0702;
    static constexpr std::uint32_t kDigestSize = 16;

    CHCLPAuthenticationResponseMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                                   const std::uint8_t digest[kDigestSize]);
    CHCLPAuthenticationResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetResponseFlag() const { return GetPacket() ? DataWord(0) : 0; }
    // Copies the digest; false without a packet.
    bool GetDigest(std::uint8_t out[kDigestSize]) const;
};

}  // namespace CommLink
