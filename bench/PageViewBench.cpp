// The page view's redraws, interleaved in one run:
//   - RedrawAll of a 1920 x 1080 page with 200 buttons: three in four with
//     border pieces (tinted, with alpha files), solid fills and linear,
//     radial and sweep gradients in turn, every button with a bitmap with
//     alpha, every second one with a text;
//   - one memcpy of the main surface's bytes (the physical limit);
//   - one button's fill colour changed through the update entry point, then
//     the queue worked off (the incremental redraw; goal at most 5 % of the
//     full redraw).
// Printed after the run: medians with their spread and the two ratios.
#include "bench/BenchBorderScene.h"
#include "bench/BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CFGView.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "support-libs/fggraphics/CPanelAccess.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using S = CFGButtonState;
constexpr int kWidth = 1920, kHeight = 1080, kColumns = 20, kRows = 10;

// The VARIANT is taken by value because the item's constructor wants an address: the parameter
// gives a temporary such as VARIANT::I2(0) one for the length of the call.
void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v) { parent.AddChild(new CQ7DataModelItem(id, &v)); }

// Builds the item tree of one button with a single state; the caller owns the returned root. The
// remainder of kind by 4 picks the look: 0 gives a border with the plain fill colour, 1 and 2 a
// border with a gradient, 3 a gradient without a border. Kinds 0 and 2 also get a text. Of 200
// buttons, 150 thus have a border, 150 a gradient and 100 a text.
CQ7DataModelItem* ButtonItem(int id, int l, int t, int w, int h, int kind)
{
    auto* button = new CQ7DataModelItem(0x301);
    Add(*button, 0x304, VARIANT::I2(0));
    Add(*button, 0x302, VARIANT::I4(id));
    Add(*button, 0x30A, VARIANT::I2(static_cast<std::int16_t>(l)));
    Add(*button, 0x30B, VARIANT::I2(static_cast<std::int16_t>(t)));
    Add(*button, 0x30C, VARIANT::I2(static_cast<std::int16_t>(w)));
    Add(*button, 0x30D, VARIANT::I2(static_cast<std::int16_t>(h)));
    auto* state = new CQ7DataModelItem(0x401);
    Add(*state, kPropStateNumber, VARIANT::I4(1));
    Add(*state, kPropStateFillColor, VARIANT::Bstr("#3060A0"));
    if (kind % 4 != 3)
        Add(*state, kPropStateBorderName, VARIANT::Bstr("bench"));
    if (kind % 4 != 0) {
        const int types[] = {0, 1, 2, 3};  // radial, sweep and linear in turn
        Add(*state, kPropStateFillType, VARIANT::I2(static_cast<std::int16_t>(types[kind % 4])));
        auto colours = SafeArrayCreateVector(VT_BSTR, 0, 3);
        colours->At(0) = VARIANT::Bstr("#FF0000");
        colours->At(1) = VARIANT::Bstr("#00FF00");
        colours->At(2) = VARIANT::Bstr("#0000FF");
        // The array's contents are moved into the VARIANT, so colours must not be read after this.
        Add(*state, kPropStateFillGradientColors, VARIANT::Array(std::move(*colours)));
        Add(*state, kPropStateGradientRadius, VARIANT::I2(40));
    }
    if (kind % 2 == 0) {
        Add(*state, kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf"));
        Add(*state, kPropStateFontSize, VARIANT::I2(14));
        Add(*state, kPropStateText, VARIANT::Bstr("Button " + std::to_string(id)));
    }
    auto* bitmap = new CQ7DataModelItem(kPropStateBitmaps);
    // The bare name has to match the bitmap.png that BM_PageViewRedraws writes into the view's
    // project folder.
    Add(*bitmap, kPropBitmapBitmap, VARIANT::Bstr("bitmap.png"));
    state->AddChild(bitmap);
    button->AddChild(state);
    return button;
}

double Millis(CBenchThreadClock::time_point from)
{
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - from).count();
}

// Kept outside the benchmark function because main prints them after the run, when the rounds
// object is gone. The two ratios come from rounds.Ratio; they are not worked out from the medians
// stored beside them.
CBenchRounds::Spread g_full, g_copy, g_one, g_fullPerCopy, g_onePerFull;
int g_bordered = 0, g_bitmaps = 0;

void BM_PageViewRedraws(benchmark::State& state)
{
    char pattern[] = "/tmp/rvl-bench-pageview-XXXXXX";
    const std::string folder = ::mkdtemp(pattern) ? pattern : "/tmp";
    const std::string f = folder + "/";
    bench::BorderSource source(bench::WriteBorderPieces(f, nullptr));
    bench::WritePng(f + "bitmap.png", bench::BenchBitmap(), 4);
    CBorderCache borders;
    borders.LoadDefinitions(&source);
    CImageCache images;
    CPanelAccess access(nullptr, 1);
    access.SetInstallFolder(folder);
    access.m_imageCache = &images;
    access.m_borderCache = &borders;
    {
        // The view is given the addresses of the caches and of access, so it lives in a block of
        // its own inside their lifetime and is gone before the folder is removed.
        CFGView view(1, 5);
        view.SetBorderCache(&borders);
        view.SetPanelAccess(&access);
        view.SetProjectFolder(f);
        view.Create(RECT{0, 0, kWidth, kHeight}, 1.0);
        // A cell is 1920 / 20 = 96 by 1080 / 10 = 108 pixels, and a button keeps 2 pixels free on
        // each side, so it measures 92 by 104. For i = 76 (id 77) that is column 16, row 3, at
        // 1538, 326. The largest left is 1826, well within the int16 that ButtonItem casts to.
        const int w = kWidth / kColumns, h = kHeight / kRows;
        for (int i = 0; i < kColumns * kRows; ++i) {
            std::unique_ptr<CQ7DataModelItem> item(
                ButtonItem(i + 1, (i % kColumns) * w + 2, (i / kColumns) * h + 2, w - 4, h - 4, i));
            // The item is freed at the end of this pass, so the view has it for the length of the
            // call.
            view.AddButton(item.get(), i + 1, 1);
            g_bordered += i % 4 != 3;
            ++g_bitmaps;
        }
        // One drawing ahead of the rounds keeps first-time work out of the measurements.
        view.RedrawAll();
        CFGSurface* surface = CFGSurfaceKit::Instance().GetSurface(view.MainSurface());
        // The stride counts, not the width, so that padding at the row ends is copied as well, in
        // one block from pixel 0, 0. The surface is looked up once and read in each round, so the
        // view has to keep it through the redraws.
        const std::size_t bytes = surface->Stride() * static_cast<std::size_t>(surface->Height());
        std::vector<std::uint8_t> copy(bytes);
        int flip = 0;
        CBenchRounds rounds;
        const std::size_t full = rounds.AddSide("RedrawAll", [&] {
            const auto t0 = CBenchThreadClock::now();
            view.RedrawAll();
            return Millis(t0);
        });
        const std::size_t memcpySide = rounds.AddSide("memcpy of the surface", [&] {
            const auto t0 = CBenchThreadClock::now();
            std::memcpy(copy.data(), surface->PixelAt(0, 0), bytes);
            benchmark::DoNotOptimize(copy.data());
            return Millis(t0);
        });
        const std::size_t one = rounds.AddSide("one edited button", [&] {
            const auto t0 = CBenchThreadClock::now();
            std::int32_t redraw = 0;
            // Button 77 was built with kind 76, which has the plain fill, so a new fill colour
            // matters to its picture. flip alternates the colour, #405060 first and #102030 next,
            // because setting the same colour twice would change nothing.
            view.UpdateButtonStateProperty(77, 1, kPropStateFillColor,
                                           VARIANT::Bstr(flip++ % 2 ? "#102030" : "#405060"), &redraw);
            view.ProcessInvalidQueue();
            return Millis(t0);
        });
        // The iterations add their rounds to the same object; the results are read once, after the
        // loop.
        for (auto _ : state) rounds.Run(3);
        g_full = rounds.Of(full);
        g_copy = rounds.Of(memcpySide);
        g_one = rounds.Of(one);
        g_fullPerCopy = rounds.Ratio(full, memcpySide);
        g_onePerFull = rounds.Ratio(one, full);
        state.counters["full_ms"] = g_full.median;
        state.counters["full_per_memcpy"] = g_fullPerCopy.median;
        state.counters["one_per_full_pct"] = 100.0 * g_onePerFull.median;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
// With a fixed count the library has no need to call the function again to find one, so the scene
// is built once per repetition.
BENCHMARK(BM_PageViewRedraws)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    std::printf("\nPage view, 1920 x 1080, 200 buttons (%d with border pieces, %d bitmaps), processor time:\n",
                g_bordered, g_bitmaps);
    std::printf("  RedrawAll %.3f ms (%.3f..%.3f), memcpy %.3f ms, one edited button %.3f ms\n", g_full.median,
                g_full.low, g_full.high, g_copy.median, g_one.median);
    std::printf("  RedrawAll / memcpy: ratio %.2f (%.2f..%.2f)\n", g_fullPerCopy.median, g_fullPerCopy.low,
                g_fullPerCopy.high);
    // The ratio is a fraction: a median of 0.03 prints as 3.00 %, and the limit of 0.05 is the 5 %
    // of the goal. A missed goal shows in the text alone; the exit code stays 0.
    std::printf("  one edited button / RedrawAll: %.2f %% (%.2f..%.2f %%), goal <= 5 %%: %s\n",
                100.0 * g_onePerFull.median, 100.0 * g_onePerFull.low, 100.0 * g_onePerFull.high,
                CBenchRounds::Verdict(g_onePerFull.median <= 0.05));
    return 0;
}
