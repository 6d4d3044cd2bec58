// The virtual controller on loopback: test panels connect over TCP, ask for
// numbers, introduce themselves, are listed, pinged, routed to each other and
// blinked; clients that close or misbehave leave nothing behind.
#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPDynamicDeviceResponseMsg.h"
#include "comm/CHCLPPingResponseMsg.h"
#include "comm/CHCLPReqDevicesOnlineMsg.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPRequestDynamicDeviceMsg.h"
#include "comm/CHCLPUpdateNotificationListMsg.h"
#include "comm/CListenThread.h"
#include "comm/CVHMWnd.h"
#include "comm/SHCLPMessage.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <chrono>
#include <thread>
#include <vector>

using namespace CommLink;
using namespace std::chrono_literals;

namespace {

using Packet = std::vector<std::uint8_t>;

// What a test waits for comes at once, unless a loaded machine stalls it:
// a wait that must succeed may take this long; one that must not (nothing
// arrives) names its own, short time.
constexpr std::chrono::milliseconds kArrival = 20s;

std::uint16_t MessageIdOf(const Packet& p) { return ReadBE16(p.data() + SHCLPMessage::kMessageId); }

// A packet built byte by byte: header fields in network order, the data and
// the checksum.
Packet RawPacket(std::uint16_t flags, std::uint16_t toSystem, std::uint16_t toDevice, std::uint16_t fromDevice,
                 std::uint16_t sequence, std::uint16_t messageId, const Packet& data)
{
    Packet p(SHCLPMessage::kMinimumSize + data.size());
    p[0] = SHCLPMessage::kPlainProtocol;
    WriteBE16(&p[1], static_cast<std::uint16_t>(data.size() + SHCLPMessage::kLengthOverhead));
    WriteBE16(&p[3], flags);
    WriteBE16(&p[5], toSystem);
    WriteBE16(&p[7], toDevice);
    WriteBE16(&p[9], 1);
    WriteBE16(&p[11], 1);
    WriteBE16(&p[13], fromDevice);
    WriteBE16(&p[15], 1);
    p[17] = 255;
    WriteBE16(&p[18], sequence);
    WriteBE16(&p[20], messageId);
    std::copy(data.begin(), data.end(), p.begin() + SHCLPMessage::kData);
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) sum += p[i];
    p.back() = static_cast<std::uint8_t>(sum);
    return p;
}

class TestPanel {
public:
    explicit TestPanel(std::uint16_t port)
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~TestPanel() { Close(); }
    void Close()
    {
        if (m_socket >= 0) close(m_socket);
        m_socket = -1;
    }
    bool Connected() const { return m_connected; }
    void Send(const std::uint8_t* bytes, std::size_t length)
    {
        ASSERT_EQ(send(m_socket, bytes, length, MSG_NOSIGNAL), static_cast<ssize_t>(length));
    }
    void Send(const CHCLPMsgBase& message) { Send(message.GetPacket(), message.GetPacketLength()); }
    void Send(const Packet& p) { Send(p.data(), p.size()); }

    // The next packet with the message id (others are kept), or an empty one.
    // What had arrived when the time ran out (a stalled process) still counts.
    Packet WaitFor(std::uint16_t messageId, std::chrono::milliseconds limit = kArrival)
    {
        return WaitForPacket([messageId](const Packet& p) { return MessageIdOf(p) == messageId; }, limit);
    }
    // The next packet the predicate takes (others are kept), or an empty one.
    template <class Pred>
    Packet WaitForPacket(Pred wanted, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (auto it = m_packets.begin(); it != m_packets.end(); ++it)
                if (wanted(*it)) {
                    Packet p = *it;
                    m_packets.erase(it);
                    return p;
                }
            if (!Read(Left(end))) return {};
        }
    }
    // The next notice of the device going online (a nonzero device id) or
    // offline (device id 0); the other device information is passed over.
    Packet NoticeOf(std::uint16_t device, bool online)
    {
        for (;;) {
            Packet p = WaitFor(0x0097);
            if (p.empty()) return p;
            CHCLPDeviceInfoResponseMsg m(p.data(), static_cast<std::uint32_t>(p.size()));
            SHCLPDeviceInfo info;
            m.GetDeviceInfo(&info);
            if (info.device == device && (info.deviceId != 0) == online) return p;
        }
    }
    // Every packet that arrives within the time, in order.
    std::vector<Packet> Collect(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Read(Left(end))) {
        }
        std::vector<Packet> all = std::move(m_packets);
        m_packets.clear();
        return all;
    }
    // True when the controller closed the link.
    bool ClosedByPeer(std::chrono::milliseconds limit = kArrival)
    {
        pollfd fd{m_socket, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(limit.count())) <= 0) return false;
        std::uint8_t byte;
        return recv(m_socket, &byte, 1, 0) == 0;
    }

private:
    // The time to the end, none once it is past: a last look without waiting.
    static std::chrono::milliseconds Left(std::chrono::steady_clock::time_point end)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        return std::max(left, 0ms);
    }
    bool Read(std::chrono::milliseconds limit)
    {
        pollfd fd{m_socket, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(limit.count())) <= 0) return false;
        std::uint8_t buffer[4096];
        const ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        m_bytes.insert(m_bytes.end(), buffer, buffer + n);
        while (m_bytes.size() >= 3) {
            const std::size_t size = HCLPPacketSize(m_bytes.data());
            if (m_bytes.size() < size) break;
            m_packets.emplace_back(m_bytes.begin(), m_bytes.begin() + size);
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + size);
        }
        return true;
    }

    int m_socket = -1;
    bool m_connected = false;
    Packet m_bytes;
    std::vector<Packet> m_packets;
};

CHCLPDeviceInfoResponseMsg DeviceInfo(std::uint16_t device, std::uint16_t deviceId = 0x1234)
{
    return CHCLPDeviceInfoResponseMsg(device, 1, 1, 1, deviceId, 2, "1.0", "TP", "ORV Corp.", 0, 0, 0, 0, "42", 0, 0,
                                      0, 0, 0);
}

struct Fixture : ::testing::Test {
    VHM::SVHMSettings Settings()
    {
        VHM::SVHMSettings s;
        s.port = 0;
        s.broadcastAllHosts = false;
        s.packetPause = 0ms;
        s.blinkInterval = 3600s;
        s.pingInterval = 3600s;
        return s;
    }
    std::unique_ptr<VHM::CVHMWnd> StartController(VHM::SVHMSettings s)
    {
        auto wnd = std::make_unique<VHM::CVHMWnd>(s);
        wnd->SetClock([this] { return clock.load(); });
        EXPECT_EQ(wnd->Start(1, "127.0.0.1", "255.0.0.0"), 1);
        return wnd;
    }
    // Asks for a number and introduces itself with it.
    std::uint16_t Register(TestPanel& panel)
    {
        panel.Send(CHCLPRequestDynamicDeviceMsg(0, 1, 0, 0, 0));
        const Packet answer = panel.WaitFor(CHCLPDynamicDeviceResponseMsg::kMessageId);
        if (answer.empty()) return 0;
        const CHCLPDynamicDeviceResponseMsg message(answer.data(), static_cast<std::uint32_t>(answer.size()));
        panel.Send(DeviceInfo(message.GetDevice()));
        return message.GetDevice();
    }
    template <class Pred>
    static bool Eventually(Pred pred, std::chrono::milliseconds limit = kArrival)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return pred();
    }
    std::atomic<std::int64_t> clock{1000};
};

using VirtualControllerTest = Fixture;

TEST_F(VirtualControllerTest, GivesNumbersAndListsDevicesOnline)
{
    auto wnd = StartController(Settings());
    TestPanel a(wnd->GetPort()), b(wnd->GetPort()), asker(wnd->GetPort());
    ASSERT_TRUE(a.Connected() && b.Connected() && asker.Connected());
    EXPECT_EQ(Register(a), 32001);
    EXPECT_EQ(Register(b), 32002);
    ASSERT_TRUE(Eventually([&] { return wnd->ConnectionOfDevice(32002) != 0; }));

    // What came before the end, in order: the controller's own information,
    // then one record for each device.
    asker.Send(CHCLPReqDevicesOnlineMsg(0, 1, 1, 1));
    std::vector<Packet> answer;
    for (int i = 0; i < 4; ++i) answer.push_back(asker.WaitFor(i < 3 ? 0x0097 : 0x0109));
    std::vector<std::uint16_t> devices;
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(answer[i].empty());
        CHCLPDeviceInfoResponseMsg m(answer[i].data(), static_cast<std::uint32_t>(answer[i].size()));
        SHCLPDeviceInfo info;
        m.GetDeviceInfo(&info);
        devices.push_back(info.device);
        if (i == 0) EXPECT_EQ(info.version, "VHM Version 1.2");
    }
    EXPECT_EQ(devices, (std::vector<std::uint16_t>{0, 32001, 32002}));
    EXPECT_FALSE(answer[3].empty());

    // An unknown device gets the end message only: nothing before it, and
    // nothing after it for a while.
    asker.Send(CHCLPRequestDeviceInfoMsg(0, 1, 1, 9999, 1));
    std::vector<Packet> unknown;
    ASSERT_FALSE(asker.WaitForPacket(
                          [&](const Packet& p) {
                              unknown.push_back(p);
                              return MessageIdOf(p) == 0x0098;
                          },
                          kArrival)
                     .empty());
    for (const Packet& p : asker.Collect(300ms)) unknown.push_back(p);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(MessageIdOf(unknown[0]), 0x0098);
}

TEST_F(VirtualControllerTest, AcknowledgesWithTheSequenceBytesAndIgnoresOtherSystems)
{
    auto wnd = StartController(Settings());
    TestPanel a(wnd->GetPort());
    // Asks an acknowledgement, for system 7: acknowledged, then ignored.
    a.Send(RawPacket(SHCLPMessage::kFlagAckRequired | 0x0200, 7, 0, 0, 0xA1B2, 0x0583, Packet(32)));
    const Packet ack = a.WaitFor(CHCLPAckResponseMsg::kMessageId);
    ASSERT_FALSE(ack.empty());
    EXPECT_EQ(ack[18], 0xA1);
    EXPECT_EQ(ack[19], 0xB2);
    EXPECT_TRUE(a.WaitFor(CHCLPDynamicDeviceResponseMsg::kMessageId, 300ms).empty());
    // System 0 is handled.
    a.Send(RawPacket(0x0200, 0, 0, 0, 1, 0x0583, Packet(32)));
    EXPECT_FALSE(a.WaitFor(CHCLPDynamicDeviceResponseMsg::kMessageId).empty());
}

TEST_F(VirtualControllerTest, ClientThatClosesEndsItsConnectionAtOnce)
{
    auto wnd = StartController(Settings());
    TestPanel stays(wnd->GetPort());
    const std::uint16_t staying = Register(stays);
    auto leaves = std::make_unique<TestPanel>(wnd->GetPort());
    const std::uint16_t leaving = Register(*leaves);
    ASSERT_TRUE(Eventually([&] { return wnd->ConnectionOfDevice(leaving) != 0; }));
    // Online first, so that going offline is news.
    clock += 6;
    leaves->Send(CHCLPPingResponseMsg(leaving, 1, 1, 1, 0x1234, 0));
    ASSERT_TRUE(Eventually([&] { return wnd->IsDeviceOnline(leaving); }));
    ASSERT_FALSE(stays.NoticeOf(leaving, true).empty());
    EXPECT_EQ(wnd->ConnectionCount(), 2u);

    leaves.reset();
    EXPECT_TRUE(Eventually([&] { return wnd->ConnectionCount() == 1; }));
    EXPECT_EQ(wnd->ConnectionOfDevice(leaving), 0);
    // The other panel is told, with device id 0.
    const Packet notice = stays.WaitFor(0x0097);
    ASSERT_FALSE(notice.empty());
    CHCLPDeviceInfoResponseMsg m(notice.data(), static_cast<std::uint32_t>(notice.size()));
    SHCLPDeviceInfo info;
    m.GetDeviceInfo(&info);
    EXPECT_EQ(info.device, leaving);
    EXPECT_EQ(info.deviceId, 0);
    EXPECT_EQ(ReadBE16(notice.data() + SHCLPMessage::kDestDevice), staying);
}

TEST_F(VirtualControllerTest, RoutesOnlyForOwnNumbersWithTheBlinkFlagRules)
{
    auto wnd = StartController(Settings());
    TestPanel a(wnd->GetPort()), b(wnd->GetPort());
    const std::uint16_t da = Register(a), db = Register(b);
    ASSERT_TRUE(Eventually([&] { return wnd->ConnectionOfDevice(db) != 0; }));
    const std::uint16_t ca = wnd->ConnectionOfDevice(da), cb = wnd->ConnectionOfDevice(db);

    struct Row {
        std::uint16_t function;
        std::uint32_t targetFlag;
        std::uint32_t senderFlag;
    };
    // Start of a file (1): the target stops getting blinks; end of file (4),
    // transfer complete (5), end of batch (7): both get them again.
    for (const Row& row : {Row{1, 0, 1}, Row{4, 1, 1}, Row{1, 0, 1}, Row{5, 1, 1}, Row{1, 0, 1}, Row{7, 1, 1}}) {
        SCOPED_TRACE(row.function);
        const Packet routed = RawPacket(0x0200, 1, db, da, 5, 0x0204,
                                        {0, 1, 0, static_cast<std::uint8_t>(row.function), 9, 9});
        a.Send(routed);
        EXPECT_EQ(b.WaitFor(0x0204), routed);
        EXPECT_EQ(wnd->BlinkFlag(cb), row.targetFlag);
        EXPECT_EQ(wnd->BlinkFlag(ca), row.senderFlag);
    }
    // A claims to be B's device: dropped.
    a.Send(RawPacket(0x0200, 1, db, db, 6, 0x0204, {0, 1, 0, 1}));
    EXPECT_TRUE(b.WaitFor(0x0204, 300ms).empty());
    // B introduces itself with A's number: refused, A keeps it.
    b.Send(DeviceInfo(da));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(wnd->ConnectionOfDevice(da), ca);

    // The notification list is answered with the completion code.
    a.Send(CHCLPUpdateNotificationListMsg(0, 0, 1, da, 1, 1, 1));
    const Packet done = a.WaitFor(0x0213);
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(ReadBE16(done.data() + SHCLPMessage::kData), 0x0107);
    EXPECT_EQ(done[SHCLPMessage::kData + 2], 1);
}

TEST_F(VirtualControllerTest, PingsAtTheAgesThenReportsOffline)
{
    auto s = Settings();
    s.pingInterval = 50ms;
    auto wnd = StartController(s);
    TestPanel a(wnd->GetPort()), other(wnd->GetPort());
    const std::uint16_t da = Register(a);
    Register(other);
    ASSERT_TRUE(Eventually([&] { return wnd->ConnectionOfDevice(da) != 0; }));
    EXPECT_TRUE(a.WaitFor(0x0501, 300ms).empty());  // young: not pinged
    clock += 5;
    const Packet ping = a.WaitFor(0x0501);
    ASSERT_FALSE(ping.empty());
    a.Send(CHCLPPingResponseMsg(da, 1, 1, 1, 0x1234, 0));
    ASSERT_TRUE(Eventually([&] { return wnd->IsDeviceOnline(da); }));
    ASSERT_FALSE(other.NoticeOf(da, true).empty());
    clock += 30;
    ASSERT_TRUE(Eventually([&] { return !wnd->IsDeviceOnline(da); }));
    Packet notice;
    for (;;) {
        notice = other.WaitFor(0x0097);
        ASSERT_FALSE(notice.empty());
        CHCLPDeviceInfoResponseMsg m(notice.data(), static_cast<std::uint32_t>(notice.size()));
        SHCLPDeviceInfo info;
        m.GetDeviceInfo(&info);
        if (info.device == da) {
            EXPECT_EQ(info.deviceId, 0);
            break;
        }
    }
}

TEST_F(VirtualControllerTest, BlinksToTheAdapterSubnetAndEveryFlaggedConnection)
{
    auto s = Settings();
    s.blinkInterval = 100ms;
    auto wnd = std::make_unique<VHM::CVHMWnd>(s);
    // The datagram goes to 127.255.255.255 at the listen port: a listener on
    // that port of every address gets it, and nothing leaves the machine.
    ASSERT_EQ(wnd->Start(1, "127.0.0.1", "255.0.0.0"), 1);
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(udp, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(wnd->GetPort());
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(udp, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    TestPanel a(wnd->GetPort());
    Register(a);
    pollfd fd{udp, POLLIN, 0};
    ASSERT_EQ(poll(&fd, 1, 2000), 1);
    std::uint8_t datagram[512];
    const ssize_t n = recv(udp, datagram, sizeof datagram, 0);
    ASSERT_GT(n, static_cast<ssize_t>(SHCLPMessage::kMinimumSize));
    EXPECT_EQ(ReadBE16(datagram + SHCLPMessage::kMessageId), 0x0502);
    close(udp);
    EXPECT_FALSE(a.WaitFor(0x0502).empty());
}

TEST(ListenThreadTest, IdsFromOneEveryRunCapAndUnknownSends)
{
    struct NullSink : VHM::CVHMDataSink {
        bool GotData(std::uint32_t, const std::uint8_t*, const std::atomic<bool>&) override { return true; }
        void ConnectionClosed(std::uint16_t, const std::atomic<bool>&) override {}
    } sink;
    VHM::SListenSettings settings;
    settings.addresses = {"127.0.0.1"};
    settings.port = 0;
    settings.maxConnections = 2;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        VHM::CListenThread listen(settings, &sink);
        ASSERT_TRUE(listen.Start());
        TestPanel one(listen.GetPort()), two(listen.GetPort());
        ASSERT_TRUE(Fixture::Eventually([&] { return listen.ConnectionCount() == 2; }));
        const std::uint8_t byte = 1;
        EXPECT_EQ(listen.Send(1, &byte, 1), 1);
        EXPECT_EQ(listen.Send(2, &byte, 1), 1);
        EXPECT_EQ(listen.Send(3, &byte, 1), 0);
        // Beyond the cap: refused, the others stay.
        TestPanel three(listen.GetPort());
        EXPECT_TRUE(three.ClosedByPeer());
        EXPECT_EQ(listen.ConnectionCount(), 2u);
        const auto before = std::chrono::steady_clock::now();
        listen.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
        EXPECT_FALSE(listen.IsRunning());
    }
}

TEST(ListenThreadTest, BroadcastAddress)
{
    struct Row {
        const char* address;
        const char* mask;
        const char* expected;
    };
    for (const Row& row : {Row{"192.168.1.10", "255.255.255.0", "192.168.1.255"},
                           Row{"127.0.0.1", "255.0.0.0", "127.255.255.255"}, Row{"", "255.255.255.0", "255.255.255.255"},
                           Row{"192.168.1.10", "", "255.255.255.255"}, Row{"x", "y", "255.255.255.255"}}) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(VHM::CListenThread::BroadcastAddress(row.address, row.mask), row.expected);
    }
}

TEST_F(VirtualControllerTest, ConnectAndCloseManyTimesLeavesNothingAndGarbageIsSurvived)
{
    auto wnd = StartController(Settings());
    TestPanel stays(wnd->GetPort());
    const std::uint16_t d = Register(stays);
    for (int i = 0; i < 300; ++i) {
        TestPanel flash(wnd->GetPort());
        if (i % 3 == 0) {
            Packet garbage(200, static_cast<std::uint8_t>(i));
            garbage[0] = 2;
            flash.Send(garbage);
        }
    }
    EXPECT_TRUE(Eventually([&] { return wnd->ConnectionCount() == 1; }));
    stays.Send(CHCLPReqDevicesOnlineMsg(d, 1, 1, 1));
    EXPECT_FALSE(stays.WaitFor(0x0109).empty());
    wnd->Stop();
    EXPECT_FALSE(wnd->IsListening());
}

}  // namespace

#include "comm/CNetworkAdapterInfo.h"

namespace {

TEST(NetworkAdapterTest, LinkTypesKeysAndLookup)
{
    struct Row {
        const char* description;
        int linkType;
    };
    std::vector<VHM::CNetworkAdapterInfo> list;
    const Row rows[] = {{"Intel(R) Ethernet", 0}, {"Remote NDIS RNDIS Gadget", 2}, {"ORV USB LAN Link #2", 1},
                        {"orv usb device link", 2}};
    int n = 0;
    for (const Row& row : rows) {
        VHM::CNetworkAdapterInfo info;
        info.m_description = row.description;
        info.m_ipAddress = "10.0.0." + std::to_string(++n);
        info.m_mask = "255.255.255.0";
        list.push_back(info);
    }
    VHM::SetNetworkAdapterSource([list] { return list; });
    VHM::AdapterMap adapters;
    EXPECT_EQ(VHM::GetNetworkAdapters(&adapters), 4);
    ASSERT_EQ(adapters.count("001") + adapters.count("004"), 2u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].description);
        char key[8];
        std::snprintf(key, sizeof key, "%03zu", i + 1);
        EXPECT_EQ(adapters[key].m_linkType, rows[i].linkType);
        EXPECT_EQ(VHM::GetAdapterLinkType(list[i].m_ipAddress), rows[i].linkType);
    }
    EXPECT_EQ(VHM::GetAdapterLinkType("192.168.9.9"), 0);
    VHM::SetNetworkAdapterSource({});
    // The system's own list holds loopback with its first address.
    VHM::AdapterMap system;
    VHM::GetNetworkAdapters(&system);
    bool loopback = false;
    for (const auto& [key, info] : system) loopback = loopback || info.GetIPAddress() == "127.0.0.1";
    EXPECT_TRUE(loopback);
}

}  // namespace

namespace {

TEST_F(VirtualControllerTest, TwoHundredFiftyPanelsAtOnceAreListedAndTheCapHolds)
{
    auto s = Settings();
    s.maxConnections = 251;
    auto wnd = StartController(s);
    std::vector<std::unique_ptr<TestPanel>> panels;
    for (int i = 0; i < 250; ++i) panels.push_back(std::make_unique<TestPanel>(wnd->GetPort()));
    for (auto& panel : panels) panel->Send(CHCLPRequestDynamicDeviceMsg(0, 1, 0, 0, 0));
    std::set<std::uint16_t> numbers;
    for (auto& panel : panels) {
        const Packet answer = panel->WaitFor(CHCLPDynamicDeviceResponseMsg::kMessageId);
        ASSERT_FALSE(answer.empty());
        const CHCLPDynamicDeviceResponseMsg m(answer.data(), static_cast<std::uint32_t>(answer.size()));
        numbers.insert(m.GetDevice());
        panel->Send(DeviceInfo(m.GetDevice()));
    }
    // Never one number twice, counted from the first dynamic number.
    ASSERT_EQ(numbers.size(), 250u);
    EXPECT_EQ(*numbers.begin(), 32001);
    EXPECT_EQ(*numbers.rbegin(), 32250);
    ASSERT_TRUE(Eventually(
        [&] {
            for (std::uint16_t n : numbers)
                if (wnd->ConnectionOfDevice(n) == 0) return false;
            return true;
        }));
    TestPanel asker(wnd->GetPort());
    asker.Send(CHCLPReqDevicesOnlineMsg(0, 1, 1, 1));
    std::set<std::uint16_t> listed;
    for (;;) {
        const Packet p = asker.WaitFor(0x0097);
        if (p.empty()) break;
        CHCLPDeviceInfoResponseMsg m(p.data(), static_cast<std::uint32_t>(p.size()));
        SHCLPDeviceInfo info;
        m.GetDeviceInfo(&info);
        listed.insert(info.device);
        if (listed.size() == 251) break;
    }
    EXPECT_EQ(listed.size(), 251u);  // the controller itself and every panel
    // One more is beyond the cap.
    TestPanel extra(wnd->GetPort());
    EXPECT_TRUE(extra.ClosedByPeer());
    EXPECT_EQ(wnd->ConnectionCount(), 251u);
}

}  // namespace

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// The emulator's panels connect, get numbers, introduce themselves and go
// online by answering pings.
TEST_F(VirtualControllerTest, EmulatorPanelsConnectAndGoOnline)
{
    auto s = Settings();
    s.pingInterval = 50ms;
    auto wnd = StartController(s);
    const std::string target = "127.0.0.1:" + std::to_string(wnd->GetPort());
    std::vector<std::string> args = {RVL_PANELSIM_PATH, "--connect", target, "--panels", "25"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    const auto known = [&] {
        for (std::uint16_t n = 32001; n < 32026; ++n)
            if (wnd->ConnectionOfDevice(n) == 0) return false;
        return true;
    };
    EXPECT_TRUE(Eventually(known));
    clock += 6;
    EXPECT_TRUE(Eventually(
        [&] {
            for (std::uint16_t n = 32001; n < 32026; ++n)
                if (!wnd->IsDeviceOnline(n)) return false;
            return true;
        }));
    close(input[1]);  // the emulator ends when its input closes
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(Eventually([&] { return wnd->ConnectionCount() == 0; }));
}

}  // namespace
