// Get Live File of 50 dynamic images from a loopback server that holds each
// answer back (its bytes sent in two parts 30 ms apart), through the
// Dynamic Images page of the running program, against CResourceFetcher
// fetching the same 50 files directly on a delivery queue of its own (goal:
// at most 1.3 times). While the page fetches, a 5 ms timer of the event
// loop counts its ticks, which shows the loop kept running.
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "platform/fetch/CResourceFetcher.h"
#include "platform/threading/CDeliveryQueue.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "tests/platform/fetch/LoopbackHttpServer.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResManDynImagePage.h"
#include "ui/resources/CResourceServices.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kImages = 50;
constexpr int kRounds = 5;

// Image 7 gives "/cams/cam7.png". The create commands in main spell the same path as folder "cams"
// and file "cam7.png"; both forms have to agree, or the page asks the server for a path that has
// no scripted answer.
std::string Path(int i) { return "/cams/cam" + std::to_string(i) + ".png"; }

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // above it. The last argument 0 of setenv leaves a value from the environment in place.
    QApplication qt(argc, argv);
    std::string png;
    {
        RavlinTestSupport::ScopedTempFolder tmp;
        const std::string file = tmp.File("cam.png");
        if (!ImageFileFixtures::WritePng(file, 320, 240, 3, std::vector<std::uint8_t>(320 * 240 * 3, 0x55))) return 1;
        std::ifstream in(file, std::ios::binary);
        // The bytes are read into png inside this block, so nothing later needs the file or its
        // folder.
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    LoopbackHttpServer server;
    const std::string answer = LoopbackHttpServer::Response(200, "image/png", png);
    // The last value is where the answer is cut in two: an answer of 1000 bytes is split at 500.
    // The size covers the whole response text, not only the picture.
    for (int i = 0; i < kImages; ++i) server.Script(Path(i), {answer, false, {answer.size() / 2}});

    CBenchProgram program("Lobby");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    CViewController* vc = app.GetViewController();
    // Relies on the started program having at least one open panel; front() on an empty list is
    // undefined.
    const std::int32_t panelId = vc->GetOpenPanelIDs().front();
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    for (int i = 0; i < kImages; ++i) {
        CQ8Command create(CA_Create, CT_DynamicImage, VARIANT::I4(kPropDynamicName),
                          VARIANT::Bstr("Cam" + std::to_string(i)), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // One create command carries the name, and three sub-commands set host, path and file. The
        // std::string around "cams" is needed: the pairs in the braced list must all have one
        // type, and a bare literal would deduce a different one.
        for (const auto& [property, value] : {std::pair{kPropDynamicHost, host}, std::pair{kPropDynamicPath, std::string("cams")},
                                              std::pair{kPropDynamicFile, "cam" + std::to_string(i) + ".png"}})
            create.AddSubCommand(std::make_unique<CQ8Command>(CA_SetValue, CT_DynamicImage, VARIANT::I4(property),
                                                              VARIANT::Bstr(value), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                              0, 0));
        if (vc->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return 1;
    }
    // The services the main window hands the Resource Manager; failures go
    // to the model's prompt, which the bench's program answers.
    CResourceServices services;
    services.docManager = app.GetDocManager();
    services.viewController = vc;
    services.preferences = app.GetPreferences();
    CResManDynImagePage page(services, panelId, nullptr);
    // With another count the two sides would fetch different numbers of files and the ratio would
    // mean nothing.
    if (page.List()->GetItemCount() != kImages) {
        std::fprintf(stderr, "the page lists %d images\n", page.List()->GetItemCount());
        return 1;
    }

    // Both are overwritten in each round, so the line printed at the end describes the last round
    // only.
    int ticks = 0;
    double lastMs = 0;
    CBenchRounds rounds;
    // The selection is made before the clock starts. Nothing else between timer.start and the
    // reading of counted handles events, so a tick can only be counted if events are processed
    // inside GetLiveFile.
    const std::size_t live = rounds.AddSide("Get Live File through the page", [&] {
        page.SelectAll();
        QTimer timer;
        int counted = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++counted; });
        timer.start(5);
        const auto start = Clock::now();
        page.GetLiveFile();
        lastMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ticks = counted;
        return lastMs;
    });
    // Declared before the fetcher that refers to it, and therefore destroyed after it.
    CDeliveryQueue queue;
    CResourceFetcher fetcher(queue);
    const std::size_t direct = rounds.AddSide("CResourceFetcher directly", [&] {
        int done = 0;
        const auto start = Clock::now();
        // All fifty requests are started before the first wait. The callback ignores the result,
        // so a failed fetch counts as done just like a good one.
        for (int i = 0; i < kImages; ++i) {
            SFetchRequest request;
            request.url = "http://" + host + Path(i);
            fetcher.Start(request, [&](std::uint64_t, SFetchResult) { ++done; });
        }
        while (done < kImages) {
            // The wait is capped at 100 ms, after which the loop runs what is pending and checks
            // the count again.
            queue.WaitForPending(std::chrono::milliseconds(100));
            queue.RunPending();
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    });
    rounds.Run(kRounds);
    std::printf("Get Live File of %d images, each answer held 30 ms:\n", kImages);
    rounds.PrintSide(live, "ms");
    rounds.PrintSide(direct, "ms");
    // Page time over direct time; 1.3 is the highest ratio that meets the goal.
    rounds.PrintRatioAtMost(live, direct, 1.3);
    // A 5 ms timer can tick about 40 times in 200 ms. A count near that shows a responsive loop, a
    // count near zero a blocked one.
    std::printf("Timer ticks of the event loop during the last Get Live File: %d in %.0f ms\n", ticks, lastMs);
    return 0;
}
