// The XModem state machine on its own (frames built by the test from the
// protocol's rules) and against lrzsz's rx and sx on a pseudo-terminal pair.
#include "../CommTestSupport.h"
#include "XModemPeer.h"

#include "comm/CXModemStateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>

using CommLink::CXModemStateMachine;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An independent CRC-16/XMODEM, bit by bit from the polynomial.
std::uint16_t ReferenceCrc(const Bytes& data)
{
    std::uint32_t crc = 0;
    for (std::uint8_t byte : data)
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (crc & 0x8000) != 0;
            crc = ((crc << 1) | ((byte >> bit) & 1)) & 0xFFFF;
            if (top) crc ^= 0x1021;
        }
    // Sixteen zero bits flush the message through the register.
    for (int bit = 0; bit < 16; ++bit) {
        const bool top = (crc & 0x8000) != 0;
        crc = (crc << 1) & 0xFFFF;
        if (top) crc ^= 0x1021;
    }
    return static_cast<std::uint16_t>(crc);
}

Bytes Frame(std::uint8_t block, const Bytes& data)
{
    Bytes payload = data;
    payload.resize(128, 0);
    Bytes frame = {0x01, block, static_cast<std::uint8_t>(255 - block)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    const std::uint16_t crc = ReferenceCrc(payload);
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc));
    return frame;
}

Bytes Pattern(std::size_t size, unsigned seed = 7)
{
    Bytes bytes(size);
    std::uint32_t x = seed;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

// Records what the machine does; sends go to a pseudo-terminal when given.
class Recorder : public CommLink::CXModemEventsHandler {
public:
    void OnXModemResponse(std::uint8_t byte) override
    {
        Note('>', byte);
        responses.push_back(byte);
        if (pty) pty->Write(&byte, 1);
    }
    void OnXModemData(const std::uint8_t* bytes, std::uint32_t length) override
    {
        data.insert(data.end(), bytes, bytes + length);
        ++deliveries;
    }
    void OnXModemComplete() override { ++completes; }
    bool OnXModemEndAskedAgain() override
    {
        ++askedAgain;
        return !endOver;
    }
    bool OnXModemReadBlock(std::uint8_t, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& read) override
    {
        read = static_cast<std::uint32_t>(std::min<std::size_t>(length, file.size() - readAt));
        if (read > 0) std::memcpy(buffer, file.data() + readAt, read);
        readAt += read;
        return read == length;
    }
    void OnXModemSendBlock(const std::uint8_t* bytes, std::uint32_t length) override
    {
        frames.emplace_back(bytes, bytes + length);
        if (pty) pty->Write(bytes, length);
    }

    // Control bytes both ways with their times, for a failure's message.
    void Note(char way, std::uint8_t byte)
    {
        char line[48];
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::snprintf(line, sizeof line, "%lld %c%02x\n", static_cast<long long>(ms.count()), way, byte);
        story += line;
    }
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::string story;
    CommTest::PtyPair* pty = nullptr;
    Bytes responses, data, file;
    std::size_t readAt = 0;
    std::vector<Bytes> frames;
    int deliveries = 0, completes = 0, askedAgain = 0;
    bool endOver = false;  // what OnXModemEndAskedAgain answers: the end is over
};

struct Machine {
    Machine()
    {
        xm.SetEvents(&events);
        xm.SetPause([this](int ms) { pauses.push_back(ms); });
    }
    void Feed(const Bytes& bytes) { xm.Receive(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }
    CXModemStateMachine xm;
    Recorder events;
    std::vector<int> pauses;
};

int Count(const Bytes& bytes, std::uint8_t value) { return static_cast<int>(std::count(bytes.begin(), bytes.end(), value)); }

}  // namespace

TEST(XModemCrc, KnownValues)
{
    const Bytes check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(CXModemStateMachine::Crc16(check.data(), check.size()), 0x31C3);
    const Bytes zeros(128, 0);
    EXPECT_EQ(CXModemStateMachine::Crc16(zeros.data(), zeros.size()), 0x0000);
    const Bytes data = Pattern(128);
    EXPECT_EQ(CXModemStateMachine::Crc16(data.data(), data.size()), ReferenceCrc(data));
}

TEST(XModemReceive, BlocksAreHeldBackAndDeliveredOnceAtTheThirdEot)
{
    Machine m;
    const Bytes one = Pattern(128, 1), two = Pattern(128, 2);
    m.Feed(Frame(1, one));
    EXPECT_EQ(m.events.deliveries, 0);  // held back until the next block
    m.Feed(Frame(1, one));               // resent: acknowledged, not delivered twice
    m.Feed(Frame(2, two));
    EXPECT_EQ(m.events.deliveries, 1);
    EXPECT_EQ(Count(m.events.responses, 0x06), 3);
    m.Feed({0x04, 0x04});
    EXPECT_EQ(m.events.completes, 0);
    EXPECT_EQ(Count(m.events.responses, 0x06), 3);  // the first EOTs are not answered
    m.Feed({0x04});
    EXPECT_EQ(m.events.completes, 1);
    EXPECT_EQ(m.events.deliveries, 2);
    Bytes both = one;
    both.insert(both.end(), two.begin(), two.end());
    EXPECT_EQ(m.events.data, both);
    EXPECT_EQ(m.events.responses.back(), 0x06);
}

TEST(XModemReceive, TwoEotsEndASourceUpload)
{
    Machine m;
    m.xm.SetEOTsToEnd(2);
    m.Feed(Frame(1, Pattern(128)));
    m.Feed({0x04, 0x04});
    EXPECT_EQ(m.events.completes, 1);
    EXPECT_EQ(m.events.data.size(), 128u);
}

TEST(XModemReceive, DamagedFramesAreAnsweredWithNakOrCancel)
{
    struct Row {
        const char* name;
        Bytes (*make)();
        int naks, cans;
    };
    const Row rows[] = {
        {"bad complement", [] { Bytes f = Frame(1, Pattern(128)); f[2] ^= 1; return f; }, 1, 0},
        {"bad crc high", [] { Bytes f = Frame(1, Pattern(128)); f[131] ^= 1; return f; }, 1, 0},
        {"bad crc low", [] { Bytes f = Frame(1, Pattern(128)); f[132] ^= 1; return f; }, 1, 0},
        {"sync error: block 2 first", [] { return Frame(2, Pattern(128)); }, 0, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Machine m;
        m.Feed(row.make());
        EXPECT_EQ(Count(m.events.responses, 0x15), row.naks);
        EXPECT_EQ(Count(m.events.responses, 0x18), row.cans);
        EXPECT_EQ(m.events.deliveries, 0);
    }
}

TEST(XModemReceive, BlockFiveAfterThreeCancelsAndDropsTheHeldBackData)
{
    Machine m;
    for (std::uint8_t n = 1; n <= 3; ++n) m.Feed(Frame(n, Pattern(128, n)));
    m.Feed(Frame(5, Bytes(128, 0x55)));
    EXPECT_EQ(Count(m.events.responses, 0x18), 3);
    m.Feed({0x04, 0x04, 0x04});
    // Blocks 1 and 2 went out; block 3 was held back and is gone.
    EXPECT_EQ(m.events.data.size(), 256u);
}

TEST(XModemReceive, BlockNumbersWrapFrom255ToZero)
{
    Machine m;
    for (int n = 1; n <= 257; ++n) m.Feed(Frame(static_cast<std::uint8_t>(n), Pattern(128, static_cast<unsigned>(n))));
    EXPECT_EQ(Count(m.events.responses, 0x18), 0);
    m.Feed({0x04, 0x04, 0x04});
    EXPECT_EQ(m.events.data.size(), 257u * 128u);
}

TEST(XModemReceive, NinetyNineRetriesThenCancel)
{
    Machine m;
    Bytes bad = Frame(1, Pattern(128));
    bad[132] ^= 0xFF;
    for (int i = 0; i < 100; ++i) m.Feed(bad);
    EXPECT_EQ(Count(m.events.responses, 0x15), 99);
    EXPECT_EQ(Count(m.events.responses, 0x18), 3);
}

TEST(XModemSend, LastBlockIsAcknowledgedBeforeTheEotsAndNoZeroBlockFollowsAFullOne)
{
    struct Row {
        std::size_t size;
        std::size_t frames;
    };
    for (const Row row : {Row{300, 3}, Row{256, 2}, Row{0, 0}, Row{1, 1}}) {
        SCOPED_TRACE(row.size);
        Machine m;
        m.events.file = Pattern(row.size);
        m.xm.Send();
        m.Feed({0x43});
        for (std::size_t i = 0; i < row.frames; ++i) {
            ASSERT_EQ(m.events.frames.size(), i + 1);
            EXPECT_EQ(Count(m.events.responses, 0x04), 0);
            // A NAK of any block, the last one too, gets the same frame again.
            m.Feed({0x15});
            ASSERT_EQ(m.events.frames.size(), i + 2);
            EXPECT_EQ(m.events.frames[i + 1], m.events.frames[i]);
            m.events.frames.erase(m.events.frames.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            Bytes expected(m.events.file.begin() + static_cast<std::ptrdiff_t>(std::min(row.size, i * 128)),
                           m.events.file.begin() + static_cast<std::ptrdiff_t>(std::min(row.size, i * 128 + 128)));
            EXPECT_EQ(m.events.frames[i], Frame(static_cast<std::uint8_t>(i + 1), expected));
            if (i + 1 < row.frames) m.Feed({0x06});
        }
        if (row.frames > 0) {
            EXPECT_EQ(m.events.completes, 0);
            m.Feed({0x06});
        }
        EXPECT_EQ(m.events.frames.size(), row.frames);
        EXPECT_EQ(Count(m.events.responses, 0x04), 3);
        EXPECT_EQ(m.pauses, (std::vector<int>{250, 250}));
        EXPECT_EQ(m.events.completes, 1);
        // A receiver that took the EOTs for noise gets one more, after a
        // pause: it empties its input just after its NAK.
        int eotsAtPause = -1;
        m.xm.SetPause([&](int ms) {
            m.pauses.push_back(ms);
            eotsAtPause = Count(m.events.responses, 0x04);
        });
        m.Feed({0x15});
        EXPECT_EQ(Count(m.events.responses, 0x04), 4);
        EXPECT_EQ(m.pauses, (std::vector<int>{250, 250, 250}));
        EXPECT_EQ(eotsAtPause, 3);
        m.Feed({0x06, 0x15});
        EXPECT_EQ(Count(m.events.responses, 0x04), 4);
        EXPECT_EQ(m.pauses.size(), 3u);
    }
}

TEST(XModemSend, ANakAfterTheEndIsOverGetsNoEot)
{
    // The sender's end was taken (its wait for an answer ran out) while the
    // receiver's NAK was on its way: no pause, no EOT on a closed channel.
    Machine m;
    m.events.file = Pattern(10);
    m.xm.Send();
    m.Feed({0x43, 0x06});
    ASSERT_EQ(Count(m.events.responses, 0x04), 3);
    ASSERT_EQ(m.pauses.size(), 2u);
    m.events.endOver = true;
    m.Feed({0x15});
    EXPECT_EQ(m.events.askedAgain, 1);
    EXPECT_EQ(Count(m.events.responses, 0x04), 3);
    EXPECT_EQ(m.pauses.size(), 2u);
    // Still open: the next NAK is answered as ever.
    m.events.endOver = false;
    m.Feed({0x15});
    EXPECT_EQ(m.events.askedAgain, 2);
    EXPECT_EQ(Count(m.events.responses, 0x04), 4);
    EXPECT_EQ(m.pauses.size(), 3u);
}

TEST(XModemSend, AnotherCBeforeTheFirstAckGetsBlockOneAgainAndOnlyThen)
{
    Machine m;
    m.events.file = Pattern(300);
    m.xm.Send();
    m.Feed({0x43});
    ASSERT_EQ(m.events.frames.size(), 1u);  // the first 'C' sends block 1 once
    m.Feed({0x43});
    ASSERT_EQ(m.events.frames.size(), 2u);
    EXPECT_EQ(m.events.frames[1], m.events.frames[0]);
    m.Feed({0x06, 0x43});
    ASSERT_EQ(m.events.frames.size(), 3u);  // block 2; the late 'C' is ignored
    EXPECT_EQ(m.events.frames[2][1], 2);
}

TEST(XModemSend, CancelFromTheReceiverStopsTheSend)
{
    Machine m;
    m.events.file = Pattern(1000);
    m.xm.Send();
    m.Feed({0x43, 0x18});
    m.Feed({0x06});
    EXPECT_EQ(m.events.frames.size(), 1u);
    EXPECT_EQ(m.events.completes, 0);
}

// ---- against lrzsz ----

namespace {

// Pumps the pseudo-terminal into the machine until done or the limit.
template <class Done>
bool Pump(CommTest::PtyPair& pty, CXModemStateMachine& xm, Done done, Recorder* note = nullptr, int limitMs = 90000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        const Bytes bytes = pty.Read(20);
        if (bytes.empty()) continue;
        if (note && bytes.size() < 8)
            for (std::uint8_t b : bytes) note->Note('<', b);
        xm.Receive(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    return true;
}

}  // namespace

TEST(XModemPeer, SendsToRx)
{
    for (std::size_t size : {300u, 256u, 40000u}) {
        SCOPED_TRACE(size);
        CommTest::PtyPair pty;
        ASSERT_TRUE(pty.Ready());
        Machine m;
        // rx takes an EOT only when nothing follows it at once: the real pauses.
        m.xm.SetPause([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
        m.events.pty = &pty;
        m.events.file = Pattern(size, static_cast<unsigned>(size));
        CommTest::ChildProcess rx;
        const std::string out = pty.File("received.bin");
        ASSERT_TRUE(rx.Start({"rx", "-c", "-b", "received.bin"}, pty.PeerPath(), pty.File("rx.log"), pty.Folder()));
        m.xm.Send();
        int status = -1;
        // The machine goes on answering rx after its end, until rx is done.
        EXPECT_TRUE(Pump(pty, m.xm, [&] { return (status = rx.Wait(std::chrono::milliseconds(0))) != -1; }, &m.events));
        ASSERT_EQ(status, 0) << RavlinTestSupport::ReadTextFile(pty.File("rx.log")) << "frames " << m.events.frames.size()
                             << " state " << m.xm.GetState() << "\n" << m.events.story;
        EXPECT_EQ(m.events.completes, 1);
        // The data, zero-padded to whole blocks; a file of whole blocks gets no more.
        Bytes expected = m.events.file;
        expected.resize((size + 127) / 128 * 128, 0);
        EXPECT_EQ(CommTest::ReadFileBytes(out), expected);
    }
}

TEST(XModemPeer, ReceivesFromSx)
{
    for (std::size_t size : {300u, 256u}) {
        SCOPED_TRACE(size);
        CommTest::PtyPair pty;
        ASSERT_TRUE(pty.Ready());
        Machine m;
        m.events.pty = &pty;
        const Bytes file = Pattern(size, static_cast<unsigned>(size) + 1);
        CommTest::WriteFileBytes(pty.File("send.bin"), file);
        CommTest::ChildProcess sx;
        // sx repeats its EOT until it is acknowledged; the program answers
        // the third, so a short time-out keeps the test quick.
        ASSERT_TRUE(sx.Start({"sx", "-b", "-t", "10", "send.bin"}, pty.PeerPath(), pty.File("sx.log"), pty.Folder()));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::uint8_t start = 0x43;
        pty.Write(&start, 1);
        ASSERT_TRUE(Pump(pty, m.xm, [&] { return m.events.completes > 0; }))
            << RavlinTestSupport::ReadTextFile(pty.File("sx.log"));
        EXPECT_EQ(sx.Wait(std::chrono::seconds(20)), 0) << RavlinTestSupport::ReadTextFile(pty.File("sx.log"));
        ASSERT_EQ(m.events.data.size(), (size + 127) / 128 * 128);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), m.events.data.begin()));
        // sx pads its last block with CP/M end-of-file bytes.
        EXPECT_TRUE(std::all_of(m.events.data.begin() + static_cast<std::ptrdiff_t>(size), m.events.data.end(),
                                [](std::uint8_t b) { return b == 0x1A; }));
    }
}
