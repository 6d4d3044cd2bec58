/*
 * Wraps Unix stream sockets in objects that each own one descriptor and close it when they go. The
 * running side calls Listen once and Accept for each waiting peer, the other side calls Connect,
 * and both then exchange bytes over non-blocking descriptors. Waiting is therefore done in poll
 * against a deadline, or left to the caller in the case of ReadAvailable. Listen, Connect and
 * Accept report failure as an invalid object.
 */
#include "platform/instance/CInstanceSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Clearing the whole structure first supplies the path's closing zero, and the >= keeps one byte
// free for it: where sun_path has 108 bytes, the longest path is 107.
bool MakeAddress(const std::string& path, sockaddr_un* address, std::string* error)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path || path.find('\0') != std::string::npos) {
        if (error) *error = "the socket path is empty or too long";
        return false;
    }
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// Reads errno, so it has to be called before anything else that may change it.
std::string Reason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

CInstanceSocket::~CInstanceSocket() { Close(); }

CInstanceSocket& CInstanceSocket::operator=(CInstanceSocket&& other) noexcept
{
    // Without this test a self-move would close the object's own descriptor. Afterwards the source
    // holds -1, so only one object closes it.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void CInstanceSocket::Close()
{
    if (m_fd >= 0) ::close(m_fd);
    // The -1 makes a second Close, or the destructor after a Close, do nothing.
    m_fd = -1;
}

CInstanceSocket CInstanceSocket::Listen(const std::string& path, int backlog, std::string* error)
{
    sockaddr_un address {};
    if (!MakeAddress(path, &address, error)) return {};
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link is refused below and not followed. When
    // lstat fails, as it does for an absent file, the code goes on and leaves any trouble for bind
    // to report.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            if (error) *error = "something other than a socket is in the way of the instance socket";
            return {};
        }
        // bind fails when the file exists, even if nobody listens on it any more, so the old one
        // has to go first.
        if (::unlink(path.c_str()) != 0) {
            if (error) *error = Reason("the old instance socket cannot be removed");
            return {};
        }
    }
    CInstanceSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.IsValid()) {
        if (error) *error = Reason("no socket");
        return {};
    }
    if (::bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (error) *error = Reason("the instance socket cannot be bound");
        return {};
    }
    // The folder is private already; the socket file is too.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(socket.Fd(), backlog) != 0) {
        // The reason is composed before unlink, which could overwrite errno.
        if (error) *error = Reason("the instance socket cannot listen");
        ::unlink(path.c_str());
        return {};
    }
    return socket;
}

CInstanceSocket CInstanceSocket::Connect(const std::string& path, std::string* error)
{
    sockaddr_un address {};
    if (!MakeAddress(path, &address, error)) return {};
    // Still blocking at this point, so that connect waits when the listener's queue is full and
    // does not fail at once.
    CInstanceSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsValid()) {
        if (error) *error = Reason("no socket");
        return {};
    }
    int result;
    do {
        result = ::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (error) *error = Reason("no connection");
        return {};
    }
    // From here on every wait has its own timeout.
    const int flags = ::fcntl(socket.Fd(), F_GETFL);
    if (flags < 0 || ::fcntl(socket.Fd(), F_SETFL, flags | O_NONBLOCK) != 0) {
        if (error) *error = Reason("the socket cannot be made non-blocking");
        return {};
    }
    return socket;
}

CInstanceSocket CInstanceSocket::Accept() const
{
    if (m_fd < 0) return {};
    int fd;
    do {
        // Linux does not pass the listener's non-blocking flag on to accepted sockets, so both
        // flags are asked for again.
        fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return CInstanceSocket(fd);
}

bool CInstanceSocket::IsPeerSameUser(int fd)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    // The kernel supplies these credentials, not the peer's message. A failed query counts as a
    // different user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return length == sizeof cred && cred.uid == ::getuid();
}

bool CInstanceSocket::SendAll(const void* data, std::size_t size, int timeoutMs) const
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers all the rounds: with 1000 ms, if 700 have passed, the next poll may take
    // 300 at most. The first send is tried before any waiting, even with a timeout of 0.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; otherwise SIGPIPE would
        // by default end the program.
        const ssize_t sent = ::send(m_fd, bytes, size, MSG_NOSIGNAL);
        if (sent > 0) {
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p {m_fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
    return true;
}

CInstanceSocket::ReadResult CInstanceSocket::ReadAvailable(std::string* buffer, std::size_t limit) const
{
    // A buffer already past the limit is not read into again. At limit + 1 bytes the room would be
    // 0, and a recv of 0 bytes returns 0, which would look like a closed peer. The caller detects
    // the oversize by comparing the size with the limit.
    if (buffer->size() > limit) return ReadResult::Data;
    char chunk[4096];
    const std::size_t room = limit + 1 - buffer->size();
    ssize_t got;
    do {
        got = ::recv(m_fd, chunk, room < sizeof chunk ? room : sizeof chunk, 0);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        // One call adds at most 4096 bytes, so Data does not mean that the socket has been
        // emptied.
        buffer->append(chunk, static_cast<std::size_t>(got));
        return ReadResult::Data;
    }
    if (got == 0) return ReadResult::Closed;
    return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::WouldBlock : ReadResult::Failed;
}

bool CInstanceSocket::ReceiveByte(char* byte, int timeoutMs) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tried before the clock is looked at, so a byte that has already arrived is returned even
        // with a timeout of 0.
        const ssize_t got = ::recv(m_fd, byte, 1, 0);
        if (got == 1) return true;
        if (got == 0) return false;
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p {m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
}
