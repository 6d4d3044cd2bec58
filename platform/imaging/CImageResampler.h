// Smooth resampling of pixel buffers: a separable Mitchell-Netravali filter
// (B = C = 1/3), widened by the reduction factor when a side shrinks, run as
// a vertical pass and then a horizontal one with weights computed once per
// destination row and column. A side that keeps its size is copied as it is.
// Colour buffers and 8-bit planes of one picture scaled to the same size are
// sampled at the same positions with the same filter, so they stay aligned.
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <cstdint>

class CImageResampler {
public:
    // The filter's support in source pixels at a reduction factor of 1.
    static constexpr double kFilterSupport = 2.0;

    // The filter's value at a distance x (in filter units) from a sample.
    static double FilterWeight(double x) noexcept;

    // Colour buffers of 3 bytes per pixel (any byte order: channels are kept
    // in place). Strides in bytes; E_INVALIDARG for null buffers, sides below
    // 1 or strides shorter than a row; E_OUTOFMEMORY.
    static HRESULT ResampleColour(const std::uint8_t* source, std::int32_t sourceWidth,
                                  std::int32_t sourceHeight, std::size_t sourceStride,
                                  std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                  std::size_t destinationStride);

    // 8-bit planes (alpha, grey, masks).
    static HRESULT ResamplePlane(const std::uint8_t* source, std::int32_t sourceWidth,
                                 std::int32_t sourceHeight, std::size_t sourceStride,
                                 std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                 std::size_t destinationStride);

    // 4 bytes per pixel with straight (not premultiplied) alpha in the fourth
    // byte: colour is weighted by alpha while filtering, so transparent pixels
    // do not bleed their colour into the result.
    static HRESULT ResampleWithAlpha(const std::uint8_t* source, std::int32_t sourceWidth,
                                     std::int32_t sourceHeight, std::size_t sourceStride,
                                     std::uint8_t* destination, std::int32_t width, std::int32_t height,
                                     std::size_t destinationStride);
};
