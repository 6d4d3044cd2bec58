// Ping response 0x0581: a device answers the master's ping; to 0/0/0. Data
// (38, zero-filled): 0 device, 2 system, 4 manufacturer id, 6 device id
// (16-bit each), 8 extended address type, 9 its length, 10 the address
// (room for 28 bytes). Type 2 carries the local host's IPv4 address
// travelling a, b, c, d; a type-1 (Neuron id) response cannot be built.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPPingResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0581;

    // The device is also the packet's source.
    CHCLPPingResponseMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system, std::uint16_t manufacturerId,
                         std::uint16_t deviceId, std::uint8_t extAddressType);
    // Converts the four 16-bit values only; the address stays as it arrived.
    CHCLPPingResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    // The four values, then by the type byte: type 1 throws, type 2 turns
    // the 32-bit address, types 5 and 6 the 16-bit value at 18.
    void HCLPConvert(std::uint8_t* packet, int direction) override;

    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(2) : 0; }
};

}  // namespace CommLink
