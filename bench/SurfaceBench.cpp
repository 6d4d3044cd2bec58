// Surface kit and picture buffer throughput, each beside memcpy of the same
// number of bytes in the same run:
//   - fill of a whole 1920 × 1080 surface and of an inclusive rectangle,
//   - region copy of the whole surface to another surface and within one
//     surface (shifted by one row and one column, overlapping),
//   - alpha display of a 512 × 512 picture with a varied alpha plane,
//   - mixing a 512 × 512 picture through a mask, and the alpha display in
//     the baseline vector form (processors without 256-bit integer vectors),
//   - the buffer compositing of a 512 × 512 picture with random alpha onto an
//     opaque buffer, and with a disc's alpha onto a half transparent one.
// After the run the GB/s of each side, the ratios (goal for copies and fills:
// at least 50 % of memcpy) and the gigapixels per second of the alpha work
// (goal: at least 1 per core) are printed.
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kSurfaceWidth = 1920;
constexpr std::int32_t kSurfaceHeight = 1080;
constexpr std::int32_t kImageSide = 512;
constexpr std::size_t kSurfaceBytes = static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight * 3;
constexpr std::size_t kImagePixels = static_cast<std::size_t>(kImageSide) * kImageSide;

// Best (smallest) seconds per iteration of each benchmark.
std::map<std::string, double>& Seconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

template <typename Body>
void Measure(benchmark::State& state, const char* name, std::size_t bytes, Body body)
{
    double best = 1e30;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    double& kept = Seconds()[name];
    kept = (kept == 0.0) ? best : std::min(kept, best);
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

void MemcpyOf(benchmark::State& state, const char* name, std::size_t bytes)
{
    std::vector<std::uint8_t> from = Pattern(bytes, 1), to(bytes);
    Measure(state, name, bytes, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    });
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

void BM_MemcpySurface(benchmark::State& state)
{
    MemcpyOf(state, "memcpy surface", kSurfaceBytes);
}

void BM_FillSurface(benchmark::State& state)
{
    Surfaces s;
    std::uint8_t shade = 0;
    Measure(state, "fill surface", kSurfaceBytes, [&] {
        s.kit.SetColor(CFGSurfaceKit::MakeColor(++shade, 100, 200));
        s.kit.FillSurface();
    });
}

void BM_FillRect(benchmark::State& state)
{
    Surfaces s;
    std::uint8_t shade = 0;
    Measure(state, "fill rect", kSurfaceBytes, [&] {
        s.kit.SetColor(CFGSurfaceKit::MakeColor(++shade, 100, 200));
        s.kit.FillRect(0, kSurfaceWidth - 1, 0, kSurfaceHeight - 1);
    });
}

void BM_CopyRegion(benchmark::State& state)
{
    Surfaces s;
    Measure(state, "copy region", kSurfaceBytes, [&] {
        s.kit.CopyRegion(0, kSurfaceWidth - 1, 0, kSurfaceHeight - 1, 0, kSurfaceHeight - 1, s.first, s.second);
    });
}

void BM_CopyRegionWithin(benchmark::State& state)
{
    Surfaces s;
    const std::size_t bytes = static_cast<std::size_t>(kSurfaceWidth - 1) * (kSurfaceHeight - 1) * 3;
    Measure(state, "copy region within", bytes, [&] {
        s.kit.CopyRegion(0, kSurfaceWidth - 2, 0, kSurfaceHeight - 2, 1, kSurfaceHeight - 1, s.first, s.first);
    });
}

void BM_MemcpyImage(benchmark::State& state)
{
    MemcpyOf(state, "memcpy image", kImagePixels * 3);
}

void BM_DisplayImageAlpha(benchmark::State& state)
{
    Surfaces s;
    const std::vector<std::uint8_t> pixels = Pattern(kImagePixels * 3, 2);
    const std::vector<std::uint8_t> alpha = Pattern(kImagePixels, 3);
    Measure(state, "display image alpha", kImagePixels * 3, [&] {
        s.kit.MoveTo(100, 100 + kImageSide - 1);
        s.kit.DisplayImageAlpha(pixels.data(), alpha.data(), kImageSide, kImageSide);
    });
}

void BM_MixThroughMask(benchmark::State& state)
{
    std::vector<std::uint8_t> colour = Pattern(kImagePixels * 3, 4);
    const std::vector<std::uint8_t> image = Pattern(kImagePixels * 3, 5);
    const std::vector<std::uint8_t> mask = Pattern(kImagePixels, 6);
    Measure(state, "mix through mask", kImagePixels * 3, [&] {
        CFGSurfaceKit::MixThroughMask(colour.data(), image.data(), mask.data(), kImagePixels);
        benchmark::DoNotOptimize(colour.data());
    });
}

void BM_BlendImage(benchmark::State& state)
{
    std::vector<std::uint8_t> source = Pattern(kImagePixels * 3, 7);
    std::vector<std::uint8_t> sourceAlpha = Pattern(kImagePixels, 8);
    std::vector<std::uint8_t> dest = Pattern(kImagePixels * 3, 9);
    std::vector<std::uint8_t> destAlpha(kImagePixels, 255);
    Measure(state, "blend image", kImagePixels * 3, [&] {
        BlendImage(source.data(), sourceAlpha.data(), kImageSide, kImageSide, dest.data(), destAlpha.data(),
                   kImageSide, kImageSide, 0, 0, 1);
        benchmark::DoNotOptimize(dest.data());
    });
}

// The same onto a half transparent buffer, with the alpha of an
// antialiased disc (opaque inside, transparent outside, partial at the rim),
// as a drawn shape gives.
void BM_BlendImageShape(benchmark::State& state)
{
    std::vector<std::uint8_t> source = Pattern(kImagePixels * 3, 10);
    std::vector<std::uint8_t> sourceAlpha(kImagePixels);
    for (int y = 0; y < kImageSide; ++y)
        for (int x = 0; x < kImageSide; ++x) {
            const double dx = x - kImageSide / 2.0, dy = y - kImageSide / 2.0;
            const double edge = 200.0 - std::sqrt(dx * dx + dy * dy);
            const double a = edge >= 1.0 ? 255.0 : edge <= -1.0 ? 0.0 : 127.5 * (edge + 1.0);
            sourceAlpha[static_cast<std::size_t>(y) * kImageSide + x] = static_cast<std::uint8_t>(a);
        }
    std::vector<std::uint8_t> dest = Pattern(kImagePixels * 3, 11);
    std::vector<std::uint8_t> destAlpha(kImagePixels, 128);
    Measure(state, "blend image shape", kImagePixels * 3, [&] {
        BlendImage(source.data(), sourceAlpha.data(), kImageSide, kImageSide, dest.data(), destAlpha.data(),
                   kImageSide, kImageSide, 0, 0, 1);
        std::fill(destAlpha.begin(), destAlpha.end(), 128);
        benchmark::DoNotOptimize(dest.data());
    });
}

// The alpha display and the mask mix in the baseline vector form, for
// processors without 256-bit integer vectors.
void BM_DisplayImageAlphaBaseline(benchmark::State& state)
{
    CFGSurfaceKit::UseWideVectors(false);
    Surfaces s;
    const std::vector<std::uint8_t> pixels = Pattern(kImagePixels * 3, 2);
    const std::vector<std::uint8_t> alpha = Pattern(kImagePixels, 3);
    Measure(state, "display alpha (base)", kImagePixels * 3, [&] {
        s.kit.MoveTo(100, 100 + kImageSide - 1);
        s.kit.DisplayImageAlpha(pixels.data(), alpha.data(), kImageSide, kImageSide);
    });
    CFGSurfaceKit::UseWideVectors(true);
}

BENCHMARK(BM_MemcpySurface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillSurface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRegion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRegionWithin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayImageAlpha)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixThroughMask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendImageShape)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayImageAlphaBaseline)->Unit(benchmark::kMicrosecond);

double GigabytesPerSecond(const std::string& name, std::size_t bytes)
{
    const auto found = Seconds().find(name);
    return found == Seconds().end() || found->second <= 0.0 ? 0.0 : bytes / found->second / 1e9;
}

void Report(const char* name, const char* reference, std::size_t bytes)
{
    const double mine = GigabytesPerSecond(name, bytes);
    const double base = GigabytesPerSecond(reference, bytes);
    if (mine == 0.0 || base == 0.0)
        return;
    std::printf("%-20s %7.2f GB/s   %-14s %7.2f GB/s   ratio %5.0f %%\n", name, mine, reference, base,
                100.0 * mine / base);
}

void ReportPixels(const char* name, const char* reference)
{
    const double mine = GigabytesPerSecond(name, kImagePixels * 3);
    const double base = GigabytesPerSecond(reference, kImagePixels * 3);
    if (mine == 0.0 || base == 0.0)
        return;
    std::printf("%-20s %7.2f GB/s   %-14s %7.2f GB/s   ratio %5.0f %%   %5.2f Gpixel/s (goal >= 1)\n", name,
                mine, reference, base, 100.0 * mine / base, mine / 3.0);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nBest iteration of each, one core (goal for fills and copies: ratio >= 50 %%):\n");
    Report("fill surface", "memcpy surface", kSurfaceBytes);
    Report("fill rect", "memcpy surface", kSurfaceBytes);
    Report("copy region", "memcpy surface", kSurfaceBytes);
    Report("copy region within", "memcpy surface", static_cast<std::size_t>(kSurfaceWidth - 1) * (kSurfaceHeight - 1) * 3);
    ReportPixels("display image alpha", "memcpy image");
    ReportPixels("mix through mask", "memcpy image");
    ReportPixels("display alpha (base)", "memcpy image");
    ReportPixels("blend image", "memcpy image");
    ReportPixels("blend image shape", "memcpy image");
    return 0;
}
