/*
 * Makes a controller connection from mapped settings and stands between it and the transfer
 * client. Create fills the device description, picks the serial or the TCP/IP constructor and
 * hands the new connection to a link, which owns it from then on. The other methods pass their
 * calls to that connection, turning references into the pointers it takes and its transport code
 * into the link's own constants. The link keeps no state besides the connection.
 */
#include "transfer/CHCLPConnectionLink.h"

#include "comm/CHCLPConnection.h"
#include "comm/CHCLPMsgBase.h"

#include <cstring>

using namespace CommLink;

namespace {
void CopyText(char* field, const std::string& text)
{
    // A longer text is cut at kTextSize - 1 characters. The field's last byte is not written here,
    // so the field must come in zeroed for a cut text to be terminated.
    std::strncpy(field, text.c_str(), SHCLPDeviceDescription::kTextSize - 1);
}
}  // namespace

CHCLPConnectionLink::CHCLPConnectionLink(std::unique_ptr<CHCLPConnection> connection)
    : m_connection(std::move(connection))
{
}

// Defined here because the header knows CHCLPConnection by a forward declaration alone, and
// deleting it through the unique_ptr needs the full type.
CHCLPConnectionLink::~CHCLPConnectionLink() = default;

std::unique_ptr<CControllerLink> CHCLPConnectionLink::Create(const SControllerLinkParams& params)
{
    SHCLPDeviceDescription description;
    CopyText(description.version, params.version);
    CopyText(description.deviceName, params.deviceName);
    CopyText(description.manufacturer, params.manufacturer);
    description.MfgID = 1;
    description.DeviceID = 42;
    description.FirmwareID = 0;
    std::unique_ptr<CHCLPConnection> connection;
    if (params.serial) {
        connection = std::make_unique<CHCLPConnection>(params.portIndex, params.flowControl, params.baudIndex,
                                                       params.parity, params.dataBitsIndex, params.stopBits,
                                                       description);
    } else {
        connection = std::make_unique<CHCLPConnection>(params.host, params.port, description);
        connection->SetPingBeforeConnect(params.ping);
        // Ping and acknowledgement limit are set for TCP/IP alone; a serial connection keeps the
        // values it was constructed with.
        connection->m_timer.SetAckLimit(20.0);
    }
    return std::make_unique<CHCLPConnectionLink>(std::move(connection));
}

bool CHCLPConnectionLink::Open() { return m_connection->Open(); }
bool CHCLPConnectionLink::Close() { return m_connection->Close(); }
bool CHCLPConnectionLink::IsConnected() { return m_connection->IsConnected(); }

void CHCLPConnectionLink::AddEventsListener(CHCLPConnectionEvents* listener)
{
    m_connection->AddEventsListener(listener);
}

void CHCLPConnectionLink::RemoveEventsListener(CHCLPConnectionEvents* listener)
{
    m_connection->RemoveEventsListener(listener);
}

void CHCLPConnectionLink::SetTimeoutNotify(bool on) { m_connection->m_timer.SetTimeoutNotify(on); }

bool CHCLPConnectionLink::SetCredentials(const std::string& user, const std::string& password)
{
    return m_connection->SetCredentials(user, password);
}

bool CHCLPConnectionLink::IsEncryptionRequired() { return m_connection->IsEncryptionRequired(); }

void CHCLPConnectionLink::ClearOpenWaits()
{
    m_connection->SetOnlineWait(10000, false);
    m_connection->SetDynamicAddressWait(10000, false);
}

bool CHCLPConnectionLink::SendMsg(CHCLPMsgBase& message) { return m_connection->SendMsg(&message); }

void CHCLPConnectionLink::FlushSends() { m_connection->FlushSends(); }

void CHCLPConnectionLink::GetDeviceAddress(std::uint16_t& device, std::uint16_t& system)
{
    m_connection->GetDeviceAddress(&device, &system);
}

int CHCLPConnectionLink::GetTransportType()
{
    // The type code is asked for once a transport exists. Code 2 is the serial line; any other
    // code is reported as TCP/IP.
    if (!m_connection->GetTransport()) return kNoTransport;
    return m_connection->GetTransportTypeCode() == 2 ? kSerialTransport : kTcpTransport;
}

void CHCLPConnectionLink::SetAckTracking(bool on) { m_connection->SetAckTracking(on); }
void CHCLPConnectionLink::AddDataHandler(CDataHandlerBase* handler) { m_connection->AddDataHandler(handler); }
void CHCLPConnectionLink::RemoveDataHandler(CDataHandlerBase* handler) { m_connection->RemoveDataHandler(handler); }
