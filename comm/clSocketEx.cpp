/*
 * Runs one IPv4 socket, stream or datagram, with a reader thread that sleeps in poll on the socket
 * and on an eventfd. Connect and Listen end an earlier reader, prepare the socket and start the
 * thread; the reader then turns readiness into OnAccept, OnReceive or OnClose, and handlers fetch
 * the client or the bytes with Accept or Receive. A stop is a request followed by a write to the
 * eventfd, which gets the reader out of poll. The reader closes the socket as it leaves, whoever
 * asked for the stop.
 */
#include "comm/clSocketEx.h"

#include "comm/clTrace.h"
#include "platform/net/SocketErrors.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace CommLink {

clSocketEx::clSocketEx(int datagram) : m_datagram(datagram) { m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

// The eventfd goes last because the reader polls it until it ends. OnClose(0) from this Close
// reaches no derived override, since the derived part is already destroyed.
clSocketEx::~clSocketEx()
{
    Close();
    StopReader();
    CloseSocket();
    if (m_wake >= 0) close(m_wake);
}

void clSocketEx::RecordError(int winsockError)
{
    m_lastError = winsockError;
    clTrace("%s\n", SocketErrors::ErrorText(winsockError, true).c_str());
}

void clSocketEx::Wake()
{
    if (m_wake < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = write(m_wake, &one, sizeof one);
}

bool clSocketEx::OnReaderThread() const { return m_readerKnown && pthread_equal(pthread_self(), m_reader); }

void clSocketEx::StopReader()
{
    // Stop comes before the wake-up: a reader woken first could find KeepRunning still true and go
    // back to sleep in poll. On the reader itself there is no wait, as a thread cannot join
    // itself; the loop ends after the handler returns.
    Stop();
    Wake();
    if (!OnReaderThread()) StopAndWait();
}

void clSocketEx::CloseSocket()
{
    // The exchange hands the descriptor to one caller only, so two threads cannot both close a
    // number the system may already have reused.
    const int socket = m_socket.exchange(-1);
    if (socket < 0) return;
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

void clSocketEx::Attach(int socket)
{
    m_socket = socket;
    // Makes Connect and Listen use this socket instead of creating one, and leave it open when
    // they fail.
    m_adopted = true;
}

int clSocketEx::Detach()
{
    m_adopted = false;
    return m_socket.exchange(-1);
}

unsigned clSocketEx::GetLocalPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (m_socket < 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

int clSocketEx::Connect(const std::string& host, unsigned port)
{
    // The old reader closes m_socket as it leaves, so it has to end before a new socket is stored
    // there.
    StopReader();
    m_starting = true;
    m_listening = false;
    bool ok = false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = m_datagram ? SOCK_DGRAM : SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port & 0xFFFF).c_str(), &hints, &found) == 0 && found) {
        if (!m_adopted) {
            CloseSocket();
            m_socket = socket(AF_INET, hints.ai_socktype | SOCK_CLOEXEC, 0);
        }
        if (m_socket >= 0 && connect(m_socket, found->ai_addr, found->ai_addrlen) == 0)
            ok = true;
        else
            RecordError(SocketErrors::FromErrno(errno));
        freeaddrinfo(found);
    }
    if (!ok && !m_adopted) CloseSocket();
    if (ok) ok = Start();
    m_starting = false;
    return ok ? 1 : 0;
}

int clSocketEx::Listen(unsigned port, int maximumAccepts)
{
    StopReader();
    m_starting = true;
    m_listening = true;
    m_maximumAccepts = maximumAccepts;
    m_accepted = 0;
    bool ok = true;
    if (!m_adopted) {
        CloseSocket();
        m_socket = socket(AF_INET, (m_datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
        if (m_socket < 0) {
            RecordError(SocketErrors::FromErrno(errno));
            ok = false;
        }
    }
    if (ok) {
        int reuse = 1;
        setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            RecordError(SocketErrors::FromErrno(errno));
            ok = false;
        } else if (!m_datagram && listen(m_socket, 1) != 0) {
            RecordError(SocketErrors::FromErrno(errno));
            ok = false;
        }
    }
    if (!ok && !m_adopted) CloseSocket();
    if (ok) ok = Start();
    m_starting = false;
    return ok ? 1 : 0;
}

int clSocketEx::Close()
{
    if (IsBusy()) {
        clTrace("clSocketEx is busy. In process of starting or stopping!\n");
        return 0;
    }
    if (!IsRunning()) {
        if (m_listening) CloseSocket();
        return 1;
    }
    // Called from another thread, this waits for the reader, so the socket is closed before
    // OnClose(0) runs. Called from a handler on the reader, OnClose(0) runs first and the socket
    // closes once the loop ends.
    m_stopping = true;
    const bool stopped = Stop();
    Wake();
    if (!OnReaderThread()) StopAndWait();
    if (stopped) OnClose(0);
    m_stopping = false;
    return 1;
}

int clSocketEx::Send(const void* bytes, int length, int flags)
{
    if (IsBusy()) {
        clTrace("clSocketEx is busy. In process of starting or stopping!\n");
        return -1;
    }
    if (m_listening) return -1;
    // The length is cut to 16 bits: 70000 sends at most 4464 bytes. MSG_NOSIGNAL makes a closed
    // peer an error return rather than SIGPIPE, which by default ends the process.
    const ssize_t sent = ::send(m_socket, bytes, static_cast<std::uint16_t>(length), flags | MSG_NOSIGNAL);
    if (sent < 0) {
        RecordError(SocketErrors::FromErrno(errno));
        return -1;
    }
    return static_cast<int>(sent);
}

int clSocketEx::Receive(void* buffer, int size, int flags)
{
    // The reader is let through because its first OnReceive can come before Connect or Listen has
    // cleared m_starting.
    if (IsBusy() && !OnReaderThread()) {
        clTrace("clSocketEx is busy. In process of starting or stopping!\n");
        return -1;
    }
    if (m_listening && !m_datagram) return -1;
    ssize_t got;
    if (m_listening) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        got = recvfrom(m_socket, buffer, static_cast<std::uint16_t>(size), flags | MSG_DONTWAIT,
                       reinterpret_cast<sockaddr*>(&from), &length);
        char text[INET_ADDRSTRLEN] = {};
        if (got >= 0) m_peerAddress = inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) ? text : "";
    } else {
        got = recv(m_socket, buffer, static_cast<std::uint16_t>(size), flags | MSG_DONTWAIT);
    }
    if (got < 0) {
        RecordError(SocketErrors::FromErrno(errno));
        return -1;
    }
    return static_cast<int>(got);
}

int clSocketEx::Accept(clSocketEx* target, void* address, int* addressLength)
{
    if (IsBusy() && !OnReaderThread()) {
        clTrace("clSocketEx is busy. In process of starting or stopping!\n");
        return 0;
    }
    if (!target) return 0;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const int accepted = accept4(m_socket, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
    if (accepted < 0) {
        RecordError(SocketErrors::FromErrno(errno));
        target->Detach();
        return 0;
    }
    ++m_accepted;
    if (address && addressLength && *addressLength >= static_cast<int>(sizeof from)) {
        std::memcpy(address, &from, sizeof from);
        *addressLength = sizeof from;
    }
    char text[INET_ADDRSTRLEN] = {};
    target->m_peerAddress = inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) ? text : "";
    target->StopReader();
    target->CloseSocket();
    target->Attach(accepted);
    // Cleared before Start, because RunThread reads it once at its beginning to choose between
    // accepting and receiving.
    target->m_listening = false;
    const bool started = target->Start();
    if (!started) clTrace("clSocketEx::Accept: could not start socket read thread\n");
    return started ? 1 : 0;
}

int clSocketEx::IOCtl(unsigned long command, unsigned long* argument)
{
    // FIONREAD stores an int, narrower than unsigned long on 64-bit Linux, hence the local. The
    // argument only carries the result out; its incoming value is not used.
    int value = 0;
    if (ioctl(m_socket, command, &value) != 0) {
        m_lastError = SocketErrors::FromErrno(errno);
        return 0;
    }
    if (argument) *argument = static_cast<unsigned long>(value);
    return 1;
}

int clSocketEx::SetSockOpt(int level, int option, const void* value, int length)
{
    if (IsBusy()) {
        clTrace("clSocketEx is busy. In process of starting or stopping!\n");
        return 0;
    }
    return setsockopt(m_socket, level, option, value, static_cast<socklen_t>(length)) == 0 ? 1 : 0;
}

unsigned long clSocketEx::RunThread(Threading::CThreadParams* params)
{
    m_reader = pthread_self();
    m_readerKnown = true;
    const bool acceptor = m_listening && !m_datagram;
    while (params->KeepRunning()) {
        pollfd waits[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            clTrace("clSocketEx::RunThread()-Socket Error: %d\n", SocketErrors::FromErrno(errno));
            break;
        }
        if (waits[1].revents) {
            std::uint64_t drained;
            while (read(m_wake, &drained, sizeof drained) > 0) {
            }
            continue;
        }
        if (!waits[0].revents) continue;
        if (acceptor) {
            if (!params->KeepRunning()) break;
            OnAccept(1);
            // Accept does the counting, so a client that OnAccept leaves waiting is not counted.
            // The test follows the call, so even a maximum of 0 allows one OnAccept.
            if (m_accepted >= m_maximumAccepts) break;
            continue;
        }
        unsigned long pending = 0;
        IOCtl(FIONREAD, &pending);
        // A datagram can be empty, so 0 pending bytes still calls OnReceive. On a stream, readable
        // with nothing pending points to the peer's close or an error, which the peek below tells
        // apart without taking a byte.
        if (pending > 0 || m_datagram) {
            if (!params->KeepRunning()) break;
            OnReceive(1);
            continue;
        }
        char probe;
        const ssize_t got = ::recv(m_socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got > 0) continue;
        const int winsock = got == 0 ? SocketErrors::kConnectionReset : SocketErrors::FromErrno(errno);
        m_lastError = winsock;
        // When a stop was requested the reader reports nothing; Close makes its own OnClose(0)
        // call.
        if (!params->KeepRunning()) break;
        OnClose(winsock == SocketErrors::kNetworkDown || winsock == SocketErrors::kConnectionAborted
                    ? winsock
                    : SocketErrors::kConnectionReset);
        break;
    }
    clTrace(acceptor ? "Shutting down listening thread!\n" : "Shutting down socket thread!\n");
    CloseSocket();
    m_readerKnown = false;
    return 0;
}

}  // namespace CommLink
