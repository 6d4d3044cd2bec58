// A TCP client socket with a reader thread. The reader waits in poll() on
// the socket and on a wake-up descriptor of its own, so an idle link costs
// nothing and a stop is noticed at once. When bytes are pending it calls
// OnReceive; a lost link (network down, aborted, reset, and the peer's
// close, which ends the stream) reaches OnClose with the Winsock number of
// the cause, from the reader thread; an explicit Close reaches it with 0
// from the closing thread. Failures are recorded as Winsock numbers and
// traced; nothing throws.
#pragma once

#include "platform/threading/CThread.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace CommLink {

class clSocket : public Threading::CThread {
public:
    clSocket();
    // Closes (the reader ends and closes the socket).
    ~clSocket() override;

    unsigned long RunThread(Threading::CThreadParams* params) override;
    // Connects (IPv6 for an IPv6 literal, else IPv4 after resolving the
    // name) and starts the reader; 1 when both succeeded.
    virtual int Connect(const std::string& host, unsigned port);
    virtual int Close();
    // One send or recv; the length is taken as 16-bit; -1 on a failure.
    virtual int Send(const void* bytes, int length, int flags);
    virtual int Receive(void* buffer, int size, int flags);
    // 1 when the ioctl succeeded.
    virtual int IOCtl(unsigned long command, unsigned long* argument);
    virtual void OnReceive(int /*count*/) {}
    virtual void OnClose(int /*reason*/) {}

    // Adopts a socket made elsewhere; Detach gives it back.
    void Attach(int socket);
    int Detach();
    int GetLastSocketError() const { return m_lastError; }
    // The error the calling thread recorded since its last Send began (0 for
    // none, as for a socket busy starting or stopping). Unlike the last
    // socket error it is not touched by the reader thread meanwhile.
    static int LastSendErrorOnThisThread();
    bool IsIPv6() const { return m_ipv6; }
    bool IsBusy() const { return m_starting || m_stopping; }
    int GetSocket() const { return m_socket; }

protected:
    void RecordError(int winsockError);
    // Ends the reader and waits for it (unless called on the reader itself).
    void StopReader();
    bool OnReaderThread() const;

private:
    bool ConnectSocket(const std::string& host, unsigned port);
    void CloseSocket();
    void Wake();

    std::atomic<int> m_socket{-1};
    std::atomic<int> m_lastError{0};
    bool m_adopted = false;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_starting{false};
    std::atomic<bool> m_ipv6{false};
    int m_wake = -1;
    std::atomic<bool> m_readerKnown{false};
    pthread_t m_reader{};
};

}  // namespace CommLink
