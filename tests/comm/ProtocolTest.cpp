// The protocol object: packets cut out of a stream however it arrives,
// resynchronisation, the length limit, checksum failures, secure wrappers,
// the handler lists and the error kinds, and what a closing transport
// leaves behind.
#include "CommTestSupport.h"
#include "ReferenceCipher.h"
#include "comm/CHCLProtocol.h"
#include "platform/threading/CommLinkException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace CommLink;
using CommTest::AppendBytes;
using CommTest::Bytes;
using CommTest::Golden;
using CommTest::RecordingDataHandler;
using CommTest::RecordingErrorHandler;
using CommTest::SError;
using CommTest::SOffer;

// The key of user "admin", password "secret" and challenge 01 02 03 04:
// MD5 of the three, computed with another tool.
const Bytes kSessionKey = {0xe8, 0xdb, 0x91, 0x04, 0xd7, 0xf0, 0x8f, 0x51,
                           0x01, 0x70, 0x51, 0x2e, 0x42, 0x55, 0x83, 0x39};
const std::uint8_t kChallenge[4] = {1, 2, 3, 4};

// A protocol with one recording data handler and one error handler.
struct Fixture {
    CHCLProtocol protocol;
    std::vector<SOffer> offers;
    RecordingDataHandler handler{"h", &offers};
    RecordingErrorHandler errors;
    Fixture()
    {
        protocol.AddDataHandler(&handler);
        protocol.AddErrorHandler(&errors);
    }
    void Feed(const Bytes& bytes) { protocol.OnReceivedData(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }
    void Feed(const std::uint8_t* bytes, std::size_t n)
    {
        protocol.OnReceivedData(bytes, static_cast<std::uint32_t>(n));
    }
    std::vector<Bytes> Packets() const
    {
        std::vector<Bytes> out;
        for (const SOffer& o : offers) out.push_back(o.packet);
        return out;
    }
};

// A secure wrapper around an inner packet: enciphered with the session key
// and the value, or not.
Bytes Wrap(const Bytes& inner, bool encipher, const std::uint8_t value[4] = nullptr)
{
    static const std::uint8_t kValue[4] = {0x1F, 0x2E, 0x3D, 0x4C};
    if (!value) value = kValue;
    Bytes w = {4, 0,        0,        0x00,     0x01,    0x27, 0x11, static_cast<std::uint8_t>(encipher ? 1 : 0),
               4, value[0], value[1], value[2], value[3]};
    const std::size_t length = inner.size() + 10;
    w[1] = static_cast<std::uint8_t>(length >> 8);
    w[2] = static_cast<std::uint8_t>(length);
    AppendBytes(&w, encipher ? CommTest::ReferenceCrypt(kSessionKey, value, inner) : inner);
    std::uint8_t sum = 0;
    for (std::uint8_t b : w) sum = static_cast<std::uint8_t>(sum + b);
    w.push_back(sum);
    return w;
}

std::vector<Bytes> SomePackets()
{
    return {Golden("ack"),
            Golden("blink_text", 3),
            Golden("device_info_ipv4", 4),
            Golden("ft_data_block", 5),
            Golden("ft_file_request_type4", 6),
            Golden("auth_result", 7)};
}

TEST(ProtocolTest, AStreamCutAnywhereGivesEachPacketOnceAndInOrder)
{
    const std::vector<Bytes> packets = SomePackets();
    Bytes stream;
    for (const Bytes& p : packets) AppendBytes(&stream, p);
    // Two chunks, cut at every position.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        Fixture f;
        f.Feed(stream.data(), cut);
        f.Feed(stream.data() + cut, stream.size() - cut);
        ASSERT_EQ(f.Packets(), packets);
        EXPECT_TRUE(f.errors.errors.empty());
        EXPECT_EQ(f.protocol.GetBufferedByteCount(), 0u);
    }
    // One packet over three chunks comes after the last one only.
    const Bytes one = Golden("device_info_ipv4");
    for (std::size_t a = 1; a < one.size(); a += 5)
        for (std::size_t b = a; b < one.size(); b += 7) {
            Fixture f;
            f.Feed(one.data(), a);
            f.Feed(one.data() + a, b - a);
            ASSERT_TRUE(f.offers.empty());
            f.Feed(one.data() + b, one.size() - b);
            ASSERT_EQ(f.Packets(), std::vector<Bytes>{one});
        }
    // Random chunks, byte by byte among them.
    std::mt19937 random(68);
    for (int round = 0; round < 50; ++round) {
        Fixture f;
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t n = std::min<std::size_t>(stream.size() - at, random() % (round % 3 == 0 ? 2 : 400));
            f.Feed(stream.data() + at, n);
            at += n;
        }
        ASSERT_EQ(f.Packets(), packets);
    }
    // The handlers get the packet as it arrived and a null context.
    Fixture f;
    f.Feed(stream);
    for (void* context : f.handler.contexts) EXPECT_EQ(context, nullptr);
}

TEST(ProtocolTest, GarbageBeforeAPacketIsDroppedSilently)
{
    CommTest::ScopedTraceFile trace;
    Fixture f;
    Bytes stream = {0x00, 0xFF};
    AppendBytes(&stream, Golden("ack"));
    AppendBytes(&stream, {0x11, 0x99, 0x00, 0x03});
    AppendBytes(&stream, Golden("blink"));
    f.Feed(stream);
    EXPECT_EQ(f.Packets(), (std::vector<Bytes>{Golden("ack"), Golden("blink")}));
    EXPECT_TRUE(f.errors.errors.empty());
    EXPECT_TRUE(trace.Lines().empty());
}

// A packet of total bytes with zeros besides its start, length, a byte and its sum.
Bytes PacketOfSize(std::size_t total)
{
    Bytes p(total, 0);
    p[0] = 2;
    p[1] = static_cast<std::uint8_t>((total - 4) >> 8);
    p[2] = static_cast<std::uint8_t>(total - 4);
    p[total - 2] = 0x10;  // so that the sum is no packet start
    p[total - 1] = static_cast<std::uint8_t>(p[0] + p[1] + p[2] + p[total - 2]);
    return p;
}

TEST(ProtocolTest, PacketsOf2048BytesOrMoreAreDiscarded)
{
    CommTest::ScopedTraceFile trace;
    const Bytes largest = PacketOfSize(2047);
    ASSERT_NE(largest.back(), 2);
    ASSERT_NE(largest.back(), 4);
    Fixture f;
    Bytes stream = PacketOfSize(2048);
    AppendBytes(&stream, largest);
    AppendBytes(&stream, Golden("ack"));
    f.Feed(stream);
    EXPECT_EQ(f.Packets(), (std::vector<Bytes>{largest, Golden("ack")}));
    EXPECT_TRUE(f.errors.errors.empty());
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{" Found packet claiming to be larger than 2048! Discarding as invalid!\n"}));
    // The buffer keeps one incomplete packet at most.
    Fixture g;
    g.Feed(largest.data(), largest.size() - 1);
    EXPECT_EQ(g.protocol.GetBufferedByteCount(), 2046u);
    g.Feed(largest.data() + 2046, 1);
    EXPECT_EQ(g.Packets(), std::vector<Bytes>{largest});
}

TEST(ProtocolTest, ABadChecksumIsReportedAndTheNextPacketStillComes)
{
    CommTest::ScopedTraceFile trace;
    Fixture f;
    Bytes bad = Golden("blink");
    bad.back() ^= 0x01;
    Bytes stream = Golden("ack");
    AppendBytes(&stream, bad);
    AppendBytes(&stream, Golden("auth_result"));
    // A packet too short to hold a header, however right its sum.
    AppendBytes(&stream, {0x02, 0x00, 0x00, 0x02});
    f.Feed(stream);
    EXPECT_EQ(f.Packets(), (std::vector<Bytes>{Golden("ack"), Golden("auth_result")}));
    EXPECT_EQ(f.errors.errors, (std::vector<SError>{{3, -10006, ""}, {3, -10006, ""}}));
    EXPECT_TRUE(trace.Holds("CHCLProtocol::OnReceivedData()-Recvd invalid HCLP message\n"));
}

TEST(ProtocolTest, SecureWrappers)
{
    const Bytes inner = Golden("device_info_ipv4");
    {
        // Not enciphered: unwrapped as it is, with a trace.
        CommTest::ScopedTraceFile trace;
        Fixture f;
        f.Feed(Wrap(inner, false));
        EXPECT_EQ(f.Packets(), std::vector<Bytes>{inner});
        EXPECT_TRUE(trace.Holds("\n *** Processing secure packet without encryption ***\n"));
    }
    {
        // Enciphered before there is a key: kind 4, then kind 3.
        Fixture f;
        EXPECT_EQ(f.protocol.DecryptPacket(nullptr, 0, kChallenge), 0);
        f.Feed(Wrap(inner, true));
        EXPECT_TRUE(f.offers.empty());
        EXPECT_EQ(f.errors.errors,
                  (std::vector<SError>{{4, -10007, "Username/Password required to decrypt packet"}, {3, -10006, ""}}));
    }
    // With the session key; the wrapper's own sum is not tested.
    CommTest::ScopedTraceFile trace;
    Fixture f;
    EXPECT_EQ(f.protocol.SetEncryptionKey(nullptr, "secret", kChallenge), 0);
    EXPECT_EQ(f.protocol.SetEncryptionKey("admin", nullptr, kChallenge), 0);
    EXPECT_FALSE(f.protocol.HasEncryptionKey());
    EXPECT_EQ(f.protocol.SetEncryptionKey("admin", "secret", kChallenge), 1);
    EXPECT_TRUE(f.protocol.HasEncryptionKey());
    Bytes stream;
    const std::uint8_t values[3][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {0xFF, 0x7F, 0x00, 0x01}};
    for (const auto& v : values) AppendBytes(&stream, Wrap(inner, true, v));
    stream[stream.size() - 1] ^= 0xFF;
    // An inner packet that claims more than the wrapper holds.
    Bytes tooLong = inner;
    tooLong[2] += 1;
    AppendBytes(&stream, Wrap(tooLong, true));
    for (std::size_t cut : {std::size_t{1}, std::size_t{40}, stream.size() / 2}) {
        SCOPED_TRACE(cut);
        f.offers.clear();
        f.errors.errors.clear();
        f.Feed(stream.data(), cut);
        f.Feed(stream.data() + cut, stream.size() - cut);
        EXPECT_EQ(f.Packets(), (std::vector<Bytes>{inner, inner, inner}));
        EXPECT_EQ(f.errors.errors, (std::vector<SError>{{3, -10006, ""}}));
    }
    // The same operation enciphers an outgoing inner packet.
    Bytes out = inner;
    EXPECT_EQ(f.protocol.DecryptPacket(out.data(), static_cast<std::uint32_t>(out.size()), values[0]), 1);
    EXPECT_EQ(out, CommTest::ReferenceCrypt(kSessionKey, values[0], inner));
    EXPECT_EQ(f.protocol.Shutdown(), 1);
    EXPECT_FALSE(f.protocol.HasEncryptionKey());
    // The trace holds nothing of the credentials or the deciphered packets.
    const std::string text = trace.Text();
    EXPECT_TRUE(trace.Holds("CHCLProtocol::Shutdown()\n"));
    for (const char* secret : {"admin", "secret", "Ravlin5", "ORV"}) EXPECT_EQ(text.find(secret), std::string::npos);
}

// Calls a function for each packet, then nothing.
class CallingHandler : public CDataHandlerBase {
public:
    explicit CallingHandler(std::function<void(const Bytes&)> call) : m_call(std::move(call)) {}
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*) override
    {
        m_call(Bytes(packet, packet + length));
    }

private:
    std::function<void(const Bytes&)> m_call;
};

TEST(ProtocolTest, HandlersRunInOrderAndAFailingOneDoesNotStopTheOthers)
{
    CommTest::ScopedTraceFile trace;
    CHCLProtocol protocol;
    std::vector<SOffer> offers;
    RecordingDataHandler first("first", &offers), second("second", &offers);
    CallingHandler thrower([](const Bytes&) { throw CommLinkException("handler failed\n"); });
    EXPECT_TRUE(protocol.AddDataHandler(&first));
    EXPECT_TRUE(protocol.AddDataHandler(&thrower));
    EXPECT_TRUE(protocol.AddDataHandler(&second));
    EXPECT_TRUE(protocol.AddDataHandler(&first));  // once only
    EXPECT_EQ(protocol.GetDataHandlerCount(), 3);
    EXPECT_EQ(protocol.GetDataHandler(1), &thrower);
    EXPECT_EQ(protocol.GetDataHandler(3), nullptr);
    EXPECT_EQ(protocol.GetDataHandler(-1), nullptr);
    const Bytes ack = Golden("ack");
    protocol.OnReceivedData(ack.data(), static_cast<std::uint32_t>(ack.size()));
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].handler, "first");
    EXPECT_EQ(offers[1].handler, "second");
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"handler failed\n"}));

    EXPECT_EQ(protocol.RemoveDataHandler(&thrower), 1);
    EXPECT_EQ(protocol.RemoveDataHandler(&thrower), 0);
    offers.clear();
    protocol.OnReceivedData(ack.data(), static_cast<std::uint32_t>(ack.size()));
    EXPECT_EQ(offers.size(), 2u);
    protocol.ClearDataHandlers();
    EXPECT_EQ(protocol.GetDataHandlerCount(), 0);

    // Error handlers keep their order too.
    RecordingErrorHandler e1, e2;
    EXPECT_TRUE(protocol.AddErrorHandler(&e1));
    EXPECT_TRUE(protocol.AddErrorHandler(&e2));
    EXPECT_TRUE(protocol.AddErrorHandler(&e1));
    EXPECT_EQ(protocol.GetErrorHandlerCount(), 2);
    EXPECT_EQ(protocol.GetErrorHandler(0), &e1);
    protocol.OnTransportError(-11005);
    EXPECT_EQ(e1.errors, (std::vector<SError>{{2, -11005, "CHCLProtocol-Transport Error has occurred\n"}}));
    EXPECT_EQ(e2.errors, e1.errors);
    EXPECT_EQ(protocol.RemoveErrorHandler(&e1), 1);
    EXPECT_EQ(protocol.GetErrorHandlerCount(), 1);
}

TEST(ProtocolTest, ATransportThatClosesDuringDispatchLeavesNoPacketBehind)
{
    CommTest::ScopedTraceFile trace;
    CHCLProtocol protocol;
    std::vector<SOffer> offers;
    RecordingDataHandler first("first", &offers), second("second", &offers);
    bool closeNow = true;
    CallingHandler closer([&](const Bytes&) {
        if (closeNow) protocol.OnTransportError(-11005);
        closeNow = false;
    });
    RecordingErrorHandler errors;
    protocol.AddDataHandler(&first);
    protocol.AddDataHandler(&closer);
    protocol.AddDataHandler(&second);
    protocol.AddErrorHandler(&errors);
    // Three packets and the start of a fourth in one chunk; the link fails
    // while the first is handled.
    Bytes chunk = Golden("ack");
    AppendBytes(&chunk, Golden("blink"));
    AppendBytes(&chunk, Golden("auth_result"));
    const Bytes fourth = Golden("diags");
    chunk.insert(chunk.end(), fourth.begin(), fourth.begin() + 10);
    protocol.OnReceivedData(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
    ASSERT_EQ(offers.size(), 1u);  // the second handler is skipped
    EXPECT_EQ(offers[0].handler, "first");
    EXPECT_EQ(errors.errors, (std::vector<SError>{{2, -11005, "CHCLProtocol-Transport Error has occurred\n"}}));
    EXPECT_TRUE(trace.Holds("CHCLProtocol::DispatchHCLPMessage()-Transport Closed - bailing out...\n"));
    EXPECT_EQ(protocol.GetBufferedByteCount(), 0u);
    // The next link's first chunk: only its own packet.
    offers.clear();
    const Bytes fresh = Golden("set_id_mode");
    protocol.OnReceivedData(fresh.data(), static_cast<std::uint32_t>(fresh.size()));
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].packet, fresh);
    EXPECT_EQ(offers[1].packet, fresh);
}

TEST(ProtocolTest, AClosedOrNewLinkDropsTheBufferedBytes)
{
    const Bytes blink = Golden("blink");
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Fixture f;
        f.Feed(blink.data(), 20);
        EXPECT_EQ(f.protocol.GetBufferedByteCount(), 20u);
        if (way == 0) f.protocol.OnTransportError(0);
        if (way == 1) std::thread([&] { f.protocol.OnTransportError(-11001); }).join();
        if (way == 2) f.protocol.ClearReceiveBuffer();
        EXPECT_EQ(f.protocol.GetBufferedByteCount(), 0u);
        // The rest of the old packet is garbage now; the next one comes whole.
        f.Feed(blink.data() + 20, blink.size() - 20);
        f.Feed(Golden("ack"));
        EXPECT_EQ(f.Packets(), std::vector<Bytes>{Golden("ack")});
        // A close without a code is not reported.
        const auto transportErrors =
            std::count_if(f.errors.errors.begin(), f.errors.errors.end(), [](const SError& e) { return e.kind == 2; });
        EXPECT_EQ(transportErrors, way == 1 ? 1 : 0);
    }
}

TEST(ProtocolTest, ReceiveMutexTimeOutMemoryAndReentrantKeying)
{
    CommTest::ScopedTraceFile trace;
    const Bytes ack = Golden("ack");
    {
        // A chunk that finds the receive mutex held is dropped.
        Fixture f;
        f.protocol.SetWaitLimit(30);
        EXPECT_FALSE(f.protocol.IsReceiveMutexCreated());
        std::atomic<bool> held{false}, release{false};
        std::thread holder([&] {
            f.protocol.LockReceiveMutex();
            held = true;
            while (!release) std::this_thread::yield();
            f.protocol.UnlockReceiveMutex();
        });
        while (!held) std::this_thread::yield();
        EXPECT_TRUE(f.protocol.IsReceiveMutexCreated());
        f.Feed(ack);
        // Keying needs the mutex as well: the cipher stays as it was.
        EXPECT_EQ(f.protocol.SetEncryptionKey("admin", "secret", kChallenge), 1);
        EXPECT_FALSE(f.protocol.HasEncryptionKey());
        release = true;
        holder.join();
        EXPECT_TRUE(f.offers.empty());
        EXPECT_TRUE(trace.Holds("CHCLProtocol::OnReceivedData-Protocol Mutex Lock TimeOut! Possible Deadlock!\r\n"));
        f.Feed(ack);
        EXPECT_EQ(f.offers.size(), 1u);
    }
    {
        // Memory running out in a handler: kind 1, and the stream goes on.
        Fixture f;
        bool fail = true;
        CallingHandler starving([&](const Bytes&) {
            if (std::exchange(fail, false)) throw std::bad_alloc();
        });
        f.protocol.AddDataHandler(&starving);
        Bytes two = ack;
        AppendBytes(&two, Golden("blink"));
        f.Feed(two);
        EXPECT_EQ(f.Packets(), (std::vector<Bytes>{ack, Golden("blink")}));
        EXPECT_EQ(f.errors.errors, (std::vector<SError>{{1, -10001, ""}}));
        EXPECT_TRUE(trace.Holds("Caught memory exception in HCLProtocol::OnReceivedData!\n"));
    }
    {
        // A handler keys the cipher on the reader thread, which holds the mutex.
        Fixture f;
        CallingHandler keying(
            [&](const Bytes&) { EXPECT_EQ(f.protocol.SetEncryptionKey("admin", "secret", kChallenge), 1); });
        f.protocol.AddDataHandler(&keying);
        Bytes stream = Golden("auth_challenge");
        AppendBytes(&stream, Wrap(Golden("auth_result"), true));
        f.Feed(stream);
        EXPECT_EQ(f.Packets(), (std::vector<Bytes>{Golden("auth_challenge"), Golden("auth_result")}));
        EXPECT_TRUE(f.errors.errors.empty());
    }
}

TEST(ProtocolTest, AnIncompletePacketIsTraced)
{
    CommTest::ScopedTraceFile trace;
    Fixture f;
    const Bytes info = Golden("device_info_ipv4");
    f.Feed(info.data(), 10);
    f.Feed(info.data() + 10, 20);
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{
                  " CHCLProtocol::OnReceivedData()-Not a complete message: size=  10 dwLength=  10 MsgID=0x0000\n",
                  " CHCLProtocol::OnReceivedData()-Not a complete message: size=  30 dwLength=  20 MsgID=0x0097\n"}));
}

}  // namespace
