/*
 * Serves one accepted socket on a thread of its own: received bytes go into the protocol, and the
 * handler passes complete packets to the sink. The thread sleeps in poll on the socket and an
 * eventfd, and Stop writes to the latter to end it. When the client closes the link, the sink is
 * told first and the listener is woken last.
 */
#include "comm/CConnectionThread.h"

#include "comm/clTrace.h"
#include "platform/net/SocketErrors.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace VHM {

namespace {

void Wake(int descriptor)
{
    if (descriptor < 0) return;
    const std::uint64_t one = 1;
    // An eventfd takes exactly eight bytes and adds them to its counter, which makes it readable
    // for poll.
    [[maybe_unused]] const ssize_t written = write(descriptor, &one, sizeof one);
}

bool SendAll(int socket, const std::uint8_t* bytes, std::uint32_t length, int* error)
{
    std::uint32_t sent = 0;
    while (sent < length) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = send(socket, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = SocketErrors::FromErrno(errno);
            return false;
        }
        sent += static_cast<std::uint32_t>(n);
    }
    return true;
}

}  // namespace

void CConnectionDataHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*)
{
    // The length travels in 16 bits; the protocol never hands over more than
    // its packet limit, but a longer one must not be cut to a wrong size.
    if (!packet || length == 0 || length > 0xFFFF) return;
    // The length goes in the upper half and the connection id in the lower: 0x120 bytes on
    // connection 5 give 0x01200005.
    const std::uint32_t wParam = (length << 16) | m_connectionId;
    if (!m_sink->GotData(wParam, packet, m_abandon)) return;
    // The pause follows only a packet the sink accepted, and it holds up the thread that delivered
    // it.
    if (m_pause.count() > 0) std::this_thread::sleep_for(m_pause);
}

CConnectionThread::CConnectionThread(CVHMDataSink* sink, int socket, std::chrono::milliseconds pause, int listenWake)
    : m_sink(sink), m_socket(socket), m_listenWake(listenWake), m_handler(sink, m_stop, pause)
{
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CConnectionThread::~CConnectionThread()
{
    Stop();
    if (m_wake >= 0) close(m_wake);
}

void CConnectionThread::SetConnectionId(std::uint16_t id)
{
    m_connectionId = id;
    m_handler.SetConnectionId(id);
}

bool CConnectionThread::Start()
{
    // A thread that has ended by itself stays joinable until Stop joins it, so a second Start is
    // refused until then. A failed eventfd from the constructor is refused here too, since such a
    // thread could not be woken.
    if (m_thread.joinable() || m_wake < 0 || m_socket < 0) return false;
    m_protocol.ClearDataHandlers();
    m_protocol.AddDataHandler(&m_handler);
    // Set before the thread exists; set afterwards, it could overwrite the false that a quickly
    // ending thread leaves.
    m_running = true;
    try {
        m_thread = std::thread([this] { RunThread(); });
    } catch (...) {
        m_running = false;
        return false;
    }
    return true;
}

int CConnectionThread::Stop()
{
    m_stop = true;
    Wake(m_wake);
    // The join comes before the close, so the reader never polls a descriptor number that may have
    // been reused. A call from the reader itself skips the join, as a thread cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    if (m_socket >= 0) {
        clTrace("CConnectionThread::Stop() Connection %d is shutting down\n", m_connectionId);
        CloseSocket();
        clTrace("CConnectionThread::Stop() Connection %d is shutdown(),closedsocket()\n", m_connectionId);
    }
    return 1;
}

void CConnectionThread::CloseSocket()
{
    if (m_socket < 0) return;
    shutdown(m_socket, SHUT_RDWR);
    close(m_socket);
    m_socket = -1;
}

int CConnectionThread::Send(const CommLink::CMsgBase* message)
{
    if (!message || !message->GetPacket()) return 0;
    return Send(message->GetPacket(), message->GetPacketLength());
}

int CConnectionThread::Send(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!bytes || length == 0 || m_socket < 0 || m_ended) return 0;
    int error = 0;
    if (!SendAll(m_socket, bytes, length, &error)) {
        clTrace("CConnectionThread::Send(2) Connection %d -Socket Error: %d - %s\n", m_connectionId, error,
                SocketErrors::ErrorText(error).c_str());
        return 0;
    }
    return 1;
}

void CConnectionThread::RunThread()
{
    clTrace("CConnectionThread::RunThread() Establishing the ConnectionThread...\n");
    std::uint8_t buffer[4096];
    bool peerClosed = false;
    while (!m_stop) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            const int error = SocketErrors::FromErrno(errno);
            clTrace("CConnectionThread::RunThread() Connection %d select() Socket Error: %d-%s\n", m_connectionId,
                    error, SocketErrors::ErrorText(error).c_str());
            break;
        }
        // The eventfd is never read here, so one wake stays visible even if it came before poll
        // began.
        if (m_stop || (fds[1].revents & POLLIN)) break;
        // Hang-up and error bits without POLLIN also go on to recv, which reports how the link
        // ended.
        if (fds[0].revents == 0) continue;
        const ssize_t received = recv(m_socket, buffer, sizeof buffer, 0);
        if (received < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (received <= 0) {
            // 0: the client closed its link; below 0: the link failed.
            peerClosed = true;
            break;
        }
        m_protocol.OnReceivedData(buffer, static_cast<std::uint32_t>(received));
    }
    clTrace("CConnectionThread::RunThread() OUT OF WHILE LOOP...Connection %d is shutting down...\n",
            m_connectionId);
    m_protocol.ClearDataHandlers();
    if (peerClosed && !m_stop) {
        // Set before the sink is told, so that Send already refuses this connection. A thread
        // ended by Stop makes no report.
        m_ended = true;
        m_sink->ConnectionClosed(m_connectionId, m_stop);
    }
    clTrace("CConnectionThread::RunThread() --- Exiting on Connection %d\n", m_connectionId);
    // Cleared before the wake, so whoever it rouses finds the flag already false.
    m_running = false;
    if (peerClosed) Wake(m_listenWake);
}

}  // namespace VHM
