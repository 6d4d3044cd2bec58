/*
 * Allocates the pixel block, keeps the clip inside it and manages rows that are read from memory
 * owned by others. Create sets everything up and drops what an earlier size left behind. LendRow
 * only notes a pointer; settling copies those bytes in and ends the loan, while forgetting ends it
 * without a copy. m_lentCount holds the number of noted pointers, so that surfaces without any
 * skip the row loops.
 */
#include "support-libs/fggraphics/CFGSurface.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

HRESULT CFGSurface::Create(std::int32_t width, std::int32_t height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return E_INVALIDARG;
    // Rounds up to a multiple of 4: a width of 5 gives 8, and 8 stays 8.
    const std::int32_t padded = (width + 3) & ~3;
    // The old block goes first, so that both are never held at once.
    m_pixels.reset();
    m_pixels.reset(static_cast<std::uint8_t*>(
        std::calloc(static_cast<std::size_t>(padded) * 3 * static_cast<std::size_t>(height), 1)));
    if (!m_pixels) {
        m_width = m_height = m_paddedWidth = 0;
        return E_OUTOFMEMORY;
    }
    m_width = width;
    m_height = height;
    m_paddedWidth = padded;
    m_clipMinX = 0;
    m_clipMaxX = width - 1;
    m_clipMinY = 0;
    m_clipMaxY = height - 1;
    m_sampledRows.clear();
    m_lent.clear();
    m_lentCount = 0;
    m_takesLentPictureRows = false;
    return S_OK;
}

void CFGSurface::LendRow(std::int32_t y, const std::uint8_t* bytes)
{
    if (y < 0 || y >= m_height || bytes == nullptr)
        return;
    if (m_lent.empty())
        m_lent.assign(static_cast<std::size_t>(m_height), nullptr);
    const std::uint8_t*& row = m_lent[static_cast<std::size_t>(y)];
    // Lending a row again only swaps its pointer; counting it twice would leave the count above
    // zero for good.
    if (row == nullptr)
        ++m_lentCount;
    row = bytes;
}

void CFGSurface::SettleRow(std::int32_t y) noexcept
{
    if (!IsRowLent(y))
        return;
    const std::uint8_t*& row = m_lent[static_cast<std::size_t>(y)];
    std::memcpy(PixelAt(0, y), row, static_cast<std::size_t>(m_width) * 3);
    row = nullptr;
    --m_lentCount;
}

void CFGSurface::SettleLentRows() noexcept
{
    if (m_lentCount == 0)
        return;
    for (std::int32_t y = 0; y < m_height && m_lentCount > 0; ++y)
        SettleRow(y);
}

void CFGSurface::SettleRowsLentFrom(const std::uint8_t* begin, std::size_t bytes) noexcept
{
    if (m_lentCount == 0 || begin == nullptr)
        return;
    // std::less orders pointers into unrelated blocks, where the plain operator promises no usable
    // result.
    const std::less<const std::uint8_t*> before;
    for (std::int32_t y = 0; y < m_height; ++y) {
        const std::uint8_t* row = m_lent[static_cast<std::size_t>(y)];
        if (row != nullptr && !before(row, begin) && before(row, begin + bytes))
            SettleRow(y);
    }
}

void CFGSurface::ForgetLentRows() noexcept
{
    m_lent.clear();
    m_lentCount = 0;
}

std::uint32_t CFGSurface::GetPixel(std::int32_t x, std::int32_t y) const noexcept
{
    if (!Contains(x, y))
        return 0;
    const std::uint8_t* p = RowToRead(y) + static_cast<std::size_t>(x) * 3;
    return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
}

void CFGSurface::SetClip(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY) noexcept
{
    m_clipMinX = std::max(minX, 0);
    m_clipMaxX = std::min(maxX, m_width - 1);
    m_clipMinY = std::max(minY, 0);
    m_clipMaxY = std::min(maxY, m_height - 1);
    if (m_clipMinX > m_clipMaxX || m_clipMinY > m_clipMaxY) {
        // An empty clip has one fixed form, 0 to -1, which InClip refuses for every pixel.
        m_clipMinX = m_clipMinY = 0;
        m_clipMaxX = m_clipMaxY = -1;
    }
}
