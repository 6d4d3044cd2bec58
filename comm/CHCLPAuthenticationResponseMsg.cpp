/*
 * Builds and reads the digest answer: a 16-bit word at offset 0, then the digest from offset 2.
 * Both constructors hand the same field table to the base, so the layout is described once for
 * sending and receiving.
 */
#include "comm/CHCLPAuthenticationResponseMsg.h"

#include <cstring>

namespace CommLink {

namespace {

// Only the leading word is listed for byte-order conversion; the digest is a byte string and must
// keep its order.
constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}};

}  // namespace

CHCLPAuthenticationResponseMsg::CHCLPAuthenticationResponseMsg(std::uint16_t fromDevice, std::uint16_t fromPort,
                                                               std::uint16_t fromSystem,
                                                               const std::uint8_t digest[kDigestSize])
    : CHCLPMsgBase(kMessageId, kFields)
{
    std::uint8_t* packet = nullptr;
    // With a 16-byte digest the data is 18 bytes long.
    CreateNewMessage(kMessageId, 0, 0, 0, 0, fromDevice, fromPort, fromSystem, 2 + kDigestSize, &packet);
    PutDataWord(0, 1);
    PutDataBytes(2, digest, kDigestSize);
    Prep();
}

CHCLPAuthenticationResponseMsg::CHCLPAuthenticationResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    // GetDigest() relies on this length and copies from offset 2 unchecked.
    RequireData(2 + kDigestSize, "CHCLPAuthenticationResponseMsg");
    ConvertReceived();
}

bool CHCLPAuthenticationResponseMsg::GetDigest(std::uint8_t out[kDigestSize]) const
{
    if (!GetPacket() || !out) return false;
    std::memcpy(out, GetMsgData() + 2, kDigestSize);
    return true;
}

}  // namespace CommLink
