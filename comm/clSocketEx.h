// A socket with a reader thread that connects as a client (IPv4), listens
// and accepts, or receives datagrams. A listening stream socket calls
// OnAccept when a client waits and ends its thread after the maximum
// number of accepts; otherwise OnReceive when bytes are pending. A peer's
// close and a lost link reach OnClose with the Winsock number of the cause.
#pragma once

#include "platform/threading/CThread.h"

#include <pthread.h>

#include <atomic>
#include <string>

namespace CommLink {

class clSocketEx : public Threading::CThread {
public:
    // datagram: 0 stream, 1 datagram.
    explicit clSocketEx(int datagram = 0);
    ~clSocketEx() override;

    unsigned long RunThread(Threading::CThreadParams* params) override;
    virtual int Connect(const std::string& host, unsigned port);
    // Binds to any local address at the port (0: the system picks one) and
    // starts the reader; 1 on success.
    virtual int Listen(unsigned port, int maximumAccepts);
    virtual int Close();
    virtual int Send(const void* bytes, int length, int flags);
    virtual int Receive(void* buffer, int size, int flags);
    // Accepts a waiting client into target and starts its reader; 0 on failure.
    virtual int Accept(clSocketEx* target, void* address, int* addressLength);
    virtual int IOCtl(unsigned long command, unsigned long* argument);
    virtual int SetSockOpt(int level, int option, const void* value, int length);
    virtual void OnReceive(int /*count*/) {}
    virtual void OnClose(int /*reason*/) {}
    virtual void OnAccept(int /*count*/) {}

    void Attach(int socket);
    int Detach();
    int GetLastSocketError() const { return m_lastError; }
    const std::string& GetPeerAddress() const { return m_peerAddress; }
    // The local port the socket is bound to (0 when none).
    unsigned GetLocalPort() const;
    bool IsBusy() const { return m_starting || m_stopping; }

protected:
    void StopReader();

private:
    void RecordError(int winsockError);
    void CloseSocket();
    void Wake();
    bool OnReaderThread() const;

    std::atomic<int> m_socket{-1};
    std::atomic<int> m_lastError{0};
    bool m_adopted = false;
    std::string m_peerAddress;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_starting{false};
    int m_datagram;
    std::atomic<bool> m_listening{false};
    int m_maximumAccepts = 0;
    std::atomic<int> m_accepted{0};
    int m_wake = -1;
    std::atomic<bool> m_readerKnown{false};
    pthread_t m_reader{};
};

}  // namespace CommLink
