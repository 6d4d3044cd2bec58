#include "comm/COmbusConnection.h"

#include "comm/COmbusPassThruMsg.h"
#include "comm/COmbusProtocol.h"
#include "comm/CTransportSerial.h"
#include "comm/LegacyPause.h"
#include "comm/clTrace.h"
#include "platform/threading/CommLinkException.h"

#include <new>

namespace CommLink {

COmbusConnection::COmbusConnection() : CConnectionBase(CTransportBase::kTypeSerial) {}

COmbusConnection::COmbusConnection(int port, int handshake, int baudRate, int parity, int dataBits, int stopBits)
    : CConnectionBase(CTransportBase::kTypeSerial), m_serial{port, handshake, baudRate, parity, dataBits, stopBits}
{
}

COmbusConnection::COmbusConnection(const std::string& host, int hostNumber)
    : CConnectionBase(kHostTransportType), m_host(host), m_hostNumber(hostNumber)
{
}

std::unique_ptr<CProtocolBase> COmbusConnection::AllocProtocol()
{
    try {
        return std::make_unique<COmbusProtocol>();
    } catch (const std::bad_alloc&) {
        clTrace("Caught exception in OnAllocProtocol!\n");
        return nullptr;
    }
}

bool COmbusConnection::OnBeforeOpen(CTransportBase* transport, CProtocolBase*)
{
    if (GetTransportTypeCode() != CTransportBase::kTypeSerial) return false;
    auto* serial = dynamic_cast<CTransportSerial*>(transport);
    if (!serial) return false;
    if (m_resolver) serial->SetPortResolver(m_resolver);
    return serial->SetSerialSettings(m_serial[0], m_serial[1], m_serial[2], m_serial[3], m_serial[4], m_serial[5]) !=
           0;
}

bool COmbusConnection::SendByte(std::uint8_t byte) { return Send(&byte, 1); }

bool COmbusConnection::SendAutoBaudBytes(unsigned pauseAfterCr)
{
    for (int i = 0; i < 3; ++i)
        if (!SendByte(0x1B)) return false;
    clTrace("Initiating AutoBaud...\n");
    bool sent = false;
    for (int i = 0; i < 4; ++i) {
        sent = SendByte(0x0D);
        if (!sent) break;
        LegacyPause(pauseAfterCr);
    }
    return sent;
}

bool COmbusConnection::AutoBaud()
{
    if (!GetTransport()) return false;
    return SendAutoBaudBytes(200);
}

bool COmbusConnection::EnablePassThru(std::uint16_t device, bool enable)
{
    try {
        COmbusPassThruMsg message(enable, device);
        return SendMsg(&message);
    } catch (const CommLinkException& e) {
        clTrace("EnablePassThru - Caught CommLinkException %s\n", e.what());
        return false;
    }
}

}  // namespace CommLink
