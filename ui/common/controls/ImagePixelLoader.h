// Turns an image file into a plain buffer of three bytes per pixel (blue,
// green, red, the imaging library's 24-bit order), optionally scaled to fit
// a box, with an alpha buffer for pictures that carry alpha. Rows are not
// padded and the first row of the buffer is the picture's bottom row. A pure
// black pixel comes out as 1, 1, 1 so that callers may keep 0, 0, 0 as their
// transparent key. The thumbnail lists call it from their render threads:
// nothing is shared between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CImageBitmap;

using PixelBuffer = std::unique_ptr<std::uint8_t[]>;

// The stride of the alpha buffer: one byte per pixel, rows padded to 4.
std::int32_t AlphaBufferStride(std::int32_t width) noexcept;

// maxWidth and maxHeight above 0 give the box the picture is scaled down to
// fit, keeping its aspect ratio; anything else (-1, -1 in particular) means
// no scaling. False, with both buffers null and the sizes 0, when the file
// is missing, damaged or too large, or any out pointer is null.
bool LoadImagePixels(const std::string& path, std::int32_t maxWidth, std::int32_t maxHeight, PixelBuffer* colour,
                     PixelBuffer* alpha, std::int32_t* width, std::int32_t* height);
bool LoadImagePixelsFullSize(const std::string& path, PixelBuffer* colour, PixelBuffer* alpha, std::int32_t* width,
                             std::int32_t* height);
// The conversion step of LoadImagePixels on a loaded bitmap, which it
// scales and converts in place.
bool BitmapToPixels(CImageBitmap& bitmap, std::int32_t maxWidth, std::int32_t maxHeight, PixelBuffer* colour,
                    PixelBuffer* alpha, std::int32_t* width, std::int32_t* height);

// The size a picture of the given size takes in the box (the rule above).
void FitPictureInBox(std::int32_t width, std::int32_t height, std::int32_t maxWidth, std::int32_t maxHeight,
                     std::int32_t* fittedWidth, std::int32_t* fittedHeight) noexcept;

class QImage;

// The buffers as a picture for drawing, top row first: RGB32, or ARGB32
// with the alpha buffer. A null picture for null colour or sizes below 1.
QImage PixelsToImage(const std::uint8_t* colour, const std::uint8_t* alpha, std::int32_t width, std::int32_t height);
