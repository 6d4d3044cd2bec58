// IR through the controller on a link the test drives: which answers the
// memory query takes (device, system, query state), the two roads by device
// id, the legacy road's messages and its answer's bytes; and the front
// end's IR operations on a legacy device.
#include "CPassThruBridge.h"

#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPFileTransfer.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "ir/CHaldenIR.h"

#include <gtest/gtest.h>

using namespace CommLink;
using CommTest::SSentMsg;

namespace {

// The same system that CPassThruBridge::GetDeviceAddress reports. Requests below that name system
// 0 are answered from this one.
constexpr std::uint16_t kOwnSystem = 1;

// Keeps the reported free sizes in order of arrival. It needs no lock because the packets are
// injected on the test's own thread.
struct MemorySink : IR::CHaldenIREvents {
    void OnAvailableMemory(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t freeBytes) override
    {
        reports.push_back(freeBytes);
    }
    std::vector<std::uint16_t> reports;
};

// The device id chooses what follows a memory query: 256 leads to the file-transfer messages, 255
// to the legacy pass-through channel, and 0 to nothing.
CHCLPDeviceInfoResponseMsg DeviceInfo(std::uint16_t device, std::uint16_t system, std::uint16_t deviceId)
{
    return CHCLPDeviceInfoResponseMsg(device, 1, system, 0, deviceId, 0, "1.0", "IR", "ORV Corp.", 3, 0, 0, 0, "", 0, 1,
                                      10001, 0, kOwnSystem);
}

CHCLPFileTransferMsg MemoryReport(std::uint16_t device, std::uint16_t system, std::uint32_t total, std::uint32_t used)
{
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    // The report carries the total first and the used size second, both in host byte order; the
    // free size is left for the receiver to work out.
    WriteHost32(fixed, total);
    WriteHost32(fixed + 4, used);
    return CHCLPFileTransferMsg(10001, 1, kOwnSystem, device, 1, system, 1, 257, fixed, nullptr, 0);
}

CHCLPStringMsgToMaster StringToMaster(std::uint16_t device, std::uint16_t system, const std::vector<std::uint8_t>& bytes)
{
    return CHCLPStringMsgToMaster(device, 1, system, device, 1, system, bytes.data(),
                                  static_cast<std::uint32_t>(bytes.size()));
}

// Keeps the sending order, so a comparison checks the sequence of messages as well as which ones
// went out.
std::vector<std::uint16_t> Ids(const std::vector<SSentMsg>& sent)
{
    std::vector<std::uint16_t> ids;
    for (const SSentMsg& m : sent) ids.push_back(m.id);
    return ids;
}

// Joins the IR object to a bridge without a pseudo-terminal. Such a bridge starts no reader
// thread, so an injected packet is handled before Inject returns and the tests can check results
// at once. The destructor body runs while all members still exist, so the IR object lets go of the
// bridge before either is destroyed.
struct Fixture {
    Fixture()
    {
        ir.SetEvents(&sink);
        ir.SetConnection(&bridge);
    }
    ~Fixture() { ir.ClearConnection(); }
    CommTest::CPassThruBridge bridge{0, nullptr};
    MemorySink sink;
    IR::CHaldenIR ir;
};

}  // namespace

TEST(HaldenIR, TheFileTransferRoadTakesOneReportFromTheTargetWhileAsked)
{
    struct Row {
        const char* name;
        std::uint16_t reportDevice, reportSystem;
        std::uint32_t total, used;
        std::vector<std::uint16_t> expected;
    };
    // The first two rows meet at the 16-bit limit: 70000 - 4464 = 65536 is cut to 65535, while
    // 70000 - 4465 = 65535 fits as it is. In the third, 10 - 20 would wrap to a huge unsigned
    // number and has to read as 0.
    const Row rows[] = {
        {"65536 free saturates", 300, kOwnSystem, 70000, 4464, {65535}},
        {"65535 free", 300, kOwnSystem, 70000, 4465, {65535}},
        {"more used than there is", 300, kOwnSystem, 10, 20, {0}},
        {"another device", 301, kOwnSystem, 5000, 0, {}},
        {"another system", 300, 7, 5000, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row, since a row whose report is refused leaves its query
        // waiting, and that query could take the next row's report.
        Fixture f;
        // Not asked: a report is not taken.
        f.bridge.Inject(MemoryReport(300, kOwnSystem, 1000, 0));
        EXPECT_TRUE(f.sink.reports.empty());
        ASSERT_TRUE(f.ir.RequestAvailableMemory(300, 1, 0));
        f.bridge.Inject(DeviceInfo(300, kOwnSystem, 256));
        // 0x0017 goes out with the request itself; 0x0204 follows only when the device info shows
        // that the device takes the file-transfer road.
        EXPECT_EQ(Ids(f.bridge.Sent()), (std::vector<std::uint16_t>{0x0017, 0x0204}));
        f.bridge.Inject(MemoryReport(row.reportDevice, row.reportSystem, row.total, row.used));
        // The first answer ends the query: a second one is not reported.
        f.bridge.Inject(MemoryReport(row.reportDevice, row.reportSystem, row.total, row.used));
        EXPECT_EQ(f.sink.reports, row.expected);
    }
}

TEST(HaldenIR, DeviceInfoForAnotherDeviceOrWithoutDeviceIdIsIgnored)
{
    struct Row {
        std::uint16_t device, system, deviceId;
    };
    for (const Row row : {Row{301, kOwnSystem, 256}, Row{300, kOwnSystem, 0}, Row{300, 9, 256}}) {
        SCOPED_TRACE(row.device);
        Fixture f;
        ASSERT_TRUE(f.ir.RequestAvailableMemory(300, 1, 5));
        f.bridge.Inject(DeviceInfo(row.device, row.system, row.deviceId));
        // 0x0017 is the request's own message. A device info that was taken would have added
        // 0x0204 or, on the legacy road, 0x0584.
        EXPECT_EQ(Ids(f.bridge.Sent()), (std::vector<std::uint16_t>{0x0017}));
    }
}

TEST(HaldenIR, TheLegacyRoadAsksThroughThePassThroughChannelAndReadsTheLastB8)
{
    Fixture f;
    ASSERT_TRUE(f.ir.RequestAvailableMemory(40, 1, 0));
    // 255 is the highest device id that takes the legacy road; 256, used in the tests above, takes
    // the other one.
    f.bridge.Inject(DeviceInfo(40, kOwnSystem, 255));
    const std::vector<SSentMsg> sent = f.bridge.Sent();
    // The channel is opened, the master is told to pass strings on, the query is sent and the
    // channel is closed again. Closing before the answer is possible because the answer comes as a
    // string to the master and not through the channel.
    ASSERT_EQ(Ids(sent), (std::vector<std::uint16_t>{0x0017, 0x0584, 0x0107, 0x000B, 0x0584}));
    EXPECT_EQ(sent[1].data[8], 1);  // on
    EXPECT_EQ(sent[4].data[8], 0);  // off
    // This field switches the passing on of strings: 0x0080 turns it on here, and 0x0000 turns it
    // off once the query has its answer.
    EXPECT_EQ(ReadBE16(sent[2].data.data() + 6), 0x0080);
    // The text of a string message starts at data byte 9, after the addresses and the length.
    const std::vector<std::uint8_t> query(sent[3].data.begin() + 9, sent[3].data.begin() + 15);
    EXPECT_EQ(query, (std::vector<std::uint8_t>{0xAF, 0xE0, 0x13, 0x00, 0x00, 0x00}));
    // The bridge starts with tracking on, so false shows that the legacy road switched it off.
    EXPECT_FALSE(f.bridge.ackTracking);
    // From another system than the own one (the target's system is 0): nothing.
    f.bridge.Inject(StringToMaster(40, 3, {0xB8, 0x10, 0x00}));
    EXPECT_TRUE(f.sink.reports.empty());
    // Two B8 bytes: the bytes after the last count; the zero byte is part of it.
    f.bridge.Inject(StringToMaster(40, kOwnSystem, {0xB8, 0x01, 0x02, 0xB8, 0x10, 0x00}));
    // The last B8 is followed by 10 00, which is 4096 read big-endian. Reading after the first B8
    // would give 01 02, or 258, and stopping at a zero byte would lose the low half.
    EXPECT_EQ(f.sink.reports, (std::vector<std::uint16_t>{4096}));
    EXPECT_EQ(ReadBE16(f.bridge.Sent().back().data.data() + 6), 0x0000);  // the master stops passing strings on
    // The query has ended: a later string is no answer.
    f.bridge.Inject(StringToMaster(40, kOwnSystem, {0xB8, 0x00, 0x20}));
    // Taken as an answer, 00 20 would have added a report of 32.
    EXPECT_EQ(f.sink.reports.size(), 1u);
}

TEST(HaldenIR, SwitchingAChannelEndsAQueryAndSendsTheChannelMessage)
{
    Fixture f;
    ASSERT_TRUE(f.ir.RequestAvailableMemory(300, 1, 0));
    for (bool on : {true, false}) {
        // Drops the query's 0x0017 and the message of the pass before, so the count of one below
        // covers just this switch.
        f.bridge.ClearSent();
        ASSERT_TRUE(f.ir.ActuateIRChannel(300, 2, kOwnSystem, 5, on));
        const std::vector<SSentMsg> sent = f.bridge.Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, on ? 0x0006 : 0x0007);
        // Device 300 (01 2C), port 2, system 1 and channel 5, each as two big-endian bytes. On and
        // off carry the same data and differ only in the message id.
        EXPECT_EQ(sent[0].data, (std::vector<std::uint8_t>{0x01, 0x2C, 0x00, 0x02, 0x00, 0x01, 0x00, 0x05}));
    }
    // While the query was still active, this device info would have drawn a 0x0204.
    f.bridge.Inject(DeviceInfo(300, kOwnSystem, 256));
    EXPECT_EQ(f.bridge.Sent().size(), 1u);  // no memory query any more
}

namespace {

// Takes the place of the real legacy sender and records what the front end hands it. It sends
// nothing and never finishes by itself: the test ends the transfer by calling OnIRComplete through
// the stored events pointer.
struct LegacySender : CLegacyIRSender {
    void SetEvents(CLegacyIREvents* e) override { events = e; }
    int SendIR(const std::string& path, std::uint16_t device) override
    {
        sentPath = path;
        sentDevice = device;
        // 1 tells the front end that the sending has started.
        return 1;
    }
    void CancelSend() override { ++cancels; }
    void OnHandleData(const std::uint8_t* bytes, std::uint32_t length) override { data.insert(data.end(), bytes, bytes + length); }
    CLegacyIREvents* events = nullptr;
    std::string sentPath;
    std::uint16_t sentDevice = 0;
    int cancels = 0;
    std::vector<std::uint8_t> data;
};

struct Status : CHCLPFileTransferStatus {
    void OnTransferProgress(const std::string&, std::uint32_t, std::uint32_t) override {}
    void OnTransferError(const std::string& text) override { errors.push_back(text); }
    void OnTransferComplete() override { ++completed; }
    std::vector<std::string> errors;
    int completed = 0;
};

}  // namespace

TEST(FileTransferIR, ALegacyIRDeviceIsSentThroughTheLegacySenderAndCannotBeReadFrom)
{
    RavlinTestSupport::ScopedTempFolder folder;
    RavlinTestSupport::WriteTextFile(folder.File("set.irl"), "irl");
    CommTest::CPassThruBridge bridge(40, nullptr);
    Status status;
    CHCLPFileTransfer transfer(&bridge);
    transfer.SetStatusListener(&status);
    // Only watches the sender. The front end owns it once the factory has returned, so the pointer
    // is not used after the sender has reported its end.
    LegacySender* sender = nullptr;
    SLegacyIRAddress made;
    transfer.SetLegacyIRSenderFactory([&](CFileTransferLink&, const SLegacyIRAddress& address) {
        auto created = std::make_unique<LegacySender>();
        sender = created.get();
        made = address;
        return created;
    });
    // The device answers the device-info request from the reader thread's
    // place: here from a second thread while SendIR waits.
    auto answer = [&] {
        std::thread([&] {
            // Gives the call that follows time to send its request and start waiting before the
            // answer arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            bridge.Inject(DeviceInfo(40, kOwnSystem, 12));
        }).detach();
    };
    answer();
    // Device id 12 marks a legacy device, so the read is refused as soon as the device info is in.
    EXPECT_EQ(transfer.ReceiveIR(folder.File("back.irl"), 40, 1, 0), 0);
    ASSERT_EQ(status.errors.size(), 1u);
    EXPECT_EQ(status.errors[0], "The target device is an Varro IR device. IR cannot be retrieved from Varro devices!");

    // The send asks for the device info again, so it needs an answer of its own.
    answer();
    ASSERT_EQ(transfer.SendIR(folder.File("set.irl"), 40, 1, 0), 1);
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->sentPath, folder.File("set.irl"));
    EXPECT_EQ(made.destDevice, 40);
    // The source address is the one the link gives in GetDeviceAddress, not one passed to SendIR.
    EXPECT_EQ(made.sourceDevice, 10001);
    EXPECT_EQ(made.sourcePort, 1);
    EXPECT_FALSE(bridge.ackTracking);
    EXPECT_TRUE(transfer.IsBusy());
    // The device's bytes reach the legacy sender; its end closes the channel.
    const std::uint8_t ack[] = {0x06};
    bridge.FromDevice(ack, 1);
    // The sender gets the bare byte, without the header of the string message that carried it.
    EXPECT_EQ(sender->data, (std::vector<std::uint8_t>{0x06}));
    // Cancelling is only passed on to the sender; the transfer still ends through the sender's own
    // report below.
    transfer.CancelIR();
    EXPECT_EQ(sender->cancels, 1);
    bridge.ClearSent();
    sender->events->OnIRComplete();
    ASSERT_EQ(bridge.Sent().size(), 1u);
    EXPECT_EQ(bridge.Sent()[0].id, 0x0584);
    // Data byte 8 of the channel message is its switch, and 0 is off.
    EXPECT_EQ(bridge.Sent()[0].data[8], 0);
    EXPECT_EQ(status.completed, 1);
    EXPECT_FALSE(transfer.IsBusy());
}
