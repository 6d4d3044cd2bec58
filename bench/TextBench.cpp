// A 2,000-character multi-line text, wrapped at 480 pixels, in interleaved
// rounds (processor time of the thread, median and spread):
//   - "our layout": the paragraph drawer's layout alone (GfText::setText and
//     GfText::breakLines: bidi levels, script runs, shaping through the font
//     instance, line breaks, visual order per line), against
//   - "layout peer": ICU's bidi algorithm, hb_shape and ICU's line break
//     iterator called directly on the same text, font and size
//     (TextBenchCommon.h); goal: ours at most 1.3 times the peer;
//   - "paragraph drawer": GfText::draw with the line cache emptied first,
//     so that every drawing lays the text out, against
//   - "direct": the peer's layout drawn with FreeType glyphs rendered once
//     and kept, blended onto a 24-bit canvas; goal: at most 1.5 times;
//   - "glyph-run drawer": GfTextOrig::draw of the text, reported beside.
#include "BenchRounds.h"
#include "TextBenchCommon.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfLineCache.h"
#include "support-libs/fggraphics/GfText.h"
#include "support-libs/fggraphics/GfTextOrig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace TextBenchCommon;

double MillisecondsSince(CBenchThreadClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
}

struct Paths {
    Paths()
    {
        if (!direct.open()) std::abort();
        cache.GetFont(FontTest::kDejaVuSans, kSize, &font);
        if (!font) std::abort();
        layout.setFont(font, 0);
        paragraph.setFont(font, 0);
        paragraph.setTextColor(0xFFFFFFFF, 255);
        paragraph.setTarget(target);
        run.face = run.engine ? run.engine->openFace("DejaVu Sans", FontTest::kDejaVuSans, 0) : nullptr;
        run.sizeMetrics = run.face ? run.engine->getSizeMetrics(run.face, kSize) : nullptr;
        run.textColour = 0xFEFFFFFF;
        run.target = target;
    }

    std::size_t ourLayout()
    {
        UErrorCode status = U_ZERO_ERROR;
        layout.setText(Text().data(), static_cast<std::int32_t>(Text().size()), status);
        layout.breakLines(kWidth);
        const std::size_t lines = layout.lines().size();
        layout.clear();
        return lines;
    }
    void drawParagraph()
    {
        GfLineCache::Instance().Clear();
        std::fill(colour.begin(), colour.end(), 0);
        paragraph.draw(rect, 0x11, 0, 0, true, Text());
        benchmark::DoNotOptimize(colour.data());
    }
    void drawGlyphRun()
    {
        std::fill(colour.begin(), colour.end(), 0);
        run.draw(rect, 1, CFGPoint{}, true, Text(), false, nullptr);
        benchmark::DoNotOptimize(colour.data());
    }

    Direct direct;
    FGGraphics::CGfFontCache cache;
    GfFont* font = nullptr;
    std::vector<std::uint8_t> colour = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 3);
    std::vector<std::uint8_t> alpha = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight, 255);
    const GfTextTarget target{colour.data(), alpha.data(), kWidth, kHeight};
    const CFGRect rect{0, 0, kWidth - 1, kHeight - 1};
    GfText layout, paragraph;
    GfTextOrig run;
};

void BM_OurLayout(benchmark::State& state)
{
    Paths paths;
    for (auto _ : state) benchmark::DoNotOptimize(paths.ourLayout());
}
void BM_LayoutPeer(benchmark::State& state)
{
    Paths paths;
    for (auto _ : state) benchmark::DoNotOptimize(paths.direct.peer.layout(Text(), kWidth - GfText::kWrapMargin));
}
void BM_ParagraphDrawer(benchmark::State& state)
{
    Paths paths;
    for (auto _ : state) paths.drawParagraph();
}
void BM_Direct(benchmark::State& state)
{
    Paths paths;
    for (auto _ : state) paths.direct.draw(Text());
}

}  // namespace

BENCHMARK(BM_OurLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParagraphDrawer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Paths paths;
    std::size_t ourLines = 0, peerLines = 0;
    CBenchRounds rounds;
    // Each sample is the mean of a few passes in a row.
    auto timed = [](auto&& pass) {
        return [pass]() mutable {
            const auto start = CBenchThreadClock::now();
            for (int i = 0; i < 5; ++i) pass();
            return MillisecondsSince(start) / 5;
        };
    };
    const std::size_t ours = rounds.AddSide("our layout", timed([&] { ourLines = paths.ourLayout(); }));
    const std::size_t peer = rounds.AddSide(
        "layout peer", timed([&] { peerLines = paths.direct.peer.layout(Text(), kWidth - GfText::kWrapMargin); }));
    const std::size_t paragraph = rounds.AddSide("paragraph drawer", timed([&] { paths.drawParagraph(); }));
    const std::size_t direct = rounds.AddSide("direct", timed([&] { paths.direct.draw(Text()); }));
    const std::size_t glyphRun = rounds.AddSide("glyph-run drawer", timed([&] { paths.drawGlyphRun(); }));
    rounds.Run(15);
    std::printf("\n%zu characters at %d pt, %d px wide (%zu lines ours, %zu the peer's); median ms of %zu rounds:\n",
                Text().size(), kSize, kWidth, ourLines, peerLines, rounds.Rounds());
    for (std::size_t side : {ours, peer, paragraph, direct, glyphRun}) rounds.PrintSide(side, "ms");
    rounds.PrintRatioAtMost(ours, peer, 1.3);
    rounds.PrintRatioAtMost(paragraph, direct, 1.5);
    rounds.PrintRatio(glyphRun, direct);
    return 0;
}
