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
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <benchmark/benchmark.h>

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 12;
constexpr int kWidth = 480;
constexpr int kHeight = 900;

// 2,000 characters of words, a line feed every few sentences.
const std::u16string& Text()
{
    static const std::u16string text = [] {
        const char16_t* words[] = {u"panel", u"button", u"state", u"touch", u"page", u"volume", u"lights",
                                   u"projector", u"screen", u"down", u"source", u"camera", u"preset", u"level"};
        std::u16string t;
        unsigned k = 7;
        while (t.size() < 2000) {
            k = k * 1103515245u + 12345u;
            t += words[(k >> 16) % 14];
            t += ((k >> 8) % 23 == 0) ? u'\n' : u' ';
        }
        t.resize(2000);
        return t;
    }();
    return text;
}

struct Direct {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::vector<std::uint8_t> canvas = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight);

    bool open()
    {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, FontTest::kDejaVuSans, 0, &face) != 0 ||
            FT_Set_Char_Size(face, 0, kSize * 64, 96, 96) != 0)
            return false;
        font = hb_ft_font_create_referenced(face);
        buffer = hb_buffer_create();
        return true;
    }
    ~Direct()
    {
        if (buffer) hb_buffer_destroy(buffer);
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    void draw(const std::u16string& text)
    {
        std::fill(canvas.begin(), canvas.end(), 0);
        const int lineHeight = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
        int baseline = static_cast<int>(face->size->metrics.ascender >> 6);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = std::min(text.find(u'\n', start), text.size());
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<int>(text.size()),
                                static_cast<unsigned>(start), static_cast<int>(end - start));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
            int pen = 0;
            for (unsigned g = 0; g < count; ++g) {
                if (FT_Load_Glyph(face, infos[g].codepoint, FT_LOAD_NO_BITMAP) == 0 &&
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                    const FT_Bitmap& b = face->glyph->bitmap;
                    const int x0 = (pen >> 6) % kWidth + face->glyph->bitmap_left;
                    const int y0 = baseline - face->glyph->bitmap_top;
                    for (unsigned r = 0; r < b.rows; ++r)
                        for (unsigned c = 0; c < b.width; ++c) {
                            const int x = x0 + static_cast<int>(c), y = y0 + static_cast<int>(r);
                            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                            std::uint8_t& d = canvas[static_cast<std::size_t>(y) * kWidth + x];
                            d = std::max(d, b.buffer[r * b.pitch + c]);
                        }
                }
                pen += positions[g].x_advance;
            }
            baseline += lineHeight;
            start = end + 1;
        }
        benchmark::DoNotOptimize(canvas.data());
    }
};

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
