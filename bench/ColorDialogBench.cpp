// The colour dialog repainted while its opacity marker moves, in the same
// run (interleaved rounds, offscreen, wall clock):
//  - 200 marker moves on the RGBA page (32-bit colour), each followed by a
//    paint of the whole dialog (grab), against QColorDialog with its alpha
//    channel grabbed as often while its colour changes (goal: at most 1.5
//    times its time);
//  - the same loop while another thread holds the render mutex, against
//    the loop without it (goal: at most 1.1 times): painting never waits
//    for rendering.
#include "bench/BenchRounds.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CQ8ColorDialog.h"
#include "ui/properties/colour/CRGBAColorPage.h"

#include <QApplication>
#include <QColorDialog>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kRepaints = 200;
constexpr int kRounds = 11;

std::unique_ptr<Ravlin5::CQ8ColorDialog> g_dialog;
std::unique_ptr<QColorDialog> g_peer;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double RepaintDialog()
{
    CAlphaColorPickerCtrl* bar = g_dialog->RGBAPage()->OpacityBar();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepaints; ++i) {
        bar->SetOpacity(i % 256);
        bar->NotifyParent();
        const QPixmap shot = g_dialog->grab();
        if (shot.isNull()) std::abort();
    }
    const double spent = Milliseconds(start);
    if (g_dialog->RGBAPage()->Value(Ravlin5::CRGBAColorPage::kOpacity) != (kRepaints - 1) % 256) std::abort();
    return spent;
}

double RepaintPeer()
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepaints; ++i) {
        g_peer->setCurrentColor(QColor(0x20, 0x60, 0xA0, i % 256));
        const QPixmap shot = g_peer->grab();
        if (shot.isNull()) std::abort();
    }
    return Milliseconds(start);
}

// The same loop while another thread holds the render mutex throughout.
double RepaintDialogWhileRendering()
{
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread renderer([&] {
        std::lock_guard<std::recursive_mutex> render(CFGSurfaceKit::RenderMutex());
        std::unique_lock<std::mutex> lock(m);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return held; });
    }
    const double spent = RepaintDialog();
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    renderer.join();
    return spent;
}

void BM_ColorDialogRepaint(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RepaintDialog());
}
void BM_QColorDialogRepaint(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RepaintPeer());
}
void BM_ColorDialogRepaintWhileRendering(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RepaintDialogWhileRendering());
}
BENCHMARK(BM_ColorDialogRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QColorDialogRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorDialogRepaintWhileRendering)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    g_dialog = std::make_unique<Ravlin5::CQ8ColorDialog>(VARIANT::Bstr("#2060A0FF"), 0, true);
    g_dialog->show();
    g_peer = std::make_unique<QColorDialog>(QColor(0x20, 0x60, 0xA0));
    g_peer->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    g_peer->show();
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t ours = rounds.AddSide("colour dialog: 200 repaints (ms)", RepaintDialog);
    const std::size_t peer = rounds.AddSide("QColorDialog: 200 repaints (ms)", RepaintPeer);
    const std::size_t held = rounds.AddSide("colour dialog, render mutex held (ms)", RepaintDialogWhileRendering);
    rounds.Run(kRounds);
    std::printf("The opacity marker moved and the dialog painted 200 times; medians of %d rounds:\n", kRounds);
    rounds.PrintSide(ours, "ms");
    rounds.PrintSide(peer, "ms");
    rounds.PrintSide(held, "ms");
    rounds.PrintRatioAtMost(ours, peer, 1.5);
    rounds.PrintRatioAtMost(held, ours, 1.1);

    g_dialog.reset();
    g_peer.reset();
    benchmark::Shutdown();
    return 0;
}
