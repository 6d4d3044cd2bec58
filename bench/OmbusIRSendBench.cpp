// IR send over the legacy bus: a generated code set of 200 functions sent
// through the emulated legacy controller to its IR device over a
// pseudo-terminal whose line the emulator holds to 38,400 baud, with the
// real fixed pauses. The peer is what the exchange cannot be faster than:
// the time its bytes take on the line at that rate (ten bits a byte, the
// commands and data one way and the answer bytes back) plus the fixed
// pauses taken. Goal: send time / peer <= 1.2.
#include "comm/CFileWriter.h"
#include "comm/COmbusConnection.h"
#include "comm/LegacyPause.h"
#include "ir/COmbusIR.h"
#include "ir/CSendOmbusIR.h"
#include "support/ScopedTempFolder.h"
#include "tests/comm/PanelSimProcess.h"
#include "tests/ir/IRCodeSetGenerator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned kBaud = 38400;

class Ending : public IR::COmbusIREvents {
public:
    void OnIRError(const char* text) override { End(text); }
    void OnIRComplete() override { End(""); }
    std::string Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_done; });
        return m_text;
    }

private:
    void End(const char* text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_text = text;
        m_done = true;
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    std::string m_text;
};

// The bytes of the whole exchange as the rules give them: auto-baud,
// pass-through in and out, the compression and clear commands with their
// answers, and per function the free-space request, the function block,
// the headers, the data, the checksum and the answers.
std::uint64_t ExchangeBytes(const IR::CHandControl& set, bool compressed)
{
    std::uint64_t bytes = 7 + 8 + 4 + (6 + 1) + (6 + 1);
    for (const auto& [channel, function] : set) {
        bytes += 6 + 1 + 7 + 1 + 2 + 1;
        for (const IR::CIRPattern& pattern : function) {
            std::uint8_t flags = 0;
            const std::size_t data = IR::CSendOmbusIR::PatternBytes(pattern, compressed, &flags).size();
            bytes += 10 + data + (data + 31) / 32 - 1;  // an answer after every chunk but the last
        }
    }
    return bytes;
}

void BM_OmbusIRSend200Functions(benchmark::State& state)
{
    RavlinTestSupport::ScopedTempFolder folder;
    const IR::CHandControl set = IRTest::CodeSetGenerator(200).Make(200, 1, 24);
    const std::string path = folder.File("codes.irl");
    {
        CommLink::CFileWriter writer;
        writer.Open(path, CommLink::CFileWriter::GenericWrite, CommLink::CFileWriter::CreateAlways);
        set.Write(writer);
    }
    std::atomic<std::uint64_t> pausedMs{0};
    CommLink::SetLegacyPause([&](unsigned ms) {
        pausedMs += ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
    double ratio = 0, seconds = 0, peer = 0;
    for (auto _ : state) {
        CommTest::PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--quiet", "--legacy", "--legacy-free",
                                       "1000000", "--legacy-rate", std::to_string(kBaud)},
                                      true);
        CommLink::COmbusConnection connection(0, 0, 15, 0, 3, 0);
        connection.SetPortResolver([&](int) { return sim.SerialPath(); });
        if (!connection.Open()) {
            state.SkipWithError("the emulator's line does not open");
            break;
        }
        IR::COmbusIR ir;
        Ending ending;
        ir.SetConnection(&connection);
        ir.SetEvents(&ending);
        pausedMs = 0;
        const auto start = std::chrono::steady_clock::now();
        if (!ir.SendIR(path, 70, true)) {
            state.SkipWithError("the send did not start");
            break;
        }
        const std::string end = ending.Wait();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ir.ClearConnection();
        connection.Close();
        if (!end.empty()) {
            state.SkipWithError(end.c_str());
            break;
        }
        peer = static_cast<double>(ExchangeBytes(set, true)) * 10.0 / kBaud + pausedMs / 1000.0;
        ratio = seconds / peer;
        state.SetIterationTime(seconds);
    }
    CommLink::SetLegacyPause({});
    state.counters["send_s"] = seconds;
    state.counters["peer_s"] = peer;
    state.counters["ratio"] = ratio;
    std::printf("IR send of 200 functions at %u baud: %.2f s, bytes at the rate plus pauses %.2f s, ratio %.3f (goal <= 1.2)\n",
                kBaud, seconds, peer, ratio);
}
BENCHMARK(BM_OmbusIRSend200Functions)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
