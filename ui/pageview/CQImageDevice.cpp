#include "ui/pageview/CQImageDevice.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RVL_WIDEN_WITH_SSSE3 1
#endif

namespace {

#ifdef RVL_WIDEN_WITH_SSSE3
// Blue-green-red triples widened to opaque 32-bit pixels four at a time (one
// shuffle of 16 bytes read, of which 12 are used). Returns how many pixels
// were written: it stops while fewer than 16 bytes are left to read.
__attribute__((target("ssse3"))) std::int32_t WidenBgr(const std::uint8_t* src, QRgb* dst, std::int32_t count)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    std::int32_t done = 0;
    for (; count - done >= 6; done += 4, src += 12, dst += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque));
    }
    return done;
}

bool CanWidenBgr()
{
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#else
std::int32_t WidenBgr(const std::uint8_t*, QRgb*, std::int32_t) { return 0; }
bool CanWidenBgr() { return false; }
#endif

}  // namespace

void CQImageDevice::PutPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              const std::uint8_t* pixels, std::size_t stride)
{
    const std::int32_t imageWidth = m_image.width(), imageHeight = m_image.height();
    // The columns that fall on the picture, worked out once for all rows.
    const std::int32_t first = std::max(0, -x), last = std::min(width, imageWidth - x);
    if (first >= last) return;
    if (m_image.format() == QImage::Format_RGB32) {
        const bool wide = CanWidenBgr();
        for (std::int32_t row = 0; row < height; ++row) {
            const std::int32_t dy = y + row;
            if (dy < 0 || dy >= imageHeight) continue;
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(dy)) + (x + first);
            const std::uint8_t* src =
                pixels + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(first) * 3;
            std::int32_t col = first;
            if (wide) {
                const std::int32_t done = WidenBgr(src, line, last - col);
                col += done;
                line += done;
                src += static_cast<std::size_t>(done) * 3;
            }
            if constexpr (std::endian::native == std::endian::little) {
                // Blue, green, red in memory are a QRgb's first three bytes:
                // four bytes read at once, the fourth made opaque. The last
                // pixel of the row is read byte by byte (its fourth byte may
                // lie past the row).
                for (; col + 1 < last; ++col, src += 3) {
                    std::uint32_t bgr;
                    std::memcpy(&bgr, src, sizeof bgr);
                    *line++ = bgr | 0xff000000u;
                }
            }
            for (; col < last; ++col, src += 3) *line++ = qRgb(src[2], src[1], src[0]);
        }
        return;
    }
    for (std::int32_t row = 0; row < height; ++row) {
        const std::int32_t dy = y + row;
        if (dy < 0 || dy >= imageHeight) continue;
        uchar* line = m_image.scanLine(dy) + static_cast<std::size_t>(x + first) * 3;
        const std::uint8_t* src = pixels + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(first) * 3;
        for (std::int32_t col = first; col < last; ++col, line += 3, src += 3) {
            line[0] = src[2];
            line[1] = src[1];
            line[2] = src[0];
        }
    }
}
