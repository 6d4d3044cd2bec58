// The connection's events on the main-thread dispatcher under the virtual
// clock, and the authentication exchange, against the controller emulator.
#include "CommTestSupport.h"
#include "PanelSimProcess.h"

#include "comm/CHCLPConnection.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/clTimer.h"
#include "platform/serial/SerialPortMap.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/threading/CClock.h"
#include "platform/threading/CMainDispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using namespace CommLink;
using CommTest::PanelSimProcess;
using Threading::CClock;
using Threading::CMainDispatcher;

namespace {

// Follows connection events from the emulator's packets to a listener on the main dispatcher.
// Opening and receiving go on in real time, but the listener is told only when the connection's
// timer ticks, and that timer runs on a virtual clock moved by Advance. The tests therefore wait
// in real time until something has arrived, then advance the clock and look at the recorded
// events. The later tests put an account on both sides and check the verdict, its event and the
// encryption that follows it.
SHCLPDeviceDescription Description()
{
    SHCLPDeviceDescription description;
    std::strcpy(description.version, "5.0.0");
    std::strcpy(description.deviceName, "Ravlin5");
    std::strcpy(description.manufacturer, "ORV Corp.");
    return description;
}

// Every event, in order, with the thread it came on.
class RecordingListener : public CHCLPConnectionEvents {
public:
    void OnOnline() override { Add("online"); }
    void OnConnected() override { Add("connected"); }
    void OnDisconnected() override { Add("disconnected"); }
    void OnBlinkTimeOut() override { Add("blink"); }
    void OnMsgAckTimeOut(std::uint16_t id) override { Add("ack " + std::to_string(id)); }
    void OnAuthenticated() override { Add("authenticated"); }
    void OnAuthenticationFailed() override { Add("failed"); }
    void OnEncryptionNotSupported() override { Add("no-encryption"); }
    void OnInsufficientRights() override { Add("rights"); }

    // Hands out a copy made under the lock, so a caller can walk through it while events are still
    // being added.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    int Count(const std::string& event)
    {
        // Takes no lock of its own: Events already locks, and the mutex cannot be locked twice by
        // one thread.
        const auto events = Events();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    bool AllOnMainThread() const { return m_allOnMain; }

private:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(event);
        // Once an event has come on another thread, this stays false for good.
        m_allOnMain = m_allOnMain && CMainDispatcher::Main().IsDispatcherThread();
    }
    std::mutex m_lock;
    std::vector<std::string> m_events;
    bool m_allOnMain = true;
};

// The virtual clock for one test; the main dispatcher runs on the test's thread.
class VirtualTime : public ::testing::Test {
protected:
    // The dispatcher is bound to the test's own thread, so timers that fall due run inside Advance
    // and AllOnMainThread has a thread to compare with.
    void SetUp() override
    {
        CClock::UseVirtualClock(1700000000);
        CMainDispatcher::Main().BindToCurrentThread();
    }
    // The clock belongs to the whole process, so tests outside this fixture need the system clock
    // back.
    void TearDown() override { CClock::UseSystemClock(); }
    // Virtual time moves only here. Events that fall due are recorded by the time the call
    // returns, so a test can check them on the next line.
    static void Advance(int milliseconds) { CMainDispatcher::Main().AdvanceVirtualTime(milliseconds); }
    // Waits for what must happen: as long as a loaded run may need.
    static bool WaitUntil(const std::function<bool()>& done, int milliseconds = 30000)
    {
        // These are real sleeps, because the emulator works in real time. They leave the virtual
        // clock where it is, so no timer falls due while waiting.
        for (int waited = 0; waited < milliseconds && !done(); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }
};

// Makes a closed connection to the emulator. A null listener registers nothing, which is a case of
// its own below. The listener is handed over as a plain pointer and stays the caller's, so the
// tests declare it before the connection.
std::unique_ptr<CHCLPConnection> TcpConnection(const PanelSimProcess& sim, RecordingListener* listener)
{
    auto connection = std::make_unique<CHCLPConnection>("127.0.0.1", sim.Port(), Description());
    connection->SetPingBeforeConnect(false);
    if (listener) connection->AddEventsListener(listener);
    return connection;
}

}  // namespace

using ConnectionEvents = VirtualTime;

TEST_F(ConnectionEvents, ConnectedAndOnlineAtTheFirstTickThenBlinkTimeOutAfterTenSilentSeconds)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    RecordingListener listener;
    auto connection = TcpConnection(sim, &listener);
    connection->AddEventsListener(&listener);  // a second add keeps one entry
    ASSERT_TRUE(connection->Open());
    // Open reports nothing by itself, even though the link is up; the events wait for the first
    // tick.
    EXPECT_TRUE(listener.Events().empty());
    Advance(1000);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"connected", "online"}));
    // Silence of exactly ten seconds is not yet too long.
    Advance(9000);
    // 1000 and 9000 milliseconds make exactly ten seconds since opening. The limit has to be
    // exceeded, so the notice comes with the tick at eleven.
    EXPECT_EQ(listener.Count("blink"), 0);
    Advance(1000);
    EXPECT_EQ(listener.Count("blink"), 1);
    // The relay stopped the timer: nothing further arrives.
    Advance(30000);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"connected", "online", "blink"}));
    EXPECT_TRUE(listener.AllOnMainThread());
    connection->Close();
    connection->RemoveEventsListener(&listener);
}

TEST_F(ConnectionEvents, ReceivedPacketsKeepTheLinkAliveAndTimeOutNotifyCanBeOff)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    RecordingListener listener;
    auto connection = TcpConnection(sim, &listener);
    ASSERT_TRUE(connection->Open());
    connection->m_timer.SetTimeoutNotify(false);
    // Twelve seconds are past the limit, so only the switched-off notice keeps the event back.
    Advance(12000);
    EXPECT_EQ(listener.Count("blink"), 0);
    // A blink now stamps the link as alive; turning the notice on again
    // reports only a later silence.
    sim.Command("blink");
    // The virtual seconds stand still during the wait, so the comparison cannot be missed. The
    // clock is twelve seconds past the opening, so an older stamp cannot match.
    ASSERT_TRUE(WaitUntil([&] { return connection->GetLastReceive() == CClock::CalendarSeconds(); }));
    // Has to come after the blink was received: with the old stamp, the next tick would report the
    // twelve seconds already gone by.
    connection->m_timer.SetTimeoutNotify(true);
    Advance(10000);
    EXPECT_EQ(listener.Count("blink"), 0);
    Advance(1000);
    EXPECT_EQ(listener.Count("blink"), 1);
}

TEST_F(ConnectionEvents, DisconnectedOnceWhenTheControllerDropsTheLink)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    RecordingListener listener;
    auto connection = TcpConnection(sim, &listener);
    ASSERT_TRUE(connection->Open());
    // This tick delivers "connected" and "online" before the link is dropped, which fixes the
    // order checked at the end.
    Advance(1000);
    sim.Command("close");
    // The peer's close ends the link at once, not at a time-out.
    ASSERT_TRUE(WaitUntil([&] { return !connection->IsConnected(); }, 2000));
    // The first step delivers the loss; the second gives a repeated report the chance to show.
    Advance(1000);
    Advance(5000);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"connected", "online", "disconnected"}));
}

TEST_F(ConnectionEvents, EachUnacknowledgedMessageIsReportedOnceAfterTheLimit)
{
    PanelSimProcess sim({"--no-ack", "--ping-ms", "200", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    CommTest::ScopedTraceFile trace;
    RecordingListener listener;
    auto connection = TcpConnection(sim, &listener);
    // Set before Open, because the device information sent while opening is to be tracked too.
    connection->SetAckTracking(true);
    ASSERT_TRUE(connection->Open());  // online through the ping
    // Keeps the leaps of the virtual clock from adding a blink time-out to the events.
    connection->m_timer.SetTimeoutNotify(false);
    // The device information asked for an acknowledgement that never comes;
    // so does one more flagged message, sent twice with one number.
    CHCLPRequestDeviceInfoMsg request(0, 0, 0, 5, 1);
    std::uint8_t* packet = request.GetPacket();
    packet[SHCLPMessage::kFlags + 1] |= 0x10;  // the flags' low byte, in network order
    // The checksum covers the flags, so changing one bit makes the old sum wrong.
    CHCLPMsgBase::WriteChecksum(packet);
    ASSERT_TRUE(connection->SendMsg(&request));
    ASSERT_TRUE(connection->SendMsg(&request));
    // Three messages are waiting for an answer but only two entries exist: the device information,
    // and the request, whose second sending has the same sequence number.
    EXPECT_EQ(connection->m_timer.GetPendingAckCount(), 2u);
    Advance(10000);
    // At exactly ten seconds nothing is overdue yet; as with silence, the limit must be passed.
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"connected", "online"}));
    Advance(1000);
    // The number is taken from the packet itself, in network order, since the event and the trace
    // line name a message by it.
    const std::uint16_t requestId = ReadBE16(packet + SHCLPMessage::kSequenceId);
    EXPECT_EQ(listener.Count("ack " + std::to_string(requestId)), 1);
    int reports = 0;
    for (const std::string& event : listener.Events()) reports += event.rfind("ack ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reports, 2);  // the device information and the request
    Advance(20000);
    // The list still holds the earlier reports, so subtracting its present number gives zero only
    // if twenty more seconds added none.
    for (const std::string& event : listener.Events()) reports -= event.rfind("ack ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(trace.Holds("Message NOT ACKed-----ID=" + std::to_string(requestId)));
}

TEST_F(ConnectionEvents, NoListenerMeansNoTimer)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    auto connection = TcpConnection(sim, nullptr);
    ASSERT_TRUE(connection->Open());
    // The events are the timer's work, so without a listener an open connection has no use for it.
    EXPECT_FALSE(connection->m_timer.IsRunning());
}

TEST_F(ConnectionEvents, SerialLinksAllowThirtySilentSeconds)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"}, true);
    ASSERT_TRUE(sim.Started());
    // Maps the port name to the emulator's line and so has to come before Open. The connection's
    // first argument counts ports from zero: 5 is COM6 here, as 7 is COM8 in the last test.
    ASSERT_EQ(CSettingsStore::Instance().SetText(SettingsHive::CurrentUser, SerialPortMap::kKey, "COM6",
                                                 sim.SerialPath()),
              S_OK);
    RecordingListener listener;
    CHCLPConnection connection(5, 0, 15, 0, 3, 0, Description());
    connection.AddEventsListener(&listener);
    ASSERT_TRUE(connection.Open());
    // Three times the silence a TCP link is allowed, and still no notice; it comes one tick later,
    // at 31 seconds.
    Advance(30000);
    EXPECT_EQ(listener.Count("blink"), 0);
    Advance(1000);
    EXPECT_EQ(listener.Count("blink"), 1);
    connection.Close();
}

TEST(ClTimer, TakesTheSmallestFreeId)
{
    // OnTimer is empty because the test is only about ids; no timer needs to run out.
    struct CCounting : clTimer {
        void OnTimer(unsigned) override {}
    } first, second, third;
    ASSERT_TRUE(first.Start(1000));
    ASSERT_TRUE(second.Start(1000));
    const unsigned a = first.GetTimerId(), b = second.GetTimerId();
    // Both take the smallest free id, so they are neighbours as long as no other timer holds the
    // one after a.
    EXPECT_EQ(b, a + 1);
    EXPECT_TRUE(first.Stop());
    // A timer that is not running has nothing to stop and says so.
    EXPECT_FALSE(first.Stop());
    ASSERT_TRUE(third.Start(1000));
    // The second timer still holds its id, so this is the gap left by the first and not simply the
    // next number.
    EXPECT_EQ(third.GetTimerId(), a);
}

// ---- authentication --------------------------------------------------------

namespace {

// The emulator's account is the same in each case; only the program's password, the method and a
// forced verdict change.
struct SAuthCase {
    const char* name;
    std::vector<std::string> options;  // besides the account
    std::string password;              // the program's
    std::string event;
    bool encrypted;
};

}  // namespace

using ConnectionAuthentication = VirtualTime;

TEST_F(ConnectionAuthentication, VerdictsGiveTheirEvents)
{
    // The last three rows force the verdict's value. 0x00C0 has the bit 0x0040, which alone gives
    // "no-encryption", and 0x0080 beside it; the result is "rights", so that bit is looked at
    // first. 0x0002 has no success bit and counts as a failure.
    const std::vector<SAuthCase> cases = {
        {"md5", {"--auth", "md5"}, "s3cret pass", "authenticated", false},
        {"sha256", {"--auth", "sha256"}, "s3cret pass", "authenticated", false},
        {"md5 encrypted", {"--auth", "md5", "--encrypt"}, "s3cret pass", "authenticated", true},
        {"sha256 encrypted", {"--auth", "sha256", "--encrypt"}, "s3cret pass", "authenticated", true},
        {"wrong password", {"--auth", "md5"}, "guess", "failed", false},
        {"rights before encryption", {"--auth", "md5", "--auth-result", "0x00C0"}, "s3cret pass", "rights", false},
        {"no encryption support", {"--auth", "sha256", "--auth-result", "0x0040"}, "s3cret pass", "no-encryption",
         false},
        {"encryption without success", {"--auth", "md5", "--auth-result", "0x0002"}, "s3cret pass", "failed", false},
    };
    for (const SAuthCase& c : cases) {
        SCOPED_TRACE(c.name);
        RavlinTestSupport::ScopedTempFolder folder;
        // The user stands on the first line, the password on the second. The name holds a
        // character outside ASCII, so both sides must treat it as the same single byte.
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("account"), "Op\xe9rateur\ns3cret pass\n"));
        std::vector<std::string> options = {"--ping-ms", "0", "--blink-ms", "0", "--credentials",
                                            folder.File("account")};
        options.insert(options.end(), c.options.begin(), c.options.end());
        PanelSimProcess sim(options);
        ASSERT_TRUE(sim.Started());
        // Opened before the connection exists, so that whatever the exchange traces is in the file
        // searched at the end.
        CommTest::ScopedTraceFile trace;
        RecordingListener listener;
        auto connection = TcpConnection(sim, &listener);
        // Has to precede Open, since the challenge can arrive as soon as the link is up.
        ASSERT_TRUE(connection->SetCredentials("Op\xe9rateur", c.password));
        ASSERT_TRUE(connection->Open());
        ASSERT_TRUE(sim.WaitFor("auth"));
        ASSERT_TRUE(WaitUntil([&] { return sim.Count("sent", {"id=0x0703"}) == 1; }));
        // A success sends the device information again before it is noted.
        if (c.event == "authenticated") {
            // The first of the two belongs to opening the connection, the second follows the
            // verdict.
            ASSERT_TRUE(sim.WaitFor("recv", {"id=0x0097"}, 2));
        }
        ASSERT_TRUE(WaitUntil([&] {
            // The verdict is only noted here and turned into an event at the next tick. Advancing
            // earlier could let that tick pass with nothing noted, and the event would not be
            // there for the check below.
            return connection->m_timer.GetPendingAuthenticationEvent() != CHCLPConnectionTimer::kAuthNone;
        }));
        Advance(1000);
        EXPECT_EQ(listener.Count(c.event), 1);
        EXPECT_EQ(connection->IsEncryptionRequired(), c.encrypted);
        if (c.encrypted) {
            // Everything after the verdict travels in wrappers the emulator opens.
            const int before = sim.Count("recv", {"secure=1"});
            sim.Command("flagged 3");
            sim.Command("ping");
            EXPECT_TRUE(sim.WaitFor("recv", {"id=0x0001", "secure=1"}, 3));
            EXPECT_TRUE(sim.WaitFor("recv", {"id=0x0581", "secure=1"}));
            EXPECT_GE(sim.Count("recv", {"secure=1"}), before + 4);
            EXPECT_EQ(sim.Count("plain-after-encrypt"), 0);
            EXPECT_EQ(sim.Count("bad"), 0);
        }
        // Closed before the trace is searched, so what closing writes is covered too.
        connection->Close();
        connection->RemoveEventsListener(&listener);
        // Neither the account nor its Base64 forms reach the trace.
        EXPECT_FALSE(trace.Holds(c.password));
        EXPECT_FALSE(trace.Holds("czNjcmV0IHBhc3M="));
        EXPECT_FALSE(trace.Holds("Op\xe9rateur"));
    }
}

TEST_F(ConnectionAuthentication, AConnectionWithoutAnAccountAnswersNoChallenge)
{
    RavlinTestSupport::ScopedTempFolder folder;
    // The empty second line is an empty password.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("account"), "admin\n\n"));
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--auth", "md5", "--credentials", folder.File("account")});
    ASSERT_TRUE(sim.Started());
    CommTest::ScopedTraceFile trace;
    auto connection = TcpConnection(sim, nullptr);
    ASSERT_TRUE(connection->Open());
    ASSERT_TRUE(sim.WaitFor("challenge"));
    // Waiting for this line shows that the challenge was received and turned down. Only then does
    // the short wait for a missing answer below mean anything.
    EXPECT_TRUE(WaitUntil([&] { return trace.Holds("challenge not answered"); }));
    EXPECT_FALSE(sim.WaitFor("recv", {"id=0x0702"}, 1, 300));
}

TEST_F(ConnectionAuthentication, AnEmptyPasswordDigestsTheUserAlone)
{
    RavlinTestSupport::ScopedTempFolder folder;
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("account"), "admin\n\n"));
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--auth", "md5", "--credentials", folder.File("account")});
    ASSERT_TRUE(sim.Started());
    auto connection = TcpConnection(sim, nullptr);
    // An empty password still makes an account, so this connection answers the challenge that the
    // one in the test before leaves alone.
    ASSERT_TRUE(connection->SetCredentials("admin", ""));
    ASSERT_TRUE(connection->Open());
    EXPECT_TRUE(sim.WaitFor("auth", {"match"}));
}

TEST(ConnectionCredentials, AreBoundedByTheStoredLimit)
{
    // Never opened, so the address and port do not matter.
    CHCLPConnection connection("127.0.0.1", 1, Description());
    const std::string longest(CHCLPConnection::kCredentialLimit, 'u');
    // The limit itself is allowed, for user and password alike; one character more in either is
    // refused.
    EXPECT_TRUE(connection.SetCredentials(longest, longest));
    EXPECT_FALSE(connection.SetCredentials(longest + "u", "p"));
    EXPECT_FALSE(connection.SetCredentials("u", longest + "p"));
    // The length of 3 keeps the zero inside the string. Read as a C string the name would shrink
    // to "u", so it is refused.
    EXPECT_FALSE(connection.SetCredentials(std::string("u\0v", 3), "p"));
}

TEST_F(ConnectionAuthentication, ASerialLineEnciphersAfterTheVerdictToo)
{
    RavlinTestSupport::ScopedTempFolder folder;
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("account"), "admin\nsecret\n"));
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--auth", "sha256", "--encrypt", "--credentials",
                         folder.File("account")},
                        true);
    ASSERT_TRUE(sim.Started());
    ASSERT_EQ(CSettingsStore::Instance().SetText(SettingsHive::CurrentUser, SerialPortMap::kKey, "COM8",
                                                 sim.SerialPath()),
              S_OK);
    RecordingListener listener;
    // The 7 names the port mapped as COM8 above; the mapping must be in place before Open.
    CHCLPConnection connection(7, 0, 17, 0, 3, 0, Description());
    connection.AddEventsListener(&listener);
    ASSERT_TRUE(connection.SetCredentials("admin", "secret"));
    ASSERT_TRUE(connection.Open());
    ASSERT_TRUE(sim.WaitFor("auth", {"match"}));
    // The verdict is noted once the device information has gone out again.
    ASSERT_TRUE(sim.WaitFor("recv", {"id=0x0097"}, 2));
    ASSERT_TRUE(WaitUntil([&] {
        return connection.m_timer.GetPendingAuthenticationEvent() != CHCLPConnectionTimer::kAuthNone;
    }));
    // Checked before the clock moves: encryption starts with the verdict and does not wait for the
    // event.
    ASSERT_TRUE(connection.IsEncryptionRequired());
    Advance(1000);
    EXPECT_EQ(listener.Count("authenticated"), 1);
    sim.Command("flagged 2");
    // One wrapped acknowledgement for each of the two flagged packets.
    EXPECT_TRUE(sim.WaitFor("recv", {"id=0x0001", "secure=1"}, 2));
    EXPECT_EQ(sim.Count("plain-after-encrypt"), 0);
    connection.Close();
    connection.RemoveEventsListener(&listener);
}
