// IP address list 0x0206, the master's answer about its address list.
// Data: 0 and 2 (16-bit), 4 status byte, 5 (16-bit), 7 two texts, then two
// more texts when bit 0x02 of the status byte is set. Bits 7-6 of the
// status byte tell the state of the master's connection. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <string>
#include <vector>

namespace CommLink {

struct SHCLPIPAddressListInfo {
    std::uint16_t value1 = 0;  // data offset 0
    std::uint16_t value2 = 0;  // data offset 2
    std::uint8_t status = 0;   // data offset 4
    std::uint16_t value3 = 0;  // data offset 5
};

class CHCLPIPAddressListResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0206;
    static constexpr std::uint8_t kStatusMoreTexts = 0x02;

    // Refused when a text runs past the data.
    CHCLPIPAddressListResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    SHCLPIPAddressListInfo GetInfo() const;
    // Two texts, or four when the status byte has bit 0x02.
    const std::vector<std::string>& GetTexts() const { return m_texts; }
    bool HasMoreTexts() const { return GetPacket() && (DataByte(4) & kStatusMoreTexts) != 0; }
    // "Looking Up URL...", "Attempting Connection...", "Waiting for Valid
    // Connection..." or "Connected" by bits 7-6 of the status byte.
    const char* GetStatusText() const;

private:
    std::vector<std::string> m_texts;
};

}  // namespace CommLink
