// The serial-line transport: the serial wrapper's port with its reader,
// handing every received block to the protocol. Settings are the six
// indexes of clSerial (defaults COM1, no handshake, 38400, no parity, 8
// data bits, one stop bit).
#pragma once

#include "comm/CTransportBase.h"
#include "comm/clSerial.h"

namespace CommLink {

class CTransportSerial : public CTransportBase, public clSerial {
public:
    CTransportSerial() = default;
    ~CTransportSerial() override;

    int SetSerialSettings(int port, int handshake, int baudRate, int parity, int dataBits, int stopBits);
    // The wrapper's Open with its six settings stays reachable.
    using clSerial::Open;
    int Open() override;
    int Close() override;
    int Send(const std::uint8_t* bytes, std::uint32_t length) override;
    int SendMsg(CMsgBase* message) override;
    bool IsLinkUp() override { return IsRunning(); }

    void OnReceive(const std::uint8_t* bytes, std::uint32_t length) override;
    void OnClose(std::uint32_t code) override;

private:
    int m_settings[6] = {0, 0, 15, 0, 3, 0};
};

}  // namespace CommLink
