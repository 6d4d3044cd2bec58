// The string and command messages: string to a device 0x000B (flags
// 0x0201), command to a device 0x000C, string to the master 0x008B and
// command to the master 0x008C (flags 0x0200). Data: the address block,
// 6 character width (1 = 8-bit, 2 = 16-bit; every builder writes 1),
// 7 length in characters (16-bit), 9 the characters without a terminating
// zero. Turned: 0, 2, 4 and 7.
//
// Built from a text the data is length + 9 bytes, from bytes count + 9,
// except the string to a device, which leaves one zero byte after its bytes
// (count + 10). Without text or bytes the length is 0 and the data is 10
// bytes. A received message is refused when its characters run past its
// data.
#pragma once

#include "comm/CHCLPAddressedMsg.h"

#include <string>
#include <vector>

namespace CommLink {

class CHCLPStringMsg : public CHCLPAddressedMsg {
public:
    std::uint8_t GetWidth() const { return GetPacket() ? DataByte(6) : 0; }
    std::uint16_t GetLength() const { return GetPacket() ? DataWord(7) : 0; }
    // The length's characters as a text (16-bit characters copied as bytes).
    std::string GetText() const;
    // The raw characters: length bytes, twice as many for width 2.
    std::vector<std::uint8_t> GetBytes() const;
    // Bytes the characters take.
    std::uint32_t GetCharacterBytes() const { return GetLength() * (GetWidth() == 2 ? 2u : 1u); }

protected:
    // From a zero-terminated text (null: none).
    CHCLPStringMsg(std::uint16_t messageId, std::uint16_t flags, std::uint16_t toDevice, std::uint16_t toPort,
                   std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                   std::uint16_t fromSystem, const char* text);
    // From bytes; trailingZero leaves one zero byte after them.
    CHCLPStringMsg(std::uint16_t messageId, std::uint16_t flags, std::uint16_t toDevice, std::uint16_t toPort,
                   std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                   std::uint16_t fromSystem, const std::uint8_t* bytes, std::uint32_t count, bool trailingZero);
    CHCLPStringMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size, const char* className);

private:
    void Build(std::uint16_t messageId, std::uint16_t flags, std::uint16_t toDevice, std::uint16_t toPort,
               std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
               const std::uint8_t* bytes, std::uint32_t count, bool trailingZero);
};

template <std::uint16_t Id, std::uint16_t Flags, bool TrailingZero>
class CHCLPStringMsgOf : public CHCLPStringMsg {
public:
    static constexpr std::uint16_t kMessageId = Id;
    CHCLPStringMsgOf(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,
                     std::uint16_t fromPort, std::uint16_t fromSystem, const char* text)
        : CHCLPStringMsg(Id, Flags, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, text)
    {
    }
    CHCLPStringMsgOf(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,
                     std::uint16_t fromPort, std::uint16_t fromSystem, const std::uint8_t* bytes,
                     std::uint32_t count)
        : CHCLPStringMsg(Id, Flags, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, bytes, count,
                         TrailingZero)
    {
    }
    CHCLPStringMsgOf(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPStringMsg(Id, packet, size, "CHCLPStringMsg")
    {
    }
};

class CHCLPStringMsgToDevice : public CHCLPStringMsgOf<0x000B, 0x0001, true> {
    using CHCLPStringMsgOf::CHCLPStringMsgOf;
};
class CHCLPCommandMsgToDevice : public CHCLPStringMsgOf<0x000C, 0x0000, false> {
    using CHCLPStringMsgOf::CHCLPStringMsgOf;
};
class CHCLPStringMsgToMaster : public CHCLPStringMsgOf<0x008B, 0x0000, false> {
    using CHCLPStringMsgOf::CHCLPStringMsgOf;
};
class CHCLPCommandMsgToMaster : public CHCLPStringMsgOf<0x008C, 0x0000, false> {
    using CHCLPStringMsgOf::CHCLPStringMsgOf;
};

}  // namespace CommLink
