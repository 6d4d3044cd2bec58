// Project Properties on a project of 500 pages and 500 popup pages: the
// sheet made, its values loaded and its Panel Setup page filled (both page
// lists and the power-up popups), against the document manager's page list
// and popup page list of the same project, in the same run (goal: at most
// 3 times). Offscreen.
#include "app/CRavlin5.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "ui/dialogs/CPanelPropertySheet.h"
#include "ui/dialogs/CSetupPage.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 500;
constexpr int kOpens = 5;
constexpr int kRounds = 9;

CRavlin5* g_app = nullptr;
std::int32_t g_panel = 0;

// The sheet as File > Project Properties opens it when the Setup page was
// the one used last: made, loaded, and that page set up (pages are set up
// when shown).
void OpenSheet()
{
    Ravlin5::CPanelPropertySheet sheet(g_app->ProjectDialogServices());
    sheet.LoadPanelProperties();
    sheet.Tabs()->setCurrentWidget(sheet.SetupPage());
    benchmark::DoNotOptimize(sheet.SetupPage()->GetFields().powerUpPage.size());
}

void ReadLists()
{
    std::vector<CPageFileList> pages, popups;
    g_app->GetDocManager()->GetPageList(g_panel, &pages);
    g_app->GetDocManager()->GetPopupPageList(g_panel, &popups, VARIANT_TRUE, VARIANT_TRUE);
    benchmark::DoNotOptimize(pages.size() + popups.size());
}

template <class Work>
double MillisecondsPer(Work work, int times)
{
    const auto start = CBenchProcessClock::now();
    for (int i = 0; i < times; ++i) work();
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count() / times;
}

void BM_OpenSheetToSetupPage(benchmark::State& state)
{
    for (auto _ : state) OpenSheet();
}

void BM_PageAndPopupLists(benchmark::State& state)
{
    for (auto _ : state) ReadLists();
}

BENCHMARK(BM_OpenSheetToSetupPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageAndPopupLists)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Tower");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    CViewController* vc = app.GetViewController();
    g_panel = vc->GetOpenPanelIDs().front();
    // The new project's first page and 499 more; 500 popup pages.
    for (int i = 0; i < kPages; ++i) {
        CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Floor " + std::to_string(i)),
                        g_panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        CQ8Command popup(CA_Create, CT_PopupPage, VARIANT::I4(kPropPagePopupName),
                         VARIANT::Bstr("Panel " + std::to_string(i)), g_panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        const HRESULT made = i + 1 < kPages ? vc->ProcessCommand(&page, CViewController::kModeNormal) : S_OK;
        if (made != S_OK || vc->ProcessCommand(&popup, CViewController::kModeNormal) != S_OK) {
            std::fprintf(stderr, "page %d could not be made\n", i);
            return 1;
        }
    }
    std::vector<CPageFileList> pages, popups;
    app.GetDocManager()->GetPageList(g_panel, &pages);
    app.GetDocManager()->GetPopupPageList(g_panel, &popups, VARIANT_TRUE, VARIANT_TRUE);
    std::printf("Project Properties on %zu pages and %zu popup pages:\n", pages.size(), popups.size());

    CBenchRounds rounds;
    const std::size_t sheet = rounds.AddSide("sheet to the Setup page", [] { return MillisecondsPer(OpenSheet, kOpens); });
    const std::size_t lists = rounds.AddSide("page and popup page lists", [] { return MillisecondsPer(ReadLists, kOpens); });
    rounds.Run(kRounds);
    rounds.PrintSide(sheet, "ms");
    rounds.PrintSide(lists, "ms");
    rounds.PrintRatioAtMost(sheet, lists, 3.0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
