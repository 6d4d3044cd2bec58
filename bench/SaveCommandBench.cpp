// Saving a 20-page project: File > Save's road through the main window
// (SaveToPath: the name rule, the backup check with backups off, the save
// command through the view controller) against CA_Save executed directly on
// the document manager, in the same run, interleaved (goal: at most 1.2).
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds one project in main and saves it repeatedly to a single path by two routes. Main fills
// g_app, g_panel and g_path first, because both save functions depend on them. A trial save by
// each route must succeed before the Google Benchmark cases run, and the interleaved rounds that
// give the printed ratio come last.
constexpr int kPages = 20;
constexpr int kRounds = 7;

CRavlin5* g_app = nullptr;
std::int32_t g_panel = 0;
std::string g_path;

// Milliseconds of one save through the main window.
double SaveThroughFrame()
{
    // SaveToPath gets a pointer and may write to the string, so it works on a copy and g_path
    // stays the same for the next save.
    std::string path = g_path;
    const auto start = std::chrono::steady_clock::now();
    const bool saved = g_app->GetMainFrame()->SaveToPath(&path, g_panel);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A steady clock never runs backwards, so a negative figure can only mean a failed save.
    return saved ? ms : -1.0;
}

// Milliseconds of the save command executed by the document manager.
double SaveDirectly()
{
    CQ8Command save(CA_Save, CT_Panel, VARIANT::I4(287), VARIANT::Bstr(g_path), g_panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0);
    save.SetUndoable(VARIANT_FALSE);
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = g_app->GetDocManager()->Execute(&save);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return hr == S_OK ? ms : -1.0;
}

void BM_SaveThroughTheFrame(benchmark::State& state)
{
    // The library times the whole call, string copy included, while the returned figure that the
    // rounds use covers SaveToPath alone.
    for (auto _ : state) benchmark::DoNotOptimize(SaveThroughFrame());
}
void BM_SaveDirectly(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(SaveDirectly());
}

BENCHMARK(BM_SaveThroughTheFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveDirectly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment. This must come before
    // QApplication, whose constructor loads the platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Twenty Pages");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    CViewController* vc = app.GetViewController();
    g_panel = vc->GetOpenPanelIDs().front();
    // Counts from 2 because the opened project brings its first page: 19 creates, 2 to 20, make 20
    // pages.
    for (int page = 2; page <= kPages; ++page) {
        CQ8Command create(CA_Create, CT_Page, VARIANT(), VARIANT(), g_panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (vc->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return 1;
    }
    g_path = program.File("TwentyPages.ZU5");
    // Both routes write the same file, so after this check every timed save goes to a path already
    // saved once.
    if (SaveThroughFrame() < 0 || SaveDirectly() < 0) {
        std::fprintf(stderr, "the project could not be saved\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t frame = rounds.AddSide("save through the main window (ms)", SaveThroughFrame);
    const std::size_t direct = rounds.AddSide("CA_Save on the document manager (ms)", SaveDirectly);
    rounds.Run(kRounds);
    std::printf("Saving a %d-page project, medians of %d interleaved rounds:\n", kPages, kRounds);
    rounds.PrintSide(frame, "ms");
    rounds.PrintSide(direct, "ms");
    rounds.PrintRatioAtMost(frame, direct, 1.2);
    benchmark::Shutdown();
    return 0;
}
