// Page 100 of a 200-page text printed alone against page 1 of the same
// text, onto PDF pages (offscreen, interleaved; goal: at most 3 times): the
// cost of laying out the pages before the one drawn.
#include "bench/BenchRounds.h"
#include "ui/common/printing/CPrintText.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRounds = 11;
std::string g_text;

double PrintPage(int page)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    const auto start = CBenchProcessClock::now();
    CPrintText print(&painter, g_text, nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
    if (!print.Print(page)) std::abort();  // text is left after either page
    const double spent = std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
    painter.end();
    return spent;
}

void BM_PrintPage100(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PrintPage(100));
}
void BM_PrintPage1(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PrintPage(1));
}
BENCHMARK(BM_PrintPage100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPage1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    // 200 pages: about 64 lines a page at 10 points on A4 with the margins.
    char line[96];
    for (int i = 1; i <= 200 * 64; ++i) {
        std::snprintf(line, sizeof line, "Line %05d of the listing, with\ta tab and words that wrap nowhere\n", i);
        g_text += line;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t late = rounds.AddSide("page 100 of 200 (ms)", [] { return PrintPage(100); });
    const std::size_t first = rounds.AddSide("page 1 of 200 (ms)", [] { return PrintPage(1); });
    rounds.Run(kRounds);
    std::printf("One page of a 200-page text drawn onto a PDF page; medians of %d rounds:\n", kRounds);
    rounds.PrintSide(late, "ms");
    rounds.PrintSide(first, "ms");
    rounds.PrintRatioAtMost(late, first, 3.0);
    benchmark::Shutdown();
    return 0;
}
