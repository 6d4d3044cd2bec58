// The panel's code maps at project scale: filing channel codes of 1,000
// holders on 100 ports (port 1 used from 1 to 4,000, so that it is full), a
// recount, and the free-code search from the full port (next-port search).
// The cost per operation must stay near constant: the run prints the ratio
// of the per-operation times at 200,000 and at 20,000 codes, from
// interleaved rounds.
#include "BenchRounds.h"
#include "model/panel/CQ7Panel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Also the number of codes that fill port 1: FileCode gives it one of each code from 1 up to this
// bound.
constexpr std::int32_t kFullPortCodes = CQ7Panel::kHighestChannelCode;

// The i-th code of the project: port 1 first up to its highest code, then
// round the other ports.
void FileCode(CQ7Panel& panel, std::int32_t i)
{
    // Holder and button together are unique for each i. For example, i = 1234 gives holder 235 and
    // button 2.
    const std::int32_t holder = 1 + i % 1000;
    const std::int32_t button = 1 + i / 1000;
    if (i < kFullPortCodes) {
        panel.AddChannelCodeMap(1, i + 1, holder, button, "Page", "Button");
        return;
    }
    // The port changes fastest: n = 0 to 98 files code 1 on ports 2 to 100, and n = 99 starts code
    // 2 on port 2. At 200,000 codes the last n is 195,999, which gives code 1980, so no port and
    // code pair repeats and port 1 stays the only full one. Pairs would repeat only from n =
    // 396,000, with 4,000 codes a port.
    const std::int32_t n = i - kFullPortCodes;
    panel.AddChannelCodeMap(2 + n % 99, 1 + (n / 99) % kFullPortCodes, holder, button, "Page", "Button");
}

std::unique_ptr<CQ7Panel> FilledPanel(std::int32_t count)
{
    auto panel = std::make_unique<CQ7Panel>(nullptr);
    for (std::int32_t i = 0; i < count; ++i) FileCode(*panel, i);
    return panel;
}

void BM_FileCodes(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        // The panel is also destroyed inside the timed loop, so this figure includes closing it,
        // unlike FilingPerCode.
        auto panel = FilledPanel(count);
        benchmark::DoNotOptimize(panel->HasCodeMaps());
    }
    // The inverted rate is the time per code: 100 ms for 200,000 codes shows as 0.5 us.
    state.counters["per_code"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FileCodes)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_Recount(benchmark::State& state)
{
    auto panel = FilledPanel(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(panel->RecountCodes());
}
BENCHMARK(BM_Recount)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_FindFreeCodeOnFullPort(benchmark::State& state)
{
    // Filled before the loop, so untimed. Both sizes exceed kFullPortCodes, so the search meets a
    // full port 1 in either case.
    auto panel = FilledPanel(static_cast<std::int32_t>(state.range(0)));
    std::int32_t port = 0;
    std::int32_t code = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(panel->FindFreeCode(CQ7Panel::CodeMapChannel, 1, 1, 0, -1, &port, &code));
}
BENCHMARK(BM_FindFreeCodeOnFullPort)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

template <typename F>
double SecondsPer(F&& f, std::int64_t operations)
{
    // Runs f once. The caller must pass the number of operations f really does, and not zero,
    // because it is the divisor.
    const auto start = CBenchThreadClock::now();
    f();
    const std::chrono::duration<double> spent = CBenchThreadClock::now() - start;
    return spent.count() / static_cast<double>(operations);
}

// Seconds per code of filling a panel; the panel is closed outside the timing.
double FilingPerCode(std::int32_t count)
{
    // Declared outside the lambda so that the filled panel outlives the second clock reading.
    std::unique_ptr<CQ7Panel> panel;
    const double perCode = SecondsPer([&] { panel = FilledPanel(count); }, count);
    panel.reset();
    return perCode;
}

// Serves as both loop bound and divisor, which spreads the cost of the two clock readings over
// 2,000 calls.
constexpr int kCalls = 2000;

double RecountPerCall(CQ7Panel& panel)
{
    return SecondsPer(
        [&] {
            for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(panel.RecountCodes());
        },
        kCalls);
}

double FreeCodePerCall(CQ7Panel& panel)
{
    std::int32_t port = 0;
    std::int32_t code = 0;
    return SecondsPer(
        [&] {
            for (int i = 0; i < kCalls; ++i)
                benchmark::DoNotOptimize(panel.FindFreeCode(CQ7Panel::CodeMapChannel, 1, 1, 0, -1, &port, &code));
        },
        kCalls);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize takes its own flags out of argv, so whatever is left is unknown and ends the run
    // before a panel is filled.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // These two panels are filled once and reused in each round. The lambdas below hold them by
    // reference, so they must live until Run returns.
    auto smallPanel = FilledPanel(20000);
    auto largePanel = FilledPanel(200000);
    CBenchRounds rounds;
    auto us = [](double seconds) { return seconds * 1e6; };
    const std::size_t fileSmall = rounds.AddSide("filing at 20,000", [&] { return us(FilingPerCode(20000)); });
    const std::size_t fileLarge = rounds.AddSide("filing at 200,000", [&] { return us(FilingPerCode(200000)); });
    const std::size_t countSmall =
        rounds.AddSide("recount at 20,000", [&] { return us(RecountPerCall(*smallPanel)); });
    const std::size_t countLarge =
        rounds.AddSide("recount at 200,000", [&] { return us(RecountPerCall(*largePanel)); });
    const std::size_t freeSmall =
        rounds.AddSide("free code at 20,000", [&] { return us(FreeCodePerCall(*smallPanel)); });
    const std::size_t freeLarge =
        rounds.AddSide("free code at 200,000", [&] { return us(FreeCodePerCall(*largePanel)); });
    rounds.Run(7);
    std::printf("\nus per code (filing) or per call, median of %zu interleaved rounds:\n", rounds.Rounds());
    for (std::size_t side : {fileSmall, fileLarge, countSmall, countLarge, freeSmall, freeLarge})
        rounds.PrintSide(side, "us");
    // The larger panel has ten times the codes: a cost per operation that grew in step with them
    // would give a ratio near 10, a constant one near 1.
    rounds.PrintRatioAtMost(fileLarge, fileSmall, 2.0);
    rounds.PrintRatioAtMost(countLarge, countSmall, 2.0);
    rounds.PrintRatioAtMost(freeLarge, freeSmall, 2.0);
    return 0;
}
