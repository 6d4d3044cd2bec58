// The legacy controller's pass-through text command as a message object:
// enable is "PASS " + the device number in decimal + CR; leave is the four
// bytes "++" ESC ESC. No checksum, no length prefix, no terminator.
#pragma once

#include "comm/CMsgBase.h"

#include <string>

namespace CommLink {

class COmbusPassThruMsg : public CMsgBase {
public:
    COmbusPassThruMsg(bool enable, std::uint16_t device);

    std::uint8_t* GetPacket() const override
    {
        return reinterpret_cast<std::uint8_t*>(const_cast<char*>(m_packet.data()));
    }
    std::uint32_t GetPacketLength() const override { return static_cast<std::uint32_t>(m_packet.size()); }

private:
    std::string m_packet;
};

}  // namespace CommLink
