// Custom event 0x008D (received only). Data: the address block, 6, 8, 10
// three words, 12, 16, 20 three 32-bit values, 24 one byte, 25 text length
// (16-bit), 27 the text. Refused when the text runs past the data.
#pragma once

#include "comm/CHCLPAddressedMsg.h"

#include <string>

namespace CommLink {

class CHCLPCustomEventMsg : public CHCLPAddressedMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x008D;
    CHCLPCustomEventMsg(const std::uint8_t* packet, std::uint32_t size);
    // index 0 to 2.
    std::uint16_t GetWord(int index) const { return DataWord(6 + 2 * static_cast<std::uint32_t>(index)); }
    std::uint32_t GetValue(int index) const { return DataLong(12 + 4 * static_cast<std::uint32_t>(index)); }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace CommLink
