// Authentication challenge 0x0704 (the SHA-256 exchange): the master's 4 challenge bytes,
// kept exactly as they arrived (nothing of the data is converted). Received
// only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPAuthenticationChallengeJITCMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0704;
    static constexpr std::uint32_t kChallengeSize = 4;

    CHCLPAuthenticationChallengeJITCMsg(const std::uint8_t* packet, std::uint32_t size);

    // Copies the challenge bytes; false without a packet.
    bool GetChallenge(std::uint8_t out[kChallengeSize]) const;
};

}  // namespace CommLink
