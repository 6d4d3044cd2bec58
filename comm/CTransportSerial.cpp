/*
 * Joins the serial port wrapper to the transport interface: opening, closing and sending go down
 * to clSerial, while its receive and close callbacks go up to the protocol. Settings are only
 * stored when given and are used at the next Open without arguments.
 */
#include "comm/CTransportSerial.h"

#include "comm/clTrace.h"

namespace CommLink {

CTransportSerial::~CTransportSerial()
{
    // Detached before the reader stops: this waits out another thread's hand-over in progress, and
    // blocks arriving afterwards are dropped.
    SetProtocol(nullptr);
    StopReader();
}

int CTransportSerial::SetSerialSettings(int port, int handshake, int baudRate, int parity, int dataBits,
                                        int stopBits)
{
    // The order must match the arguments Open passes by index.
    const int settings[6] = {port, handshake, baudRate, parity, dataBits, stopBits};
    std::copy(settings, settings + 6, m_settings);
    return 1;
}

int CTransportSerial::Open()
{
    return clSerial::Open(m_settings[0], m_settings[1], m_settings[2], m_settings[3], m_settings[4], m_settings[5]);
}

int CTransportSerial::Close()
{
    clSerial::Close();
    return 1;
}

int CTransportSerial::Send(const std::uint8_t* bytes, std::uint32_t length) { return clSerial::Send(bytes, length); }

int CTransportSerial::SendMsg(CMsgBase* message)
{
    if (!message || !message->GetPacket()) return 0;
    return clSerial::Send(message->GetPacket(), message->GetPacketLength());
}

void CTransportSerial::OnReceive(const std::uint8_t* bytes, std::uint32_t length) { DeliverToProtocol(bytes, length); }

void CTransportSerial::OnClose(std::uint32_t code)
{
    clTrace("CTransportSerial::OnClose - sdwErrorCode=%d\n", static_cast<int>(code));
    clSerial::OnClose(code);
    ReportToProtocol(static_cast<std::int32_t>(code));
}

}  // namespace CommLink
