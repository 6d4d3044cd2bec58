// Convert and save a project of 200 pages of 100 buttons with 4 states and
// 200 images of 640 x 480 from 800 x 600 to 1024 x 768 with every scale
// option, against opening and saving the same project without conversion
// plus the same images loaded, resampled by CImagingLibrary::Resize and
// written (goal: at most 2 times). Both sides open the same file and write a
// file of their own, interleaved in rounds (BenchRounds.h), on the wall
// clock (the disk takes part).
#include "BenchConversionProject.h"
#include "BenchRounds.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/command/Q8Command.h"
#include "model/convert/CConversionRequest.h"
#include "model/convert/CPanelTypeConverter.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/IPanelTypeConverter.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CProjectStorage.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The state count is per button, so the source project holds 200 x 100 = 20,000 buttons with
// 80,000 button states. Only Build takes these counts; both sides then open the file it wrote.
constexpr int kPages = 200, kButtons = 100, kStates = 4, kImages = 200;

// Seconds since the given point. The steady clock does not jump when the system time is set, so a
// long round cannot come out negative.
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

using Environment = CBenchConversionProject;

void BM_ConvertAndSaveAgainstOpenSaveResize(benchmark::State& state)
{
    // The dictionary is set up before the project exists and taken down after it. The inner block
    // is there for that order: it destroys env, and with it whatever still uses property items,
    // before TerminatePropertyDictionary runs.
    InitializePropertyDictionary();
    {
        Environment env;
        const std::string source = env.m_root + "/source.ZU5";
        env.Build(source, kPages, kButtons, kStates, kImages);
        // Both lambdas capture this one counter by reference and raise it before use, so no number
        // is given out twice and no round writes over the output of another.
        int round = 0;
        CBenchRounds rounds;
        const std::size_t convert = rounds.AddSide("convert and save", [&] {
            const std::string out = env.m_root + "/converted" + std::to_string(++round) + ".ZU5";
            // The clock starts before Open, on this side and on the other, so opening the project
            // and loading its pages weigh on both and the ratio compares whole jobs.
            const auto start = Clock::now();
            CQ7Panel* panel = env.Open(source);
            panel->DemandLoadPages();
            CConversionRequest r;
            r.fileName = out;
            r.panelType = "Wide 10";
            r.screenWidth = 1024;
            r.screenHeight = 768;
            CQ8Command c(CA_Convert, CT_Panel, VARIANT(), VARIANT(), panel->GetPanelID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0);
            // The chain is built from the request's fields, so these must all be set before this
            // call. The command itself names the panel only by its ID.
            c.SetDataItem(r.MakeChain());
            if (env.Run(c) != S_OK) std::fprintf(stderr, "conversion failed\n");
            // The time is taken before the panel is closed and the output removed, which keeps the
            // clean-up out of the result.
            const double took = Seconds(start);
            env.Close(panel);
            std::filesystem::remove(out);
            return took;
        });
        const std::size_t peer = rounds.AddSide("open, save and resize", [&] {
            const std::string out = env.m_root + "/saved" + std::to_string(++round) + ".ZU5";
            const auto start = Clock::now();
            CQ7Panel* panel = env.Open(source);
            panel->DemandLoadPages();
            env.Save(panel, out);
            const std::string folder = panel->ResourceFolder();
            for (const std::string& name : env.m_imageNames) {
                CImageBitmap bitmap;
                const std::string path = folder + "/" + name;
                CImagingLibrary::LoadFile(path, bitmap);
                // The size an image gets when it follows the screen: 640 x 1024 / 800 = 819.2 and
                // 480 x 768 / 600 = 614.4, cut to 819 x 614.
                CImagingLibrary::Resize(bitmap, 819, 614);
                // The suffix is added to the full name, so the loaded image is not overwritten.
                CImagingLibrary::SaveFile(bitmap, path + ".out.png", EImageFileFormat::Png, 9);
            }
            const double took = Seconds(start);
            env.Close(panel);
            std::filesystem::remove(out);
            return took;
        });
        // With Iterations(1) below, this body runs once, and the repeats come from the three
        // rounds inside it.
        for (auto _ : state) rounds.Run(3);
        rounds.PrintSide(convert, "s");
        rounds.PrintSide(peer, "s");
        const CBenchRounds::Spread ratio = rounds.PrintRatioAtMost(convert, peer, 2.0);
        state.counters["convert_s"] = rounds.Of(convert).median;
        state.counters["peer_s"] = rounds.Of(peer).median;
        state.counters["ratio"] = ratio.median;
    }
    TerminatePropertyDictionary();
}
BENCHMARK(BM_ConvertAndSaveAgainstOpenSaveResize)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
