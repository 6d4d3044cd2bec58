// Blink 0x0502: the master's periodic heartbeat with its date and time; to
// 0/0/0. Data:
//   0 interval (tenths of a second), 1 state byte (0x40 marked, 0x20 an
//   extended block follows), 2 month, 3 day, 4 year (16-bit), 6 hour,
//   7 minute, 8 second, 9 day of the week (0 = Sunday), 10 spare word
//   (signed 16-bit), 12 date text (optional: 12 data bytes without it).
// The extended block follows the date text's zero byte: 2 bytes skipped,
// 6 bytes, then two texts.
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <string>

namespace CommLink {

class CHCLPBlinkResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0502;
    static constexpr std::uint8_t kStateMarked = 0x40;
    static constexpr std::uint8_t kStateExtended = 0x20;

    // dateText: null for none. mark 1 adds 0x40 to the state byte.
    CHCLPBlinkResponseMsg(std::uint8_t interval, std::uint8_t state, std::uint8_t month, std::uint8_t day,
                          std::uint16_t year, std::uint8_t hour, std::uint8_t minute, std::uint8_t second,
                          std::uint8_t dayOfWeek, std::int16_t spare, const char* dateText, std::uint16_t fromDevice,
                          std::uint16_t fromPort, std::uint16_t fromSystem, int mark);
    // Refused when a date text or the extended block the state byte
    // announces runs past the data.
    CHCLPBlinkResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint8_t GetInterval() const { return GetPacket() ? DataByte(0) : 0; }
    std::int16_t GetSpare() const { return GetPacket() ? static_cast<std::int16_t>(DataWord(10)) : 0; }
    void GetDate(std::uint8_t* month, std::uint8_t* day, std::uint16_t* year, std::uint8_t* dayOfWeek) const;
    void GetTime(std::uint8_t* hour, std::uint8_t* minute, std::uint8_t* second) const;
    // The source system; 0xFFFF without a packet.
    std::uint16_t GetSystem() const { return GetPacket() ? HeaderWord(SHCLPMessage::kSourceSystem) : 0xFFFF; }
    const std::string& GetDateText() const { return m_dateText; }
    bool IsExtended() const { return GetPacket() && (DataByte(1) & kStateExtended) != 0; }
    // The extended block's 6 bytes and two texts; false unless IsExtended.
    bool GetExtended(std::uint8_t bytes[6], std::string* first, std::string* second) const;

private:
    std::string m_dateText;
    std::uint32_t m_extendedAt = 0;
};

}  // namespace CommLink
