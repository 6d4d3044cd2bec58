// A controller connection for the transfer client's tests, in one process:
// the virtual panels stand behind it, and it plays the master: it answers
// the device-list request with the panels' device information, reports its
// events from a thread of its own, one after the other in the order they
// happened (as the connection's timer does), and can be told that a panel
// goes to or leaves standby.
#pragma once

#include "../comm/panel/CPanelLink.h"
#include "comm/CHCLPConnectionEvents.h"
#include "transfer/CControllerLink.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CFakeController : public CControllerLink {
public:
    CFakeController();
    ~CFakeController() override;

    void AddPanel(CVirtualPanel* panel);
    CPanelLink& Link() { return m_link; }

    bool Open() override;
    bool Close() override;
    bool IsConnected() override { return m_open && !m_link.IsClosed(); }
    void AddEventsListener(CommLink::CHCLPConnectionEvents* listener) override;
    void RemoveEventsListener(CommLink::CHCLPConnectionEvents* listener) override;
    void SetTimeoutNotify(bool on) override { m_timeoutNotify = on; }
    bool SetCredentials(const std::string&, const std::string&) override { return true; }
    bool IsEncryptionRequired() override { return false; }
    void ClearOpenWaits() override { m_waitsCleared = true; }

    bool SendMsg(CommLink::CHCLPMsgBase& message) override { return m_link.SendMsg(message); }
    void GetDeviceAddress(std::uint16_t& device, std::uint16_t& system) override
    {
        m_link.GetDeviceAddress(device, system);
    }
    int GetTransportType() override { return m_link.GetTransportType(); }
    void SetAckTracking(bool on) override { m_link.SetAckTracking(on); }
    void AddDataHandler(CommLink::CDataHandlerBase* handler) override { m_link.AddDataHandler(handler); }
    void RemoveDataHandler(CommLink::CDataHandlerBase* handler) override { m_link.RemoveDataHandler(handler); }

    // A panel's standby request as the master relays it.
    void SendStandBy(std::uint16_t device, std::uint16_t system, std::uint8_t mode);
    // Fires an event on the controller's own thread, after those fired before.
    void Fire(void (CommLink::CHCLPConnectionEvents::*event)());
    bool TimeoutNotify() const { return m_timeoutNotify; }
    bool WaitsCleared() const { return m_waitsCleared; }
    int GoToStandBys() const { return m_goToStandBys; }

private:
    using Event = void (CommLink::CHCLPConnectionEvents::*)();
    std::vector<Bytes> Master(const std::uint8_t* packet, std::uint32_t length);
    void RunEvents();

    CPanelLink m_link;
    std::vector<CVirtualPanel*> m_panels;
    std::mutex m_mutex;
    std::vector<CommLink::CHCLPConnectionEvents*> m_listeners;
    std::mutex m_eventsMutex;
    std::condition_variable m_eventsWake;
    std::deque<Event> m_events;
    bool m_eventsStop = false;
    std::thread m_eventThread;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_timeoutNotify{true};
    std::atomic<bool> m_waitsCleared{false};
    std::atomic<int> m_goToStandBys{0};
};
