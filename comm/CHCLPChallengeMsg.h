// Base of the master's authentication challenges: 4 challenge bytes, kept
// exactly as they arrived (nothing of the data is converted). Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <cstring>

namespace CommLink {

template <std::uint16_t MessageId>
class CHCLPChallengeMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = MessageId;
    static constexpr std::uint32_t kChallengeSize = 4;

    // className names the class in the refusal's text.
    CHCLPChallengeMsg(const std::uint8_t* packet, std::uint32_t size, const char* className)
        : CHCLPMsgBase(packet, size, kMessageId)
    {
        RequireData(kChallengeSize, className);
        ConvertReceived();
    }

    // Copies the challenge bytes; false without a packet.
    bool GetChallenge(std::uint8_t out[kChallengeSize]) const
    {
        if (!GetPacket() || !out) return false;
        std::memcpy(out, GetMsgData(), kChallengeSize);
        return true;
    }
};

}  // namespace CommLink
