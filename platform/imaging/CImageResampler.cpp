/*
 * Scales 8-bit pixel buffers by building a table of integer weights for each axis and running
 * every destination row through both tables. The three public entry points share one template and
 * differ in the number of channels; the one with alpha first makes a premultiplied copy of the
 * source and divides the colour out again in the destination. Arguments are checked and memory is
 * taken before the first destination byte is written, so a failed call leaves the destination as
 * it was. No state is kept between calls.
 */
#include "platform/imaging/CImageResampler.h"

#include "platform/imaging/CImageBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Weights are fixed point with this many fraction bits; the vertical pass
// keeps 8 fraction bits in its 16-bit rows for the horizontal one.
constexpr int kWeightBits = 14;
// With 8 fraction bits a full 255 becomes 65280, which still fits 16 bits and leaves a little room
// for overshoot.
constexpr int kRowBits = 8;

// Buffer lengths are not passed in, so the caller must see to it that each buffer holds all its
// rows at the given stride. Sides above kMaxSide are refused as well. Strides are unsigned, so
// rows can only run forward in memory.
bool ArgumentsValid(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                    std::size_t sourceStride, const std::uint8_t* destination, std::int32_t width,
                    std::int32_t height, std::size_t destinationStride, std::size_t bytesPerPixel)
{
    if (source == nullptr || destination == nullptr || sourceWidth < 1 || sourceHeight < 1 || width < 1
        || height < 1)
        return false;
    if (sourceWidth > CImageBitmap::kMaxSide || sourceHeight > CImageBitmap::kMaxSide
        || width > CImageBitmap::kMaxSide || height > CImageBitmap::kMaxSide)
        return false;
    return sourceStride >= bytesPerPixel * static_cast<std::size_t>(sourceWidth)
        && destinationStride >= bytesPerPixel * static_cast<std::size_t>(width);
}

// The weights of one axis: for every destination index the first source
// index and the fixed-point weights of the source indices from there on,
// which sum to exactly 1 << kWeightBits (a flat area stays flat).
struct AxisFilter {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> count;
    // Where the weights of this index begin in the shared weights list; count tells how many
    // follow.
    std::vector<std::int32_t> offset;
    // 16 bits are enough: a lone weight of 1 is 16384, and the filter's negative lobes need the
    // sign.
    std::vector<std::int16_t> weights;
};

// Destination pixel i covers the source from i * scale to (i + 1) * scale;
// the filter is centred there and widened by the reduction factor. Taps
// outside the source are left out and the rest weighed up to a sum of 1,
// so edges keep their level. A side of the same size is taken as it is.
void BuildAxis(std::int32_t sourceSize, std::int32_t size, AxisFilter& axis)
{
    axis.first.resize(static_cast<std::size_t>(size));
    axis.count.resize(static_cast<std::size_t>(size));
    axis.offset.resize(static_cast<std::size_t>(size));
    axis.weights.clear();
    // One full weight per index makes the pass an exact copy. Running the filter here would blur,
    // since its value one sample away from the centre is 1/18, not 0.
    if (sourceSize == size) {
        for (std::int32_t i = 0; i < size; ++i) {
            axis.first[static_cast<std::size_t>(i)] = i;
            axis.count[static_cast<std::size_t>(i)] = 1;
            axis.offset[static_cast<std::size_t>(i)] = i;
            axis.weights.push_back(static_cast<std::int16_t>(1 << kWeightBits));
        }
        return;
    }
    const double scale = static_cast<double>(sourceSize) / size;
    // Enlarging keeps the filter at its natural width of 2 samples to each side. Shrinking
    // stretches it, so that every source sample still contributes: from 4 samples to 2, scale and
    // widen are 2 and support is 4.
    const double widen = std::max(scale, 1.0);
    const double support = CImageResampler::kFilterSupport * widen;
    std::vector<double> real;
    for (std::int32_t i = 0; i < size; ++i) {
        // The tiny addition keeps a centre that rounding left a hair below a tie from being
        // floored one sample lower.
        const double centre = (i + 0.5) * scale + 1e-12;
        // Sample j has its middle at j + 0.5, hence the half added before flooring. In the 4 to 2
        // case, index 0 has its centre at 1, so the range -3 to 5 is cut to 0 to 4.
        std::int32_t start = std::max(static_cast<std::int32_t>(std::floor(centre - support + 0.5)), 0);
        std::int32_t stop = std::min(static_cast<std::int32_t>(std::floor(centre + support + 0.5)), sourceSize);
        if (stop <= start) {
            start = std::min(std::max(static_cast<std::int32_t>(centre), 0), sourceSize - 1);
            stop = start + 1;
        }
        real.assign(static_cast<std::size_t>(stop - start), 0.0);
        double sum = 0.0;
        for (std::int32_t j = start; j < stop; ++j) {
            const double w = CImageResampler::FilterWeight((j + 0.5 - centre) / widen);
            real[static_cast<std::size_t>(j - start)] = w;
            sum += w;
        }
        // The weights are divided by this sum below, so it must not stay 0; the middle sample then
        // counts alone.
        if (sum == 0.0) {
            real.assign(real.size(), 0.0);
            real[real.size() / 2] = 1.0;
            sum = 1.0;
        }
        // Zero taps at either end cost time and give nothing.
        std::size_t lo = 0, hi = real.size();
        while (lo + 1 < hi && real[lo] == 0.0) ++lo;
        while (hi > lo + 1 && real[hi - 1] == 0.0) --hi;
        const std::size_t at = axis.weights.size();
        std::int32_t total = 0;
        std::size_t largest = at;
        for (std::size_t k = lo; k < hi; ++k) {
            // Dividing by the sum makes up for samples cut off at the borders. For index 0 of the
            // 4 to 2 case this gives 7131, 7131, 2335 and -214.
            const auto w = static_cast<std::int16_t>(std::lround(real[k] / sum * (1 << kWeightBits)));
            axis.weights.push_back(w);
            total += w;
            if (w > axis.weights[largest]) largest = axis.weights.size() - 1;
        }
        // Rounding each weight separately can miss the exact total, and a flat area would then
        // shift in level. The difference goes to the largest weight, where it matters least: the
        // example adds up to 16383, so its first 7131 becomes 7132.
        axis.weights[largest] = static_cast<std::int16_t>(axis.weights[largest] + ((1 << kWeightBits) - total));
        // Leading zero weights were skipped, so the first source index moves up with them.
        axis.first[static_cast<std::size_t>(i)] = start + static_cast<std::int32_t>(lo);
        axis.count[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(hi - lo);
        axis.offset[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(at);
    }
}

// Both passes for pixels of Channels bytes. Each destination row is made
// from its source rows (vertical pass, into one 16-bit row) and then
// narrowed to its width (horizontal pass), so no intermediate picture is held.
template <int Channels>
HRESULT Resample(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                 std::size_t sourceStride, std::uint8_t* destination, std::int32_t width, std::int32_t height,
                 std::size_t destinationStride)
{
    if (!ArgumentsValid(source, sourceWidth, sourceHeight, sourceStride, destination, width, height,
                        destinationStride, Channels))
        return E_INVALIDARG;
    AxisFilter across, down;
    std::vector<std::int32_t> sums;
    std::vector<std::uint16_t> row;
    const std::size_t rowValues = static_cast<std::size_t>(sourceWidth) * Channels;
    // Every allocation of the function happens in this block; the loops below only fill what it
    // made.
    try {
        BuildAxis(sourceWidth, width, across);
        BuildAxis(sourceHeight, height, down);
        sums.resize(rowValues);
        row.resize(rowValues);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    constexpr int kDownShift = kWeightBits - kRowBits;
    constexpr int kAcrossShift = kWeightBits + kRowBits;
    // Source rows are still read after earlier destination rows have been written, so the two
    // buffers must not overlap.
    for (std::int32_t y = 0; y < height; ++y) {
        const auto yi = static_cast<std::size_t>(y);
        const std::int16_t* w = &down.weights[static_cast<std::size_t>(down.offset[yi])];
        const std::uint8_t* in = source + sourceStride * static_cast<std::size_t>(down.first[yi]);
        std::int32_t* sum = sums.data();
        {
            // The first tap assigns instead of adding, which clears what the previous destination
            // row left in the sums.
            const std::int32_t weight = w[0];
            for (std::size_t j = 0; j < rowValues; ++j) sum[j] = in[j] * weight;
        }
        for (std::int32_t k = 1; k < down.count[yi]; ++k) {
            in += sourceStride;
            const std::int32_t weight = w[k];
            for (std::size_t j = 0; j < rowValues; ++j) sum[j] += in[j] * weight;
        }
        std::uint16_t* mid = row.data();
        for (std::size_t j = 0; j < rowValues; ++j) {
            // Adding half the divisor rounds to nearest. A flat 255 sums to 255 * 16384 = 4177920,
            // and shifted right by 6 that is 65280, or 255 with 8 fraction bits.
            const std::int32_t v = (sum[j] + (1 << (kDownShift - 1))) >> kDownShift;
            // Negative weights can push a value below 0 or above the top beside a sharp edge.
            // Without the clamp the conversion would wrap and turn a dark pixel bright.
            mid[j] = static_cast<std::uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
        }
        std::uint8_t* out = destination + destinationStride * yi;
        for (std::int32_t x = 0; x < width; ++x, out += Channels) {
            const auto xi = static_cast<std::size_t>(x);
            const std::int16_t* wx = &across.weights[static_cast<std::size_t>(across.offset[xi])];
            const std::uint16_t* p = mid + static_cast<std::size_t>(across.first[xi]) * Channels;
            // 32 bits suffice: 65535 * 16384 is about half of the positive range, which leaves
            // room for the overshoot of positive weights.
            std::int32_t acc[Channels] = {};
            for (std::int32_t k = 0; k < across.count[xi]; ++k, p += Channels)
                for (int c = 0; c < Channels; ++c) acc[c] += p[c] * wx[k];
            for (int c = 0; c < Channels; ++c) {
                // The shift of 22 removes the weight bits and the row bits together: 65280 * 16384
                // comes back as 255.
                const std::int32_t v = (acc[c] + (1 << (kAcrossShift - 1))) >> kAcrossShift;
                out[c] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    return S_OK;
}

}  // namespace

// Two cubic pieces that meet at 1, where both give 1/18. The value is 8/9 at 0, turns negative
// past 8/7 and reaches 0 at 2, which is why results need clamping. The sign of x does not matter.
double CImageResampler::FilterWeight(double x) noexcept
{
    constexpr double b = 1.0 / 3.0;
    constexpr double c = 1.0 / 3.0;
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6.0;
    if (x < 2.0)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c))
            / 6.0;
    return 0.0;
}

HRESULT CImageResampler::ResampleColour(const std::uint8_t* source, std::int32_t sourceWidth,
                                        std::int32_t sourceHeight, std::size_t sourceStride,
                                        std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                        std::size_t destinationStride)
{
    return Resample<3>(source, sourceWidth, sourceHeight, sourceStride, destination, width, height,
                       destinationStride);
}

HRESULT CImageResampler::ResamplePlane(const std::uint8_t* source, std::int32_t sourceWidth,
                                       std::int32_t sourceHeight, std::size_t sourceStride,
                                       std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                       std::size_t destinationStride)
{
    return Resample<1>(source, sourceWidth, sourceHeight, sourceStride, destination, width, height,
                       destinationStride);
}

HRESULT CImageResampler::ResampleWithAlpha(const std::uint8_t* source, std::int32_t sourceWidth,
                                           std::int32_t sourceHeight, std::size_t sourceStride,
                                           std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                           std::size_t destinationStride)
{
    // Checked before the copy is made, because its size and the loops rely on valid sides and a
    // valid source.
    if (!ArgumentsValid(source, sourceWidth, sourceHeight, sourceStride, destination, width, height,
                        destinationStride, 4))
        return E_INVALIDARG;
    // Premultiplied for the filter, and back afterwards in place.
    std::vector<std::uint8_t> premultiplied;
    // The copy has no row padding, so its stride differs from the caller's.
    const std::size_t packedStride = static_cast<std::size_t>(sourceWidth) * 4;
    try {
        premultiplied.resize(packedStride * static_cast<std::size_t>(sourceHeight));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (std::int32_t y = 0; y < sourceHeight; ++y) {
        const std::uint8_t* in = source + sourceStride * static_cast<std::size_t>(y);
        std::uint8_t* out = &premultiplied[packedStride * static_cast<std::size_t>(y)];
        for (std::int32_t x = 0; x < sourceWidth; ++x, in += 4, out += 4) {
            const std::uint32_t a = in[3];
            // Rounded to nearest: 200 at alpha 128 becomes (25600 + 127) / 255 = 100. The division
            // below returns 199, so colour loses precision, more so at low alpha.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((in[c] * a + 127) / 255);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    const HRESULT hr = Resample<4>(premultiplied.data(), sourceWidth, sourceHeight, packedStride, destination,
                                   width, height, destinationStride);
    if (FAILED(hr))
        return hr;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* pixel = destination + destinationStride * static_cast<std::size_t>(y);
        for (std::int32_t x = 0; x < width; ++x, pixel += 4) {
            const std::uint32_t a = pixel[3];
            for (int c = 0; c < 3; ++c) {
                // Nothing is left to divide by at alpha 0, so the colour is set to black.
                if (a == 0) {
                    pixel[c] = 0;
                    continue;
                }
                const std::uint32_t v = (pixel[c] * 255u + a / 2) / a;
                // Colour and alpha are rounded and clamped separately, so colour can end up above
                // alpha: 101 at alpha 100 gives 258 and is cut to 255.
                pixel[c] = static_cast<std::uint8_t>(v > 255 ? 255u : v);
            }
        }
    }
    return S_OK;
}
