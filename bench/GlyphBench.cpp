// Glyph rasterisation through the font engine against FreeType itself.
//
// The same 10,000 glyphs (the first characters of three DejaVu faces) are
// rendered at 16 px and 48 px, without and with a text effect:
//   - "engine cold": a fresh engine per iteration, every glyph a miss
//     (load, render, copy into a glyph record, build the effect mask);
//   - "freetype direct": FT_Load_Glyph and FT_Render_Glyph on the same
//     glyphs of the same faces at the same size, nothing kept;
//   - "engine warm": the same requests once every glyph is held.
// After the run the ratios cold / direct (goal: at most 1.3) and
// cold / warm (goal: at least 20) are printed for every configuration.
#include "support-libs/fggraphics/GfFontEngine.h"
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kGlyphCount = 10000;

const char* const kFacePaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};
constexpr int kFaceCount = sizeof(kFacePaths) / sizeof(kFacePaths[0]);

struct GlyphRequest {
    int face;
    std::uint16_t character;
};

// The first characters (of the basic plane) each face maps, face after
// face, until there are kGlyphCount of them.
const std::vector<GlyphRequest>& Requests()
{
    static const std::vector<GlyphRequest> requests = [] {
        std::vector<GlyphRequest> list;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return list;
        for (int f = 0; f < kFaceCount && list.size() < kGlyphCount; ++f) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, kFacePaths[f], 0, &face) != 0) continue;
            FT_UInt index = 0;
            for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && list.size() < kGlyphCount;
                 c = FT_Get_Next_Char(face, c, &index)) {
                if (c > 0xFFFF) break;
                list.push_back({f, static_cast<std::uint16_t>(c)});
            }
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        return list;
    }();
    return requests;
}

// A glow of three by three pixels around the glyph, cut out under its ink.
const FontTest::FakeEffectDefinition g_glow(5, 2, 2, 3, 3, true, {96, 160, 96, 160, 255, 160, 96, 160, 96});

struct EngineFaces {
    std::unique_ptr<GfFontEngine> engine;
    GfFaceRecord* faces[kFaceCount] = {};
};

bool OpenEngine(EngineFaces& out)
{
    out.engine = std::make_unique<GfFontEngine>();
    for (int f = 0; f < kFaceCount; ++f) {
        out.faces[f] = out.engine->openFace("bench face " + std::to_string(f), kFacePaths[f], 0);
        if (!out.faces[f]) return false;
    }
    return true;
}

// Renders every request through the engine; the number of glyphs held.
std::size_t RenderAll(EngineFaces& engine, int size, const GfEffectDefinition* effect)
{
    std::size_t rendered = 0;
    for (const GlyphRequest& request : Requests()) {
        const GfGlyph* glyph = engine.engine->getFaceGlyph(engine.faces[request.face], request.character, size, effect);
        benchmark::DoNotOptimize(glyph);
        if (glyph) ++rendered;
    }
    return rendered;
}

void BM_EngineCold(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const GfEffectDefinition* effect = state.range(1) ? &g_glow : nullptr;
    std::size_t rendered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EngineFaces engine;
        if (!OpenEngine(engine)) {
            state.SkipWithError("cannot open the DejaVu faces");
            break;
        }
        state.ResumeTiming();
        rendered = RenderAll(engine, size, effect);
        state.PauseTiming();
        engine.engine.reset();  // freeing 10,000 glyphs is not rendering
        state.ResumeTiming();
    }
    state.counters["glyphs"] = static_cast<double>(rendered);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Requests().size()));
}

void BM_FreeTypeDirect(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    FT_Library library = nullptr;
    FT_Face faces[kFaceCount] = {};
    bool ready = FT_Init_FreeType(&library) == 0;
    for (int f = 0; ready && f < kFaceCount; ++f)
        ready = FT_New_Face(library, kFacePaths[f], 0, &faces[f]) == 0 &&
                FT_Set_Char_Size(faces[f], 0, static_cast<FT_F26Dot6>(size) * 64, 96, 96) == 0;
    if (!ready) state.SkipWithError("cannot open the DejaVu faces");
    std::size_t rendered = 0;
    for (auto _ : state) {
        if (!ready) break;
        rendered = 0;
        for (const GlyphRequest& request : Requests()) {
            FT_Face face = faces[request.face];
            const FT_UInt index = FT_Get_Char_Index(face, request.character);
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) == 0 &&
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
                ++rendered;
            }
        }
    }
    state.counters["glyphs"] = static_cast<double>(rendered);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Requests().size()));
    for (FT_Face face : faces)
        if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

void BM_EngineWarm(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const GfEffectDefinition* effect = state.range(1) ? &g_glow : nullptr;
    EngineFaces engine;
    if (!OpenEngine(engine)) state.SkipWithError("cannot open the DejaVu faces");
    else RenderAll(engine, size, effect);
    std::size_t found = 0;
    for (auto _ : state) {
        if (!engine.faces[0]) break;
        found = RenderAll(engine, size, effect);
    }
    state.counters["glyphs"] = static_cast<double>(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Requests().size()));
}

// Keeps the seconds per iteration of every run, to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                // With repetitions the fastest one counts: it is the least
                // disturbed by whatever else the machine is doing.
                const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
                auto [it, added] = seconds.emplace(run.run_name.function_name + "/" + run.run_name.args, perIteration);
                if (!added && perIteration < it->second) it->second = perIteration;
            }
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, double> seconds;
};

const char* const kConfigurations[] = {"16/0", "16/1", "48/0", "48/1"};

std::string Name(const char* bench, const char* configuration)
{
    return std::string(bench) + "/" + configuration;
}

}  // namespace

BENCHMARK(BM_EngineCold)->ArgsProduct({{16, 48}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreeTypeDirect)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineWarm)->ArgsProduct({{16, 48}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%zu glyphs per iteration (arguments: size in px / with effect)\n", Requests().size());
    for (const char* configuration : kConfigurations) {
        const auto cold = reporter.seconds.find(Name("BM_EngineCold", configuration));
        // FreeType has no text effects: both engine runs of a size are held
        // against the same direct run.
        const std::string sizeOnly(configuration, std::string(configuration).find('/'));
        const auto direct = reporter.seconds.find(Name("BM_FreeTypeDirect", sizeOnly.c_str()));
        const auto warm = reporter.seconds.find(Name("BM_EngineWarm", configuration));
        if (cold == reporter.seconds.end()) continue;
        if (direct != reporter.seconds.end() && direct->second > 0) {
            const double ratio = cold->second / direct->second;
            std::printf("%-5s cold / FreeType direct = %6.2fx (goal <= 1.30x): %s\n", configuration, ratio,
                        ratio <= 1.3 ? "met" : "MISSED");
        }
        if (warm != reporter.seconds.end() && warm->second > 0) {
            const double ratio = cold->second / warm->second;
            std::printf("%-5s cold / warm            = %6.1fx (goal >= 20x):   %s\n", configuration, ratio,
                        ratio >= 20 ? "met" : "MISSED");
        }
    }
    return 0;
}
