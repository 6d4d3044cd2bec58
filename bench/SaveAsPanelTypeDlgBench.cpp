// Save as Different Panel Type: converting and saving a project of 200
// pages of 100 buttons with 4 states from 800 x 600 to 1024 x 768 with the
// dialog open and attached as a progress target (its bars and texts shown
// and following every notification, offscreen), against the same
// conversion with no progress target (goal: at most 1.05 times). The
// dialog's side runs the request its Save hands out, as the main window
// does; both sides time the conversion command alone, each on a project
// opened afresh, interleaved in rounds (BenchRounds.h). The figure is the
// process's processor time, which leaves out the waits of a shared
// machine; the wall-clock medians are printed beside it.
#include "BenchConversionProject.h"
#include "BenchRounds.h"

#include "model/convert/CConversionRequest.h"
#include "model/core/PropertyDictionary.h"
#include "ui/common/controls/CPanelComboBox.h"
#include "ui/common/controls/CPickerContext.h"
#include "ui/common/dialogs/CSaveAsPanelTypeDlg.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPages = 200, kButtons = 100, kStates = 4, kImages = 0;
using Wall = std::chrono::steady_clock;
using Cpu = CBenchProcessClock;

struct Times {
    double cpu = 0.0;
    double wall = 0.0;
};

// The conversion command as the main window builds it from the request.
HRESULT Convert(CBenchConversionProject& env, std::int32_t panelId, const CSaveAsPanelTypeDlg::Request& request)
{
    CConversionRequest chain;
    chain.fileName = request.path;
    chain.panelType = request.panelType;
    chain.extButtonsKey = request.extButtonsKey;
    chain.screenWidth = static_cast<std::int16_t>(request.width);
    chain.screenHeight = static_cast<std::int16_t>(request.height);
    chain.screenDescription = request.screenDescription;
    chain.save = true;
    chain.options = request.options;
    CQ8Command c(CA_Convert, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    c.SetDataItem(chain.MakeChain());
    return env.Run(c);
}

// Both sides let the work that opening left running (on the program's
// threads) end before the conversion is timed.
void Settle()
{
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

template <class Work>
Times Measure(Work&& work)
{
    const auto cpu = Cpu::now();
    const auto wall = Wall::now();
    work();
    return {std::chrono::duration<double>(Cpu::now() - cpu).count(),
            std::chrono::duration<double>(Wall::now() - wall).count()};
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ConvertWithTheDialogAgainstWithout(benchmark::State& state)
{
    InitializePropertyDictionary();
    {
        CBenchConversionProject env;
        const std::string source = env.m_root + "/source.ZU5";
        env.Build(source, kPages, kButtons, kStates, kImages);
        const std::string support = env.m_root + "/support/";
        int round = 0;
        int failures = 0;
        std::vector<double> dialogWall, bareWall;
        // The bare side converts with the options the dialog asked for.
        CSaveAsPanelTypeDlg::Request asked;

        CBenchRounds rounds;
        const std::size_t withDialog = rounds.AddSide("convert with the dialog", [&] {
            const std::string out = env.m_root + "/dialog" + std::to_string(++round) + ".ZU5";
            CQ7Panel* panel = env.Open(source);
            panel->DemandLoadPages();
            CPickerContext context;
            context.docManager = env.m_manager.get();
            context.supportFilesPath = [support] { return support; };
            Times took;
            {
                CSaveAsPanelTypeDlg dialog(panel->GetPanelID(), context, nullptr);
                dialog.show();
                QApplication::processEvents();
                dialog.PanelTypes()->setCurrentIndex(dialog.PanelTypes()->FindPanelType("Wide 10"));
                dialog.FileEdit()->setText(QString::fromStdString(out));
                QObject::connect(&dialog, &CSaveAsPanelTypeDlg::SaveRequested, &dialog, [&](CSaveAsPanelTypeDlg* d) {
                    asked = d->GetRequest();
                    Settle();
                    took = Measure([&] {
                        if (Convert(env, panel->GetPanelID(), asked) != S_OK) ++failures;
                    });
                });
                dialog.OnOK();
                QApplication::processEvents();
            }
            dialogWall.push_back(took.wall);
            env.Close(panel);
            std::filesystem::remove(out);
            return took.cpu;
        });
        const std::size_t bare = rounds.AddSide("convert without it", [&] {
            const std::string out = env.m_root + "/bare" + std::to_string(++round) + ".ZU5";
            CQ7Panel* panel = env.Open(source);
            panel->DemandLoadPages();
            CSaveAsPanelTypeDlg::Request request = asked;
            request.panelId = panel->GetPanelID();
            request.path = out;
            Settle();
            const Times took = Measure([&] {
                if (Convert(env, panel->GetPanelID(), request) != S_OK) ++failures;
            });
            bareWall.push_back(took.wall);
            env.Close(panel);
            std::filesystem::remove(out);
            return took.cpu;
        });
        for (auto _ : state) rounds.Run(7);
        if (failures != 0) std::fprintf(stderr, "%d conversions failed\n", failures);
        std::printf("request: %s %dx%d options %d\n", asked.panelType.c_str(), asked.width, asked.height, asked.options);
        rounds.PrintSide(withDialog, "s");
        rounds.PrintSide(bare, "s");
        std::printf("wall-clock medians: with the dialog %.3f s, without %.3f s (%.3fx)\n", Median(dialogWall),
                    Median(bareWall), Median(bareWall) > 0 ? Median(dialogWall) / Median(bareWall) : 0.0);
        const CBenchRounds::Spread ratio = rounds.PrintRatioAtMost(withDialog, bare, 1.05);
        state.counters["dialog_s"] = rounds.Of(withDialog).median;
        state.counters["bare_s"] = rounds.Of(bare).median;
        state.counters["ratio"] = ratio.median;
    }
    TerminatePropertyDictionary();
}
BENCHMARK(BM_ConvertWithTheDialogAgainstWithout)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
