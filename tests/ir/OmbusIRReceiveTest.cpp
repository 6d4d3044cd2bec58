// IR receive (learn) over the legacy bus: the framed functions answered
// with ACK, NAK up to the limit or STOP, the result texts, byte-split
// input, subscribers, and the front end's code set written as IRL; the
// front end's channel and memory operations.
#include "IRTestSupport.h"
#include "OmbusIRTestSupport.h"
#include "comm/CFileReader.h"
#include "ir/CLearnedFunctionParser.h"
#include "ir/COmbusIR.h"
#include "ir/CReceiveOmbusIR.h"
#include "support/PollUntil.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace OmbusTest;

// The silence time-out ends a receive on the receiver's timer thread: the
// ends are read under the lock (Ends()) wherever that thread may write.
class RecordingSubscriber : public IR::CReceiveOmbusIREvents {
public:
    std::vector<std::string> ends;
    std::vector<std::int32_t> functions;
    void OnReceiveFailed(const char* text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        ends.push_back(std::string("failed ") + text);
    }
    void OnReceiveStatus(const char*, std::int32_t, std::int32_t function) override { functions.push_back(function); }
    void OnReceiveComplete() override
    {
        std::lock_guard<std::mutex> guard(lock);
        ends.push_back("complete");
    }
    // Returns a copy made under the lock, so the caller can look at it while the timer thread adds
    // another end.
    std::vector<std::string> Ends()
    {
        std::lock_guard<std::mutex> guard(lock);
        return ends;
    }
    std::mutex lock;
};

// One framed function: 0x01, number, length, body, checksum (or a given one).
Bytes Frame(std::uint8_t number, const Bytes& body, int checksum = -1)
{
    // The check is the inverted 16-bit sum of the body alone; the number and length are not in it.
    // Ten bytes 0 to 9 add up to 0x002D, so the check is 0xFFD2.
    std::uint16_t sum = 0;
    for (std::uint8_t b : body) sum = static_cast<std::uint16_t>(sum + b);
    // Any value from 0 up is sent as given, which lets a row ask for a checksum of zero; a
    // negative one means compute it.
    const std::uint16_t check = checksum >= 0 ? static_cast<std::uint16_t>(checksum) : static_cast<std::uint16_t>(~sum);
    // The length field is one more than the body, high byte first: ten body bytes are sent as 0x00
    // 0x0B.
    const auto length = static_cast<std::uint16_t>(body.size() + 1);
    Bytes frame = {0x01, number, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(static_cast<std::uint8_t>(check >> 8));
    frame.push_back(static_cast<std::uint8_t>(check));
    return frame;
}

Bytes Join(std::vector<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Bytes kTen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(OmbusIRReceive, FramesAreAnsweredAndTheResultTableEndsEachReceive)
{
    struct Row {
        const char* name;
        std::vector<Bytes> deliveries;
        Bytes answers;  // bytes sent after the start command
        std::string end;
        std::size_t functions;
    };
    // 0x1234 differs from the right check 0xFFD2, so each of the eleven frames is refused.
    std::vector<Bytes> elevenBad(11, Frame(5, kTen, 0x1234));
    const Bytes good = Frame(5, kTen);
    // A single 0x18 from the device ends the receive normally. A wrong checksum is answered with
    // 0x15 and may be repeated, but a zero checksum, a zero length or a wrong start byte ends the
    // receive at once with 0x18. Two frames in one delivery count as two functions and get one
    // 0x06.
    const std::vector<Row> rows = {
        {"end at once", {{0x18}}, {}, "complete", 0},
        {"one function", {good, {0x18}}, {0x06}, "complete", 1},
        {"bad then good", {Frame(5, kTen, 0x1234), good, {0x18}}, {0x15, 0x06}, "complete", 1},
        {"eleven bad", elevenBad, Bytes(10, 0x15), "failed Receive process aborted", 0},
        {"length split", {Bytes(good.begin(), good.begin() + 3), Bytes(good.begin() + 3, good.end()), {0x18}},
         {0x06}, "complete", 1},
        {"byte by byte", {}, {0x06}, "complete", 1},
        {"bad start", {{0x02}}, {0x18}, "failed Invalid function start", 0},
        {"two in one delivery", {Join({good, Frame(6, kTen)}), {0x18}}, {0x06}, "complete", 2},
        {"zero checksum", {Frame(5, kTen, 0)}, {0x18}, "failed Invalid Checksum", 0},
        {"zero length", {{0x01, 0x05, 0x00, 0x00}}, {0x18}, "failed Invalid total function bytes", 0},
    };
    // Each row is copied because two of them are completed below before use.
    for (Row row : rows) {
        SCOPED_TRACE(row.name);
        // The first ten bad frames get a NAK; the eleventh passes the limit and gets STOP, which
        // ends the receive.
        if (std::string(row.name) == "eleven bad") row.answers.push_back(0x18);
        if (std::string(row.name) == "byte by byte") {
            // One byte in each delivery means the receiver has to keep its state across calls at
            // every point of the frame.
            for (std::uint8_t b : good) row.deliveries.push_back({b});
            row.deliveries.push_back({0x18});
        }
        IRTest::ScopedTrace trace;
        ScopedPauses pauses;
        DeviceDouble device;
        // The device says nothing by itself, so what the receiver sees comes from the row's
        // deliveries alone.
        device.rule = [](const Bytes&) { return Bytes{}; };
        IR::CReceiveOmbusIR receiver;
        RecordingSubscriber subscriber;
        receiver.SetConnection(&device);
        ASSERT_EQ(receiver.Subscribe(&subscriber), S_OK);
        receiver.StartReceive();
        EXPECT_EQ(pauses.Pauses(), std::vector<unsigned>{2000});
        for (const Bytes& d : row.deliveries) receiver.OnHandleData(d.data(), static_cast<std::uint32_t>(d.size()), nullptr);
        const std::vector<Bytes> sent = device.SentBytes();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0], (Bytes{0xAF, 0xE0, 0x15, 0, 0, 0}));
        Bytes answers;
        // The first message is the start command. The others are joined, so the row fixes the
        // bytes and their order and not how they were divided into sends.
        for (std::size_t i = 1; i < sent.size(); ++i) answers.insert(answers.end(), sent[i].begin(), sent[i].end());
        EXPECT_EQ(answers, row.answers);
        EXPECT_EQ(subscriber.ends, std::vector<std::string>{row.end});
        EXPECT_EQ(receiver.GetFunctionCount(), row.functions);
        // Success and failure must both leave the receiver ready for another start.
        EXPECT_TRUE(receiver.IsIdle());
    }
}

TEST(OmbusIRReceive, CancelTimeoutDisconnectAndSubscribers)
{
    IRTest::ScopedTrace trace;
    ScopedPauses pauses;
    DeviceDouble device;
    device.rule = [](const Bytes&) { return Bytes{}; };
    IR::CReceiveOmbusIR receiver;
    RecordingSubscriber first, second;
    receiver.SetConnection(&device);
    EXPECT_EQ(receiver.Subscribe(nullptr), E_INVALIDARG);
    // Removing a subscriber that was not added is reported as S_FALSE and is not an error.
    EXPECT_EQ(receiver.Unsubscribe(&first), S_FALSE);
    receiver.Subscribe(&first);
    receiver.Subscribe(&second);
    EXPECT_EQ(receiver.Unsubscribe(&second), S_OK);

    // Idle: cancel sends nothing.
    receiver.Cancel();
    EXPECT_TRUE(device.SentBytes().empty());
    // In the body: STOP and "Transfer canceled by user".
    receiver.StartReceive();
    // The length 0x000B announces ten body bytes and two are given, so the receiver is left
    // waiting inside the body.
    const Bytes part = {0x01, 0x05, 0x00, 0x0B, 1, 2};
    receiver.OnHandleData(part.data(), static_cast<std::uint32_t>(part.size()), nullptr);
    EXPECT_EQ(receiver.GetState(), IR::CReceiveIRSM::kBody);
    receiver.Cancel();
    EXPECT_EQ(device.SentBytes().back(), Bytes{0x18});
    EXPECT_EQ(first.Ends(), std::vector<std::string>{"failed Transfer canceled by user"});
    EXPECT_TRUE(second.ends.empty());
    // The function's number was reported although its body never became complete.
    EXPECT_EQ(first.functions.back(), 5);

    // Silence: "Query timed out" after the silence time-out.
    receiver.SetSilenceTimeout(100);
    receiver.StartReceive();
    // Waits for both the idle state and the second end, because the time-out comes from the timer
    // thread and the two need not show at the same moment.
    RavlinTestSupport::PollUntil([&] { return receiver.IsIdle() && first.Ends().size() == 2; });
    ASSERT_EQ(first.Ends().size(), 2u);
    EXPECT_EQ(first.Ends().back(), "failed Query timed out");

    // Giving up the connection mid-receive: "Disconnected" without STOP.
    receiver.StartReceive();
    // Drops the start command from the record, so the empty list below shows that giving up the
    // connection sends no STOP.
    device.ClearSent();
    EXPECT_EQ(receiver.ClearConnection(), &device);
    EXPECT_TRUE(device.SentBytes().empty());
    EXPECT_EQ(first.Ends().back(), "failed Disconnected");
}

// The body of the documented example: one uncompressed pattern, carrier 38,
// repeat 0 to 1, repeat count 1, times 500 and 1000.
const Bytes kExampleBody = {0x00, 0x00, 0x0E, 0x00, 0x26, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0xF4, 0x03, 0xE8};

TEST(LearnedFunctionParser, BodiesBecomePatternsAndEveryReadStaysInside)
{
    IR::CIRFunction function;
    // The first byte is one less than the number of patterns. The block length 0x000E counts
    // itself: 10 bytes up to the repeat count and 4 for two times. Numbers are high byte first, so
    // 0x01F4 is 500.
    ASSERT_TRUE(IR::CLearnedFunctionParser::ParseBody(kExampleBody.data(), static_cast<std::uint32_t>(kExampleBody.size()), function));
    ASSERT_EQ(function.GetPatternCount(), 1u);
    const IR::CIRPattern& p = function.Patterns()[0];
    EXPECT_EQ(p.GetCarrierFrequency(), 38);
    EXPECT_EQ(p.GetRepeatStart(), 0);
    EXPECT_EQ(p.GetRepeatEnd(), 1);
    EXPECT_EQ(p.GetRepeatCount(), 1);
    EXPECT_EQ(IRTest::TimesOf(p), (std::vector<std::uint16_t>{500, 1000}));

    // Compressed: K = 2, two times, index nibbles 0 1 0 (odd count).
    std::vector<std::uint8_t> compressed;
    std::uint8_t flags = 0;
    ASSERT_TRUE(IRTest::MakePattern({500, 1000, 500}).Compress(compressed, &flags));
    // The block length is the 10 header bytes plus the packed data. The flags must be those
    // Compress gave for this data, since they tell the parser how to read it.
    Bytes body = {0x00, 0x00, static_cast<std::uint8_t>(10 + compressed.size()), 0, 40, 0, 0, 0, 0, flags, 0};
    body.insert(body.end(), compressed.begin(), compressed.end());
    IR::CIRFunction packed;
    ASSERT_TRUE(IR::CLearnedFunctionParser::ParseBody(body.data(), static_cast<std::uint32_t>(body.size()), packed));
    EXPECT_EQ(IRTest::TimesOf(packed.Patterns()[0]), (std::vector<std::uint16_t>{500, 1000, 500}));

    struct Bad {
        const char* name;
        Bytes body;
    };
    // Each body breaks one bound. A block of 0x20 = 32 bytes has 12 left to fill it, and one of 4
    // is shorter than its own 10-byte header. A first byte of 1 asks for a second pattern that is
    // not there. K = 5 needs ten bytes of times where the block has one left.
    const std::vector<Bad> bad = {
        {"empty", {}},
        {"header cut", {0x00, 0x00, 0x0E, 0x00}},
        {"block past the body", {0x00, 0x00, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {"block below its header", {0x00, 0x00, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"second pattern missing", Join({Bytes{0x01}, Bytes(kExampleBody.begin() + 1, kExampleBody.end())})},
        {"K zero", {0x00, 0x00, 0x0C, 0, 0, 0, 0, 0, 0, 0x80, 0, 0x00, 0x00}},
        {"table past the block", {0x00, 0x00, 0x0C, 0, 0, 0, 0, 0, 0, 0x80, 0, 0x05, 0x00}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        IR::CIRFunction f;
        EXPECT_FALSE(IR::CLearnedFunctionParser::ParseBody(b.body.data(), static_cast<std::uint32_t>(b.body.size()), f));
    }
}

// Puts the front end on a silent device. It is declared last and so destroyed first, while the
// device and the recorder it points to still exist.
struct SFrontEnd {
    SFrontEnd()
    {
        device.rule = [](const Bytes&) { return Bytes{}; };
        ir.SetConnection(&device);
        ir.SetEvents(&events);
    }
    void Deliver(const Bytes& bytes) { ir.OnHandleData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr); }
    IRTest::ScopedTrace trace;
    ScopedPauses pauses;
    RavlinTestSupport::ScopedTempFolder folder;
    DeviceDouble device;
    RecordingEvents events;
    IR::COmbusIR ir;
};

TEST(OmbusIRLearn, TheReceivedFunctionsAreWrittenAsAnIrlCodeSet)
{
    SFrontEnd f;
    const std::string path = f.folder.File("learned.irl");
    ASSERT_TRUE(f.ir.ReceiveIR(70, path));
    // Just the pass-through command is counted as a message here; the binary start command appears
    // in SentBytes().
    EXPECT_EQ(f.device.Messages(), std::vector<std::string>{"PASS 70\r"});
    f.Deliver(Frame(12, kExampleBody));
    f.Deliver({0x18});
    EXPECT_EQ(f.events.Events(), std::vector<std::string>{"complete"});
    // Pass-through is left again once the learn is over.
    EXPECT_EQ(f.device.Messages().back(), "++\x1B\x1B");
    CommLink::CFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    IR::CHandControl set;
    ASSERT_TRUE(set.Read(reader));
    // A learn has no maker's name to store, so a fixed text is written; the read pads it, hence
    // the cut to seven characters.
    EXPECT_EQ(set.GetManufacturer().substr(0, 7), "Unknown");
    ASSERT_EQ(set.Functions().size(), 1u);
    const IR::CIRFunction* function = set.FindFunction(12);
    ASSERT_NE(function, nullptr);
    // The name is made from the function's number, 12.
    EXPECT_EQ(function->GetName().substr(0, 3), "F12");
    EXPECT_EQ(IRTest::TimesOf(function->Patterns()[0]), (std::vector<std::uint16_t>{500, 1000}));
}

TEST(OmbusIRLearn, ABodyThatCannotBeBuiltWritesNothingButStillCompletes)
{
    SFrontEnd f;
    const std::string path = f.folder.File("learned.irl");
    IRTest::WriteFile(path, {1, 2, 3});
    ASSERT_TRUE(f.ir.ReceiveIR(70, path));
    // The frame's checksum is right, so the line protocol accepts it. K is zero in the body, so no
    // pattern can be built from it.
    f.Deliver(Frame(3, {0x00, 0x00, 0x0C, 0, 0, 0, 0, 0, 0, 0x80, 0, 0x00, 0x00}));
    f.Deliver({0x18});
    // The end report tells how the transfer went, not whether a file was written.
    EXPECT_EQ(f.events.Events(), std::vector<std::string>{"complete"});
    // The file there before is untouched.
    EXPECT_EQ(IRTest::ReadFile(path), (Bytes{1, 2, 3}));
}

TEST(OmbusIRFrontEnd, ChannelsAndTheMemoryQueryWhichEndsOnItsFirstAnswer)
{
    SFrontEnd f;
    ASSERT_TRUE(f.ir.ActuateIRChannel(5, 12, true));
    EXPECT_EQ(f.device.SentBytes().back(), (Bytes{'O', 'N', '[', '5', ',', '1', '2', ']', '\r'}));
    ASSERT_TRUE(f.ir.ActuateIRChannel(5, 12, false));
    EXPECT_EQ(f.device.SentBytes().back(), (Bytes{'O', 'F', 'F', '[', '5', ',', '1', '2', ']', '\r'}));
    // Switching a channel does not go through pass-through, so no PASS command was sent.
    EXPECT_TRUE(f.device.Messages().empty());

    ASSERT_TRUE(f.ir.RequestAvailableMemory(70));
    EXPECT_EQ(f.device.SentBytes().back(), (Bytes{0xAF, 0xE0, 0x13, 0, 0, 0}));
    EXPECT_EQ(f.pauses.Pauses(), std::vector<unsigned>({1000, 1000}));
    // The byte before the marker 0xB8 is skipped, and the two after it give 0x1000 = 4096. The
    // second answer would give 8192 and is ignored, as the first one already ended the query.
    f.Deliver({0x00, 0xB8, 0x10, 0x00});
    f.Deliver({0xB8, 0x20, 0x00});
    EXPECT_EQ(f.events.Events(), std::vector<std::string>{"memory 70 4096"});
    // A single leave command: the second answer must not cause another.
    EXPECT_EQ(f.device.Messages(), (std::vector<std::string>{"PASS 70\r", "++\x1B\x1B"}));
    EXPECT_FALSE(f.ir.IsMemoryRequestPending());

    // An answer cut after its marker only leaves pass-through.
    ASSERT_TRUE(f.ir.RequestAvailableMemory(70));
    f.Deliver({0xB8, 0x10});
    // Still the one event from the first query: half a number is not reported.
    EXPECT_EQ(f.events.Events().size(), 1u);
    EXPECT_EQ(f.device.Messages().back(), "++\x1B\x1B");
}

TEST(OmbusIRFrontEnd, ABusySenderTakesEveryDelivery)
{
    SFrontEnd f;
    IR::CHandControl set;
    IR::CIRFunction function;
    function.AddPattern(IRTest::MakePattern({1, 2}));
    set.AddFunction(1, function);
    const std::string path = f.folder.File("codes.irl");
    ASSERT_TRUE(WriteIrl(set, path));
    // The query is left open on purpose, so that two parts of the front end could claim the next
    // delivery.
    ASSERT_TRUE(f.ir.RequestAvailableMemory(70));
    ASSERT_TRUE(f.ir.SendIR(path, 70, false));
    // One exchange at a time: a learn is refused while the send runs.
    EXPECT_FALSE(f.ir.ReceiveIR(70, f.folder.File("learned.irl")));
    // 0xB8 here is no memory answer: the sender sees its compression answer missing.
    f.Deliver({0xB8, 0x10, 0x00});
    // The sender took the bytes, so the query is still waiting and no "memory" event was raised,
    // even though they look like a full answer of 4096.
    EXPECT_TRUE(f.ir.IsMemoryRequestPending());
    for (const std::string& e : f.events.Events()) EXPECT_EQ(e.rfind("memory", 0), std::string::npos);
}

}  // namespace
