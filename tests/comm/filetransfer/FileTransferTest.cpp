/*
 * Runs whole file transfers in both directions between a transfer object and a virtual panel
 * joined by an in-process link, then compares files, packets and status texts. Each bench owns two
 * temporary folders, one for the program's side and one for the panel's, so tests share no state.
 * A test sets faults or limits on the panel first, starts a send or receive, and then blocks on
 * the recorder until an error or completion is reported. Only after that are results compared,
 * because a start call that returns 1 says nothing yet about the outcome.
 */
#include "../panel/CPanelLink.h"
#include "../panel/CVirtualPanel.h"
#include "comm/CHCLPFileTransfer.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/SHCLPMessage.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>

using namespace CommLink;
using RavlinTestSupport::ScopedTempFolder;

namespace {

constexpr std::uint16_t kPanelDevice = 10002;
constexpr std::uint16_t kPanelSystem = 1;

// Collects the listener callbacks under one mutex and lets the test thread sleep until the
// transfer ends. Either an error or a completion counts as the end, so a failed transfer wakes the
// test at once instead of using up the time limit.
class StatusRecorder : public CHCLPFileTransferStatus {
public:
    void OnTransferError(const std::string& text) override
    {
        std::lock_guard guard(m_mutex);
        errors.push_back(text);
        m_changed.notify_all();
    }
    // Keeps the text and drops the two numbers, since the tests compare whole texts. It wakes
    // nobody, because the condition in WaitForEnd doesn't look at progress.
    void OnTransferProgress(const std::string& text, std::uint32_t, std::uint32_t) override
    {
        std::lock_guard guard(m_mutex);
        progress.push_back(text);
    }
    void OnTransferComplete() override
    {
        std::lock_guard guard(m_mutex);
        ++completed;
        m_changed.notify_all();
    }
    // True when the transfer ended (completed or failed) within the time.
    bool WaitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping as well as after each wake-up, so an end
        // reported before this call isn't missed. When the time runs out with neither an error nor
        // a completion, the result is false.
        return m_changed.wait_for(lock, limit, [this] { return completed > 0 || !errors.empty(); });
    }
    // Returns a copy made under the lock, so the caller can walk the list while further callbacks
    // append to the original.
    std::vector<std::string> Progress()
    {
        std::lock_guard guard(m_mutex);
        return progress;
    }

    std::vector<std::string> errors;
    std::vector<std::string> progress;
    int completed = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// The same size and seed give the same bytes on every run, so a failure can be repeated. Each
// character keeps the low eight bits of one generator value, so zero bytes and line-end bytes can
// occur; file access has to be binary for that reason.
std::string MakeBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, so the full file is
    // on disk before a transfer opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that can't be opened reads as an empty string. A test that expects empty content must
// therefore check separately that the file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Member order matters: link holds a pointer to panel, and transfer holds one to link, so each is
// declared after what it points to and destroyed before it. The status recorder goes first of all,
// which is why the destructor has to detach it.
struct Bench {
    ScopedTempFolder local;
    ScopedTempFolder device;
    CVirtualPanel panel{kPanelDevice, kPanelSystem, device.Path()};
    CPanelLink link;
    CHCLPFileTransfer transfer{&link};
    StatusRecorder status;

    explicit Bench(int transportType = CFileTransferLink::kTcpTransport) : link(transportType)
    {
        link.AddPanel(&panel);
        transfer.SetStatusListener(&status);
    }
    // The argument type picks the constructor: a plain int selects a transport, an unsigned 32-bit
    // value a block size. Callers with a literal therefore write std::uint32_t{100}; a bare 100
    // would be taken as a transport type.
    explicit Bench(std::uint32_t blockSize) : Bench()
    {
        panel.SetBlockSize(blockSize);
    }
    // Nothing may still be on its way to the transfer when it goes.
    ~Bench()
    {
        // Traffic is stopped and drained while the listener is still attached, and only then is
        // the listener cleared. Clearing it later, or not at all, would leave the transfer
        // pointing at a recorder that is destroyed before it.
        link.Close();
        link.Drain();
        transfer.SetStatusListener(nullptr);
    }
    // Puts the bytes in the local folder and sends them under the same name to the panel. The
    // result is 1 when the transfer started and 0 when it was refused at once.
    int Send(const std::string& name, const std::string& bytes)
    {
        WriteFile(local.File(name), bytes);
        return transfer.SendLocalFile(local.File(name), name, kPanelDevice, 0, kPanelSystem, 4);
    }
    // The source goes into the panel's folder and the copy arrives locally with a "got-" prefix.
    // With hold set, the received bytes are kept for TakeHeldFile instead of being written, up to
    // a size limit.
    int Receive(const std::string& name, const std::string& bytes, bool hold = false)
    {
        WriteFile(device.File(name), bytes);
        return transfer.ReceiveRemoteFile(name, local.File("got-" + name), kPanelDevice, 0, kPanelSystem, 4, hold);
    }
    // The data blocks the program sent.
    int DataBlocksSent() const
    {
        // Counts packets, not distinct blocks, so a resent block counts again. A packet qualifies
        // when its message id is that of file transfer and the big-endian 16-bit value at offset
        // 24 is 3.
        int count = 0;
        for (const Bytes& packet : link.Sent())
            if (ReadBE16(packet.data() + SHCLPMessage::kMessageId) == CHCLPFileTransferMsg::kMessageId &&
                ReadBE16(packet.data() + 24) == 3)
                ++count;
        return count;
    }
};

}  // namespace

TEST(FileTransfer, SendsFilesOfEverySizeInWholeBlocks)
{
    const std::uint32_t block = 512;
    // The sizes sit on and around block borders: a single byte, one short of a block, exactly one,
    // exactly three, and three plus one byte.
    const std::vector<std::size_t> sizes = {1, block - 1, block, 3 * block, 3 * block + 1};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        Bench bench(block);
        const std::string bytes = MakeBytes(size, static_cast<unsigned>(size));
        ASSERT_EQ(bench.Send("file.bin", bytes), 1);
        ASSERT_TRUE(bench.status.WaitForEnd());
        // The streamed part is evaluated only when the check fails, so errors[0] isn't touched
        // while the list is empty.
        EXPECT_TRUE(bench.status.errors.empty()) << bench.status.errors[0];
        EXPECT_EQ(bench.status.completed, 1);
        EXPECT_EQ(ReadFile(bench.device.File("file.bin")), bytes);
        // Rounds up to whole blocks: 512 bytes give 1023 / 512 = 1, and 1537 bytes give 2048 / 512
        // = 4, the last block carrying one byte.
        EXPECT_EQ(bench.DataBlocksSent(), static_cast<int>((size + block - 1) / block));
        const auto progress = bench.status.Progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), "File transfer complete. - (" + std::to_string(size) + " of " +
                                       std::to_string(size) + " bytes)");
        // Searched for anywhere in the list, because the completion text is the one that comes
        // last.
        EXPECT_NE(std::find(progress.begin(), progress.end(),
                            "Reached end of file - (" + std::to_string(size) + " of " + std::to_string(size) +
                                " bytes)"),
                  progress.end());
        EXPECT_FALSE(bench.transfer.IsBusy());
    }
}

TEST(FileTransfer, RefusesEmptyFilesAndEmptyPaths)
{
    Bench bench;
    EXPECT_EQ(bench.Send("empty.bin", ""), 0);
    EXPECT_TRUE(bench.status.errors.empty());  // refused before it started: nothing reported
    EXPECT_EQ(bench.link.SentCount(), 0);
    // Unlike the empty file, an empty path is reported to the listener as well as refused. The
    // error list was checked as empty just above, so the single entry expected next must come from
    // this call.
    EXPECT_EQ(bench.transfer.SendLocalFile("", "x", kPanelDevice, 0, kPanelSystem, 4), 0);
    ASSERT_EQ(bench.status.errors.size(), 1u);
    EXPECT_EQ(bench.status.errors[0], "Invalid source file path name - string is empty!\n");
    EXPECT_FALSE(bench.transfer.IsBusy());
}

TEST(FileTransfer, ChecksTheDevicesFreeMemory)
{
    // The value is added to the file size: 0 sends exactly the 1000 free bytes and must succeed, 1
    // sends 1001 and must be refused.
    for (int lessByOne = 0; lessByOne <= 1; ++lessByOne) {
        SCOPED_TRACE(lessByOne);
        Bench bench(std::uint32_t{100});
        bench.panel.SetFreeBlocks(10);  // 1000 bytes free
        // Both sizes start with 1; the shortage shows up only later, through the listener.
        ASSERT_EQ(bench.Send("file.bin", MakeBytes(1000 + lessByOne, 1)), 1);
        ASSERT_TRUE(bench.status.WaitForEnd());
        if (!lessByOne) {
            EXPECT_EQ(bench.status.completed, 1);
            continue;
        }
        ASSERT_EQ(bench.status.errors.size(), 1u);
        EXPECT_EQ(bench.status.errors[0],
                  "Transfer Aborted - Not enough memory available on device to hold file.\n\nMemory required: "
                  "1001  Memory Available: 1000");
        EXPECT_FALSE(RavlinTestSupport::FileExists(bench.device.File("file.bin")));
    }
}

TEST(FileTransfer, HoldsTheNextBlockUntilTheAcknowledgementAndResendsTheSameMessage)
{
    Bench bench(std::uint32_t{256});
    SVirtualPanelFaults faults;
    faults.dropFirstBlockAck = true;
    bench.panel.SetFaults(faults);
    const std::string bytes = MakeBytes(1000, 3);
    ASSERT_EQ(bench.Send("file.bin", bytes), 1);
    // The device's ACK of the first block came, its HCLP acknowledgement did not.
    EXPECT_FALSE(bench.status.WaitForEnd(std::chrono::milliseconds(300)));
    bench.link.Drain();
    // 1000 bytes in blocks of 256 need four blocks (three full and one of 232), yet only the first
    // has left while its acknowledgement is outstanding.
    EXPECT_EQ(bench.DataBlocksSent(), 1);
    EXPECT_TRUE(bench.transfer.HasCachedMsg());
    const Bytes first = bench.link.Sent().back();

    // The test raises the timeout by hand, so it doesn't depend on a real timer. This releases the
    // cached packet and lets the remaining three blocks follow.
    bench.transfer.OnMsgAckTimeOut(0x0204);
    ASSERT_TRUE(bench.status.WaitForEnd());
    EXPECT_EQ(bench.status.completed, 1);
    const auto sent = bench.link.Sent();
    // The resend is the cached packet byte for byte: the same sequence id.
    int copies = 0;
    for (const Bytes& packet : sent) copies += packet == first;
    EXPECT_EQ(copies, 2);
    // The panel wrote each block once.
    EXPECT_EQ(bench.panel.DataBlocksWritten(), 4);
    EXPECT_EQ(ReadFile(bench.device.File("file.bin")), bytes);
}

TEST(FileTransfer, ReceivesAFileAndWritesARepeatedBlockOnce)
{
    for (bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate);
        Bench bench;
        SVirtualPanelFaults faults;
        faults.duplicateFirstBlock = duplicate;
        bench.panel.SetFaults(faults);
        const std::string bytes = MakeBytes(4500, 9);
        ASSERT_EQ(bench.Receive("pic.png", bytes), 1);
        ASSERT_TRUE(bench.status.WaitForEnd());
        ASSERT_TRUE(bench.status.errors.empty()) << bench.status.errors[0];
        EXPECT_EQ(ReadFile(bench.local.File("got-pic.png")), bytes);
        // With the first block delivered twice, the count still has to be 4500: a repeat is
        // neither written nor added to the total.
        EXPECT_EQ(bench.transfer.GetBytesDone(), 4500u);
        EXPECT_EQ(bench.status.Progress().back(), "File transfer complete. - (4500 of 4500 bytes)");
    }
}

TEST(FileTransfer, AHeldReceiveKeepsTheBytesForTheCallerUntilTheyOutgrowTheLimit)
{
    struct Row {
        std::size_t size;
        bool duplicate;
        bool onDisk;  // too large to hold
    };
    const std::size_t limit = CHCLPFileTransferSM::kHeldLimit;
    // The row with exactly the limit and a repeated block shows that a repeat doesn't use up the
    // allowance: counted twice, it would push the file over the limit and onto the disk. One byte
    // more than the limit does go to disk.
    const std::vector<Row> rows = {
        {4500, false, false}, {4500, true, false}, {0, false, false}, {limit, true, false}, {limit + 1, false, true},
        {limit + 2999, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        Bench bench;
        SVirtualPanelFaults faults;
        faults.duplicateFirstBlock = row.duplicate;
        bench.panel.SetFaults(faults);
        const std::string bytes = MakeBytes(row.size, 5);
        const std::string path = bench.local.File("got-pic.png");
        ASSERT_EQ(bench.Receive("pic.png", bytes, true), 1);
        ASSERT_TRUE(bench.status.WaitForEnd());
        ASSERT_TRUE(bench.status.errors.empty()) << bench.status.errors[0];
        EXPECT_EQ(bench.transfer.ReceivesCompleted(), 1u);
        CHCLPFileTransferSM::SHeldFile held;
        // Asking for a different path fails and must leave the held file in place, since the next
        // call still has to get it.
        EXPECT_FALSE(bench.transfer.TakeHeldFile(bench.local.File("other.png"), held));
        ASSERT_TRUE(bench.transfer.TakeHeldFile(path, held));
        EXPECT_EQ(held.written, row.onDisk);
        if (row.onDisk) {
            EXPECT_TRUE(held.bytes.empty());
            EXPECT_EQ(ReadFile(path), bytes);
        } else {
            // A held file never appears on disk, not even as an empty one, which also covers the
            // row of size 0.
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_EQ(std::string(held.bytes.begin(), held.bytes.end()), bytes);
        }
        // Taken once.
        EXPECT_FALSE(bench.transfer.TakeHeldFile(path, held));
    }
}

TEST(FileTransfer, ReceivesAnEmptyFileAsAnEmptyFile)
{
    Bench bench;
    ASSERT_EQ(bench.Receive("empty.xml", ""), 1);
    ASSERT_TRUE(bench.status.WaitForEnd());
    ASSERT_TRUE(bench.status.errors.empty()) << bench.status.errors[0];
    // Existence is checked first because ReadFile returns an empty string for a missing file too.
    EXPECT_TRUE(RavlinTestSupport::FileExists(bench.local.File("got-empty.xml")));
    EXPECT_EQ(ReadFile(bench.local.File("got-empty.xml")), "");
}

TEST(FileTransfer, ReportsTheDevicesRefusalsWithTheirTexts)
{
    struct Row {
        int fileType, function;
        std::uint16_t code;
        const char* text;
    };
    // File type and function choose which of the program's messages the panel refuses, so refusals
    // are tried at different stages, including on a data block. The last row has a code without a
    // text of its own, which is then shown in hexadecimal.
    const std::vector<Row> rows = {
        {4, 256, 1, "Insufficient memory to complete the transfer."},
        {4, 258, 11, "Incompatible Version."},
        {4, 3, 6, "Write Error, transfer aborted."},
        {4, 258, 0x1234, "Uknown NAK Failure Code: 0x1234"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Bench bench;
        SVirtualPanelFaults faults;
        faults.nakFileType = row.fileType;
        faults.nakFunction = row.function;
        faults.nakCode = row.code;
        bench.panel.SetFaults(faults);
        ASSERT_EQ(bench.Send("file.bin", MakeBytes(5000, 2)), 1);
        ASSERT_TRUE(bench.status.WaitForEnd());
        ASSERT_EQ(bench.status.errors.size(), 1u);
        EXPECT_EQ(bench.status.errors[0], std::string("Transfer Aborted - ") + row.text);
        // The refusal may be told a moment before the transfer has wound down.
        for (int i = 0; i < 200 && bench.transfer.IsBusy(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The loop above gives the transfer up to two seconds (200 waits of 10 ms) to become idle.
        EXPECT_FALSE(bench.transfer.IsBusy());
        EXPECT_FALSE(RavlinTestSupport::FileExists(bench.device.File("file.bin")));
    }
    EXPECT_EQ(CHCLPFileTransferSM::NakReasonText(11, 1), "Invalid D:P:S for IRL File.");
}

TEST(FileTransfer, EndsWithATextWhenTheDeviceAcceptsBlocksOfNoBytes)
{
    Bench bench;
    SVirtualPanelFaults faults;
    faults.blockSizeZero = true;
    bench.panel.SetFaults(faults);
    ASSERT_EQ(bench.Send("file.bin", MakeBytes(100, 2)), 1);
    ASSERT_TRUE(bench.status.WaitForEnd());
    ASSERT_EQ(bench.status.errors.size(), 1u);
    EXPECT_EQ(bench.status.errors[0], "Transfer Aborted - Device reported a block size of 0.");
    // Blocks of zero bytes could never carry the 100 bytes across, so the transfer must end before
    // the first data block.
    EXPECT_EQ(bench.DataBlocksSent(), 0);
}

TEST(FileTransfer, SerialLinksTrackEveryAcknowledgement)
{
    Bench tcp;
    ASSERT_EQ(tcp.Send("a.bin", "abc"), 1);
    ASSERT_TRUE(tcp.status.WaitForEnd());
    EXPECT_FALSE(tcp.link.AckTracking());
    Bench serial(CFileTransferLink::kSerialTransport);
    ASSERT_EQ(serial.Send("a.bin", "abc"), 1);
    ASSERT_TRUE(serial.status.WaitForEnd());
    EXPECT_TRUE(serial.link.AckTracking());
}

TEST(FileTransfer, IgnoresAnswersFromOtherDevices)
{
    Bench bench;
    CVirtualPanel stranger(kPanelDevice + 1, kPanelSystem, bench.device.Path());
    ASSERT_EQ(bench.Send("a.bin", "abc"), 1);
    ASSERT_TRUE(bench.status.WaitForEnd());
    // Reset so that a completion wrongly accepted from the other device would show up as 1.
    bench.status.completed = 0;
    // A transfer-complete from another device while idle changes nothing.
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    CHCLPFileTransferMsg forged(10001, 0, 1, kPanelDevice + 1, 1, kPanelSystem, 4, 5, fixed, nullptr, 0);
    bench.link.Inject(Bytes(forged.GetPacket(), forged.GetPacket() + forged.GetPacketLength()));
    // Drained before the check, so that a count of zero means the message was ignored and not that
    // it was still on its way.
    bench.link.Drain();
    EXPECT_EQ(bench.status.completed, 0);
}
