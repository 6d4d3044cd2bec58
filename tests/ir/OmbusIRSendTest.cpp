// IR send over the legacy bus through the front end: the command, header,
// chunk and checksum sequence against a device double, the compression
// check, progress and failure texts, cancel, a missing answer and a second
// send while one runs.
#include "IRTestSupport.h"
#include "OmbusIRTestSupport.h"
#include "ir/COmbusIR.h"
#include "ir/CSendOmbusIR.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace OmbusTest;
using IRTest::MakePattern;

// Runs whole sends through COmbusIR::SendIR and compares what reached a DeviceDouble, in order,
// with the expected bytes, messages and texts. The double only queues its answers, so a send
// stands still when SendIR returns; Pump then hands the answers over, and the next steps are sent
// from inside that call. A test can therefore cancel a send or try a second one between SendIR and
// Pump. An SFixture holds the state of one sender, and the device's rule picks the step that is
// refused. More than sixteen values from Times make a pattern that goes out raw.
std::vector<std::uint16_t> Times(std::size_t count, std::uint16_t first)
{
    std::vector<std::uint16_t> times;
    for (std::size_t i = 0; i < count; ++i) times.push_back(static_cast<std::uint16_t>(first + 37 * i));
    return times;
}

// Members are destroyed in reverse order, so ir, declared last, goes first, while the device, the
// events and the pause recorder are still there. Keep it at the end.
struct SFixture {
    SFixture()
    {
        ir.SetConnection(&device);
        ir.SetEvents(&events);
    }
    std::string Irl(const IR::CHandControl& set)
    {
        const std::string path = folder.File("codes.irl");
        EXPECT_TRUE(WriteIrl(set, path));
        return path;
    }
    IRTest::ScopedTrace trace;
    ScopedPauses pauses;
    RavlinTestSupport::ScopedTempFolder folder;
    DeviceDouble device;
    RecordingEvents events;
    IR::COmbusIR ir;
};

std::uint16_t Sum(const Bytes& bytes)
{
    std::uint16_t sum = 0;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint16_t>(sum + b);
    return sum;
}

TEST(OmbusIRSend, OneUncompressedPatternGoesAsCommandsHeaderChunksAndChecksum)
{
    SFixture f;
    f.device.compression = false;
    IR::CHandControl set;
    IR::CIRFunction function;
    function.AddPattern(MakePattern(Times(40, 300), 38, 1, 2, 3));
    set.AddFunction(300, function);
    ASSERT_TRUE(f.ir.SendIR(f.Irl(set), 70, true));
    f.device.Pump(f.ir);
    EXPECT_EQ(f.events.Events(), std::vector<std::string>{"complete"});

    Bytes data;
    for (std::uint16_t t : Times(40, 300)) data.insert(data.end(), {static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)});
    // Five 16-bit words, high byte first. 0x005A is 90, the 10 header bytes and 80 time bytes;
    // carrier, repeat start, repeat end and repeat count follow as given to MakePattern. The 0x5C
    // in the commands is 92 because it takes in the two checksum bytes too.
    const Bytes header = {0x00, 0x5A, 0x00, 38, 0x00, 1, 0x00, 2, 0x00, 3};
    const auto checksum = static_cast<std::uint16_t>(~(0 + Sum(header) + Sum(data)));
    // The commands hold only the low byte of function number 300 (0x012C). The 80 time bytes leave
    // as 32, 32 and 16; the double answers neither the header nor the 16-byte chunk, so the sender
    // has to go on from both by itself.
    const std::vector<Bytes> expected = {
        {0xAF, 0xE0, 0x17, 0, 0, 0},
        {0xAF, 0xE0, 0x14, 0x43, 0x4C, 0x52},
        {0xAF, 0xE0, 0x10, 0x2C, 0x00, 0x5C},
        {0xAF, 0xE0, 0x11, 0x2C, 0x00, 0x5C, 0x00},
        header,
        Bytes(data.begin(), data.begin() + 32),
        Bytes(data.begin() + 32, data.begin() + 64),
        Bytes(data.begin() + 64, data.end()),
        {static_cast<std::uint8_t>(checksum >> 8), static_cast<std::uint8_t>(checksum)},
    };
    EXPECT_EQ(f.device.SentBytes(), expected);
    // Pass-through to device 70 before, left after.
    EXPECT_EQ(f.device.Messages(), (std::vector<std::string>{"PASS 70\r", "++\x1B\x1B"}));
    ASSERT_FALSE(f.events.progress.empty());
    EXPECT_EQ(f.events.progress.front().text, "Clearing Memory...");
    EXPECT_EQ(f.events.progress.back().text, "Sending Checksum");
    EXPECT_EQ(f.events.progress.back().first, 92);
    EXPECT_EQ(f.events.progress.back().second, 92);
    bool named = false;
    for (const auto& p : f.events.progress) named = named || p.text == "Sending IR Function 300";
    EXPECT_TRUE(named);
    // The memory was cleared and then 250 ms waited; one pause after the header.
    EXPECT_EQ(f.pauses.Pauses(), std::vector<unsigned>({250, 250}));
}

TEST(OmbusIRSend, ACompressingDeviceGetsCompressedPatternsAndTheRestAsTheyAre)
{
    SFixture f;
    IR::CHandControl set;
    IR::CIRFunction function;
    function.AddPattern(MakePattern({500, 1000, 500}, 40));
    // Seventeen distinct times do not compress.
    function.AddPattern(MakePattern(Times(17, 100), 40));
    set.AddFunction(9, function);
    ASSERT_TRUE(f.ir.SendIR(f.Irl(set), 70, false));
    f.device.Pump(f.ir);
    EXPECT_EQ(f.events.Events(), std::vector<std::string>{"complete"});
    EXPECT_TRUE(f.device.Messages().empty());
    std::vector<std::uint8_t> compressed;
    std::uint8_t flags = 0;
    ASSERT_TRUE(MakePattern({500, 1000, 500}).Compress(compressed, &flags));
    EXPECT_EQ(flags, 0x81);
    const std::vector<Bytes> sent = f.device.SentBytes();
    ASSERT_GE(sent.size(), 8u);
    // Two patterns need two headers but one checksum: 2 + 20 + 7 + 34 = 63. The 7 is the
    // compressed {500, 1000, 500}: a count byte, two table entries of two bytes and two index
    // bytes.
    const std::uint16_t size = static_cast<std::uint16_t>(2 + 20 + compressed.size() + 34);
    EXPECT_EQ(sent[2], (Bytes{0xAF, 0xE0, 0x10, 9, static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)}));
    EXPECT_EQ(sent[3].back(), 1);  // two patterns
    // Byte 8, the high half of the repeat count word, carries the compression flags: 0x81 for an
    // odd number of indices, here three, and 0 for the pattern sent raw.
    EXPECT_EQ(sent[4][8], 0x81);
    EXPECT_EQ(sent[5], Bytes(compressed.begin(), compressed.end()));
    EXPECT_EQ(sent[6][8], 0x00);
    EXPECT_EQ(sent[6][1], 34 + 10);
}

TEST(OmbusIRSend, FailuresEndWithTheirTextAndLeavePassThru)
{
    struct Row {
        const char* name;
        std::function<void(SFixture&)> setUp;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"auto-baud", [](SFixture& f) { f.device.autoBaud = false; }, "Failed on AutoBaud!\n"},
        {"no file", [](SFixture&) {}, "Failed to open IR file!"},
        {"clear memory refused",
         [](SFixture& f) {
             // Refuses one command and leaves the others to DefaultAnswer, so the send gets as far
             // as the step under test. Send runs the rule with the device's lock held;
             // DefaultAnswer may be called because it takes no lock.
             f.device.rule = [&f](const Bytes& s) { return s.size() == 6 && s[2] == 0x14 ? Bytes{0x00} : f.device.DefaultAnswer(s); };
         },
         "Failed on clear memory!"},
        {"no room",
         [](SFixture& f) {
             f.device.rule = [&f](const Bytes& s) { return s.size() == 6 && s[2] == 0x10 ? Bytes{0x00} : f.device.DefaultAnswer(s); };
         },
         "There is not enough free space!"},
        {"block refused",
         [](SFixture& f) {
             f.device.rule = [&f](const Bytes& s) { return s.size() == 32 ? Bytes{0x15} : f.device.DefaultAnswer(s); };
         },
         "Master failed to acknowledge IR block #0!\n"},
        {"sends fail", [](SFixture& f) { f.device.failSends = true; }, "Failed on Compression support check!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SFixture f;
        row.setUp(f);
        IR::CHandControl set;
        IR::CIRFunction function;
        function.AddPattern(MakePattern(Times(40, 300)));
        set.AddFunction(4, function);
        const std::string path = std::string(row.name) == "no file" ? f.folder.File("missing.irl") : f.Irl(set);
        // The result is not checked: a refusal by the device reaches the sender only in Pump,
        // after SendIR has returned.
        f.ir.SendIR(path, 70, true);
        f.device.Pump(f.ir);
        EXPECT_EQ(f.events.Events(), std::vector<std::string>{"error " + row.error});
        EXPECT_TRUE(f.ir.Sender().IsIdle());
        const std::vector<std::string> messages = f.device.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "++\x1B\x1B");
        EXPECT_EQ(f.ir.Sender().GetLastError(), row.error);
    }
}

TEST(OmbusIRSend, AChecksumDeliveryWithoutItsAnswerWaitsForTheNextOne)
{
    SFixture f;
    int checksums = 0;
    f.device.rule = [&](const Bytes& s) {
        // The size is tested first, so only two-byte sends advance the counter. The first checksum
        // gets a byte other than 0xBC, the second goes to DefaultAnswer.
        if (s.size() == 2 && checksums++ == 0) return Bytes{0x42};
        return f.device.DefaultAnswer(s);
    };
    IR::CHandControl set;
    IR::CIRFunction one, two;
    one.AddPattern(MakePattern({1, 2, 3}));
    two.AddPattern(MakePattern({4, 5, 6}));
    set.AddFunction(1, one);
    set.AddFunction(2, two);
    ASSERT_TRUE(f.ir.SendIR(f.Irl(set), 70, false));
    f.device.Pump(f.ir);
    EXPECT_TRUE(f.events.Events().empty());
    // The late 0xBC lets the second function start; the rule answers that one within the same
    // Pump.
    f.device.Queue({0xBC});
    f.device.Pump(f.ir);
    EXPECT_EQ(f.events.Events(), std::vector<std::string>{"complete"});
    int requests = 0;
    for (const Bytes& s : f.device.SentBytes()) requests += s.size() == 6 && s[2] == 0x10;
    EXPECT_EQ(requests, 2);
}

TEST(OmbusIRSend, ASecondSendIsRefusedACancelStopsAndSilenceTimesOut)
{
    SFixture f;
    IR::CHandControl set;
    IR::CIRFunction function;
    function.AddPattern(MakePattern(Times(10, 50)));
    set.AddFunction(1, function);
    const std::string path = f.Irl(set);
    ASSERT_TRUE(f.ir.SendIR(path, 70, true));
    // The answers wait: a second send is refused and the first goes on.
    EXPECT_FALSE(f.ir.SendIR(path, 70, true));
    EXPECT_TRUE(f.events.Events().empty());
    f.device.Pump(f.ir);
    EXPECT_EQ(f.events.Events(), std::vector<std::string>{"complete"});

    // Cancel in the middle: pass-through left, no completion, 500 ms waited.
    SFixture c;
    ASSERT_TRUE(c.ir.SendIR(c.Irl(set), 70, true));
    c.ir.CancelSend();
    EXPECT_TRUE(c.ir.Sender().IsIdle());
    // The answer to the first command is still queued and now reaches an idle sender, which must
    // report nothing.
    c.device.Pump(c.ir);
    EXPECT_TRUE(c.events.Events().empty());
    EXPECT_EQ(c.device.Messages().back(), "++\x1B\x1B");
    // The pause hook is shared and the newest fixture holds it, so c records this pause although f
    // still exists.
    EXPECT_EQ(c.pauses.Pauses().back(), 500u);

    // No answer at all: the time-out ends the send with its text, reported
    // once pass-through is left and the sender is idle again.
    SFixture s;
    bool idleAtError = false;
    std::string lastAtError;
    // Both variables are written before the event is recorded under the events' lock, and
    // WaitForEnd finds the event under that lock, so they can be read afterwards even if the
    // report comes from another thread.
    s.events.onError = [&] {
        idleAtError = s.ir.Sender().IsIdle();
        const std::vector<std::string> messages = s.device.Messages();
        lastAtError = messages.empty() ? std::string() : messages.back();
    };
    s.ir.Sender().SetAnswerTimeout(100);
    // No Pump follows, so the queued answer stays undelivered, which is silence to the sender.
    ASSERT_TRUE(s.ir.SendIR(s.Irl(set), 70, true));
    ASSERT_TRUE(s.events.WaitForEnd());
    EXPECT_EQ(s.events.Events(), std::vector<std::string>{"error No answer from the device!"});
    EXPECT_TRUE(idleAtError);
    EXPECT_EQ(lastAtError, "++\x1B\x1B");
    EXPECT_TRUE(s.ir.Sender().IsIdle());
    EXPECT_EQ(s.device.Messages().back(), "++\x1B\x1B");
}

TEST(OmbusIRSend, FunctionSizesCountTheBytesAsSent)
{
    IR::CIRFunction function;
    function.AddPattern(MakePattern(Times(40, 300)));
    EXPECT_EQ(IR::CSendOmbusIR::FunctionSize(function, false), 92);
    function.AddPattern(MakePattern({7, 7, 7, 7}));
    std::vector<std::uint8_t> compressed;
    ASSERT_TRUE(MakePattern({7, 7, 7, 7}).Compress(compressed));
    // Forty distinct times do not compress and go as they are.
    EXPECT_EQ(IR::CSendOmbusIR::FunctionSize(function, true), 2 + 20 + 80 + compressed.size());
}

}  // namespace
