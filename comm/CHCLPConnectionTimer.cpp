#include "comm/CHCLPConnectionTimer.h"

#include "comm/CHCLPConnection.h"
#include "comm/clTrace.h"
#include "platform/threading/CClock.h"

#include <vector>

namespace CommLink {

bool CHCLPConnectionTimer::Start(std::uint32_t periodMs)
{
    m_online = false;
    m_connected = false;
    m_deviceAccepted = false;
    m_pendingAuthEvent = kAuthNone;
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        m_pendingAcks.clear();
    }
    return clTimer::Start(periodMs);
}

void CHCLPConnectionTimer::AddPendingAck(std::uint16_t networkOrderId)
{
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(&networkOrderId);
    const std::uint16_t id = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    std::lock_guard<std::mutex> lock(m_pendingLock);
    m_pendingAcks[id] = Threading::CClock::CalendarSeconds();
}

void CHCLPConnectionTimer::RemovePendingAck(std::uint16_t sequenceId)
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    m_pendingAcks.erase(sequenceId);
}

std::size_t CHCLPConnectionTimer::GetPendingAckCount() const
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    return m_pendingAcks.size();
}

void CHCLPConnectionTimer::OnTimer(unsigned id)
{
    CHCLPConnection* connection = m_connection;
    if (id != GetTimerId() || !connection) return;
    CHCLPConnectionEvents* listener = m_listener;
    const double now = static_cast<double>(Threading::CClock::CalendarSeconds());
    if (!connection->IsConnected()) {
        if (m_connected) {
            m_connected = false;
            if (listener && m_notifyDisconnected) listener->OnDisconnected();
        }
        return;
    }
    const int pending = m_pendingAuthEvent.exchange(kAuthNone);
    if (listener) {
        switch (pending) {
        case kAuthAuthenticated: listener->OnAuthenticated(); break;
        case kAuthFailed: listener->OnAuthenticationFailed(); break;
        case kAuthEncryptionNotSupported: listener->OnEncryptionNotSupported(); break;
        case kAuthInsufficientRights: listener->OnInsufficientRights(); break;
        default: break;
        }
    }
    // A relay may have stopped the timer from inside an event.
    if (!IsRunning()) return;
    if (!m_connected) {
        m_connected = true;
        if (listener && m_notifyConnected) listener->OnConnected();
    }
    if (m_online) {
        if (now - static_cast<double>(connection->GetLastReceive()) > m_blinkLimit && listener && m_timeoutNotify) {
            listener->OnBlinkTimeOut();
            if (!IsRunning()) return;
        }
    } else if (connection->GetLastPingRequest() != 0 || m_deviceAccepted) {
        m_online = true;
        if (listener && m_notifyOnline) listener->OnOnline();
    }
    if (m_ackTracking) {
        std::vector<std::uint16_t> late;
        {
            std::lock_guard<std::mutex> lock(m_pendingLock);
            for (auto it = m_pendingAcks.begin(); it != m_pendingAcks.end();) {
                if (now - static_cast<double>(it->second) > m_ackLimit) {
                    late.push_back(it->first);
                    it = m_pendingAcks.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (std::uint16_t sequenceId : late) {
            if (listener) listener->OnMsgAckTimeOut(sequenceId);
            clTrace("\n  Message NOT ACKed-----ID=%ld\n", static_cast<long>(sequenceId));
        }
    }
}

}  // namespace CommLink
