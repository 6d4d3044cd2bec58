// Glyph rasterisation through the font engine against FreeType itself.
//
// The same 10,000 glyphs (the first characters of three DejaVu faces) are
// rendered at 16 px and 48 px, without and with a text effect:
//   - "engine cold": a fresh engine per iteration, every glyph a miss
//     (load, render, file the bitmap in a glyph record, build the effect
//     mask);
//   - "freetype direct": FT_Load_Glyph and FT_Render_Glyph on the same
//     glyphs of the same faces at the same size, nothing kept;
//   - "engine warm": the same requests once every glyph is held.
// After the run every side is timed again in interleaved rounds, and the
// ratios cold / direct (goal: at most 1.1) and direct / warm (goal: warm at
// least 50 times faster than FreeType) are printed with their spread for
// every configuration. In the rounds both cold sides start from faces just
// opened (outside the timing), so that each pays the first sizing of its
// faces; FreeType has no text effects, so both engine runs of a size are
// held against the same direct run.
#include "BenchRounds.h"
#include "support-libs/fggraphics/GfFontEngine.h"
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

double MillisecondsSince(CBenchThreadClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
}

// One cold pass: a fresh engine, every glyph a miss; freeing the glyphs is
// not rendering and stays outside the timing.
double ColdMilliseconds(int size, const GfEffectDefinition* effect)
{
    EngineFaces engine;
    if (!OpenEngine(engine)) std::abort();
    const auto start = CBenchThreadClock::now();
    RenderAll(engine, size, effect);
    const double ms = MillisecondsSince(start);
    engine.engine.reset();
    return ms;
}

// FreeType direct at one size: each pass opens the faces anew (outside the
// timing), sizes them and renders every request.
struct DirectFaces {
    explicit DirectFaces(int s) : size(s)
    {
        if (FT_Init_FreeType(&library) != 0) std::abort();
    }
    ~DirectFaces()
    {
        close();
        if (library) FT_Done_FreeType(library);
    }
    DirectFaces(const DirectFaces&) = delete;
    DirectFaces& operator=(const DirectFaces&) = delete;
    void close()
    {
        for (FT_Face& face : faces)
            if (face) FT_Done_Face(face), face = nullptr;
    }
    double Milliseconds()
    {
        close();
        for (int f = 0; f < kFaceCount; ++f)
            if (FT_New_Face(library, kFacePaths[f], 0, &faces[f]) != 0) std::abort();
        const auto start = CBenchThreadClock::now();
        for (FT_Face face : faces)
            if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 96, 96) != 0) std::abort();
        for (const GlyphRequest& request : Requests()) {
            FT_Face face = faces[request.face];
            const FT_UInt index = FT_Get_Char_Index(face, request.character);
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) == 0 &&
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
        return MillisecondsSince(start);
    }
    int size;
    FT_Library library = nullptr;
    FT_Face faces[kFaceCount] = {};
};

// An engine holding every glyph of one configuration, for the warm side.
struct WarmEngine {
    WarmEngine(int s, const GfEffectDefinition* e) : size(s), effect(e)
    {
        if (!OpenEngine(engine)) std::abort();
        RenderAll(engine, size, effect);
    }
    double Milliseconds()
    {
        const auto start = CBenchThreadClock::now();
        RenderAll(engine, size, effect);
        return MillisecondsSince(start);
    }
    EngineFaces engine;
    int size;
    const GfEffectDefinition* effect;
};

}  // namespace

BENCHMARK(BM_EngineCold)->ArgsProduct({{16, 48}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreeTypeDirect)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineWarm)->ArgsProduct({{16, 48}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The allocator's thresholds the program sets for its whole run at
    // start-up (the heap prefault's: mapping 32 MiB, trimming 64 MiB), so
    // that freed heap stays in the process as in the running program.
    // Under the C library's defaults the engine freed after each cold pass
    // (outside the timing) hands the top of the heap back to the system,
    // and the next cold pass pays some 800 page faults for taking it in
    // again, which the program never does; FreeType direct keeps no memory
    // from one pass to the next and is not affected either way.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    struct Configuration {
        const char* name;
        int size;
        const GfEffectDefinition* effect;
    };
    const Configuration configurations[] = {
        {"16/0", 16, nullptr}, {"16/1", 16, &g_glow}, {"48/0", 48, nullptr}, {"48/1", 48, &g_glow}};
    DirectFaces direct16(16), direct48(48);
    std::vector<std::unique_ptr<WarmEngine>> warm;
    CBenchRounds rounds;
    const std::size_t directSide16 = rounds.AddSide("freetype direct 16", [&] { return direct16.Milliseconds(); });
    const std::size_t directSide48 = rounds.AddSide("freetype direct 48", [&] { return direct48.Milliseconds(); });
    std::vector<std::size_t> coldSides, warmSides;
    for (const Configuration& c : configurations) {
        coldSides.push_back(rounds.AddSide(std::string("engine cold ") + c.name,
                                           [&c] { return ColdMilliseconds(c.size, c.effect); }));
        warm.push_back(std::make_unique<WarmEngine>(c.size, c.effect));
        WarmEngine* engine = warm.back().get();
        warmSides.push_back(
            rounds.AddSide(std::string("engine warm ") + c.name, [engine] { return engine->Milliseconds(); }));
    }
    rounds.Run(15);
    std::printf("\n%zu glyphs per pass (size in px / with effect), median ms of %zu interleaved rounds:\n",
                Requests().size(), rounds.Rounds());
    rounds.PrintSide(directSide16, "ms");
    rounds.PrintSide(directSide48, "ms");
    for (std::size_t i = 0; i < std::size(configurations); ++i) {
        rounds.PrintSide(coldSides[i], "ms");
        rounds.PrintSide(warmSides[i], "ms");
    }
    for (std::size_t i = 0; i < std::size(configurations); ++i) {
        const std::size_t direct = configurations[i].size == 16 ? directSide16 : directSide48;
        std::printf("%s:\n", configurations[i].name);
        rounds.PrintRatioAtMost(coldSides[i], direct, 1.1);
        rounds.PrintRatioAtLeast(direct, warmSides[i], 50.0);
    }
    return 0;
}
