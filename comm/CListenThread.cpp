#include "comm/CListenThread.h"

#include "comm/clTrace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace VHM {

namespace {

bool ParseAddress(const std::string& text, in_addr* address)
{
    return !text.empty() && inet_pton(AF_INET, text.c_str(), address) == 1;
}

}  // namespace

CListenThread::CListenThread(SListenSettings settings, CVHMDataSink* sink)
    : m_settings(std::move(settings)), m_sink(sink)
{
}

CListenThread::~CListenThread()
{
    Stop();
}

std::string CListenThread::BroadcastAddress(const std::string& address, const std::string& mask)
{
    in_addr a{}, m{};
    if (!ParseAddress(address, &a) || !ParseAddress(mask, &m)) return "255.255.255.255";
    in_addr result{};
    result.s_addr = htonl(ntohl(a.s_addr) | ~ntohl(m.s_addr));
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &result, text, sizeof text);
    return text;
}

bool CListenThread::Bind(const std::string& address, std::uint16_t port, int* socketOut)
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (!ParseAddress(address, &where.sin_addr)) return false;
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return false;
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(s, SOMAXCONN) != 0) {
        clTrace("CListenThread::bind() failed!!!\n");
        close(s);
        return false;
    }
    *socketOut = s;
    return true;
}

bool CListenThread::Start()
{
    if (m_thread.joinable()) return false;
    m_stop = false;
    {
        std::lock_guard<std::mutex> lock(m_tableLock);
        m_connections.clear();
        m_nextConnectionId = 1;
    }
    clTrace("CListenThread::RunThread() Establishing the listener...\n");
    // Every address listens on the same port: the first one picks it when the
    // settings leave it to the system.
    std::uint16_t port = m_settings.port;
    for (const std::string& address : m_settings.addresses) {
        bool duplicate = false;
        for (const std::string& other : m_settings.addresses) {
            if (&other == &address) break;
            if (other == address) duplicate = true;
        }
        if (duplicate) continue;
        int s = -1;
        if (!Bind(address, port, &s)) continue;
        if (port == 0) {
            sockaddr_in bound{};
            socklen_t size = sizeof bound;
            getsockname(s, reinterpret_cast<sockaddr*>(&bound), &size);
            port = ntohs(bound.sin_port);
        }
        m_listeners.push_back(s);
    }
    if (m_listeners.empty()) {
        clTrace("CListenThread::RunThread() Failed to setup listener!\n");
        return false;
    }
    m_boundPort = port;
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        Stop();
        return false;
    }
    m_running = true;
    try {
        m_thread = std::thread([this] { RunThread(); });
    } catch (...) {
        m_running = false;
        Stop();
        return false;
    }
    return true;
}

int CListenThread::Stop()
{
    m_stop = true;
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    }
    if (m_thread.joinable()) m_thread.join();
    for (int s : m_listeners) {
        clTrace("CListenThread::Stop() Shutting down listen socket...\n");
        shutdown(s, SHUT_RDWR);
        close(s);
    }
    m_listeners.clear();
    std::lock_guard<std::mutex> lock(m_tableLock);
    m_connections.clear();  // each stops and joins its thread
    if (m_broadcastSocket >= 0) {
        clTrace("CListenThread::Stop() Shutting down broadcast socket...\n");
        close(m_broadcastSocket);
        m_broadcastSocket = -1;
    }
    if (m_wake >= 0) {
        close(m_wake);
        m_wake = -1;
    }
    return 1;
}

void CListenThread::RunThread()
{
    while (!m_stop) {
        clTrace("CListenThread::RunThread() Waiting for connections...\n");
        std::vector<pollfd> fds;
        for (int s : m_listeners) fds.push_back({s, POLLIN, 0});
        fds.push_back({m_wake, POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            clTrace("CListenThread::RunThread() accept()-failed\n");
            break;
        }
        if (m_stop) break;
        if (fds.back().revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = read(m_wake, &count, sizeof count);
            ReapEnded();
        }
        for (std::size_t i = 0; i + 1 < fds.size(); ++i)
            if (fds[i].revents & POLLIN) Accept(fds[i].fd);
    }
    clTrace("CListenThread::RunThread() OUT OF WHILE LOOP...\n");
    {
        std::lock_guard<std::mutex> lock(m_tableLock);
        m_connections.clear();
    }
    clTrace("CListenThread::RunThread() --- Exiting....\n");
    m_running = false;
}

void CListenThread::Accept(int listener)
{
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int s = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (s < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            clTrace("CListenThread::RunThread() accept()-failed\n");
        return;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    std::lock_guard<std::mutex> lock(m_tableLock);
    if (m_connections.size() >= m_settings.maxConnections) {
        clTrace("CListenThread::RunThread() Refused connection from %s:%d: too many connections\n", text,
                ntohs(peer.sin_port));
        close(s);
        return;
    }
    clTrace("CListenThread::RunThread() Accepted connection from %s:%d\n", text, ntohs(peer.sin_port));
    const std::uint16_t id = m_nextConnectionId++;
    auto thread = std::make_unique<CConnectionThread>(m_sink, s, m_settings.packetPause, m_wake);
    thread->SetConnectionId(id);
    CConnectionThread* raw = thread.get();
    m_connections[id] = std::move(thread);
    if (!raw->Start()) clTrace("CListenThread::RunThread() Failed to start connection thread!\n");
}

void CListenThread::ReapEnded()
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it->second->HasEnded() && !it->second->IsRunning())
            it = m_connections.erase(it);
        else
            ++it;
    }
}

int CListenThread::Send(std::uint16_t connectionId, const CommLink::CMsgBase* message)
{
    if (!message) return 0;
    std::lock_guard<std::mutex> lock(m_tableLock);
    const auto it = m_connections.find(connectionId);
    return it == m_connections.end() ? 0 : it->second->Send(message);
}

int CListenThread::Send(std::uint16_t connectionId, const std::uint8_t* bytes, std::uint32_t length)
{
    if (!bytes) return 0;
    std::lock_guard<std::mutex> lock(m_tableLock);
    const auto it = m_connections.find(connectionId);
    return it == m_connections.end() ? 0 : it->second->Send(bytes, length);
}

int CListenThread::Broadcast(const CommLink::CMsgBase* message, const std::string& address, const std::string& mask)
{
    if (!message || !message->GetPacket()) return 0;
    std::lock_guard<std::mutex> lock(m_tableLock);
    if (m_broadcastSocket < 0) {
        m_broadcastSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_broadcastSocket < 0) return 0;
        const int on = 1;
        setsockopt(m_broadcastSocket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_boundPort);
    ParseAddress(BroadcastAddress(address, mask), &to.sin_addr);
    const ssize_t sent = sendto(m_broadcastSocket, message->GetPacket(), message->GetPacketLength(), 0,
                                reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (sent < 0) {
        clTrace("CListenThread::Broadcast()-Failed to broadcast datagram...\n");
        return 0;
    }
    return 1;
}

int CListenThread::CloseConnection(std::uint16_t connectionId)
{
    std::unique_ptr<CConnectionThread> thread;
    {
        std::lock_guard<std::mutex> lock(m_tableLock);
        const auto it = m_connections.find(connectionId);
        if (it == m_connections.end()) return 1;
        thread = std::move(it->second);
        m_connections.erase(it);
    }
    thread->Stop();
    return 1;
}

std::size_t CListenThread::ConnectionCount()
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    return m_connections.size();
}

}  // namespace VHM
