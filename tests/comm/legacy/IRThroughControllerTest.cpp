// IR through the controller against panelsim's IR device of the controller
// protocol: the memory query and its report, an IRL file sent as a type-1
// UFF file and an IR file received back and kept as IRL.
#include "../CommTestSupport.h"
#include "../PanelSimProcess.h"

#include "../../ir/IRCodeSetGenerator.h"
#include "comm/CFileWriter.h"
#include "comm/CHCLPConnection.h"
#include "comm/CHCLPFileTransfer.h"
#include "comm/CMemReader.h"
#include "comm/LegacyPause.h"
#include "ir/CHaldenIR.h"
#include "ir/COmbusIRSender.h"
#include "ir/CIRFileConversion.h"
#include "ir/CUffToIrlConverter.h"
#include "support/PollUntil.h"
#include "transfer/CHCLPConnectionLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

using namespace CommLink;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint16_t kIRDevice = 300;

// A running panelsim with one IR device, and a link to it that is not yet open. The memory
// argument is "total:used". The folder is declared before the simulator because the simulator's
// arguments need its path; destruction runs the other way, so the link goes first and the folder
// last.
struct Controller {
    explicit Controller(const std::string& memory)
        : sim({"--ir-device", std::to_string(kIRDevice), "--ir-memory", memory, "--ir-folder", folder.Path(),
               "--ping-ms", "0", "--blink-ms", "0"})
    {
        // Built in the body because the port is read from the simulator, which has to be
        // constructed before it.
        auto connection = std::make_unique<CHCLPConnection>("127.0.0.1", sim.Port(), CommTest::TestDeviceDescription());
        connection->SetPingBeforeConnect(false);
        link = std::make_unique<CHCLPConnectionLink>(std::move(connection));
    }
    RavlinTestSupport::ScopedTempFolder folder;
    CommTest::PanelSimProcess sim;
    std::unique_ptr<CHCLPConnectionLink> link;
};

// Reports arrive while the test's thread is polling, so both sides take the lock around the list.
struct MemorySink : IR::CHaldenIREvents {
    void OnAvailableMemory(std::uint16_t device, std::uint16_t, std::uint16_t, std::uint16_t freeBytes) override
    {
        std::lock_guard guard(lock);
        reports.push_back({device, freeBytes});
    }
    std::mutex lock;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> reports;
};

// The error list is shared with the transfer's callbacks and guarded by the lock, while the
// completion count is atomic so that polling can read it without one.
struct Status : CHCLPFileTransferStatus {
    void OnTransferProgress(const std::string&, std::uint32_t, std::uint32_t) override {}
    void OnTransferError(const std::string& text) override
    {
        std::lock_guard guard(lock);
        errors.push_back(text);
    }
    void OnTransferComplete() override { ++completed; }
    std::mutex lock;
    std::vector<std::string> errors;
    std::atomic<int> completed{0};
};

}  // namespace

TEST(IRThroughController, MemoryReportIsTheFreeSizeSaturatedAt16Bits)
{
    struct Row {
        const char* memory;
        std::uint16_t expected;
    };
    // 70000 - 4464 = 65536 does not fit 16 bits: it reads as the most there is.
    for (const Row row : {Row{"70000:4464", 65535}, Row{"10000:1000", 9000}}) {
        SCOPED_TRACE(row.memory);
        Controller controller(row.memory);
        // Checked before opening, as without a running simulator there is nothing to connect to.
        ASSERT_TRUE(controller.sim.Started());
        ASSERT_TRUE(controller.link->Open());
        MemorySink sink;
        IR::CHaldenIR ir;
        ir.SetEvents(&sink);
        ir.SetConnection(controller.link.get());
        ASSERT_TRUE(ir.RequestAvailableMemory(kIRDevice, 1, 0));
        // Two exchanges have to finish first: the device info, which selects the file-transfer
        // road for this device, and then the memory report.
        ASSERT_TRUE(RavlinTestSupport::PollUntil([&] {
            std::lock_guard guard(sink.lock);
            return !sink.reports.empty();
        }));
        // The first report ends the query, so it must already be inactive once the sink has been
        // called.
        EXPECT_FALSE(ir.IsMemoryQueryActive());
        {
            std::lock_guard guard(sink.lock);
            EXPECT_EQ(sink.reports.front(), (std::pair<std::uint16_t, std::uint16_t>{kIRDevice, row.expected}));
        }
        // Channel actuation reaches the master as an output-channel message.
        EXPECT_TRUE(ir.ActuateIRChannel(kIRDevice, 1, 0, 5, true));
        // The IR object lets go of the link while that is still open.
        ir.ClearConnection();
        controller.link->Close();
    }
}

TEST(IRThroughController, SendIRConvertsToUffAndReceiveIRStoresIrl)
{
    Controller controller("1000000:0");
    ASSERT_TRUE(controller.sim.Started());
    ASSERT_TRUE(controller.link->Open());
    RavlinTestSupport::ScopedTempFolder local;
    IRTest::CodeSetGenerator generator(11);
    const IR::CHandControl set = generator.Make(12);
    const std::string irl = local.File("remote.irl");
    {
        // The inner block destroys the writer, and with it the open file, before SendIR reads the
        // path.
        CFileWriter writer;
        ASSERT_TRUE(writer.Open(irl, CFileWriter::GenericWrite, CFileWriter::CreateAlways));
        ASSERT_TRUE(set.Write(writer));
    }
    IR::CIRFileConversion conversion;
    Status status;
    // The converter and the listener are declared before the transfer, which is given their
    // addresses, so they outlive it.
    CHCLPFileTransfer transfer(controller.link.get());
    transfer.SetIRConverter(&conversion);
    transfer.SetStatusListener(&status);
    // 1 only means that the transfer has started; its end comes through the status listener.
    ASSERT_EQ(transfer.SendIR(irl, kIRDevice, 1, 0), 1);
    // An error also ends the wait, so a failed transfer shows its text at once instead of running
    // into the time limit.
    const bool sent = RavlinTestSupport::PollUntil([&] { return status.completed.load() == 1 || !status.errors.empty(); },
                                                   std::chrono::milliseconds(10000));
    ASSERT_TRUE(sent);
    ASSERT_TRUE(status.errors.empty()) << status.errors.front();
    const std::string storedPath = controller.folder.File("ir" + std::to_string(kIRDevice) + ".uff");
    Bytes stored;
    // The simulator is another process and may write its file after the transfer is reported
    // complete, so the read is repeated until there are bytes. The last read stays in stored.
    EXPECT_TRUE(RavlinTestSupport::PollUntil([&] { return !(stored = CommTest::ReadFileBytes(storedPath)).empty(); }));
    ASSERT_FALSE(stored.empty());
    Bytes fromStored;
    IR::CUffToIrlConverter back;
    // Converted from the device's bytes, not taken from the original IRL file, because this is
    // what a later download has to produce.
    ASSERT_TRUE(back.ConvertMemory(stored.data(), static_cast<std::uint32_t>(stored.size()), fromStored));
    // The device holds the UFF conversion of the IRL file, byte for byte.
    ASSERT_TRUE(conversion.IrlToUff(irl, local.File("expected.uff")));
    EXPECT_EQ(stored, CommTest::ReadFileBytes(local.File("expected.uff")));
    // The temporary files live in the private working folder, not beside the IRL.
    EXPECT_GE(transfer.TempFileCount(), 1u);
    transfer.DeleteTempFiles();
    EXPECT_EQ(transfer.TempFileCount(), 0u);

    const std::string received = local.File("received.irl");
    ASSERT_EQ(transfer.ReceiveIR(received, kIRDevice, 1, 0), 1);
    // The same listener counted 1 for the send, so 2 is the end of this receive.
    ASSERT_TRUE(RavlinTestSupport::PollUntil([&] { return status.completed.load() == 2 || !status.errors.empty(); }));
    ASSERT_TRUE(status.errors.empty()) << status.errors.front();
    // The file received is kept as the IRL conversion of the device's UFF.
    EXPECT_EQ(CommTest::ReadFileBytes(received), fromStored);

    // Without an extension the received file cannot be converted: an error.
    ASSERT_EQ(transfer.ReceiveIR(local.File("noextension"), kIRDevice, 1, 0), 1);
    ASSERT_TRUE(RavlinTestSupport::PollUntil([&] {
        std::lock_guard guard(status.lock);
        return !status.errors.empty();
    }));
    EXPECT_EQ(status.errors.front(), "Transfer Aborted - Failed to convert UFF file to IRL.\n");
    // Still 2: a failed conversion is reported as an error and not as a completion as well.
    EXPECT_EQ(status.completed.load(), 2);
    controller.link->Close();
}

TEST(IRThroughController, AnIRTransferToADeviceThatNeverAnswersSendsNothingElse)
{
    Controller controller("1000:0");
    ASSERT_TRUE(controller.sim.Started());
    ASSERT_TRUE(controller.link->Open());
    IR::CIRFileConversion conversion;
    CHCLPFileTransfer transfer(controller.link.get());
    transfer.SetIRConverter(&conversion);
    // Device 301 is not there: the device-info wait runs out.
    const auto start = std::chrono::steady_clock::now();
    RavlinTestSupport::ScopedTempFolder local;
    EXPECT_EQ(transfer.ReceiveIR(local.File("never.irl"), kIRDevice + 1, 1, 0), 0);
    // A quicker return would mean that the call gave up before the full device-info wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CHCLPFileTransfer::kDeviceInfoWaitMs));
    // 0x0204 is the message id of the file-transfer protocol, so its absence from the simulator's
    // log shows that no transfer step was tried.
    for (const std::string& line : controller.sim.Log()) EXPECT_EQ(line.find("id=0x0204"), std::string::npos) << line;
    controller.link->Close();
}

TEST(IRThroughController, SendIRToALegacyIRDeviceGoesThroughThePassThroughChannel)
{
    // The device reports a device id below 256: a legacy IR device behind
    // the master, sent the code set by the legacy-bus IR front end.
    CommLink::SetLegacyPause([](unsigned) {});
    RavlinTestSupport::ScopedTempFolder folder;
    // Device 70 is declared twice, once as a legacy device and once with the type IR.
    CommTest::PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--legacy-device", "70", "--device", "70:IR"});
    ASSERT_TRUE(sim.Started());
    auto connection = std::make_unique<CHCLPConnection>("127.0.0.1", sim.Port(), CommTest::TestDeviceDescription());
    connection->SetPingBeforeConnect(false);
    CHCLPConnectionLink link(std::move(connection));
    ASSERT_TRUE(link.Open());
    const IR::CHandControl set = IRTest::CodeSetGenerator(7).Make(5, 2, 40);
    const std::string irl = folder.File("codes.irl");
    {
        CFileWriter writer;
        ASSERT_TRUE(writer.Open(irl, CFileWriter::GenericWrite, CFileWriter::CreateAlways));
        ASSERT_TRUE(set.Write(writer));
    }
    Status status;
    {
        // The inner block ends the transfer, and the legacy sender it owns, before the link they
        // use is closed.
        CHCLPFileTransfer transfer(&link);
        transfer.SetStatusListener(&status);
        // The legacy sender works on the connection itself, while the front end goes through the
        // link around it.
        transfer.SetLegacyIRSenderFactory(IR::COmbusIRSender::FactoryFor(&link.Connection()));
        ASSERT_EQ(transfer.SendIR(irl, 70, 1, 0), 1);
        ASSERT_TRUE(RavlinTestSupport::PollUntil([&] { return status.completed.load() == 1 || !status.errors.empty(); }));
        ASSERT_TRUE(status.errors.empty()) << status.errors.front();
        // The code set made with Make(5, 2, 40) reaches the device as five stored functions, so
        // none was lost or stored twice.
        EXPECT_EQ(sim.Count("legacy-function ", {"stored"}), 5);
        // The simulator's log may lag behind the completion report, so the closing of the channel
        // is waited for.
        EXPECT_TRUE(sim.WaitFor("master-pass 70 off"));
        EXPECT_FALSE(transfer.IsBusy());
    }
    link.Close();
    // The pause function is shared by the whole process; passing an empty one takes the silent
    // pause away again for the tests that follow.
    CommLink::SetLegacyPause({});
}
