// Drawing a 2,000-character multi-line text: the paragraph drawer against
// HarfBuzz shaping plus FreeType rasterising the same text directly, with the
// glyph-run drawer beside them.
//
// One benchmark runs the three paths one after another in every iteration
// (interleaved, so that the machine's state is the same for all) and
// reports each path's time per drawing:
//   - "direct": each paragraph shaped by HarfBuzz on a FreeType face, every
//     glyph loaded and rendered by FreeType and its coverage copied onto an
//     8-bit canvas; no line breaking, nothing kept between drawings;
//   - "paragraph": GfText::draw of the text, wrapped in a 480-pixel
//     rectangle (bidi runs, shaping, line breaks, blends; glyphs cached);
//   - "glyph run": GfTextOrig::draw of the text, wrapped likewise.
// The ratio paragraph / direct is printed (goal: at most 1.5).
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfText.h"
#include "support-libs/fggraphics/GfTextOrig.h"
#include "TextBenchCommon.h"

#include <benchmark/benchmark.h>

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace TextBenchCommon;

double g_direct = 0, g_paragraph = 0, g_glyphRun = 0;

void BM_TextPaths(benchmark::State& state)
{
    Direct direct;
    if (!direct.open()) {
        state.SkipWithError("cannot open DejaVu Sans");
        return;
    }
    FGGraphics::CGfFontCache cache;
    GfFont* font = nullptr;
    cache.GetFont(FontTest::kDejaVuSans, kSize, &font);
    std::vector<std::uint8_t> colour(static_cast<std::size_t>(kWidth) * kHeight * 3), alpha(static_cast<std::size_t>(kWidth) * kHeight);
    const GfTextTarget target{colour.data(), alpha.data(), kWidth, kHeight};
    GfText paragraph;
    paragraph.setFont(font, 0);
    paragraph.setTextColor(0xFFFFFFFF, 255);
    paragraph.setTarget(target);

    GfTextOrig run;
    run.face = run.engine ? run.engine->openFace("DejaVu Sans", FontTest::kDejaVuSans, 0) : nullptr;
    run.sizeMetrics = run.face ? run.engine->getSizeMetrics(run.face, kSize) : nullptr;
    run.textColour = 0xFEFFFFFF;
    run.target = target;
    const CFGRect rect{0, 0, kWidth - 1, kHeight - 1};
    const std::u16string& text = Text();

    using Clock = std::chrono::steady_clock;
    double directSeconds = 0, paragraphSeconds = 0, glyphRunSeconds = 0;
    for (auto _ : state) {
        std::fill(colour.begin(), colour.end(), 0);
        std::fill(alpha.begin(), alpha.end(), 255);
        const auto t0 = Clock::now();
        direct.draw(text);
        const auto t1 = Clock::now();
        paragraph.draw(rect, 0x11, 0, 0, true, text);
        const auto t2 = Clock::now();
        run.draw(rect, 1, CFGPoint{}, true, text, false, nullptr);
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(colour.data());
        directSeconds += std::chrono::duration<double>(t1 - t0).count();
        paragraphSeconds += std::chrono::duration<double>(t2 - t1).count();
        glyphRunSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    g_direct = directSeconds / n;
    g_paragraph = paragraphSeconds / n;
    g_glyphRun = glyphRunSeconds / n;
    state.counters["direct_ms"] = g_direct * 1e3;
    state.counters["paragraph_ms"] = g_paragraph * 1e3;
    state.counters["glyph_run_ms"] = g_glyphRun * 1e3;
}

}  // namespace

BENCHMARK(BM_TextPaths)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_direct > 0) {
        const double ratio = g_paragraph / g_direct;
        std::printf("\n%zu characters at %d px, %d px wide\n", Text().size(), kSize, kWidth);
        std::printf("direct (HarfBuzz + FreeType) %8.3f ms\n", g_direct * 1e3);
        std::printf("paragraph drawer (kind 1)    %8.3f ms\n", g_paragraph * 1e3);
        std::printf("glyph-run drawer (kind 0)    %8.3f ms\n", g_glyphRun * 1e3);
        std::printf("paragraph / direct = %.2fx (goal <= 1.50x): %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED");
        std::printf("glyph run / direct = %.2fx\n", g_glyphRun / g_direct);
    }
    return 0;
}
