// IR send and learn against the emulated legacy IR device: over a
// pseudo-terminal through the legacy controller, and through the master's
// pass-through as string-to-device messages; the device's faults (split
// answers, bad checksums, refused blocks, silence, no room) each end the
// operation with its text.
#include "IRTestSupport.h"
#include "OmbusIRTestSupport.h"
#include "comm/CFileReader.h"
#include "comm/CHCLPConnection.h"
#include "comm/CHCLPDeviceDataHandler.h"
#include "comm/CHCLPPassThruMsg.h"
#include "comm/CHaldenPassThruConnection.h"
#include "ir/COmbusIR.h"
#include "support/PollUntil.h"
#include "support/ScopedTempFolder.h"
#include "tests/comm/PanelSimProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace OmbusTest;
using CommTest::PanelSimProcess;

IR::CHandControl ReadIrl(const std::string& path)
{
    IR::CHandControl set;
    CommLink::CFileReader reader;
    // Neither expectation stops the test, so a file that cannot be opened or read yields whatever
    // the set holds by then, and the caller's comparison fails as well.
    EXPECT_TRUE(reader.Open(path));
    EXPECT_TRUE(set.Read(reader));
    return set;
}

// Every function of the set came back under its channel with the same patterns.
void ExpectSameFunctions(const IR::CHandControl& sent, const IR::CHandControl& learned)
{
    // With equal counts, finding each sent channel among the learned ones is enough to show that
    // there are no extra functions.
    ASSERT_EQ(learned.Functions().size(), sent.Functions().size());
    for (const auto& [channel, function] : sent) {
        SCOPED_TRACE(channel);
        const IR::CIRFunction* back = learned.FindFunction(channel);
        ASSERT_NE(back, nullptr);
        // The sent names are not compared. A learned function is named after its channel, so
        // channel 12 must begin with "F12"; the prefix is cut to that length because a name read
        // from a file is padded.
        EXPECT_EQ(back->GetName().substr(0, 1 + std::to_string(channel).size()), "F" + std::to_string(channel));
        // This must stop the comparison on a mismatch, since the loop below indexes both pattern
        // lists by the sent count.
        ASSERT_EQ(back->GetPatternCount(), function.GetPatternCount());
        for (std::size_t i = 0; i < function.GetPatternCount(); ++i) {
            const IR::CIRPattern& a = function.Patterns()[i];
            const IR::CIRPattern& b = back->Patterns()[i];
            EXPECT_EQ(b.Times(), a.Times());
            EXPECT_EQ(b.GetCarrierFrequency(), a.GetCarrierFrequency());
            EXPECT_EQ(b.GetRepeatStart(), a.GetRepeatStart());
            EXPECT_EQ(b.GetRepeatEnd(), a.GetRepeatEnd());
            EXPECT_EQ(b.GetRepeatCount(), a.GetRepeatCount());
        }
    }
}

// Joins an emulated device, the legacy connection and the IR front end for one run. Members are
// destroyed in reverse order, so the front end goes before the recorder, connection and simulator
// it was using.
struct SLegacyLine {
    explicit SLegacyLine(std::vector<std::string> faults)
    {
        std::vector<std::string> options = {"--ping-ms", "0", "--blink-ms", "0", "--legacy", "--legacy-device", "70"};
        // The faults follow the common options, so an empty list gives a device without faults.
        options.insert(options.end(), faults.begin(), faults.end());
        sim = std::make_unique<PanelSimProcess>(options, true);
        // The port name is asked of the simulator when the connection needs it, so the resolver
        // must be set after the simulator is created and before Open.
        connection.SetPortResolver([this](int) { return sim->SerialPath(); });
        // A constructor cannot use the ASSERT macros, so the result is kept for the test to check.
        // The connection is not opened if the simulator did not start.
        opened = sim->Started() && connection.Open();
        ir.SetConnection(&connection);
        ir.SetEvents(&events);
        ir.Sender().SetAnswerTimeout(3000);
        ir.Receiver().SetSilenceTimeout(3000);
    }
    ~SLegacyLine()
    {
        // The front end lets go of the connection before it is closed, and both happen while the
        // simulator still exists.
        ir.ClearConnection();
        connection.Close();
    }
    ScopedPauses pauses;
    RavlinTestSupport::ScopedTempFolder folder;
    std::unique_ptr<PanelSimProcess> sim;
    CommLink::COmbusConnection connection{0, 0, 15, 0, 3, 0};
    RecordingEvents events;
    IR::COmbusIR ir;
    bool opened = false;
};

TEST(OmbusIREmulator, ASetSentOverTheLegacyControllerIsLearnedBack)
{
    const std::vector<std::vector<std::string>> variants = {
        {}, {"--legacy-split", "--legacy-badsum", "2"}, {"--legacy-no-compression"}};
    for (const auto& faults : variants) {
        SCOPED_TRACE(faults.empty() ? "plain" : faults[0]);
        SLegacyLine line(faults);
        ASSERT_TRUE(line.opened);
        // A new generator with the same seed gives the same 12 functions in each variant, so the
        // variants differ in the device's behaviour alone.
        const IR::CHandControl set = IRTest::CodeSetGenerator(74).Make(12, 3, 40);
        const std::string path = line.folder.File("codes.irl");
        ASSERT_TRUE(WriteIrl(set, path));
        ASSERT_TRUE(line.ir.SendIR(path, 70, true));
        ASSERT_TRUE(line.events.WaitForEnd());
        ASSERT_EQ(line.events.Events(), std::vector<std::string>{"complete"});
        EXPECT_EQ(line.sim->Count("legacy-function ", {"stored"}), 12);
        // Sending with true as the last argument makes the front end leave pass-through itself.
        // The test waits for that entry, as it may come after "complete".
        EXPECT_TRUE(line.sim->WaitFor("legacy-pass-leave"));

        RecordingEvents learned;
        // A fresh recorder keeps the send's "complete" from being taken for the end of the learn.
        line.ir.SetEvents(&learned);
        const std::string back = line.folder.File("learned.irl");
        ASSERT_TRUE(line.ir.ReceiveIR(70, back));
        ASSERT_TRUE(learned.WaitForEnd());
        ASSERT_EQ(learned.Events(), std::vector<std::string>{"complete"});
        ExpectSameFunctions(set, ReadIrl(back));
        // Just the second variant has more than one option. Its two bad checksums must each cost
        // one NAK, and the learned set must still match.
        if (faults.size() > 1) EXPECT_EQ(line.sim->Count("legacy-learn-nak"), 2);
    }
}

TEST(OmbusIREmulator, DeviceFaultsEndEachOperationWithItsText)
{
    struct Row {
        std::vector<std::string> faults;
        bool learn;
        std::string end;
    };
    // A send can end for lack of room, on a refused block or by silence. In a learn, eleven bad
    // checksums pass the limit that the two in the test above stay under, while a device that
    // stops after two of its three functions still gives a normal end.
    const std::vector<Row> rows = {
        {{"--legacy-busy"}, false, "error There is not enough free space!"},
        {{"--legacy-nak-block", "0"}, false, "error Master failed to acknowledge IR block #0!\n"},
        {{"--legacy-silent-after", "3"}, false, "error No answer from the device!"},
        {{"--legacy-bad-checksum-answer", "--legacy-silent-after", "6"}, false, "error No answer from the device!"},
        {{"--legacy-functions", "3", "--legacy-badsum", "11"}, true, "error Receive process aborted"},
        {{"--legacy-functions", "3", "--legacy-silent-after", "0"}, true, "error Query timed out"},
        {{"--legacy-functions", "3", "--legacy-learn-stop-after", "2"}, true, "complete"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.faults[0] + (row.faults.size() > 1 ? " " + row.faults[1] : ""));
        SLegacyLine line(row.faults);
        ASSERT_TRUE(line.opened);
        if (row.learn) {
            ASSERT_TRUE(line.ir.ReceiveIR(70, line.folder.File("learned.irl")));
        } else {
            IR::CHandControl set;
            IR::CIRFunction function;
            std::vector<std::uint16_t> times;
            // Forty different times, 200, 231 and so on up to 1409, leave no repeated value for
            // compression to use.
            for (int i = 0; i < 40; ++i) times.push_back(static_cast<std::uint16_t>(200 + 31 * i));
            function.AddPattern(IRTest::MakePattern(times, 38));
            set.AddFunction(7, function);
            const std::string path = line.folder.File("codes.irl");
            ASSERT_TRUE(WriteIrl(set, path));
            ASSERT_TRUE(line.ir.SendIR(path, 70, true));
        }
        ASSERT_TRUE(line.events.WaitForEnd());
        // The whole list is compared, so a second report after the first one fails the row too.
        EXPECT_EQ(line.events.Events(), std::vector<std::string>{row.end});
        // The functions received before the device's early stop are kept and written.
        if (row.end == "complete") EXPECT_EQ(ReadIrl(line.folder.File("learned.irl")).Functions().size(), 2u);
        // The failure is reported first; the machines then go idle.
        RavlinTestSupport::PollUntil([&] { return line.ir.Sender().IsIdle() && line.ir.Receiver().IsIdle(); });
        // The poll's own result is not used; these two checks decide whether the machines became
        // idle.
        EXPECT_TRUE(line.ir.Sender().IsIdle());
        EXPECT_TRUE(line.ir.Receiver().IsIdle());
    }
}

// What the file-transfer front end does with strings to this device: hand
// their bytes to the IR front end.
class StringBridge : public CommLink::CHCLPDeviceDataHandler {
public:
    // Keeps a reference, so the front end must outlive the bridge, and the bridge must be taken
    // off the controller before it goes.
    explicit StringBridge(IR::COmbusIR& ir) : m_ir(ir) {}
    void OnStringToDevice(CommLink::CHCLPStringMsgToDevice* message) override
    {
        // The local copy keeps the bytes alive for the whole call that takes a pointer to them.
        const Bytes bytes = message->GetBytes();
        m_ir.OnHandleData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
    }

private:
    IR::COmbusIR& m_ir;
};

TEST(OmbusIREmulator, SendAndLearnThroughTheMastersPassThru)
{
    ScopedPauses pauses;
    RavlinTestSupport::ScopedTempFolder folder;
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--legacy-device", "70"});
    ASSERT_TRUE(sim.Started());
    CommLink::SHCLPDeviceDescription description;
    std::strcpy(description.deviceName, "Ravlin5");
    CommLink::CHCLPConnection controller("127.0.0.1", sim.Port(), description);
    controller.SetPingBeforeConnect(false);
    ASSERT_TRUE(controller.Open());
    // The addresses are fetched after Open and go into both the pass-through request and the
    // connection built on it.
    std::uint16_t own = 0, system = 0;
    controller.GetDeviceAddress(&own, &system);
    CommLink::CHCLPPassThruMsg open(70, own, 1, system, true, 0, 1, system);
    ASSERT_TRUE(controller.SendMsg(&open));
    // The IR commands must not start before the master has switched device 70 to pass-through, so
    // the test waits for that entry first.
    ASSERT_TRUE(sim.WaitFor("master-pass 70 on"));

    CommLink::CHaldenPassThruConnection passThru(&controller, 70, 1, system, own, 1, system);
    IR::COmbusIR ir;
    StringBridge bridge(ir);
    // The device's answers arrive at the controller as strings. Without this handler they would
    // not reach the front end, and the send would run into its answer time-out.
    controller.AddDataHandler(&bridge);
    RecordingEvents events;
    ir.SetConnection(&passThru);
    ir.SetEvents(&events);
    ir.Sender().SetAnswerTimeout(5000);
    const IR::CHandControl set = IRTest::CodeSetGenerator(7).Make(5, 2, 40);
    const std::string path = folder.File("codes.irl");
    ASSERT_TRUE(WriteIrl(set, path));
    ASSERT_TRUE(ir.SendIR(path, 70, false));
    ASSERT_TRUE(events.WaitForEnd());
    ASSERT_EQ(events.Events(), std::vector<std::string>{"complete"});
    EXPECT_EQ(sim.Count("legacy-function ", {"stored"}), 5);
    // The master already holds the pass-through, and the send was given false, so the front end
    // must not enter or leave it over the legacy line.
    EXPECT_EQ(sim.Count("legacy-pass"), 0);

    RecordingEvents learned;
    ir.SetEvents(&learned);
    const std::string back = folder.File("learned.irl");
    ASSERT_TRUE(ir.ReceiveIR(70, back));
    ASSERT_TRUE(learned.WaitForEnd());
    ASSERT_EQ(learned.Events(), std::vector<std::string>{"complete"});
    ExpectSameFunctions(set, ReadIrl(back));

    // The front end drops the connection while the recorder, the bridge and the controller are
    // still there. The handler is then removed before the controller closes.
    ir.ClearConnection();
    controller.RemoveDataHandler(&bridge);
    controller.Close();
}

}  // namespace
