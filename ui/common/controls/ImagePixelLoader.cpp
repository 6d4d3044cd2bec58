/*
 * LoadImagePixels loads a file into a bitmap and passes it to BitmapToPixels, which shrinks it,
 * splits off the alpha, converts the rest to 24 bits and copies the rows out. PixelsToImage goes
 * the other way and turns such buffers into a QImage. The two directions must agree on the row
 * order and on both strides, unpadded for colour and AlphaBufferStride for alpha. Each call works
 * on its own locals and on what the caller passes in.
 */
#include "ui/common/controls/ImagePixelLoader.h"

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"

#include <QImage>

#include <cstring>
#include <new>

namespace {

void ClearOuts(PixelBuffer* colour, PixelBuffer* alpha, std::int32_t* width, std::int32_t* height)
{
    colour->reset();
    alpha->reset();
    *width = 0;
    *height = 0;
}

// Rounds halves up for the positive sizes used here: 74.5 becomes 75.
std::int32_t Rounded(double value) { return static_cast<std::int32_t>(value + 0.5); }

}  // namespace

std::int32_t AlphaBufferStride(std::int32_t width) noexcept { return CImageBitmap::LineBytes(width, 8); }

void FitPictureInBox(std::int32_t width, std::int32_t height, std::int32_t maxWidth, std::int32_t maxHeight,
                     std::int32_t* fittedWidth, std::int32_t* fittedHeight) noexcept
{
    *fittedWidth = width;
    *fittedHeight = height;
    if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0) return;
    // A picture that already fits keeps its size, so small ones are not enlarged.
    if (width <= maxWidth && height <= maxHeight) return;
    // The wider shape decides which side fills the box. For 400 x 300 in 100 x 100, box is 1.0 and
    // picture 1.33, so the width becomes 100 and the height 100 / 1.33 = 75.
    const double box = static_cast<double>(maxWidth) / maxHeight;
    const double picture = static_cast<double>(width) / height;
    if (box > picture) {
        *fittedWidth = Rounded(maxHeight * picture);
        *fittedHeight = maxHeight;
    } else if (box < picture) {
        *fittedWidth = maxWidth;
        *fittedHeight = Rounded(maxWidth / picture);
    } else {
        *fittedWidth = maxWidth;
        *fittedHeight = maxHeight;
    }
    // A sliver of a picture keeps one pixel.
    if (*fittedWidth < 1) *fittedWidth = 1;
    // For 1000 x 2 in 100 x 100 the height works out at 0.2, which rounds to 0 and is raised to 1
    // here.
    if (*fittedHeight < 1) *fittedHeight = 1;
}

bool BitmapToPixels(CImageBitmap& bitmap, std::int32_t maxWidth, std::int32_t maxHeight, PixelBuffer* colour,
                    PixelBuffer* alpha, std::int32_t* width, std::int32_t* height)
{
    if (colour == nullptr || alpha == nullptr || width == nullptr || height == nullptr) return false;
    // From here on the outputs are written again only after the last step that can fail, so a
    // false return leaves null buffers and zero sizes. The null check has to come first because
    // ClearOuts writes through all four pointers.
    ClearOuts(colour, alpha, width, height);
    if (bitmap.IsEmpty()) return false;
    std::int32_t w = 0, h = 0;
    FitPictureInBox(bitmap.Width(), bitmap.Height(), maxWidth, maxHeight, &w, &h);
    // Scaling precedes the alpha split, so that the alpha bitmap also has h rows of w pixels.
    if ((w != bitmap.Width() || h != bitmap.Height()) && FAILED(CImagingLibrary::Resize(bitmap, w, h))) return false;

    CImageBitmap alphaBitmap;
    bool haveAlpha = false;
    // Must run before ConvertTo24, since a 24-bit bitmap has no alpha left to split off.
    if (bitmap.BitsPerPixel() == 32) haveAlpha = CImagingLibrary::SplitAlpha(bitmap, alphaBitmap) == 1;
    if (FAILED(CImagingLibrary::ConvertTo24(bitmap))) return false;

    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    PixelBuffer pixels(new (std::nothrow) std::uint8_t[rowBytes * static_cast<std::size_t>(h)]);
    // Holds a whole bitmap line including its padding, of which only the first rowBytes are
    // copied: 15 bytes for a width of 5.
    PixelBuffer row(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bitmap.BytesPerLine())]);
    if (!pixels || !row) return false;
    std::uint8_t* out = pixels.get();
    // Counting down from h - 1 puts the bottom row first in the buffer.
    for (std::int32_t y = h - 1; y >= 0; --y) {
        if (FAILED(CImagingLibrary::GetRow(bitmap, y, row.get(), static_cast<std::size_t>(bitmap.BytesPerLine()))))
            return false;
        for (std::size_t x = 0; x < rowBytes; x += 3, out += 3) {
            const std::uint8_t* in = row.get() + x;
            // All three bytes must be 0 for the replacement; 0, 0, 1 is copied unchanged.
            if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
                out[0] = out[1] = out[2] = 1;
            } else {
                std::memcpy(out, in, 3);
            }
        }
    }
    PixelBuffer alphaPixels;
    if (haveAlpha) {
        // Alpha rows are copied with their padding, unlike the colour rows. PixelsToImage steps
        // through them by AlphaBufferStride, so this stride has to equal it.
        const std::size_t stride = static_cast<std::size_t>(alphaBitmap.BytesPerLine());
        alphaPixels.reset(new (std::nothrow) std::uint8_t[stride * static_cast<std::size_t>(h)]);
        if (!alphaPixels) return false;
        std::uint8_t* a = alphaPixels.get();
        for (std::int32_t y = h - 1; y >= 0; --y, a += stride)
            if (FAILED(CImagingLibrary::GetRow(alphaBitmap, y, a, stride))) return false;
    }
    *colour = std::move(pixels);
    *alpha = std::move(alphaPixels);
    *width = w;
    *height = h;
    return true;
}

bool LoadImagePixels(const std::string& path, std::int32_t maxWidth, std::int32_t maxHeight, PixelBuffer* colour,
                     PixelBuffer* alpha, std::int32_t* width, std::int32_t* height)
{
    if (colour == nullptr || alpha == nullptr || width == nullptr || height == nullptr) return false;
    // Needed although BitmapToPixels clears too: an empty path or a failed load returns before
    // getting there.
    ClearOuts(colour, alpha, width, height);
    if (path.empty()) return false;
    CImageBitmap bitmap;
    if (FAILED(CImagingLibrary::LoadFile(path, bitmap))) return false;
    return BitmapToPixels(bitmap, maxWidth, maxHeight, colour, alpha, width, height);
}

bool LoadImagePixelsFullSize(const std::string& path, PixelBuffer* colour, PixelBuffer* alpha, std::int32_t* width,
                             std::int32_t* height)
{
    return LoadImagePixels(path, -1, -1, colour, alpha, width, height);
}

QImage PixelsToImage(const std::uint8_t* colour, const std::uint8_t* alpha, std::int32_t width, std::int32_t height)
{
    if (colour == nullptr || width < 1 || height < 1) return QImage();
    QImage image(width, height, alpha != nullptr ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return image;
    const std::size_t alphaStride = static_cast<std::size_t>(AlphaBufferStride(width));
    for (std::int32_t row = 0; row < height; ++row) {
        // The buffers run from the bottom row up.
        const std::uint8_t* in = colour + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 3;
        const std::uint8_t* a = alpha != nullptr ? alpha + static_cast<std::size_t>(row) * alphaStride : nullptr;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - row));
        for (std::int32_t x = 0; x < width; ++x, in += 3)
            out[x] = qRgba(in[2], in[1], in[0], a != nullptr ? a[x] : 255);
    }
    return image;
}
