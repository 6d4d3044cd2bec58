// Command states: one refresh of every command's state by the main window
// (the rules and their snapshot) with 500 selected buttons, against the
// same refresh with one selected button, in the same run (goal: at most 1.5,
// no per-button work in a refresh). Offscreen, with a new project whose
// first page holds 500 buttons.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Main puts all of these on the first page and stops unless that many end up selected, so the
// large case really has 500.
constexpr int kButtons = 500;
constexpr int kRefreshes = 200;
constexpr int kRounds = 9;

CRavlin5* g_app = nullptr;
std::int32_t g_panel = 0, g_page = 0;
std::vector<std::int32_t> g_buttons;

// Picks the first count entries of g_buttons with no range check, so count must not exceed what
// main has created. Panel, page and button ids together name a target.
void Select(std::size_t count)
{
    CViewController* vc = g_app->GetViewController();
    CViewController::Targets targets;
    for (std::size_t i = 0; i < count; ++i) targets.emplace_back(g_panel, g_page, g_buttons[i]);
    vc->SetSelectionSource(0);
    vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
}

// Microseconds per refresh with the given number of selected buttons.
double Refresh(std::size_t selected)
{
    // The selection changes before the clock starts, so its cost stays out of the figure.
    Select(selected);
    CMainFrame* frame = g_app->GetMainFrame();
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < kRefreshes; ++i) frame->UpdateCommandStates();
    const auto spent = std::chrono::duration<double, std::micro>(CBenchThreadClock::now() - start).count();
    // An average over the loop: 4,000 us for 200 refreshes gives 20 us.
    return spent / kRefreshes;
}

void BM_RefreshOneSelected(benchmark::State& state)
{
    Select(1);
    for (auto _ : state) g_app->GetMainFrame()->UpdateCommandStates();
}

void BM_RefreshFiveHundredSelected(benchmark::State& state)
{
    Select(kButtons);
    for (auto _ : state) g_app->GetMainFrame()->UpdateCommandStates();
}

BENCHMARK(BM_RefreshOneSelected)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshFiveHundredSelected)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment. This has to precede
    // QApplication, which reads the variable when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("States");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    CViewController* vc = app.GetViewController();
    g_panel = vc->GetOpenPanelIDs().front();
    g_page = vc->GetIndicated(0).PageID();
    for (int i = 0; i < kButtons; ++i) {
        // Built with button id 0. After ProcessCommand the same object carries the new button's
        // id, which is read back below.
        CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (vc->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return 1;
        g_buttons.push_back(create.ButtonID());
    }
    // A trial selection, so that a short selection ends the program before anything is measured.
    Select(kButtons);
    if (vc->GetSelection().size() != static_cast<std::size_t>(kButtons)) {
        std::fprintf(stderr, "the buttons could not be selected\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    // Each call selects anew, because the interleaved rounds switch between 500 buttons and one.
    const std::size_t many = rounds.AddSide("refresh, 500 selected buttons (us)", [] { return Refresh(kButtons); });
    const std::size_t one = rounds.AddSide("refresh, 1 selected button (us)", [] { return Refresh(1); });
    rounds.Run(kRounds);
    std::printf("Command-state refresh, medians of %d interleaved rounds of %d refreshes:\n", kRounds, kRefreshes);
    rounds.PrintSide(many, "us");
    rounds.PrintSide(one, "us");
    rounds.PrintRatioAtMost(many, one, 1.5);
    benchmark::Shutdown();
    // The ratio does not affect the exit code; 1 stands for a failed set-up.
    return 0;
}
