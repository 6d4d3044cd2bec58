// A device that receives finished pictures from the surface kit: a window, a
// printer page, a memory picture. The window system implements it above the
// core; the kit only hands over rows of pixels.
#pragma once

#include <cstddef>
#include <cstdint>

class CFGDevice {
public:
    virtual ~CFGDevice() = default;

    // Puts a block of width × height pixels with its top-left corner at (x, y)
    // of the device. 'pixels' holds rows top row first, 'stride' bytes apart,
    // 3 bytes per pixel in the order blue, green, red.
    virtual void PutPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           const std::uint8_t* pixels, std::size_t stride) = 0;
};
