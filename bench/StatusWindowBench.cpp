// The "Status" window's cost. Opening a 500-page project through the view
// controller with a status window shown (registered with the document
// manager, as the main frame's open road has it) against the same open
// without one (goal: at most 1.05). And 100,000 progress notifications
// through the document manager to a shown status window against a shown
// QProgressDialog given setValue and setLabelText as often, with the same
// texts (goal: at most 1.5). Interleaved rounds (BenchRounds.h), in
// processor time.
#include "app/CRavlin5.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CNotificationTarget.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/common/dialogs/CQ8StatusDlg.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QProgressDialog>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kPages = 500;
constexpr int kNotifications = 100000;
constexpr int kRounds = 15;

CRavlin5* g_app = nullptr;
std::string g_path;
// What the status window did in the last open with it.
int g_textWrites = 0, g_repaints = 0;

// Processor time of the calling thread, where all of this runs; the shared
// machine's waits are left out.
using Clock = CBenchThreadClock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds of one open of the project (closed again afterwards).
double Open(bool withStatus)
{
    CViewController* vc = g_app->GetViewController();
    std::unique_ptr<CQ8StatusDlg> status;
    if (withStatus) {
        status = std::make_unique<CQ8StatusDlg>(g_app->GetDocManager(), nullptr);
        status->ShowCentred();
    }
    CQ8Command open(CA_Open, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(g_path), 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0);
    open.SetUndoable(VARIANT_FALSE);
    const auto start = Clock::now();
    const HRESULT hr = vc->ProcessCommand(&open, CViewController::kModeNormal);
    const double ms = Since(start);
    if (status) {
        g_textWrites = status->TextWrites();
        g_repaints = status->Repaints();
    }
    status.reset();
    for (std::int32_t panel : vc->GetOpenPanelIDs()) {
        CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        close.SetUndoable(VARIANT_FALSE);
        vc->ProcessCommand(&close, CViewController::kModeNormal);
    }
    return hr == S_OK ? ms : -1.0;
}

const char* TextOf(int i)
{
    static const char* const kTexts[] = {"Reading Page Information...", "Loading buttons into view...",
                                         "Writing Page Data..."};
    return kTexts[(i / 1000) % 3];
}

// Milliseconds of the notifications to a status window.
double NotifyStatus()
{
    CQ7DocManager* dm = g_app->GetDocManager();
    CQ8StatusDlg status(dm, nullptr);
    status.ShowCentred();
    const auto start = Clock::now();
    for (int i = 0; i < kNotifications; ++i) dm->NotifyProgress(i % 100, 100, i, kNotifications + 1, TextOf(i));
    return Since(start);
}

// Milliseconds of as many updates of a progress dialog.
double UpdateProgressDialog()
{
    QProgressDialog dialog(QStringLiteral("Processing..."), QString(), 0, kNotifications + 1);
    dialog.setMinimumDuration(0);
    dialog.show();
    const auto start = Clock::now();
    for (int i = 0; i < kNotifications; ++i) {
        dialog.setLabelText(QString::fromLatin1(TextOf(i)));
        dialog.setValue(i);
    }
    return Since(start);
}

void BM_OpenWithStatus(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Open(true));
}
void BM_OpenWithoutStatus(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Open(false));
}
void BM_NotifyStatus(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(NotifyStatus());
}
void BM_UpdateProgressDialog(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(UpdateProgressDialog());
}

BENCHMARK(BM_OpenWithStatus)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenWithoutStatus)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NotifyStatus)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Five Hundred Pages");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    CViewController* vc = app.GetViewController();
    const std::int32_t panel = vc->GetOpenPanelIDs().front();
    for (int page = 2; page <= kPages; ++page) {
        CQ8Command create(CA_Create, CT_Page, VARIANT(), VARIANT(), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (vc->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return 1;
    }
    g_path = program.File("FiveHundredPages.ZU5");
    CQ8Command save(CA_Save, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(g_path), panel, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0);
    save.SetUndoable(VARIANT_FALSE);
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    close.SetUndoable(VARIANT_FALSE);
    if (vc->ProcessCommand(&save, CViewController::kModeNormal) != S_OK ||
        vc->ProcessCommand(&close, CViewController::kModeNormal) != S_OK || Open(false) < 0) {
        std::fprintf(stderr, "the project could not be saved and opened\n");
        return 1;
    }
    // How many notifications one open sends.
    struct Counter : CNotificationTarget {
        int count = 0;
        std::int32_t Notify(ModelNotification*) override { return ++count, 0; }
    } counter;
    app.GetDocManager()->AddProgressTarget(&counter);
    Open(false);
    app.GetDocManager()->RemoveProgressTarget(&counter);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t with = rounds.AddSide("open with the status window (ms)", [] { return Open(true); });
    const std::size_t without = rounds.AddSide("open without it (ms)", [] { return Open(false); });
    const std::size_t status = rounds.AddSide("100,000 notifications, status window (ms)", NotifyStatus);
    const std::size_t peer = rounds.AddSide("100,000 QProgressDialog updates (ms)", UpdateProgressDialog);
    rounds.Run(kRounds);
    std::printf("The status window, medians of %d interleaved rounds:\n", kRounds);
    for (std::size_t side : {with, without, status, peer}) rounds.PrintSide(side, "ms");
    std::printf("  an open sends %d notifications; with the window: %d status texts, %d repaints\n", counter.count,
                g_textWrites, g_repaints);
    rounds.PrintRatioAtMost(with, without, 1.05);
    rounds.PrintRatioAtMost(status, peer, 1.5);
    benchmark::Shutdown();
    return 0;
}
