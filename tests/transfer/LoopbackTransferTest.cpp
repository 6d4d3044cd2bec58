// Sends and receives end to end: the controller connection over loopback
// TCP to a master that passes the file transfer to virtual panels.
#include "CLoopbackMaster.h"
#include "TransferFixture.h"
#include "comm/CHCLPFileTransferSM.h"
#include "platform/file/FilePaths.h"
#include "platform/serial/SerialPortMap.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/threading/CMainDispatcher.h"
#include "storage/CFSFTransport.h"
#include "support/PollUntil.h"
#include "transfer/CHCLPConnectionLink.h"
#include "transfer/CTransferFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sys/stat.h>

using namespace TransferTest;

namespace {

std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

const std::map<std::string, std::string> kProject = {
    {"page1.xml", "<?xml version=\"1.0\"?><page>" + std::string(3000, 'x') + "</page>"},
    {"logo.png", Noise(9000, 1)},
    {"Arial.TTF", Noise(2500, 2)},
    {"data.bin", Noise(4096, 3)},
};

class LoopbackTransfer : public TransferFixture {
protected:
    LoopbackTransfer()
    {
        m_client.SetLinkFactory(CHCLPConnectionLink::Create);
        m_master.AddPanel(&m_panel);
        m_master.AddPanel(&m_other);
    }
    SConnectionSettings Settings() const override
    {
        SConnectionSettings settings;
        settings.host = "127.0.0.1";
        settings.port = m_master.Port();
        settings.ping = 0;
        return settings;
    }
    // The members of a project file, extracted, with their bytes and times.
    std::map<std::string, std::string> Members(const std::string& archive, std::map<std::string, long>* times = nullptr)
    {
        ScopedTempFolder out;
        CFSFTransport transport;
        CTransportDocument document(77, kArchiveKindContainer, archive, kFormatKindNone);
        EXPECT_EQ(transport.RegisterArchive(&document), S_OK);
        EXPECT_EQ(transport.ExtractMembers(&document, "*.*", out.Path() + "/", nullptr), S_OK);
        transport.ReleaseArchive(&document);
        if (times)
            for (const auto& [name, bytes] : TreeOf(out.Path())) {
                struct stat info {};
                ::stat(out.File(name).c_str(), &info);
                (*times)[name] = static_cast<long>(info.st_mtime);
            }
        return TreeOf(out.Path());
    }

    CLoopbackMaster m_master;
};

}  // namespace

TEST_F(LoopbackTransfer, SendsAProjectAndReceivesItBack)
{
    ConnectAndList();
    // One file too large for the front end to hold moves through its local copy.
    std::map<std::string, std::string> files = kProject;
    files["movie.bin"] = Noise(CommLink::CHCLPFileTransferSM::kHeldLimit + 5000, 4);
    MakeProject(files);
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    EXPECT_EQ(PanelFiles(), ExpectedPanel());

    // Smart: the panel's manifest names the files with their times.
    CTransferFileList manifest;
    ASSERT_EQ(CTransferFiles::ReadManifest(m_project.File("manifest.xma"), manifest, nullptr), S_OK);
    ScopedTempFolder target;
    for (bool smart : {true, false}) {
        SCOPED_TRACE(smart);
        m_client.SetSmartTransfer(smart);
        const std::string project = target.File(smart ? "smart.ZU5" : "full.ZU5");
        WriteFile(project, "the previous file");
        ASSERT_EQ(Receive(project), S_OK);
        ASSERT_TRUE(WaitForEnd());
        ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
        std::map<std::string, long> times;
        const auto members = Members(project, &times);
        std::map<std::string, std::string> expected;
        for (const auto& [name, bytes] : TreeOf(m_project.Path()))
            if (!smart || name != "manifest.xma") expected[CTransferFiles::Lower(name) == "arial.ttf" ? "arial.ttf" : name] = bytes;
        if (!smart) expected.erase("manifest.xma");
        EXPECT_EQ(members, expected);
        // The manifest's times, exactly (UTC), on the members that match it.
        for (const auto& entry : manifest) {
            const std::string name = CTransferFiles::Lower(entry->m_name) == "arial.ttf" ? "arial.ttf" : entry->m_name;
            if (!times.count(name)) continue;
            const long expectedSeconds = static_cast<long>((entry->FileTime() - 116444736000000000ull) / 10000000);
            EXPECT_EQ(times[name], expectedSeconds) << name;
        }
        EXPECT_EQ(WorkFoldersLeft(), 0);
    }
    // Nothing of the working archives is left beside the targets.
    EXPECT_EQ(TreeOf(target.Path()).size(), 2u);
}

TEST_F(LoopbackTransfer, RefusesEmptyPanelsAndCollidingNamesAndLeavesTheTargetUntouched)
{
    ConnectAndList();
    ScopedTempFolder target;
    const std::string project = target.File("p.ZU5");
    WriteFile(project, "previous");
    ASSERT_EQ(MakeFolderPath(m_device.Path() + "/ORVPanel/images", 0755), 0);
    ASSERT_EQ(Receive(project), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(m_observer.errors.size(), 1u);
    EXPECT_EQ(m_observer.errors[0], "The panel holds no project files under ORVPanel/");

    WriteFile(m_device.File("ORVPanel/a.png"), "one");
    WriteFile(m_device.File("ORVPanel/images/A.png"), "two");
    ASSERT_EQ(Receive(project), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(m_observer.errors.size(), 1u);
    // Which of the two comes second is the panel's listing order.
    EXPECT_EQ(CTransferFiles::Lower(m_observer.errors[0]), "two files on the panel have the same name: a.png");
    EXPECT_EQ(ReadFile(project), "previous");
    EXPECT_EQ(TreeOf(target.Path()).size(), 1u);
    EXPECT_EQ(WorkFoldersLeft(), 0);
}

namespace {

struct SFaultRow {
    const char* name;
    SVirtualPanelFaults faults;
    // The error's text, or its beginning for texts that end in a detail.
    const char* text;
};

std::vector<SFaultRow> FaultRows()
{
    std::vector<SFaultRow> rows;
    SVirtualPanelFaults f;
    f.closeAfterBlocks = 2;
    rows.push_back({"CloseMidFile", f, "The connection to the controller was closed during the transfer."});
    f = {};
    f.stallAfter = 12;
    rows.push_back({"Stall", f, "Timeout waiting for response from device."});
    f = {};
    f.garbageAtBlock = 2;
    rows.push_back({"Garbage", f, "Timeout waiting for response from device."});
    f = {};
    f.oversizedAtBlock = 2;
    rows.push_back({"OversizedFrame", f, "Timeout waiting for response from device."});
    f = {};
    f.nakFileType = 4;
    f.nakFunction = 3;
    f.nakCode = 6;
    rows.push_back({"Nak", f, "Transfer Aborted - Write Error, transfer aborted."});
    f = {};
    f.blockSizeZero = true;
    rows.push_back({"BlockSizeZero", f, "Device reported a block size of 0."});
    return rows;
}

class LoopbackFaults : public LoopbackTransfer, public ::testing::WithParamInterface<SFaultRow> {};

// The panel's files without the hidden part files of transfers in flight.
std::map<std::string, std::string> Visible(std::map<std::string, std::string> files)
{
    for (auto it = files.begin(); it != files.end();)
        it = it->first.find(".part~") != std::string::npos ? files.erase(it) : std::next(it);
    return files;
}

}  // namespace

TEST_P(LoopbackFaults, EndWithATextAndLeaveThePanelReadyForTheNextSmartSend)
{
    const SFaultRow& row = GetParam();
    m_client.SetSmartTransfer(true);
    ConnectAndList();
    MakeProject(kProject);
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];

    // A changed project, sent into the fault.
    ::unlink(m_project.File("manifest.xma").c_str());
    WriteFile(m_project.File("logo.png"), Noise(12000, 7));
    WriteFile(m_project.File("data.bin"), Noise(5000, 8));
    m_panel.SetFaults(row.faults);
    // Only the send into the fault meets a short time-out.
    m_client.SetResponseTimeout(1);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd(std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    m_client.SetResponseTimeout(kResponseTimeout);
    ASSERT_EQ(m_observer.errors.size(), 1u);
    EXPECT_EQ(m_observer.errors[0].rfind(row.text, 0), 0u) << m_observer.errors[0];
    EXPECT_EQ(m_client.GetState(), 0);
    EXPECT_EQ(WorkFoldersLeft(), 0);
    // The manifest goes last: a panel manifest, if any, names only files
    // that are there whole.
    const auto panel = Visible(PanelFiles());
    if (panel.count("manifest.xma")) {
        CTransferFileList entries;
        CTransferFiles::ParseManifest(panel.at("manifest.xma"), entries);
        for (const auto& entry : entries) {
            const std::string remote = CTransferFiles::RemotePathFor("", entry->m_name);
            ASSERT_TRUE(panel.count(remote)) << remote;
            EXPECT_EQ(panel.at(remote).size(), entry->m_size) << remote;
        }
    }

    // The next smart send completes, on a new connection where the old one went.
    m_panel.SetFaults({});
    if (!m_client.IsOnline()) ConnectAndList();
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    EXPECT_EQ(Visible(PanelFiles()), ExpectedPanel());
}

INSTANTIATE_TEST_SUITE_P(PeerFaults, LoopbackFaults, ::testing::ValuesIn(FaultRows()),
                         [](const ::testing::TestParamInfo<SFaultRow>& info) { return info.param.name; });

TEST(LoopbackSerialTransfer, SendsAndReceivesOverAPseudoTerminal)
{
    CLoopbackMaster master(true);
    ASSERT_FALSE(master.SerialPath().empty());
    // COM7 stands for the master's line (the map lives in the settings).
    ASSERT_EQ(CSettingsStore::Instance().SetText(SettingsHive::CurrentUser, SerialPortMap::kKey, "COM7",
                                                 master.SerialPath()),
              S_OK);
    ScopedTempFolder device, project, temp, target;
    CVirtualPanel panel(10002, 1, device.Path());
    master.AddPanel(&panel);
    Threading::CMainDispatcher::Main().BindToCurrentThread();
    CHaldenTransport client;
    RecordingObserver observer;
    client.SetObserver(&observer);
    client.SetTempPath(temp.Path());
    SConnectionSettings settings;
    settings.transportType = SConnectionSettings::kTransportSerial;
    settings.comPort = 7;
    settings.baudRate = 17;
    ASSERT_EQ(client.Connect(&settings), S_OK);
    ASSERT_EQ(client.Open(), S_OK);
    ASSERT_TRUE(client.Window().PumpUntil([&] { return client.IsOnline() && observer.Has("online 10001:1"); },
                                          std::chrono::seconds(10)));
    ASSERT_EQ(client.RequestDevicesOnline(), S_OK);
    ASSERT_TRUE(client.Window().PumpUntil([&] { return observer.Has("list complete"); }, std::chrono::seconds(10)));
    const std::vector<SOnlineDevice> devices = client.GetDevices();
    ASSERT_EQ(devices.size(), 1u);
    for (const auto& [name, bytes] : kProject) WriteFile(project.File(name), bytes);
    observer.Clear();
    ASSERT_EQ(client.SendProject(&devices[0], project.Path(), "", "ORVPanel"), S_OK);
    ASSERT_TRUE(client.Window().PumpUntil([&] { return observer.Ended() > 0; }, std::chrono::seconds(30)));
    ASSERT_TRUE(observer.errors.empty()) << observer.errors[0];
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : TreeOf(project.Path())) expected[CTransferFiles::RemotePathFor("", name)] = bytes;
    EXPECT_EQ(TreeOf(device.Path() + "/ORVPanel"), expected);

    observer.Clear();
    ASSERT_EQ(client.ReceiveProject(&devices[0], target.File("back.ZU5"), "", "ORVPanel"), S_OK);
    ASSERT_TRUE(client.Window().PumpUntil([&] { return observer.Ended() > 0; }, std::chrono::seconds(30)));
    ASSERT_TRUE(observer.errors.empty()) << observer.errors[0];
    EXPECT_TRUE(RavlinTestSupport::FileExists(target.File("back.ZU5")));
    EXPECT_EQ(client.Disconnect(), S_OK);
}

TEST_F(LoopbackTransfer, ADeviceAcceptingLargeBlocksGetsBlocksThatFitAFrame)
{
    // The panel accepts 60,000-byte blocks; a frame carries only 2,018.
    m_panel.SetBlockSize(60000);
    ConnectAndList();
    for (int i = 0; i < 20; ++i) WriteFile(m_project.File("f" + std::to_string(i) + ".bin"), Noise(9000 + i, i));
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    EXPECT_EQ(PanelFiles(), ExpectedPanel());
    // 9,000 bytes and a few more take five blocks of 2,018; the manifest one.
    int blocks = 0;
    for (const std::string& message : m_panel.Log()) blocks += message == "4/3";
    EXPECT_EQ(blocks, 20 * 5 + 1);
}

TEST_F(LoopbackTransfer, ListsAndReplacesAFolderOfManyFiles)
{
    // The second send's listing comes as one burst of more than 200 KB.
    ConnectAndList();
    for (int i = 0; i < 700; ++i) WriteFile(m_project.File("f" + std::to_string(i) + ".bin"), Noise(50 + i % 7, i));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Send(), S_OK);
        ASSERT_TRUE(WaitForEnd(std::chrono::seconds(120)));
        ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    }
    EXPECT_EQ(PanelFiles(), ExpectedPanel());
    EXPECT_EQ(m_panel.Removals(), 701);
}

// The next file starts as soon as the one before completes: each file's
// messages still come in their order, and one file ends before the next starts.
TEST_F(LoopbackTransfer, EveryFileMovesInOrderAndEndsBeforeTheNextStarts)
{
    ConnectAndList();
    MakeProject(kProject);
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    ScopedTempFolder target;
    m_client.SetSmartTransfer(false);
    ASSERT_EQ(Receive(target.File("back.ZU5")), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    // The program is done once it holds the last file: its close of that
    // file is on its way to the panel then, and is taken on the master's
    // thread. The log is read once the panel has every close.
    const auto closes = [this] {
        const std::vector<std::string> log = m_panel.Log();
        return std::count(log.begin(), log.end(), "4/5");
    };
    EXPECT_TRUE(RavlinTestSupport::PollUntil(
        [&] { return closes() >= static_cast<std::ptrdiff_t>(kProject.size()) + 1; },
        std::chrono::milliseconds(20000)));

    // Per file, the program's messages: a send asks for memory (256), asks
    // to send (258), sends blocks (3) and the end of file (4); a receive
    // asks for the file (260), starts it (262), answers each block (2) and
    // closes (5). The step each message may follow:
    const std::map<std::string, std::set<std::string>> follows = {
        {"4/258", {"4/256"}}, {"4/3", {"4/258", "4/3"}}, {"4/4", {"4/3"}},
        {"4/262", {"4/260"}}, {"4/2", {"4/262", "4/2"}}, {"4/5", {"4/2"}},
    };
    const std::set<std::string> starts = {"4/256", "4/260"};
    const std::set<std::string> ends = {"4/4", "4/5"};
    std::string last = "4/5";
    int sent = 0, received = 0;
    for (const std::string& message : m_panel.Log()) {
        if (message.rfind("4/", 0) != 0 || message == "4/6" || message == "4/7") continue;
        SCOPED_TRACE(message + " after " + last);
        if (starts.count(message)) {
            EXPECT_TRUE(ends.count(last)) << "a file started before the one before it ended";
            (message == "4/256" ? sent : received) += 1;
        } else {
            ASSERT_TRUE(follows.count(message));
            EXPECT_TRUE(follows.at(message).count(last));
        }
        last = message;
    }
    EXPECT_EQ(last, "4/5");
    EXPECT_EQ(sent, static_cast<int>(kProject.size()) + 1);  // and the manifest
    EXPECT_EQ(received, static_cast<int>(kProject.size()) + 1);  // the manifest first
}
