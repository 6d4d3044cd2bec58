// The TCP/IP, serial and server transports on real sockets and on a
// pseudo-terminal pair: what reaches the protocol, the error codes, the
// receive buffer, the send lock, the ping before the connect and the
// serial line settings.
#include "CommTestSupport.h"

#include "comm/CTransportSerial.h"
#include "comm/CTransportTCPIP.h"
#include "comm/CTransportTCPIPServer.h"
#include "comm/clSocketEx.h"
#include "platform/net/CIcmpPinger.h"
#include "platform/net/SocketErrors.h"
#include "platform/serial/CSerialPort.h"
#include "platform/serial/SerialPortMap.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <termios.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace CommLink;

namespace {

// A protocol that records what its transport hands it.
class RecordingProtocol : public CProtocolBase {
public:
    void OnReceivedData(const std::uint8_t* bytes, std::uint32_t length) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        received.insert(received.end(), bytes, bytes + length);
        ++chunks;
    }
    void OnTransportError(std::int32_t code) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        errors.push_back(code);
    }
    std::size_t Received()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return received.size();
    }
    std::vector<std::int32_t> Errors()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return errors;
    }
    std::vector<std::uint8_t> Bytes()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return received;
    }
    int chunks = 0;

private:
    std::mutex m_lock;
    std::vector<std::uint8_t> received;
    std::vector<std::int32_t> errors;
};

// Waits for what must happen: as long as a loaded run may need.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 30000)
{
    for (int waited = 0; waited < milliseconds && !done(); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// A loopback listener of the test's own.
class Listener {
public:
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_fd, 4);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (m_client >= 0) close(m_client);
        close(m_fd);
    }
    unsigned Port() const { return m_port; }
    bool Accept()
    {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, 2000) != 1) return false;
        m_client = accept(m_fd, nullptr, nullptr);
        return m_client >= 0;
    }
    bool Pending()
    {
        pollfd waiting{m_fd, POLLIN, 0};
        return poll(&waiting, 1, 100) == 1;
    }
    void Write(const std::vector<std::uint8_t>& bytes) { ASSERT_EQ(write(m_client, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    std::vector<std::uint8_t> Read(std::size_t count)
    {
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < count) {
            pollfd waiting{m_client, POLLIN, 0};
            if (poll(&waiting, 1, 2000) != 1) break;
            std::uint8_t buffer[4096];
            const ssize_t got = read(m_client, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }
    void CloseClient(bool reset)
    {
        if (reset) {
            linger abort{1, 0};
            setsockopt(m_client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        close(m_client);
        m_client = -1;
    }

private:
    int m_fd = -1;
    int m_client = -1;
    unsigned m_port = 0;
};

// Opens the transport, reporting to the protocol, on the listener's port
// and has the listener take the connection.
bool OpenOn(Listener& listener, CTransportTCPIP& transport, CProtocolBase& protocol)
{
    transport.SetHostAddress("127.0.0.1", listener.Port());
    transport.SetPingBeforeConnect(false);
    transport.SetProtocol(&protocol);
    return transport.Open() == 1 && listener.Accept();
}

struct STcpFixture {
    Listener listener;
    RecordingProtocol protocol;
    CTransportTCPIP transport;
    bool Open(bool ping = false)
    {
        transport.SetHostAddress("127.0.0.1", listener.Port());
        transport.SetPingBeforeConnect(ping);
        transport.SetProtocol(&protocol);
        return transport.Open() == 1 && listener.Accept();
    }
};

}  // namespace

TEST(TransportTCPIP, ChunksReachTheProtocolAndTheBufferGrowsInSteps)
{
    STcpFixture f;
    ASSERT_TRUE(f.Open());
    EXPECT_TRUE(f.transport.IsLinkUp());
    std::vector<std::uint8_t> block(3000);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
    f.listener.Write(block);
    ASSERT_TRUE(WaitUntil([&] { return f.protocol.Received() == 3000; }));
    EXPECT_EQ(f.protocol.Bytes(), block);
    EXPECT_EQ(f.transport.GetReceiveCapacity(), 3072u);
    f.listener.Write(std::vector<std::uint8_t>(100, 0x55));
    ASSERT_TRUE(WaitUntil([&] { return f.protocol.Received() == 3100; }));
    EXPECT_EQ(f.transport.GetReceiveCapacity(), 3072u);
    // And the other way.
    const std::uint8_t out[] = {2, 0, 19, 1, 2, 3};
    EXPECT_EQ(f.transport.Send(out, sizeof out), 1);
    EXPECT_EQ(f.listener.Read(sizeof out), std::vector<std::uint8_t>(out, out + sizeof out));
}

namespace {

// A protocol whose handling of a read sends a byte and flushes it, waits
// until the peer has it, and sends one more.
class FlushingProtocol : public CProtocolBase {
public:
    void OnReceivedData(const std::uint8_t*, std::uint32_t) override
    {
        const std::uint8_t first = 0x41, second = 0x42;
        transport->Send(&first, 1);
        transport->FlushSends();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!peerHasFirst && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        waitedOut = !peerHasFirst;
        transport->Send(&second, 1);
    }
    void OnTransportError(std::int32_t) override {}
    CTransportTCPIP* transport = nullptr;
    std::atomic<bool> peerHasFirst{false};
    std::atomic<bool> waitedOut{false};
};

}  // namespace

// The reader thread's sends wait for the end of the read it handles, unless
// it flushes them: then they leave while it is still handling the read.
TEST(TransportTCPIP, SendsTheReaderFlushesLeaveBeforeItsReadIsHandled)
{
    Listener listener;
    FlushingProtocol protocol;
    CTransportTCPIP transport;
    protocol.transport = &transport;
    ASSERT_TRUE(OpenOn(listener, transport, protocol));
    listener.Write({0x55});
    std::vector<std::uint8_t> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.empty() && std::chrono::steady_clock::now() < end) got = listener.Read(1);
    protocol.peerHasFirst = true;
    EXPECT_EQ(got, std::vector<std::uint8_t>{0x41});
    EXPECT_EQ(listener.Read(1), std::vector<std::uint8_t>{0x42});
    EXPECT_FALSE(protocol.waitedOut);
}

namespace {

// A protocol whose handling of the first read sends one block.
class BlockSendingProtocol : public RecordingProtocol {
public:
    void OnReceivedData(const std::uint8_t* bytes, std::uint32_t length) override
    {
        RecordingProtocol::OnReceivedData(bytes, length);
        if (!sent.exchange(true)) result = transport->Send(block->data(), static_cast<std::uint32_t>(block->size()));
    }
    CTransportTCPIP* transport = nullptr;
    const std::vector<std::uint8_t>* block = nullptr;
    std::atomic<bool> sent{false};
    std::atomic<int> result{-1};
};

// Bytes whose order shows: no two runs of 64 KiB are alike.
std::vector<std::uint8_t> CountingBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 16) * 13 + (i >> 8));
    return bytes;
}

}  // namespace

// A write of any length goes out whole, from any thread and from the
// reader's hand-over (held until it ends), through a send buffer that
// takes it in many parts; nothing more follows it.
TEST(TransportTCPIP, AWriteOfAnyLengthGoesOutWhole)
{
    for (const bool fromReader : {false, true}) {
        for (const std::size_t size : {std::size_t{65535}, std::size_t{65536}, std::size_t{70000},
                                       std::size_t{3 * 65536 + 5}}) {
            SCOPED_TRACE(std::string(fromReader ? "reader, " : "caller, ") + std::to_string(size));
            Listener listener;
            BlockSendingProtocol protocol;
            CTransportTCPIP transport;
            const std::vector<std::uint8_t> block = CountingBytes(size);
            protocol.transport = &transport;
            protocol.block = &block;
            ASSERT_TRUE(OpenOn(listener, transport, protocol));
            const int small = 4096;
            ASSERT_EQ(setsockopt(transport.GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
            std::vector<std::uint8_t> got;
            std::thread peer([&] { got = listener.Read(size); });
            if (fromReader) {
                listener.Write({0x55});
                EXPECT_TRUE(WaitUntil([&] { return protocol.result != -1; }));
                EXPECT_EQ(protocol.result.load(), 1);
            } else {
                EXPECT_EQ(transport.Send(block.data(), static_cast<std::uint32_t>(size)), 1);
            }
            peer.join();
            EXPECT_EQ(got.size(), size);
            EXPECT_TRUE(got == block);
            EXPECT_TRUE(protocol.Errors().empty());
            transport.Close();
            EXPECT_TRUE(listener.Read(1).empty());
        }
    }
}

TEST(TransportTCPIP, TheReceiveBufferIsCappedWhateverIsPending)
{
    STcpFixture f;
    ASSERT_TRUE(f.Open());
    std::vector<std::uint8_t> block(300000, 0x33);
    std::thread writer([&] { f.listener.Write(block); });
    ASSERT_TRUE(WaitUntil([&] { return f.protocol.Received() == block.size(); }));
    writer.join();
    EXPECT_LE(f.transport.GetReceiveCapacity(), CTransportTCPIP::kReceiveCap);
    EXPECT_GE(f.protocol.chunks, static_cast<int>(block.size() / CTransportTCPIP::kReceiveCap));
}

TEST(TransportTCPIP, ThePeersCloseAndAResetEndTheLinkAtOnce)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        CommTest::ScopedTraceFile trace;
        STcpFixture f;
        ASSERT_TRUE(f.Open());
        f.listener.CloseClient(reset);
        ASSERT_TRUE(WaitUntil([&] { return !f.transport.IsLinkUp(); }));
        EXPECT_EQ(f.protocol.Errors(), std::vector<std::int32_t>{CTransportBase::kErrorClosed});
        EXPECT_EQ(f.transport.GetLastErrorCode(), CTransportBase::kErrorClosed);
        EXPECT_EQ(f.transport.GetProtocol(), nullptr);
        EXPECT_TRUE(trace.Holds("CTransportTCPIP::OnClose()-Socket Closed, Connection Reset by far end."));
        // A send on the dead link fails and says so.
        const std::uint8_t out[] = {1, 2, 3};
        f.transport.SetProtocol(&f.protocol);
        EXPECT_EQ(f.transport.Send(out, sizeof out), 0);
    }
}

TEST(TransportTCPIP, AnExplicitCloseDetachesWithoutTellingTheProtocol)
{
    STcpFixture f;
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.transport.Close(), 1);
    EXPECT_FALSE(f.transport.IsLinkUp());
    EXPECT_EQ(f.transport.GetLastErrorCode(), CTransportBase::kErrorClosed);
    EXPECT_TRUE(f.protocol.Errors().empty());
    EXPECT_EQ(f.transport.GetProtocol(), nullptr);
    EXPECT_EQ(f.transport.IsOpen(), 0);
    // A second close changes nothing; the transport opens again.
    EXPECT_EQ(f.transport.Close(), 1);
    f.transport.SetProtocol(&f.protocol);
    ASSERT_EQ(f.transport.Open(), 1);
    EXPECT_TRUE(f.transport.IsLinkUp());
}

TEST(TransportTCPIP, ASendLockHeldElsewhereFailsTheSend)
{
    CommTest::ScopedTraceFile trace;
    STcpFixture f;
    ASSERT_TRUE(f.Open());
    f.transport.SetLockWait(100);
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        f.transport.SendMutex()->Wait(1000);
        held = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        f.transport.SendMutex()->Release();
    });
    ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
    const std::uint8_t out[] = {1, 2, 3};
    EXPECT_EQ(f.transport.Send(out, sizeof out), 0);
    EXPECT_EQ(f.transport.GetLastErrorCode(), CTransportBase::kErrorSend);
    EXPECT_TRUE(trace.Holds("SndMutex Lock TimeOut! Possible Deadlock!"));
    release = true;
    holder.join();
    EXPECT_EQ(f.transport.Send(out, sizeof out), 1);
    EXPECT_EQ(f.listener.Read(3), std::vector<std::uint8_t>(out, out + 3));
}

namespace {

// A transport whose socket writes follow a script: each step is how many
// bytes the next write takes (at most what it is given), or a failure. Once
// the script is used up the writes go to the socket as they are. A test
// whose write times out gives it the short send time, so that it does so
// soon; the others keep the default, so a stall of a loaded machine cannot
// time out a write that must go out whole.
class CScriptedWriteTransport : public CTransportTCPIP {
public:
    using CTransportTCPIP::Send;
    static constexpr long kShortSendTime = 1000;
    // A busy socket (starting or stopping) takes nothing and records no
    // error; an unconnected one records that it is not connected. No room
    // is what a write finds when the socket looked ready but then had no
    // room after all. A time-out is no room from that write on, until the
    // script is set again: the send time runs out.
    static constexpr int kInterrupt = -1, kTimeOut = -2, kBusy = -3, kNotConnected = -4, kNoRoom = -5;
    void Script(std::vector<int> steps)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_steps = std::move(steps);
    }
    int Send(const void* bytes, int length, int flags) override
    {
        int step = length;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_steps.empty()) {
                step = m_steps.front();
                if (step != kTimeOut) m_steps.erase(m_steps.begin());
            }
        }
        if (step == kBusy) {
            // An empty send clears the thread's send error and puts nothing on the wire.
            clSocket::Send(bytes, 0, flags);
            return -1;
        }
        if (step == kNotConnected) {
            RecordError(SocketErrors::kNotConnected);
            return -1;
        }
        if (step == kInterrupt || step == kTimeOut || step == kNoRoom) {
            RecordError(step == kInterrupt ? SocketErrors::kInterrupted : SocketErrors::kWouldBlock);
            return -1;
        }
        return clSocket::Send(bytes, std::min(step, length), flags);
    }

private:
    std::mutex m_lock;
    std::vector<int> m_steps;
};

struct SScriptedFixture {
    Listener listener;
    RecordingProtocol protocol;
    CScriptedWriteTransport transport;
    bool Open() { return OpenOn(listener, transport, protocol); }
    // Everything the peer got, once the transport has closed the link.
    std::vector<std::uint8_t> PeerGotAll(std::size_t atMost)
    {
        transport.Close();
        return listener.Read(atMost);
    }
};

}  // namespace

// A write the socket takes only part of goes on until it is all out, also
// when a write finds no room for a while; one that fails or times out with
// bytes left breaks the link: reported once, and nothing more follows the
// cut-off packet.
TEST(TransportTCPIP, AShortWriteIsSentOnAndACutOffOneBreaksTheLink)
{
    const std::vector<std::uint8_t> out = {2, 0, 19, 1, 2, 3};
    const std::vector<std::uint8_t> next = {2, 0, 7};
    using T = CScriptedWriteTransport;
    struct Row {
        const char* name;
        std::vector<int> script;
        std::size_t peerGets;  // of out; all of it means the link stays up
    };
    const std::vector<Row> rows = {
        {"short, then the rest", {3}, out.size()},
        {"one byte at a time", {1, 1, 1, 1, 1, 1}, out.size()},
        {"short, interrupted, then the rest", {2, T::kInterrupt, 1}, out.size()},
        {"interrupted before any byte", {T::kInterrupt}, out.size()},
        {"short, then no room for a moment, then the rest", {4, T::kNoRoom}, out.size()},
        {"no room again and again between short writes", {2, T::kNoRoom, T::kNoRoom, 1, T::kNoRoom, T::kNoRoom, 1},
         out.size()},
        {"no room before any byte", {T::kNoRoom}, out.size()},
        {"short, then timed out", {4, T::kTimeOut}, 4},
        {"short, no room for a moment, then timed out", {4, T::kNoRoom, 1, T::kTimeOut}, 5},
        {"timed out before any byte", {T::kTimeOut}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SScriptedFixture f;
        ASSERT_TRUE(f.Open());
        f.transport.Script(row.script);
        const bool whole = row.peerGets == out.size();
        if (!whole) f.transport.SetSendTime(T::kShortSendTime);
        EXPECT_EQ(f.transport.Send(out.data(), static_cast<std::uint32_t>(out.size())), whole ? 1 : 0);
        EXPECT_EQ(f.transport.Send(next.data(), static_cast<std::uint32_t>(next.size())), whole ? 1 : 0);
        std::vector<std::uint8_t> expected(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(row.peerGets));
        if (whole) expected.insert(expected.end(), next.begin(), next.end());
        EXPECT_EQ(f.protocol.Errors(), whole ? std::vector<std::int32_t>{}
                                             : std::vector<std::int32_t>{CTransportBase::kErrorSend});
        if (!whole) {
            EXPECT_EQ(f.transport.GetLastErrorCode(), CTransportBase::kErrorSend);
        }
        EXPECT_EQ(f.PeerGotAll(out.size() + next.size() + 1), expected);
        if (!whole) {
            // The same transport opened again sends again.
            f.transport.Script({});
            f.transport.SetSendTime(CTransportTCPIP::kSendTime);
            f.listener.CloseClient(false);
            ASSERT_TRUE(f.Open());
            EXPECT_EQ(f.transport.Send(next.data(), static_cast<std::uint32_t>(next.size())), 1);
            EXPECT_EQ(f.PeerGotAll(next.size() + 1), next);
        }
    }
}

// A send that put nothing out because the socket was busy starting or
// stopping, or was not connected, fails as it did, but does not break the
// link: the next send goes out.
TEST(TransportTCPIP, ASendThatWentNowhereLeavesTheLinkUsable)
{
    const std::vector<std::uint8_t> out = {2, 0, 19, 1, 2, 3};
    const std::vector<std::uint8_t> next = {2, 0, 7};
    for (const int step : {CScriptedWriteTransport::kBusy, CScriptedWriteTransport::kNotConnected}) {
        SCOPED_TRACE(step);
        SScriptedFixture f;
        ASSERT_TRUE(f.Open());
        f.transport.Script({step});
        EXPECT_EQ(f.transport.Send(out.data(), static_cast<std::uint32_t>(out.size())), 0);
        EXPECT_EQ(f.transport.GetLastErrorCode(), CTransportBase::kErrorSend);
        EXPECT_EQ(f.transport.Send(next.data(), static_cast<std::uint32_t>(next.size())), 1);
        EXPECT_EQ(f.protocol.Errors(), std::vector<std::int32_t>{CTransportBase::kErrorSend});
        EXPECT_EQ(f.PeerGotAll(out.size() + next.size() + 1), next);
    }
}

namespace {

// A protocol whose handling of a read sends a byte, has the write of the
// flush that follows time out, and sends once more; it notes whether the
// error came while the read was still being handled.
class FailingFlushProtocol : public RecordingProtocol {
public:
    void OnReceivedData(const std::uint8_t* bytes, std::uint32_t length) override
    {
        handling = true;
        RecordingProtocol::OnReceivedData(bytes, length);
        if (!flushed.exchange(true)) {
            const std::uint8_t first = 0x41, second = 0x42;
            transport->Send(&first, 1);
            transport->Script({CScriptedWriteTransport::kTimeOut});
            transport->FlushSends();
            secondSent = transport->Send(&second, 1);
        }
        handling = false;
    }
    void OnTransportError(std::int32_t code) override
    {
        if (handling) ++duringHandOver;
        RecordingProtocol::OnTransportError(code);
    }
    CScriptedWriteTransport* transport = nullptr;
    std::atomic<bool> handling{false}, flushed{false};
    std::atomic<int> duringHandOver{0}, secondSent{-1};
};

}  // namespace

// A flush of the reader thread that fails while it hands a read over is
// told to the protocol once, when the hand-over ends: the read is handled
// whole, and what it sent after the failure does not go out.
TEST(TransportTCPIP, AFlushThatFailsInTheMiddleOfAReadIsReportedOnceAtItsEnd)
{
    Listener listener;
    FailingFlushProtocol protocol;
    CScriptedWriteTransport transport;
    transport.SetSendTime(CScriptedWriteTransport::kShortSendTime);
    protocol.transport = &transport;
    ASSERT_TRUE(OpenOn(listener, transport, protocol));
    const std::vector<std::uint8_t> read = {1, 2, 3, 4, 5};
    listener.Write(read);
    ASSERT_TRUE(WaitUntil([&] { return !protocol.Errors().empty(); }));
    ASSERT_TRUE(WaitUntil([&] { return protocol.Received() >= read.size(); }));
    EXPECT_EQ(protocol.Bytes(), read);
    EXPECT_EQ(protocol.secondSent.load(), 0);
    EXPECT_EQ(protocol.duringHandOver.load(), 0);
    // Later reads and sends add no report.
    listener.Write({6});
    ASSERT_TRUE(WaitUntil([&] { return protocol.Received() == read.size() + 1; }));
    const std::uint8_t later = 0x43;
    EXPECT_EQ(transport.Send(&later, 1), 0);
    EXPECT_EQ(protocol.Errors(), std::vector<std::int32_t>{CTransportBase::kErrorSend});
    transport.Close();
    EXPECT_TRUE(listener.Read(3).empty());
}

namespace {

// A protocol whose handling of the first read sends a byte, or more (held
// until the hand-over ends), and returns only once the send lock is held
// elsewhere, so the flush at the end of the hand-over cannot take it and the
// bytes stay held.
class HeldByteProtocol : public RecordingProtocol {
public:
    void OnReceivedData(const std::uint8_t* bytes, std::uint32_t length) override
    {
        RecordingProtocol::OnReceivedData(bytes, length);
        if (handled.exchange(true)) return;
        const std::vector<std::uint8_t> out(size, 0x41);
        sent = transport->Send(out.data(), static_cast<std::uint32_t>(out.size()));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!lockedElsewhere && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CTransportTCPIP* transport = nullptr;
    std::size_t size = 1;
    std::atomic<bool> handled{false}, lockedElsewhere{false};
    std::atomic<int> sent{-1};
};

}  // namespace

// A send the reader thread still holds when the transport is opened again
// goes out on the earlier link before that link goes; when that link is
// gone already, or its peer stopped reading so that the send finds no room,
// the protocol is told the send failed, and a peer that stopped reading
// does not hold the Open back for the socket's whole send time. Either way
// the new link starts clean.
TEST(TransportTCPIP, ASendStillHeldAtAnOpenGoesOutOnTheEarlierLinkOrIsReported)
{
    enum class Earlier { Up, StoppedReading, Gone };
    for (const Earlier earlier : {Earlier::Up, Earlier::StoppedReading, Earlier::Gone}) {
        SCOPED_TRACE(earlier == Earlier::Up               ? "the earlier link is up"
                     : earlier == Earlier::StoppedReading ? "the earlier peer stopped reading"
                                                          : "the earlier link is gone");
        CommTest::ScopedTraceFile trace;
        Listener listener;
        HeldByteProtocol protocol;
        CTransportTCPIP transport;
        protocol.transport = &transport;
        ASSERT_TRUE(OpenOn(listener, transport, protocol));
        transport.SetLockWait(100);
        if (earlier == Earlier::StoppedReading) {
            // The peer reads nothing: the socket takes bytes until its
            // buffers and the peer's are full, and no room comes back as
            // the queued bytes move on to the peer. The held send is larger
            // than what a last queued segment could still take.
            protocol.size = 65536;
            const int small = 4096;
            ASSERT_EQ(setsockopt(transport.GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
            const std::vector<std::uint8_t> filler(65536, 0x33);
            pollfd room{transport.GetSocket(), POLLOUT, 0};
            do {
                while (send(room.fd, filler.data(), filler.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
                }
                ASSERT_EQ(errno, EAGAIN);
            } while (poll(&room, 1, 300) == 1);
        }
        std::atomic<bool> release{false};
        std::thread holder([&] {
            ASSERT_TRUE(WaitUntil([&] { return protocol.sent != -1; }));
            transport.SendMutex()->Wait(1000);
            protocol.lockedElsewhere = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            transport.SendMutex()->Release();
        });
        listener.Write({0x55});
        EXPECT_TRUE(WaitUntil([&] { return trace.Holds("SndMutex Lock TimeOut! Possible Deadlock!"); }));
        release = true;
        holder.join();
        EXPECT_EQ(protocol.sent.load(), 1);
        std::vector<std::int32_t> errors;
        if (earlier == Earlier::StoppedReading) errors = {CTransportBase::kErrorSend};
        if (earlier == Earlier::Gone) {
            listener.CloseClient(false);
            ASSERT_TRUE(WaitUntil([&] { return !transport.IsLinkUp(); }));
            errors = {CTransportBase::kErrorClosed, CTransportBase::kErrorSend};
            // As the connection does before it opens again.
            transport.SetProtocol(&protocol);
        }
        const auto opening = std::chrono::steady_clock::now();
        ASSERT_EQ(transport.Open(), 1);
        // Well short of the socket's own send time, even on a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - opening,
                  std::chrono::milliseconds(CTransportTCPIP::kSendTime / 2));
        if (earlier == Earlier::Up) {
            EXPECT_EQ(listener.Read(2), std::vector<std::uint8_t>{0x41});
        }
        if (earlier != Earlier::Gone) listener.CloseClient(false);
        EXPECT_EQ(protocol.Errors(), errors);
        ASSERT_TRUE(listener.Accept());
        const std::uint8_t next = 0x42;
        EXPECT_EQ(transport.Send(&next, 1), 1);
        transport.Close();
        EXPECT_EQ(listener.Read(2), std::vector<std::uint8_t>{0x42});
    }
}

namespace {

// A protocol whose handling of the first read holds the send lock until a
// while after the transport is being opened again.
class LockHoldingProtocol : public RecordingProtocol {
public:
    void OnReceivedData(const std::uint8_t* bytes, std::uint32_t length) override
    {
        RecordingProtocol::OnReceivedData(bytes, length);
        if (handled.exchange(true)) return;
        if (!transport->SendMutex()->Wait(1000)) return;
        locked = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!opening && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        transport->SendMutex()->Release();
    }
    CTransportTCPIP* transport = nullptr;
    std::atomic<bool> handled{false}, locked{false}, opening{false};
};

}  // namespace

// An Open that cannot take the send lock because the earlier reader holds it
// takes it once that reader is gone, and opens.
TEST(TransportTCPIP, AnOpenWaitsForTheSendLockAgainOnceTheEarlierReaderIsGone)
{
    Listener listener;
    LockHoldingProtocol protocol;
    CTransportTCPIP transport;
    protocol.transport = &transport;
    ASSERT_TRUE(OpenOn(listener, transport, protocol));
    transport.SetLockWait(100);
    listener.Write({0x55});
    ASSERT_TRUE(WaitUntil([&] { return protocol.locked.load(); }));
    protocol.opening = true;
    ASSERT_EQ(transport.Open(), 1);
    listener.CloseClient(false);
    ASSERT_TRUE(listener.Accept());
    EXPECT_TRUE(protocol.Errors().empty());
    const std::uint8_t next = 0x42;
    EXPECT_EQ(transport.Send(&next, 1), 1);
    transport.Close();
    EXPECT_EQ(listener.Read(2), std::vector<std::uint8_t>{0x42});
}

TEST(TransportTCPIP, APingThatFailsStopsTheOpenBeforeAnyConnect)
{
    Listener listener;
    CTransportTCPIP transport;
    transport.SetHostAddress("127.0.0.1", listener.Port());
    std::vector<std::string> pinged;
    transport.SetPinger([&](const std::string& host) {
        pinged.push_back(host);
        return false;
    });
    EXPECT_EQ(transport.Open(), 0);
    EXPECT_EQ(transport.GetLastErrorCode(), CTransportBase::kErrorPing);
    EXPECT_EQ(pinged, std::vector<std::string>{"127.0.0.1"});
    EXPECT_FALSE(listener.Pending());
    // Without the ping the connect is tried at once.
    transport.SetPingBeforeConnect(false);
    EXPECT_EQ(transport.Open(), 1);
    EXPECT_TRUE(listener.Pending());
}

TEST(TransportTCPIP, ARealPingOfTheLoopbackLetsTheOpenGoOn)
{
    CommTest::ScopedTraceFile trace;
    STcpFixture f;
    ASSERT_TRUE(f.Open(true));
    // Either the echo came back, or no ICMP socket may be opened here and
    // the connect decided.
    EXPECT_TRUE(trace.Holds("VALID ECHO REPLAY STATUS") || trace.Holds("the ping is skipped"));
}

TEST(TransportTCPIP, ARefusedConnectOrAnUnknownHostFails)
{
    unsigned freePort;
    {
        Listener gone;
        freePort = gone.Port();
    }
    for (const char* host : {"127.0.0.1", "no-such-host.invalid"}) {
        SCOPED_TRACE(host);
        CTransportTCPIP transport;
        transport.SetHostAddress(host, freePort);
        transport.SetPingBeforeConnect(false);
        EXPECT_EQ(transport.Open(), 0);
        EXPECT_EQ(transport.GetLastErrorCode(), CTransportBase::kErrorConnect);
        EXPECT_FALSE(transport.IsLinkUp());
    }
}

// ---- serial ----------------------------------------------------------------

namespace {

struct SPty {
    int master = -1;
    std::string slave;
    SPty()
    {
        int slaveFd = -1;
        char name[128];
        if (openpty(&master, &slaveFd, name, nullptr, nullptr) == 0) {
            slave = name;
            close(slaveFd);
        }
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~SPty()
    {
        if (master >= 0) close(master);
    }
    std::vector<std::uint8_t> Read(std::size_t count)
    {
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < count) {
            pollfd waiting{master, POLLIN, 0};
            if (poll(&waiting, 1, 2000) != 1) break;
            std::uint8_t buffer[4096];
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }
};

termios SlaveSettings(CTransportSerial& transport)
{
    termios settings{};
    tcgetattr(transport.Port()->Descriptor(), &settings);
    return settings;
}

}  // namespace

TEST(TransportSerial, SetsEveryBaudRateAndRefusesAnUnknownIndex)
{
    SPty pty;
    ASSERT_FALSE(pty.slave.empty());
    const long rates[] = {75,   110,   134,   150,   300,   600,   1200,  1800,   2400,  4800,
                          7200, 9600,  14400, 19200, 28800, 38400, 57600, 115200, 128000};
    CTransportSerial transport;
    transport.SetPortResolver([&](int) { return pty.slave; });
    for (int index = 0; index < 19; ++index) {
        SCOPED_TRACE(index);
        transport.SetSerialSettings(0, 0, index, 0, 3, 0);
        ASSERT_EQ(transport.Open(), 1);
        EXPECT_EQ(transport.Port()->CurrentBaudRate(), rates[index]);
        transport.Close();
    }
    CommTest::ScopedTraceFile trace;
    transport.SetSerialSettings(0, 0, 19, 0, 3, 0);
    EXPECT_EQ(transport.Open(), 0);
    EXPECT_FALSE(transport.IsLinkUp());
    EXPECT_TRUE(trace.Holds("Unknown baud rate!"));
}

TEST(SerialPort, ParityDataAndStopBitsAndHandshakeMakeTheirTermiosFlags)
{
    struct SCase {
        char parity;
        int dataBits, stopBits;
        CSerialPort::Handshake handshake;
        tcflag_t cflag, iflag;
    };
    using H = CSerialPort::Handshake;
    const SCase cases[] = {
        {'N', 8, 1, H::None, CS8, 0},
        {'O', 7, 2, H::None, CS7 | PARENB | PARODD | CSTOPB, 0},
        {'E', 6, 1, H::XonXoff, CS6 | PARENB, IXON | IXOFF},
        {'S', 5, 1, H::RtsCts, CS5 | PARENB | CMSPAR | CRTSCTS, 0},
        {'M', 8, 2, H::None, CS8 | PARENB | CMSPAR | PARODD | CSTOPB, 0},
    };
    const tcflag_t cflagMask = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.parity);
        termios settings{};
        settings.c_cflag = cflagMask;  // every bit set before: the right ones stay
        settings.c_iflag = IXANY;
        ASSERT_TRUE(CSerialPort::ComposeLineSettings(&settings, c.parity, c.dataBits, c.stopBits));
        ASSERT_TRUE(CSerialPort::ComposeHandshake(&settings, c.handshake));
        EXPECT_EQ(settings.c_cflag & cflagMask, c.cflag);
        EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | IXANY), c.iflag);
    }
    termios settings{};
    EXPECT_FALSE(CSerialPort::ComposeLineSettings(&settings, 'X', 8, 1));
    EXPECT_FALSE(CSerialPort::ComposeLineSettings(&settings, 'N', 9, 1));
    EXPECT_FALSE(CSerialPort::ComposeHandshake(&settings, H::DtrDsr));
}

TEST(TransportSerial, TheIndexesReachTheTerminalAndUnknownOnesAreRefused)
{
    SPty pty;
    CTransportSerial transport;
    transport.SetPortResolver([&](int) { return pty.slave; });
    // What a pseudo-terminal keeps of the settings: stop bits, the parity
    // kind and the handshakes.
    transport.SetSerialSettings(0, 2, 11, 4, 3, 1);
    ASSERT_EQ(transport.Open(), 1);
    termios settings = SlaveSettings(transport);
    EXPECT_EQ(settings.c_cflag & (CSTOPB | CMSPAR | PARODD | CRTSCTS), CSTOPB | CMSPAR | PARODD | CRTSCTS);
    transport.Close();
    transport.SetSerialSettings(0, 1, 11, 0, 3, 0);
    ASSERT_EQ(transport.Open(), 1);
    settings = SlaveSettings(transport);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(settings.c_cflag & (CSTOPB | CRTSCTS), 0u);
    transport.Close();

    CommTest::ScopedTraceFile trace;
    struct SRefusal {
        int handshake, parity, dataBits, stopBits;
        const char* text;
    };
    const SRefusal refusals[] = {
        {3, 0, 3, 0, "DTR/DSR handshaking is not supported"},
        {4, 0, 3, 0, "Unknown handshake type!"},
        {0, 5, 3, 0, "Unknown parity setting!"},
        {0, 0, 4, 0, "Unknown data bits setting"},
        {0, 0, 3, 2, "Unknown stop bits setting!"},
    };
    for (const SRefusal& r : refusals) {
        SCOPED_TRACE(r.text);
        transport.SetSerialSettings(0, r.handshake, 11, r.parity, r.dataBits, r.stopBits);
        EXPECT_EQ(transport.Open(), 0);
        EXPECT_FALSE(transport.IsLinkUp());
        EXPECT_TRUE(trace.Holds(r.text));
    }
}

TEST(TransportSerial, BytesFlowBothWaysAndCloseGivesCodeZero)
{
    SPty pty;
    RecordingProtocol protocol;
    CTransportSerial transport;
    transport.SetPortResolver([&](int) { return pty.slave; });
    transport.SetSerialSettings(0, 0, 17, 0, 3, 0);
    transport.SetProtocol(&protocol);
    ASSERT_EQ(transport.Open(), 1);
    std::vector<std::uint8_t> block(5000);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 13);
    ASSERT_EQ(write(pty.master, block.data(), block.size()), 5000);
    ASSERT_TRUE(WaitUntil([&] { return protocol.Received() == 5000; }));
    EXPECT_EQ(protocol.Bytes(), block);
    EXPECT_GE(protocol.chunks, 3);  // at most 2047 bytes a round
    EXPECT_EQ(transport.Send(block.data(), 3000), 1);
    EXPECT_EQ(pty.Read(3000), std::vector<std::uint8_t>(block.begin(), block.begin() + 3000));
    EXPECT_EQ(transport.Close(), 1);
    EXPECT_EQ(protocol.Errors(), std::vector<std::int32_t>{0});
    EXPECT_EQ(transport.GetProtocol(), &protocol);
}

TEST(TransportSerial, AHungUpLineEndsTheReaderWithItsStatus)
{
    auto pty = std::make_unique<SPty>();
    RecordingProtocol protocol;
    CTransportSerial transport;
    transport.SetPortResolver([&](int) { return pty->slave; });
    transport.SetProtocol(&protocol);
    ASSERT_EQ(transport.Open(), 1);
    pty.reset();
    ASSERT_TRUE(WaitUntil([&] { return !transport.IsLinkUp(); }));
    ASSERT_EQ(protocol.Errors().size(), 1u);
    EXPECT_NE(protocol.Errors()[0], 0);
}

// ---- server ----------------------------------------------------------------

TEST(SocketEx, AListenerWithOneAcceptEndsItsThreadAfterIt)
{
    struct CAcceptor : clSocketEx {
        clSocketEx client;
        void OnAccept(int) override { Accept(&client, nullptr, nullptr); }
    } listener;
    ASSERT_EQ(listener.Listen(0, 1), 1);
    const unsigned port = listener.GetLocalPort();
    ASSERT_NE(port, 0u);
    clSocketEx peer;
    ASSERT_EQ(peer.Connect("127.0.0.1", port), 1);
    ASSERT_TRUE(WaitUntil([&] { return listener.client.IsRunning(); }));
    EXPECT_TRUE(WaitUntil([&] { return !listener.IsRunning(); }));
    EXPECT_EQ(listener.client.GetPeerAddress(), "127.0.0.1");
}

TEST(TransportTCPIPServer, TakesOneClientAndCarriesItsBytes)
{
    RecordingProtocol protocol;
    CTransportTCPIPServer server;
    server.SetListenPort(0);
    server.SetProtocol(&protocol);
    ASSERT_EQ(server.Open(), 1);
    const unsigned port = server.GetListeningPort();
    ASSERT_NE(port, 0u);
    EXPECT_FALSE(server.IsConnected());
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.IsConnected(); }));
    EXPECT_EQ(server.GetPeerAddress(), "127.0.0.1");
    const std::uint8_t in[] = {9, 8, 7, 6};
    ASSERT_EQ(write(client, in, sizeof in), 4);
    ASSERT_TRUE(WaitUntil([&] { return protocol.Received() == 4; }));
    const std::uint8_t out[] = {1, 2};
    EXPECT_EQ(server.Send(out, sizeof out), 1);
    std::uint8_t back[2] = {};
    EXPECT_EQ(read(client, back, 2), 2);
    EXPECT_EQ(back[1], 2);
    close(client);
    ASSERT_TRUE(WaitUntil([&] { return !server.IsConnected(); }));
    EXPECT_EQ(protocol.Errors(), std::vector<std::int32_t>{CTransportBase::kErrorClosed});
    EXPECT_EQ(server.Close(), 1);
}

TEST(TransportTCPIPServer, AWriteOfAnyLengthGoesOutWhole)
{
    for (const std::size_t size : {std::size_t{65535}, std::size_t{65536}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        RecordingProtocol protocol;
        CTransportTCPIPServer server;
        server.SetListenPort(0);
        server.SetProtocol(&protocol);
        ASSERT_EQ(server.Open(), 1);
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(server.GetListeningPort()));
        ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_TRUE(WaitUntil([&] { return server.IsConnected(); }));
        const std::vector<std::uint8_t> block = CountingBytes(size);
        std::vector<std::uint8_t> got;
        std::thread peer([&] {
            while (got.size() < size) {
                pollfd waiting{client, POLLIN, 0};
                if (poll(&waiting, 1, 2000) != 1) break;
                std::uint8_t buffer[4096];
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                got.insert(got.end(), buffer, buffer + n);
            }
        });
        EXPECT_EQ(server.Send(block.data(), static_cast<std::uint32_t>(size)), 1);
        peer.join();
        EXPECT_EQ(got.size(), size);
        EXPECT_TRUE(got == block);
        EXPECT_TRUE(protocol.Errors().empty());
        close(client);
        EXPECT_EQ(server.Close(), 1);
    }
}

TEST(IcmpPinger, TheLoopbackAnswersAndAnUnknownNameDoesNotResolve)
{
    static const std::uint8_t payload[] = "Data Buffer";
    const CIcmpPinger::SResult loopback = CIcmpPinger::Ping("127.0.0.1", payload, sizeof payload, 1000);
    if (loopback.outcome == CIcmpPinger::Outcome::NoSocket) {
        GTEST_SKIP() << "no ICMP socket may be opened here (errno " << loopback.socketError << ")";
    }
    EXPECT_EQ(loopback.outcome, CIcmpPinger::Outcome::Replied);
    EXPECT_EQ(loopback.status, CIcmpPinger::kStatusSuccess);
    EXPECT_EQ(loopback.address, "127.0.0.1");
    EXPECT_EQ(CIcmpPinger::Ping("no-such-host.invalid", payload, sizeof payload, 1000).outcome,
              CIcmpPinger::Outcome::Unresolved);
    EXPECT_TRUE(CIcmpPinger::IsIPv6Literal("::1"));
    EXPECT_FALSE(CIcmpPinger::IsIPv6Literal("127.0.0.1"));
}

TEST(SocketErrors, ErrnoValuesMapToWinsockNumbersWithTheirTexts)
{
    struct SCase {
        int error, winsock;
        const char* text;
    };
    const SCase cases[] = {
        {ENETDOWN, 10050, "The Windows Sockets implementation detected that the network subsystem failed."},
        {ECONNABORTED, 10053, "Unknown Socket Error: 10053"},
        {ECONNRESET, 10054, "Unknown Socket Error: 10054"},
        {EPIPE, 10054, "Unknown Socket Error: 10054"},
        {EADDRINUSE, 10048, "The specified IP address/port is already in use on this machine."},
        {ECONNREFUSED, 10061, "The connection was refused."},
        {ENOTCONN, 10057, "The socket is not connected."},
        {EMFILE, 10024, "No more file descriptors are available."},
        {EAFNOSUPPORT, 10047, "The specified address family is not supported."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.winsock);
        EXPECT_EQ(SocketErrors::FromErrno(c.error), c.winsock);
        EXPECT_EQ(SocketErrors::ErrorText(c.winsock), c.text);
    }
    // The extended socket leaves out the full stop of three texts.
    EXPECT_EQ(SocketErrors::ErrorText(10061, true), "The connection was refused");
    EXPECT_EQ(SocketErrors::ErrorText(10048, true), "The specified IP address/port is already in use on this machine.");
}

TEST(SerialPortMap, ComPortsNameTheirDevicesFromTheSettings)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store(folder.File("settings"));
    EXPECT_EQ(SerialPortMap::DeviceForComPort(1, store), "/dev/ttyS0");
    EXPECT_EQ(SerialPortMap::DeviceForComPort(3, store), "/dev/ttyS2");
    EXPECT_EQ(SerialPortMap::DeviceForComPort(0, store), "");
    ASSERT_EQ(store.SetText(SettingsHive::CurrentUser, SerialPortMap::kKey, "COM3", "/dev/ttyUSB0"), S_OK);
    EXPECT_EQ(SerialPortMap::DeviceForComPort(3, store), "/dev/ttyUSB0");
    EXPECT_EQ(SerialPortMap::DeviceForComPort(2, store), "/dev/ttyS1");
}

TEST(TransportTCPIP, AnIPv6LiteralConnectsOverIPv6)
{
    const int listener = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0) {
        if (listener >= 0) close(listener);
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    CTransportTCPIP transport;
    transport.SetHostAddress("::1", ntohs(address.sin6_port));
    transport.SetPingBeforeConnect(false);
    EXPECT_EQ(transport.Open(), 1);
    EXPECT_TRUE(transport.IsIPv6());
    transport.Close();
    close(listener);
}
