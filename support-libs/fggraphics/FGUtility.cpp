/*
 * Loads pictures and 1-bit masks into packed buffers, bottom bitmap row first, and allocates,
 * copies, blends, tints and cuts such buffers. Colour is three bytes per pixel; alpha is a
 * separate plane of one byte per pixel. The rectangle functions that draw clip through Place,
 * report the touched area to the thread's damage record and then work row by row. Blending into a
 * destination picks a vector or a scalar row routine, and both must give the same bytes. The
 * single-colour row functions bypass Place and the damage record, but skip rows that the thread's
 * read record marks as unread.
 */
#include "support-libs/fggraphics/FGUtility.h"

#include "platform/Trace.h"
#include "platform/imaging/CImagingLibrary.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

constexpr const char* kTraceFile = "FGUtility";

// The line number comes in as an argument because __LINE__ written here would give the same number
// for every caller.
void TraceOutOfMemory(int line)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    TraceMessage("ERROR: Out of memory\n");
}

// Blocks come from new[], so they must be released with delete[], as FreeImageBuffer does. Null
// stands both for a refused size and for a failed allocation, so callers test one pointer. A size
// of zero is refused too, which makes a picture without pixels end in the callers' out-of-memory
// path.
unsigned char* NewBlock(std::int64_t bytes)
{
    if (bytes <= 0 || bytes > 0x7FFFFFFF)
        return nullptr;
    return new (std::nothrow) unsigned char[static_cast<std::size_t>(bytes)];
}

// The part of a source rectangle placed at (x, y) that lands inside the
// destination and reads only inside the source. Destination pixel (X, Y)
// takes source pixel (X - dx, Y - dy).
struct Placement {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // destination, right and bottom exclusive
    // Offset from source to destination pixels: source column 2 drawn at x = 5 gives dx = 3. It is
    // negative when the piece moves left.
    std::int64_t dx = 0, dy = 0;
    bool empty = true;
};

// Clips once for a whole drawing, so the row loops need no bounds checks of their own. Example:
// source width 10, left 2, right 10, x 5, destination width 8. Then dx = 3, x0 = 5 and x1 =
// min(13, 8) = 8, so destination columns 5 to 7 take source columns 2 to 4.
Placement Place(int sourceWidth, int sourceHeight, int destWidth, int destHeight, int left, int top, int right,
                int bottom, int x, int y)
{
    Placement p;
    // Reads are kept inside the source: columns always, rows when the height is known.
    std::int64_t l = std::max(left, 0), t = std::max(top, 0);
    std::int64_t r = std::min(right, sourceWidth);
    // A source height of 0 or less stands for an unknown one. The rows are then bounded by
    // 'bottom' and the destination, so the caller must pass a bottom that lies within its buffer.
    std::int64_t b = sourceHeight > 0 ? std::min(bottom, sourceHeight) : bottom;
    // The offset is taken from the uncut left and top. Were it taken from the cut values, a
    // negative left would shift the picture: with left = -2 and x = 0, source column 0 belongs at
    // destination column 2, not 0.
    p.dx = static_cast<std::int64_t>(x) - left;
    p.dy = static_cast<std::int64_t>(y) - top;
    // The sums are made in 64 bits, so a far-off x or y cannot wrap round and land inside the
    // destination.
    p.x0 = std::max<std::int64_t>(l + p.dx, 0);
    p.y0 = std::max<std::int64_t>(t + p.dy, 0);
    p.x1 = std::min<std::int64_t>(r + p.dx, destWidth);
    p.y1 = std::min<std::int64_t>(b + p.dy, destHeight);
    p.empty = p.x0 >= p.x1 || p.y0 >= p.y1;
    return p;
}

// The product is formed in 64 bits before the conversion. Neither coordinate may be negative;
// Place ensures that for the pixels it lets through.
inline std::size_t Index(std::int64_t x, std::int64_t y, std::int64_t rowWidth)
{
    return static_cast<std::size_t>(y * rowWidth + x);
}

// One record per thread, so drawing on one thread does not add to another thread's list. The
// record holds a pointer to the caller's list, which must stay alive for as long as the record is
// installed.
thread_local PictureDamage t_damage;

// Notes a rectangle of the recorded picture as written (clipped to it).
void NoteDamage(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    PictureDamage& d = t_damage;
    // Clipping comes before the narrowing to 32 bits below, so coordinates far outside the picture
    // are cut down instead of being truncated to a wrong value.
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, d.width);
    y1 = std::min<std::int64_t>(y1, d.height);
    if (d.rects == nullptr || x0 >= x1 || y0 >= y1)
        return;
    const PictureDamageRect r{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                              static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1)};
    std::vector<PictureDamageRect>& rects = *d.rects;
    if (!rects.empty()) {
        PictureDamageRect& last = rects.back();
        // Later rows of the same columns (a glyph's rows, those nobody reads
        // left out between them) join the last note.
        constexpr std::int32_t kJoinedGap = 8;
        // Touching, overlapping or nearly adjacent rows join. With a last note of rows 10 to 11
        // (exclusive) and new rows 19 to 20, 19 <= 11 + 8 holds and the note becomes 10 to 20. The
        // rows between are then included though nothing wrote them, so a note is an upper bound of
        // what changed.
        if (last.x0 == r.x0 && last.x1 == r.x1 && r.y0 <= last.y1 + kJoinedGap && r.y1 + kJoinedGap >= last.y0) {
            last.y0 = std::min(last.y0, r.y0);
            last.y1 = std::max(last.y1, r.y1);
            return;
        }
    }
    // A place noted already (a cut-out's, then its blend's) is not noted again.
    for (const PictureDamageRect& e : rects)
        if (e.x0 <= r.x0 && e.y0 <= r.y0 && e.x1 >= r.x1 && e.y1 >= r.y1)
            return;
    // The limit bounds both the list and the search above, which runs through the whole list for
    // each new place. On reaching it, the notes and the new rectangle collapse into one enclosing
    // box: less exact, but no written pixel is lost.
    constexpr std::size_t kMostRects = 256;
    if (rects.size() >= kMostRects) {
        PictureDamageRect box = r;
        for (const PictureDamageRect& e : rects) {
            box.x0 = std::min(box.x0, e.x0);
            box.y0 = std::min(box.y0, e.y0);
            box.x1 = std::max(box.x1, e.x1);
            box.y1 = std::max(box.y1, e.y1);
        }
        rects.assign(1, box);
        return;
    }
    rects.push_back(r);
}

// Whether a buffer is the recorded picture's colour buffer or alpha plane.
bool IsDamageRecorded(const unsigned char* colour, const unsigned char* alpha) noexcept
{
    const PictureDamage& d = t_damage;
    // A match on either buffer is enough, so functions that touch just the alpha plane can pass
    // null for the colour. Null never matches, even when the record itself holds a null pointer.
    return d.rects != nullptr && ((colour != nullptr && colour == d.colour) || (alpha != nullptr && alpha == d.alpha));
}


// The alpha plane of a bitmap of 32 bits or more, one byte per pixel, last
// bitmap row first (the planes run bottom-up); *plane stays null when the
// bitmap has no alpha channel. False when the block cannot be had.
bool ReadAlphaPlane(const CImageBitmap& bitmap, unsigned char** plane)
{
    *plane = nullptr;
    if (bitmap.BitsPerPixel() < 32)
        return true;
    CImageBitmap split;
    // A bitmap of 32 bits whose alpha cannot be split off counts as one without alpha: the result
    // is true with a null plane, and loading goes on. False is kept for a failed allocation.
    if (CImagingLibrary::SplitAlpha(bitmap, split) != 1)
        return true;
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    *plane = NewBlock(static_cast<std::int64_t>(w) * h);
    if (*plane == nullptr)
        return false;
    // Row(h - 1 - row) turns the order round: with h = 4, plane row 0 comes from bitmap row 3. The
    // colour loaders copy in the same order, so colour and alpha share one pixel index.
    for (int row = 0; row < h; ++row)
        std::memcpy(*plane + static_cast<std::size_t>(row) * w, split.Row(h - 1 - row), static_cast<std::size_t>(w));
    return true;
}

}  // namespace

// The caller must set *pixels and *alpha beforehand: an empty path returns S_OK without writing
// anything, and a file that cannot be loaded returns E_FAIL and also leaves the outputs alone.
// 'alpha' may be null when no plane is wanted. On success the caller owns the blocks and releases
// them with FreeImageBuffer.
HRESULT LoadImageFileToBuffer(const std::string& path, unsigned char** pixels, unsigned char** alpha,
                              int* width, int* height)
{
    if (width == nullptr || height == nullptr || pixels == nullptr)
        return E_INVALIDARG;
    if (path.empty())
        return S_OK;
    CImageBitmap bitmap;
    if (FAILED(CImagingLibrary::LoadFile(path, bitmap)))
        return E_FAIL;
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    *width = w;
    *height = h;

    unsigned char* plane = nullptr;
    // The alpha has to be taken before ConvertTo24, since a bitmap of 24 bits has no room left for
    // it.
    if (alpha != nullptr && !ReadAlphaPlane(bitmap, &plane)) {
        TraceOutOfMemory(__LINE__);
        *pixels = nullptr;
        *alpha = nullptr;
        return E_FAIL;
    }
    if (FAILED(CImagingLibrary::ConvertTo24(bitmap))) {
        TraceOutOfMemory(__LINE__);
        // The plane has not been handed over yet, so each failure from here on has to free it. The
        // width and height already stored stay set even though the call fails.
        delete[] plane;
        *pixels = nullptr;
        if (alpha)
            *alpha = nullptr;
        return E_FAIL;
    }
    unsigned char* colour = NewBlock(static_cast<std::int64_t>(w) * h * 3);
    if (colour == nullptr) {
        TraceOutOfMemory(__LINE__);
        delete[] plane;
        *pixels = nullptr;
        if (alpha)
            *alpha = nullptr;
        return E_FAIL;
    }
    for (int row = 0; row < h; ++row) {
        unsigned char* out = colour + static_cast<std::size_t>(row) * w * 3;
        std::memcpy(out, bitmap.Row(h - 1 - row), static_cast<std::size_t>(w) * 3);
        // Pure black pixels become 1, 1, 1, so a loaded picture never holds 0, 0, 0. The blends
        // keep the same value out of their partly transparent results.
        for (int x = 0; x < w; ++x, out += 3) {
            if (out[0] == 0 && out[1] == 0 && out[2] == 0)
                out[0] = out[1] = out[2] = 1;
        }
    }
    *pixels = colour;
    // *alpha is written only when a plane exists. A picture without alpha leaves the caller's
    // value as it was, so a pointer set to null beforehand is what tells the two cases apart.
    if (plane != nullptr)
        *alpha = plane;
    return S_OK;
}

// Works like the picture loader, but yields one bit per pixel in rows of whole bytes without
// further padding, the layout CutOutByMaskRectRows reads. Here the width and height are stored
// before the load is checked, so a failed load reports a size along with E_FAIL.
HRESULT LoadMaskFileToBuffer(const std::string& path, unsigned char** mask, unsigned char** alpha, int* width,
                             int* height)
{
    if (width == nullptr || height == nullptr || mask == nullptr)
        return E_INVALIDARG;
    if (path.empty())
        return S_OK;
    CImageBitmap bitmap;
    CImagingLibrary::LoadFile(path, bitmap);  // a failed load leaves the size 0
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    *width = w;
    *height = h;
    if (bitmap.IsEmpty())
        return E_FAIL;

    unsigned char* plane = nullptr;
    if (alpha != nullptr && !ReadAlphaPlane(bitmap, &plane)) {
        TraceOutOfMemory(__LINE__);
        *mask = nullptr;
        *alpha = nullptr;
        return E_FAIL;
    }
    if (FAILED(CImagingLibrary::ConvertTo1Bit(bitmap))) {
        TraceOutOfMemory(__LINE__);
        delete[] plane;
        *mask = nullptr;
        if (alpha)
            *alpha = nullptr;
        return E_FAIL;
    }
    // Computed after the conversion, when the bitmap has one bit per pixel; before it, the same
    // expression would give the length of a colour row.
    const int rowLength = (w * bitmap.BitsPerPixel() + 7) / 8;
    unsigned char* bits = NewBlock(static_cast<std::int64_t>(rowLength) * h);
    if (bits == nullptr) {
        TraceOutOfMemory(__LINE__);
        delete[] plane;
        *mask = nullptr;
        if (alpha)
            *alpha = nullptr;
        return E_FAIL;
    }
    // Clears the unused low bits of a row's last byte so that they hold no stray mask bits. For w
    // = 10 a row has 2 bytes and 10 - 8 = 2 used bits in the second: 0xFF >> 2 is 0x3F, and its
    // complement keeps 0xC0.
    const unsigned char keep = static_cast<unsigned char>(~(0xFFu >> (w - 8 * (rowLength - 1))));
    for (int row = 0; row < h; ++row) {
        unsigned char* out = bits + static_cast<std::size_t>(row) * rowLength;
        std::memcpy(out, bitmap.Row(h - 1 - row), static_cast<std::size_t>(rowLength));
        out[rowLength - 1] &= keep;
    }
    *mask = bits;
    if (plane != nullptr)
        *alpha = plane;
    return S_OK;
}

// *buffer must be null on entry; a pointer still holding a block is answered with E_FAIL. Rows
// follow each other without padding, so 3 pixels of 24 bits take 9 bytes. The lowest byte of
// 'fill' is stored first: 0x00FF8040 at 24 bits gives 40, 80, FF in each pixel.
HRESULT AllocImageBuffer(unsigned char** buffer, int width, int height, int bitsPerPixel, int fill)
{
    if (buffer == nullptr)
        return E_INVALIDARG;
    if (*buffer != nullptr) {
        *buffer = nullptr;
        return E_FAIL;
    }
    std::int64_t rowBytes = 0;
    switch (bitsPerPixel) {
    case 1:
        // Rounded up to whole bytes: 10 pixels give (10 + 7) / 8 = 2. The sum is made in 64 bits,
        // so a width near the int limit does not overflow.
        rowBytes = (static_cast<std::int64_t>(width) + 7) / 8;
        break;
    case 8:
    case 16:
    case 24:
    case 32:
        rowBytes = static_cast<std::int64_t>(width) * (bitsPerPixel / 8);
        break;
    default:
        return E_INVALIDARG;
    }
    // Sizes that do not fit a signed 32-bit byte count are refused like empty ones.
    if (width <= 0 || height <= 0 || rowBytes <= 0 || rowBytes > 0x7FFFFFFF / height)
        return E_FAIL;
    // The division in the check above has already shown that this product fits 31 bits, and
    // testing the height for zero first keeps that division valid.
    const std::int64_t bytes = rowBytes * height;
    unsigned char* block = NewBlock(bytes);
    if (block == nullptr) {
        TraceOutOfMemory(__LINE__);
        return E_FAIL;
    }
    const unsigned char b0 = static_cast<unsigned char>(fill & 0xFF);
    const unsigned char b1 = static_cast<unsigned char>((fill >> 8) & 0xFF);
    const unsigned char b2 = static_cast<unsigned char>((fill >> 16) & 0xFF);
    const unsigned char b3 = static_cast<unsigned char>((static_cast<unsigned int>(fill) >> 24) & 0xFF);
    // With no padding between rows, the whole picture can be filled as one run of pixels, without
    // a loop over the rows.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Each byte is written once: cleared, or filled with the colour (one
    // memset where every byte of it is the same).
    if (fill == -1 || bitsPerPixel == 1 || bitsPerPixel == 16) {
        // A fill of -1 means "cleared", not white, so it gives zeros at 32 bits as well. White at
        // 24 bits is 0x00FFFFFF, a different value, and takes the next branch. Depths 1 and 16
        // ignore the fill altogether.
        std::memset(block, 0, static_cast<std::size_t>(bytes));
    } else if (bitsPerPixel == 8 || (b0 == b1 && b1 == b2 && (bitsPerPixel == 24 || b2 == b3))) {
        // At 24 bits the top byte of the fill is not stored and so need not match the others; at
        // 32 bits it must, or memset would write a wrong fourth byte.
        std::memset(block, b0, static_cast<std::size_t>(bytes));
    } else {
        if (bitsPerPixel == 24) {
            CFGSurfaceKit::FillPixelTriples(block, pixels, b0, b1, b2);
        } else if (bitsPerPixel == 32) {
            for (std::size_t i = 0; i < pixels; ++i) {
                block[4 * i] = b0;
                block[4 * i + 1] = b1;
                block[4 * i + 2] = b2;
                block[4 * i + 3] = b3;
            }
        }
    }
    *buffer = block;
    return S_OK;
}

// Setting the pointer to null makes a second call harmless and lets AllocImageBuffer accept the
// same pointer again.
void FreeImageBuffer(unsigned char** buffer)
{
    if (buffer == nullptr)
        return;
    delete[] *buffer;
    *buffer = nullptr;
}

// Here y counts from the top of the picture although the rows are stored bottom first, whereas the
// blending functions count y in buffer rows. *out must be null on entry and belongs to the caller
// on success. One-bit sources must start at x = 0, because their rows are copied as whole bytes
// without shifting.
HRESULT CopyImageRect(unsigned char** out, const unsigned char* source, int x, int y, int sourceWidth,
                      int sourceHeight, int width, int height, int bitsPerPixel)
{
    if (out == nullptr || sourceWidth < width || *out != nullptr || source == nullptr
        || (bitsPerPixel == 1 && x != 0))
        return E_INVALIDARG;
    // The rectangle must lie inside the source, or the copy would read past it.
    if (x < 0 || y < 0 || width < 1 || height < 1 || static_cast<std::int64_t>(x) + width > sourceWidth
        || static_cast<std::int64_t>(y) + height > sourceHeight)
        return E_INVALIDARG;
    HRESULT hr = AllocImageBuffer(out, width, height, bitsPerPixel, 0);
    if (FAILED(hr)) {
        *out = nullptr;
        return hr;
    }
    // Turns the top-based y into the first stored row. With sourceHeight 10, y 2 and height 3 this
    // is row 5, and stored rows 5 to 7 are picture rows 4 down to 2. The copy keeps the
    // bottom-first order.
    const std::int64_t firstRow = static_cast<std::int64_t>(sourceHeight) - y - height;
    switch (bitsPerPixel) {
    case 24:
    case 8: {
        const std::size_t bytes = static_cast<std::size_t>(bitsPerPixel / 8);
        for (int row = 0; row < height; ++row)
            std::memcpy(*out + static_cast<std::size_t>(row) * width * bytes,
                        source + (static_cast<std::size_t>(firstRow + row) * sourceWidth + x) * bytes,
                        static_cast<std::size_t>(width) * bytes);
        return S_OK;
    }
    case 1: {
        // The two row lengths differ when the piece is narrower: a source 20 pixels wide steps 3
        // bytes per row, a piece 10 wide steps 2. The last byte copied may then carry bits of
        // pixels beyond the piece, which the mask below clears.
        const std::size_t sourceRow = (static_cast<std::size_t>(sourceWidth) + 7) / 8;
        const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
        const unsigned char keep = static_cast<unsigned char>(~(0xFFu >> (width - 8 * (static_cast<int>(rowBytes) - 1))));
        for (int row = 0; row < height; ++row) {
            unsigned char* target = *out + static_cast<std::size_t>(row) * rowBytes;
            std::memcpy(target, source + static_cast<std::size_t>(firstRow + row) * sourceRow, rowBytes);
            target[rowBytes - 1] &= keep;
        }
        return S_OK;
    }
    default:
        // Depths 16 and 32 get this far because AllocImageBuffer accepts them. The block is
        // released again, so a failed call leaves *out null.
        FreeImageBuffer(out);
        return E_INVALIDARG;
    }
}

void BlendImage(unsigned char* sourceColour, unsigned char* sourceAlpha, int width, int height,
                unsigned char* destColour, unsigned char* destAlpha, int destWidth, int destHeight, int x, int y,
                int intoDestination)
{
    BlendImageRect(sourceColour, sourceAlpha, width, height, destColour, destAlpha, destWidth, destHeight, 0, 0,
                   width, height, x, y, intoDestination);
}

namespace {

// ceil(2^24 / a) for a = 1 .. 255. For every n up to 255 × 255,
// (n × kReciprocal[a]) >> 24 equals n / a: the rounding error of the
// reciprocal, below a / 2^24 per unit of n, stays below 1 / a.
struct ReciprocalTable {
    // Entry 0 stays 0; Composite does not reach it. For a = 3 the entry is 5592406, and 765 ×
    // 5592406 >> 24 is 255, the exact quotient. Rounding the entry down instead would give 254
    // here.
    std::uint32_t value[256] = {};
    constexpr ReciprocalTable()
    {
        for (std::uint32_t a = 1; a < 256; ++a)
            value[a] = ((1u << 24) + a - 1) / a;
    }
};
constexpr ReciprocalTable kReciprocal;

// One pixel of source s (alpha Sa, 1..254) over destination d (alpha Da):
// the result's three channels and alpha. Pure black and white are kept out
// of the result (1, 1, 1 and 254, 254, 254).
inline void Composite(const unsigned char* s, std::uint32_t Sa, const unsigned char* d, std::uint32_t Da,
                      std::uint32_t* r, std::uint32_t* A)
{
    if (Da == 255) {
        // D + ((S - D) × Sa >> 8) with an arithmetic shift is the same
        // as (D × (256 - Sa) + S × Sa) >> 8, whose operands are never negative.
        const std::uint32_t keep = 256 - Sa;
        // With S = 200, D = 100 and Sa = 128 this gives (100 × 128 + 200 × 128) >> 8 = 150. The
        // weights add up to 256, so the result cannot exceed 255.
        r[0] = (d[0] * keep + s[0] * Sa) >> 8;
        r[1] = (d[1] * keep + s[1] * Sa) >> 8;
        r[2] = (d[2] * keep + s[2] * Sa) >> 8;
        *A = 255;
    } else {
        *A = Da + (((256 - Da) * Sa) >> 8);
        // The destination's share of the result. A is never below Sa nor above 255, so this does
        // not wrap and A is a valid, nonzero table index. For Da = 128 and Sa = 128, A is 192 and
        // dw is 64; for Da = 0, dw is 0 and the source colour comes through unchanged.
        const std::uint32_t dw = *A - Sa;
        // 64 bits are needed: the weighted sum reaches 255 × 255 and the reciprocal 2^24, whose
        // product does not fit 32 bits.
        const std::uint64_t m = kReciprocal.value[*A];
        r[0] = static_cast<std::uint32_t>(((s[0] * Sa + d[0] * dw) * m) >> 24);
        r[1] = static_cast<std::uint32_t>(((s[1] * Sa + d[1] * dw) * m) >> 24);
        r[2] = static_cast<std::uint32_t>(((s[2] * Sa + d[2] * dw) * m) >> 24);
    }
    if ((r[0] | r[1] | r[2]) == 0)
        r[0] = r[1] = r[2] = 1;
    else if ((r[0] & r[1] & r[2]) == 255)
        r[0] = r[1] = r[2] = 254;
}

// Composites one row of 'count' pixels: s/sa the source, d/da the
// destination. Per pixel integer arithmetic only, no divisions.
void BlendRow(unsigned char* s, unsigned char* sa, unsigned char* d, unsigned char* da, std::size_t count,
              bool intoDestination)
{
    for (std::size_t i = 0; i < count; ++i, s += 3, d += 3) {
        // Without a source alpha plane each pixel counts as opaque. The branches below that write
        // sa[i] are therefore not reached with a null plane.
        const std::uint32_t Sa = sa ? sa[i] : 255u;
        const std::uint32_t Da = da[i];
        if (Sa == 0) {
            // When the source takes the result, a transparent source pixel has to become the
            // destination pixel, alpha included. In the other direction there is nothing to
            // change.
            if (!intoDestination && sa) {
                s[0] = d[0];
                s[1] = d[1];
                s[2] = d[2];
                sa[i] = static_cast<unsigned char>(Da);
            }
            continue;
        }
        if (Sa == 255) {
            // Opaque pixels are copied as they are, so pure black and white survive here; the
            // adjustment in Composite concerns partial alphas only. When the source takes the
            // result, it already holds it.
            if (intoDestination) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                da[i] = 255;
            }
            continue;
        }
        std::uint32_t r[3], A;
        Composite(s, Sa, d, Da, r, &A);
        const std::uint32_t r0 = r[0], r1 = r[1], r2 = r[2];
        unsigned char* target = intoDestination ? d : s;
        target[0] = static_cast<unsigned char>(r0);
        target[1] = static_cast<unsigned char>(r1);
        target[2] = static_cast<unsigned char>(r2);
        if (intoDestination)
            da[i] = static_cast<unsigned char>(A);
        else
            sa[i] = static_cast<unsigned char>(A);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Defined together with the wide functions, so the tests on it further down call them just where
// they are compiled.
#define RVL_HAVE_WIDE_BLEND 1

// Byte shuffles between 8 interleaved blue-green-red pixels (24 bytes, held
// as bytes 0..15 and 16..23) and one 8-byte run per channel.
struct BlendShuffles {
    alignas(16) std::uint8_t splitLow[3][16] = {};   // channel c of the pixels in bytes 0..15
    alignas(16) std::uint8_t splitHigh[3][16] = {};  // ... and in bytes 16..23
    alignas(16) std::uint8_t joinLow[2][16] = {};    // bytes 0..15 from (blue, green) and red runs
    alignas(16) std::uint8_t joinHigh[2][16] = {};   // bytes 16..23 likewise
    constexpr BlendShuffles()
    {
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 16; ++p) {
                // Byte b of the 24 holds channel c of pixel p. Green of pixel 5 is byte 16, so
                // splitHigh[1][5] is 0 and splitLow[1][5] is 0x80. The shuffle writes zero for
                // 0x80, which is why the two halves can be joined with a plain OR.
                const int b = 3 * p + c;
                splitLow[c][p] = (p < 8 && b < 16) ? static_cast<std::uint8_t>(b) : 0x80;
                splitHigh[c][p] = (p < 8 && b >= 16) ? static_cast<std::uint8_t>(b - 16) : 0x80;
            }
        // Runs: blue in bytes 0..7 and green in 8..15 of one register, red in 0..7 of another.
        for (int half = 0; half < 2; ++half)
            for (int k = 0; k < 16; ++k) {
                // The way back: output byte b belongs to pixel b / 3, channel b % 3. Byte 4 is
                // green of pixel 1 and is taken from position 8 × 1 + 1 = 9 of the blue-green
                // register. Bytes from 24 on lie outside the eight pixels and become zero.
                const int b = 16 * half + k;
                const int p = b / 3, c = b % 3;
                const bool inside = b < 24;
                std::uint8_t* first = half == 0 ? joinLow[0] : joinHigh[0];
                std::uint8_t* second = half == 0 ? joinLow[1] : joinHigh[1];
                first[k] = (inside && c < 2) ? static_cast<std::uint8_t>(8 * c + p) : 0x80;
                second[k] = (inside && c == 2) ? static_cast<std::uint8_t>(p) : 0x80;
            }
    }
};
constexpr BlendShuffles kBlendShuffles;

// The same for 16 pixels (48 bytes in three registers) and three 16-byte runs.
struct BlendShuffles16 {
    alignas(16) std::uint8_t split[3][3][16] = {};  // [channel][register][pixel]
    alignas(16) std::uint8_t join[3][3][16] = {};   // [register][channel][byte]
    constexpr BlendShuffles16()
    {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                for (int p = 0; p < 16; ++p) {
                    // Red of pixel 7 is byte 23, that is register 1, byte 7. The other two
                    // registers get 0x80 at that place, so an OR of the three shuffles gives the
                    // run.
                    const int b = 3 * p + c;
                    split[c][r][p] = b / 16 == r ? static_cast<std::uint8_t>(b % 16) : 0x80;
                }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 16; ++k) {
                    // Byte 4 of register 1 is byte 20 of the 48: channel 2 of pixel 6. Just that
                    // channel's mask selects a byte there; the other two give zero.
                    const int b = 16 * r + k;
                    join[r][c][k] = b % 3 == c ? static_cast<std::uint8_t>(b / 3) : 0x80;
                }
    }
};
constexpr BlendShuffles16 kBlendShuffles16;

// 1 / a in single precision for a = 1 .. 255 (0 for 0, never selected). For
// the blend's n up to 255 × a, n / a rounded down equals the truncation of
// (n + 0.5) × (1 / a): the product's rounding errors stay far below 0.5 / a,
// the least distance of (n + 0.5) / a from an integer.
struct FloatReciprocals {
    alignas(32) float value[256] = {};
    constexpr FloatReciprocals()
    {
        for (int a = 1; a < 256; ++a)
            value[a] = 1.0f / static_cast<float>(a);
    }
};
constexpr FloatReciprocals kFloatReciprocals;

// Widens one channel of eight pixels to 32-bit lanes. The target attribute lets this compile
// without AVX2 being enabled for the whole file, so these helpers may be reached only after the
// processor has been checked, as BlendRowIntoDestination and BlendColourRowOf do.
__attribute__((target("avx2"))) inline __m256i Channel(__m128i low, __m128i high, int c)
{
    const __m128i run = _mm_or_si128(
        _mm_shuffle_epi8(low, _mm_load_si128(reinterpret_cast<const __m128i*>(kBlendShuffles.splitLow[c]))),
        _mm_shuffle_epi8(high, _mm_load_si128(reinterpret_cast<const __m128i*>(kBlendShuffles.splitHigh[c]))));
    return _mm256_cvtepu8_epi32(run);
}

__attribute__((target("avx2"))) inline __m128i Bytes(__m256i v)
{
    // The two 128-bit halves are packed explicitly because the 256-bit pack works within each half
    // and would mix up the pixel order. Lanes must lie within 0 to 255; the eight bytes appear
    // twice, and callers use the lower eight.
    const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return _mm_packus_epi16(words, words);
}

__attribute__((target("avx2"))) inline __m128i Shuffle16(__m128i v, const std::uint8_t* mask)
{
    return _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(mask)));
}

// Sixteen pixels over an opaque destination (every destination alpha 255,
// which stays 255), in 16-bit lanes: each channel (D × (256 - Sa) + S × Sa) >> 8
// stays below 2^16.
__attribute__((target("avx2"))) inline void Blend16OverOpaque(const unsigned char* s, const unsigned char* sa,
                                                               unsigned char* d)
{
    const __m256i k255 = _mm256_set1_epi16(255), k256 = _mm256_set1_epi16(256), kZero = _mm256_setzero_si256();
    const __m128i sr[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32))};
    const __m128i dr[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 32))};
    const __m256i Sa = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sa)));
    // The weight goes up to 256, and the largest sum is 255 × 256 = 65280. It just fits an
    // unsigned 16-bit lane, so the low halves of the products are exact and the shift has to be
    // the logical one.
    const __m256i keep = _mm256_sub_epi16(k256, Sa);
    __m256i S[3], D[3], R[3];
    for (int c = 0; c < 3; ++c) {
        const auto& m = kBlendShuffles16.split[c];
        S[c] = _mm256_cvtepu8_epi16(
            _mm_or_si128(_mm_or_si128(Shuffle16(sr[0], m[0]), Shuffle16(sr[1], m[1])), Shuffle16(sr[2], m[2])));
        D[c] = _mm256_cvtepu8_epi16(
            _mm_or_si128(_mm_or_si128(Shuffle16(dr[0], m[0]), Shuffle16(dr[1], m[1])), Shuffle16(dr[2], m[2])));
        R[c] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(D[c], keep), _mm256_mullo_epi16(S[c], Sa)), 8);
    }
    const __m256i black = _mm256_cmpeq_epi16(_mm256_or_si256(_mm256_or_si256(R[0], R[1]), R[2]), kZero);
    const __m256i white = _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_and_si256(R[0], R[1]), R[2]), k255);
    const __m256i avoid = _mm256_blendv_epi8(_mm256_set1_epi16(254), _mm256_set1_epi16(1), black);
    const __m256i replace = _mm256_or_si256(black, white);
    const __m256i none = _mm256_cmpeq_epi16(Sa, kZero);
    const __m256i full = _mm256_cmpeq_epi16(Sa, k255);
    __m128i out[3];
    for (int c = 0; c < 3; ++c) {
        // The order of the three selections matters. The black and white replacement comes first,
        // then opaque and transparent pixels override it with the untouched source or destination,
        // as BlendRow leaves them. In the other order an opaque black pixel would turn into 1, 1,
        // 1.
        __m256i v = _mm256_blendv_epi8(R[c], avoid, replace);
        v = _mm256_blendv_epi8(v, S[c], full);
        v = _mm256_blendv_epi8(v, D[c], none);
        out[c] = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }
    for (int r = 0; r < 3; ++r) {
        const auto& m = kBlendShuffles16.join[r];
        const __m128i bytes =
            _mm_or_si128(_mm_or_si128(Shuffle16(out[0], m[0]), Shuffle16(out[1], m[1])), Shuffle16(out[2], m[2]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * r), bytes);
    }
}

// Compositing into the destination, eight pixels at a time in 32-bit lanes,
// every case of the rule computed and the applying one selected; the last
// pixels of a row go through BlendRow. Same results as BlendRow.
__attribute__((target("avx2"))) void BlendRowIntoDestinationWide(unsigned char* s, unsigned char* sa,
                                                                  unsigned char* d, unsigned char* da,
                                                                  std::size_t count)
{
    const __m256i k255 = _mm256_set1_epi32(255), k256 = _mm256_set1_epi32(256), kZero = _mm256_setzero_si256();
    const __m256i kOne = _mm256_set1_epi32(1), k254 = _mm256_set1_epi32(254);
    const __m256 kHalf = _mm256_set1_ps(0.5f);
    const __m128i k255x16 = _mm_set1_epi8(static_cast<char>(0xFF));
    std::size_t i = 0;
    // Each turn needs eight full pixels, so the loads and stores stay within the row. Branches
    // that handle more than eight move i forward by the excess and leave the last 8 to the loop.
    for (; i + 8 <= count; i += 8) {
        std::uint64_t alphas;
        std::memcpy(&alphas, sa + i, sizeof alphas);
        if (alphas == 0)
            continue;  // all transparent: nothing changes
        if (alphas == ~std::uint64_t{0}) {
            // The whole run of opaque source pixels replaces the destination at once.
            std::size_t end = i + 8;
            for (; end + 8 <= count; end += 8) {
                std::uint64_t next;
                std::memcpy(&next, sa + end, sizeof next);
                if (next != ~std::uint64_t{0})
                    break;
            }
            // A plain copy needs source and destination to be apart, which BlendRowIntoDestination
            // checks before it calls this function. The alpha is set as well, because the
            // destination may have been partly transparent.
            std::memcpy(d + 3 * i, s + 3 * i, 3 * (end - i));
            std::memset(da + i, 255, end - i);
            i = end - 8;  // the loop's own 8 follow
            continue;
        }
        if (i + 16 <= count) {
            // Sixteen at a time where the destination is opaque.
            const __m128i destAlphas = _mm_loadu_si128(reinterpret_cast<const __m128i*>(da + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(destAlphas, k255x16)) == 0xFFFF) {
                Blend16OverOpaque(s + 3 * i, sa + i, d + 3 * i);
                i += 8;  // with the loop's own 8: sixteen pixels done
                continue;
            }
        }
        const __m128i sLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * i));
        // Loads just eight bytes: with the sixteen before them that is the 24 bytes of eight
        // pixels, so nothing is read past the end of the row.
        const __m128i sHigh = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 3 * i + 16));
        const __m128i dLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 3 * i));
        const __m128i dHigh = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + 3 * i + 16));
        const __m256i Sa = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sa + i)));
        const __m256i Da = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(da + i)));

        const __m256i opaque = _mm256_cmpeq_epi32(Da, k255);
        const __m256i none = _mm256_cmpeq_epi32(Sa, kZero);
        const __m256i full = _mm256_cmpeq_epi32(Sa, k255);
        // Over an opaque destination: D + ((S - D) × Sa >> 8), that is
        // (D × (256 - Sa) + S × Sa) >> 8 with operands never negative.
        const __m256i keep = _mm256_sub_epi32(k256, Sa);
        __m256i S[3], D[3], R[3], SW[3];
        for (int c = 0; c < 3; ++c) {
            S[c] = Channel(sLow, sHigh, c);
            D[c] = Channel(dLow, dHigh, c);
            SW[c] = _mm256_mullo_epi32(S[c], Sa);
            R[c] = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(D[c], keep), SW[c]), 8);
        }
        __m256i RA = k255;
        // A run whose destination is opaque throughout skips the division branch, and its alpha
        // stays 255. In a mixed run both formulas are computed and 'opaque' picks one per pixel.
        if (_mm256_movemask_epi8(opaque) != -1) {
            // Over a part transparent one: (S × Sa + D × (A - Sa)) / A.
            const __m256i A =
                _mm256_add_epi32(Da, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(k256, Da), Sa), 8));
            const __m256i dw = _mm256_sub_epi32(A, Sa);
            // Where both alphas are 0, A is 0 and the table gives 0. That lane's result is
            // meaningless but harmless, since the 'none' selection puts the old destination pixel
            // back.
            const __m256 rc = _mm256_i32gather_ps(kFloatReciprocals.value, A, 4);
            for (int c = 0; c < 3; ++c) {
                const __m256 n = _mm256_cvtepi32_ps(_mm256_add_epi32(SW[c], _mm256_mullo_epi32(D[c], dw)));
                // The added half keeps a quotient that should be exact from falling just below its
                // integer. For n = 765 and A = 3 the product is about 255.17 and truncates to 255,
                // as the integer table gives in Composite.
                const __m256i part = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(n, kHalf), rc));
                R[c] = _mm256_blendv_epi8(part, R[c], opaque);
            }
            RA = _mm256_blendv_epi8(A, k255, opaque);
        }
        // Pure black and white are kept out of partly transparent blends.
        const __m256i black = _mm256_cmpeq_epi32(_mm256_or_si256(_mm256_or_si256(R[0], R[1]), R[2]), kZero);
        const __m256i white = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_and_si256(R[0], R[1]), R[2]), k255);
        const __m256i avoid = _mm256_blendv_epi8(k254, kOne, black);
        const __m256i replace = _mm256_or_si256(black, white);
        __m128i out[3];
        for (int c = 0; c < 3; ++c) {
            __m256i v = _mm256_blendv_epi8(R[c], avoid, replace);
            // Opaque and transparent source pixels override the black and white replacement, so
            // they must come after it; the alpha below follows the same two cases.
            v = _mm256_blendv_epi8(v, S[c], full);
            v = _mm256_blendv_epi8(v, D[c], none);
            out[c] = Bytes(v);
        }
        __m256i alpha = _mm256_blendv_epi8(RA, k255, full);
        alpha = _mm256_blendv_epi8(alpha, Da, none);

        const __m128i blueGreen = _mm_unpacklo_epi64(out[0], out[1]);
        const __m128i low = _mm_or_si128(
            _mm_shuffle_epi8(blueGreen, _mm_load_si128(reinterpret_cast<const __m128i*>(kBlendShuffles.joinLow[0]))),
            _mm_shuffle_epi8(out[2], _mm_load_si128(reinterpret_cast<const __m128i*>(kBlendShuffles.joinLow[1]))));
        const __m128i high = _mm_or_si128(
            _mm_shuffle_epi8(blueGreen, _mm_load_si128(reinterpret_cast<const __m128i*>(kBlendShuffles.joinHigh[0]))),
            _mm_shuffle_epi8(out[2], _mm_load_si128(reinterpret_cast<const __m128i*>(kBlendShuffles.joinHigh[1]))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * i), low);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 3 * i + 16), high);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(da + i), Bytes(alpha));
    }
    // Takes the remaining 0 to 7 pixels. Since it continues at i, the loop must leave i at the
    // first pixel not yet done.
    BlendRow(s + 3 * i, sa + i, d + 3 * i, da + i, count - i, true);
}

#endif

// One row into the destination: the wide form when the processor has it,
// the kit's vector switch allows it and the two rows do not overlap.
void BlendRowIntoDestination(unsigned char* s, unsigned char* sa, unsigned char* d, unsigned char* da,
                             std::size_t count)
{
    // Whether two byte ranges share no byte: a + an < b + 1 means that a ends at or before the
    // start of b. std::less orders pointers into different blocks, for which the built-in < gives
    // no guaranteed result.
    const auto apart = [](const unsigned char* a, std::size_t an, const unsigned char* b, std::size_t bn) {
        return std::less<const unsigned char*>()(a + an, b + 1) || std::less<const unsigned char*>()(b + bn, a + 1);
    };
    // The source colour must be clear of both destination planes, since the fast forms read many
    // pixels before they write. Overlapping rows go to BlendRow, which reads and writes one pixel
    // after the other from left to right.
    const bool colourApart = apart(s, 3 * count, d, 3 * count) && apart(s, 3 * count, da, count);
    if (sa == nullptr && colourApart) {
        // An opaque source simply replaces the destination.
        std::memcpy(d, s, 3 * count);
        std::memset(da, 255, count);
        return;
    }
#ifdef RVL_HAVE_WIDE_BLEND
    if (sa != nullptr && colourApart && apart(sa, count, da, count) && apart(sa, count, d, 3 * count)
        && CFGSurfaceKit::WideVectorsAvailable() && CFGSurfaceKit::WideVectorsEnabled()) {
        BlendRowIntoDestinationWide(s, sa, d, da, count);
        return;
    }
#endif
    BlendRow(s, sa, d, da, count, true);
}

}  // namespace

void BlendImageRect(unsigned char* sourceColour, unsigned char* sourceAlpha, int sourceWidth, int sourceHeight,
                    unsigned char* destColour, unsigned char* destAlpha, int destWidth, int destHeight, int left,
                    int top, int right, int bottom, int x, int y, int intoDestination)
{
    BlendImageRectRows(sourceColour, sourceAlpha, sourceWidth, sourceHeight, destColour, destAlpha, destWidth,
                       destHeight, left, top, right, bottom, x, y, intoDestination, nullptr);
}

// x and y count buffer rows and columns from the start of the destination, with no turning of the
// row order. A null source alpha means opaque. With intoDestination zero the result goes into the
// source buffers and the destination is just read.
void BlendImageRectRows(unsigned char* sourceColour, unsigned char* sourceAlpha, int sourceWidth, int sourceHeight,
                        unsigned char* destColour, unsigned char* destAlpha, int destWidth, int destHeight, int left,
                        int top, int right, int bottom, int x, int y, int intoDestination,
                        const std::vector<RowRun>* runs)
{
    if (sourceColour == nullptr || destColour == nullptr || destAlpha == nullptr)
        return;
    const Placement p = Place(sourceWidth, sourceHeight, destWidth, destHeight, left, top, right, bottom, x, y);
    if (p.empty)
        return;
    const std::size_t count = static_cast<std::size_t>(p.x1 - p.x0);
    // Either side can be the recorded picture. The placement is in destination pixels, so it
    // describes the damage when the destination is written; when the recorded picture is the
    // source, the whole of it is noted. The note covers the full placement even where 'runs'
    // leaves rows out.
    if (intoDestination && IsDamageRecorded(destColour, destAlpha))
        NoteDamage(p.x0, p.y0, p.x1, p.y1);
    else if (!intoDestination && IsDamageRecorded(sourceColour, sourceAlpha))
        NoteDamage(0, 0, t_damage.width, t_damage.height);  // the source takes the result
    ForRowsInRuns(p.y0, p.y1, runs, [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t Y = from; Y < to; ++Y) {
            // Taking dx and dy off gives the source pixel. Colour offsets are three times the
            // pixel index and alpha offsets the index itself, so both planes must have the same
            // width.
            const std::size_t si = Index(p.x0 - p.dx, Y - p.dy, sourceWidth);
            const std::size_t di = Index(p.x0, Y, destWidth);
            if (intoDestination)
                BlendRowIntoDestination(sourceColour + 3 * si, sourceAlpha ? sourceAlpha + si : nullptr,
                                        destColour + 3 * di, destAlpha + di, count);
            else
                BlendRow(sourceColour + 3 * si, sourceAlpha ? sourceAlpha + si : nullptr, destColour + 3 * di,
                         destAlpha + di, count, false);
        }
    });
}

namespace {

// The pixels of a colour row; with a scale, each coverage value is first
// mapped through it.
template <bool Scaled>
void BlendColourPixels(const unsigned char* colour, const unsigned char* coverage, const unsigned char* scale,
                       unsigned char* d, unsigned char* destAlpha, std::size_t count)
{
    // One colour stands in for a source row and the coverage for its alpha. The rules are those of
    // BlendRow into the destination: 0 leaves the pixel, 255 replaces it, and other values are
    // composited.
    const std::uint32_t s0 = colour[0], s1 = colour[1], s2 = colour[2];
    for (std::size_t i = 0; i < count; ++i, d += 3) {
        std::uint32_t Sa = coverage[i];
        // The scale must have an entry for each coverage value that occurs, up to 256. The tests
        // for 0 and 255 look at the mapped value, so a scale can turn full coverage into a partial
        // one.
        if constexpr (Scaled)
            Sa = scale[Sa];
        if (Sa == 0)
            continue;
        if (Sa == 255) {
            d[0] = static_cast<unsigned char>(s0);
            d[1] = static_cast<unsigned char>(s1);
            d[2] = static_cast<unsigned char>(s2);
            destAlpha[i] = 255;
            continue;
        }
        std::uint32_t r[3], A;
        if (destAlpha[i] == 255) {
            // Over an opaque pixel, as Composite computes it.
            const std::uint32_t keep = 256 - Sa;
            r[0] = (d[0] * keep + s0 * Sa) >> 8;
            r[1] = (d[1] * keep + s1 * Sa) >> 8;
            r[2] = (d[2] * keep + s2 * Sa) >> 8;
            A = 255;
            if ((r[0] | r[1] | r[2]) == 0)
                r[0] = r[1] = r[2] = 1;
            else if ((r[0] & r[1] & r[2]) == 255)
                r[0] = r[1] = r[2] = 254;
        } else {
            Composite(colour, Sa, d, destAlpha[i], r, &A);
        }
        d[0] = static_cast<unsigned char>(r[0]);
        d[1] = static_cast<unsigned char>(r[1]);
        d[2] = static_cast<unsigned char>(r[2]);
        destAlpha[i] = static_cast<unsigned char>(A);
    }
}

#ifdef RVL_HAVE_WIDE_BLEND
// The same, sixteen pixels at a time where the destination is opaque (the
// colour blended as a source of sixteen such pixels, by the rule over an
// opaque destination, which keeps the alpha); other pixels one by one.
__attribute__((target("avx2"))) void BlendColourPixelsWide(const unsigned char* colour, const unsigned char* coverage,
                                                            const unsigned char* scale, unsigned char* d,
                                                            unsigned char* destAlpha, std::size_t count)
{
    // Sixteen pixels of the colour, kept for the last colour (a text's rows
    // come one call each).
    thread_local unsigned char pattern[48] = {};
    // The start value has its top byte set and a real key never does, so the first call on a
    // thread always fills the pattern, even for white.
    thread_local std::uint32_t patternOf = 0xFFFFFFFFu;
    const std::uint32_t key = colour[0] | (colour[1] << 8) | (colour[2] << 16);
    if (key != patternOf) {
        for (int p = 0; p < 16; ++p)
            std::memcpy(pattern + 3 * p, colour, 3);
        patternOf = key;
    }
    const __m128i k255 = _mm_set1_epi8(static_cast<char>(0xFF));
    // Sixteen pixels from 'cover' (already mapped through the scale); the
    // last ones of a row go through copies padded with uncovered pixels.
    const auto block = [&](const unsigned char* cover, unsigned char* dc, unsigned char* da, std::size_t n) {
        // The zeros after the first n entries count as uncovered, so the padding pixels of a short
        // block are left out of the blend.
        unsigned char mapped[16] = {};
        if (scale != nullptr || n < 16) {
            for (std::size_t p = 0; p < n; ++p)
                mapped[p] = scale != nullptr ? scale[cover[p]] : cover[p];
            cover = mapped;
        }
        if (n < 16) {
            unsigned char colours[48], alphas[16];
            std::memcpy(colours, dc, 3 * n);
            // The padding counts as opaque, so the test below depends on the n real pixels alone.
            std::memset(alphas, 255, sizeof alphas);
            std::memcpy(alphas, da, n);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphas));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, k255)) != 0xFFFF) {
                // The coverage has been mapped already, so the unscaled form is used; the scaled
                // one would apply the scale twice. This works on the row itself, not on the
                // copies.
                BlendColourPixels<false>(colour, cover, nullptr, dc, da, n);
                return;
            }
            Blend16OverOpaque(pattern, cover, colours);
            // Just the n real pixels go back. The alphas need no copy, since this branch requires
            // them to be 255 and the blend keeps them so.
            std::memcpy(dc, colours, 3 * n);
            return;
        }
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(da));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, k255)) == 0xFFFF)
            Blend16OverOpaque(pattern, cover, dc);
        else
            BlendColourPixels<false>(colour, cover, nullptr, dc, da, 16);
    };
    // The scale keeps 0 at 0: uncovered pixels are skipped before it.
    const auto uncovered = [&](std::size_t at, std::size_t n) {
        // The vector load reads sixteen bytes, so it is kept for full blocks; a shorter tail is
        // tested byte by byte and not read past its end.
        if (n == 16)
            return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + at)),
                                                    _mm_setzero_si128()))
                == 0xFFFF;
        return std::all_of(coverage + at, coverage + at + n, [](unsigned char c) { return c == 0; });
    };
    for (std::size_t i = 0; i < count; i += 16) {
        const std::size_t n = std::min<std::size_t>(16, count - i);
        if (!uncovered(i, n))
            block(coverage + i, d + 3 * i, destAlpha + i, n);
    }
}
#endif

void BlendColourRowOf(const unsigned char* colour, const unsigned char* coverage, const unsigned char* scale,
                      unsigned char* destColour, unsigned char* destAlpha, std::size_t count)
{
#ifdef RVL_HAVE_WIDE_BLEND
    // The wide form skips uncovered blocks before it applies the scale, which is right only if the
    // scale maps 0 to 0. A scale that gives uncovered pixels some alpha takes the scalar path,
    // which maps first and tests afterwards.
    if ((scale == nullptr || scale[0] == 0) && CFGSurfaceKit::WideVectorsAvailable()
        && CFGSurfaceKit::WideVectorsEnabled()) {
        BlendColourPixelsWide(colour, coverage, scale, destColour, destAlpha, count);
        return;
    }
#endif
    if (scale == nullptr)
        BlendColourPixels<false>(colour, coverage, nullptr, destColour, destAlpha, count);
    else
        BlendColourPixels<true>(colour, coverage, scale, destColour, destAlpha, count);
}

// Like the damage record, this is kept per thread, and the list behind 'read' must stay alive
// while the record is installed.
thread_local PictureRowsRead t_rowsRead;

// Whether a row starting at 'dest' lies in a row of the recorded picture
// that nothing reads.
bool RowUnread(const unsigned char* dest) noexcept
{
    const PictureRowsRead& r = t_rowsRead;
    // Without a complete record the answer is false, so drawing goes ahead. Doubt is settled
    // towards drawing below too: a pointer outside the picture or a row beyond the list counts as
    // read.
    if (r.colour == nullptr || r.read == nullptr || r.rowBytes == 0)
        return false;
    // The addresses are compared as integers because 'dest' may point into another buffer, where
    // subtracting pointers is undefined.
    const auto at = reinterpret_cast<std::uintptr_t>(dest), base = reinterpret_cast<std::uintptr_t>(r.colour);
    if (at < base || at - base >= r.rowBytes * r.rows)
        return false;
    // Any byte within the row will do, not just its first: with rowBytes 300, an offset of 650
    // falls in row 2.
    const std::size_t row = (at - base) / r.rowBytes;
    return row < r.read->size() && !(*r.read)[row];
}

}  // namespace

// For code that writes the picture without going through the rectangle functions, such as users of
// BlendColourRow, which notes nothing itself. Buffers other than the recorded ones are ignored, so
// it can be called for any target.
void NotePictureDamage(const unsigned char* colour, const unsigned char* alpha, std::int32_t x0, std::int32_t y0,
                       std::int32_t x1, std::int32_t y1)
{
    if (IsDamageRecorded(colour, alpha))
        NoteDamage(x0, y0, x1, y1);
}

// Returns the record that was in force so that the caller can put it back when done; nested
// recordings then work. Leaving a record installed after its list is gone would make the next note
// write through a dangling pointer.
PictureDamage ExchangePictureDamage(const PictureDamage& next)
{
    const PictureDamage previous = t_damage;
    t_damage = next;
    return previous;
}

// Follows the same exchange and restore pattern as the damage record, but is independent of it:
// changing one does not touch the other.
PictureRowsRead ExchangePictureRowsRead(const PictureRowsRead& next)
{
    const PictureRowsRead previous = t_rowsRead;
    t_rowsRead = next;
    return previous;
}

// 'destColour' must point at the first pixel to draw and 'destAlpha' at the same pixel's alpha;
// there is no clipping, so the caller keeps 'count' within the row. The unread test goes by the
// colour pointer, and a skipped row keeps its old alpha too.
void BlendColourRow(const unsigned char* colour, const unsigned char* coverage, unsigned char* destColour,
                    unsigned char* destAlpha, std::size_t count)
{
    if (colour == nullptr || coverage == nullptr || destColour == nullptr || destAlpha == nullptr
        || RowUnread(destColour))
        return;
    BlendColourRowOf(colour, coverage, nullptr, destColour, destAlpha, count);
}

// A null scale behaves like the form without one. Otherwise each coverage value is looked up in it
// before blending, so one set of coverage can be drawn fainter.
void BlendColourRow(const unsigned char* colour, const unsigned char* coverage, const unsigned char* scale,
                    unsigned char* destColour, unsigned char* destAlpha, std::size_t count)
{
    if (colour == nullptr || coverage == nullptr || destColour == nullptr || destAlpha == nullptr
        || RowUnread(destColour))
        return;
    BlendColourRowOf(colour, coverage, scale, destColour, destAlpha, count);
}

void TintBlendImage(unsigned char* sourceColour, unsigned char* sourceAlpha, const unsigned char* tintMask,
                    int width, int height, unsigned char* destColour, unsigned char* destAlpha, int destWidth,
                    int destHeight, unsigned int tintColour, int x, int y)
{
    TintBlendImageRect(sourceColour, sourceAlpha, tintMask, width, height, destColour, destAlpha, destWidth,
                       destHeight, 0, 0, width, height, tintColour, x, y);
}

// Makes a new colour buffer the size of the source and leaves the source unchanged. *out must be
// null on entry, as AllocImageBuffer requires, and the caller frees it with FreeImageBuffer. No
// alpha is produced, so the piece is blended with the source's own plane.
HRESULT TintPiece(const unsigned char* sourceColour, const unsigned char* tintMask, int width, int height,
                  unsigned int tintColour, unsigned char** out)
{
    if (sourceColour == nullptr || tintMask == nullptr || out == nullptr)
        return E_INVALIDARG;
    // The tint comes as 0x00BBGGRR; the fill takes 0x00RRGGBB so that the
    // buffer holds blue, green, red.
    const int fill = static_cast<int>(((tintColour & 0xFF) << 16) | (tintColour & 0xFF00) | ((tintColour >> 16) & 0xFF));
    // For a tint of 0x000000FF (red) the fill is 0x00FF0000, stored as 0, 0, 255. Its top byte is
    // always zero, so no tint can be taken for the special fill -1.
    const HRESULT hr = AllocImageBuffer(out, width, height, 24, fill);
    if (FAILED(hr))
        return hr;
    // The buffer has to hold the tint already, as it goes in as the first argument and comes out
    // as the mixed picture. The count covers the whole source, so the mask needs an entry for each
    // of its pixels.
    CFGSurfaceKit::MixThroughMask(*out, sourceColour, tintMask,
                                  static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return S_OK;
}

void TintBlendImageRect(unsigned char* sourceColour, unsigned char* sourceAlpha, const unsigned char* tintMask,
                        int sourceWidth, int sourceHeight, unsigned char* destColour, unsigned char* destAlpha,
                        int destWidth, int destHeight, int left, int top, int right, int bottom,
                        unsigned int tintColour, int x, int y)
{
    if (sourceColour == nullptr || destColour == nullptr || destAlpha == nullptr)
        return;
    // Without a mask the tint colour is not used and the source is drawn as it is.
    if (tintMask == nullptr) {
        BlendImageRect(sourceColour, sourceAlpha, sourceWidth, sourceHeight, destColour, destAlpha, destWidth,
                       destHeight, left, top, right, bottom, x, y, 1);
        return;
    }
    // The whole source is tinted even if a small part is drawn, which lets the same rectangle and
    // alpha plane serve unchanged below. The real source height is needed here: a height of 0,
    // which Place accepts as unknown, makes the allocation fail and nothing is drawn.
    unsigned char* mixed = nullptr;
    if (FAILED(TintPiece(sourceColour, tintMask, sourceWidth, sourceHeight, tintColour, &mixed)))
        return;
    BlendImageRect(mixed, sourceAlpha, sourceWidth, sourceHeight, destColour, destAlpha, destWidth, destHeight,
                   left, top, right, bottom, x, y, 1);
    FreeImageBuffer(&mixed);
}

void CutOutByMask(const unsigned char* mask, int maskWidth, int maskHeight, unsigned char* dest, int destWidth,
                  int destHeight, int x, int y)
{
    CutOutByMaskRect(mask, maskWidth, maskHeight, dest, destWidth, destHeight, 0, 0, maskWidth, maskHeight, x, y);
}

void CutOutByMaskRect(const unsigned char* mask, int maskWidth, int maskHeight, unsigned char* dest,
                      int destWidth, int destHeight, int left, int top, int right, int bottom, int x, int y)
{
    CutOutByMaskRectRows(mask, maskWidth, maskHeight, dest, destWidth, destHeight, left, top, right, bottom, x, y,
                         nullptr);
}

// Sets the destination to 0 where the mask bit is set and leaves it alone elsewhere. The
// destination is a plane of one byte per pixel, and it is matched against the recorded alpha
// plane, not the colour buffer.
void CutOutByMaskRectRows(const unsigned char* mask, int maskWidth, int maskHeight, unsigned char* dest,
                          int destWidth, int destHeight, int left, int top, int right, int bottom, int x, int y,
                          const std::vector<RowRun>* runs)
{
    if (mask == nullptr || dest == nullptr)
        return;
    const Placement p = Place(maskWidth, maskHeight, destWidth, destHeight, left, top, right, bottom, x, y);
    if (p.empty)
        return;
    // Mask rows are padded to whole bytes, so the step comes from the full mask width even when a
    // narrow part is cut.
    const std::int64_t rowBytes = (static_cast<std::int64_t>(maskWidth) + 7) / 8;
    if (IsDamageRecorded(nullptr, dest))
        NoteDamage(p.x0, p.y0, p.x1, p.y1);
    ForRowsInRuns(p.y0, p.y1, runs, [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t Y = from; Y < to; ++Y) {
            const unsigned char* row = mask + (Y - p.dy) * rowBytes;
            // Points at column 0 of the row, so that X can index it directly while 'bit' follows
            // in the mask.
            unsigned char* out = dest + Index(0, Y, destWidth);
            for (std::int64_t X = p.x0; X < p.x1;) {
                const std::int64_t bit = X - p.dx;
                // Whole mask bytes at once: none set leaves eight pixels, all set clears them.
                if ((bit & 7) == 0 && X + 8 <= p.x1) {
                    // Taken when the mask position starts a byte and eight pixels remain, so
                    // neither memset nor the step passes x1. A byte with mixed bits falls through
                    // to the single-pixel code, which then handles its eight pixels one by one.
                    const unsigned char bits = row[bit >> 3];
                    if (bits == 0 || bits == 0xFF) {
                        if (bits != 0)
                            std::memset(out + X, 0, 8);
                        X += 8;
                        continue;
                    }
                }
                // The leftmost pixel is the highest bit. Pixel 10 is in byte 1 under 0x80 >> 2 =
                // 0x20.
                if (row[bit >> 3] & (0x80 >> (bit & 7)))
                    out[X] = 0;
                ++X;
            }
        }
    });
}

void ScaleAlphaByChannel(const unsigned char* source, int sourceWidth, int sourceHeight, int channel,
                         unsigned char* destAlpha, int destWidth, int destHeight, int x, int y)
{
    ScaleAlphaByChannelRect(source, sourceWidth, sourceHeight, channel, destAlpha, destWidth, destHeight, 0, 0,
                            sourceWidth, sourceHeight, x, y);
}

// Channels 0 to 2 pick a byte of a source with three bytes per pixel; 3 means that the source is
// itself a plane of one byte per pixel. The buffer passed must match, since the two are indexed
// differently. Any other channel does nothing.
void ScaleAlphaByChannelRect(const unsigned char* source, int sourceWidth, int sourceHeight, int channel,
                             unsigned char* destAlpha, int destWidth, int destHeight, int left, int top, int right,
                             int bottom, int x, int y)
{
    if (source == nullptr || destAlpha == nullptr || channel < 0 || channel > 3)
        return;
    const Placement p = Place(sourceWidth, sourceHeight, destWidth, destHeight, left, top, right, bottom, x, y);
    if (p.empty)
        return;
    if (IsDamageRecorded(nullptr, destAlpha))
        NoteDamage(p.x0, p.y0, p.x1, p.y1);
    for (std::int64_t Y = p.y0; Y < p.y1; ++Y) {
        for (std::int64_t X = p.x0; X < p.x1; ++X) {
            const std::size_t si = Index(X - p.dx, Y - p.dy, sourceWidth);
            const int v = channel == 3 ? source[si] : source[3 * si + static_cast<std::size_t>(channel)];
            unsigned char& a = destAlpha[Index(X, Y, destWidth)];
            // Values of 254 and 255 leave the alpha as it is, and 0 clears it. Between them the
            // product is shifted down: alpha 200 with value 128 gives 25600 >> 8 = 100. Dividing
            // by 256 rounds down slightly, so 255 with 253 gives 252.
            if (v == 0)
                a = 0;
            else if (v < 254)
                a = static_cast<unsigned char>((a * v) >> 8);
        }
    }
}
