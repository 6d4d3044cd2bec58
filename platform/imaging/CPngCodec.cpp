#include "platform/imaging/CPngCodec.h"

#include "platform/imaging/ImagingResultCodes.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

std::uint32_t ReadBigEndian32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16)
        | (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Deflate turns one byte of compressed data into at most 1032 bytes.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// The bytes of filtered rows the picture's data stream must inflate to: a
// filter byte and the packed pixels per row, per pass when interlaced.
std::uint64_t FilteredBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel, bool interlaced)
{
    struct Pass {
        std::uint64_t x, y, dx, dy;
    };
    static const Pass kWhole[] = {{0, 0, 1, 1}};
    static const Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    const Pass* first = interlaced ? kAdam7 : kWhole;
    const Pass* last = interlaced ? kAdam7 + 7 : kWhole + 1;
    for (const Pass* p = first; p != last; ++p) {
        if (width <= p->x || height <= p->y)
            continue;
        const std::uint64_t columns = (width - p->x + p->dx - 1) / p->dx;
        const std::uint64_t rows = (height - p->y + p->dy - 1) / p->dy;
        total += rows * (1 + (columns * bitsPerPixel + 7) / 8);
    }
    return total;
}

// The bytes of picture data (IDAT chunks) the file holds, counting only
// what lies inside the file.
std::uint64_t PictureDataBytes(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t total = 0;
    std::uint64_t at = 8;
    while (at + 8 <= size) {
        const std::uint64_t length = ReadBigEndian32(data + at);
        const std::uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "IDAT", 4) == 0)
            total += std::min<std::uint64_t>(length, size - (at + 8));
        at += 12 + length;
    }
    return total;
}

}  // namespace

bool CPngCodec::HasSignature(const std::uint8_t* data, std::size_t size) noexcept
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data != nullptr && size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

HRESULT CPngCodec::ReadHeader(const std::uint8_t* data, std::size_t size, CImageFileInfo& info)
{
    if (!HasSignature(data, size))
        return E_IMG_UNSUPPORTED_FORMAT;
    // Signature, then the IHDR chunk: length, "IHDR", width, height, depth, colour type.
    if (size < 8 + 8 + 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return E_IMG_CORRUPT;
    const std::uint32_t width = ReadBigEndian32(data + 16);
    const std::uint32_t height = ReadBigEndian32(data + 20);
    const int depth = data[24];
    int channels = 0;
    switch (data[25]) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return E_IMG_CORRUPT;
    }
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu
        || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return E_IMG_CORRUPT;
    info.format = EImageFileFormat::Png;
    info.width = static_cast<std::int32_t>(width);
    info.height = static_cast<std::int32_t>(height);
    info.bitsPerPixel = depth * channels;
    return S_OK;
}

HRESULT CPngCodec::Decode(const std::uint8_t* data, std::size_t size, CImageBitmap& out)
{
    out.Reset();
    CImageFileInfo header;
    const HRESULT hr = ReadHeader(data, size, header);
    if (FAILED(hr))
        return hr;
    if (header.width > CImageBitmap::kMaxSide || header.height > CImageBitmap::kMaxSide
        || static_cast<std::int64_t>(header.width) * header.height > CImageBitmap::kMaxPixels)
        return E_IMG_TOO_LARGE;
    // A picture its data cannot fill is refused before its bitmap is made:
    // a tiny file may claim a picture of hundreds of megabytes.
    const bool interlaced = data[28] != 0;
    if (PictureDataBytes(data, size) * kDeflateMaxRatio + kDeflateMaxRatio
        < FilteredBytes(static_cast<std::uint64_t>(header.width), static_cast<std::uint64_t>(header.height),
                        static_cast<std::uint64_t>(header.bitsPerPixel), interlaced))
        return E_IMG_CORRUPT;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return E_IMG_CORRUPT;
    }
    // Samples of 16 bits without gamma information are taken as the colours
    // they are, as for 8 bits; the library would otherwise read them as
    // linear light and brighten every mid tone.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    int bitsPerPixel = 8;
    if (image.format & PNG_FORMAT_FLAG_ALPHA) {
        image.format = PNG_FORMAT_BGRA;
        bitsPerPixel = 32;
    } else if (image.format & PNG_FORMAT_FLAG_COLOR) {
        image.format = PNG_FORMAT_BGR;
        bitsPerPixel = 24;
    } else {
        image.format = PNG_FORMAT_GRAY;
    }
    HRESULT created = out.Create(static_cast<std::int32_t>(image.width),
                                 static_cast<std::int32_t>(image.height), bitsPerPixel);
    if (FAILED(created)) {
        png_image_free(&image);
        return created;
    }
    // The row stride counts components, which are bytes in every 8-bit format.
    if (!png_image_finish_read(&image, nullptr, out.Row(0), out.BytesPerLine(), nullptr)) {
        png_image_free(&image);
        out.Reset();
        return E_IMG_CORRUPT;
    }
    png_image_free(&image);
    return S_OK;
}

HRESULT CPngCodec::Encode(const CImageBitmap& bitmap, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (bitmap.IsEmpty())
        return E_INVALIDARG;
    CImageBitmap expanded;
    const CImageBitmap* source = &bitmap;
    if (bitmap.BitsPerPixel() == 1) {
        HRESULT hr = expanded.Create(bitmap.Width(), bitmap.Height(), 8);
        if (FAILED(hr))
            return hr;
        for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
            const std::uint8_t* in = bitmap.Row(y);
            std::uint8_t* row = expanded.Row(y);
            for (std::int32_t x = 0; x < bitmap.Width(); ++x)
                row[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
        source = &expanded;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(source->Width());
    image.height = static_cast<png_uint_32>(source->Height());
    switch (source->BitsPerPixel()) {
    case 32: image.format = PNG_FORMAT_BGRA; break;
    case 24: image.format = PNG_FORMAT_BGR; break;
    default: image.format = PNG_FORMAT_GRAY; break;
    }
    // One pass into room for the largest stream the picture can give: asking
    // for the size first would compress the picture twice.
    png_alloc_size_t needed = PNG_IMAGE_PNG_SIZE_MAX(image);
    try {
        out.resize(needed);
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return E_OUTOFMEMORY;
    }
    if (!png_image_write_to_memory(&image, out.data(), &needed, 0, source->Row(0),
                                   source->BytesPerLine(), nullptr)) {
        png_image_free(&image);
        out.clear();
        return E_IMG_WRITE_FAILED;
    }
    out.resize(needed);
    png_image_free(&image);
    return S_OK;
}
