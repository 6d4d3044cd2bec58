// The TCP/IP client transport: it is itself the socket with its reader
// thread. Received bytes go to the protocol under the receive mutex; sends
// run under the send mutex; both are waited for at most 12,000 ms. The
// receive buffer grows in steps of 1024 bytes up to a cap, whatever the
// socket says is pending (the rest is read in the next round).
//
// What the reader thread sends while it hands one read to the protocol (an
// acknowledgement and the answer that follows it) is held and goes out in
// one write when the hand-over ends, or earlier at a flush (before a pause
// the peer must see the bytes sent so far): the same bytes in the same
// order, in fewer segments. Sends from any other thread first write what is
// held, and so does an Open before the earlier link goes; what cannot go out
// is reported as a failed send.
//
// A write goes out whole: what the socket did not take at once is sent on
// as the socket has room again. A write that fails, or times out with bytes
// left, breaks the link: the protocol is told once (by the reader thread
// when its hand-over ends, so the rest of the read is still handled) and
// nothing more is sent on it until it is opened again.
#pragma once

#include "comm/CTransportBase.h"
#include "comm/clSocket.h"
#include "platform/threading/CMutex.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CommLink {

class CTransportTCPIP : public CTransportBase, public clSocket {
public:
    static constexpr unsigned long kLockWait = 12000;
    // Within the 16-bit length of one read, and a whole number of steps.
    static constexpr std::uint32_t kReceiveCap = 60 * 1024;
    // The time one write may take in all, as the socket's own send time.
    static constexpr long kSendTime = 10000;
    // The most bytes the socket is given at a time (it takes a 16-bit
    // length); a longer write is handed over in parts.
    static constexpr std::uint32_t kSocketWriteMax = 0xFFFF;
    // The longest pause before waiting for room again after a send that
    // found none.
    static constexpr std::chrono::milliseconds kNoRoomPauseMax{32};
    // The time the bytes still held at an Open may take to go out on the
    // earlier link: a peer that stopped reading does not hold the new link
    // back for a whole send time.
    static constexpr long kHeldAtOpenTime = 1000;

    // Answers whether the host replied to a ping; tests put their own in.
    using Pinger = std::function<bool(const std::string& host)>;

    CTransportTCPIP();
    // Closes the socket (ending the reader), then frees the buffer.
    ~CTransportTCPIP() override;

    int SetHostAddress(const std::string& host, unsigned port);
    void SetPingBeforeConnect(bool on) { m_pingBeforeConnect = on; }
    void SetSocketParams(int family, int type, int protocol);
    void ClearSocketParams() { m_explicitSocket = false; }
    void SetPinger(Pinger pinger) { m_pinger = std::move(pinger); }
    // The lock waits (tests shorten them, also while the reader runs).
    void SetLockWait(unsigned long ms) { m_lockWait.store(ms, std::memory_order_relaxed); }
    // The send time of one write (tests shorten it, also while the reader
    // runs).
    void SetSendTime(long ms) { m_sendTime.store(ms, std::memory_order_relaxed); }

    int Open() override;
    int Close() override;
    // The socket's Send with flags stays reachable.
    using clSocket::Send;
    int Send(const std::uint8_t* bytes, std::uint32_t length) override;
    // The reader thread's sends held so far go out now, not when its read is handled.
    void FlushSends() override;
    int SendMsg(CMsgBase* message) override;
    bool IsLinkUp() override { return IsRunning(); }
    // 1 when data was read within the time, else 0.
    int WaitForResponse(int seconds);

    void OnReceive(int count) override;
    void OnClose(int reason) override;

    // One ICMP echo to the host (IPv6 for a literal); true when the check
    // passed or could not be made at all.
    bool PingHost();
    std::uint32_t GetReceiveCapacity() const { return m_capacity; }
    const std::string& GetHost() const { return m_host; }
    // The send mutex, for a test that holds it elsewhere.
    Threading::CMutex* SendMutex() { return m_sndMade ? &m_sndMutex : nullptr; }

private:
    bool MakeMutexes();
    unsigned long LockWait() const { return m_lockWait.load(std::memory_order_relaxed); }
    // Writes the held bytes (within the time, as SendNow); under the send
    // mutex. False when that failed.
    bool FlushHeld(long within = 0);
    // Writes all the bytes, whatever their number; under the send mutex. 0
    // when it failed: the link is broken then. They take at most the send
    // time of a write, or the time given (in ms) when it is shorter; with a
    // time given, no send waits in the socket itself either.
    int SendNow(const std::uint8_t* bytes, std::uint32_t length, long within = 0);
    // Waits until the socket takes more bytes; false when the time ran out
    // first or the socket failed.
    bool WaitForRoom(std::chrono::steady_clock::time_point deadline);
    // Tells of a link that just broke (or leaves it to the end of the hand-over).
    void ReportBroken();
    // Hands a read to the protocol with the reader thread's sends held.
    void DeliverHolding(const std::uint8_t* bytes, std::uint32_t length);

    Threading::CMutex m_rcvMutex;
    Threading::CMutex m_sndMutex;
    bool m_rcvMade = false;
    bool m_sndMade = false;
    std::string m_host;
    unsigned m_port = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint32_t m_capacity = 0;
    bool m_explicitSocket = false;
    int m_family = 0, m_type = 0, m_protocol = 0;
    bool m_pingBeforeConnect = true;
    Pinger m_pinger;
    std::atomic<unsigned long> m_lockWait{kLockWait};
    std::atomic<long> m_sendTime{kSendTime};
    // Whether the reader thread's sends are held now, and (under the send
    // mutex) what it holds.
    std::atomic<bool> m_holding{false};
    std::vector<std::uint8_t> m_held;
    // A write failed or was cut off: nothing more goes out (under the send mutex).
    std::atomic<bool> m_broken{false};
    // The reader thread broke the link while it handed a read over.
    std::atomic<bool> m_brokenUnreported{false};
};

}  // namespace CommLink
