// Base of the authentication responses: to 0/0/0 with header flags 0x0200.
// Data: 0 response flag (16-bit, always 1, turned), 2 the digest of the
// exchange (DigestSize bytes, as they are).
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <cstring>

namespace CommLink {

template <std::uint16_t MessageId, std::uint32_t DigestSize>
class CHCLPDigestResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = MessageId;
    static constexpr std::uint32_t kDigestSize = DigestSize;

    CHCLPDigestResponseMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                           const std::uint8_t digest[kDigestSize])
        : CHCLPMsgBase(kMessageId, kFields)
    {
        std::uint8_t* packet = nullptr;
        CreateNewMessage(kMessageId, 0, 0, 0, 0, fromDevice, fromPort, fromSystem, 2 + kDigestSize, &packet);
        PutDataWord(0, 1);
        PutDataBytes(2, digest, kDigestSize);
        Prep();
    }
    // className names the class in the refusal's text.
    CHCLPDigestResponseMsg(const std::uint8_t* packet, std::uint32_t size, const char* className)
        : CHCLPMsgBase(packet, size, kMessageId, kFields)
    {
        RequireData(2 + kDigestSize, className);
        ConvertReceived();
    }

    std::uint16_t GetResponseFlag() const { return GetPacket() ? DataWord(0) : 0; }
    // Copies the digest; false without a packet.
    bool GetDigest(std::uint8_t out[kDigestSize]) const
    {
        if (!GetPacket() || !out) return false;
        std::memcpy(out, GetMsgData() + 2, kDigestSize);
        return true;
    }

private:
    static constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 0}};
};

}  // namespace CommLink
