/*
 * Runs a TCP link with one reader thread that polls the socket and an eventfd. Connect ends an
 * earlier reader, connects and starts the thread; the thread announces waiting bytes with
 * OnReceive and leaves reading them to the owner, through Receive. A lost link gives OnClose on
 * the reader thread, an explicit Close gives OnClose(0) on the calling thread. The reader closes
 * the socket as it ends, so Close only has to stop it.
 */
#include "comm/clSocket.h"

#include "comm/clTrace.h"
#include "platform/net/CIcmpPinger.h"
#include "platform/net/SocketErrors.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace CommLink {

namespace {
// One value per thread, so a sender can look up its own failure while m_lastError is overwritten
// by others. Send clears it first; RecordError also sets it for failed connects and receives.
thread_local int t_lastSendError = 0;
}

clSocket::clSocket() { m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

clSocket::~clSocket()
{
    // Close returns early when busy or when no reader runs, so the two calls after it finish the
    // job, such as closing an attached socket that never got a reader.
    Close();
    StopReader();
    CloseSocket();
    if (m_wake >= 0) close(m_wake);
}

void clSocket::RecordError(int winsockError)
{
    m_lastError = winsockError;
    t_lastSendError = winsockError;
    clTrace("%s\n", SocketErrors::ErrorText(winsockError).c_str());
}

int clSocket::LastSendErrorOnThisThread() { return t_lastSendError; }

void clSocket::Wake()
{
    if (m_wake < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = write(m_wake, &one, sizeof one);
}

bool clSocket::OnReaderThread() const { return m_readerKnown && pthread_equal(pthread_self(), m_reader); }

void clSocket::StopReader()
{
    Stop();
    Wake();
    if (!OnReaderThread()) StopAndWait();
}

void clSocket::CloseSocket()
{
    // The exchange hands the descriptor to one caller only. Two threads closing the same number
    // could hit a descriptor that had been reused in between.
    const int socket = m_socket.exchange(-1);
    if (socket < 0) return;
    shutdown(socket, SHUT_RDWR);
    if (close(socket) != 0) clTrace("clSocket - close failed: error %d, socket %d\n", errno, socket);
}

void clSocket::Attach(int socket)
{
    m_socket = socket;
    // An adopted socket is used by ConnectSocket as it is, and stays open when connecting fails.
    m_adopted = true;
}

int clSocket::Detach()
{
    m_adopted = false;
    return m_socket.exchange(-1);
}

bool clSocket::ConnectSocket(const std::string& host, unsigned port)
{
    // Only a literal address selects IPv6; a host name is looked up for IPv4 alone.
    const bool v6 = CIcmpPinger::IsIPv6Literal(host);
    addrinfo hints{};
    hints.ai_family = v6 ? AF_INET6 : AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (v6) hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    // The port is cut to 16 bits: 70000 becomes 4464.
    const std::string service = std::to_string(port & 0xFFFF);
    const int resolved = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (resolved != 0 || !found) {
        RecordError(SocketErrors::FromResolver(resolved));
        if (found) freeaddrinfo(found);
        if (!m_adopted) CloseSocket();
        return false;
    }
    if (!m_adopted) {
        CloseSocket();
        m_socket = socket(hints.ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_socket < 0) {
            RecordError(SocketErrors::FromErrno(errno));
            freeaddrinfo(found);
            return false;
        }
    }
    // A host that does not answer is given up after 10 s (the same limit
    // holds for a send that cannot go out).
    timeval limit{10, 0};
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int noDelay = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    const int result = connect(m_socket, found->ai_addr, found->ai_addrlen);
    // Saved at once, because freeaddrinfo may change errno.
    const int error = errno;
    freeaddrinfo(found);
    if (result == 0) {
        m_ipv6 = v6;
        return true;
    }
    RecordError(SocketErrors::FromErrno(error));
    if (!m_adopted) CloseSocket();
    return false;
}

int clSocket::Connect(const std::string& host, unsigned port)
{
    // A reader of an earlier link must be gone first.
    StopReader();
    m_starting = true;
    m_ipv6 = false;
    bool ok = ConnectSocket(host, port);
    if (ok) {
        std::uint64_t drained;
        while (m_wake >= 0 && read(m_wake, &drained, sizeof drained) > 0) {
        }
        ok = Start();
        // Without a reader nobody else would close the new socket; an adopted one is left to its
        // owner.
        if (!ok && !m_adopted) CloseSocket();
    }
    m_starting = false;
    return ok ? 1 : 0;
}

int clSocket::Close()
{
    if (m_starting || m_stopping) {
        clTrace("clSocket::Close()-clSocket is busy. In process of starting or stopping!\n");
        return 0;
    }
    if (!IsRunning()) return 1;
    m_stopping = true;
    const bool stopped = Stop();
    Wake();
    // After this wait the reader has already closed the socket, so OnClose(0) finds it gone,
    // except when Close runs on the reader thread.
    if (!OnReaderThread()) StopAndWait();
    if (stopped) OnClose(0);
    m_stopping = false;
    return 1;
}

int clSocket::Send(const void* bytes, int length, int flags)
{
    t_lastSendError = 0;
    if (IsBusy()) {
        clTrace("clSocket::Send()-clSocket is busy. In process of starting or stopping!\n");
        return -1;
    }
    const int socket = m_socket;
    // The cast limits one call to 65,535 bytes, and fewer may be sent than asked, so callers must
    // check the result. MSG_NOSIGNAL turns a broken link into an error instead of a SIGPIPE, which
    // would by default end the process.
    const ssize_t sent = ::send(socket, bytes, static_cast<std::uint16_t>(length), flags | MSG_NOSIGNAL);
    if (sent < 0) {
        RecordError(SocketErrors::FromErrno(errno));
        return -1;
    }
    return static_cast<int>(sent);
}

int clSocket::Receive(void* buffer, int size, int flags)
{
    if (IsBusy()) {
        clTrace("clSocket::Receive()-clSocket is busy. In process of starting or stopping!\n");
        return -1;
    }
    // Never waits: with nothing queued it returns -1 and records an error, while 0 means that the
    // peer ended the stream.
    const ssize_t got = ::recv(m_socket, buffer, static_cast<std::uint16_t>(size), flags | MSG_DONTWAIT);
    if (got < 0) {
        RecordError(SocketErrors::FromErrno(errno));
        return -1;
    }
    return static_cast<int>(got);
}

int clSocket::IOCtl(unsigned long command, unsigned long* argument)
{
    // The reader thread is let through because RunThread asks for its pending byte count here,
    // possibly while Connect or Close is still under way.
    if (IsBusy() && !OnReaderThread()) {
        clTrace("clSocket is busy. In process of starting or stopping!\n");
        return 0;
    }
    int value = 0;
    if (ioctl(m_socket, command, &value) != 0) {
        m_lastError = SocketErrors::FromErrno(errno);
        return 0;
    }
    if (argument) *argument = static_cast<unsigned long>(value);
    return 1;
}

unsigned long clSocket::RunThread(Threading::CThreadParams* params)
{
    m_reader = pthread_self();
    m_readerKnown = true;
    while (params->KeepRunning()) {
        // Built anew each round, so a changed m_socket is noticed; after Detach it is -1, which
        // poll ignores, leaving only the wake-up. POLLRDHUP tells that the peer has shut its
        // sending side.
        pollfd waits[2] = {{m_socket, POLLIN | POLLRDHUP, 0}, {m_wake, POLLIN, 0}};
        const int ready = poll(waits, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            const int error = SocketErrors::FromErrno(errno);
            m_lastError = error;
            clTrace("clSocket::RunThread()-Socket Error: %d\n", error);
            break;
        }
        if (waits[1].revents) {
            std::uint64_t drained;
            while (read(m_wake, &drained, sizeof drained) > 0) {
            }
            continue;
        }
        const short events = waits[0].revents;
        if (events & (POLLERR | POLLNVAL)) {
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
            // With no error to fetch, as for an invalid descriptor, the link counts as reset.
            const int winsock = error ? SocketErrors::FromErrno(error) : SocketErrors::kConnectionReset;
            m_lastError = winsock;
            // Other errors end the reader with a trace but no OnClose.
            if (winsock == SocketErrors::kNetworkDown || winsock == SocketErrors::kConnectionAborted ||
                winsock == SocketErrors::kConnectionReset)
                OnClose(winsock);
            else
                clTrace("clSocket::RunThread()-Socket Error: %d\n", winsock);
            break;
        }
        if (!(events & (POLLIN | POLLHUP | POLLRDHUP))) continue;
        if (!(events & (POLLHUP | POLLRDHUP))) {
            // Bytes are there: the owner asks how many and reads them.
            if (!params->KeepRunning()) break;
            // Nothing is read here. Poll reports the socket again as long as bytes remain, so an
            // owner that leaves some is called again at once.
            OnReceive(1);
            continue;
        }
        // The peer has shut its side: what it sent before is read first.
        unsigned long pending = 0;
        IOCtl(FIONREAD, &pending);
        if (pending > 0) {
            if (!params->KeepRunning()) break;
            OnReceive(1);
            continue;
        }
        // Readable without pending bytes: the stream ended (the peer closed)
        // or the link failed. Either way the link is gone now.
        char probe;
        // MSG_PEEK leaves the byte queued: if one arrived after the count, the next round
        // announces it.
        const ssize_t got = ::recv(m_socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got > 0) continue;
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        const int winsock = got == 0 ? SocketErrors::kConnectionReset : SocketErrors::FromErrno(errno);
        m_lastError = winsock;
        // When a stop was requested meanwhile, OnClose is left to Close, so the owner does not
        // hear of both.
        if (!params->KeepRunning()) break;
        // An orderly end by the peer is passed on as a reset too; m_lastError keeps the exact
        // code.
        OnClose(winsock == SocketErrors::kNetworkDown || winsock == SocketErrors::kConnectionAborted
                    ? winsock
                    : SocketErrors::kConnectionReset);
        break;
    }
    clTrace("clSocket::RunThread()-Shutting down socket read thread...\n");
    // Comes after OnClose, which can therefore still use the socket, and closes an adopted one as
    // well.
    CloseSocket();
    m_readerKnown = false;
    return 0;
}

}  // namespace CommLink
