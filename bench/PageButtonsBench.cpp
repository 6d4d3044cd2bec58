// Filling a page's button collection as the page reader does: 100 and 500
// buttons with 3 states each, added with the ids and z-orders a project
// member carries (every tenth z-order repeats an earlier one, so that the
// duplicate repair runs). The cost per button must stay near constant: the
// run prints the ratio of the per-button times at 500 and at 100.
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Page.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<CQ7Button> MemberButton(std::int32_t id)
{
    auto b = std::make_unique<CQ7Button>();
    for (std::int32_t n = 1; n <= 3; ++n) {
        auto* s = new CQ7State();
        s->SetOwnerButton(b.get());
        if (b->SetStateAt(n, s, 2) != S_OK) delete s;
    }
    b->SetProperty(0x30F, VARIANT::I4(id % 10 == 0 ? id - 5 : id));
    return b;
}

void FillPage(std::int32_t count)
{
    CQ7Page page;
    for (std::int32_t id = 1; id <= count; ++id) {
        auto b = MemberButton(id);
        page.AddButton(&b, id, CQ7Page::kAddLoad);
    }
    benchmark::DoNotOptimize(page.ButtonCount());
}

void BM_FillPage(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) FillPage(count);
    state.counters["per_button"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillPage)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

double PerButtonSeconds(std::int32_t count, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) FillPage(count);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / (static_cast<double>(rounds) * count);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double small = PerButtonSeconds(100, 200);
    const double large = PerButtonSeconds(500, 40);
    std::printf("per button: %.3f us at 100, %.3f us at 500, ratio %.2f (limit 1.50)\n", small * 1e6, large * 1e6,
                large / small);
    benchmark::Shutdown();
    return 0;
}
