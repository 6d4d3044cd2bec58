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

// A channel message class of an id pair.
template <std::uint16_t OnId, std::uint16_t OffId>
class CHCLPChannelStatusMsgOf : public CHCLPChannelStatusMsg {
public:
    static constexpr std::uint16_t kOnId = OnId;
    static constexpr std::uint16_t kOffId = OffId;
    CHCLPChannelStatusMsgOf(std::uint16_t toDevice, std::uint16_t toPort, std::uint16_t toSystem,
                            std::uint16_t fromDevice, std::uint16_t fromPort, std::uint16_t fromSystem,
                            std::uint16_t channel, bool on)
        : CHCLPChannelStatusMsg(kOnId, kOffId, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, channel,
                                on)
    {
    }
    CHCLPChannelStatusMsgOf(const std::uint8_t* packet, std::uint32_t size)
        : CHCLPChannelStatusMsg(kOnId, packet, size, "CHCLPChannelStatusMsg")
    {
    }
};

class CHCLPOutputChannelStatusMsgToDevice : public CHCLPChannelStatusMsgOf<0x0006, 0x0007> {
    using CHCLPChannelStatusMsgOf::CHCLPChannelStatusMsgOf;
};
class CHCLPOutputChannelStatusMsgToMaster : public CHCLPChannelStatusMsgOf<0x0086, 0x0087> {
    using CHCLPChannelStatusMsgOf::CHCLPChannelStatusMsgOf;
};
class CHCLPInputChannelStatusMsg : public CHCLPChannelStatusMsgOf<0x0084, 0x0085> {
    using CHCLPChannelStatusMsgOf::CHCLPChannelStatusMsgOf;
};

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
