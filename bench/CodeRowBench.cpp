// The code row of the Properties pane on a port where 3,999 of the 4,000
// channel codes are used (all but 2,000): its list built from the panel's
// code maps, then Auto-Assign's pick of the free code, against building a
// std::set of the same codes and walking it for the first free one
// (interleaved rounds; goal: at most 3 times the peer).
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "app/CRavlin5.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQXCodeMap.h"
#include "ui/properties/rows/CQ7FnCodePropertyItem.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

constexpr std::int32_t kPort = 7;
constexpr std::int32_t kCodes = 4000;
constexpr std::int32_t kFree = 2000;
constexpr int kRepeats = 20;
constexpr int kRounds = 9;

CQ7DocManager* g_dm = nullptr;
std::int32_t g_panel = 0;
std::vector<std::int32_t> g_codes;  // the codes used, in the code maps' order

double Milliseconds(CBenchThreadClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - since).count();
}

double Row()
{
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < kRepeats; ++i) {
        CQ7FnCodePropertyItem row("Channel Code", CListPropertyItem::kEditableNumber,
                                  static_cast<std::uint32_t>(kPropButtonChannelCode));
        row.SetDocManager(g_dm);
        if (row.Rebuild(g_panel, VARIANT::I4(kPort)) != S_OK) std::abort();
        row.AutoAssign();
        if (row.GetValue().lVal() != kFree) std::abort();
    }
    return Milliseconds(start) / kRepeats;
}

double Peer()
{
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < kRepeats; ++i) {
        const std::set<std::int32_t> used(g_codes.begin(), g_codes.end());
        std::int32_t code = 1;
        for (std::int32_t c : used) {
            if (c != code) break;
            ++code;
        }
        benchmark::DoNotOptimize(code);
        if (code != kFree) std::abort();
    }
    return Milliseconds(start) / kRepeats;
}

// What the row's list starts from: the copy of the panel's channel code maps.
double ReadMaps()
{
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < kRepeats; ++i) {
        std::vector<CQXCodeMap> maps;
        g_dm->GetChannelCodeMaps(g_panel, &maps);
        benchmark::DoNotOptimize(maps.data());
    }
    return Milliseconds(start) / kRepeats;
}

void BM_CodeRowAndAutoAssign(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Row());
}
BENCHMARK(BM_CodeRowAndAutoAssign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetPeer(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Peer());
}
BENCHMARK(BM_SetPeer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Codes");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_dm = app.GetDocManager();
    g_panel = app.GetViewController()->GetOpenPanelIDs().front();
    CQ7Panel* panel = nullptr;
    if (g_dm->FindPanelObject(g_panel, &panel) != S_OK || panel == nullptr) return 1;
    for (std::int32_t code = 1; code <= kCodes; ++code) {
        if (code == kFree) continue;
        if (panel->AddChannelCodeMap(kPort, code, 1, code, "Page", "Button") != S_OK) return 1;
    }
    std::vector<CQXCodeMap> maps;
    g_dm->GetChannelCodeMaps(g_panel, &maps);
    for (const CQXCodeMap& m : maps)
        if (m.Port() == kPort) g_codes.push_back(m.Code());
    std::printf("%zu channel codes used on port %d\n", g_codes.size(), kPort);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t row = rounds.AddSide("code row and Auto-Assign (ms)", Row);
    const std::size_t peer = rounds.AddSide("std::set and its walk (ms)", Peer);
    const std::size_t copy = rounds.AddSide("the code maps' copy alone (ms)", ReadMaps);
    rounds.Run(kRounds);
    std::printf("Medians of %d rounds:\n", kRounds);
    rounds.PrintSide(row, "ms");
    rounds.PrintSide(peer, "ms");
    rounds.PrintSide(copy, "ms");
    rounds.PrintRatioAtMost(row, peer, 3.0);
    rounds.PrintRatio(copy, peer);
    benchmark::Shutdown();
    return 0;
}
