// A controller connection for tests, in one process: what the program sends
// goes to the virtual panels (by destination device), and their answers come
// back through a real protocol object on a reader thread of its own, as
// bytes from a transport would. A fault can close the link: sends fail from
// then on and the close handler runs.
#pragma once

#include "CVirtualPanel.h"
#include "comm/CFileTransferLink.h"
#include "comm/CHCLProtocol.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CPanelLink : public CommLink::CFileTransferLink {
public:
    explicit CPanelLink(int transportType = kTcpTransport);
    ~CPanelLink() override;

    void AddPanel(CVirtualPanel* panel);
    // Answers the packets that are not file-transfer messages (the master's side).
    void SetMasterHandler(std::function<std::vector<Bytes>(const std::uint8_t*, std::uint32_t)> handler)
    {
        m_master = std::move(handler);
    }
    void SetOwnAddress(std::uint16_t device, std::uint16_t system)
    {
        m_ownDevice = device;
        m_ownSystem = system;
    }

    bool SendMsg(CommLink::CHCLPMsgBase& message) override;
    void GetDeviceAddress(std::uint16_t& device, std::uint16_t& system) override
    {
        device = m_ownDevice;
        system = m_ownSystem;
    }
    int GetTransportType() override { return m_transportType; }
    void SetAckTracking(bool on) override { m_ackTracking = on; }
    void AddDataHandler(CommLink::CDataHandlerBase* handler) override { m_protocol.AddDataHandler(handler); }
    void RemoveDataHandler(CommLink::CDataHandlerBase* handler) override { m_protocol.RemoveDataHandler(handler); }

    // Bytes as if the transport had read them.
    void Inject(const Bytes& bytes);
    void Close();
    bool IsClosed() const { return m_closed; }
    void SetCloseHandler(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    bool AckTracking() const { return m_ackTracking; }
    // Waits until every queued answer has been handed to the protocol.
    void Drain();
    // The packets sent so far.
    std::vector<Bytes> Sent() const;
    int SentCount() const;

private:
    void Run();

    int m_transportType;
    CommLink::CHCLProtocol m_protocol;
    std::vector<CVirtualPanel*> m_panels;
    std::uint16_t m_ownDevice = 10001;
    std::uint16_t m_ownSystem = 1;
    std::atomic<bool> m_ackTracking{false};
    std::atomic<bool> m_closed{false};
    std::function<void()> m_onClose;
    std::function<std::vector<Bytes>(const std::uint8_t*, std::uint32_t)> m_master;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Bytes> m_queue;
    std::vector<Bytes> m_sent;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_reader;
};
