/*
 * Runs one listening socket and one accepted connection, and passes received bytes to the protocol
 * object set on the base class. Open creates the two mutexes and starts listening on adapter 0;
 * when a client arrives, OnAccept hands the connection to adapter 1 and marks the transport open.
 * From then on adapter 1's events drive OnReceive and OnClose, while Send writes to the same
 * adapter. Receiving and sending have a mutex each, so neither waits for the other. Failures are
 * stored as the last error code, and failed counts, failed sends and abnormal closes are also
 * reported to the protocol.
 */
#include "comm/CTransportTCPIPServer.h"

#include "comm/clTrace.h"
#include "platform/net/SocketErrors.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <new>

namespace CommLink {

CTransportTCPIPServer::CHCLPSocketAdapter::~CHCLPSocketAdapter()
{
    // Cleared before the reader is stopped, so a callback that arrives during StopReader finds no
    // owner and does nothing. The reader is stopped here because the overrides and m_owner are
    // gone once the base destructor runs.
    m_owner = nullptr;
    StopReader();
}

void CTransportTCPIPServer::CHCLPSocketAdapter::OnReceive(int count)
{
    if (m_owner) m_owner->OnReceive(m_index, count);
}

void CTransportTCPIPServer::CHCLPSocketAdapter::OnClose(int reason)
{
    if (m_owner) m_owner->OnClose(m_index, reason);
}

void CTransportTCPIPServer::CHCLPSocketAdapter::OnAccept(int count)
{
    if (m_owner) m_owner->OnAccept(m_index, count);
}

CTransportTCPIPServer::CTransportTCPIPServer()
{
    m_adapters[0] = std::make_unique<CHCLPSocketAdapter>(this, 0);
    m_adapters[1] = std::make_unique<CHCLPSocketAdapter>(this, 1);
}

// The protocol is detached before the sockets close. Both adapters are closed, then forget their
// owner, and are destroyed here while the mutexes and the buffer their callbacks use still exist.
CTransportTCPIPServer::~CTransportTCPIPServer()
{
    SetProtocol(nullptr);
    m_adapters[0]->Close();
    m_adapters[1]->Close();
    m_adapters[0]->Forget();
    m_adapters[1]->Forget();
    m_adapters[0].reset();
    m_adapters[1].reset();
}

// Stores the port for the next Open; a listener that is already running is not moved.
int CTransportTCPIPServer::SetListenPort(unsigned port)
{
    m_peerAddress.clear();
    m_listenPort = port;
    SetTransportType(kTypeTCPIPServer);
    return 1;
}

// Each mutex has its own flag, so a repeated call creates only what is still absent. If the second
// creation fails, the first mutex is kept and the next call resumes with the second.
bool CTransportTCPIPServer::MakeMutexes()
{
    if (!m_rcvMade) {
        if (!m_rcvMutex.Create(nullptr, false, nullptr)) {
            clTrace("Failed to create RcvMutex!\n");
            return false;
        }
        m_rcvMade = true;
    }
    if (!m_sndMade) {
        if (!m_sndMutex.Create(nullptr, false, nullptr)) {
            clTrace("Failed to create SndMutex!\n");
            return false;
        }
        m_sndMade = true;
    }
    return true;
}

// Success means listening only; the transport is marked open later, in OnAccept.
int CTransportTCPIPServer::Open()
{
    if (!MakeMutexes()) return 0;
    if (m_adapters[0]->Listen(m_listenPort, 1)) return 1;
    SetLastErrorCode(kErrorConnect);
    return 0;
}

int CTransportTCPIPServer::OnAccept(int index, int)
{
    if (index != 0) return 0;
    std::uint8_t address[16];
    int length = sizeof address;
    const int accepted = m_adapters[0]->Accept(m_adapters[1].get(), address, &length);
    if (accepted) {
        m_peerAddress = m_adapters[1]->GetPeerAddress();
        SetOpen(1);
    }
    return accepted;
}

void CTransportTCPIPServer::OnReceive(int index, int)
{
    if (index != 1) return;
    // The lock is held until after delivery, because every read reuses m_buffer and a second one
    // would overwrite bytes still being delivered.
    if (!m_rcvMade || !m_rcvMutex.Wait(kLockWait)) {
        clTrace("RcvMutex Lock TimeOut! Possible Deadlock!\n");
        return;
    }
    unsigned long pending = 0;
    if (!m_adapters[1]->IOCtl(FIONREAD, &pending)) {
        const int error = m_adapters[1]->GetLastSocketError();
        std::int32_t code = kErrorPendingCount;
        switch (error) {
        case 10022:
            clTrace("lCommand is not a valid command, or lpArgument is not an acceptable parameter for lCommand, or "
                    "the command is not applicable to the type of socket supplied.\n");
            break;
        case 10036: clTrace("A blocking Windows Sockets operation is in progress.\n"); break;
        case 10038: clTrace("The descriptor is not a socket.\n"); break;
        case 10050:
            clTrace("The Windows Sockets implementation detected that the network subsystem failed.\n");
            code = kErrorClosed;
            break;
        case 10093: clTrace("A successful AfxSocketInit must occur before using this API.\n"); break;
        default: clTrace("Unknown error\n"); break;
        }
        SetLastErrorCode(code);
        ReportToProtocol(code);
    }
    // Anything above the cap is left in the socket for a later read.
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::min<unsigned long>(pending, kReceiveCap));
    if (wanted > 0 && m_capacity < wanted) {
        m_buffer.reset();
        // Capacity grows in steps of 1024 and never shrinks while allocation succeeds: 1500
        // pending bytes with no buffer give 2048, and a later 3000 give 3072. The old block is
        // released first, as its contents are no longer needed.
        std::uint32_t capacity = m_capacity;
        while (capacity < wanted) capacity += 1024;
        clTrace("Receive Buffer size is %d\n", static_cast<int>(capacity));
        m_buffer.reset(new (std::nothrow) std::uint8_t[capacity]);
        // After a failed allocation the capacity returns to 0, so the next receive tries again
        // from the start.
        m_capacity = m_buffer ? capacity : 0;
        if (!m_buffer) {
            clTrace("Failed to allocate buffer for received data!\n");
            SetLastErrorCode(kErrorBufferAlloc);
        }
    }
    if (m_buffer && wanted > 0) {
        const int got = m_adapters[1]->Receive(m_buffer.get(), static_cast<int>(wanted), 0);
        if (IsOpen() && got > 0) DeliverToProtocol(m_buffer.get(), static_cast<std::uint32_t>(got));
    }
    m_rcvMutex.Release();
}

void CTransportTCPIPServer::OnClose(int index, int reason)
{
    if (index != 1) return;
    switch (reason) {
    case SocketErrors::kNetworkDown:
        clTrace("\nCTransportTCPIP::OnClose() - Socket Closed, Network subsystem is down.\n");
        break;
    case SocketErrors::kConnectionAborted:
        clTrace("\nCTransportTCPIP::OnClose() - Socket Closed, Connection aborted.\n");
        break;
    case SocketErrors::kConnectionReset:
        clTrace("\nCTransportTCPIP::OnClose() - Socket Closed, Connection Reset by far end.\n");
        break;
    // Any other reason is only traced: no error code is set and the protocol gets no report.
    default: clTrace("\nCTransportTCPIP::OnClose() - Socket Closed\n"); return;
    }
    SetLastErrorCode(kErrorClosed);
    ReportToProtocol(kErrorClosed);
}

int CTransportTCPIPServer::Send(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!m_sndMade || !m_sndMutex.Wait(kLockWait)) {
        clTrace("SndMutex Lock TimeOut! Possible Deadlock!\n");
        SetLastErrorCode(kErrorSend);
        return 0;
    }
    // Every byte goes out: the socket takes a 16-bit length, so it is given
    // at most 65,535 bytes at a time, and what it did not take is sent on.
    std::uint32_t at = 0;
    bool failed = false;
    do {
        // For 70,000 bytes the pieces are 65,535 and 4,465 if the socket takes each in full. A
        // length of 0 makes one empty send, which counts as success when it returns 0.
        const int piece = static_cast<int>(std::min<std::uint32_t>(length - at, 0xFFFF));
        const int sent = m_adapters[1]->Send(bytes + at, piece, 0);
        // A send that took nothing of a part would never end.
        failed = sent < 0 || (sent == 0 && piece > 0);
        if (!failed) at += static_cast<std::uint32_t>(sent);
    } while (!failed && at < length);
    // Held over all pieces so that two messages cannot interleave, and released before the
    // protocol is told of a failure.
    m_sndMutex.Release();
    if (failed) {
        SetLastErrorCode(kErrorSend);
        ReportToProtocol(kErrorSend);
        return 0;
    }
    return 1;
}

int CTransportTCPIPServer::SendMsg(CMsgBase* message)
{
    if (!message || !message->GetPacket()) return 0;
    return Send(message->GetPacket(), message->GetPacketLength());
}

int CTransportTCPIPServer::Close()
{
    // Marked closed first, so OnReceive drops data that still arrives while the sockets shut down.
    SetOpen(0);
    m_adapters[0]->Close();
    m_adapters[1]->Close();
    return 1;
}

bool CTransportTCPIPServer::IsConnected() { return m_adapters[1]->IsRunning(); }

int CTransportTCPIPServer::GetSocketError()
{
    return IsOpen() == 1 ? m_adapters[1]->GetLastSocketError() : m_adapters[0]->GetLastSocketError();
}

}  // namespace CommLink
