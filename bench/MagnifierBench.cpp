// One Magnifier paint at factor 4 into a 400 x 300 pane from a desktop
// picture, against QImage::copy and scaled (fast transformation) of the same
// rectangle drawn once, in the same run (interleaved rounds, offscreen;
// goal: at most 1.5 times the peer).
#include "bench/BenchRounds.h"
#include "ui/common/controls/CMagnifier.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Each call of a side paints this often and returns the mean, which evens out the clock's
// resolution.
constexpr int kPaints = 200;
constexpr int kRounds = 11;
constexpr int kFactor = 4;
// The magnifier's source and the peer's layout both take this point, and the pixel check in
// PaintMagnifier repeats it as 700 and 400. Change all of them together.
const QPoint kPointer(700, 400);

// Filled in by main before any side runs, as the paint functions take no arguments.
QImage g_desktop;
std::unique_ptr<Ravlin5::CMagnifierCtrl> g_magnifier;
QImage g_pane;

double Microseconds(CBenchProcessClock::time_point since)
{
    return std::chrono::duration<double, std::micro>(CBenchProcessClock::now() - since).count();
}

double PaintMagnifier()
{
    const auto start = CBenchProcessClock::now();
    for (int i = 0; i < kPaints; ++i) {
        QPainter painter(&g_pane);
        g_magnifier->PaintInto(painter, g_pane.rect());
    }
    const double spent = Microseconds(start) / kPaints;
    // At factor 4 the 400 x 300 pane shows 100 x 75 desktop pixels. Half of that is 50 and, in
    // whole numbers, 37, so the pane's corner must show desktop pixel (650, 363). The check comes
    // after the time is taken and adds nothing to it.
    if (g_pane.pixel(0, 0) != g_desktop.pixel(700 - 50, 400 - 37)) std::abort();
    return spent;
}

double PaintPeer()
{
    // Worked out before the clock starts, so the peer's time holds only copying, scaling and
    // drawing.
    const auto layout = Ravlin5::CMagnifierCtrl::ComputeLayout(kFactor, g_desktop.rect(), kPointer, g_pane.rect());
    const auto start = CBenchProcessClock::now();
    for (int i = 0; i < kPaints; ++i) {
        // Cutting out the source first means that only the small rectangle is enlarged, not the
        // whole desktop.
        const QImage scaled = g_desktop.copy(layout.source)
                                  .scaled(layout.destination.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter painter(&g_pane);
        painter.drawImage(layout.destination.topLeft(), scaled);
    }
    return Microseconds(start) / kPaints;
}

void BM_MagnifierPaint(benchmark::State& state)
{
    // One iteration is a full call of 200 paints, so 2 ms in the library's report means 10
    // microseconds a paint.
    for (auto _ : state) benchmark::DoNotOptimize(PaintMagnifier());
}
void BM_CopyScaledPeer(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PaintPeer());
}
BENCHMARK(BM_MagnifierPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyScaledPeer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    g_desktop = QImage(1920, 1080, QImage::Format_RGB32);
    // Neighbouring pixels differ in colour, so a picture shifted by one pixel fails the corner
    // check. Pixel (650, 363) gets red 138, green 107 and blue 225.
    for (int y = 0; y < g_desktop.height(); ++y)
        for (int x = 0; x < g_desktop.width(); ++x) g_desktop.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    g_pane = QImage(400, 300, QImage::Format_RGB32);
    g_magnifier = std::make_unique<Ravlin5::CMagnifierCtrl>(
        nullptr, std::make_unique<Ravlin5::CImageMagnifierSource>(g_desktop, QPoint(0, 0), kPointer));
    g_magnifier->SetFactor(kFactor);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t ours = rounds.AddSide("magnifier paint at 4x (us)", PaintMagnifier);
    const std::size_t peer = rounds.AddSide("QImage copy + scaled (us)", PaintPeer);
    rounds.Run(kRounds);
    std::printf("One paint of a 400 x 300 pane at factor 4; medians of %d rounds:\n", kRounds);
    rounds.PrintSide(ours, "us");
    rounds.PrintSide(peer, "us");
    rounds.PrintRatioAtMost(ours, peer, 1.5);
    // As a global it would otherwise live until after main, when the QApplication is already gone.
    g_magnifier.reset();
    benchmark::Shutdown();
    return 0;
}
