// The counts and sizes a device reports about itself, sent from the
// address given (to 0/0/0):
//   port count 0x0090            data: 0 device, 2 system, 4 count (from port 1)
//   output channel count 0x0091  data: the address block, 6 count
//   level count 0x0092           data: the address block, 6 count
//   string size 0x0093           data: the address block, 6 width (8-bit), 7 size
//   command size 0x0094          the same
//   level size 0x0095            data: the address block, 6 level, 8 number of
//                                types (8-bit), 9 the type bytes (received only)
#pragma once

#include "comm/CHCLPAddressedMsg.h"

#include <string>
#include <vector>

namespace CommLink {

class CHCLPPortCountMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0090;
    CHCLPPortCountMsg(std::uint16_t device, std::uint16_t system, std::uint16_t count);
    CHCLPPortCountMsg(const std::uint8_t* packet, std::uint32_t size);
    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }
    std::uint16_t GetCount() const { return GetPacket() ? DataWord(4) : 0; }
};

// The output channel and level counts.
class CHCLPCountMsg : public CHCLPAddressedMsg {
public:
    std::uint16_t GetCount() const { return GetPacket() ? DataWord(6) : 0; }

protected:
    CHCLPCountMsg(std::uint16_t messageId, std::uint16_t device, std::uint16_t port, std::uint16_t system,
                  std::uint16_t count);
    CHCLPCountMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size, const char* className);
};

class CHCLPOutputChannelCountMsg : public CHCLPCountMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0091;
    CHCLPOutputChannelCountMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system, std::uint16_t count)
        : CHCLPCountMsg(kMessageId, device, port, system, count)
    {
    }
    CHCLPOutputChannelCountMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPCountMsg(kMessageId, packet, size, "CHCLPOutputChannelCountMsg")
    {
    }
};

class CHCLPLevelCountMsg : public CHCLPCountMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0092;
    CHCLPLevelCountMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system, std::uint16_t count)
        : CHCLPCountMsg(kMessageId, device, port, system, count)
    {
    }
    CHCLPLevelCountMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPCountMsg(kMessageId, packet, size, "CHCLPLevelCountMsg")
    {
    }
};

// The string and command size answers.
class CHCLPSizeResponseMsg : public CHCLPAddressedMsg {
public:
    std::uint8_t GetWidth() const { return GetPacket() ? DataByte(6) : 0; }
    std::uint16_t GetSize() const { return GetPacket() ? DataWord(7) : 0; }

protected:
    CHCLPSizeResponseMsg(std::uint16_t messageId, std::uint16_t device, std::uint16_t port, std::uint16_t system,
                         std::uint8_t width, std::uint16_t size);
    CHCLPSizeResponseMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size,
                         const char* className);
};

class CHCLPStringSizeResponseMsg : public CHCLPSizeResponseMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0093;
    CHCLPStringSizeResponseMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system, std::uint8_t width,
                               std::uint16_t size)
        : CHCLPSizeResponseMsg(kMessageId, device, port, system, width, size)
    {
    }
    CHCLPStringSizeResponseMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPSizeResponseMsg(kMessageId, packet, size, "CHCLPStringSizeResponseMsg")
    {
    }
};

class CHCLPCommandSizeResponseMsg : public CHCLPSizeResponseMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0094;
    CHCLPCommandSizeResponseMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system, std::uint8_t width,
                                std::uint16_t size)
        : CHCLPSizeResponseMsg(kMessageId, device, port, system, width, size)
    {
    }
    CHCLPCommandSizeResponseMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPSizeResponseMsg(kMessageId, packet, size, "CHCLPCommandSizeResponseMsg")
    {
    }
};

// Received only; refused when its type bytes run past the data.
class CHCLPLevelSizeResponseMsg : public CHCLPAddressedMsg {
public:
    static constexpr std::uint16_t kMessageId = 0x0095;
    CHCLPLevelSizeResponseMsg(const std::uint8_t* packet, std::uint32_t size);
    std::uint16_t GetLevel() const { return GetPacket() ? DataWord(6) : 0; }
    std::vector<std::uint8_t> GetTypes() const;
    // "Supported Types=" and the types' names joined by ",", "Unknown" for
    // a type not in the value-type table.
    std::string GetTypesText() const;
};

}  // namespace CommLink
