// XModem over the real road: the front end on a controller connection to
// panelsim, whose master passes the strings to a legacy device that is
// lrzsz on a pseudo-terminal (rx taking the file, sx giving one). The
// file's bytes are checked at the far end of each direction.
#include "../CommTestSupport.h"
#include "../PanelSimProcess.h"

#include "comm/CHCLPConnection.h"
#include "comm/CHCLPFileTransfer.h"
#include "comm/CTransportTCPIP.h"
#include "comm/CXModemStateMachine.h"
#include "comm/LegacyPause.h"
#include "support/PollUntil.h"
#include "transfer/CHCLPConnectionLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

using namespace CommLink;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint16_t kLegacyDevice = 85;

struct Status : CHCLPFileTransferStatus {
    void OnTransferProgress(const std::string& text, std::uint32_t, std::uint32_t) override
    {
        std::lock_guard guard(lock);
        last = text;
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
    std::string Last()
    {
        std::lock_guard guard(lock);
        return last;
    }
    std::mutex lock;
    std::string last;
    std::vector<std::string> errors;
    std::atomic<int> completed{0};
};

Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 13 + 5) ^ (i >> 4));
    return bytes;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// panelsim with one legacy device behind its master, and the controller
// connection to it, open.
struct Road {
    // The device's line runs at 38,400 baud: rx empties its input just
    // after it asks for a block, and a block may not arrive before a real
    // line could have carried it.
    explicit Road(const std::string& role)
        : sim({"--xmodem-device", std::to_string(kLegacyDevice) + ":" + role + ":" + folder.File("device.bin"),
               "--legacy-rate", "38400", "--ping-ms", "0", "--blink-ms", "0", "--quiet"})
    {
        auto connection = std::make_unique<CHCLPConnection>("127.0.0.1", sim.Port(), CommTest::TestDeviceDescription());
        connection->SetPingBeforeConnect(false);
        link = std::make_unique<CHCLPConnectionLink>(std::move(connection));
    }
    ~Road() { link->Close(); }
    RavlinTestSupport::ScopedTempFolder folder;
    CommTest::PanelSimProcess sim;
    std::unique_ptr<CHCLPConnectionLink> link;
};

}  // namespace

TEST(XModemThroughController, SendsThroughTheMastersPassThroughToRx)
{
    struct Row {
        std::size_t size;
        int flags;  // load flags: 0 LOAD, 1 DFLASH
    };
    // 256 bytes are two whole blocks: no block of zeros follows them.
    for (const Row row : {Row{300, 0}, Row{256, 1}}) {
        SCOPED_TRACE(row.size);
        Road road("rx");
        ASSERT_TRUE(road.sim.Started());
        ASSERT_TRUE(road.link->Open());
        const Bytes file = Pattern(row.size);
        const std::string local = road.folder.File("program.bin");
        CommTest::WriteFileBytes(local, file);
        Status status;
        {
            CHCLPFileTransfer transfer(road.link.get());
            // The real pauses: rx takes an EOT only when it stands alone on the line.
            transfer.SetStatusListener(&status);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(transfer.SendLegacyLoadFile(local, kLegacyDevice, 1, 1, row.flags, 0), 1);
            ASSERT_TRUE(RavlinTestSupport::PollUntil(
                [&] { return status.completed.load() == 1 || !status.Errors().empty(); }, std::chrono::milliseconds(60000)))
                << RavlinTestSupport::ReadTextFile(road.folder.File("device.bin.rx.log"));
            // rx asks at once and is taken at its word: asking again
            // would cost it thirteen seconds.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12))
                << RavlinTestSupport::ReadTextFile(road.folder.File("device.bin.rx.log")) << Joined(road.sim.Log());
            EXPECT_TRUE(status.Errors().empty());
            EXPECT_FALSE(transfer.IsBusy());
        }
        // rx ends well once it has the EOT, and the master closed the channel.
        ASSERT_TRUE(road.sim.WaitFor("xmodem-exit", {std::to_string(kLegacyDevice) + " 0"}, 1, 20000))
            << Joined(road.sim.Log()) << RavlinTestSupport::ReadTextFile(road.folder.File("device.bin.rx.log"));
        EXPECT_TRUE(road.sim.WaitFor("master-pass", {std::to_string(kLegacyDevice) + " off"}));
        EXPECT_EQ(status.Last(), "Transfer Complete - " + std::to_string(row.size) + " of " +
                                     std::to_string(row.size) + " Bytes Transferred");
        Bytes expected = file;
        expected.resize((row.size + 127) / 128 * 128, 0);
        EXPECT_EQ(CommTest::ReadFileBytes(road.folder.File("device.bin")), expected);
    }
}

TEST(XModemThroughController, ReceivesThroughTheMastersPassThroughFromSx)
{
    Road road("sx");
    ASSERT_TRUE(road.sim.Started());
    const Bytes file = Pattern(1000);
    CommTest::WriteFileBytes(road.folder.File("device.bin"), file);
    ASSERT_TRUE(road.link->Open());
    CommTest::QuickLegacyPauses pauses;
    Status status;
    const std::string local = road.folder.File("program.rvl");
    {
        CHCLPFileTransfer transfer(road.link.get());
        transfer.SetPause([](int) {});
        transfer.SetStatusListener(&status);
        ASSERT_EQ(transfer.ReceiveLegacyFile(local, kLegacyDevice, 1, 1, 0), 1);
        ASSERT_TRUE(RavlinTestSupport::PollUntil(
            [&] { return status.completed.load() == 1 || !status.Errors().empty(); }, std::chrono::milliseconds(60000)))
            << RavlinTestSupport::ReadTextFile(road.folder.File("device.bin.sx.log"));
        EXPECT_TRUE(status.Errors().empty());
    }
    ASSERT_TRUE(road.sim.WaitFor("xmodem-exit", {std::to_string(kLegacyDevice) + " 0"}, 1, 20000))
            << Joined(road.sim.Log());
    // Eight blocks: the file, then sx's padding to the block.
    const Bytes got = CommTest::ReadFileBytes(local);
    ASSERT_EQ(got.size(), 1024u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), got.begin()));
}

namespace {

// The controller link's TCP transport, noting per thread how many bytes
// were given to it and how many of them a flush had seen go out.
class CFlushNotingTransport : public CTransportTCPIP {
public:
    int Send(const std::uint8_t* bytes, std::uint32_t length) override
    {
        t_given += length;
        return CTransportTCPIP::Send(bytes, length);
    }
    void FlushSends() override
    {
        CTransportTCPIP::FlushSends();
        t_flushedThrough = t_given;
    }
    static inline thread_local std::uint64_t t_given = 0;
    static inline thread_local std::uint64_t t_flushedThrough = 0;
};

class CFlushNotingConnection : public CHCLPConnection {
public:
    using CHCLPConnection::CHCLPConnection;
    std::unique_ptr<CTransportBase> AllocTransport(int type) override
    {
        if (type == CTransportBase::kTypeTCPIP) return std::make_unique<CFlushNotingTransport>();
        return CHCLPConnection::AllocTransport(type);
    }
};

}  // namespace

// Before each pause of a legacy send (the transfer's own and the XModem
// sender's between its EOTs) the bytes the pausing thread sent so far were
// flushed: the peer is to see them before the pause, not after it.
TEST(XModemThroughController, EachPauseOfASendComesAfterAFlushOfWhatWasSentBeforeIt)
{
    Road road("rx");
    ASSERT_TRUE(road.sim.Started());
    road.link.reset();
    auto connection =
        std::make_unique<CFlushNotingConnection>("127.0.0.1", road.sim.Port(), CommTest::TestDeviceDescription());
    connection->SetPingBeforeConnect(false);
    road.link = std::make_unique<CHCLPConnectionLink>(std::move(connection));
    ASSERT_TRUE(road.link->Open());
    const Bytes file = Pattern(300);
    const std::string local = road.folder.File("program.bin");
    CommTest::WriteFileBytes(local, file);
    Status status;
    std::mutex lock;
    std::vector<std::string> unflushed;
    int pauses = 0, eotPauses = 0;
    {
        CHCLPFileTransfer transfer(road.link.get());
        transfer.SetPause([&](int milliseconds) {
            {
                std::lock_guard guard(lock);
                ++pauses;
                if (milliseconds == CXModemStateMachine::kEOTPause) ++eotPauses;
                if (CFlushNotingTransport::t_given == 0 ||
                    CFlushNotingTransport::t_flushedThrough != CFlushNotingTransport::t_given)
                    unflushed.push_back("pause " + std::to_string(pauses) + " of " + std::to_string(milliseconds) +
                                        " ms: " + std::to_string(CFlushNotingTransport::t_given) + " bytes sent, " +
                                        std::to_string(CFlushNotingTransport::t_flushedThrough) + " flushed");
            }
            // rx takes an EOT only when it stands alone on the line.
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        });
        transfer.SetStatusListener(&status);
        ASSERT_EQ(transfer.SendLegacyLoadFile(local, kLegacyDevice, 1, 1, 0, 0), 1);
        ASSERT_TRUE(RavlinTestSupport::PollUntil(
            [&] { return status.completed.load() == 1 || !status.Errors().empty(); }, std::chrono::milliseconds(60000)))
            << RavlinTestSupport::ReadTextFile(road.folder.File("device.bin.rx.log"));
        EXPECT_TRUE(status.Errors().empty());
    }
    std::lock_guard guard(lock);
    EXPECT_TRUE(unflushed.empty()) << Joined(unflushed);
    // The sender's two pauses between its three EOTs, and the transfer's own.
    EXPECT_GE(eotPauses, 2);
    EXPECT_GT(pauses, eotPauses);
    Bytes expected = file;
    expected.resize(384, 0);
    ASSERT_TRUE(road.sim.WaitFor("xmodem-exit", {std::to_string(kLegacyDevice) + " 0"}, 1, 20000))
        << Joined(road.sim.Log());
    EXPECT_EQ(CommTest::ReadFileBytes(road.folder.File("device.bin")), expected);
}
