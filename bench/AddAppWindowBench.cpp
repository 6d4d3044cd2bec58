// Opening "Add Application Window" over a catalogue of 200 applications
// until every thumbnail is painted (the window is large enough to show all of
// them; the list's worker decodes and scales each image, the window repaints
// its cell), against decoding and scaling the same images with QImage in one
// loop. Wall-clock time: the list works on a thread of its own.
#include "bench/BenchRounds.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "ui/editors/appwindows/CAddApplicationDlg.h"
#include "ui/editors/appwindows/CImageFileListCtrl.h"
#include "ui/editors/appwindows/CImageFileThumbnail.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kApps = 200;
std::string g_folder;
std::unique_ptr<CAppMarketPlaceProvider> g_provider;

void MakeCatalogue()
{
    char pattern[] = "/tmp/rvl-bench-apps-XXXXXX";
    g_folder = ::mkdtemp(pattern);
    std::filesystem::create_directories(g_folder + "/Q8Apps/thumbs");
    std::string xml = std::string("<StockRoom xmlns=\"") + Q8Apps::kCatalogueNamespace + "\" version=\"1\"><Apps xmlns=\"\">";
    for (int a = 0; a < kApps; ++a) {
        const std::string id = std::to_string(a);
        // A 256 x 192 picture with a gradient and noise, as a PNG.
        QImage image(256, 192, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x + a) & 255, (y * 3 + a) & 255, ((x ^ y) * 7) & 255));
        image.save(QString::fromStdString(g_folder + "/Q8Apps/thumbs/" + id + ".png"), "PNG");
        xml += "<App name=\"Application " + id + "\" appID=\"app." + id + "\"><Info>i</Info><Window aspectFixed=\"0\">"
               "<AspectRatioLimits minWidth=\"100\" minHeight=\"100\"/></Window><Images><ThumbImage>thumbs/" + id +
               ".png</ThumbImage></Images></App>";
    }
    xml += "</Apps><WindowFrames xmlns=\"\"/></StockRoom>";
    std::ofstream(g_folder + "/Q8Apps/Q8Apps.xma") << xml;
    g_provider = std::make_unique<CAppMarketPlaceProvider>();
    if (g_provider->LoadCatalogue(VARIANT::Bstr(g_folder + "/")) != S_OK) std::abort();
}

double OpenDialog()
{
    const auto start = std::chrono::steady_clock::now();
    CProjectDialogServices services;
    CAddApplicationDlg dialog(services, g_provider.get(), nullptr);
    CImageFileListCtrl* list = dialog.List();
    list->setMinimumSize(2000, 1400);  // every cell in view
    dialog.show();
    const auto giveUp = start + std::chrono::seconds(60);
    // As the dialog's own event loop does: sleep until the workers' repaints
    // (or the give-up tick) arrive, rather than spinning beside the worker.
    QTimer tick;
    tick.start(100);
    while (list->GetRedrawCount() < kApps) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (std::chrono::steady_clock::now() > giveUp) {
            std::fprintf(stderr, "only %d of %d thumbnails were painted\n", list->GetRedrawCount(), kApps);
            std::exit(1);
        }
    }
    QApplication::processEvents();  // the last repaints
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    dialog.hide();
    return ms;
}

double DecodeLoop()
{
    const auto start = std::chrono::steady_clock::now();
    for (int a = 0; a < kApps; ++a) {
        QImage image(QString::fromStdString(g_folder + "/Q8Apps/thumbs/" + std::to_string(a) + ".png"));
        QImage scaled = image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenDialog(benchmark::State& state)
{
    for (auto _ : state) OpenDialog();
}
void BM_DecodeLoop(benchmark::State& state)
{
    for (auto _ : state) DecodeLoop();
}
BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    MakeCatalogue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CBenchRounds rounds;
    const std::size_t open = rounds.AddSide("Add Application Window until painted", OpenDialog);
    const std::size_t decode = rounds.AddSide("QImage decode and scale loop", DecodeLoop);
    rounds.Run(9);
    std::printf("\n%d applications with 256 x 192 PNG thumbnails, offscreen:\n", kApps);
    rounds.PrintSide(open, "ms");
    rounds.PrintSide(decode, "ms");
    rounds.PrintRatioAtMost(open, decode, 1.2);
    g_provider.reset();
    std::filesystem::remove_all(g_folder);
    return 0;
}
