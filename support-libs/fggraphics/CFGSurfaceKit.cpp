/*
 * Owns a table of surfaces known by handle and draws on the selected one, sharing one colour,
 * position, justification and font between the calls. A caller allocates a surface, selects it,
 * sets that state and then fills, draws lines, pictures or text; without a selected surface the
 * drawing calls do nothing. Finished pixels go to another surface through CopyRegion or to the
 * device through CopyToDevice and StretchToDevice. Solid runs end in FillPixels and weighted ones
 * in MixPixels. Code that addresses pixels directly settles the lent rows it touches first,
 * because PixelAt does not see them.
 */
#include "support-libs/fggraphics/CFGSurfaceKit.h"

#include "platform/imaging/CImageResampler.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline std::uint8_t MixByte(std::uint32_t top, std::uint32_t bottom, std::uint32_t weight) noexcept
{
    return CFGSurfaceKit::MixChannel(static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom),
                                     static_cast<std::uint8_t>(weight));
}

// Pixels handled per pass of the alpha-expanding loops (the expanded weights
// live on the stack).
constexpr std::size_t kChunkPixels = 512;

// dst[i] = mix of top[i] over dst[i] with weight[i], for 'count' bytes. A flat
// loop of byte arithmetic without calls or divisions, which the compiler turns
// into vector code.
inline void MixBytes(std::uint8_t* __restrict dst, const std::uint8_t* __restrict top,
                     const std::uint8_t* __restrict weight, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = CFGSurfaceKit::MixChannel(top[i], dst[i], weight[i]);
}

// Colour bytes of 'pixels' pixels mixed through one weight per pixel, in
// chunks whose weights are first spread to one per byte. Baseline form: each
// weight is stored as the 4-byte word w × 0x01010101, whose last byte the next
// pixel overwrites (hence one spare byte).
void MixPixelsBaseline(std::uint8_t* dst, const std::uint8_t* top, const std::uint8_t* weight,
                       std::size_t pixels) noexcept
{
    // The last pixel of a full chunk, 511, stores its word at bytes 1533 to 1536, so 1537 bytes
    // are needed. A weight of 0x40 becomes the word 0x40404040, the same in either byte order.
    std::uint8_t expanded[3 * kChunkPixels + 1];
    while (pixels > 0) {
        const std::size_t n = std::min(pixels, kChunkPixels);
        for (std::size_t p = 0; p < n; ++p) {
            const std::uint32_t w = weight[p] * 0x01010101u;
            std::memcpy(expanded + 3 * p, &w, sizeof w);
        }
        MixBytes(dst, top, expanded, 3 * n);
        dst += 3 * n;
        top += 3 * n;
        weight += n;
        pixels -= n;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Defined only where the compiler knows the target attribute and the processor test used below;
// other builds have the baseline loop alone.
#define RVL_HAVE_WIDE_MIX 1
// The same for processors with 256-bit integer vectors, where the byte-wise
// spreading of the weights becomes byte shuffles.
__attribute__((target("avx2"))) void MixPixelsWide(std::uint8_t* dst, const std::uint8_t* top,
                                                   const std::uint8_t* weight, std::size_t pixels) noexcept
{
    // No spare byte is needed, as each pixel stores just its own three weights: 3 × 512 = 1536
    // bytes at most.
    std::uint8_t expanded[3 * kChunkPixels];
    while (pixels > 0) {
        const std::size_t n = std::min(pixels, kChunkPixels);
        for (std::size_t p = 0; p < n; ++p) {
            const std::uint8_t w = weight[p];
            expanded[3 * p] = w;
            expanded[3 * p + 1] = w;
            expanded[3 * p + 2] = w;
        }
        // The mixing loop stands here in full so that it is compiled for this function's target; a
        // call to MixBytes that was not inlined would run in baseline form.
        std::uint8_t* __restrict d = dst;
        const std::uint8_t* __restrict t = top;
        for (std::size_t i = 0; i < 3 * n; ++i)
            d[i] = CFGSurfaceKit::MixChannel(t[i], d[i], expanded[i]);
        dst += 3 * n;
        top += 3 * n;
        weight += n;
        pixels -= n;
    }
}
#endif

bool CpuHasWideVectors() noexcept
{
#ifdef RVL_HAVE_WIDE_MIX
    // The processor is asked once, on the first call, and the answer is kept for the rest of the
    // run.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

// One switch for the whole process. Relaxed access is enough: it guards no other data, and both
// loops give the same bytes, so a thread that sees a change late differs only in speed.
std::atomic<bool> g_wideVectorsEnabled{true};

void MixPixelRun(std::uint8_t* dst, const std::uint8_t* top, const std::uint8_t* weight, std::size_t pixels,
                 bool wide) noexcept
{
#ifdef RVL_HAVE_WIDE_MIX
    // The caller must have made sure that the processor has AVX2, since the wide loop's
    // instructions cannot run without it.
    if (wide) {
        MixPixelsWide(dst, top, weight, pixels);
        return;
    }
#else
    (void)wide;
#endif
    MixPixelsBaseline(dst, top, weight, pixels);
}

// Length of the run of bytes equal to 'value' at the start of p (at most n),
// eight bytes at a time.
inline std::size_t RunOf(const std::uint8_t* p, std::size_t n, std::uint8_t value) noexcept
{
    // The product repeats the byte eight times, so one comparison tests eight weights.
    const std::uint64_t all = value * 0x0101010101010101ull;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, sizeof v);
        if (v != all)
            break;
    }
    // Finishes both a block that differed somewhere and a tail of under eight bytes: for 11 equal
    // bytes the loop above stops at 8 and this one adds 3.
    while (i < n && p[i] == value)
        ++i;
    return i;
}

inline bool AllOpaque(const std::uint8_t* alpha, std::size_t n) noexcept
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Every 16 bytes and-ed together: all of them 255 leaves all bits set.
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
    // Starting from all ones lets inputs under 16 bytes pass the vector test, so that the loop at
    // the end decides alone. A single 254 among the bytes clears a bit that no later and-step can
    // set again.
    __m128i all = ones;
    for (; i + 16 <= n; i += 16)
        all = _mm_and_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, ones)) != 0xFFFF)
        return false;
#endif
    for (; i < n; ++i)
        if (alpha[i] != 255)
            return false;
    return true;
}

// A weight of 255 gives the top pixel and one of 0 keeps the bottom one
// (MixChannel is exact at both ends), so runs of either are copied or
// skipped and only the pixels between are mixed.
void MixPixels(std::uint8_t* dst, const std::uint8_t* top, const std::uint8_t* weight, std::size_t pixels) noexcept
{
#ifdef RVL_HAVE_WIDE_MIX
    const bool wide = CpuHasWideVectors() && g_wideVectorsEnabled.load(std::memory_order_relaxed);
#else
    const bool wide = false;
#endif
    // Runs shorter than this are mixed with their neighbours.
    constexpr std::size_t kShortestRun = 16;
    // Pixels before mixFrom are finished; those from mixFrom up to i still wait to be mixed in one
    // go. Take weights of 20 × 255, 5 × 128, 4 × 255, 6 × 128 and 30 × 0: the first 20 pixels are
    // copied, the next 15 are mixed together because the run of 4 is too short to split them, and
    // the last 30 are left alone.
    std::size_t i = 0, mixFrom = 0;
    const auto flush = [&](std::size_t end) {
        if (end > mixFrom)
            MixPixelRun(dst + 3 * mixFrom, top + 3 * mixFrom, weight + mixFrom, end - mixFrom, wide);
    };
    while (i < pixels) {
        const std::uint8_t w = weight[i];
        if (w != 0 && w != 255) {
            ++i;
            continue;
        }
        const std::size_t run = RunOf(weight + i, pixels - i, w);
        // A short run that reaches the end is still copied or skipped, since no pixels follow with
        // which it could be mixed.
        if (run < kShortestRun && i + run < pixels) {
            i += run;
            continue;
        }
        flush(i);
        if (w == 255)
            std::memcpy(dst + 3 * i, top + 3 * i, 3 * run);
        i += run;
        mixFrom = i;
    }
    flush(pixels);
}

// The widest row a rectangle fill copies from its first row rather than
// filling it with the pattern.
constexpr std::size_t kCopiedRowPixels = 64;

// Writes 'pixels' copies of a blue, green, red triple with stores only (a
// fill that reads back what it wrote moves twice the bytes): the start up
// to a 16-byte boundary byte by byte, then 48 bytes (16 pixels) at a time
// from three registers holding the pattern at that phase, then the rest.
void FillPixels(std::uint8_t* out, std::size_t pixels, std::uint8_t b, std::uint8_t g, std::uint8_t r) noexcept
{
    const std::size_t bytes = 3 * pixels;
    if (bytes == 0)
        return;
    const std::uint8_t triple[3] = {b, g, r};
    std::size_t i = 0;
    // Bytes up to the next 16-byte boundary: an address ending in 5 needs 11, an aligned one 0.
    // The aligned stores below fault on any other address. The outer minimum covers fills that end
    // before the boundary.
    const std::size_t head = std::min<std::size_t>(bytes, (16 - reinterpret_cast<std::uintptr_t>(out) % 16) % 16);
    for (; i < head; ++i)
        out[i] = triple[i % 3];
    // The pattern as it continues from byte i.
    alignas(16) std::uint8_t window[48];
    // After a head of 11 bytes the phase is 11 % 3 = 2, so the window starts with red and goes on
    // with blue and green.
    for (std::size_t k = 0; k < sizeof window; ++k)
        window[k] = triple[(i + k) % 3];
#if defined(__SSE2__)
    const __m128i p0 = _mm_load_si128(reinterpret_cast<const __m128i*>(window));
    const __m128i p1 = _mm_load_si128(reinterpret_cast<const __m128i*>(window + 16));
    const __m128i p2 = _mm_load_si128(reinterpret_cast<const __m128i*>(window + 32));
    for (; i + 48 <= bytes; i += 48) {
        _mm_store_si128(reinterpret_cast<__m128i*>(out + i), p0);
        _mm_store_si128(reinterpret_cast<__m128i*>(out + i + 16), p1);
        _mm_store_si128(reinterpret_cast<__m128i*>(out + i + 32), p2);
    }
#else
    for (; i + 48 <= bytes; i += 48)
        std::memcpy(out + i, window, sizeof window);
#endif
    // The rest continues the same phase (48 is a multiple of 3).
    std::memcpy(out + i, window, bytes - i);
}

}  // namespace

CFGSurfaceKit& CFGSurfaceKit::Instance()
{
    // Built on the first call. The language makes that construction safe between threads, but it
    // does not order later use of the kit.
    static CFGSurfaceKit kit;
    return kit;
}

std::recursive_mutex& CFGSurfaceKit::RenderMutex()
{
    // Recursive, so that a thread already holding it can take it again in a nested call. The
    // methods below do not lock it themselves.
    static std::recursive_mutex mutex;
    return mutex;
}

HRESULT CFGSurfaceKit::SetDepth(std::int32_t bitsPerPixel) noexcept
{
    // The pixel code works on three bytes per pixel throughout, so no other depth is accepted.
    if (bitsPerPixel != 24)
        return E_INVALIDARG;
    m_depth = bitsPerPixel;
    return S_OK;
}

std::int32_t CFGSurfaceKit::AllocSurface(std::int32_t width, std::int32_t height)
{
    if (m_depth != 24)
        return kAllocBadDepth;
    if (width < 1 || height < 1 || width > CFGSurface::kMaxSide || height > CFGSurface::kMaxSide)
        return kAllocBadSize;
    // The lowest free handle is used, so a number given back through FreeSurface can soon name a
    // different surface. Allocating does not select; SelectSurface has to follow before drawing.
    for (std::int32_t handle = 0; handle < kMaxSurfaces; ++handle) {
        if (m_surfaces[handle])
            continue;
        std::unique_ptr<CFGSurface> surface(new (std::nothrow) CFGSurface);
        // The size has passed the same limits above, so a failure here means that memory ran out.
        if (!surface || FAILED(surface->Create(width, height)))
            return kAllocNoMemory;
        m_surfaces[handle] = std::move(surface);
        return handle;
    }
    return kAllocNoHandle;
}

HRESULT CFGSurfaceKit::FreeSurface(std::int32_t handle) noexcept
{
    if (handle < 0 || handle >= kMaxSurfaces || !m_surfaces[handle])
        return E_INVALIDARG;
    m_surfaces[handle].reset();
    // A handle left selected would point drawing at an empty slot, or at an unrelated surface once
    // the number is used again.
    if (m_current == handle)
        m_current = -1;
    return S_OK;
}

HRESULT CFGSurfaceKit::SelectSurface(std::int32_t handle) noexcept
{
    if (handle < 0 || handle >= kMaxSurfaces || !m_surfaces[handle])
        return E_INVALIDARG;
    m_current = handle;  // the surface's own clip comes with it
    return S_OK;
}

CFGSurface* CFGSurfaceKit::GetSurface(std::int32_t handle) noexcept
{
    if (handle < 0 || handle >= kMaxSurfaces)
        return nullptr;
    return m_surfaces[handle].get();
}

void CFGSurfaceKit::FillSurface() noexcept
{
    CFGSurface* surface = Current();
    if (!surface)
        return;
    // A row still lent would go on reading the lender's bytes and hide the fill. The clip plays no
    // part here; FillRect is the call that keeps to it.
    surface->SettleLentRows();
    const std::uint8_t b = m_color & 0xFF, g = (m_color >> 8) & 0xFF, r = (m_color >> 16) & 0xFF;
    // Rows are contiguous, padding included: one run over the whole block.
    FillPixels(surface->PixelAt(0, 0),
               static_cast<std::size_t>(surface->PaddedWidth()) * static_cast<std::size_t>(surface->Height()), b, g,
               r);
}

void CFGSurfaceKit::FillRect(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY) noexcept
{
    CFGSurface* surface = Current();
    if (!surface)
        return;
    surface->SettleLentRows();
    // After this cut the limits lie inside the surface, as the clip does, so the addresses below
    // are valid. An empty clip of 0 to -1 leaves minX above maxX and nothing is drawn.
    minX = std::max(minX, surface->ClipMinX());
    maxX = std::min(maxX, surface->ClipMaxX());
    minY = std::max(minY, surface->ClipMinY());
    maxY = std::min(maxY, surface->ClipMaxY());
    if (minX > maxX || minY > maxY)
        return;
    const std::uint8_t b = m_color & 0xFF, g = (m_color >> 8) & 0xFF, r = (m_color >> 16) & 0xFF;
    const std::size_t rowPixels = static_cast<std::size_t>(maxX - minX + 1);
    // A width of 8 has no padding, so its rows follow on directly. A width of 6 is stored in rows
    // of 8, and a single run would slip by two pixels with each row.
    if (minX == 0 && maxX == surface->Width() - 1 && surface->PaddedWidth() == surface->Width()) {
        // Whole rows without padding: one run.
        FillPixels(surface->PixelAt(0, minY), rowPixels * static_cast<std::size_t>(maxY - minY + 1), b, g, r);
        return;
    }
    if (rowPixels > kCopiedRowPixels) {
        for (std::int32_t y = minY; y <= maxY; ++y)
            FillPixels(surface->PixelAt(minX, y), rowPixels, b, g, r);
        return;
    }
    // Narrow rows (a page's margins, frames): the first row is filled and the
    // others copied from it, as setting the pattern up for each row would
    // cost more than the row itself.
    std::uint8_t* const first = surface->PixelAt(minX, minY);
    FillPixels(first, rowPixels, b, g, r);
    for (std::int32_t y = minY + 1; y <= maxY; ++y)
        std::memcpy(surface->PixelAt(minX, y), first, 3 * rowPixels);
}

void CFGSurfaceKit::GetClip(std::int32_t* minX, std::int32_t* maxX, std::int32_t* minY,
                            std::int32_t* maxY) const noexcept
{
    // With nothing selected the answer is 0 to -1 both ways, an empty range that a caller can loop
    // over without a special case. Null outputs are skipped.
    const CFGSurface* surface = (m_current >= 0) ? m_surfaces[m_current].get() : nullptr;
    if (minX)
        *minX = surface ? surface->ClipMinX() : 0;
    if (maxX)
        *maxX = surface ? surface->ClipMaxX() : -1;
    if (minY)
        *minY = surface ? surface->ClipMinY() : 0;
    if (maxY)
        *maxY = surface ? surface->ClipMaxY() : -1;
}

void CFGSurfaceKit::SetClip(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY) noexcept
{
    if (CFGSurface* surface = Current())
        surface->SetClip(minX, maxX, minY, maxY);
}

void CFGSurfaceKit::PutPixel(CFGSurface& surface, std::int32_t x, std::int32_t y) noexcept
{
    // The clip never reaches outside the surface, so this test also keeps the address below in
    // bounds.
    if (!surface.InClip(x, y))
        return;
    // Only the touched row is copied in; other lent rows stay lent.
    surface.SettleRow(y);
    std::uint8_t* p = surface.PixelAt(x, y);
    p[0] = m_color & 0xFF;
    p[1] = (m_color >> 8) & 0xFF;
    p[2] = (m_color >> 16) & 0xFF;
}

void CFGSurfaceKit::DrawLine(std::int32_t x, std::int32_t y, std::uint16_t pattern, bool dashed) noexcept
{
    // The position moves before any early return, so a chain of LineTo calls goes on from the
    // right point even when one line is not drawn.
    const std::int32_t x0 = m_x, y0 = m_y;
    m_x = x;
    m_y = y;
    CFGSurface* surface = Current();
    if (!surface)
        return;
    auto wild = [](std::int32_t v) { return v > kMaxLineCoordinate || v < -kMaxLineCoordinate; };
    // Keeps the walk below, and with it the error sums, to at most twice kMaxLineCoordinate in
    // each direction.
    if (wild(x0) || wild(y0) || wild(x) || wild(y))
        return;
    // Drops lines whose bounding box misses the clip. A slanted line can pass this test and still
    // miss, so PutPixel checks each pixel as well.
    if (std::max(x0, x) < surface->ClipMinX() || std::min(x0, x) > surface->ClipMaxX()
        || std::max(y0, y) < surface->ClipMinY() || std::min(y0, y) > surface->ClipMaxY())
        return;
    // Bresenham from the old position to the new one, both ends included.
    const std::int32_t dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const std::int32_t sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // From (0, 0) to (3, 1), dx is 3, dy is -1 and the error starts at 2. The walk visits (0, 0),
    // (1, 0), (2, 1) and (3, 1), stepping down only once twice the error is no more than dx.
    std::int32_t error = dx + dy;
    std::int32_t px = x0, py = y0;
    std::uint16_t bits = pattern;
    for (;;) {
        if (!dashed || (bits & 0x8000))
            PutPixel(*surface, px, py);
        // Rotating left brings the pattern back after 16 pixels: 0xF0F0 draws four and skips four.
        // It also turns for clipped pixels, so the dashes stay in place whatever the clip.
        bits = static_cast<std::uint16_t>((bits << 1) | (bits >> 15));
        if (px == x && py == y)
            break;
        const std::int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += sx;
        }
        if (twice <= dx) {
            error += dx;
            py += sy;
        }
    }
}

void CFGSurfaceKit::LineTo(std::int32_t x, std::int32_t y) noexcept
{
    DrawLine(x, y, 0xFFFF, false);
}

void CFGSurfaceKit::DashedLineTo(std::int32_t x, std::int32_t y, std::uint16_t pattern) noexcept
{
    DrawLine(x, y, pattern, true);
}

void CFGSurfaceKit::DisplayImage(const std::uint8_t* pixels, std::int32_t width, std::int32_t height) noexcept
{
    // Without alpha each row counts as opaque, so it is copied or lent and never mixed.
    DisplayImageAlpha(pixels, nullptr, width, height);
}

void CFGSurfaceKit::DisplayImageAlpha(const std::uint8_t* pixels, const std::uint8_t* alpha, std::int32_t width,
                                      std::int32_t height) noexcept
{
    CFGSurface* surface = Current();
    if (!surface || !pixels || width < 1 || height < 1)
        return;
    // Buffer row r (0 = bottom) lands on surface row m_y - r.
    const std::int64_t firstX = std::max<std::int64_t>(m_x, surface->ClipMinX());
    // Added in 64 bits, as a position near the end of the 32-bit range plus the width would
    // overflow.
    const std::int64_t lastX = std::min<std::int64_t>(static_cast<std::int64_t>(m_x) + width - 1, surface->ClipMaxX());
    if (firstX > lastX)
        return;
    for (std::int32_t r = 0; r < height; ++r) {
        const std::int64_t y = static_cast<std::int64_t>(m_y) - r;
        // Rows climb the surface as r grows, so the first one above the clip ends the loop, while
        // those below it are only passed over. With m_y = 9, a height of 10 and clip rows 0 to 7,
        // r = 0 and 1 are skipped and r = 2 to 9 land on rows 7 to 0.
        if (y < surface->ClipMinY())
            break;
        if (y > surface->ClipMaxY() || !surface->IsRowSampled(static_cast<std::int32_t>(y)))
            continue;
        // Skips the pixels cut off on the left: with m_x = -3, firstX = 0 and a width of 10, row 2
        // starts at pixel 2 × 10 + 3 = 23.
        const std::size_t first = static_cast<std::size_t>(r) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(firstX - m_x);
        const std::size_t count = static_cast<std::size_t>(lastX - firstX + 1);
        // A whole opaque row is lent where the surface's reader takes that.
        if (surface->TakesLentPictureRows() && firstX == 0 && count == static_cast<std::size_t>(surface->Width())
            && (alpha == nullptr || AllOpaque(alpha + first, count))) {
            // Only the address is kept, so the picture must stay in place and unchanged until the
            // row is settled or forgotten.
            surface->LendRow(static_cast<std::int32_t>(y), pixels + 3 * first);
            continue;
        }
        // An earlier picture may have lent this row. Its bytes must be in the surface first,
        // because mixing reads what lies beneath and a narrower picture leaves the rest of the row
        // showing.
        surface->SettleRow(static_cast<std::int32_t>(y));
        std::uint8_t* out = surface->PixelAt(static_cast<std::int32_t>(firstX), static_cast<std::int32_t>(y));
        if (alpha)
            MixPixels(out, pixels + 3 * first, alpha + first, count);
        else
            std::memcpy(out, pixels + 3 * first, 3 * count);
    }
}

HRESULT CFGSurfaceKit::CopyRegion(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY,
                                  std::int32_t x, std::int32_t bottomY, std::int32_t source,
                                  std::int32_t destination)
{
    CFGSurface* from = GetSurface(source);
    CFGSurface* to = GetSurface(destination);
    if (!from || !to)
        return E_INVALIDARG;
    // Rows are addressed through PixelAt below, which would miss bytes lent to either surface.
    from->SettleLentRows();
    to->SettleLentRows();
    // Destination of source pixel (sx, sy): (x + sx - minX, bottomY - (maxY - sy)).
    const std::int64_t offsetX = static_cast<std::int64_t>(x) - minX;
    // bottomY is where source row maxY lands: with maxY = 20 and bottomY = 50 the offset is 30, so
    // source row 12 goes to row 42.
    const std::int64_t offsetY = static_cast<std::int64_t>(bottomY) - maxY;
    std::int64_t x0 = std::max<std::int64_t>(minX, 0), x1 = std::min<std::int64_t>(maxX, from->Width() - 1);
    std::int64_t y0 = std::max<std::int64_t>(minY, 0), y1 = std::min<std::int64_t>(maxY, from->Height() - 1);
    // The destination's clip is moved back into source coordinates, so one range meets the limits
    // of both surfaces. With an offset of 90, a clip ending at 120 stops the copy at source column
    // 30. The source's own clip is not consulted.
    x0 = std::max<std::int64_t>(x0, to->ClipMinX() - offsetX);
    x1 = std::min<std::int64_t>(x1, to->ClipMaxX() - offsetX);
    y0 = std::max<std::int64_t>(y0, to->ClipMinY() - offsetY);
    y1 = std::min<std::int64_t>(y1, to->ClipMaxY() - offsetY);
    if (x0 > x1 || y0 > y1)
        return S_FALSE;
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0 + 1) * 3;
    const std::int32_t dx = static_cast<std::int32_t>(x0 + offsetX);
    auto copyRow = [&](std::int64_t sy) {
        std::uint8_t* target = to->PixelAt(dx, static_cast<std::int32_t>(sy + offsetY));
        const std::uint8_t* origin = from->PixelAt(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(sy));
        if (from == to)
            std::memmove(target, origin, rowBytes);  // rows of one surface may overlap
        else
            std::memcpy(target, origin, rowBytes);
    };
    // Within one surface a copy downwards goes from the last row up, so that
    // every row is read before it is overwritten.
    if (from == to && offsetY > 0) {
        // Moving rows 0 to 9 down by 2 from the top would overwrite row 2 with row 0 before row 2
        // was read, and row 0 would turn up again in row 4.
        for (std::int64_t sy = y1; sy >= y0; --sy)
            copyRow(sy);
    } else {
        for (std::int64_t sy = y0; sy <= y1; ++sy)
            copyRow(sy);
    }
    return S_OK;
}

HRESULT CFGSurfaceKit::ResampleImage(const std::uint8_t* source, std::int32_t sourceWidth,
                                     std::int32_t sourceHeight, std::uint8_t* destination, std::int32_t width,
                                     std::int32_t height)
{
    // The widths are tested before they become strides, as a negative one would turn into a huge
    // unsigned number.
    if (sourceWidth < 1 || width < 1)
        return E_INVALIDARG;
    // Row order does not matter to a scale, so bottom-up buffers go as they are.
    return CImageResampler::ResampleColour(source, sourceWidth, sourceHeight,
                                           static_cast<std::size_t>(sourceWidth) * 3, destination, width, height,
                                           static_cast<std::size_t>(width) * 3);
}

HRESULT CFGSurfaceKit::ResamplePlane(const std::uint8_t* source, std::int32_t sourceWidth,
                                     std::int32_t sourceHeight, std::uint8_t* destination, std::int32_t width,
                                     std::int32_t height)
{
    if (sourceWidth < 1 || width < 1)
        return E_INVALIDARG;
    // A plane holds one byte per pixel, so the width itself is the stride.
    return CImageResampler::ResamplePlane(source, sourceWidth, sourceHeight, static_cast<std::size_t>(sourceWidth),
                                          destination, width, height, static_cast<std::size_t>(width));
}

void CFGSurfaceKit::FillPixelTriples(std::uint8_t* out, std::size_t pixels, std::uint8_t blue, std::uint8_t green,
                                     std::uint8_t red) noexcept
{
    if (out != nullptr)
        FillPixels(out, pixels, blue, green, red);
}

bool CFGSurfaceKit::UseWideVectors(bool enable) noexcept
{
    g_wideVectorsEnabled.store(enable, std::memory_order_relaxed);
    // Tells whether the wide loop will really run: enabling it on a processor without AVX2 answers
    // false, although the switch is stored as on.
    return enable && CpuHasWideVectors();
}

bool CFGSurfaceKit::WideVectorsAvailable() noexcept { return CpuHasWideVectors(); }

bool CFGSurfaceKit::WideVectorsEnabled() noexcept
{
    // The switch alone, which starts as true even where WideVectorsAvailable answers false.
    return g_wideVectorsEnabled.load(std::memory_order_relaxed);
}

void CFGSurfaceKit::MixThroughMask(std::uint8_t* colour, const std::uint8_t* image, const std::uint8_t* mask,
                                   std::size_t pixelCount) noexcept
{
    if (!colour || !image || !mask)
        return;
    // Mixes in place, with one mask byte for three colour bytes. The image and the mask must not
    // overlap the colour buffer, because the loops are compiled on that promise.
    MixPixels(colour, image, mask, pixelCount);
}

HRESULT CFGSurfaceKit::SetFontFile(const std::string& fontFile, std::int32_t pixelSize)
{
    if (fontFile.empty() || pixelSize < 1)
        return E_INVALIDARG;
    m_fontFile = fontFile;
    m_fontSize = pixelSize;
    // An open font is replaced at once; otherwise the file and size are only kept until SelectFont
    // opens them.
    return m_font.IsOpen() ? m_font.Open(m_fontFile, m_fontSize) : S_OK;
}

HRESULT CFGSurfaceKit::SelectFont()
{
    if (m_font.IsOpen())
        return S_OK;
    return m_font.Open(m_fontFile, m_fontSize);
}

void CFGSurfaceKit::SetJustify(std::int32_t xJustify, std::int32_t yJustify) noexcept
{
    // Held to three values, since PrintText looks only at the sign: -1 starts at the position, 0
    // centres on it and 1 ends there across or hangs below it.
    m_xJustify = std::clamp(xJustify, -1, 1);
    m_yJustify = std::clamp(yJustify, -1, 1);
}

std::int32_t CFGSurfaceKit::MeasureText(const std::string& text)
{
    return m_font.MeasureText(text);
}

HRESULT CFGSurfaceKit::PrintText(const char* text, std::int32_t length)
{
    CFGSurface* surface = Current();
    if (!surface || !text || length < 1)
        return S_FALSE;
    surface->SettleLentRows();
    // Printing does not open a font by itself, so SelectFont must have succeeded before.
    if (!m_font.IsOpen())
        return E_FAIL;
    // Stops at the terminator or after length bytes, whichever comes first, so the text needs no
    // terminator within that length.
    const std::string value(text, ::strnlen(text, static_cast<std::size_t>(length)));
    const std::int32_t width = m_font.MeasureText(value);
    const std::int32_t height = m_font.LineHeight();
    // For a position of 100 and a width of 30 the text starts at 100 when justified left, at 85
    // when centred and at 71 when justified right, so that its last column is 100.
    std::int32_t left = m_x;
    if (m_xJustify == 0)
        left = m_x - width / 2;
    else if (m_xJustify > 0)
        left = m_x - width + 1;
    // By default the line's bottom row is the position: with m_y = 100 and a height of 20 it fills
    // rows 81 to 100. Centred it starts at 90, and for 1 at 100.
    std::int32_t top = m_y - height + 1;
    if (m_yJustify == 0)
        top = m_y - height / 2;
    else if (m_yJustify > 0)
        top = m_y;
    const std::uint32_t b = m_color & 0xFF, g = (m_color >> 8) & 0xFF, r = (m_color >> 16) & 0xFF;
    // The font is given the baseline, so the ascent is added to the top. Cover serves as the
    // mixing weight: 0 keeps the pixel and 255 gives the full text colour.
    m_font.RenderText(value, left, top + m_font.Ascent(), [&](std::int32_t px, std::int32_t py, std::uint8_t cover) {
        if (!surface->InClip(px, py))
            return;
        std::uint8_t* p = surface->PixelAt(px, py);
        p[0] = MixByte(b, p[0], cover);
        p[1] = MixByte(g, p[1], cover);
        p[2] = MixByte(r, p[2], cover);
    });
    return S_OK;
}

HRESULT CFGSurfaceKit::CopyToDevice(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY,
                                    std::int32_t x, std::int32_t y)
{
    CFGSurface* surface = Current();
    if (!surface || !m_device)
        return E_FAIL;
    surface->SettleLentRows();
    // Cut to the surface and not to its clip, which limits drawing alone.
    const std::int32_t x0 = std::max(minX, 0), x1 = std::min(maxX, surface->Width() - 1);
    const std::int32_t y0 = std::max(minY, 0), y1 = std::min(maxY, surface->Height() - 1);
    if (x0 > x1 || y0 > y1)
        return S_FALSE;
    // What is cut off at the left or top also moves the target: with minX = -4 and x = 10 the
    // first pixel, column 0, goes to device column 14.
    m_device->PutPixels(x + (x0 - minX), y + (y0 - minY), x1 - x0 + 1, y1 - y0 + 1, surface->PixelAt(x0, y0),
                        surface->Stride());
    return S_OK;
}

HRESULT CFGSurfaceKit::StretchToDevice(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY,
                                       std::int32_t destMinX, std::int32_t destMaxX, std::int32_t destMinY,
                                       std::int32_t destMaxY)
{
    CFGSurface* surface = Current();
    if (!surface || !m_device)
        return E_FAIL;
    // Sizes are worked out in 64 bits, so that corners far apart cannot overflow before the limits
    // are tested.
    const std::int64_t sourceWidth = static_cast<std::int64_t>(maxX) - minX + 1;
    const std::int64_t sourceHeight = static_cast<std::int64_t>(maxY) - minY + 1;
    const std::int64_t width = static_cast<std::int64_t>(destMaxX) - destMinX + 1;
    const std::int64_t height = static_cast<std::int64_t>(destMaxY) - destMinY + 1;
    if (sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1 || width > CFGSurface::kMaxSide * 8
        || height > CFGSurface::kMaxSide * 8 || width * height > kMaxStretchPixels)
        return S_FALSE;
    std::vector<std::uint8_t> row;
    try {
        // One row of pixels is all the memory needed, reused for each destination row.
        row.resize(static_cast<std::size_t>(width) * 3);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    bool any = false;
    for (std::int64_t dy = 0; dy < height; ++dy) {
        // Nearest source pixel to the centre of each destination pixel.
        const std::int64_t sy = minY + ((2 * dy + 1) * sourceHeight) / (2 * height);
        for (std::int64_t dx = 0; dx < width; ++dx) {
            // Stretching 2 pixels to 4 reads source columns 0, 0, 1, 1; shrinking 4 to 2 reads
            // columns 1 and 3.
            const std::int64_t sx = minX + ((2 * dx + 1) * sourceWidth) / (2 * width);
            // GetPixel reads lent rows where they lie, so none are settled here, and it answers
            // black for source positions outside the surface.
            const std::uint32_t c = surface->GetPixel(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
            row[3 * dx] = c & 0xFF;
            row[3 * dx + 1] = (c >> 8) & 0xFF;
            row[3 * dx + 2] = (c >> 16) & 0xFF;
        }
        m_device->PutPixels(destMinX, static_cast<std::int32_t>(destMinY + dy), static_cast<std::int32_t>(width), 1,
                            row.data(), row.size());
        any = true;
    }
    return any ? S_OK : S_FALSE;
}
