// The legacy transfers of the file-transfer front end: the load commands
// by file kind (and the kinds refused), XModem through the pass-through
// channel to lrzsz's rx and from its sx, and the source upload with its
// LZW expansion.
#include "../CommTestSupport.h"
#include "CPassThruBridge.h"

#include "comm/CHCLPFileTransfer.h"
#include "comm/LegacyPause.h"
#include "comm/CLzwCompressor.h"
#include "comm/CXModemStateMachine.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

using namespace CommLink;
using CommTest::SSentMsg;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The bridge is built with the same number, so its memory answers and its bytes from the device
// belong to the device under transfer.
constexpr std::uint16_t kLegacyDevice = 85;

// Callbacks can come from the bridge's reader thread or from the thread that times the end of a
// transfer, while the test polls from its own. The lists are therefore guarded and handed out as
// copies, and the completion count is atomic.
struct Status : CHCLPFileTransferStatus {
    void OnTransferProgress(const std::string& text, std::uint32_t, std::uint32_t) override
    {
        std::lock_guard guard(lock);
        progress.push_back(text);
    }
    void OnTransferError(const std::string& text) override
    {
        std::lock_guard guard(lock);
        errors.push_back(text);
    }
    void OnTransferComplete() override { ++completed; }
    std::vector<std::string> Errors()
    {
        std::lock_guard guard(lock);
        return errors;
    }
    std::string LastProgress()
    {
        std::lock_guard guard(lock);
        return progress.empty() ? std::string() : progress.back();
    }
    std::mutex lock;
    std::vector<std::string> progress, errors;
    std::atomic<int> completed{0};
};

Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    // The product alone repeats every 256 bytes. The shifted index changes that: byte 0 is 3 while
    // byte 256 is 3 ^ 8 = 11, so a lost, repeated or swapped block shows up in a comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) ^ (i >> 5));
    return bytes;
}

// "id:text" of each message, the pass-through switch as "passthru on/off",
// one-byte strings as their byte in hexadecimal.
std::vector<std::string> Story(const std::vector<SSentMsg>& sent)
{
    std::vector<std::string> lines;
    for (const SSentMsg& m : sent) {
        char line[64];
        // Any nonzero switch byte counts as on; a message too short to have one reads as off.
        if (m.id == 0x0584) {
            lines.push_back(m.data.size() > 8 && m.data[8] ? "passthru on" : "passthru off");
        } else if ((m.id == 0x000B || m.id == 0x000C) && m.data.size() >= 9 && ReadBE16(m.data.data() + 7) == 1) {
            // A one-byte string is mostly a control byte of XModem or a wake-up key, so 0x43 in a
            // message 0x000B becomes "000b:43". Longer texts keep their characters, as in
            // "000c:LOAD\r".
            std::snprintf(line, sizeof line, "%04x:%02x", m.id, m.data[9]);
            lines.push_back(line);
        } else {
            // Zero bytes at the end are taken off so that the text compares with plain literals.
            std::string text = m.Text();
            while (!text.empty() && text.back() == '\0') text.pop_back();
            std::snprintf(line, sizeof line, "%04x:", m.id);
            lines.push_back(line + text);
        }
    }
    return lines;
}

}  // namespace

TEST(LegacyTransfer, LoadCommandsByFileKindAndTheRefusedKinds)
{
    enum Call { kSend, kReceive, kLoad };
    struct Row {
        Call call;
        const char* name;
        int kind;   // kind argument, or the load flags
        // Used by the load-file calls only. A slot other than 0 turns both flash commands into
        // SFLASH followed by the slot number.
        int slot;
        int started;
        std::vector<std::string> story;
    };
    // Escape and carriage return, sent three times before LOAD or SEND when a program file is
    // transferred by its kind. The load-file calls send their command without them.
    const std::string wake[] = {"000b:1b", "000b:0d"};
    // Kind 0 leaves the choice to the extension in either letter case; another kind overrides it,
    // so x.abc with kind 2 is sent like a .tok file and x.rvl with kind 6 is refused. A refused
    // call has an empty story because it must send nothing at all. Receiving stories end with
    // 0x43, the letter C, with which an XModem receiver asks for blocks with a CRC.
    const std::vector<Row> rows = {
        {kSend, "x.rvl", 0, 0, 1, {"passthru on", wake[0], wake[1], wake[0], wake[1], wake[0], wake[1], "000c:LOAD\r"}},
        {kSend, "X.TOK", 0, 0, 1, {"000c:MMON", "passthru on", "000b:*!09!\r\n", "000b:*!01!\r"}},
        {kSend, "x.abc", 2, 0, 1, {"000c:MMON", "passthru on", "000b:*!09!\r\n", "000b:*!01!\r"}},
        {kSend, "x.fms", 0, 0, 1, {"passthru on", "000c:#(13)\r"}},
        {kSend, "x.abf", 0, 0, 1, {"passthru on", "000c:#(15)\r"}},
        {kSend, "X.TSK", 0, 0, 0, {}},
        {kSend, "x.rvl", 6, 0, 0, {}},
        {kSend, "x.txt", 0, 0, 0, {}},
        {kReceive, "x.rvl", 0, 0, 1,
         {"passthru on", wake[0], wake[1], wake[0], wake[1], wake[0], wake[1], "000b:SEND\r", "000b:43"}},
        {kReceive, "x.vro", 0, 0, 1, {"000c:MMON", "passthru on", "000b:*!02!\r", "000b:43"}},
        {kReceive, "x.fms", 0, 0, 1, {"passthru on", "000c:#(14)\r", "000b:43"}},
        {kReceive, "x.abf", 0, 0, 0, {}},
        {kLoad, "x.bin", 0, 0, 1, {"passthru on", "000c:LOAD\r"}},
        {kLoad, "x.bin", 2, 0, 1, {"passthru on", "000c:BLOAD\r"}},
        {kLoad, "x.bin", 1, 0, 1, {"passthru on", "000c:DFLASH\r"}},
        {kLoad, "x.bin", 3, 0, 1, {"passthru on", "000c:BFLASH\r"}},
        {kLoad, "x.bin", 1, 4, 1, {"passthru on", "000c:SFLASH4\r"}},
        {kLoad, "x.bin", 3, 2, 1, {"passthru on", "000c:SFLASH2\r"}},
    };
    RavlinTestSupport::ScopedTempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.call) + " " + std::to_string(row.kind));
        const std::string path = folder.File(row.name);
        CommTest::WriteFileBytes(path, Pattern(300));
        CommTest::CPassThruBridge bridge(kLegacyDevice, nullptr);
        // Equal is enough: 300 bytes free accept a file of 300 bytes. The test after this one
        // covers one byte too few.
        bridge.memoryAnswer = 300;  // just the file's size free
        CommTest::QuickLegacyPauses pauses;
        CHCLPFileTransfer transfer(&bridge);
        // An empty function replaces the front end's waits, so the rows run without delay.
        transfer.SetPause([](int) {});
        int started = 0;
        switch (row.call) {
        case kSend: started = transfer.SendLegacyFile(path, kLegacyDevice, 1, 1, row.kind); break;
        case kReceive: started = transfer.ReceiveLegacyFile(path, kLegacyDevice, 1, 1, row.kind); break;
        case kLoad: started = transfer.SendLegacyLoadFile(path, kLegacyDevice, 1, 1, row.kind, row.slot); break;
        }
        EXPECT_EQ(started, row.started);
        // No device answers on this bridge, so a transfer that started is still under way here.
        EXPECT_EQ(transfer.IsBusy(), row.started == 1);
        EXPECT_EQ(Story(bridge.Sent()), row.story);
    }
}

TEST(LegacyTransfer, ASourceSendWithoutAMemoryAnswerOrWithTooLittleMemoryDoesNotStart)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CommTest::WriteFileBytes(folder.File("x.tok"), Pattern(100));
    struct Row {
        long free;
        std::string error;
        int asks;
    };
    // A silent device is asked five times before the send gives up. One that reports 99 bytes for
    // a file of 100 is asked once, since its answer is final.
    const Row rows[] = {{-1, "Failed to receive memory response!", 5}, {99, "The device does not have enough memory!", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        CommTest::CPassThruBridge bridge(kLegacyDevice, nullptr);
        bridge.memoryAnswer = row.free;
        CommTest::QuickLegacyPauses pauses;
        Status status;
        CHCLPFileTransfer transfer(&bridge);
        transfer.SetPause([](int) {});
        transfer.SetStatusListener(&status);
        EXPECT_EQ(transfer.SendLegacyFile(folder.File("x.tok"), kLegacyDevice, 1, 1, 0), 0);
        EXPECT_FALSE(transfer.IsBusy());
        EXPECT_EQ(status.Errors(), std::vector<std::string>{row.error});
        // The controller's master mode and the channel are switched back.
        std::vector<std::string> expected = {"000c:MMON", "passthru on"};
        expected.insert(expected.end(), static_cast<std::size_t>(row.asks), "000b:*!09!\r\n");
        // Undone in the reverse order of the start: first the channel, then the master mode.
        expected.insert(expected.end(), {"passthru off", "000c:MMOFF"});
        EXPECT_EQ(Story(bridge.Sent()), expected);
    }
}

TEST(LegacyTransfer, AStartThatFailsClosesWhatItOpenedAndLeavesTheFrontEndFree)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CommTest::WriteFileBytes(folder.File("x.rvl"), Pattern(10));
    struct Row {
        std::uint16_t failing;
        std::vector<std::string> story;
    };
    // The pass-through channel refused; the load command refused after it opened.
    const Row rows[] = {{0x0584, {"passthru on"}}, {0x000C, {"passthru on", "000c:LOAD\r", "passthru off"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failing);
        CommTest::CPassThruBridge bridge(kLegacyDevice, nullptr);
        bridge.failId = row.failing;
        CHCLPFileTransfer transfer(&bridge);
        transfer.SetPause([](int) {});
        EXPECT_EQ(transfer.SendLegacyLoadFile(folder.File("x.rvl"), kLegacyDevice, 1, 1, 0, 0), 0);
        EXPECT_FALSE(transfer.IsBusy());
        // A leftover legacy mode would make the front end treat later traffic as part of a
        // transfer that does not exist.
        EXPECT_FALSE(transfer.IsLegacyMode());
        EXPECT_EQ(Story(bridge.Sent()), row.story);
    }
}

TEST(LegacyTransfer, SendsThroughThePassThroughChannelToRx)
{
    // 300 bytes need padding to fill their third block of 128, while 256 fill two blocks exactly
    // and must not gain an empty third.
    for (std::size_t size : {300u, 256u}) {
        SCOPED_TRACE(size);
        CommTest::PtyPair pty;
        ASSERT_TRUE(pty.Ready());
        CommTest::ChildProcess rx;
        const Bytes file = Pattern(size);
        CommTest::WriteFileBytes(pty.File("program.bin"), file);
        Status status;
        {
            // The bridge is declared before the transfer, so the transfer goes first, and the
            // bridge's destructor then joins the reader thread while the pseudo-terminal still
            // exists.
            CommTest::CPassThruBridge bridge(kLegacyDevice, &pty);
            CHCLPFileTransfer transfer(&bridge);
            transfer.SetStatusListener(&status);
            ASSERT_EQ(transfer.SendLegacyLoadFile(pty.File("program.bin"), kLegacyDevice, 1, 1, 0, 0), 1);
            // The device asks for the file once it has the load command.
            ASSERT_TRUE(rx.Start({"rx", "-c", "-b", "received.bin"}, pty.PeerPath(), pty.File("rx.log"), pty.Folder()));
            int exit = -1;
            // A wait of 0 ms only looks: -1 means that rx is still running, and any other value is
            // its exit code, kept for the check below.
            ASSERT_TRUE(RavlinTestSupport::PollUntil([&] { return (exit = rx.Wait(std::chrono::milliseconds(0))) != -1; },
                                                     std::chrono::milliseconds(90000)))
                << RavlinTestSupport::ReadTextFile(pty.File("rx.log"));
            EXPECT_EQ(exit, 0);
            // The end is reported once rx has acknowledged it.
            EXPECT_TRUE(RavlinTestSupport::PollUntil([&] { return status.completed.load() == 1; }));
            EXPECT_TRUE(status.Errors().empty());
            EXPECT_FALSE(transfer.IsBusy());
            // The channel is closed at the end; only rx's extra EOT may follow.
            std::vector<std::string> story = Story(bridge.Sent());
            while (!story.empty() && story.back() == "000b:04") story.pop_back();
            // Needed before back(), which is undefined on an empty vector.
            ASSERT_FALSE(story.empty());
            EXPECT_EQ(story.back(), "passthru off");
        }
        const std::string done = "Transfer Complete - " + std::to_string(size) + " of " + std::to_string(size) +
                                 " Bytes Transferred";
        // The progress counts the bytes of the file, not the padding, so 300 is reported although
        // 384 went over the line.
        EXPECT_EQ(status.LastProgress(), done);
        Bytes expected = file;
        // XModem carries no file length, so rx keeps the padding: (300 + 127) / 128 * 128 = 384,
        // and (256 + 127) / 128 * 128 = 256. The added bytes are zeros.
        expected.resize((size + 127) / 128 * 128, 0);
        EXPECT_EQ(CommTest::ReadFileBytes(pty.File("received.bin")), expected);
    }
}

TEST(LegacyTransfer, ReceivesThroughThePassThroughChannelFromSx)
{
    CommTest::PtyPair pty;
    ASSERT_TRUE(pty.Ready());
    const Bytes file = Pattern(300);
    CommTest::WriteFileBytes(pty.File("send.bin"), file);
    CommTest::ChildProcess sx;
    // Can be started before the transfer, since an XModem sender waits until the receiver asks for
    // the first block.
    ASSERT_TRUE(sx.Start({"sx", "-b", "-t", "10", "send.bin"}, pty.PeerPath(), pty.File("sx.log"), pty.Folder()));
    Status status;
    const std::string local = pty.File("program.rvl");
    {
        CommTest::CPassThruBridge bridge(kLegacyDevice, &pty);
        CHCLPFileTransfer transfer(&bridge);
        transfer.SetStatusListener(&status);
        ASSERT_EQ(transfer.ReceiveLegacyFile(local, kLegacyDevice, 1, 1, 0), 1);
        // A program file takes three EOTs to end; the source upload further down takes two.
        EXPECT_EQ(transfer.XModem().GetEOTsToEnd(), 3);
        ASSERT_TRUE(RavlinTestSupport::PollUntil([&] { return status.completed.load() == 1 || !status.Errors().empty(); },
                                                 std::chrono::milliseconds(90000)))
            << RavlinTestSupport::ReadTextFile(pty.File("sx.log"));
        EXPECT_TRUE(status.Errors().empty());
        // Waited for inside the block because the acknowledgement that lets sx finish travels
        // through the bridge.
        EXPECT_EQ(sx.Wait(std::chrono::seconds(20)), 0);
    }
    const Bytes got = CommTest::ReadFileBytes(local);
    // Three whole blocks: the receiver cannot tell the padding from the data and keeps it, so only
    // the first 300 bytes are compared.
    ASSERT_EQ(got.size(), 384u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), got.begin()));
}

namespace {

// The blocks of a source upload: the compressed length (big-endian), then
// the compressed bytes from byte 2 on, zero-padded to whole blocks.
Bytes SourceUpload(const Bytes& compressed, bool protectedSource, std::uint16_t length)
{
    // The length is a separate argument so that a test can announce 0 and still send the same
    // bytes.
    Bytes body = {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    body.insert(body.end(), compressed.begin(), compressed.end());
    // Byte 2 is the first compressed byte. The first LZW code is a plain character below 256, so
    // the top four bits of its 12 are zero and bit 0x80 is free to carry the protection mark.
    if (protectedSource) body[2] |= 0x80;
    body.resize((body.size() + 127) / 128 * 128, 0);
    Bytes stream;
    for (std::size_t at = 0, n = 1; at < body.size(); at += 128, ++n) {
        // Block numbers start at 1, and the third byte is the complement of the second, by which
        // the receiver checks the number.
        Bytes frame = {0x01, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(255 - n)};
        frame.insert(frame.end(), body.begin() + static_cast<std::ptrdiff_t>(at),
                     body.begin() + static_cast<std::ptrdiff_t>(at + 128));
        // The CRC covers the 128 data bytes only, not the three header bytes, and follows them
        // high byte first.
        const std::uint16_t crc = CXModemStateMachine::Crc16(frame.data() + 3, 128);
        frame.push_back(static_cast<std::uint8_t>(crc >> 8));
        frame.push_back(static_cast<std::uint8_t>(crc));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // Two EOTs, as many as the receiver needs to end a source upload.
    stream.push_back(0x04);
    stream.push_back(0x04);
    return stream;
}

}  // namespace

TEST(LegacyTransfer, SourceUploadIsExpandedInPlaceOrRefusedWithItsReason)
{
    RavlinTestSupport::ScopedTempFolder folder;
    std::string source;
    // The lines end in a carriage return alone, because the expander adds the line feed. Only
    // seven different lines occur, so the text compresses well but still fills more than one
    // block.
    for (int line = 0; line < 60; ++line) source += "DEFINE_CALL 'LINE " + std::to_string(line % 7) + "'\r";
    CommTest::WriteFileBytes(folder.File("source.txt"), Bytes(source.begin(), source.end()));
    ASSERT_EQ(CLzwCompressor().Compress(folder.File("source.txt")), 0);
    const Bytes compressed = CommTest::ReadFileBytes(folder.File(CLzwCompressor::kOutputName));
    ASSERT_GT(compressed.size(), 128u);  // more than one block
    std::string expanded;
    // Builds the text the upload has to end as, with a line feed after each carriage return.
    for (char c : source) {
        expanded.push_back(c);
        if (c == '\r') expanded.push_back('\n');
    }
    struct Row {
        bool protectedSource;
        std::uint16_t length;
        std::string error;
    };
    const auto length = static_cast<std::uint16_t>(compressed.size());
    // The second row differs from the first only in the protection bit and the third only in the
    // length, so each error can be traced to a single field of the upload.
    for (const Row& row : {Row{false, length, ""}, Row{true, length, "Source code requires Password or Password is invalid!"},
                           Row{false, 0, "No source code is available!"}}) {
        SCOPED_TRACE(row.error);
        CommTest::CPassThruBridge bridge(kLegacyDevice, nullptr);
        Status status;
        CHCLPFileTransfer transfer(&bridge);
        transfer.SetPause([](int) {});
        transfer.SetStatusListener(&status);
        const std::string local = folder.File("upload.vro");
        // The .vro extension selects the source upload, which also switches the controller's
        // master mode and so ends with MMOFF.
        ASSERT_EQ(transfer.ReceiveLegacyFile(local, kLegacyDevice, 1, 1, 0), 1);
        EXPECT_EQ(transfer.XModem().GetEOTsToEnd(), 2);
        const Bytes stream = SourceUpload(compressed, row.protectedSource, row.length);
        // All frames and EOTs arrive in one message, so the receiver has to split them itself.
        // They are handled on this thread before the call returns, which is why nothing below
        // polls.
        bridge.FromDevice(stream.data(), static_cast<std::uint16_t>(stream.size()));
        const std::vector<std::string> story = Story(bridge.Sent());
        ASSERT_GE(story.size(), 2u);
        EXPECT_EQ(story[story.size() - 2], "passthru off");
        EXPECT_EQ(story.back(), "000c:MMOFF");
        if (row.error.empty()) {
            EXPECT_TRUE(status.Errors().empty());
            EXPECT_EQ(status.completed.load(), 1);
            const Bytes got = CommTest::ReadFileBytes(local);
            // The file named by the caller holds the expanded text itself; the compressed form
            // does not stay there.
            EXPECT_EQ(std::string(got.begin(), got.end()), expanded);
        } else {
            ASSERT_FALSE(status.Errors().empty());
            // The first error is the one that gives the reason; others may follow it.
            EXPECT_EQ(status.Errors().front(), row.error);
            EXPECT_EQ(status.completed.load(), 0);
        }
    }
}

TEST(LegacyTransfer, TheChannelStaysOpenAfterTheEotsUntilTheReceiverAcknowledgesOrStaysQuiet)
{
    struct Row {
        const char* name;
        Bytes answers;  // the device's bytes after the three EOTs
        int eots;       // EOTs sent in all
    };
    // 0x06 is the acknowledgement and ends the transfer after the three EOTs. 0x15 is a refusal
    // and draws one EOT more, which makes four. With no answer the three have to do, and the wait
    // for one runs out.
    const std::vector<Row> rows = {
        {"acknowledged", {0x06}, 3},
        {"a NAK first", {0x15, 0x06}, 4},
        {"quiet", {}, 3},
    };
    RavlinTestSupport::ScopedTempFolder folder;
    CommTest::WriteFileBytes(folder.File("x.bin"), Pattern(100));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommTest::CPassThruBridge bridge(kLegacyDevice, nullptr);
        CommTest::QuickLegacyPauses pauses;
        Status status;
        CHCLPFileTransfer transfer(&bridge);
        transfer.SetPause([](int) {});
        transfer.SetStatusListener(&status);
        ASSERT_EQ(transfer.SendLegacyLoadFile(folder.File("x.bin"), kLegacyDevice, 1, 1, 0, 0), 1);
        const std::uint8_t ask = 0x43, ack = 0x06;
        // The C asks for the first block. The file has 100 bytes and fits into one, so a single
        // acknowledgement brings the send to its EOTs.
        bridge.FromDevice(&ask, 1);
        bridge.FromDevice(&ack, 1);  // the one block is taken: the EOTs follow
        auto eots = [&] {
            int count = 0;
            for (const std::string& line : Story(bridge.Sent())) count += line == "000b:04" ? 1 : 0;
            return count;
        };
        EXPECT_EQ(eots(), 3);
        // The EOTs alone do not end the transfer: nothing is reported and the channel is open
        // until an answer comes or the wait is over.
        EXPECT_EQ(status.completed.load(), 0);
        EXPECT_NE(Story(bridge.Sent()).back(), "passthru off");
        const auto start = std::chrono::steady_clock::now();
        for (std::uint8_t byte : row.answers) bridge.FromDevice(&byte, 1);
        // Polled because the end of a quiet receiver is reported from another thread, when the
        // wait runs out.
        ASSERT_TRUE(RavlinTestSupport::PollUntil([&] { return status.completed.load() == 1; }));
        const auto waited = std::chrono::steady_clock::now() - start;
        // Only a quiet receiver costs the wait for its answer.
        if (row.answers.empty())
            EXPECT_GE(waited, std::chrono::milliseconds(2500));
        else
            EXPECT_LT(waited, std::chrono::milliseconds(2500));
        EXPECT_EQ(eots(), row.eots);
        EXPECT_EQ(Story(bridge.Sent()).back(), "passthru off");
        EXPECT_FALSE(transfer.IsBusy());
        EXPECT_EQ(status.LastProgress(), "Transfer Complete - 100 of 100 Bytes Transferred");
    }
}

namespace {

// A load-file send whose one block the device has taken: the three EOTs are
// out and the front end waits for the receiver's answer.
struct SEndingSend {
    // Everything here runs on the caller's thread, so the EOTs are out when the constructor
    // returns. The listener is only pointed to and has to outlive this object.
    explicit SEndingSend(const std::string& path, CHCLPFileTransferStatus* listener)
        : bridge(kLegacyDevice, nullptr), transfer(std::make_unique<CHCLPFileTransfer>(&bridge))
    {
        transfer->SetPause([](int) {});
        transfer->SetStatusListener(listener);
        // Kept for the test to check, since a fatal test assertion cannot be used in a
        // constructor.
        started = transfer->SendLegacyLoadFile(path, kLegacyDevice, 1, 1, 0, 0);
        const std::uint8_t ask = 0x43, ack = 0x06;
        bridge.FromDevice(&ask, 1);
        bridge.FromDevice(&ack, 1);
    }
    void Answer(std::uint8_t byte) { bridge.FromDevice(&byte, 1); }
    int Eots() const
    {
        int count = 0;
        for (const std::string& line : Story(bridge.Sent())) count += line == "000b:04" ? 1 : 0;
        return count;
    }
    // Looks at the last message only, so it turns true when the switch-off is the newest thing
    // sent.
    bool ChannelClosed() const { return Story(bridge.Sent()).back() == "passthru off"; }

    // Declared before the transfer that points to it, so it is destroyed later, and its messages
    // can still be read after a test has reset the transfer.
    CommTest::CPassThruBridge bridge;
    CommTest::QuickLegacyPauses pauses;
    // Held by pointer so that a test can destroy the front end alone, in the middle of the wait.
    std::unique_ptr<CHCLPFileTransfer> transfer;
    int started = 0;
};

}  // namespace

TEST(LegacyTransfer, AnEndWaitExpiryOvertakenByAnEotSentAgainForANakEndsNothing)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CommTest::WriteFileBytes(folder.File("x.bin"), Pattern(100));
    // After the stale expiry: the receiver acknowledges, or the new wait runs out.
    for (const bool acknowledged : {true, false}) {
        SCOPED_TRACE(acknowledged ? "acknowledged" : "quiet");
        Status status;
        SEndingSend send(folder.File("x.bin"), &status);
        ASSERT_EQ(send.started, 1);
        ASSERT_EQ(send.Eots(), 3);
        // The generation names one particular wait. An expiry brings the number of the wait it
        // belongs to, which lets the front end tell a stale one from the current one.
        const std::uint64_t first = send.transfer->GetEndWaitGeneration();
        EXPECT_NE(first, 0u);
        send.Answer(0x15);  // a NAK: one EOT more, and the wait starts again
        ASSERT_EQ(send.Eots(), 4);
        const std::uint64_t second = send.transfer->GetEndWaitGeneration();
        // Had the number stayed the same, the expiry delivered below would pass for that of the
        // new wait.
        EXPECT_NE(second, first);
        // The first wait's expiry, as the watchdog delivers it when it ran out
        // just as the NAK came: the transfer is still answering.
        send.transfer->OnEndAnswerWaitOver(first);
        // The stale expiry changed nothing: no end was reported, the transfer is still busy and
        // the channel is open for the receiver's answer.
        EXPECT_EQ(status.completed.load(), 0);
        EXPECT_TRUE(send.transfer->IsBusy());
        EXPECT_FALSE(send.ChannelClosed());
        if (acknowledged)
            send.Answer(0x06);
        else
            send.transfer->OnEndAnswerWaitOver(second);
        // Both ways to the end run on this thread, so the result can be read without polling.
        EXPECT_EQ(status.completed.load(), 1);
        EXPECT_TRUE(send.ChannelClosed());
        EXPECT_FALSE(send.transfer->IsBusy());
        EXPECT_EQ(status.LastProgress(), "Transfer Complete - 100 of 100 Bytes Transferred");
        // The end is taken once: a late expiry or answer ends nothing more.
        send.transfer->OnEndAnswerWaitOver(send.transfer->GetEndWaitGeneration());
        send.Answer(0x06);
        // A second count here would mean that the listener was told twice about the same transfer.
        EXPECT_EQ(status.completed.load(), 1);
    }
}

TEST(LegacyTransfer, DestroyingTheFrontEndDuringTheEndWaitEndsNothingAndWaitsForARunningExpiry)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CommTest::WriteFileBytes(folder.File("x.bin"), Pattern(100));
    {
        // Destroyed while the wait runs: its expiry never comes.
        Status status;
        SEndingSend send(folder.File("x.bin"), &status);
        ASSERT_EQ(send.started, 1);
        // Destroys only the front end; the bridge and the listener stay, so a late report would
        // still be seen.
        send.transfer.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(status.completed.load(), 0);
        // Destruction is not an end of the transfer: it reports no completion and sends no
        // switch-off for the channel.
        EXPECT_FALSE(send.ChannelClosed());
    }
    {
        // Destroyed while the quiet receiver's expiry reports the end on the
        // watchdog's thread: the destruction waits for it to return.
        struct HeldStatus : Status {
            void OnTransferComplete() override
            {
                // Set before blocking, as this is how the test learns that the expiry is inside
                // the callback.
                entered = true;
                std::unique_lock guard(holdLock);
                // The condition is checked before waiting and after each wake-up, so a release
                // that comes first or a spurious wake-up does no harm.
                released.wait(guard, [this] { return release; });
                Status::OnTransferComplete();
            }
            std::atomic<bool> entered{false};
            std::mutex holdLock;
            std::condition_variable released;
            bool release = false;
        } status;
        SEndingSend send(folder.File("x.bin"), &status);
        ASSERT_EQ(send.started, 1);
        // No answer is sent, so the callback is entered only when the real wait has run out.
        ASSERT_TRUE(RavlinTestSupport::PollUntil([&] { return status.entered.load(); }));
        std::atomic<bool> destroyed{false};
        // The destruction blocks until the callback returns, and this thread is the one that
        // releases it; resetting the transfer here would leave both waiting forever.
        std::thread destroyer([&] {
            send.transfer.reset();
            destroyed = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // After 100 ms the reset is still waiting for the held callback. Had it returned, the
        // expiry would be running on a destroyed object.
        EXPECT_FALSE(destroyed.load());
        {
            // Changed under the lock the waiter uses, so the change cannot fall between its check
            // and its sleep and leave it without a wake-up.
            std::lock_guard guard(status.holdLock);
            status.release = true;
        }
        status.released.notify_all();
        destroyer.join();
        EXPECT_TRUE(destroyed.load());
        // The held report is finished, not dropped: it is counted once, and the channel was closed
        // as in a normal end.
        EXPECT_EQ(status.completed.load(), 1);
        EXPECT_TRUE(send.ChannelClosed());
    }
}
