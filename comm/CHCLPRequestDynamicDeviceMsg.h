// Request dynamic device 0x0583: a device asks the master for a device
// number; to 0/0/0, flags 0x0022. Data (32, zero-filled): 0 device wanted
// (16-bit), 2 extended address type, 3 its length, 4 the address. Type 2
// carries the local host's IPv4 address travelling a, b, c, d (left zero
// when there is none).
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPRequestDynamicDeviceMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0583;
    static constexpr std::uint32_t kDataSize = 32;

    CHCLPRequestDynamicDeviceMsg(std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                                 std::uint16_t deviceWanted, std::uint8_t extAddressType);
    CHCLPRequestDynamicDeviceMsg(const std::uint8_t* packet, std::uint32_t size);

    // The word at 0, then by the type byte: type 2 the 32-bit address at 4,
    // types 5 and 6 the 16-bit value at 12.
    void HCLPConvert(std::uint8_t* packet, int direction) override;

    // Copies the 32 data bytes; false without a packet.
    bool GetRequest(std::uint8_t out[kDataSize]) const;
};

}  // namespace CommLink
