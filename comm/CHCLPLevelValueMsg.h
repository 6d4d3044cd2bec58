// The level value messages, to a device (0x000A) and to the master
// (0x008A). Data, 17 bytes when built: the address block, 6 level number
// (16-bit), 8 value type, 9 the value (1, 2, 4 or 8 bytes by type). The four
// words are turned, and the value by its type: 16-bit for INTEGER and
// SINTEGER, 32-bit for ULONG, LONG and FLOAT; bytes and doubles travel as
// written.
#pragma once

#include "comm/CHCLPAddressedMsg.h"

#include <string>

namespace CommLink {

class CHCLPLevelValueMsg : public CHCLPAddressedMsg {
public:
    // Value types.
    static constexpr std::uint8_t kByte = 0x10;
    static constexpr std::uint8_t kChar = 0x11;
    static constexpr std::uint8_t kInteger = 0x20;
    static constexpr std::uint8_t kSInteger = 0x21;
    static constexpr std::uint8_t kULong = 0x40;
    static constexpr std::uint8_t kLong = 0x41;
    static constexpr std::uint8_t kFloat = 0x4F;
    static constexpr std::uint8_t kDouble = 0x8F;

    static constexpr std::uint32_t kBuiltDataLength = 17;

    // The type's name ("BYTE" ... "DOUBLE"), null for a type not in the table.
    static const char* TypeName(std::uint8_t type);
    // The bytes a value of the type takes; 0 for a type not in the table.
    static std::uint32_t ValueWidth(std::uint8_t type);

    std::uint16_t GetLevel() const { return GetPacket() ? DataWord(6) : 0; }
    std::uint8_t GetValueType() const { return GetPacket() ? DataByte(8) : 0; }
    // The value's text by its type; "Undefined Type for Level Value-[0x%03x]"
    // for a type not in the table.
    std::string GetValueText() const;

    void HCLPConvert(std::uint8_t* packet, int direction) override;

protected:
    // Built: the text turned into the value by type; a type not in the table
    // becomes ULONG 0. ulongFromFloat: ULONG takes the text's floating-point
    // number truncated to 64 bits (its low 32 kept) instead of a signed
    // 32-bit integer.
    CHCLPLevelValueMsg(std::uint16_t messageId, bool ulongFromFloat, std::uint16_t toDevice, std::uint16_t toPort,
                       std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                       std::uint16_t fromSystem, std::uint16_t level, std::uint8_t type, const char* valueText);
    CHCLPLevelValueMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size,
                       const char* className);
};

class CHCLPLevelValueMsgToDevice : public CHCLPLevelValueMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x000A;
    CHCLPLevelValueMsgToDevice(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem,
                               std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                               std::uint16_t level, std::uint8_t type, const char* valueText)
        : CHCLPLevelValueMsg(kMessageId, false, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, level,
                             type, valueText)
    {
    }
    CHCLPLevelValueMsgToDevice(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPLevelValueMsg(kMessageId, packet, size, "CHCLPLevelValueMsgToDevice")
    {
    }
};

class CHCLPLevelValueMsgToMaster : public CHCLPLevelValueMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x008A;
    CHCLPLevelValueMsgToMaster(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem,
                               std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                               std::uint16_t level, std::uint8_t type, const char* valueText)
        : CHCLPLevelValueMsg(kMessageId, true, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, level,
                             type, valueText)
    {
    }
    CHCLPLevelValueMsgToMaster(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPLevelValueMsg(kMessageId, packet, size, "CHCLPLevelValueMsgToMaster")
    {
    }
};

}  // namespace CommLink
