#include "ui/pageview/CQImageDevice.h"

#include <algorithm>
#include <bit>
#include <cstring>

void CQImageDevice::PutPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              const std::uint8_t* pixels, std::size_t stride)
{
    const std::int32_t imageWidth = m_image.width(), imageHeight = m_image.height();
    // The columns that fall on the picture, worked out once for all rows.
    const std::int32_t first = std::max(0, -x), last = std::min(width, imageWidth - x);
    if (first >= last) return;
    if (m_image.format() == QImage::Format_RGB32) {
        for (std::int32_t row = 0; row < height; ++row) {
            const std::int32_t dy = y + row;
            if (dy < 0 || dy >= imageHeight) continue;
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(dy)) + (x + first);
            const std::uint8_t* src =
                pixels + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(first) * 3;
            std::int32_t col = first;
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
