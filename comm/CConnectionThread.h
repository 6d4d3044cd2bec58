// One accepted client of the virtual controller: a thread that waits in
// poll() on the client's socket and a wake descriptor, cuts the received
// bytes into packets with a protocol object of its own and hands every packet
// to the controller (synchronously, then pauses). A read of 0 bytes (the
// client closed its link) ends the connection at once and tells the
// controller, so no thread is left behind for a client that has gone.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CHCLProtocol.h"
#include "comm/CMsgBase.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace VHM {

// What a connection thread hands its packets to (the virtual controller).
class CVHMDataSink {
public:
    virtual ~CVHMDataSink() = default;
    // wParam: packet length in the high 16 bits, connection id in the low 16.
    // Returns false when the controller could not take the packet because
    // `abandon` became true while waiting for it.
    virtual bool GotData(std::uint32_t wParam, const std::uint8_t* packet, const std::atomic<bool>& abandon) = 0;
    // The client closed its link.
    virtual void ConnectionClosed(std::uint16_t connectionId, const std::atomic<bool>& abandon) = 0;
};

class CConnectionDataHandler : public CommLink::CDataHandlerBase {
public:
    CConnectionDataHandler(CVHMDataSink* sink, const std::atomic<bool>& abandon, std::chrono::milliseconds pause)
        : m_sink(sink), m_abandon(abandon), m_pause(pause)
    {
    }
    void SetConnectionId(std::uint16_t id) { m_connectionId = id; }
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

private:
    CVHMDataSink* m_sink;
    const std::atomic<bool>& m_abandon;
    std::chrono::milliseconds m_pause;
    std::uint16_t m_connectionId = 0;
};

class CConnectionThread {
public:
    CConnectionThread(CVHMDataSink* sink, int socket, std::chrono::milliseconds pause, int listenWake);
    ~CConnectionThread();
    CConnectionThread(const CConnectionThread&) = delete;
    CConnectionThread& operator=(const CConnectionThread&) = delete;

    void SetConnectionId(std::uint16_t id);
    std::uint16_t GetConnectionId() const { return m_connectionId; }
    bool Start();
    // Asks the thread to end and waits for it; closes the socket once.
    int Stop();
    bool IsRunning() const { return m_running.load(); }
    // True once the thread ended by itself (the client closed its link).
    bool HasEnded() const { return m_ended.load(); }

    int Send(const CommLink::CMsgBase* message);
    int Send(const std::uint8_t* bytes, std::uint32_t length);

private:
    void RunThread();
    void CloseSocket();

    CVHMDataSink* m_sink;
    int m_socket;
    int m_wake = -1;        // eventfd that ends the poll
    int m_listenWake;       // the listen thread's wake descriptor, told when this thread ends by itself
    std::uint16_t m_connectionId = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_ended{false};
    CommLink::CHCLProtocol m_protocol;
    CConnectionDataHandler m_handler;
    std::thread m_thread;
};

}  // namespace VHM
