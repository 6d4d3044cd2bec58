// The strings and commands of a device port: string to a device 0x000B
// (header flags 0x0201), command to a device 0x000C, string to the master
// 0x008B and command to the master 0x008C (0x0200). Data:
//   0 device, 2 port, 4 system (the address the message is about, also the
//   header's destination when built), 6 character width (1: 8-bit), 7 length
//   in characters (16-bit), 9 the characters, no terminating zero.
// The byte form of the string to a device leaves one zero byte after the
// bytes; an empty message has one zero byte after the length.
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <string>
#include <vector>

namespace CommLink {

class CHCLPDeviceTextMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kStringToDevice = 0x000B;
    static constexpr std::uint16_t kCommandToDevice = 0x000C;
    static constexpr std::uint16_t kStringToMaster = 0x008B;
    static constexpr std::uint16_t kCommandToMaster = 0x008C;

    // The bytes (count of them) or, with a null text, an empty message.
    CHCLPDeviceTextMsg(std::uint16_t messageId, std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem,
                       std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                       const std::uint8_t* bytes, std::uint16_t count);
    // A zero-terminated text.
    CHCLPDeviceTextMsg(std::uint16_t messageId, std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem,
                       std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                       const std::string& text);
    // A received packet; refused (CommLinkException) when its characters
    // run past the data.
    CHCLPDeviceTextMsg(const std::uint8_t* packet, std::uint32_t size, std::uint16_t messageId);

    std::uint16_t GetDevice() const { return DataWord(0); }
    std::uint16_t GetPort() const { return DataWord(2); }
    std::uint16_t GetSystem() const { return DataWord(4); }
    std::uint8_t GetWidth() const { return DataByte(6); }
    std::uint16_t GetLength() const { return DataWord(7); }
    // The raw characters: length bytes, twice as many for width 2.
    std::vector<std::uint8_t> GetBytes() const;
    std::string GetText() const;

private:
    void Build(std::uint16_t messageId, std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem,
               std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
               const std::uint8_t* bytes, std::uint16_t count, bool trailingZero);
};

}  // namespace CommLink
