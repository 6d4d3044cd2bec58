#include "platform/imaging/CImageResampler.h"

#include "platform/imaging/CImageBitmap.h"

#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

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

// Filter for one axis: for enlarging, a cubic reconstruction sampled at points;
// for reducing, box reconstruction averaged by a cubic over the source
// footprint of each destination pixel.
void ChooseKernels(double scale, pixman_kernel_t& reconstruct, pixman_kernel_t& sample)
{
    if (scale < 1.0) {
        reconstruct = PIXMAN_KERNEL_CUBIC;
        sample = PIXMAN_KERNEL_IMPULSE;
    } else {
        reconstruct = PIXMAN_KERNEL_BOX;
        sample = PIXMAN_KERNEL_CUBIC;
    }
}

// Scales one pixman image into another of the given size.
bool Scale(pixman_image_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
           pixman_image_t* destination, std::int32_t width, std::int32_t height)
{
    const double scaleX = static_cast<double>(sourceWidth) / width;
    const double scaleY = static_cast<double>(sourceHeight) / height;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX), pixman_double_to_fixed(scaleY));
    if (!pixman_image_set_transform(source, &transform))
        return false;
    pixman_kernel_t reconstructX, sampleX, reconstructY, sampleY;
    ChooseKernels(scaleX, reconstructX, sampleX);
    ChooseKernels(scaleY, reconstructY, sampleY);
    int count = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(scaleX < 1.0 ? 1.0 : scaleX),
        pixman_double_to_fixed(scaleY < 1.0 ? 1.0 : scaleY), reconstructX, reconstructY, sampleX, sampleY, 4, 4);
    if (params == nullptr)
        return false;
    const bool set = pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    std::free(params);
    if (!set)
        return false;
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, width, height);
    return true;
}

// Runs a scale between two 32-bit work buffers of a pixman format.
bool ScaleWords(pixman_format_code_t format, std::vector<std::uint32_t>& in, std::int32_t sourceWidth,
                std::int32_t sourceHeight, std::vector<std::uint32_t>& out, std::int32_t width,
                std::int32_t height)
{
    pixman_image_t* source = pixman_image_create_bits(format, sourceWidth, sourceHeight, in.data(),
                                                      sourceWidth * 4);
    pixman_image_t* destination = pixman_image_create_bits(format, width, height, out.data(), width * 4);
    bool ok = source != nullptr && destination != nullptr
        && Scale(source, sourceWidth, sourceHeight, destination, width, height);
    if (source)
        pixman_image_unref(source);
    if (destination)
        pixman_image_unref(destination);
    return ok;
}

// The frame of every resampling: checks the arguments, packs each source
// pixel (BytesPerPixel bytes) into a 32-bit word of the pixman format,
// scales the words and unpacks each result word into its destination pixel.
template <std::size_t BytesPerPixel, typename Pack, typename Unpack>
HRESULT ResampleThroughWords(pixman_format_code_t format, const std::uint8_t* source, std::int32_t sourceWidth,
                             std::int32_t sourceHeight, std::size_t sourceStride, std::uint8_t* destination,
                             std::int32_t width, std::int32_t height, std::size_t destinationStride, Pack pack,
                             Unpack unpack)
{
    if (!ArgumentsValid(source, sourceWidth, sourceHeight, sourceStride, destination, width, height,
                        destinationStride, BytesPerPixel))
        return E_INVALIDARG;
    std::vector<std::uint32_t> in, out;
    try {
        in.resize(static_cast<std::size_t>(sourceWidth) * sourceHeight);
        out.resize(static_cast<std::size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (std::int32_t y = 0; y < sourceHeight; ++y) {
        const std::uint8_t* row = source + sourceStride * static_cast<std::size_t>(y);
        std::uint32_t* word = &in[static_cast<std::size_t>(y) * sourceWidth];
        for (std::int32_t x = 0; x < sourceWidth; ++x, row += BytesPerPixel)
            word[x] = pack(row);
    }
    if (!ScaleWords(format, in, sourceWidth, sourceHeight, out, width, height))
        return E_FAIL;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = destination + destinationStride * static_cast<std::size_t>(y);
        const std::uint32_t* word = &out[static_cast<std::size_t>(y) * width];
        for (std::int32_t x = 0; x < width; ++x, row += BytesPerPixel)
            unpack(word[x], row);
    }
    return S_OK;
}

}  // namespace

HRESULT CImageResampler::ResampleColour(const std::uint8_t* source, std::int32_t sourceWidth,
                                        std::int32_t sourceHeight, std::size_t sourceStride,
                                        std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                        std::size_t destinationStride)
{
    // Byte 0 goes to the low byte of the word, byte 2 to bits 16-23.
    return ResampleThroughWords<3>(
        PIXMAN_x8r8g8b8, source, sourceWidth, sourceHeight, sourceStride, destination, width, height,
        destinationStride,
        [](const std::uint8_t* pixel) {
            return 0xFF000000u | (static_cast<std::uint32_t>(pixel[2]) << 16)
                | (static_cast<std::uint32_t>(pixel[1]) << 8) | pixel[0];
        },
        [](std::uint32_t word, std::uint8_t* pixel) {
            pixel[0] = static_cast<std::uint8_t>(word);
            pixel[1] = static_cast<std::uint8_t>(word >> 8);
            pixel[2] = static_cast<std::uint8_t>(word >> 16);
        });
}

HRESULT CImageResampler::ResamplePlane(const std::uint8_t* source, std::int32_t sourceWidth,
                                       std::int32_t sourceHeight, std::size_t sourceStride,
                                       std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                       std::size_t destinationStride)
{
    // The plane travels in the red byte of 32-bit words, filtered exactly as
    // the colour channels of ResampleColour are.
    return ResampleThroughWords<1>(
        PIXMAN_x8r8g8b8, source, sourceWidth, sourceHeight, sourceStride, destination, width, height,
        destinationStride,
        [](const std::uint8_t* pixel) { return 0xFF000000u | (static_cast<std::uint32_t>(pixel[0]) << 16); },
        [](std::uint32_t word, std::uint8_t* pixel) { pixel[0] = static_cast<std::uint8_t>(word >> 16); });
}

HRESULT CImageResampler::ResampleWithAlpha(const std::uint8_t* source, std::int32_t sourceWidth,
                                           std::int32_t sourceHeight, std::size_t sourceStride,
                                           std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                           std::size_t destinationStride)
{
    // Premultiplied for the filter, and back afterwards.
    return ResampleThroughWords<4>(
        PIXMAN_a8r8g8b8, source, sourceWidth, sourceHeight, sourceStride, destination, width, height,
        destinationStride,
        [](const std::uint8_t* pixel) {
            const std::uint32_t a = pixel[3];
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            return (a << 24) | (pre(pixel[2]) << 16) | (pre(pixel[1]) << 8) | pre(pixel[0]);
        },
        [](std::uint32_t word, std::uint8_t* pixel) {
            const std::uint32_t a = word >> 24;
            auto un = [a](std::uint32_t c) {
                if (a == 0)
                    return 0u;
                const std::uint32_t v = (c * 255 + a / 2) / a;
                return v > 255 ? 255u : v;
            };
            pixel[0] = static_cast<std::uint8_t>(un(word & 0xFF));
            pixel[1] = static_cast<std::uint8_t>(un((word >> 8) & 0xFF));
            pixel[2] = static_cast<std::uint8_t>(un((word >> 16) & 0xFF));
            pixel[3] = static_cast<std::uint8_t>(a);
        });
}
