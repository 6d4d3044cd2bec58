#include "comm/CTransportTCPIP.h"

#include "comm/clTrace.h"
#include "platform/net/CIcmpPinger.h"
#include "platform/net/SocketErrors.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <thread>

namespace CommLink {

CTransportTCPIP::CTransportTCPIP() = default;

CTransportTCPIP::~CTransportTCPIP()
{
    SetProtocol(nullptr);
    clSocket::Close();
    StopReader();
}

int CTransportTCPIP::SetHostAddress(const std::string& host, unsigned port)
{
    m_host = host;
    m_port = port;
    SetTransportType(kTypeTCPIP);
    return 1;
}

void CTransportTCPIP::SetSocketParams(int family, int type, int protocol)
{
    m_explicitSocket = true;
    m_family = family;
    m_type = type;
    m_protocol = protocol;
}

bool CTransportTCPIP::MakeMutexes()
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

bool CTransportTCPIP::PingHost()
{
    if (m_pinger) return m_pinger(m_host);
    static const std::uint8_t payload[] = "Data Buffer";
    const bool v6 = CIcmpPinger::IsIPv6Literal(m_host);
    const CIcmpPinger::SResult result = CIcmpPinger::Ping(m_host, payload, sizeof payload, v6 ? 2000 : 1000);
    switch (result.outcome) {
    case CIcmpPinger::Outcome::Unresolved: clTrace("%s is unavailable\n", m_host.c_str()); return false;
    case CIcmpPinger::Outcome::NoSocket:
        // Neither an ICMP datagram nor a raw socket may be opened here: the
        // connect itself decides whether the host is there.
        clTrace("Unable to open handle.\n");
        clTrace("No ICMP socket (error %d): the ping is skipped.\n", result.socketError);
        return true;
    case CIcmpPinger::Outcome::Replied: break;
    }
    clTrace("Sent icmp message to %s\n", m_host.c_str());
    if (result.status == CIcmpPinger::kStatusTimedOut) {
        clTrace("Call to IcmpSendEcho2 failed.\n");
        clTrace(v6 ? "(Request timed out)\n" : "Request timed out\n");
        return false;
    }
    clTrace("\tReceived 1 icmp message response\n");
    clTrace("\tReceived from %s\n", result.address.c_str());
    clTrace("  Status = %ld  ", result.status);
    clTrace("  Roundtrip time = %ld milliseconds\n", result.roundTripMs);
    if (result.status == CIcmpPinger::kStatusNetUnreachable) {
        clTrace(v6 ? "(Destination Network was unreachable)\n" : "Destination Network was unreachable\n");
        return false;
    }
    if (result.status == CIcmpPinger::kStatusHostUnreachable) {
        clTrace(v6 ? "(Destination host was unreachable)\n" : "Destination host was unreachable\n");
        return false;
    }
    clTrace(v6 ? "---- VALID ECHO REPLY STATUS -----\n" : "---- VALID ECHO REPLAY STATUS -----\n");
    return true;
}

int CTransportTCPIP::Open()
{
    if (!MakeMutexes()) return 0;
    if (m_pingBeforeConnect && !PingHost()) {
        SetLastErrorCode(kErrorPing);
        clTrace("Ping host failed\n");
        return 0;
    }
    // What the reader thread still holds for the earlier link (its flush
    // could not take the send lock, or this Open comes from a handler of the
    // read it hands over) was taken as sent: it goes out on that link before
    // the link goes, within a short time. When it cannot, the protocol hears
    // of the failed send now, before the new link starts.
    bool heldLost = false;
    if (m_sndMutex.Wait(LockWait())) {
        const bool brokenBefore = m_broken;
        heldLost = !FlushHeld(kHeldAtOpenTime) && !brokenBefore;
        m_sndMutex.Release();
    }
    // A new link: the sends of a broken earlier one do not hold it back.
    // The earlier reader is stopped first (the connect would stop it anyway),
    // so it cannot set the flags again once they are reset. The lock is
    // waited for again once that reader is gone, as it may have held it;
    // what it still holds then cannot go out.
    StopReader();
    if (!m_sndMutex.Wait(LockWait())) {
        clTrace("SndMutex Lock TimeOut! Possible Deadlock!\n");
        SetLastErrorCode(kErrorConnect);
        return 0;
    }
    heldLost = heldLost || (!m_held.empty() && !m_broken);
    m_broken = false;
    m_brokenUnreported = false;
    m_held.clear();
    m_sndMutex.Release();
    if (heldLost) {
        SetLastErrorCode(kErrorSend);
        ReportToProtocol(kErrorSend);
    }
    if (m_explicitSocket) {
        const int made = socket(m_family, m_type, m_protocol);
        if (made < 0) {
            SetLastErrorCode(kErrorCreateSocket);
            return 0;
        }
        Attach(made);
    }
    if (Connect(m_host, m_port)) {
        SetOpen(1);
        return 1;
    }
    SetLastErrorCode(kErrorConnect);
    return 0;
}

int CTransportTCPIP::Close()
{
    SetOpen(0);
    clSocket::Close();
    return 1;
}

int CTransportTCPIP::SendNow(const std::uint8_t* bytes, std::uint32_t length, long within)
{
    if (m_broken) return 0;
    // Every byte goes out: a stream has no limit of its own. The socket
    // takes a 16-bit length, so it is given at most 65,535 bytes at a time.
    // It may take less (its send time ran out with part of them gone, or a
    // signal came): the rest follows until it is all out, within the send
    // time of the whole write, so the send lock is not held longer however
    // slowly the peer takes it. The rest is sent once the socket has room,
    // without waiting in the send itself. Such a send may still find no
    // room (the socket looked ready, but the kernel's buffer accounting did
    // not give the room after all): that is no failure. The transport waits
    // for room again, pausing a little longer each time so that it does not
    // spin, until the send time runs out.
    const long sendTime = m_sendTime.load(std::memory_order_relaxed);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(within > 0 ? std::min(within, sendTime) : sendTime);
    std::uint32_t at = 0;
    int flags = within > 0 ? MSG_DONTWAIT : 0;
    std::chrono::milliseconds pause{0};
    for (;;) {
        const int piece = static_cast<int>(std::min<std::uint32_t>(length - at, kSocketWriteMax));
        const int sent = Send(static_cast<const void*>(bytes + at), piece, flags);
        bool goOn = false;
        bool noRoom = false;
        if (sent >= 0) {
            at += static_cast<std::uint32_t>(sent);
            if (at >= length) return 1;
            goOn = sent > 0;
            pause = std::chrono::milliseconds(0);
        } else {
            const int error = LastSendErrorOnThisThread();
            noRoom = error == SocketErrors::kWouldBlock;
            goOn = error == SocketErrors::kInterrupted || noRoom;
            // Nothing went out because the socket is starting or stopping, or
            // is not connected: the send fails, but the link is not cut.
            if (at == 0 && (error == 0 || error == SocketErrors::kNotConnected || error == SocketErrors::kNotSocket))
                return 0;
        }
        if (goOn && noRoom) {
            pause = std::min(kNoRoomPauseMax, std::max(std::chrono::milliseconds(1), pause * 2));
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left > std::chrono::steady_clock::duration::zero())
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, left));
        }
        if (goOn) goOn = WaitForRoom(deadline);
        if (goOn) {
            flags = MSG_DONTWAIT;
            continue;
        }
        // A failure, or a send that timed out with bytes left: the peer may
        // have part of a packet, and whatever followed it would be read as
        // its rest. Nothing more goes out on this link.
        m_broken = true;
        return 0;
    }
}

bool CTransportTCPIP::WaitForRoom(std::chrono::steady_clock::time_point deadline)
{
    pollfd waiting{GetSocket(), POLLOUT, 0};
    if (waiting.fd < 0) return false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        const int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready > 0) return (waiting.revents & POLLOUT) != 0;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool CTransportTCPIP::FlushHeld(long within)
{
    if (m_held.empty()) return true;
    const bool ok = SendNow(m_held.data(), static_cast<std::uint32_t>(m_held.size()), within) != 0;
    m_held.clear();
    return ok;
}

void CTransportTCPIP::ReportBroken()
{
    SetLastErrorCode(kErrorSend);
    // The reader thread handing a read over tells the protocol when the
    // hand-over ends: the rest of that read is still handled, and the
    // protocol hears of the broken link once.
    if (m_holding && OnReaderThread())
        m_brokenUnreported = true;
    else
        ReportToProtocol(kErrorSend);
}

int CTransportTCPIP::Send(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!m_sndMade || !m_sndMutex.Wait(LockWait())) {
        // Nothing went out: the caller must not take this for a send.
        clTrace("SndMutex Lock TimeOut! Possible Deadlock!\n");
        SetLastErrorCode(kErrorSend);
        return 0;
    }
    // A link broken earlier was reported then; a send on it just fails.
    const bool brokenBefore = m_broken;
    bool failed = brokenBefore;
    if (!failed && m_holding && OnReaderThread() && !IsBusy()) {
        m_held.insert(m_held.end(), bytes, bytes + length);
    } else if (!failed) {
        failed = !FlushHeld();
        if (!failed) failed = !SendNow(bytes, length);
    }
    m_sndMutex.Release();
    if (failed) {
        SetLastErrorCode(kErrorSend);
        // Outside the send lock: the protocol's handlers may send themselves.
        if (!brokenBefore) ReportBroken();
        return 0;
    }
    return 1;
}

int CTransportTCPIP::SendMsg(CMsgBase* message)
{
    if (!message || !message->GetPacket()) return 0;
    return Send(message->GetPacket(), message->GetPacketLength());
}

void CTransportTCPIP::OnReceive(int)
{
    if (!m_rcvMade || !m_rcvMutex.Wait(LockWait())) {
        clTrace("RcvMutex Lock TimeOut! Possible Deadlock!\n");
        return;
    }
    // Mostly what is pending fits the buffer as it is: one read takes it,
    // without asking how much there is first. A read that fills the buffer
    // may have left more: the count is asked for then, and the buffer grows.
    const bool readFirst = m_buffer && m_capacity > 0;
    if (readFirst) {
        const int got = Receive(m_buffer.get(), static_cast<int>(m_capacity), 0);
        if (IsOpen() && got > 0) DeliverHolding(m_buffer.get(), static_cast<std::uint32_t>(got));
        if (got < static_cast<int>(m_capacity) || !IsOpen()) {
            m_rcvMutex.Release();
            return;
        }
    }
    unsigned long pending = 0;
    if (!IOCtl(FIONREAD, &pending)) {
        const std::int32_t code =
            GetLastSocketError() == SocketErrors::kNetworkDown ? kErrorClosed : kErrorPendingCount;
        SetLastErrorCode(code);
        ReportToProtocol(code);
    }
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::min<unsigned long>(pending, kReceiveCap));
    if (wanted > 0 && m_capacity < wanted) {
        m_buffer.reset();
        std::uint32_t capacity = m_capacity;
        while (capacity < wanted) capacity += 1024;
        m_buffer.reset(new (std::nothrow) std::uint8_t[capacity]);
        m_capacity = m_buffer ? capacity : 0;
        if (!m_buffer) {
            SetLastErrorCode(kErrorBufferAlloc);
            // The bytes stay pending; the reader tries again a little later
            // instead of spinning on them.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // After a full read with nothing left the reader waits again.
    if (m_buffer && m_capacity > 0 && !(readFirst && wanted == 0)) {
        const int got = Receive(m_buffer.get(), static_cast<int>(std::min(m_capacity, wanted ? wanted : m_capacity)), 0);
        if (IsOpen() && got > 0) DeliverHolding(m_buffer.get(), static_cast<std::uint32_t>(got));
    }
    m_rcvMutex.Release();
}

void CTransportTCPIP::DeliverHolding(const std::uint8_t* bytes, std::uint32_t length)
{
    m_holding = m_sndMade;
    DeliverToProtocol(bytes, length);
    m_holding = false;
    FlushSends();
    if (m_brokenUnreported.exchange(false)) ReportToProtocol(kErrorSend);
}

void CTransportTCPIP::FlushSends()
{
    if (!m_sndMade) return;
    if (!m_sndMutex.Wait(LockWait())) {
        // The held bytes go with the next send from any thread.
        clTrace("SndMutex Lock TimeOut! Possible Deadlock!\n");
        return;
    }
    const bool brokenBefore = m_broken;
    const bool ok = FlushHeld();
    m_sndMutex.Release();
    if (!ok && !brokenBefore) ReportBroken();
}

void CTransportTCPIP::OnClose(int reason)
{
    SetLastErrorCode(kErrorClosed);
    switch (reason) {
    case SocketErrors::kNetworkDown:
        clTrace("CTransportTCPIP::OnClose()-Socket Closed, Network subsystem is down.\n");
        ReportToProtocol(kErrorClosed);
        break;
    case SocketErrors::kConnectionAborted:
        clTrace("CTransportTCPIP::OnClose()-Socket Closed, Connection aborted.\n");
        ReportToProtocol(kErrorClosed);
        break;
    case SocketErrors::kConnectionReset:
        clTrace("CTransportTCPIP::OnClose()-Socket Closed, Connection Reset by far end.\n");
        ReportToProtocol(kErrorClosed);
        break;
    default: clTrace("CTransportTCPIP::OnClose()-Socket Closed...errorCode=%d\n", reason); break;
    }
    SetProtocol(nullptr);
}

int CTransportTCPIP::WaitForResponse(int seconds)
{
    pollfd waiting{GetSocket(), POLLIN, 0};
    const int ready = poll(&waiting, 1, seconds * 1000);
    if (ready < 0) {
        clTrace("CTransportTCPIP::WaitForResponse()-select error %d\n", SocketErrors::FromErrno(errno));
        ReportToProtocol(GetLastErrorCode());
        return 0;
    }
    if (ready == 0) {
        clTrace("TransportTCPIP::WaitForResponse()-TimeOut...\n");
        return 0;
    }
    OnReceive(1);
    return 1;
}

}  // namespace CommLink
