// The virtual controller's listener: a thread that accepts TCP clients on the
// addresses it was given (never on every address), starts a connection thread
// for each under a connection id counted from 1 in every run, refuses clients
// beyond its cap, reaps the threads of clients that closed their link, and
// offers the controller sends to one connection, a UDP broadcast and the
// closing of a connection. The accept wait is a poll() on the listening
// sockets and a wake descriptor, so Stop ends it at once.
#pragma once

#include "comm/CConnectionThread.h"
#include "comm/CMsgBase.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VHM {

struct SListenSettings {
    std::vector<std::string> addresses;  // dotted IPv4 addresses to listen on
    std::uint16_t port = 1319;           // 0: the system picks one
    std::size_t maxConnections = 300;
    std::chrono::milliseconds packetPause{10};
};

class CListenThread {
public:
    CListenThread(SListenSettings settings, CVHMDataSink* sink);
    ~CListenThread();
    CListenThread(const CListenThread&) = delete;
    CListenThread& operator=(const CListenThread&) = delete;

    // Binds the listening sockets and starts the thread; false when no
    // address could be bound.
    bool Start();
    int Stop();
    bool IsRunning() const { return m_running.load(); }
    // The port actually listened on (after Start).
    std::uint16_t GetPort() const { return m_boundPort; }

    int Send(std::uint16_t connectionId, const CommLink::CMsgBase* message);
    int Send(std::uint16_t connectionId, const std::uint8_t* bytes, std::uint32_t length);
    // Sends the message as one datagram to the listen port of (address | ~mask),
    // or of 255.255.255.255 without an address or mask.
    int Broadcast(const CommLink::CMsgBase* message, const std::string& address, const std::string& mask);
    int CloseConnection(std::uint16_t connectionId);
    std::size_t ConnectionCount();

    // (address | ~mask) of two dotted texts; 255.255.255.255 when either is
    // empty or not an address.
    static std::string BroadcastAddress(const std::string& address, const std::string& mask);

private:
    void RunThread();
    void Accept(int listener);
    void ReapEnded();
    bool Bind(const std::string& address, std::uint16_t port, int* socketOut);

    SListenSettings m_settings;
    CVHMDataSink* m_sink;
    std::vector<int> m_listeners;
    int m_broadcastSocket = -1;
    int m_wake = -1;
    std::uint16_t m_boundPort = 0;
    std::mutex m_tableLock;
    std::map<std::uint16_t, std::unique_ptr<CConnectionThread>> m_connections;
    std::uint16_t m_nextConnectionId = 1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

}  // namespace VHM
