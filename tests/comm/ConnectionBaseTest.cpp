// The connection base's rules (transport and protocol made once, handler
// lists, the types without a transport, ReplaceTransport, the destructor),
// the emulator's faults against an open connection, Base64 and the

#include "CommTestSupport.h"
#include "PanelSimProcess.h"

#include "comm/CBase64.h"
#include "comm/CHCLPConnection.h"
#include "comm/CHCLProtocol.h"
#include "comm/CSHA256.h"
#include "comm/CTransportTCPIP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using namespace CommLink;
using CommTest::PanelSimProcess;

namespace {

// Drives real connections against the controller emulator to check what the connection base makes,
// keeps and gives up, and then checks two small helpers, Base64 and SHA-256, on known values.
// CountingConnection takes part in opening by overriding the base's hooks, which lets a test count
// how often a transport or protocol is made. Packets come in on another thread while the test
// polls with WaitUntil. The fault cases send damaged or cut-off data and then ask whether the link
// still answers.
SHCLPDeviceDescription Description()
{
    SHCLPDeviceDescription description;
    std::strcpy(description.deviceName, "Ravlin5");
    return description;
}

// Counts the packets of one message id offered to it.
class CountingHandler : public CDataHandlerBase {
public:
    explicit CountingHandler(std::uint16_t messageId) : m_messageId(messageId) {}
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*) override
    {
        // The length is tested first, so that the id of a packet that is too short is never read.
        if (length >= SHCLPMessage::kMinimumSize && ReadBE16(packet + SHCLPMessage::kMessageId) == m_messageId) ++count;
    }
    // Raised while the test's thread is polling it, hence atomic.
    std::atomic<int> count{0};

private:
    std::uint16_t m_messageId;
};

// Counts the base's requests for a protocol and a transport, and points a TCP transport at the
// emulator.
class CountingConnection : public CConnectionBase {
public:
    explicit CountingConnection(int type) : CConnectionBase(type) {}
    std::unique_ptr<CProtocolBase> AllocProtocol() override
    {
        ++protocolsMade;
        return std::make_unique<CHCLProtocol>();
    }
    std::unique_ptr<CTransportBase> AllocTransport(int type) override
    {
        ++transportsMade;
        // The base still decides which types have a transport; this override only counts.
        return CConnectionBase::AllocTransport(type);
    }
    bool OnBeforeOpen(CTransportBase* transport, CProtocolBase*) override
    {
        auto* tcp = dynamic_cast<CTransportTCPIP*>(transport);
        // The cast also gives null for a null pointer, so one test covers both a missing and a
        // different transport.
        if (!tcp) return false;
        tcp->SetHostAddress("127.0.0.1", port);
        tcp->SetPingBeforeConnect(false);
        return true;
    }
    int protocolsMade = 0, transportsMade = 0;
    // Read by OnBeforeOpen, so it has to be set before Open.
    unsigned port = 0;
};

// Waits for what must happen: as long as a loaded run may need.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 30000)
{
    // Adds up the sleeps and not the real time, so a slow condition makes the wait longer. The
    // condition is asked once more at the end and must therefore have no side effects.
    for (int waited = 0; waited < milliseconds && !done(); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

}  // namespace

TEST(ConnectionBase, TypesWithoutATransportNeverOpen)
{
    for (const int type : {3, 4, 7}) {
        SCOPED_TRACE(type);
        CountingConnection connection(type);
        // Closing what was never opened reports false.
        EXPECT_FALSE(connection.Close());
        EXPECT_FALSE(connection.Open());
        EXPECT_EQ(connection.GetTransport(), nullptr);
        // A failed Open must not leave a protocol behind without a transport.
        EXPECT_EQ(connection.GetProtocol(), nullptr);
        EXPECT_FALSE(connection.IsConnected());
        const std::uint8_t bytes[] = {1};
        EXPECT_FALSE(connection.Send(bytes, 1));
    }
    CHCLPConnection typeFour("extra", 0, 0, 15, 0, 3, 0, Description(), 7);
    EXPECT_FALSE(typeFour.Open());
}

TEST(ConnectionBase, TransportAndProtocolAreMadeOnceAndHandlersFollowTheRules)
{
    // With both periods at zero, the exact counts below come from the blink commands alone.
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    CountingConnection connection(1);
    connection.port = static_cast<unsigned>(sim.Port());
    CountingHandler early(0x0502), late(0x0502);
    connection.AddDataHandler(&early);
    connection.AddDataHandler(&early);  // one entry
    ASSERT_TRUE(connection.Open());
    ASSERT_TRUE(WaitUntil([&] { return connection.IsConnected(); }));
    connection.AddDataHandler(&late);  // served at once
    sim.Command("blink");
    ASSERT_TRUE(WaitUntil([&] { return late.count == 1; }));
    // The same handler was added twice; two entries would have made this 2.
    EXPECT_EQ(early.count, 1);
    EXPECT_TRUE(connection.RemoveDataHandler(&early));
    sim.Command("blink");
    // The wait is on late, which is still in the list: its second packet shows that the blink
    // arrived, so early staying at 1 means it was left out.
    ASSERT_TRUE(WaitUntil([&] { return late.count == 2; }));
    EXPECT_EQ(early.count, 1);
    // Opening again keeps transport and protocol.
    EXPECT_TRUE(connection.Close());
    EXPECT_FALSE(connection.IsConnected());
    ASSERT_TRUE(connection.Open());
    EXPECT_EQ(connection.transportsMade, 1);
    EXPECT_EQ(connection.protocolsMade, 1);
    // A replaced transport is a new, closed one.
    EXPECT_TRUE(connection.ReplaceTransport(1));
    EXPECT_FALSE(connection.IsConnected());
    // A type without a transport reports false, but the old transport is gone all the same, as the
    // null pointer below shows.
    EXPECT_FALSE(connection.ReplaceTransport(3));
    EXPECT_EQ(connection.GetTransport(), nullptr);
    // The list outlived both replacements. The handlers are declared after the connection and so
    // are destroyed before it, which is why they are taken out by hand.
    EXPECT_TRUE(connection.RemoveDataHandler(&late));
}

TEST(ConnectionBase, DestroyingAnOpenConnectionEndsItsLink)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    {
        // The inner block destroys the connection while the emulator still runs and can report the
        // closed link.
        CHCLPConnection connection("127.0.0.1", sim.Port(), Description());
        connection.SetPingBeforeConnect(false);
        ASSERT_TRUE(connection.Open());
        sim.Command("flagged 20");  // the reader is busy while the connection goes
    }
    EXPECT_TRUE(sim.WaitFor("closed"));
}

TEST(ControllerConnectionFaults, TheConnectionGoesOnOrReportsTheLoss)
{
    struct SCase {
        const char* name;
        std::vector<std::string> options;
        const char* command;  // sent once open
        // Also the expected result of Open: the two closing cases cut the link before opening is
        // complete.
        bool staysOpen;
    };
    const std::vector<SCase> cases = {
        {"garbage", {}, "garbage 3000", true},
        {"oversized length", {"--oversize"}, "oversize", true},
        {"bad sum", {"--badsum"}, "badsum", true},
        {"truncated packet", {}, "truncated", true},
        {"delayed packets", {"--delay", "30"}, "ping", true},
        {"close mid-packet", {"--close-after-bytes", "30"}, nullptr, false},
        {"close after packets", {"--close-after-packets", "1"}, nullptr, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"--ping-ms", "0", "--blink-ms", "0"};
        // The case's options follow the common ones that silence the periodic packets.
        options.insert(options.end(), c.options.begin(), c.options.end());
        PanelSimProcess sim(options);
        ASSERT_TRUE(sim.Started());
        CHCLPConnection connection("127.0.0.1", sim.Port(), Description());
        connection.SetPingBeforeConnect(false);
        connection.SetDynamicAddressWait(2000, true);
        connection.SetOnlineWait(2000, true);
        const bool opened = connection.Open();
        EXPECT_EQ(opened, c.staysOpen);
        if (!c.staysOpen) {
            EXPECT_TRUE(WaitUntil([&] { return !connection.IsConnected(); }));
            continue;
        }
        // Null where the options alone bring about the fault.
        if (c.command) sim.Command(c.command);
        // The link still works after the fault: pings are answered again. A
        // false packet start in the noise may swallow what follows up to the
        // largest packet, so more than that is sent.
        sim.Command("ping 100");
        EXPECT_TRUE(sim.WaitFor("recv", {"id=0x0581"}, 1, 5000));
        EXPECT_TRUE(connection.IsConnected());
        // The cast is not checked; it holds as long as this connection makes a CHCLProtocol.
        auto* protocol = static_cast<CHCLProtocol*>(connection.GetProtocol());
        // Bytes that never form a packet must be thrown away in time, so less than one largest
        // packet may be waiting.
        EXPECT_LT(protocol->GetBufferedByteCount(), CHCLProtocol::kPacketSizeLimit);
    }
}

TEST(Base64, EncodesAsTheStandardDefines)
{
    struct SCase {
        std::string text, padded, unpadded;
    };
    // The lengths cover all three remainders of division by three, and so two, one and no padding
    // signs. The last row holds a zero byte and reaches the plus sign: 00 FF 80 splits into 0, 15,
    // 62 and 0, which is "AP+A".
    const SCase cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"Op\xe9rateur", "T3DpcmF0ZXVy", "T3DpcmF0ZXVy"},
        {std::string("\x00\xff\x80", 3), "AP+A", "AP+A"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.padded);
        char out[64];
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
        // The returned length leaves out the terminator, which is written as well, since the next
        // line reads out as a C string.
        EXPECT_EQ(CBase64::Encode(bytes, c.text.size(), out, sizeof out), c.padded.size());
        EXPECT_EQ(std::string(out), c.padded);
        EXPECT_EQ(CBase64::Encode(bytes, c.text.size(), out, sizeof out, false), c.unpadded.size());
        EXPECT_EQ(std::string(out), c.unpadded);
        std::uint8_t back[64];
        EXPECT_EQ(CBase64::Decode(c.padded.c_str(), back, sizeof back), c.text.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), c.text.size()), c.text);
    }
    // Every byte value, against the known form of 0..255.
    std::uint8_t all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    char out[400];
    // 256 bytes are 85 groups of three and one byte over, so 86 groups of four characters, 344 in
    // all.
    ASSERT_EQ(CBase64::Encode(all, 256, out, sizeof out), 344u);
    EXPECT_EQ(std::string(out).substr(0, 16), "AAECAwQFBgcICQoL");
    // 320 characters stand for 240 bytes, so this tail begins with the byte F0.
    EXPECT_EQ(std::string(out).substr(320), "8PHy8/T19vf4+fr7/P3+/w==");
    // A buffer too small gets nothing but the terminator.
    char small[4];
    // Three bytes need four characters and a terminator, five in all, one more than there is room
    // for.
    EXPECT_EQ(CBase64::Encode(all, 3, small, sizeof small), 0u);
    EXPECT_EQ(small[0], 0);
}

TEST(SHA256, HexDigestOfAKnownText)
{
    EXPECT_EQ(CSHA256::HexDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
