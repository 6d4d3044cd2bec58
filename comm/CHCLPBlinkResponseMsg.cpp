/*
 * Builds and reads the blink message: twelve fixed bytes with state, date and time, then an
 * optional date text and, in received packets, an optional extended block with two more texts. The
 * receiving constructor walks all the variable parts once and throws when one does not fit. It
 * keeps the block's offset, from which GetExtended() later walks the same path without checking
 * again.
 */
#include "comm/CHCLPBlinkResponseMsg.h"

#include <cstring>

namespace CommLink {

namespace {

constexpr std::uint32_t kFixedSize = 12;
// The year and the signed word at 10 are the two fields wider than a byte, so they alone need
// conversion.
constexpr SHCLPConvertField kFields[] = {{SHCLPConvertField::UInt16, 4}, {SHCLPConvertField::Int16, 10}};

void TextPastPacket() { throw CommLinkException("CHCLPBlinkResponseMsg - text runs past the packet!\n"); }

}  // namespace

CHCLPBlinkResponseMsg::CHCLPBlinkResponseMsg(std::uint8_t interval, std::uint8_t state, std::uint8_t month,
                                             std::uint8_t day, std::uint16_t year, std::uint8_t hour,
                                             std::uint8_t minute, std::uint8_t second, std::uint8_t dayOfWeek,
                                             std::int16_t spare, const char* dateText, std::uint16_t fromDevice,
                                             std::uint16_t fromPort, std::uint16_t fromSystem, int mark)
    : CHCLPMsgBase(kMessageId, kFields)
{
    const std::uint32_t textLength = dateText ? static_cast<std::uint32_t>(std::strlen(dateText)) : 0;
    // A text adds its length and one byte for the closing zero: "12:00" gives 12 + 5 + 1 = 18. A
    // null pointer adds nothing, an empty text one byte.
    const std::uint32_t length = kFixedSize + (dateText ? textLength + 1 : 0);
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, 0, 0, 0, fromDevice, fromPort, fromSystem, CheckedDataLength(length), &packet);
    PutDataByte(0, interval);
    // Any mark other than 1 leaves the state byte as given.
    PutDataByte(1, static_cast<std::uint8_t>(mark == 1 ? state | kStateMarked : state));
    PutDataByte(2, month);
    PutDataByte(3, day);
    PutDataWord(4, year);
    PutDataByte(6, hour);
    PutDataByte(7, minute);
    PutDataByte(8, second);
    PutDataByte(9, dayOfWeek);
    PutDataWord(10, static_cast<std::uint16_t>(spare));
    PutDataBytes(kFixedSize, dateText, textLength);
    if (dateText) m_dateText.assign(dateText, textLength);
    Prep();
}

CHCLPBlinkResponseMsg::CHCLPBlinkResponseMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId, kFields)
{
    RequireData(kFixedSize, "CHCLPBlinkResponseMsg");
    const std::uint8_t* data = GetMsgData();
    const std::uint32_t length = GetMsgDataLength();
    std::uint32_t at = kFixedSize;
    // ReadDataText() moves the offset past the text it read, so afterwards it shows where the next
    // part starts.
    if (!ReadDataText(data, length, at, &m_dateText, &at)) TextPastPacket();
    if (data[1] & kStateExtended) {
        // The block starts after the date text's zero byte, which must be there.
        if (at == kFixedSize) TextPastPacket();
        m_extendedAt = at;
        // The block has eight fixed bytes before its texts. After a three-letter date text it
        // starts at 12 + 3 + 1 = 16 and its first text at 24, so the data must be longer than 24
        // bytes. The second text must likewise start inside the data.
        std::uint32_t next = at + 8;
        if (next >= length || !ReadDataText(data, length, next, nullptr, &next) || next >= length ||
            !ReadDataText(data, length, next, nullptr, &next))
            TextPastPacket();
    }
    ConvertReceived();
}

void CHCLPBlinkResponseMsg::GetDate(std::uint8_t* month, std::uint8_t* day, std::uint16_t* year,
                                    std::uint8_t* dayOfWeek) const
{
    // Without a packet the results are set to 0; null pointers are skipped, so a caller can ask
    // for just some of the values.
    const bool has = GetPacket() != nullptr;
    if (month) *month = has ? DataByte(2) : 0;
    if (day) *day = has ? DataByte(3) : 0;
    if (year) *year = has ? DataWord(4) : 0;
    if (dayOfWeek) *dayOfWeek = has ? DataByte(9) : 0;
}

void CHCLPBlinkResponseMsg::GetTime(std::uint8_t* hour, std::uint8_t* minute, std::uint8_t* second) const
{
    const bool has = GetPacket() != nullptr;
    if (hour) *hour = has ? DataByte(6) : 0;
    if (minute) *minute = has ? DataByte(7) : 0;
    if (second) *second = has ? DataByte(8) : 0;
}

bool CHCLPBlinkResponseMsg::GetExtended(std::uint8_t bytes[6], std::string* first, std::string* second) const
{
    // Offset 0 stands for no block, as a real one lies behind the twelve fixed bytes. On false the
    // outputs keep their values.
    if (!IsExtended() || m_extendedAt == 0) return false;
    const std::uint8_t* data = GetMsgData();
    const std::uint32_t length = GetMsgDataLength();
    // The copy leaves out the first two of the block's eight fixed bytes: a block at 16 yields
    // bytes 18 to 23.
    if (bytes) std::memcpy(bytes, data + m_extendedAt + 2, 6);
    std::uint32_t next = m_extendedAt + 8;
    // The results can be ignored because the constructor has already walked both texts. The first
    // must be read even if the caller does not want it, since its end gives the start of the
    // second.
    ReadDataText(data, length, next, first, &next);
    ReadDataText(data, length, next, second, &next);
    return true;
}

}  // namespace CommLink
