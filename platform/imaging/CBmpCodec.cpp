/*
 * Reads and writes Windows bitmap files held wholly in memory. ReadHeader and Decode both check
 * the signature and then use ParseHeader, which judges the header size and the dimensions but
 * leaves bit depth and compression to Decode. Decode checks the palette and pixel data against the
 * buffer size before it creates the bitmap, and its pixel loop relies on that. Encode goes the
 * other way with a fixed 54-byte header and rows of blue, green and red bytes.
 */
#include "platform/imaging/CBmpCodec.h"

#include "platform/imaging/ImagingResultCodes.h"

#include <new>

namespace {

std::uint32_t Read16(const std::uint8_t* p) { return p[0] | (static_cast<std::uint32_t>(p[1]) << 8); }
std::uint32_t Read32(const std::uint8_t* p)
{
    // Lowest byte first, whatever the machine's own order or the alignment of p: 78 56 34 12 gives
    // 0x12345678.
    return p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16)
        | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Write16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Write32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Write16(out, v & 0xFFFF);
    Write16(out, v >> 16);
}

struct BmpHeader {
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;   // always positive here
    bool topDown = false;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
};

HRESULT ParseHeader(const std::uint8_t* data, std::size_t size, BmpHeader& h)
{
    // The file header takes 14 bytes and the smallest accepted info header 40; the last field read
    // below ends at byte 50.
    if (size < 14 + 40)
        return E_IMG_CORRUPT;
    h.pixelOffset = Read32(data + 10);
    h.infoSize = Read32(data + 14);
    if (h.infoSize < 40 || h.infoSize > 1024)
        return E_IMG_UNSUPPORTED_FORMAT;  // OS/2 core headers and unknown variants
    const std::int32_t width = static_cast<std::int32_t>(Read32(data + 18));
    const std::int32_t height = static_cast<std::int32_t>(Read32(data + 22));
    // INT32_MIN is refused because it has no positive counterpart, so the negation below would
    // overflow.
    if (width < 1 || height == 0 || height == INT32_MIN)
        return E_IMG_CORRUPT;
    h.width = width;
    // A negative height means the rows are stored from the top: -2 becomes height 2 with topDown
    // set.
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    h.bitsPerPixel = Read16(data + 28);
    h.compression = Read32(data + 30);
    h.coloursUsed = Read32(data + 46);
    return S_OK;
}

}  // namespace

bool CBmpCodec::HasSignature(const std::uint8_t* data, std::size_t size) noexcept
{
    return data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M';
}

HRESULT CBmpCodec::ReadHeader(const std::uint8_t* data, std::size_t size, CImageFileInfo& info)
{
    if (!HasSignature(data, size))
        return E_IMG_UNSUPPORTED_FORMAT;
    BmpHeader h;
    const HRESULT hr = ParseHeader(data, size, h);
    if (FAILED(hr))
        return hr;
    // Depth and compression are reported unjudged, so a file can pass here that Decode refuses.
    info.format = EImageFileFormat::Bmp;
    info.width = h.width;
    info.height = h.height;
    info.bitsPerPixel = static_cast<std::int32_t>(h.bitsPerPixel);
    return S_OK;
}

HRESULT CBmpCodec::Decode(const std::uint8_t* data, std::size_t size, CImageBitmap& out)
{
    out.Reset();
    if (!HasSignature(data, size))
        return E_IMG_UNSUPPORTED_FORMAT;
    BmpHeader h;
    HRESULT hr = ParseHeader(data, size, h);
    if (FAILED(hr))
        return hr;
    const std::uint32_t bpp = h.bitsPerPixel;
    if (h.compression != 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return E_IMG_UNSUPPORTED_FORMAT;
    if (h.width > CImageBitmap::kMaxSide || h.height > CImageBitmap::kMaxSide
        || static_cast<std::int64_t>(h.width) * h.height > CImageBitmap::kMaxPixels)
        return E_IMG_TOO_LARGE;

    // Palette: 4 bytes per entry (blue, green, red, unused) after the info header.
    std::uint32_t paletteEntries = 0;
    const std::uint8_t* palette = nullptr;
    if (bpp <= 8) {
        // A count of 0 means the full palette, 16 entries at 4 bits. A larger count than the depth
        // can address is cut, so 1000 at 8 bits becomes 256.
        paletteEntries = h.coloursUsed != 0 ? h.coloursUsed : (1u << bpp);
        if (paletteEntries > (1u << bpp))
            paletteEntries = 1u << bpp;
        const std::uint64_t paletteStart = 14ull + h.infoSize;
        if (paletteStart + 4ull * paletteEntries > size)
            return E_IMG_CORRUPT;
        palette = data + paletteStart;
    }
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 = 3 words,
    // so 12 bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(h.width) * bpp + 31) / 32) * 4;
    // The offset is compared first, so that the subtraction cannot wrap below 0.
    if (h.pixelOffset > size || stride * static_cast<std::uint64_t>(h.height) > size - h.pixelOffset)
        return E_IMG_CORRUPT;

    hr = out.Create(h.width, h.height, 24);
    if (FAILED(hr))
        return hr;
    for (std::int32_t fileRow = 0; fileRow < h.height; ++fileRow) {
        const std::uint8_t* in = data + h.pixelOffset + stride * static_cast<std::uint64_t>(fileRow);
        // Files normally start with the bottom row: at height 4, file row 0 goes to bitmap row 3.
        std::uint8_t* row = out.Row(h.topDown ? fileRow : h.height - 1 - fileRow);
        for (std::int32_t x = 0; x < h.width; ++x) {
            std::uint8_t* pixel = row + 3 * static_cast<std::size_t>(x);
            if (bpp >= 24) {
                const std::uint8_t* p = in + static_cast<std::size_t>(x) * (bpp / 8);
                pixel[0] = p[0];
                pixel[1] = p[1];
                pixel[2] = p[2];
                continue;
            }
            // Packed pixels start at the high bits: at 4 bits the byte 0xA3 holds index 10, then
            // 3, and at 1 bit the first pixel is bit 7.
            std::uint32_t index = 0;
            if (bpp == 8)
                index = in[x];
            else if (bpp == 4)
                index = (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
            else
                index = (in[x >> 3] >> (7 - (x & 7))) & 0x01;
            // A short palette may not reach every index the bits can hold: with 10 entries, index
            // 12 takes entry 0 instead of reading past the palette.
            if (index >= paletteEntries)
                index = 0;
            pixel[0] = palette[4 * index];
            pixel[1] = palette[4 * index + 1];
            pixel[2] = palette[4 * index + 2];
        }
    }
    return S_OK;
}

HRESULT CBmpCodec::Encode(const CImageBitmap& bitmap, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (bitmap.IsEmpty())
        return E_INVALIDARG;
    const std::uint32_t width = static_cast<std::uint32_t>(bitmap.Width());
    const std::uint32_t height = static_cast<std::uint32_t>(bitmap.Height());
    const std::uint32_t stride = ((width * 24 + 31) / 32) * 4;
    const std::uint32_t imageBytes = stride * height;
    try {
        out.reserve(54 + imageBytes);
        out.push_back('B');
        out.push_back('M');
        Write32(out, 54 + imageBytes);
        Write32(out, 0);
        Write32(out, 54);
        Write32(out, 40);
        Write32(out, width);
        // A positive height declares bottom-up rows, which is why the loop below starts at the
        // last row.
        Write32(out, height);
        Write16(out, 1);
        Write16(out, 24);
        Write32(out, 0);
        Write32(out, imageBytes);
        Write32(out, 3780);  // 96 dots per inch
        Write32(out, 3780);
        Write32(out, 0);
        Write32(out, 0);
        for (std::int32_t y = bitmap.Height() - 1; y >= 0; --y) {
            const std::uint8_t* row = bitmap.Row(y);
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t b = 0, g = 0, r = 0;
                // An 8-bit value is written as a grey, and a set bit of a 1-bit bitmap as white.
                switch (bitmap.BitsPerPixel()) {
                case 32: b = row[4 * x]; g = row[4 * x + 1]; r = row[4 * x + 2]; break;
                case 24: b = row[3 * x]; g = row[3 * x + 1]; r = row[3 * x + 2]; break;
                case 8: b = g = r = row[x]; break;
                default: b = g = r = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
                }
                out.push_back(b);
                out.push_back(g);
                out.push_back(r);
            }
            // Fills the row up to stride: 3 pixels give 9 colour bytes and 3 zeros.
            for (std::uint32_t pad = width * 3; pad < stride; ++pad)
                out.push_back(0);
        }
    } catch (const std::bad_alloc&) {
        // The caller gets no half-written file.
        out.clear();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
