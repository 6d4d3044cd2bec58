// The panel's code maps at project scale: filing channel codes of 1,000
// holders on 100 ports (port 1 used from 1 to 4,000, so that it is full), a
// recount, and the free-code search from the full port (next-port search).
// The cost per operation must stay near constant: the run prints the ratio
// of the per-operation times at 200,000 and at 20,000 codes.
#include "model/panel/CQ7Panel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr std::int32_t kFullPortCodes = CQ7Panel::kHighestChannelCode;

// The i-th code of the project: port 1 first up to its highest code, then
// round the other ports.
void FileCode(CQ7Panel& panel, std::int32_t i)
{
    const std::int32_t holder = 1 + i % 1000;
    const std::int32_t button = 1 + i / 1000;
    if (i < kFullPortCodes) {
        panel.AddChannelCodeMap(1, i + 1, holder, button, "Page", "Button");
        return;
    }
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
        auto panel = FilledPanel(count);
        benchmark::DoNotOptimize(panel->HasCodeMaps());
    }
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
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(operations);
}

struct Times {
    double filing = 0;
    double recount = 0;
    double freeCode = 0;
};

Times Measure(std::int32_t count)
{
    Times t;
    std::unique_ptr<CQ7Panel> panel;
    // The best of several fillings, each panel closed outside the timing.
    const int fillings = count <= 20000 ? 10 : 3;
    for (int i = 0; i < fillings; ++i) {
        panel.reset();
        const double perCode = SecondsPer([&] { panel = FilledPanel(count); }, count);
        if (i == 0 || perCode < t.filing) t.filing = perCode;
    }
    constexpr int kRounds = 2000;
    t.recount = SecondsPer(
        [&] {
            for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(panel->RecountCodes());
        },
        kRounds);
    std::int32_t port = 0;
    std::int32_t code = 0;
    t.freeCode = SecondsPer(
        [&] {
            for (int i = 0; i < kRounds; ++i)
                benchmark::DoNotOptimize(panel->FindFreeCode(CQ7Panel::CodeMapChannel, 1, 1, 0, -1, &port, &code));
        },
        kRounds);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Times small = Measure(20000);
    const Times large = Measure(200000);
    std::printf("filing per code: %.3f us at 20,000, %.3f us at 200,000, ratio %.2f (limit 2.00)\n",
                small.filing * 1e6, large.filing * 1e6, large.filing / small.filing);
    std::printf("recount: %.3f us at 20,000, %.3f us at 200,000, ratio %.2f (limit 2.00)\n", small.recount * 1e6,
                large.recount * 1e6, large.recount / small.recount);
    std::printf("free code on a full port: %.3f us at 20,000, %.3f us at 200,000, ratio %.2f (limit 2.00)\n",
                small.freeCode * 1e6, large.freeCode * 1e6, large.freeCode / small.freeCode);
    benchmark::Shutdown();
    return 0;
}
