// A connection to a legacy controller over a serial line: the bytes travel
// as they are (COmbusProtocol), with the controller's auto-baud sequence and
// its text commands for entering and leaving pass-through to a device.
// Only the serial transport (type 2) opens.
#pragma once

#include "comm/CConnectionBase.h"
#include "comm/clSerial.h"

#include <string>

namespace CommLink {

class COmbusConnection : public CConnectionBase {
public:
    // Serial, settings unset: the base of the pass-through connection, never opened.
    COmbusConnection();
    // Serial with the six settings in the order the serial transport takes them.
    COmbusConnection(int port, int handshake, int baudRate, int parity, int dataBits, int stopBits);
    // A host and a number on transport type 4. No transport of that type
    // exists, so such a connection never opens; it keeps what it was given.
    static constexpr int kHostTransportType = 4;
    COmbusConnection(const std::string& host, int hostNumber);

    const std::string& GetHost() const { return m_host; }
    int GetHostNumber() const { return m_hostNumber; }

    std::unique_ptr<CProtocolBase> AllocProtocol() override;
    // Hands the settings (and a port resolver, when set) to the serial
    // transport; refuses any other transport type.
    bool OnBeforeOpen(CTransportBase* transport, CProtocolBase* protocol) override;
    // ESC three times, then CR four times with a 200 ms pause after each;
    // false without a transport or when a byte cannot be sent.
    virtual bool AutoBaud();
    // "PASS <device>" CR to enter, "++" ESC ESC to leave.
    bool EnablePassThru(std::uint16_t device, bool enable);

    // Names the device of the port number (a pseudo-terminal in the tests).
    void SetPortResolver(clSerial::PortResolver resolver) { m_resolver = std::move(resolver); }

protected:
    // The single byte through the connection's Send.
    bool SendByte(std::uint8_t byte);
    // The auto-baud sequence over SendByte, pausing after each CR.
    bool SendAutoBaudBytes(unsigned pauseAfterCr);

private:
    int m_serial[6] = {0, 0, 0, 0, 0, 0};
    std::string m_host;
    int m_hostNumber = 0;
    clSerial::PortResolver m_resolver;
};

}  // namespace CommLink
