// Image import: a 3000 × 2000 24-bit photograph-like picture stored as JPEG
// is decoded, fitted to the stored-image limit (2048 per side), and the
// scaled copy is written as JPEG, as the image import does; each step is
// timed alone and the three together. The resize is then timed alone, to a
// third and to the fitted size, beside candidate ways of resizing and the
// same resize done by ImageMagick (MagickWand, Mitchell filter, one thread):
//   - the program's resampler (separable, weights computed once per row and
//     column, a vertical and a horizontal pass),
//   - pixman's separable convolution filter as the resampler used it before
//     (one two-dimensional pass),
//   - pixman's separable convolution filter in two one-dimensional passes,
//   - libvips' reduce with its Mitchell kernel, on one thread,
//   - libswscale's bicubic scaler with the Mitchell parameters.
// All sides run in interleaved rounds; the run prints the median time of each
// with its spread, the ratio of each to ImageMagick, and the largest
// per-channel difference of each result from a double-precision resize with
// the same filter.
#include "BenchRounds.h"
#include "model/resources/CQ7ColImageMap.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImageResampler.h"
#include "platform/imaging/CImagingLibrary.h"

#include <benchmark/benchmark.h>

#include <pixman.h>
#include <vips/vips.h>
#include <wand/MagickWand.h>
extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Both sides differ in length and the width exceeds the 2048 limit, so fitting has real shrinking
// to do.
constexpr std::int32_t kSourceWidth = 3000;
constexpr std::int32_t kSourceHeight = 2000;

// Processor time of the whole process (every thread of a peer counts), so
// that other work on a shared machine weighs on no side.
struct Clock {
    using time_point = double;
    static double now()
    {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        // Joins seconds and nanoseconds into milliseconds: 2 s and 500,000,000 ns give 2500.
        // Differences of two readings are therefore milliseconds as well.
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
};

double MillisecondsSince(double start)
{
    return Clock::now() - start;
}

// Smooth shading, edges and some grain, like a photograph.
CImageBitmap SourcePicture()
{
    CImageBitmap bitmap;
    if (FAILED(bitmap.Create(kSourceWidth, kSourceHeight, 24))) std::abort();
    // A fixed start value makes the grain, and so the whole picture, the same in each run.
    std::uint32_t seed = 12345;
    for (std::int32_t y = 0; y < kSourceHeight; ++y) {
        std::uint8_t* row = bitmap.Row(y);
        for (std::int32_t x = 0; x < kSourceWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The multiplication wraps modulo 2^32, and the top four bits, the best mixed ones of
            // such a generator, give 0 to 15, so the grain runs from -8 to 7.
            const int grain = static_cast<int>(seed >> 28) - 8;
            const double u = static_cast<double>(x) / kSourceWidth, v = static_cast<double>(y) / kSourceHeight;
            // In relative coordinates the radius is the root of 0.06, about 0.245, which makes an
            // ellipse of roughly 735 by 490 pixels half-axes. Its rim is the sharp edge in the
            // green channel, where a resize filter shows its overshoot.
            const bool disc = (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) < 0.06;
            const int b = static_cast<int>(200 * u + 40 * std::sin(v * 20)) + grain;
            const int g = disc ? 230 + grain : static_cast<int>(180 * v) + grain;
            const int r = static_cast<int>(120 + 100 * std::sin(u * 9 + v * 5)) + grain;
            // Bytes are stored blue, green, red, the order the other libraries are told to expect.
            // The clamp is needed because shading and grain can go below zero, and -20 cast
            // straight to a byte would become 236.
            row[3 * x] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
            row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
        }
    }
    return bitmap;
}

struct Pixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;  // 3 per pixel, rows packed
};

// Copies row by row, so the result is free of any gap between the bitmap's rows. It takes three
// bytes per pixel for granted, so the bitmap must be a 24-bit one; the full picture gives 3000 *
// 2000 * 3 = 18,000,000 bytes.
Pixels Packed(const CImageBitmap& bitmap)
{
    Pixels p{bitmap.Width(), bitmap.Height(), {}};
    p.bytes.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    for (std::int32_t y = 0; y < p.height; ++y)
        std::memcpy(&p.bytes[static_cast<std::size_t>(y) * p.width * 3], bitmap.Row(y),
                    static_cast<std::size_t>(p.width) * 3);
    return p;
}

// ---- The import steps ---------------------------------------------------

struct Import {
    // Prepares the input of each step once, so a step can be timed without the ones before it. The
    // order matters: the libraries are loaded before the first encoding, and the fitted size is
    // worked out before the copy is resized.
    Import()
    {
        CImagingLibrary::LoadLibraries(0);
        picture = SourcePicture();
        CImagingLibrary::Encode(picture, EImageFileFormat::Jpeg, CQ7ColImageMap::kQualityFactor, jpeg);
        CQ7ColImageMap::FitSize(kSourceWidth, kSourceHeight, true, &fitWidth, &fitHeight);
        // Resize works in place, so it gets a copy; main and BM_ImportFit still need the picture
        // at full size.
        fitted = picture;
        CImagingLibrary::Resize(fitted, fitWidth, fitHeight);
    }
    CImageBitmap picture;
    CImageBitmap fitted;
    std::vector<std::uint8_t> jpeg;
    std::int32_t fitWidth = 0;
    std::int32_t fitHeight = 0;
};

// Built on first use. The benchmarks call this ahead of their loops, which keeps the preparation
// out of the measured time.
Import& TheImport()
{
    static Import import;
    return import;
}

void BM_ImportDecode(benchmark::State& state)
{
    Import& im = TheImport();
    for (auto _ : state) {
        // A new bitmap for each iteration means that each decode starts from an empty one.
        CImageBitmap bitmap;
        benchmark::DoNotOptimize(CImagingLibrary::LoadMemory(im.jpeg.data(), im.jpeg.size(), bitmap));
    }
}

void BM_ImportFit(benchmark::State& state)
{
    Import& im = TheImport();
    for (auto _ : state) {
        // Resizing changes the bitmap, so each iteration needs a fresh full-size copy. The clock
        // is paused for that copy and covers only the size calculation and the resize.
        state.PauseTiming();
        CImageBitmap bitmap = im.picture;
        state.ResumeTiming();
        std::int32_t w = 0, h = 0;
        CQ7ColImageMap::FitSize(bitmap.Width(), bitmap.Height(), true, &w, &h);
        benchmark::DoNotOptimize(CImagingLibrary::Resize(bitmap, w, h));
    }
}

void BM_ImportWriteScaled(benchmark::State& state)
{
    Import& im = TheImport();
    // Kept outside the loop, so that memory gained by the first encoding can serve the later ones.
    std::vector<std::uint8_t> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CImagingLibrary::Encode(im.fitted, EImageFileFormat::Jpeg, CQ7ColImageMap::kQualityFactor, out));
}

// Runs decode, fit and encode on one bitmap, each step taking the result of the one before, so
// nothing prepared but the JPEG bytes is used.
void BM_ImportWhole(benchmark::State& state)
{
    Import& im = TheImport();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        CImageBitmap bitmap;
        CImagingLibrary::LoadMemory(im.jpeg.data(), im.jpeg.size(), bitmap);
        std::int32_t w = 0, h = 0;
        CQ7ColImageMap::FitSize(bitmap.Width(), bitmap.Height(), true, &w, &h);
        CImagingLibrary::Resize(bitmap, w, h);
        benchmark::DoNotOptimize(
            CImagingLibrary::Encode(bitmap, EImageFileFormat::Jpeg, CQ7ColImageMap::kQualityFactor, out));
    }
}

BENCHMARK(BM_ImportDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWriteScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWhole)->Unit(benchmark::kMillisecond);

// ---- Resize candidates ----------------------------------------------------

// Each takes packed 3-byte pixels and returns them resized, with the
// processor milliseconds of the resize itself.
using Resizer = double (*)(const Pixels& in, Pixels& out);

// Rows are packed on both sides, so each stride is simply three times the width.
double WithProgram(const Pixels& in, Pixels& out)
{
    const auto start = Clock::now();
    CImageResampler::ResampleColour(in.bytes.data(), in.width, in.height, static_cast<std::size_t>(in.width) * 3,
                                    out.bytes.data(), out.width, out.height, static_cast<std::size_t>(out.width) * 3);
    return MillisecondsSince(start);
}

// Packs into x8r8g8b8 words, runs the pixman passes and unpacks.
bool PixmanPass(std::vector<std::uint32_t>& from, std::int32_t fw, std::int32_t fh, std::vector<std::uint32_t>& to,
                std::int32_t tw, std::int32_t th, bool twoDimensional)
{
    // The images use the vectors' memory directly, with strides in bytes, so the vectors must
    // outlive them and releasing the images leaves the pixels alone.
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_x8r8g8b8, fw, fh, from.data(), fw * 4);
    pixman_image_t* destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, tw, th, to.data(), tw * 4);
    // The transform leads from destination to source coordinates, so the factor is source over
    // destination: 3000 to 1000 pixels gives 3, not a third.
    const double sx = static_cast<double>(fw) / tw, sy = static_cast<double>(fh) / th;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
    pixman_image_set_transform(source, &transform);
    // Chooses the kernel pair for one axis. In a one-dimensional pass the axis that keeps its size
    // gets a plain box, so its pixels go through unblurred. Enlarging applies the cubic to the
    // source pixels, while shrinking applies it to the wider area that each destination pixel
    // covers.
    auto kernels = [twoDimensional](double s, bool axisScaled, pixman_kernel_t& reconstruct,
                                    pixman_kernel_t& sample) {
        if (!twoDimensional && !axisScaled) {
            reconstruct = PIXMAN_KERNEL_BOX;
            sample = PIXMAN_KERNEL_IMPULSE;
        } else if (s < 1.0) {
            reconstruct = PIXMAN_KERNEL_CUBIC;
            sample = PIXMAN_KERNEL_IMPULSE;
        } else {
            reconstruct = PIXMAN_KERNEL_BOX;
            sample = PIXMAN_KERNEL_CUBIC;
        }
    };
    pixman_kernel_t rx, sx_, ry, sy_;
    kernels(sx, fw != tw, rx, sx_);
    kernels(sy, fh != th, ry, sy_);
    int count = 0;
    // The kernel scale never drops below 1, so enlarging does not narrow the filter to less than a
    // source pixel. The two 4s are subsample bits and give 16 filter phases per axis.
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(std::max(sx, 1.0)), pixman_double_to_fixed(std::max(sy, 1.0)), rx, ry, sx_,
        sy_, 4, 4);
    pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    // Setting the filter copied the parameters, so the array can be released here, ahead of the
    // composite that uses them.
    std::free(params);
    // Taps beyond the border repeat the edge pixel; without this they would read as empty and
    // darken the margins. Reference leaves such taps out and rescales the others, so small
    // differences at the borders are to be expected.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, tw, th);
    pixman_image_unref(source);
    pixman_image_unref(destination);
    return true;
}

// The time includes packing into words and unpacking again, since a program with 3-byte pixels
// would have to pay for both.
double WithPixman(const Pixels& in, Pixels& out, bool twoDimensional)
{
    const auto start = Clock::now();
    std::vector<std::uint32_t> words(static_cast<std::size_t>(in.width) * in.height);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint8_t* p = &in.bytes[3 * i];
        // Blue goes to the lowest byte: the bytes 10, 20, 30 become 0xFF1E140A. The loop at the
        // end takes the words apart in the same order.
        words[i] = 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8)
            | p[0];
    }
    std::vector<std::uint32_t> result(static_cast<std::size_t>(out.width) * out.height);
    if (twoDimensional) {
        PixmanPass(words, in.width, in.height, result, out.width, out.height, true);
    } else {
        // The intermediate picture has the new width but still the old height. Each pass therefore
        // scales one axis only, which is what the kernel choice in PixmanPass looks for.
        std::vector<std::uint32_t> across(static_cast<std::size_t>(out.width) * in.height);
        PixmanPass(words, in.width, in.height, across, out.width, in.height, false);
        PixmanPass(across, out.width, in.height, result, out.width, out.height, false);
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        out.bytes[3 * i] = static_cast<std::uint8_t>(result[i]);
        out.bytes[3 * i + 1] = static_cast<std::uint8_t>(result[i] >> 8);
        out.bytes[3 * i + 2] = static_cast<std::uint8_t>(result[i] >> 16);
    }
    return MillisecondsSince(start);
}

double WithPixman2D(const Pixels& in, Pixels& out) { return WithPixman(in, out, true); }
double WithPixman1D(const Pixels& in, Pixels& out) { return WithPixman(in, out, false); }

// libvips computes lazily: vips_reduce only sets up the operation, and the pixels are worked out
// when the result is written to memory. The clock must therefore cover both calls.
double WithVips(const Pixels& in, Pixels& out)
{
    const auto start = Clock::now();
    VipsImage* image = vips_image_new_from_memory(in.bytes.data(), in.bytes.size(), in.width, in.height, 3,
                                                  VIPS_FORMAT_UCHAR);
    VipsImage* reduced = nullptr;
    if (image
        && vips_reduce(image, &reduced, static_cast<double>(in.width) / out.width,
                       static_cast<double>(in.height) / out.height, "kernel", VIPS_KERNEL_MITCHELL, nullptr)
            == 0) {
        std::size_t size = 0;
        void* memory = vips_image_write_to_memory(reduced, &size);
        const int w = vips_image_get_width(reduced), h = vips_image_get_height(reduced);
        // The bytes are copied only if the result has exactly the expected size, which keeps the
        // copy inside out. Otherwise out stays as it was, and the difference columns would show
        // it.
        if (memory && w == out.width && h == out.height && size == out.bytes.size())
            std::memcpy(out.bytes.data(), memory, size);
        g_free(memory);
    }
    if (reduced) g_object_unref(reduced);
    if (image) g_object_unref(image);
    return MillisecondsSince(start);
}

double WithSwscale(const Pixels& in, Pixels& out)
{
    const auto start = Clock::now();
    // The two parameters of the bicubic family, B and C; one third each makes it the Mitchell
    // filter that the other sides use.
    const double mitchell[2] = {1.0 / 3.0, 1.0 / 3.0};
    // Setting up the context, including its filter tables, is part of the measured time, as the
    // weights are for the program's resampler.
    SwsContext* context = sws_getContext(in.width, in.height, AV_PIX_FMT_BGR24, out.width, out.height,
                                         AV_PIX_FMT_BGR24,
                                         SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP,
                                         nullptr, nullptr, mitchell);
    if (context) {
        const std::uint8_t* const source[1] = {in.bytes.data()};
        const int sourceStride[1] = {in.width * 3};
        std::uint8_t* const destination[1] = {out.bytes.data()};
        const int destinationStride[1] = {out.width * 3};
        sws_scale(context, source, sourceStride, 0, in.height, destination, destinationStride);
        sws_freeContext(context);
    }
    return MillisecondsSince(start);
}

double WithMagick(const Pixels& in, Pixels& out, FilterTypes filter)
{
    MagickWand* wand = NewMagickWand();
    MagickConstituteImage(wand, static_cast<std::size_t>(in.width), static_cast<std::size_t>(in.height), "BGR",
                          CharPixel, in.bytes.data());
    // The clock covers the resize alone. Bringing the pixels into the wand and out again stays
    // outside it, unlike the conversions counted in WithPixman, which favours this peer.
    const auto start = Clock::now();
    MagickResizeImage(wand, static_cast<std::size_t>(out.width), static_cast<std::size_t>(out.height), filter, 1.0);
    const double ms = MillisecondsSince(start);
    MagickExportImagePixels(wand, 0, 0, static_cast<std::size_t>(out.width), static_cast<std::size_t>(out.height),
                            "BGR", CharPixel, out.bytes.data());
    DestroyMagickWand(wand);
    return ms;
}

// These two bind the filter so that the functions fit the Resizer signature.
double WithMagickMitchell(const Pixels& in, Pixels& out) { return WithMagick(in, out, MitchellFilter); }
double WithMagickLanczos(const Pixels& in, Pixels& out) { return WithMagick(in, out, LanczosFilter); }

// The same filter in double precision: taps inside the picture, weighed
// up to 1, the vertical pass first, clamped to the 8-bit range between the
// passes and at the end.
Pixels Reference(const Pixels& in, std::int32_t width, std::int32_t height)
{
    struct Tap {
        std::int32_t index;
        double weight;
    };
    // Lists for each destination position the source positions that count and their weights, which
    // sum to 1.
    auto axis = [](std::int32_t from, std::int32_t to) {
        std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
        for (std::int32_t i = 0; i < to; ++i) {
            // An axis that keeps its size is passed through with a single tap; the Mitchell filter
            // would blur it slightly even at a scale of 1.
            if (from == to) {
                taps[static_cast<std::size_t>(i)] = {{i, 1.0}};
                continue;
            }
            // Shrinking stretches the filter by the scale, so that all source pixels are taken in;
            // enlarging leaves it at its natural width.
            const double scale = static_cast<double>(from) / to, widen = std::max(scale, 1.0);
            // Pixel centres lie at half positions. From 3000 to 1000, destination 0 has its centre
            // at 1.5, which is the middle of source pixel 1: that pixel is weighed at distance 0
            // and pixel 2 at distance 1/3.
            const double centre = (i + 0.5) * scale, support = CImageResampler::kFilterSupport * widen;
            double sum = 0;
            for (std::int32_t j = std::max(0, static_cast<std::int32_t>(std::floor(centre - support)));
                 j <= std::min(from - 1, static_cast<std::int32_t>(std::ceil(centre + support))); ++j) {
                // The weights come from the same function as the resampler's class offers, so this
                // comparison shows errors of rounding and arithmetic, not a mistake in the filter
                // formula itself.
                const double w = CImageResampler::FilterWeight((j + 0.5 - centre) / widen);
                if (w != 0.0) taps[static_cast<std::size_t>(i)].push_back({j, w});
                sum += w;
            }
            // Near the borders some taps fall away; dividing by the sum of the rest keeps the
            // brightness there.
            for (Tap& t : taps[static_cast<std::size_t>(i)]) t.weight /= sum;
        }
        return taps;
    };
    const auto down = axis(in.height, height), across = axis(in.width, width);
    // Holds the new height but still the old width, which is why the second pass steps through it
    // with in.width.
    std::vector<double> mid(static_cast<std::size_t>(in.width) * height * 3);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::size_t j = 0; j < static_cast<std::size_t>(in.width) * 3; ++j) {
            double v = 0;
            for (const Tap& t : down[static_cast<std::size_t>(y)])
                v += t.weight * in.bytes[static_cast<std::size_t>(t.index) * in.width * 3 + j];
            // The filter has negative lobes and can overshoot at edges. Because values are cut
            // here as well as at the end, the order of the two passes affects the result.
            mid[static_cast<std::size_t>(y) * in.width * 3 + j] = std::clamp(v, 0.0, 255.0);
        }
    Pixels out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (const Tap& t : across[static_cast<std::size_t>(x)])
                    v += t.weight * mid[(static_cast<std::size_t>(y) * in.width + t.index) * 3 + c];
                out.bytes[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            }
    return out;
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference Compare(const Pixels& a, const Pixels& b)
{
    Difference d;
    // Two pictures of unequal size cannot be compared; 999 stands out because a real difference is
    // at most 255.
    if (a.bytes.size() != b.bytes.size()) return {999, 999};
    double total = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i) {
        // Both bytes are widened to int before the subtraction, so 10 - 20 gives -10 and does not
        // wrap.
        const int diff = std::abs(a.bytes[i] - b.bytes[i]);
        d.largest = std::max(d.largest, diff);
        total += diff;
    }
    // The mean is taken over channel values, not over pixels.
    d.mean = total / static_cast<double>(a.bytes.size());
    return d;
}

struct Candidate {
    const char* name;
    Resizer run;
};

// The order is relied on elsewhere: entry 0 must stay the program's resampler and entry kPeer
// ImageMagick with the Mitchell filter. The Lanczos entry uses another filter, so its distance
// from the reference is no sign of an error.
const Candidate kCandidates[] = {
    {"program resampler", WithProgram},         {"pixman 2-D (previous)", WithPixman2D},
    {"pixman two 1-D passes", WithPixman1D},    {"libvips reduce, Mitchell", WithVips},
    {"libswscale bicubic B=C=1/3", WithSwscale}, {"ImageMagick Mitchell", WithMagickMitchell},
    {"ImageMagick Lanczos", WithMagickLanczos},
};
constexpr std::size_t kPeer = 5;

void CompareResizes(const Pixels& in, std::int32_t width, std::int32_t height, const char* title, int rounds)
{
    const std::size_t n = std::size(kCandidates);
    // One ready-sized result per candidate. The sides keep references to this vector, so it must
    // not be changed in size once they are added.
    std::vector<Pixels> results(n, Pixels{width, height, std::vector<std::uint8_t>(
                                                             static_cast<std::size_t>(width) * height * 3)});
    CBenchRounds bench;
    // The index is captured by value, as the loop variable is gone when the side runs. Sides are
    // added in table order, and the loop below uses the same index to ask for their times.
    for (std::size_t i = 0; i < n; ++i)
        bench.AddSide(kCandidates[i].name, [&, i] { return kCandidates[i].run(in, results[i]); });
    bench.Run(rounds);
    // Worked out after the rounds, so that this slow calculation stays clear of the timing. Each
    // result holds the output of its candidate's last run.
    const Pixels reference = Reference(in, width, height);
    std::printf("\nResize %dx%d -> %dx%d (%s), one thread, median processor ms of %zu interleaved rounds:\n", in.width,
                in.height, width, height, title, bench.Rounds());
    for (std::size_t i = 0; i < n; ++i) {
        // For the peer itself, the difference from ImageMagick is 0.
        const Difference ref = Compare(results[i], reference), peer = Compare(results[i], results[kPeer]);
        const CBenchRounds::Spread t = bench.Of(i);
        const CBenchRounds::Spread r = bench.Ratio(i, kPeer);
        std::printf("  %-28s %8.1f ms (%.1f..%.1f)  ratio to ImageMagick Mitchell %.2f (%.2f..%.2f)"
                    "  off the filter: max %3d mean %.2f, off ImageMagick: max %3d\n",
                    kCandidates[i].name, t.median, t.low, t.high, r.median, r.low, r.high, ref.largest, ref.mean,
                    peer.largest);
    }
    // The program's resampler is to be no slower than the peer with the same filter.
    const CBenchRounds::Spread ours = bench.Ratio(0, kPeer);
    std::printf("  program resampler / ImageMagick Mitchell: %.2f, goal <= 1.00: %s\n", ours.median,
                CBenchRounds::Verdict(ours.median <= 1.0));
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("OMP_NUM_THREADS", "1", 1);
    MagickWandGenesis();
    // Limits ImageMagick to one thread, as the next lines do for libvips, because the clock adds
    // up the time of all threads.
    SetMagickResourceLimit(ThreadResource, 1);
    if (VIPS_INIT(argv[0]) != 0) return 1;
    vips_concurrency_set(1);
    // With an empty operation cache libvips has no earlier result from which it could answer a
    // repeated call, so each round does the work.
    vips_cache_set_max(0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Import& im = TheImport();
    // The resizes start from the generated picture, not from the decoded JPEG, so compression
    // losses play no part in the differences.
    const Pixels source = Packed(im.picture);
    // Integer division gives 1000 by 666, so the vertical scale is about 3.003 while the
    // horizontal one is exactly 3.
    CompareResizes(source, kSourceWidth / 3, kSourceHeight / 3, "a third", 7);
    CompareResizes(source, im.fitWidth, im.fitHeight, "fitted to the limit", 7);
    // The libraries are closed only now, after the last resize that needs them.
    vips_shutdown();
    MagickWandTerminus();
    return 0;
}
