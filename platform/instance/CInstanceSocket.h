// The local stream socket (AF_UNIX) between two copies of the program: the
// first listens on a socket file in a private folder of its user, a second
// connects and sends one short message. Plain POSIX, so the program needs
// no network library for it. Every descriptor is close-on-exec; listening
// and accepted sockets do not block.
#pragma once

#include <cstddef>
#include <string>

class CInstanceSocket {
public:
    CInstanceSocket() = default;
    explicit CInstanceSocket(int fd) : m_fd(fd) {}
    ~CInstanceSocket();
    CInstanceSocket(CInstanceSocket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CInstanceSocket& operator=(CInstanceSocket&& other) noexcept;
    CInstanceSocket(const CInstanceSocket&) = delete;
    CInstanceSocket& operator=(const CInstanceSocket&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Close();

    // Listens at the path. The caller holds the lock that makes it the only
    // listener, so a socket file already there (left by a copy that died)
    // is replaced; anything else there is refused. The socket file is
    // readable and writable by its user only. Invalid on failure, with the
    // reason in *error.
    static CInstanceSocket Listen(const std::string& path, int backlog, std::string* error);
    // Connects to the listener at the path; invalid when nobody listens.
    static CInstanceSocket Connect(const std::string& path, std::string* error);

    // The next waiting connection, non-blocking; invalid when there is none.
    CInstanceSocket Accept() const;
    // Whether the connected peer runs as this process's user (SO_PEERCRED).
    static bool IsPeerSameUser(int fd);

    // Writes every byte, waiting at most timeoutMs in all.
    bool SendAll(const void* data, std::size_t size, int timeoutMs) const;

    enum class ReadResult {
        Data,        // bytes were appended
        WouldBlock,  // nothing there yet
        Closed,      // the peer has closed its end
        Failed,
    };
    // Appends what has arrived, never more than `limit` bytes in all in
    // *buffer (one byte past the limit is read, so an oversized message is
    // seen as one), without waiting.
    ReadResult ReadAvailable(std::string* buffer, std::size_t limit) const;
    // Waits at most timeoutMs for one byte; false on a timeout, an error or
    // a closed peer.
    bool ReceiveByte(char* byte, int timeoutMs) const;

private:
    int m_fd = -1;
};
