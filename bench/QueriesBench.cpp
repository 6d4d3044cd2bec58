// The document manager's generic property getter, the hottest path of the
// user interface: 100,000 calls over a page of 500 buttons (two states each),
// 20 properties per button, addressed at the state, button, page and panel
// levels. The same calls run with 1 and 10 open panels (the panel asked is
// the last one filed) and with 10 and 200 pages in the panel (the page asked
// is the last one); the cost per call must not grow with either: the run
// prints the time per call of each case and its ratio to the first one,
// from interleaved rounds. Goals: under 50 ns per call, and no growth with
// panels or pages.
#include "BenchDocManager.h"
#include "BenchRounds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/PropertyDictionary.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t kButtons = 500;
constexpr int kCalls = 100000;

// The 20 properties asked of every button, with whether they are state
// properties (asked of the button's state 1).
struct Query {
    std::int32_t id;
    bool state;
};
constexpr Query kQueries[20] = {
    {0x41c, true},  {0x40a, true},  {0x41b, true},  {0x406, true},  {0x413, true},  {0x418, true},
    {0x302, false}, {0x304, false}, {0x307, false}, {0x30a, false}, {0x30c, false}, {0x30f, false},
    {0x32b, false}, {0x32d, false}, {0x33d, false}, {0x205, false}, {0x21e, false}, {0x20a, false},
    {0x117, false}, {0x148, false},
};

std::unique_ptr<CQ7Button> MakeButton(std::int32_t id)
{
    auto button = std::make_unique<CQ7Button>();
    for (std::int32_t n = 1; n <= 2; ++n) {
        auto* state = new CQ7State();
        state->SetOwnerButton(button.get());
        state->SetText(VARIANT::Bstr("Button " + std::to_string(id)));
        if (button->SetStateAt(n, state, 2) != S_OK) delete state;
    }
    button->SetProperty(0x30F, VARIANT::I4(id));
    return button;
}

struct Fixture : CBenchDocManager {
    Fixture(int panels, int pages)
    {
        for (int p = 1; p <= panels; ++p) {
            std::unique_ptr<CQ7Panel> made = CQ7Panel::Create(manager.get());
            CQ7Panel* raw = made.get();
            std::unique_ptr<IDocumentPanel> filed = std::move(made);
            if (!raw || manager->AddPanel(filed, 0) != S_OK) continue;
            panel = raw;
        }
        if (!panel) return;
        panelId = panel->GetPanelID();
        for (int id = 1; id <= pages; ++id) {
            auto made = std::make_unique<CQ7Page>(panel);
            made->CQ7DMBase::SetName(VARIANT::Bstr("Page" + std::to_string(id)), VARIANT_FALSE);
            CQ7Page* raw = made.get();
            if (panel->AddPage(&made, id) != S_OK) continue;
            page = raw;
            pageId = id;
        }
        if (!page) return;
        for (std::int32_t id = 1; id <= kButtons; ++id) {
            auto button = MakeButton(id);
            page->AddButton(&button, id, CQ7Page::kAddLoad);
        }
    }
    CQ7Panel* panel = nullptr;
    CQ7Page* page = nullptr;
    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
};

// 100,000 calls: every button asked all 20 properties, ten times over.
// Returns the nanoseconds per call; answered counts the values received.
double RunQueries(const Fixture& fixture, std::int64_t* answered)
{
    VARIANT out;
    std::int64_t values = 0;
    const auto start = CBenchThreadClock::now();
    for (int call = 0; call < kCalls; ++call) {
        const std::int32_t button = 1 + (call / 20) % kButtons;
        const Query& query = kQueries[call % 20];
        const HRESULT hr = fixture.manager->GetProperty(query.id, &out, fixture.panelId, fixture.pageId, button,
                                                        query.state ? 1 : 0, -1, 0);
        values += hr == S_OK && !out.IsEmpty();
        benchmark::DoNotOptimize(out);
    }
    const auto stop = CBenchThreadClock::now();
    if (answered) *answered = values;
    return std::chrono::duration<double, std::nano>(stop - start).count() / kCalls;
}

void BM_GetProperty(benchmark::State& state)
{
    const Fixture fixture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::int64_t answered = 0;
    for (auto _ : state) benchmark::DoNotOptimize(RunQueries(fixture, &answered));
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["answered"] = static_cast<double>(answered);
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(kCalls),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetProperty)
    ->ArgNames({"panels", "pages"})
    ->Args({1, 10})
    ->Args({10, 10})
    ->Args({1, 200})
    ->Args({10, 200})
    ->Unit(benchmark::kMillisecond);

// All four cases in one run, in interleaved rounds.
void PrintRatios()
{
    struct Case {
        int panels, pages;
    };
    const Case cases[] = {{1, 10}, {10, 10}, {1, 200}, {10, 200}};
    const Fixture fixtures[] = {{1, 10}, {10, 10}, {1, 200}, {10, 200}};
    std::int64_t answered[4] = {};
    CBenchRounds rounds;
    for (int i = 0; i < 4; ++i)
        rounds.AddSide(std::to_string(cases[i].panels) + " panels, " + std::to_string(cases[i].pages) + " pages",
                       [&, i] { return RunQueries(fixtures[i], &answered[i]); });
    rounds.Run(9);
    std::printf("\nGetProperty, ns per call, median of %zu interleaved rounds:\n", rounds.Rounds());
    for (std::size_t i = 0; i < 4; ++i) {
        rounds.PrintSide(i, "ns");
        std::printf("    %lld of %d answered\n", static_cast<long long>(answered[i]), kCalls);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const double perCall = rounds.Of(i).median;
        std::printf("  %s: %.1f ns per call, goal < 50 ns: %s\n", rounds.Name(i).c_str(), perCall,
                    CBenchRounds::Verdict(perCall < 50.0));
    }
    // No cost may grow with the open panels or the pages: the ratios to the
    // smallest case stay at 1 (within 10 % for the noise of a shared machine).
    for (std::size_t i = 1; i < 4; ++i) rounds.PrintRatioAtMost(i, 0, 1.1);
}

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    TerminatePropertyDictionary();
    return 0;
}
