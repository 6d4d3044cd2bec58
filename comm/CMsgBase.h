// Base of every message of the communication layer: one packet of bytes.
#pragma once

#include <cstdint>

namespace CommLink {

class CMsgBase {
public:
    virtual ~CMsgBase() = default;
    virtual std::uint8_t* GetPacket() const = 0;
    virtual std::uint32_t GetPacketLength() const = 0;
};

}  // namespace CommLink
