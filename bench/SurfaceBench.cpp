// Surface kit and picture buffer throughput, each beside memset (fills) or
// memcpy (everything that reads as well as writes) of the same number of
// bytes in the same run:
//   - fill of a whole 1920 × 1080 surface and of an inclusive rectangle,
//   - region copy of the whole surface to another surface and within one
//     surface (shifted by one row and one column, overlapping),
//   - alpha display of a 512 × 512 picture with a varied alpha plane,
//   - mixing a 512 × 512 picture through a mask, and the alpha display in
//     the baseline vector form (processors without 256-bit integer vectors),
//   - the buffer compositing of a 512 × 512 picture with random alpha onto an
//     opaque buffer, and with a disc's alpha onto a half transparent one.
// After the run every side is timed again in interleaved rounds, and the
// GB/s of each, the ratios with their spread (goals: fills at least 90 % of
// memset, copies at least 50 % of memcpy) and the gigapixels per second of
// the alpha work (goal: at least 1 per core) are printed, each with whether
// it is met.
#include "BenchRounds.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kSurfaceWidth = 1920;
constexpr std::int32_t kSurfaceHeight = 1080;
constexpr std::int32_t kImageSide = 512;
constexpr std::size_t kSurfaceBytes = static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight * 3;
constexpr std::size_t kImagePixels = static_cast<std::size_t>(kImageSide) * kImageSide;

// Bodies of the sides by name, with their bytes, for the rounds after the run.
struct Body {
    std::string name;
    std::size_t bytes;
    std::function<void()> run;
};

template <typename Run>
void Measure(benchmark::State& state, std::size_t bytes, Run run)
{
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

std::vector<std::uint8_t> Pattern(std::size_t bytes, std::uint32_t seed)
{
    std::vector<std::uint8_t> out(bytes);
    std::uint32_t x = seed;
    for (std::uint8_t& b : out) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return out;
}

// A kit with two 1920 × 1080 surfaces, the first selected.
struct Surfaces {
    Surfaces()
    {
        kit.SetDepth(24);
        first = kit.AllocSurface(kSurfaceWidth, kSurfaceHeight);
        second = kit.AllocSurface(kSurfaceWidth, kSurfaceHeight);
        kit.SelectSurface(first);
        kit.SetColor(CFGSurfaceKit::MakeColor(12, 34, 56));
        kit.FillSurface();
    }
    CFGSurfaceKit kit;
    std::int32_t first = -1;
    std::int32_t second = -1;
};

// Every buffer the sides work on, made once.
struct Work {
    Work()
    {
        for (std::size_t i = 0; i < kImagePixels; ++i) {
            const int x = static_cast<int>(i % kImageSide), y = static_cast<int>(i / kImageSide);
            const double dx = x - kImageSide / 2.0, dy = y - kImageSide / 2.0;
            const double edge = 200.0 - std::sqrt(dx * dx + dy * dy);
            const double a = edge >= 1.0 ? 255.0 : edge <= -1.0 ? 0.0 : 127.5 * (edge + 1.0);
            discAlpha[i] = static_cast<std::uint8_t>(a);
        }
    }
    Surfaces surfaces;
    Surfaces baseline;  // for the display in the baseline vector form
    std::vector<std::uint8_t> surfaceFrom = Pattern(kSurfaceBytes, 1);
    std::vector<std::uint8_t> surfaceTo = std::vector<std::uint8_t>(kSurfaceBytes);
    std::vector<std::uint8_t> imageFrom = Pattern(kImagePixels * 3, 1);
    std::vector<std::uint8_t> imageTo = std::vector<std::uint8_t>(kImagePixels * 3);
    std::vector<std::uint8_t> pixels = Pattern(kImagePixels * 3, 2), alpha = Pattern(kImagePixels, 3);
    std::vector<std::uint8_t> mixColour = Pattern(kImagePixels * 3, 4), mixImage = Pattern(kImagePixels * 3, 5);
    std::vector<std::uint8_t> mixMask = Pattern(kImagePixels, 6);
    std::vector<std::uint8_t> blendSource = Pattern(kImagePixels * 3, 7), blendAlpha = Pattern(kImagePixels, 8);
    std::vector<std::uint8_t> blendDest = Pattern(kImagePixels * 3, 9);
    std::vector<std::uint8_t> blendDestAlpha = std::vector<std::uint8_t>(kImagePixels, 255);
    std::vector<std::uint8_t> shapeSource = Pattern(kImagePixels * 3, 10);
    std::vector<std::uint8_t> discAlpha = std::vector<std::uint8_t>(kImagePixels);
    std::vector<std::uint8_t> shapeDest = Pattern(kImagePixels * 3, 11);
    std::vector<std::uint8_t> shapeDestAlpha = std::vector<std::uint8_t>(kImagePixels, 128);
    std::uint8_t shade = 0;
    int fillByte = 0;
};

Work& TheWork()
{
    static Work work;
    return work;
}

constexpr std::size_t kWithinBytes = static_cast<std::size_t>(kSurfaceWidth - 1) * (kSurfaceHeight - 1) * 3;

const std::vector<Body>& Bodies()
{
    static const std::vector<Body> bodies = [] {
        Work& w = TheWork();
        CFGSurfaceKit& kit = w.surfaces.kit;
        std::vector<Body> b;
        b.push_back({"memset surface", kSurfaceBytes, [&w] {
                         std::memset(w.surfaceTo.data(), ++w.fillByte & 0xFF, kSurfaceBytes);
                         benchmark::DoNotOptimize(w.surfaceTo.data());
                     }});
        b.push_back({"memcpy surface", kSurfaceBytes, [&w] {
                         std::memcpy(w.surfaceTo.data(), w.surfaceFrom.data(), kSurfaceBytes);
                         benchmark::DoNotOptimize(w.surfaceTo.data());
                     }});
        b.push_back({"fill surface", kSurfaceBytes, [&w, &kit] {
                         kit.SetColor(CFGSurfaceKit::MakeColor(++w.shade, 100, 200));
                         kit.FillSurface();
                     }});
        b.push_back({"fill rect", kSurfaceBytes, [&w, &kit] {
                         kit.SetColor(CFGSurfaceKit::MakeColor(++w.shade, 100, 200));
                         kit.FillRect(0, kSurfaceWidth - 1, 0, kSurfaceHeight - 1);
                     }});
        b.push_back({"copy region", kSurfaceBytes, [&w, &kit] {
                         kit.CopyRegion(0, kSurfaceWidth - 1, 0, kSurfaceHeight - 1, 0, kSurfaceHeight - 1,
                                        w.surfaces.first, w.surfaces.second);
                     }});
        b.push_back({"copy region within", kWithinBytes, [&w, &kit] {
                         kit.CopyRegion(0, kSurfaceWidth - 2, 0, kSurfaceHeight - 2, 1, kSurfaceHeight - 1,
                                        w.surfaces.first, w.surfaces.first);
                     }});
        b.push_back({"memcpy image", kImagePixels * 3, [&w] {
                         std::memcpy(w.imageTo.data(), w.imageFrom.data(), kImagePixels * 3);
                         benchmark::DoNotOptimize(w.imageTo.data());
                     }});
        b.push_back({"display image alpha", kImagePixels * 3, [&w, &kit] {
                         kit.MoveTo(100, 100 + kImageSide - 1);
                         kit.DisplayImageAlpha(w.pixels.data(), w.alpha.data(), kImageSide, kImageSide);
                     }});
        b.push_back({"mix through mask", kImagePixels * 3, [&w] {
                         CFGSurfaceKit::MixThroughMask(w.mixColour.data(), w.mixImage.data(), w.mixMask.data(),
                                                       kImagePixels);
                         benchmark::DoNotOptimize(w.mixColour.data());
                     }});
        b.push_back({"blend image", kImagePixels * 3, [&w] {
                         BlendImage(w.blendSource.data(), w.blendAlpha.data(), kImageSide, kImageSide,
                                    w.blendDest.data(), w.blendDestAlpha.data(), kImageSide, kImageSide, 0, 0, 1);
                         benchmark::DoNotOptimize(w.blendDest.data());
                     }});
        // Onto a half transparent buffer, with the alpha of an antialiased
        // disc (opaque inside, transparent outside, partial at the rim), as a
        // drawn shape gives.
        b.push_back({"blend image shape", kImagePixels * 3, [&w] {
                         BlendImage(w.shapeSource.data(), w.discAlpha.data(), kImageSide, kImageSide,
                                    w.shapeDest.data(), w.shapeDestAlpha.data(), kImageSide, kImageSide, 0, 0, 1);
                         std::fill(w.shapeDestAlpha.begin(), w.shapeDestAlpha.end(), 128);
                         benchmark::DoNotOptimize(w.shapeDest.data());
                     }});
        // The alpha display in the baseline vector form, for processors
        // without 256-bit integer vectors.
        b.push_back({"display alpha (base)", kImagePixels * 3, [&w] {
                         CFGSurfaceKit::UseWideVectors(false);
                         w.baseline.kit.MoveTo(100, 100 + kImageSide - 1);
                         w.baseline.kit.DisplayImageAlpha(w.pixels.data(), w.alpha.data(), kImageSide, kImageSide);
                         CFGSurfaceKit::UseWideVectors(true);
                     }});
        return b;
    }();
    return bodies;
}

const Body& BodyNamed(const char* name)
{
    for (const Body& b : Bodies())
        if (b.name == name) return b;
    std::abort();
}

void BM_Side(benchmark::State& state, const char* name)
{
    const Body& body = BodyNamed(name);
    Measure(state, body.bytes, body.run);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Side, MemsetSurface, "memset surface")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, MemcpySurface, "memcpy surface")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, FillSurface, "fill surface")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, FillRect, "fill rect")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, CopyRegion, "copy region")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, CopyRegionWithin, "copy region within")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, MemcpyImage, "memcpy image")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, DisplayImageAlpha, "display image alpha")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, MixThroughMask, "mix through mask")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, BlendImage, "blend image")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, BlendImageShape, "blend image shape")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Side, DisplayImageAlphaBaseline, "display alpha (base)")->Unit(benchmark::kMicrosecond);

namespace {

// Seconds of one side: the best of a few runs in a row, so that one
// interruption does not make the sample.
double SecondsOf(const Body& body)
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = CBenchThreadClock::now();
        body.run();
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(CBenchThreadClock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CBenchRounds rounds;
    std::map<std::string, std::size_t> side;
    for (const Body& b : Bodies()) side[b.name] = rounds.AddSide(b.name, [&b] { return SecondsOf(b); });
    rounds.Run(15);
    std::printf("\nMedian of %zu interleaved rounds, one core:\n", rounds.Rounds());
    // Throughput of a side as a share of the reference's: the reference's
    // time over the side's, per round. Goals: fills at least 90 % of memset,
    // copies at least 50 % of memcpy, the alpha work at least 1 gigapixel
    // per second (its share of memcpy is reported beside).
    auto report = [&](const char* name, const char* reference, double shareGoal, bool pixels) {
        const Body& b = BodyNamed(name);
        const CBenchRounds::Spread t = rounds.Of(side[name]), tr = rounds.Of(side[reference]);
        const CBenchRounds::Spread r = rounds.Ratio(side[reference], side[name]);
        const double mine = b.bytes / t.median / 1e9, base = b.bytes / tr.median / 1e9;
        std::printf("%-20s %7.2f GB/s   %-14s %7.2f GB/s   ratio %5.0f %% (%.0f..%.0f %%)", name, mine, reference,
                    base, 100.0 * r.median, 100.0 * r.low, 100.0 * r.high);
        if (pixels)
            std::printf("   %5.2f Gpixel/s, goal >= 1: %s", mine / 3.0, CBenchRounds::Verdict(mine / 3.0 >= 1.0));
        else
            std::printf(", goal >= %.0f %%: %s", shareGoal, CBenchRounds::Verdict(100.0 * r.median >= shareGoal));
        std::printf("\n");
    };
    report("fill surface", "memset surface", 90, false);
    report("fill rect", "memset surface", 90, false);
    report("copy region", "memcpy surface", 50, false);
    report("copy region within", "memcpy surface", 50, false);
    report("display image alpha", "memcpy image", 0, true);
    report("mix through mask", "memcpy image", 0, true);
    report("display alpha (base)", "memcpy image", 0, true);
    report("blend image", "memcpy image", 0, true);
    report("blend image shape", "memcpy image", 0, true);
    return 0;
}
