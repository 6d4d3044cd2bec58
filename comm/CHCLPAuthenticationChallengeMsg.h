// Authentication challenge 0x0701 of the MD5 exchange: the master's 4
// challenge bytes.
#pragma once

#include "comm/CHCLPChallengeMsg.h"

namespace CommLink {

class CHCLPAuthenticationChallengeMsg : public CHCLPChallengeMsg<0x0701> {
public:
    CHCLPAuthenticationChallengeMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPChallengeMsg(packet, size, "CHCLPAuthenticationChallengeMsg")
    {
    }
};

}  // namespace CommLink
