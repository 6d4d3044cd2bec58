// The controller connection against the controller emulator, over loopback
// TCP and over a pseudo-terminal: device numbers, device information and
// its acknowledgement, pings, acknowledgements of flagged packets, and the
// emulator's faults.
#include "CommTestSupport.h"
#include "PanelSimProcess.h"

#include "comm/CHCLPConnection.h"
#include "comm/CHCLPReqDevicesOnlineMsg.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPUpdateNotificationListMsg.h"
#include "platform/serial/SerialPortMap.h"
#include "platform/settings/CSettingsStore.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <regex>
#include <set>

using namespace CommLink;
using CommTest::PanelSimProcess;

namespace {

std::unique_ptr<CHCLPConnection> TcpConnection(const PanelSimProcess& sim)
{
    auto connection = std::make_unique<CHCLPConnection>("127.0.0.1", sim.Port(), CommTest::TestDeviceDescription());
    connection->SetPingBeforeConnect(false);
    return connection;
}

// The sequence ids of the log lines that start with prefix and hold part.
std::multiset<unsigned> Sequences(const PanelSimProcess& sim, const std::string& prefix, const std::string& part)
{
    std::multiset<unsigned> ids;
    const std::regex seq("seq=([0-9]+)");
    for (const std::string& line : sim.Log()) {
        if (line.rfind(prefix, 0) != 0 || line.find(part) == std::string::npos) continue;
        std::smatch match;
        if (std::regex_search(line, match, seq)) ids.insert(static_cast<unsigned>(std::stoul(match[1])));
    }
    return ids;
}

}  // namespace

TEST(ControllerConnection, OpensOverTcpWithADynamicNumberAndAcknowledgedDeviceInfo)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--first-device", "20001", "--system", "3"});
    ASSERT_TRUE(sim.Started());
    auto connection = TcpConnection(sim);
    std::uint16_t device = 0, system = 99;
    connection->GetDeviceAddress(&device, &system);
    EXPECT_EQ(device, 32001);
    EXPECT_EQ(system, 0);

    ASSERT_TRUE(connection->Open());
    connection->GetDeviceAddress(&device, &system);
    EXPECT_EQ(device, 20001);
    EXPECT_EQ(system, 3);
    EXPECT_TRUE(connection->IsConnected());
    // The request for a number, then the device information with the
    // acknowledgement asked for (0x0200 built, 0x0010 ack wanted, 0x0002
    // mark), acknowledged by the controller with the same sequence id.
    EXPECT_EQ(sim.Count("recv", {"id=0x0583", "from=32001"}), 1);
    ASSERT_EQ(sim.Count("recv", {"id=0x0097", "flags=0x0212", "from=20001"}), 1);
    EXPECT_EQ(Sequences(sim, "recv", "id=0x0097"), Sequences(sim, "sent", "id=0x0001"));
    EXPECT_TRUE(connection->Close());
    EXPECT_TRUE(sim.WaitFor("closed"));
}

TEST(ControllerConnection, OpensThroughAPingWhenTheDeviceInfoIsNeverAcknowledged)
{
    PanelSimProcess sim({"--no-ack", "--ping-ms", "300", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    auto connection = TcpConnection(sim);
    ASSERT_TRUE(connection->Open());
    EXPECT_GE(sim.Count("withheld-ack"), 1);
    EXPECT_TRUE(sim.WaitFor("recv", {"id=0x0581"}));
    EXPECT_NE(connection->GetLastPingRequest(), 0);
}

TEST(ControllerConnection, FailsWhenTheControllerNeverAnswers)
{
    PanelSimProcess sim({"--stall-after", "0", "--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    auto connection = TcpConnection(sim);
    connection->SetDynamicAddressWait(500, true);
    EXPECT_FALSE(connection->Open());
    EXPECT_FALSE(connection->IsConnected());
}

TEST(ControllerConnection, AcknowledgesEveryFlaggedPacketOnceAndAnswersPings)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    auto connection = TcpConnection(sim);
    ASSERT_TRUE(connection->Open());
    sim.Command("flagged 5");
    sim.Command("ping");
    ASSERT_TRUE(sim.WaitFor("recv", {"id=0x0001"}, 5));
    ASSERT_TRUE(sim.WaitFor("recv", {"id=0x0581"}));
    const std::multiset<unsigned> flagged = Sequences(sim, "sent", "id=0x0017");
    ASSERT_EQ(flagged.size(), 5u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Sequences(sim, "recv", "id=0x0001"), flagged);
    // The pinged device answers with its own number.
    std::uint16_t device = 0, system = 0;
    connection->GetDeviceAddress(&device, &system);
    EXPECT_EQ(sim.Count("recv", {"id=0x0581", "from=" + std::to_string(device)}), 1);
}

TEST(ControllerConnection, TheTypeFourVariantNeverOpensAndKeepsItsStartAddress)
{
    CHCLPConnection connection("extra", 0, 0, 15, 0, 3, 0, CommTest::TestDeviceDescription(), 99);
    EXPECT_EQ(connection.GetTransportTypeCode(), 4);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(connection.Open());
    // No transport of the type: it fails before any wait for the master.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(connection.IsConnected());
    std::uint16_t device = 0, system = 7;
    connection.GetDeviceAddress(&device, &system);
    EXPECT_EQ(device, 32001);
    EXPECT_EQ(system, 0);
}

TEST(ControllerConnection, OpensOverAPseudoTerminal)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"}, true);
    ASSERT_TRUE(sim.Started());
    ASSERT_FALSE(sim.SerialPath().empty());
    // COM5 stands for the emulator's line (the map lives in the settings).
    ASSERT_EQ(CSettingsStore::Instance().SetText(SettingsHive::CurrentUser, SerialPortMap::kKey, "COM5",
                                                 sim.SerialPath()),
              S_OK);
    CHCLPConnection connection(4, 0, 17, 0, 3, 0, CommTest::TestDeviceDescription());
    ASSERT_TRUE(connection.Open());
    std::uint16_t device = 0, system = 0;
    connection.GetDeviceAddress(&device, &system);
    EXPECT_EQ(device, 10001);
    sim.Command("flagged 2");
    sim.Command("ping");
    EXPECT_TRUE(sim.WaitFor("recv", {"id=0x0001"}, 2));
    EXPECT_TRUE(sim.WaitFor("recv", {"id=0x0581"}));
    EXPECT_TRUE(connection.Close());
    EXPECT_FALSE(connection.IsConnected());
    // The line stays the emulator's: a second open finds it again.
    ASSERT_TRUE(connection.Open());
    connection.GetDeviceAddress(&device, &system);
    EXPECT_EQ(device, 10002);
}

TEST(ControllerConnection, TheEmulatorListsItsDevicesAndAnswersTheNotificationList)
{
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--device", "12:Panel A", "--device", "13:Panel B"});
    ASSERT_TRUE(sim.Started());
    auto connection = TcpConnection(sim);
    struct CRecorder : CHCLPConfigDataHandler {
        std::mutex lock;
        std::vector<std::string> names;
        std::vector<std::pair<unsigned, unsigned>> codes;
        void OnDeviceInfo(CHCLPDeviceInfoResponseMsg* message) override
        {
            SHCLPDeviceInfo info;
            message->GetDeviceInfo(&info);
            std::lock_guard<std::mutex> guard(lock);
            names.push_back(std::to_string(info.device) + " " + info.deviceIdText);
        }
        void OnCompletionCode(CHCLPCompletionCodeResponseMsg* message) override
        {
            std::lock_guard<std::mutex> guard(lock);
            codes.push_back({message->GetMessageIdAnswered(), message->GetCode()});
        }
    } recorder;
    connection->AddDataHandler(&recorder);
    ASSERT_TRUE(connection->Open());
    std::uint16_t device = 0, system = 0;
    connection->GetDeviceAddress(&device, &system);
    CHCLPReqDevicesOnlineMsg request(device, 0, system, system);
    ASSERT_TRUE(connection->SendMsg(&request));
    CHCLPUpdateNotificationListMsg notify(device, 0, system, device, 0, system, 1);
    ASSERT_TRUE(connection->SendMsg(&notify));
    ASSERT_TRUE(sim.WaitFor("sent", {"id=0x0109"}));
    ASSERT_TRUE(sim.WaitFor("sent", {"id=0x0213"}));
    // The emulator sent it all: the reader hands it over when it gets to it.
    EXPECT_TRUE(RavlinTestSupport::PollUntil([&] {
        std::lock_guard<std::mutex> guard(recorder.lock);
        return recorder.names.size() >= 3 && !recorder.codes.empty();
    }));
    std::lock_guard<std::mutex> guard(recorder.lock);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"0 VHM", "12 Panel A", "13 Panel B"}));
    EXPECT_EQ(recorder.codes, (std::vector<std::pair<unsigned, unsigned>>{{0x0107, 1}}));
    connection->RemoveDataHandler(&recorder);
}

TEST(ControllerConnection, TheEmulatorsScriptRunsItsCommandsInTime)
{
    RavlinTestSupport::ScopedTempFolder folder;
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("script"), "# faults\n400 garbage 50\n600 ping\n900 close\n"));
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--script", folder.File("script")});
    ASSERT_TRUE(sim.Started());
    auto connection = TcpConnection(sim);
    ASSERT_TRUE(connection->Open());
    EXPECT_TRUE(sim.WaitFor("closed", {"command"}));
    EXPECT_EQ(sim.Count("fault", {"garbage=50"}), 1);
    EXPECT_TRUE(RavlinTestSupport::PollUntil([&] { return !connection->IsConnected(); }));
}
