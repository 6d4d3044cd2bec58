// The legacy-bus connection interface through a master: every byte string
// it is asked to send travels inside one string-to-device message through
// an open controller connection (not owned) to the device behind the
// master. It is never opened; the device's answers arrive as
// string-to-device messages on the controller connection.
#pragma once

#include "comm/COmbusConnection.h"

namespace CommLink {

class CHCLPConnection;

class CHaldenPassThruConnection : public COmbusConnection {
public:
    CHaldenPassThruConnection(CHCLPConnection* controller, std::uint16_t toDevice, std::uint16_t toPort,
                              std::uint16_t toSystem, std::uint16_t fromDevice, std::uint16_t fromPort,
                              std::uint16_t fromSystem);

    bool Send(const std::uint8_t* bytes, std::uint32_t length) override;
    // The message's packet bytes in one string-to-device message.
    bool SendMsg(CMsgBase* message) override;
    // The auto-baud bytes, each its own message, 400 ms after each CR; false
    // when the controller connection has no transport.
    bool AutoBaud() override;

private:
    CHCLPConnection* m_controller;
    std::uint16_t m_toDevice, m_toPort, m_toSystem;
    std::uint16_t m_fromDevice, m_fromPort, m_fromSystem;
};

}  // namespace CommLink
