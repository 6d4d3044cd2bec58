/*
 * Turns a size and depth into one zero-filled block of padded rows and hands out pointers into it.
 * Create empties the bitmap first and sets the dimensions only once the memory is there, so Row,
 * which tests y against the height, returns null after a failed Create. Row pointers die with the
 * next Create or Reset.
 */
#include "platform/imaging/CImageBitmap.h"

#include "platform/imaging/ImagingResultCodes.h"

#include <new>

std::int32_t CImageBitmap::LineBytes(std::int32_t width, std::int32_t bitsPerPixel) noexcept
{
    // Widened to 64 bits because width times depth can pass 32. For 3 pixels at 24 bits, 72 + 31 =
    // 103, 103 / 32 = 3 words, so 12 bytes.
    const std::int64_t bits = static_cast<std::int64_t>(width) * bitsPerPixel;
    return static_cast<std::int32_t>(((bits + 31) / 32) * 4);
}

HRESULT CImageBitmap::Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel)
{
    Reset();
    if (width < 1 || height < 1)
        return E_INVALIDARG;
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return E_INVALIDARG;
    if (width > kMaxSide || height > kMaxSide
        || static_cast<std::int64_t>(width) * height > kMaxPixels)
        return E_IMG_TOO_LARGE;
    const std::int32_t line = LineBytes(width, bitsPerPixel);
    try {
        m_data.assign(static_cast<std::size_t>(line) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        m_data.clear();
        return E_OUTOFMEMORY;
    }
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_bytesPerLine = line;
    return S_OK;
}

void CImageBitmap::Reset() noexcept
{
    m_width = m_height = m_bitsPerPixel = m_bytesPerLine = 0;
    // Swapping gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(m_data);
}

std::uint8_t* CImageBitmap::Row(std::int32_t y) noexcept
{
    if (y < 0 || y >= m_height)
        return nullptr;
    return m_data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_bytesPerLine);
}

const std::uint8_t* CImageBitmap::Row(std::int32_t y) const noexcept
{
    if (y < 0 || y >= m_height)
        return nullptr;
    return m_data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_bytesPerLine);
}
