// Base of the channel, level, string and command messages and of the counts
// a device reports: the data starts with the device, port and system the
// message is about (three 16-bit fields at 0, 2 and 4).
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <string>

namespace CommLink {

class CHCLPAddressedMsg : public CHCLPMsgBase {
public:
    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetPort() const { return GetPacket() ? DataWord(2) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(4) : 0; }

protected:
    using CHCLPMsgBase::CHCLPMsgBase;

    // Makes the packet addressed to "to" from "from" and writes the to
    // address into the data's address block.
    void CreateAddressed(std::uint16_t messageId, std::uint16_t flags, std::uint16_t toDevice, std::uint16_t toPort,
                         std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                         std::uint16_t fromSystem, std::uint32_t dataLength);
    // A text of count bytes at offset of a received message's data; refused
    // when it runs past the data.
    std::string DataText(std::uint32_t offset, std::uint32_t count, const char* className) const;
};

}  // namespace CommLink
