// XModem through the controller's pass-through: the front end sends 256 KiB
// with XModem over a controller connection to panelsim, whose master passes
// each string to a legacy device on a line held to 115,200 baud, where
// lrzsz's rx takes the file. The time runs from the load call to the
// reported end (rx has acknowledged the EOT), with the real pauses. The
// peer, in the same run and through the same emulator and line: the same
// file bytes as string-to-device messages of 128 bytes, with no XModem in
// between, timed until the emulator has put the last byte on the line (its
// answer to a device-information request sent after them).
// Goal: XModem / plain strings <= 1.3.
#include "bench/BenchRounds.h"
#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPConnection.h"
#include "comm/CHCLPFileTransfer.h"
#include "comm/CHCLPPassThruMsg.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPStringMsg.h"
#include "comm/SHCLPMessage.h"
#include "tests/comm/PanelSimProcess.h"
#include "transfer/CHCLPConnectionLink.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr unsigned kBaud = 115200;
constexpr std::size_t kFileSize = 256 * 1024;
constexpr std::uint16_t kLegacyDevice = 85;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes FileBytes()
{
    Bytes bytes(kFileSize);
    std::uint32_t x = 2024;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

CommLink::SHCLPDeviceDescription Description()
{
    CommLink::SHCLPDeviceDescription description;
    std::strcpy(description.version, "5.0.0");
    std::strcpy(description.deviceName, "Ravlin5");
    std::strcpy(description.manufacturer, "ORV Corp.");
    description.MfgID = 1;
    description.DeviceID = 0x0123;
    return description;
}

struct Done : CommLink::CHCLPFileTransferStatus {
    void OnTransferError(const std::string&) override { failed = true; }
    void OnTransferComplete() override { completed = true; }
    std::atomic<bool> completed{false}, failed{false};
};

// Notes the emulator's end of a device list (0x0098).
struct EndOfList : CommLink::CDataHandlerBase {
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*) override
    {
        if (length > CommLink::SHCLPMessage::kMessageId + 1 &&
            CommLink::ReadBE16(packet + CommLink::SHCLPMessage::kMessageId) == 0x0098)
            seen = true;
    }
    std::atomic<bool> seen{false};
};

bool WaitFor(const std::atomic<bool>& flag, std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    while (!flag && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return flag;
}

// One run against a fresh emulator; seconds, negative when it failed.
double OneRun(bool xmodem, const Bytes& file)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CommTest::PanelSimProcess sim({"--xmodem-device", std::to_string(kLegacyDevice) + ":rx:" + folder.File("got.bin"),
                                   "--legacy-rate", std::to_string(kBaud), "--ping-ms", "0", "--blink-ms", "0",
                                   "--quiet"});
    if (!sim.Started()) return -1;
    {
        std::ofstream out(folder.File("send.bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    auto connection = std::make_unique<CommLink::CHCLPConnection>("127.0.0.1", sim.Port(), Description());
    connection->SetPingBeforeConnect(false);
    CHCLPConnectionLink link(std::move(connection));
    if (!link.Open()) return -1;
    double seconds = -1;
    if (xmodem) {
        Done done;
        CommLink::CHCLPFileTransfer transfer(&link);
        transfer.SetStatusListener(&done);
        const auto start = Clock::now();
        if (transfer.SendLegacyLoadFile(folder.File("send.bin"), kLegacyDevice, 1, 1, 0, 0) != 1) return -1;
        if (!WaitFor(done.completed, std::chrono::seconds(300)) || done.failed) return -1;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!sim.WaitFor("xmodem-exit", {std::to_string(kLegacyDevice) + " 0"}, 1, 20000)) return -1;
        std::ifstream in(folder.File("got.bin"), std::ios::binary);
        const Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (got.size() < file.size() || !std::equal(file.begin(), file.end(), got.begin())) return -1;
    } else {
        EndOfList end;
        link.AddDataHandler(&end);
        std::uint16_t own = 0, system = 0;
        link.GetDeviceAddress(own, system);
        const auto start = Clock::now();
        CommLink::CHCLPPassThruMsg on(kLegacyDevice, own, 1, system, true, 0, 1, 1);
        bool sent = link.SendMsg(on);
        for (std::size_t at = 0; sent && at < file.size(); at += 128) {
            CommLink::CHCLPStringMsgToDevice string(kLegacyDevice, 1, 1, own, 1, system, file.data() + at,
                                                    static_cast<std::uint16_t>(std::min<std::size_t>(128, file.size() - at)));
            sent = link.SendMsg(string);
        }
        CommLink::CHCLPRequestDeviceInfoMsg ask(own, 1, system, kLegacyDevice, 1);
        sent = sent && link.SendMsg(ask);
        const bool answered = sent && WaitFor(end.seen, std::chrono::seconds(300));
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        link.RemoveDataHandler(&end);
        if (!answered) seconds = -1;
    }
    link.Close();
    return seconds;
}

void BM_XModemThroughPassThru(benchmark::State& state)
{
    const Bytes file = FileBytes();
    for (auto _ : state) {
        CBenchRounds rounds;
        const std::size_t ours = rounds.AddSide("xmodem", [&] { return OneRun(true, file); });
        const std::size_t peer = rounds.AddSide("strings", [&] { return OneRun(false, file); });
        rounds.Run(static_cast<int>(state.range(0)));
        const CBenchRounds::Spread a = rounds.Of(ours), b = rounds.Of(peer), r = rounds.Ratio(ours, peer);
        state.counters["xmodem_s"] = a.median;
        state.counters["strings_s"] = b.median;
        state.counters["ratio"] = r.median;
        std::printf("XModem of 256 KiB through the pass-through at 115,200 baud: %.2f s, plain strings %.2f s, "
                    "ratio %.3f (%.3f .. %.3f), goal <= 1.3\n",
                    a.median, b.median, r.median, r.low, r.high);
    }
}
BENCHMARK(BM_XModemThroughPassThru)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
