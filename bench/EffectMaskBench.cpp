// Text-effect masks of rendered glyphs: the cost of GfEffectMask::build
// alone, for the glyphs of the glyph benchmark (the first characters of
// three DejaVu faces) at 16 px and 48 px, with a cut-out glow of three by
// three pixels, in working memory kept from glyph to glyph as the font
// engine keeps it.
#include "support-libs/fggraphics/GfEffectMask.h"
#include "support-libs/fggraphics/GfGlyph.h"
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kGlyphCount = 10000;

const char* const kFacePaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

// The rendered glyphs at that size (96 dpi, as the font engine sets it).
std::vector<std::unique_ptr<GfGlyph>> RenderGlyphs(int size)
{
    std::vector<std::unique_ptr<GfGlyph>> glyphs;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return glyphs;
    for (const char* path : kFacePaths) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path, 0, &face) != 0) continue;
        if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 96, 96) == 0) {
            FT_UInt index = 0;
            for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && glyphs.size() < kGlyphCount;
                 c = FT_Get_Next_Char(face, c, &index)) {
                if (c > 0xFFFF) break;
                if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0 ||
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                    continue;
                auto glyph = std::make_unique<GfGlyph>();
                glyph->copyFromSlot(face->glyph);
                glyphs.push_back(std::move(glyph));
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return glyphs;
}

void BM_EffectMaskBuild(benchmark::State& state)
{
    const std::vector<std::unique_ptr<GfGlyph>> glyphs = RenderGlyphs(static_cast<int>(state.range(0)));
    if (glyphs.empty()) state.SkipWithError("cannot render the DejaVu faces");
    const FontTest::FakeEffectDefinition glow(5, 2, 2, 3, 3, true, {96, 160, 96, 160, 255, 160, 96, 160, 96});
    GfEffectMask::Scratch scratch;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& glyph : glyphs) {
            GfEffectMask mask;
            mask.build(*glyph, glow, &scratch);
            benchmark::DoNotOptimize(mask.buffer.get());
            pixels += static_cast<std::int64_t>(mask.width) * mask.rows;
        }
    }
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
    state.counters["mask px per glyph"] = glyphs.empty() ? 0.0 : static_cast<double>(pixels) / glyphs.size();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * glyphs.size()));
}

}  // namespace

BENCHMARK(BM_EffectMaskBuild)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
