/*
 * Checks a received challenge packet for its full length once, at construction, and later hands
 * out the challenge as raw bytes in packet order.
 */
#include "comm/CHCLPAuthenticationChallengeMsg.h"

#include <cstring>

namespace CommLink {

CHCLPAuthenticationChallengeMsg::CHCLPAuthenticationChallengeMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    RequireData(kChallengeSize, "CHCLPAuthenticationChallengeMsg");
    ConvertReceived();
}

bool CHCLPAuthenticationChallengeMsg::GetChallenge(std::uint8_t out[kChallengeSize]) const
{
    // Without a packet or a destination nothing is copied.
    if (!GetPacket() || !out) return false;
    std::memcpy(out, GetMsgData(), kChallengeSize);
    return true;
}

}  // namespace CommLink
