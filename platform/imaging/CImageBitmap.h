// A decoded picture in memory. Rows are stored top row first, each padded to a
// multiple of 4 bytes. Pixel layouts by bits per pixel:
//   32  blue, green, red, alpha (alpha not premultiplied; 0 transparent)
//   24  blue, green, red
//    8  grey level
//    1  most significant bit first; 1 white, 0 black
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CImageBitmap {
public:
    // Largest picture the layer accepts: each side and the pixel count.
    static constexpr std::int32_t kMaxSide = 32767;
    static constexpr std::int64_t kMaxPixels = 64ll * 1024 * 1024;

    CImageBitmap() = default;

    // Makes a zeroed bitmap. E_INVALIDARG for a side below 1 or a depth other
    // than 1, 8, 24 or 32; E_IMG_TOO_LARGE past the limits; E_OUTOFMEMORY.
    // On failure the bitmap is empty.
    HRESULT Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);
    void Reset() noexcept;

    bool IsEmpty() const noexcept { return m_width == 0; }
    std::int32_t Width() const noexcept { return m_width; }
    std::int32_t Height() const noexcept { return m_height; }
    std::int32_t BitsPerPixel() const noexcept { return m_bitsPerPixel; }
    std::int32_t BytesPerLine() const noexcept { return m_bytesPerLine; }

    // Row y (0 = top); null outside 0..height-1.
    std::uint8_t* Row(std::int32_t y) noexcept;
    const std::uint8_t* Row(std::int32_t y) const noexcept;

    // Bytes per line for a width and depth (rows padded to 4 bytes).
    static std::int32_t LineBytes(std::int32_t width, std::int32_t bitsPerPixel) noexcept;

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_bitsPerPixel = 0;
    std::int32_t m_bytesPerLine = 0;
    std::vector<std::uint8_t> m_data;
};
