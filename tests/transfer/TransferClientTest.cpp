/*
 * Runs the transfer client through connecting, device listing, full and smart sends, space checks,
 * receives and failures, with a virtual panel whose files lie in a local folder. The reader thread
 * posts what arrives and the observer hears of it only while the main thread pumps the window, so
 * tests inject or start something, pump, then compare the recorded events. Event order is part of
 * the contract, which is why whole lists are compared. The panel's counters keep growing through a
 * test, so later steps work with differences.
 */
#include "TransferFixture.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/CHCLPUpdateNotificationListMsg.h"
#include "comm/SHCLPMessage.h"
#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "platform/file/FilePaths.h"
#include "storage/CFSFTransport.h"
#include "transfer/CTransferFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

using namespace TransferTest;
using namespace CommLink;

namespace {

// A fixed seed gives the same bytes on every run, and random bytes hardly compress, so their size
// stays predictable in block counts.
std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The repeated element makes the text shrink well under gzip, so compression is certain to take
// effect.
std::string Xml(int repeat)
{
    std::string text = "<?xml version=\"1.0\"?><page>";
    for (int i = 0; i < repeat; ++i) text += "<button id=\"" + std::to_string(i) + "\" text=\"Press\"/>";
    return text + "</page>";
}

// The names mix extensions and letter case so that one send covers the font, image, sound and top
// folders as well as both compressed kinds. Tests that count files expect these six plus the
// manifest, seven in all.
const std::map<std::string, std::string> kProject = {
    {"page1.xml", Xml(200)},          {"project.xma", Xml(50)},     {"logo.PNG", Noise(5000, 1)},
    {"Arial.TTF", Noise(3000, 2)},    {"beep.wav", Noise(700, 3)},  {"data.bin", Noise(1024, 4)},
};

// The controller's report of a device coming (device id not 0) or going.
Bytes DeviceInfo(std::uint16_t device, std::uint16_t deviceId)
{
    CHCLPDeviceInfoResponseMsg message(device, 1, 1, 1, deviceId, 0, "v", "New", "ORV", 3, 0, 0, 0, "", 0, 0, 10001,
                                       0, 1);
    // The packet is copied out because the message that built it ends with this function.
    return Bytes(message.GetPacket(), message.GetPacket() + message.GetPacketLength());
}

}  // namespace

class TransferClient : public TransferFixture {};

TEST_F(TransferClient, GoesOnlineAndListsTheDevicesInKeyOrderWithoutItself)
{
    SConnectionSettings settings;
    settings.host = "127.0.0.1";
    ASSERT_EQ(m_client.Connect(&settings), S_OK);
    ASSERT_EQ(m_client.Open(), S_OK);
    // Open returning S_OK is not yet being online; the event arrives later, through the pumped
    // window.
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_observer.Has("online 10001:1"); },
                                            std::chrono::seconds(10)));
    EXPECT_TRUE(m_controller->WaitsCleared());
    // The notification list names everything with the word 0x4001.
    bool notified = false;
    // Each list packet overwrites the flag, so the last one sent decides. The message id is read
    // big-endian from the header, but the word in the data is read in host order.
    for (const Bytes& packet : m_controller->Link().Sent())
        if (ReadBE16(packet.data() + SHCLPMessage::kMessageId) == CHCLPUpdateNotificationListMsg::kMessageId) {
            CHCLPUpdateNotificationListMsg message(packet.data(), static_cast<std::uint32_t>(packet.size()));
            notified = message.GetDevice() == 0 && ReadHost16(message.GetMsgData() + 6) == 0x4001;
        }
    EXPECT_TRUE(notified);
    m_observer.Clear();
    ASSERT_EQ(m_client.RequestDevicesOnline(), S_OK);
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_observer.Has("list complete"); },
                                            std::chrono::seconds(10)));
    // The client's own device, 10001, is left out, and the others come in ascending order between
    // entering and leaving state 3.
    EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"enter 3", "device 10002", "device 10007", "leave 3 1",
                                                             "list complete"}));
    // Arrivals and departures outside the list.
    m_observer.Clear();
    m_controller->Link().Inject(DeviceInfo(10020, 300));
    m_controller->Link().Inject(DeviceInfo(10020, 0));
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_observer.Has("offline 10020"); },
                                            std::chrono::seconds(10)));
    EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"device 10020", "offline 10020"}));
    // Device 10020 was added and taken out again, which leaves the two listed devices.
    EXPECT_EQ(m_client.GetDevices().size(), 2u);

    EXPECT_EQ(m_client.Open(), S_FALSE);  // already open: no state entered
    m_observer.Clear();
    EXPECT_EQ(m_client.Disconnect(), S_OK);
    EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"enter 2", "leave 2 1", "closed"}));
    EXPECT_FALSE(m_client.IsOnline());
    // A second Disconnect has nothing to close and says so with S_FALSE, as the repeated Open did.
    EXPECT_EQ(m_client.Disconnect(), S_FALSE);
}

TEST_F(TransferClient, AnArrivalAndADepartureTheMainThreadTakesLateAreNotLost)
{
    ConnectAndList();
    // The main thread is away (a stalled process) while the reader hands over
    // both notices: each waits for it in vain, and still reaches the observer.
    m_controller->Link().Inject(DeviceInfo(10020, 300));
    m_controller->Link().Inject(DeviceInfo(10020, 0));
    // Drain lets the reader finish both notices while the window is not pumped. The empty event
    // list that follows shows that the observer is not called from the reader thread.
    m_controller->Link().Drain();
    EXPECT_TRUE(m_observer.Events().empty());
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_observer.Has("offline 10020"); },
                                            std::chrono::seconds(30)));
    EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"device 10020", "offline 10020"}));
    EXPECT_EQ(m_client.GetDevices().size(), 2u);
}

TEST_F(TransferClient, ADeviceNoticeTheMainThreadTakesAfterADisconnectAndAConnectInOneTurnIsDropped)
{
    ConnectAndList();
    // The old controller reports a new device while the main thread is away:
    // the notice is posted, and the main thread disconnects and connects
    // again before it runs.
    m_controller->Link().Inject(DeviceInfo(10020, 300));
    m_controller->Link().Drain();
    m_observer.Clear();
    // No pumping happens between the injection and this call, so the old notice is still queued
    // when the connection it belongs to goes away.
    ASSERT_EQ(m_client.Disconnect(), S_OK);
    // A fatal assertion inside a helper returns only from the helper; the wrapper stops this test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ConnectAndWaitForList());
    // The condition is never met, so this pumps for the full 300 ms and gives the stale notice
    // time to surface if it was kept.
    m_client.Window().PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    // The new connection goes through its whole listing without a "device 10020" event, so the
    // notice was tied to the old connection and not just to the window.
    EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"enter 2", "leave 2 1", "closed", "enter 1", "leave 1 1",
                                                             "online 10001:1", "enter 3", "device 10002",
                                                             "device 10007", "leave 3 1", "list complete"}));
    EXPECT_EQ(m_client.GetDevices().size(), 2u);
}

TEST_F(TransferClient, MapsConnectionSettings)
{
    // The check stands in for real serial hardware: indexes 0 to 31 exist.
    m_client.SetSerialPortCheck([](int index) { return index < 32; });
    struct Row {
        std::int32_t type;
        std::string host;
        int port, com, baud;
        HRESULT result;
        int portIndex, baudIndex;
    };
    // Type 0 needs a host and a nonzero port; type 1 needs a COM port that exists. COM numbers
    // count from 1 and indexes from 0: COM 11 becomes index 10, COM 32 becomes 31, and COM 33
    // gives index 32, which the check rejects. COM 0 has no index. A baud value of 19 comes out as
    // 15, while 4 and 15 pass unchanged.
    const std::vector<Row> rows = {
        {0, "", 1319, 1, 4, E_INVALIDARG, 0, 0},        {0, "panel", 0, 1, 4, E_INVALIDARG, 0, 0},
        {0, "panel", 1319, 1, 4, S_OK, 0, 15},          {1, "", 0, 0, 4, E_INVALIDARG, 0, 0},
        {1, "", 0, 1, 4, S_OK, 0, 4},                   {1, "", 0, 11, 15, S_OK, 10, 15},
        {1, "", 0, 32, 19, S_OK, 31, 15},               {1, "", 0, 33, 4, E_INVALIDARG, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + row.host + " " + std::to_string(row.com));
        SConnectionSettings settings;
        settings.transportType = row.type;
        settings.host = row.host;
        settings.port = row.port;
        settings.comPort = row.com;
        settings.baudRate = row.baud;
        SControllerLinkParams params;
        EXPECT_EQ(m_client.MapConnectionSettings(settings, params), row.result);
        // Refused rows and type 0 rows are judged by the result alone; the serial fields matter
        // only for type 1.
        if (row.result != S_OK || row.type == 0) continue;
        EXPECT_TRUE(params.serial);
        EXPECT_EQ(params.portIndex, row.portIndex);
        EXPECT_EQ(params.baudIndex, row.baudIndex);
    }
    SConnectionSettings bad;
    EXPECT_EQ(m_client.Connect(&bad), E_INVALIDARG);
    EXPECT_EQ(m_controller, nullptr);  // no connection made
}

TEST_F(TransferClient, FullSendLeavesThePanelEqualToTheProject)
{
    ConnectAndList();
    // What a panel held before: all of it goes.
    ASSERT_EQ(MakeFolderPath(m_device.Path() + "/ORVPanel/images/old", 0755), 0);
    WriteFile(m_device.File("ORVPanel/old.xml"), "old");
    WriteFile(m_device.File("ORVPanel/images/old/x.png"), "old");
    MakeProject(kProject);
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    // The comparison takes in the whole panel folder, so a leftover old file fails it just as a
    // missing new one does.
    EXPECT_EQ(PanelFiles(), ExpectedPanel());
    EXPECT_EQ(ExpectedPanel().count("fonts/arial.ttf"), 1u);
    EXPECT_EQ(ExpectedPanel().count("images/logo.PNG"), 1u);
    // Only .xml and .xma files travel compressed.
    EXPECT_EQ(static_cast<unsigned char>(ReadFile(m_project.File("page1.xml"))[0]), 0x1F);
    EXPECT_EQ(ReadFile(m_project.File("data.bin")), kProject.at("data.bin"));

    const std::vector<std::string> events = m_observer.Events();
    // Each state is left with 1, which marks success, before the next is entered, and "complete"
    // comes once at the end.
    const std::vector<std::string> expected = {"enter 5", "leave 5 1", "enter 6", "leave 6 1", "enter 12",
                                               "leave 12 1", "enter 13", "leave 13 1", "enter 17", "leave 17 1",
                                               "enter 18", "leave 18 1", "complete"};
    EXPECT_EQ(events, expected);
    // Batch: every file counted once, and ended.
    EXPECT_EQ(m_panel.BatchBegins(), 1);
    EXPECT_EQ(m_panel.BatchEnds(), 1);
    // Six project files and the manifest make 7; the number announced has to match the number
    // received.
    EXPECT_EQ(m_panel.LastBatchCount(), static_cast<int>(kProject.size()) + 1);
    EXPECT_EQ(m_panel.FilesReceived(), static_cast<int>(kProject.size()) + 1);
    EXPECT_EQ(WorkFoldersLeft(), 0);
    EXPECT_TRUE(m_controller->TimeoutNotify());

    // A second full send: the folders exist already, the manifest is not made again.
    const std::string manifest = ReadFile(m_project.File("manifest.xma"));
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    EXPECT_EQ(ReadFile(m_project.File("manifest.xma")), manifest);
    EXPECT_EQ(PanelFiles(), ExpectedPanel());
}

TEST_F(TransferClient, SmartSendMovesOnlyChangedFilesAndRemovesStaleOnes)
{
    ConnectAndList();
    MakeProject(kProject);
    m_client.SetSmartTransfer(true);
    ASSERT_EQ(Send(), S_OK);  // no manifest on the panel yet: everything goes
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    EXPECT_EQ(PanelFiles(), ExpectedPanel());
    // The counter covers the whole test, so this value is the base for measuring the second send.
    const int first = m_panel.FilesReceived();

    // Unchanged: only the manifest travels again.
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    EXPECT_EQ(m_panel.FilesReceived() - first, 1);
    EXPECT_EQ(PanelFiles(), ExpectedPanel());

    // One file changed, one gone from the project, one named in the panel's
    // manifest but missing on the panel, and one gone from both.
    ::unlink(m_project.File("manifest.xma").c_str());
    ::unlink(m_project.File("Arial.TTF").c_str());
    ::unlink(m_device.File("ORVPanel/fonts/arial.ttf").c_str());
    // The size goes from 1024 to 2048 bytes and the content changes with the seed. The local
    // manifest was unlinked above because a send keeps an existing one, which would still describe
    // the old files.
    WriteFile(m_project.File("data.bin"), Noise(2048, 9));
    ::unlink(m_project.File("beep.wav").c_str());
    ::unlink(m_device.File("ORVPanel/project.xma").c_str());
    const int before = m_panel.FilesReceived();
    // Taken after the panel files were unlinked directly, so the difference counts only removals
    // the client asks for.
    const int removalsBefore = m_panel.Removals();
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    // data.bin, project.xma (missing on the panel) and the manifest.
    EXPECT_EQ(m_panel.FilesReceived() - before, 3);
    // The old manifest, beep.wav and the old data.bin (removed before its
    // new copy goes); nothing for the files not on the panel.
    EXPECT_EQ(m_panel.Removals() - removalsBefore, 3);
    EXPECT_EQ(PanelFiles(), ExpectedPanel());
}

TEST_F(TransferClient, RefusesASendThePanelHasNoSpaceFor)
{
    ConnectAndList();
    MakeProject(kProject);
    struct Row {
        std::uint32_t blockSize, freeBlocks;
    };
    // The reserve is 4 MiB; far too little, a little too little, and 64 KiB
    // blocks whose byte counts pass 32 bits.
    const std::vector<Row> rows = {{1024, 4096 + 3}, {1024, 100}, {65536, 64}};
    // With 1024-byte blocks the reserve is 4096 blocks, so 4099 free blocks leave 3 and 100 leave
    // none. With 65536-byte blocks it is 64 blocks, so 64 free leave none.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.blockSize) + " " + std::to_string(row.freeBlocks));
        m_panel.SetBlockSize(row.blockSize);
        m_panel.SetFreeBlocks(row.freeBlocks);
        // The send still starts with S_OK, since the space is judged later, in state 13; the
        // refusal arrives through the observer.
        ASSERT_EQ(Send(), S_OK);
        ASSERT_TRUE(WaitForEnd());
        // The need by the rules: every project file (compressed by now, with
        // its manifest) in whole blocks; the panel's folder is empty.
        long long used = 0;
        // Sizes round up per file: 5000 bytes in 1024-byte blocks take (5000 + 1023) / 1024 = 5
        // blocks. With 65536-byte blocks each of the seven files takes one, so the need is 7 * 64
        // = 448 KB.
        for (const auto& [name, bytes] : TreeOf(m_project.Path()))
            used += (static_cast<long long>(bytes.size()) + row.blockSize - 1) / row.blockSize;
        const long long reserve = (4194304LL + row.blockSize - 1) / row.blockSize;
        // Fewer free blocks than the reserve would give a negative number, so it is held at 0, as
        // the message reports it.
        const long long available = std::max(0LL, static_cast<long long>(row.freeBlocks) - reserve);
        ASSERT_EQ(m_observer.errors.size(), 1u);
        EXPECT_EQ(m_observer.errors[0], "Not enough space on device: " + std::to_string(used * row.blockSize / 1024) +
                                            " KB required, " + std::to_string(available * row.blockSize / 1024) +
                                            " KB available");
        // Leaving with 0 marks failure, where a good send leaves state 13 with 1.
        EXPECT_TRUE(m_observer.Has("leave 13 0"));
        EXPECT_EQ(m_client.GetState(), 0);
        EXPECT_EQ(WorkFoldersLeft(), 0);
        // The refusal comes before the batch begins, so no file has been sent to the panel.
        EXPECT_EQ(m_panel.BatchBegins(), 0);
    }
    m_panel.SetBlockSize(65536);
    // This many 64 KiB blocks come to just under 2^48 bytes. The send has to pass, so the space
    // sum needs more than 32 bits.
    m_panel.SetFreeBlocks(0xFFFFFFF0u);
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
}

TEST_F(TransferClient, SendsAProjectArchiveThroughAPrivateFolderThatGoesAfterwards)
{
    ConnectAndList();
    // These refusals come from the call itself, with no transfer started, so there is nothing to
    // wait for.
    EXPECT_EQ(m_client.SendProject(&m_target, m_project.File("missing.ZU5"), "", "ORVPanel"),
              E_TRANSFER_PATH_NOT_FOUND);
    EXPECT_EQ(m_client.SendProject(nullptr, m_project.Path(), "", "ORVPanel"), E_INVALIDARG);
    WriteFile(m_project.File("damaged.ZU5"), "not an archive");
    // Only failure is required for the unreadable archive; the exact code is left open.
    EXPECT_TRUE(FAILED(m_client.SendProject(&m_target, m_project.File("damaged.ZU5"), "", "ORVPanel")));
    EXPECT_EQ(m_client.GetState(), 0);
    // An archive that fails to open leaves no temporary folder behind.
    EXPECT_EQ(WorkFoldersLeft(), 0);
}

TEST_F(TransferClient, AReceiveEndsWithTheFrontEndsErrorAtOnce)
{
    ConnectAndList();
    ASSERT_EQ(MakeFolderPath(m_device.Path() + "/ORVPanel", 0755), 0);
    WriteFile(m_device.File("ORVPanel/a.xml"), "a");
    WriteFile(m_device.File("ORVPanel/b.bin"), std::string(5000, 'b'));
    // Refused after the first block: the front end fails in its data step.
    SVirtualPanelFaults faults;
    faults.nakFileType = 4;
    faults.nakFunction = 2;
    faults.nakCode = 8;
    m_panel.SetFaults(faults);
    m_client.SetResponseTimeout(30);
    ScopedTempFolder target;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Receive(target.File("p.ZU5")), S_OK);
    ASSERT_TRUE(WaitForEnd());
    // The refusal itself has to end the receive; sitting out long waits after it would break this
    // limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_EQ(m_observer.errors.size(), 1u);
    EXPECT_EQ(m_observer.errors[0], "Transfer Aborted - Read error, transfer aborted.");
    EXPECT_TRUE(m_observer.Has("leave 20 0"));
    // A receive that breaks off leaves no partial archive at the target path.
    EXPECT_TRUE(TreeOf(target.Path()).empty());
    EXPECT_EQ(WorkFoldersLeft(), 0);
}

TEST_F(TransferClient, CountsFilesDoneAcrossRemovalsAndSends)
{
    ConnectAndList();
    ASSERT_EQ(MakeFolderPath(m_device.Path() + "/ORVPanel", 0755), 0);
    WriteFile(m_device.File("ORVPanel/stale.bin"), "old");
    MakeProject({{"a.bin", Noise(3000, 1)}, {"b.bin", Noise(10, 2)}});
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    // One removal and three files (the manifest last): 1 to 4 out of 4.
    std::vector<std::string> counts;
    std::vector<std::string> removal;
    for (const std::string& line : m_observer.progress) {
        // A line has the form name|text|done/total|part/whole. For "ORVPanel/stale.bin|Removing
        // panel file...|1/4|0/1" the text between the second and third bars is "1/4".
        const std::size_t first = line.find('|'), second = line.find('|', first + 1), third = line.find('|', second + 1);
        const std::string count = line.substr(second + 1, third - second - 1);
        if (count == "0/0") continue;  // listed entries
        // One file reports its progress several times, so only a change of count is kept. A count
        // that fell back would still show up as an extra entry.
        if (counts.empty() || counts.back() != count) counts.push_back(count);
        if (line.find("Removing panel file...") != std::string::npos) removal.push_back(line);
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"1/4", "2/4", "3/4", "4/4"}));
    // The removal reports its start and its end under the same count, so it uses up one of the
    // four and not two.
    EXPECT_EQ(removal, (std::vector<std::string>{"ORVPanel/stale.bin|Removing panel file...|1/4|0/1",
                                                 "ORVPanel/stale.bin|Removing panel file...|1/4|1/1"}));
}

TEST_F(TransferClient, ReceivesEveryListedFileIncludingEmptyOnes)
{
    ConnectAndList();
    ASSERT_EQ(MakeFolderPath(m_device.Path() + "/ORVPanel/images", 0755), 0);
    WriteFile(m_device.File("ORVPanel/page.xml"), "<page/>");
    // An empty file has no data to transfer, yet it has to appear in the archive with size 0.
    WriteFile(m_device.File("ORVPanel/empty.xma"), "");
    WriteFile(m_device.File("ORVPanel/images/a.png"), Noise(4500, 3));
    ScopedTempFolder target;
    ASSERT_EQ(Receive(target.File("p.ZU5")), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    CFSFTransport transport;
    CTransportDocument document(78, kArchiveKindContainer, target.File("p.ZU5"), kFormatKindNone);
    // The archive is registered before its members are listed and released once the list has been
    // filled.
    ASSERT_EQ(transport.RegisterArchive(&document), S_OK);
    std::vector<CArchiveListEntry> members;
    ASSERT_EQ(transport.ListAllMembers(&document, members, nullptr), S_OK);
    transport.ReleaseArchive(&document);
    std::map<std::string, std::uint32_t> sizes;
    for (const CArchiveListEntry& member : members) sizes[member.m_name] = member.m_size;
    // Members carry bare names, so images/a.png is stored as "a.png". The map sorts them, which
    // makes the order inside the archive irrelevant.
    EXPECT_EQ(sizes, (std::map<std::string, std::uint32_t>{{"a.png", 4500}, {"empty.xma", 0}, {"page.xml", 7}}));
}
