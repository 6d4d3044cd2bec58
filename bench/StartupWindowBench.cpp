// Start-up of the program: the time from process start to the first paint
// of the main window with a 20-page project open (offscreen), against a
// minimal Qt Widgets program that shows a QMainWindow. Both print a marker
// once their first paint has ended (the program's window with its bars,
// panes and page windows, not only the frame's own paint, which comes
// first); each is launched as a process, the two interleaved round by
// round, and the medians compared (goal: at most 3 times).
// The project is made first by the program's own New and Save.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "bench/BenchPrompt.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kMarker = "RVL-FIRST-PAINT";
constexpr int kPages = 20;
constexpr int kRounds = 7;

QTemporaryDir* g_folder = nullptr;
std::string g_project;

// A new project with 20 pages, saved into the folder.
bool MakeProject(const std::string& folder, std::string* path)
{
    CSettingsStore store(folder + "/make-settings");
    CBenchPrompt prompt("Twenty Pages");
    CRavlin5 app(store, nullptr);
    app.SetUiPrompt(&prompt);
    bool made = app.InitInstance({"ravlin5"}) && app.OnFileNew();
    CViewController* vc = app.GetViewController();
    const std::int32_t panelId = made ? vc->GetOpenPanelIDs().front() : 0;
    for (int page = 2; made && page <= kPages; ++page) {
        CQ8Command create(CA_Create, CT_Page, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        made = vc->ProcessCommand(&create, CViewController::kModeNormal) == S_OK;
    }
    *path = folder + "/TwentyPages.ZU5";
    made = made && app.GetMainFrame()->SaveToPath(path, panelId);
    app.ExitInstance();
    return made;
}

// Milliseconds from the start of the program to its marker; -1 when it
// did not come.
double Launch(const QString& program, const QStringList& arguments)
{
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("RAVLIN5_SETTINGS_FILE"), runtime.filePath(QStringLiteral("settings")));
    environment.insert(QString::fromLatin1(CMainFrame::kFirstPaintMarkerVariable), QString::fromLatin1(kMarker));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    double elapsed = -1.0;
    QByteArray output;
    while (clock.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(1000)) continue;
        output += process.readAllStandardOutput();
        if (output.contains(kMarker)) {
            elapsed = static_cast<double>(clock.nsecsElapsed()) / 1.0e6;
            break;
        }
    }
    process.kill();
    process.waitForFinished(10000);
    return elapsed;
}

double LaunchProgram() { return Launch(QStringLiteral(RVL_PROGRAM), {QString::fromStdString(g_project)}); }
double LaunchMinimal() { return Launch(QStringLiteral(RVL_MINIMAL_WINDOW), {}); }

void RunLaunches(benchmark::State& state, double (*launch)())
{
    for (auto _ : state) {
        const double ms = launch();
        if (ms < 0) {
            state.SkipWithError("no first paint");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_ProgramWithTwentyPages(benchmark::State& state) { RunLaunches(state, LaunchProgram); }
void BM_MinimalMainWindow(benchmark::State& state) { RunLaunches(state, LaunchMinimal); }

BENCHMARK(BM_ProgramWithTwentyPages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalMainWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    if (!MakeProject(folder.path().toStdString(), &g_project)) {
        std::fprintf(stderr, "the 20-page project could not be made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t program = rounds.AddSide("program, 20-page project (ms)", LaunchProgram);
    const std::size_t minimal = rounds.AddSide("minimal QMainWindow (ms)", LaunchMinimal);
    rounds.Run(kRounds);
    std::printf("Start-up to the first paint, offscreen, medians of %d interleaved rounds:\n", kRounds);
    rounds.PrintSide(program, "ms");
    rounds.PrintSide(minimal, "ms");
    rounds.PrintRatioAtMost(program, minimal, 3);
    benchmark::Shutdown();
    return 0;
}
