// The controller connection as the transfer client's link: made from the
// client's mapped settings (TCP/IP with its ping flag and an acknowledgement
// limit of 20 seconds, or a serial line), owned here, and closed and
// deleted with the link.
#pragma once

#include "transfer/CControllerLink.h"

#include <memory>

namespace CommLink {
class CHCLPConnection;
}

class CHCLPConnectionLink : public CControllerLink {
public:
    explicit CHCLPConnectionLink(std::unique_ptr<CommLink::CHCLPConnection> connection);
    ~CHCLPConnectionLink() override;

    // The client's default way of making a connection; null when it cannot be made.
    static std::unique_ptr<CControllerLink> Create(const SControllerLinkParams& params);

    bool Open() override;
    bool Close() override;
    bool IsConnected() override;
    void AddEventsListener(CommLink::CHCLPConnectionEvents* listener) override;
    void RemoveEventsListener(CommLink::CHCLPConnectionEvents* listener) override;
    void SetTimeoutNotify(bool on) override;
    bool SetCredentials(const std::string& user, const std::string& password) override;
    bool IsEncryptionRequired() override;
    void ClearOpenWaits() override;
    bool SendMsg(CommLink::CHCLPMsgBase& message) override;
    void FlushSends() override;
    void GetDeviceAddress(std::uint16_t& device, std::uint16_t& system) override;
    int GetTransportType() override;
    void SetAckTracking(bool on) override;
    void AddDataHandler(CommLink::CDataHandlerBase* handler) override;
    void RemoveDataHandler(CommLink::CDataHandlerBase* handler) override;

    CommLink::CHCLPConnection& Connection() { return *m_connection; }

private:
    std::unique_ptr<CommLink::CHCLPConnection> m_connection;
};
