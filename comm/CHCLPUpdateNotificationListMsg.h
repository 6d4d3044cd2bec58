// Update notification list 0x0107: names a device (device, port, system)
// and a notification word for the master's notification list; to 0/0/0.
// Data (10): 0 device, 2 port, 4 system, 6 notification word (16-bit each),
// 8-9 zero.
#pragma once

#include "comm/CHCLPMsgBase.h"

namespace CommLink {

class CHCLPUpdateNotificationListMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0107;

    CHCLPUpdateNotificationListMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system,
                                   std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                                   std::uint16_t notification);
    CHCLPUpdateNotificationListMsg(const std::uint8_t* packet, std::uint32_t size);

    std::uint16_t GetDevice() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetPort() const { return GetPacket() ? DataWord(2) : 0; }
    std::uint16_t GetSystem() const { return GetPacket() ? DataWord(4) : 0; }
    std::uint16_t GetNotification() const { return GetPacket() ? DataWord(6) : 0; }
};

}  // namespace CommLink
