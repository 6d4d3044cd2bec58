// Authentication challenge 0x0704 of the SHA-256 exchange: the master's 4
// challenge bytes.
#pragma once

#include "comm/CHCLPChallengeMsg.h"

namespace CommLink {

class CHCLPAuthenticationChallengeJITCMsg : public CHCLPChallengeMsg<0x0704> {
public:
    CHCLPAuthenticationChallengeJITCMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPChallengeMsg(packet, size, "CHCLPAuthenticationChallengeJITCMsg")
    {
    }
};

}  // namespace CommLink
