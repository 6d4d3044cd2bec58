// The once-a-second watch over a controller connection, on the main thread:
// turns what it sees into events for its listener (the connection's relay):
// connected, online, disconnected, blink time-out, authentication verdicts
// and messages never acknowledged. It never resends anything.
#pragma once

#include "comm/CHCLPConnectionEvents.h"
#include "comm/clTimer.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>

namespace CommLink {

class CHCLPConnection;

class CHCLPConnectionTimer : public clTimer {
public:
    // Pending authentication events.
    static constexpr int kAuthNone = 0;
    static constexpr int kAuthAuthenticated = 1;
    static constexpr int kAuthFailed = 2;
    static constexpr int kAuthEncryptionNotSupported = 3;
    static constexpr int kAuthInsufficientRights = 4;

    // Clears the flags, the pending event and the pending acknowledgements.
    bool Start(std::uint32_t periodMs) override;
    void OnTimer(unsigned id) override;

    void SetTimeoutNotify(bool on) { m_timeoutNotify = on; }
    bool GetTimeoutNotify() const { return m_timeoutNotify; }
    void SetAckTracking(bool on) { m_ackTracking = on; }
    bool GetAckTracking() const { return m_ackTracking; }
    void SetNotifyOnline(bool on) { m_notifyOnline = on; }
    bool GetNotifyOnline() const { return m_notifyOnline; }
    void SetNotifyConnected(bool on) { m_notifyConnected = on; }
    bool GetNotifyConnected() const { return m_notifyConnected; }
    void SetNotifyDisconnected(bool on) { m_notifyDisconnected = on; }
    bool GetNotifyDisconnected() const { return m_notifyDisconnected; }

    // Seconds; a silence or an age must exceed them.
    void SetBlinkLimit(double seconds) { m_blinkLimit = seconds; }
    double GetBlinkLimit() const { return m_blinkLimit; }
    void SetAckLimit(double seconds) { m_ackLimit = seconds; }
    double GetAckLimit() const { return m_ackLimit; }

    void SetConnection(CHCLPConnection* connection) { m_connection = connection; }
    void SetListener(CHCLPConnectionEvents* listener) { m_listener = listener; }
    void SetDeviceAccepted(bool accepted) { m_deviceAccepted = accepted; }
    void SetPendingAuthenticationEvent(int event) { m_pendingAuthEvent = event; }
    // The event the next tick reports, kAuthNone when there is none.
    int GetPendingAuthenticationEvent() const { return m_pendingAuthEvent; }

    // The sequence id as it stands in the packet (network order) and the
    // time it was sent; replaces an entry with the same number.
    void AddPendingAck(std::uint16_t networkOrderId);
    // Host order.
    void RemovePendingAck(std::uint16_t sequenceId);
    std::size_t GetPendingAckCount() const;

    bool IsOnline() const { return m_online; }
    bool IsConnectedFlag() const { return m_connected; }

private:
    std::atomic<CHCLPConnection*> m_connection{nullptr};
    std::atomic<CHCLPConnectionEvents*> m_listener{nullptr};
    std::atomic<bool> m_online{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_deviceAccepted{false};
    std::atomic<double> m_blinkLimit{10.0};
    std::atomic<double> m_ackLimit{10.0};
    std::atomic<bool> m_notifyOnline{true};
    std::atomic<bool> m_notifyConnected{true};
    std::atomic<bool> m_notifyDisconnected{true};
    std::atomic<bool> m_timeoutNotify{true};
    std::atomic<bool> m_ackTracking{false};
    mutable std::mutex m_pendingLock;
    std::map<std::uint16_t, std::time_t> m_pendingAcks;
    std::atomic<int> m_pendingAuthEvent{kAuthNone};
};

}  // namespace CommLink
