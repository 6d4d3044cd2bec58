/*
 * Takes the challenge bytes from a received packet, whose data length is checked at construction
 * so that GetChallenge() can copy without a check of its own.
 */
#include "comm/CHCLPAuthenticationChallengeJITCMsg.h"

#include <cstring>

namespace CommLink {

CHCLPAuthenticationChallengeJITCMsg::CHCLPAuthenticationChallengeJITCMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    RequireData(kChallengeSize, "CHCLPAuthenticationChallengeJITCMsg");
    ConvertReceived();
}

bool CHCLPAuthenticationChallengeJITCMsg::GetChallenge(std::uint8_t out[kChallengeSize]) const
{
    // On false, out is left unchanged.
    if (!GetPacket() || !out) return false;
    std::memcpy(out, GetMsgData(), kChallengeSize);
    return true;
}

}  // namespace CommLink
