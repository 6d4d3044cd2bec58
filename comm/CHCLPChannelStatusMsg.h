// The channel messages: an output channel switched by the master (to a
// device 0x0006/0x0007, to the master 0x0086/0x0087), an input channel
// pushed by a device (0x0084/0x0085) and a feedback channel (0x0018/0x0019,
// received only). The first id of each pair is "on", the second "off".
// Data (8): the address block, 6 channel (16-bit); all four turned.
#pragma once

#include "comm/CHCLPAddressedMsg.h"

namespace CommLink {

class CHCLPChannelStatusMsg : public CHCLPAddressedMsg {
public:
    std::uint16_t GetChannel() const { return GetPacket() ? DataWord(6) : 0; }
    // True when the message carries the class's on id.
    bool IsOn() const { return m_on; }

protected:
    // Built: the id is onId when on, else offId.
    CHCLPChannelStatusMsg(std::uint16_t onId, std::uint16_t offId, std::uint16_t toDevice, std::uint16_t toPort,
                          std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                          std::uint16_t fromSystem, std::uint16_t channel, bool on);
    // Received: the id is the packet's own.
    CHCLPChannelStatusMsg(std::uint16_t onId, const std::uint8_t* packet, std::uint32_t size, const char* className);

private:
    bool m_on;
};

#define RVL_CHANNEL_MSG(Name, OnId, OffId)                                                                          \
    class Name : public CHCLPChannelStatusMsg {                                                                     \
    public:                                                                                                         \
        static constexpr std::uint16_t kOnId = OnId;                                                                \
        static constexpr std::uint16_t kOffId = OffId;                                                              \
        Name(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,        \
             std::uint16_t fromPort, std::uint16_t fromSystem, std::uint16_t channel, bool on)                      \
            : CHCLPChannelStatusMsg(kOnId, kOffId, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem,    \
                                    channel, on)                                                                    \
        {                                                                                                           \
        }                                                                                                           \
        Name(const std::uint8_t* packet, std::uint32_t size) : CHCLPChannelStatusMsg(kOnId, packet, size, #Name) {} \
    };

RVL_CHANNEL_MSG(CHCLPOutputChannelStatusMsgToDevice, 0x0006, 0x0007)
RVL_CHANNEL_MSG(CHCLPOutputChannelStatusMsgToMaster, 0x0086, 0x0087)
RVL_CHANNEL_MSG(CHCLPInputChannelStatusMsg, 0x0084, 0x0085)

#undef RVL_CHANNEL_MSG

// Received only.
class CHCLPFeedbackChannelMsg : public CHCLPChannelStatusMsg {
public:
    static constexpr std::uint16_t kOnId = 0x0018;
    static constexpr std::uint16_t kOffId = 0x0019;
    CHCLPFeedbackChannelMsg(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPChannelStatusMsg(kOnId, packet, size, "CHCLPFeedbackChannelMsg")
    {
    }
};

}  // namespace CommLink
