// The page view's redraws, interleaved in one run:
//   - RedrawAll of a 1920 x 1080 page with 200 buttons: solid fills, linear,
//     radial and sweep gradients in turn, every second button with a text;
//   - one memcpy of the main surface's bytes (the physical limit);
//   - one button's fill colour changed through the update entry point, then
//     the queue worked off (the incremental redraw; goal at most 5 % of the
//     full redraw).
// Counters: best times in microseconds and the two ratios.
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CFGView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using S = CFGButtonState;
constexpr int kWidth = 1920, kHeight = 1080, kColumns = 20, kRows = 10;

void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v) { parent.AddChild(new CQ7DataModelItem(id, &v)); }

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
    Add(*state, S::PropNumber, VARIANT::I4(1));
    Add(*state, S::PropFillColor, VARIANT::Bstr("#3060A0"));
    if (kind % 4 != 0) {
        const int types[] = {0, 1, 2, 3};  // radial, sweep and linear in turn
        Add(*state, S::PropFillType, VARIANT::I2(static_cast<std::int16_t>(types[kind % 4])));
        auto colours = SafeArrayCreateVector(VT_BSTR, 0, 3);
        colours->At(0) = VARIANT::Bstr("#FF0000");
        colours->At(1) = VARIANT::Bstr("#00FF00");
        colours->At(2) = VARIANT::Bstr("#0000FF");
        Add(*state, S::PropGradientColors, VARIANT::Array(std::move(*colours)));
        Add(*state, S::PropGradientRadius, VARIANT::I2(40));
    }
    if (kind % 2 == 0) {
        Add(*state, S::PropFont, VARIANT::Bstr("DejaVuSans.ttf"));
        Add(*state, S::PropFontSize, VARIANT::I2(14));
        Add(*state, S::PropText, VARIANT::Bstr("Button " + std::to_string(id)));
    }
    button->AddChild(state);
    return button;
}

double Micros(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void BM_PageViewRedraws(benchmark::State& state)
{
    InitializePropertyDictionary();
    {
        CFGView view(1, 5);
        view.Create(RECT{0, 0, kWidth, kHeight}, 1.0);
        const int w = kWidth / kColumns, h = kHeight / kRows;
        for (int i = 0; i < kColumns * kRows; ++i) {
            std::unique_ptr<CQ7DataModelItem> item(
                ButtonItem(i + 1, (i % kColumns) * w + 2, (i / kColumns) * h + 2, w - 4, h - 4, i));
            view.AddButton(item.get(), i + 1, 1);
        }
        view.RedrawAll();
        CFGSurface* surface = CFGSurfaceKit::Instance().GetSurface(view.MainSurface());
        const std::size_t bytes = surface->Stride() * static_cast<std::size_t>(surface->Height());
        std::vector<std::uint8_t> copy(bytes);
        double bestFull = 1e30, bestCopy = 1e30, bestOne = 1e30;
        int flip = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            view.RedrawAll();
            auto t1 = std::chrono::steady_clock::now();
            std::memcpy(copy.data(), surface->PixelAt(0, 0), bytes);
            benchmark::DoNotOptimize(copy.data());
            auto t2 = std::chrono::steady_clock::now();
            std::int32_t redraw = 0;
            view.UpdateButtonStateProperty(77, 1, S::PropFillColor, VARIANT::Bstr(flip++ % 2 ? "#102030" : "#405060"),
                                           &redraw);
            view.ProcessInvalidQueue();
            auto t3 = std::chrono::steady_clock::now();
            bestFull = std::min(bestFull, Micros(t1 - t0));
            bestCopy = std::min(bestCopy, Micros(t2 - t1));
            bestOne = std::min(bestOne, Micros(t3 - t2));
        }
        state.counters["full_us"] = bestFull;
        state.counters["memcpy_us"] = bestCopy;
        state.counters["one_button_us"] = bestOne;
        state.counters["full_per_memcpy"] = bestFull / bestCopy;
        state.counters["one_per_full_pct"] = 100.0 * bestOne / bestFull;
    }
    TerminatePropertyDictionary();
}
BENCHMARK(BM_PageViewRedraws)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
