// Date and time 0x0211, the master's clock: seven 16-bit words, the date
// at 0, 2, 4 and 12 and the time at 6, 8 and 10. Received only.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPDateTimeResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0211;

    CHCLPDateTimeResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    // The words at 0, 2, 4 and 12; zeros without a packet.
    void GetDate(std::uint16_t* first, std::uint16_t* second, std::uint16_t* third, std::uint16_t* fourth) const;
    // The words at 6, 8 and 10.
    void GetTime(std::uint16_t* first, std::uint16_t* second, std::uint16_t* third) const;
};

}  // namespace CommLink
