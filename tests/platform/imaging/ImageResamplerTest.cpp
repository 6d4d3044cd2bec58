// The resampler against a straightforward double-precision resize with the
// same filter (Mitchell-Netravali, B = C = 1/3, widened by the reduction
// factor, taps outside the picture left out and the rest weighed up to 1,
// the vertical pass first and clamped to the 8-bit range in between), on
// gradients and checkerboards, reduced, enlarged and both at once.
#include "platform/imaging/CImageResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The filter is a piecewise cubic, even in x and zero from |x| = 2 on. With b = c = 1/3 it gives
// 8/9 at 0 and 1/18 at 1, where both branches agree, and it dips below zero before reaching 2
// (about -0.035 at 1.5). Because of these negative lobes a weighted sum can leave 0..255, so
// Reference has to clamp.
double Mitchell(double x)
{
    const double b = 1.0 / 3.0, c = 1.0 / 3.0;
    x = std::fabs(x);
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
    return 0;
}

// weights[i][j]: the share of source index j in destination index i.
std::vector<std::vector<double>> AxisWeights(int from, int to)
{
    std::vector<std::vector<double>> weights(to, std::vector<double>(from, 0.0));
    for (int i = 0; i < to; ++i) {
        // An unchanged axis is copied, not filtered: at a scale of 1 the filter would still give
        // both neighbours a share and blur the picture. The 48x30 to 48x11 case takes this path
        // across.
        if (from == to) {
            weights[i][i] = 1.0;
            continue;
        }
        // For 90 to 30 both scale and widen are 3 and destination 0 is centred at 1.5, so sources
        // 0 to 6 get a weight (source 6 lies at 5 / 3, source 7 at exactly 2). For 37 to 64 the
        // scale is about 0.58 but widen stays 1, so enlarging keeps the filter's natural reach.
        const double scale = static_cast<double>(from) / to;
        const double widen = std::max(scale, 1.0);
        const double centre = (i + 0.5) * scale;
        double sum = 0;
        for (int j = 0; j < from; ++j) sum += weights[i][j] = Mitchell((j + 0.5 - centre) / widen);
        // Dividing by the sum makes up for taps that fall outside the picture, so a flat area
        // keeps its value at the border too.
        for (double& w : weights[i]) w /= sum;
    }
    return weights;
}

// Pixels of 'channels' bytes, rows packed.
std::vector<std::uint8_t> Reference(const std::vector<std::uint8_t>& in, int channels, int sw, int sh, int dw, int dh)
{
    const auto down = AxisWeights(sh, dh), across = AxisWeights(sw, dw);
    // The intermediate picture has the source width and the destination height. It stays in
    // doubles, so rounding happens once, at the end. The clamp on it means the two passes cannot
    // be swapped without changing results near strong edges.
    std::vector<double> mid(static_cast<std::size_t>(sw) * dh * channels, 0.0);
    for (int y = 0; y < dh; ++y)
        for (int v = 0; v < sw * channels; ++v) {
            double sum = 0;
            for (int j = 0; j < sh; ++j) sum += down[y][j] * in[static_cast<std::size_t>(j) * sw * channels + v];
            mid[static_cast<std::size_t>(y) * sw * channels + v] = std::clamp(sum, 0.0, 255.0);
        }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(dw) * dh * channels);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (int j = 0; j < sw; ++j)
                    sum += across[x][j] * mid[(static_cast<std::size_t>(y) * sw + j) * channels + c];
                out[(static_cast<std::size_t>(y) * dw + x) * channels + c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(sum, 0.0, 255.0)));
            }
    return out;
}

struct Picture {
    const char* name;
    std::function<std::uint8_t(int x, int y, int channel)> value;
};

// The gradient wraps at 256, so it has sharp jumps as well as slopes. Channel 0 of the finest
// checkerboard swings between 0 and 255 from pixel to pixel, which pushes the filter sums out of
// range. The values depend on the channel, so mixed-up channels show.
const Picture kPictures[] = {
    {"gradient", [](int x, int y, int c) { return static_cast<std::uint8_t>((x * 3 + y * 2 + c * 60) % 256); }},
    {"checkerboard 1", [](int x, int y, int c) { return static_cast<std::uint8_t>(((x + y) % 2) ? 255 - c : c * 40); }},
    {"checkerboard 7",
     [](int x, int y, int c) { return static_cast<std::uint8_t>(((x / 7 + y / 7) % 2) ? 250 : 10 + c * 20); }},
};

struct Size {
    int sw, sh, dw, dh;
};

const Size kSizes[] = {
    {90, 60, 30, 20},   // a third
    {90, 60, 61, 41},   // fitted, by about 1.46
    {37, 23, 64, 40},   // enlarged
    {50, 40, 17, 71},   // reduced across, enlarged down
    {48, 30, 48, 11},   // one side kept
    {1, 1, 7, 5},       // one pixel spread out
    {64, 3, 1, 1},      // down to one pixel
};

}  // namespace

TEST(ImageResampler, MatchesTheFilterInDoublePrecision)
{
    for (const Picture& picture : kPictures)
        for (const Size& size : kSizes) {
            SCOPED_TRACE(std::string(picture.name) + " " + std::to_string(size.sw) + "x" + std::to_string(size.sh)
                         + " -> " + std::to_string(size.dw) + "x" + std::to_string(size.dh));
            // Colour with a padded source stride, and the first channel alone
            // as a plane.
            const int stride = size.sw * 3 + 5;
            // The 5 spare bytes at the end of a row hold 0xEE, a value that would disturb the
            // result if the stride were ignored and padding read as pixels.
            std::vector<std::uint8_t> colour(static_cast<std::size_t>(stride) * size.sh, 0xEE);
            std::vector<std::uint8_t> packed(static_cast<std::size_t>(size.sw) * size.sh * 3);
            std::vector<std::uint8_t> plane(static_cast<std::size_t>(size.sw) * size.sh);
            for (int y = 0; y < size.sh; ++y)
                for (int x = 0; x < size.sw; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const std::uint8_t v = picture.value(x, y, c);
                        colour[static_cast<std::size_t>(y) * stride + x * 3 + c] = v;
                        packed[(static_cast<std::size_t>(y) * size.sw + x) * 3 + c] = v;
                        if (c == 0) plane[static_cast<std::size_t>(y) * size.sw + x] = v;
                    }
            std::vector<std::uint8_t> out(static_cast<std::size_t>(size.dw) * size.dh * 3);
            ASSERT_EQ(CImageResampler::ResampleColour(colour.data(), size.sw, size.sh, stride, out.data(), size.dw,
                                                      size.dh, size.dw * 3),
                      S_OK);
            std::vector<std::uint8_t> planeOut(static_cast<std::size_t>(size.dw) * size.dh);
            ASSERT_EQ(CImageResampler::ResamplePlane(plane.data(), size.sw, size.sh, size.sw, planeOut.data(),
                                                     size.dw, size.dh, size.dw),
                      S_OK);
            const std::vector<std::uint8_t> expected = Reference(packed, 3, size.sw, size.sh, size.dw, size.dh);
            int worst = 0;
            for (std::size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::abs(out[i] - expected[i]));
            // One level of difference is allowed for rounding against the double-precision result.
            EXPECT_LE(worst, 1);
            // The plane has to equal channel 0 exactly, without that tolerance: a separately
            // resized plane must stay in step with its colour picture.
            for (std::size_t i = 0; i < planeOut.size(); ++i) ASSERT_EQ(planeOut[i], out[3 * i]) << i;
        }
}

// Opaque pictures come out as the colour resize does; colour under full
// transparency does not reach the visible pixels beside it.
TEST(ImageResampler, AlphaWeighsColour)
{
    const int sw = 40, sh = 30, dw = 13, dh = 10;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(sw) * sh * 4), rgb(static_cast<std::size_t>(sw) * sh * 3);
    for (int i = 0; i < sw * sh; ++i)
        for (int c = 0; c < 3; ++c) {
            rgba[4 * i + c] = rgb[3 * i + c] = static_cast<std::uint8_t>((i * 7 + c * 50) % 256);
            rgba[4 * i + 3] = 255;
        }
    std::vector<std::uint8_t> outA(static_cast<std::size_t>(dw) * dh * 4), outC(static_cast<std::size_t>(dw) * dh * 3);
    ASSERT_EQ(CImageResampler::ResampleWithAlpha(rgba.data(), sw, sh, sw * 4, outA.data(), dw, dh, dw * 4), S_OK);
    ASSERT_EQ(CImageResampler::ResampleColour(rgb.data(), sw, sh, sw * 3, outC.data(), dw, dh, dw * 3), S_OK);
    for (int i = 0; i < dw * dh; ++i) {
        ASSERT_EQ(outA[4 * i + 3], 255);
        for (int c = 0; c < 3; ++c) ASSERT_EQ(outA[4 * i + c], outC[3 * i + c]) << i;
    }

    // Left half transparent red, right half opaque blue.
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * sw + x) * 4];
            const bool left = x < sw / 2;
            p[0] = left ? 0 : 255;
            p[1] = 0;
            p[2] = left ? 255 : 0;
            p[3] = left ? 0 : 255;
        }
    ASSERT_EQ(CImageResampler::ResampleWithAlpha(rgba.data(), sw, sh, sw * 4, outA.data(), dw, dh, dw * 4), S_OK);
    // Destination column 6 is centred at 6.5 x 40 / 13 = 20, right on the edge between the halves,
    // where a plain average would leave both channels near 128. Weighing by alpha gives the
    // transparent side no share, so the blue stays at 255. Pixels with alpha 0 are skipped because
    // their colour is not visible.
    for (int i = 0; i < dw * dh; ++i)
        if (outA[4 * i + 3] > 0) {
            EXPECT_EQ(outA[4 * i + 2], 0) << i;
            EXPECT_EQ(outA[4 * i], 255) << i;
        }
}
