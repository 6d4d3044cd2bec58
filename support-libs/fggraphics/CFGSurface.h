// One 24-bit off-screen surface of the surface kit. Pixels are blue, green,
// red; rows are stored top row first and padded to a multiple of 4 pixels.
// Each surface keeps its own clip limits, restored whenever it is selected.
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

class CFGSurface {
public:
    // Largest side a surface may have.
    static constexpr std::int32_t kMaxSide = 16384;

    CFGSurface() = default;

    // E_INVALIDARG for a side below 1 or above kMaxSide, E_OUTOFMEMORY.
    // The new surface is black and its clip is the whole surface.
    HRESULT Create(std::int32_t width, std::int32_t height);

    std::int32_t Width() const noexcept { return m_width; }
    std::int32_t Height() const noexcept { return m_height; }
    std::int32_t PaddedWidth() const noexcept { return m_paddedWidth; }
    std::size_t Stride() const noexcept { return static_cast<std::size_t>(m_paddedWidth) * 3; }

    bool Contains(std::int32_t x, std::int32_t y) const noexcept
    {
        return x >= 0 && y >= 0 && x < m_width && y < m_height;
    }
    // Address of pixel (x, y); the caller keeps (x, y) inside the surface.
    std::uint8_t* PixelAt(std::int32_t x, std::int32_t y) noexcept
    {
        return m_pixels.get() + static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x) * 3;
    }
    const std::uint8_t* PixelAt(std::int32_t x, std::int32_t y) const noexcept
    {
        return m_pixels.get() + static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x) * 3;
    }
    // Colour of a pixel as 0x00RRGGBB; 0 outside the surface.
    std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const noexcept;

    // Inclusive clip limits, always inside the surface.
    std::int32_t ClipMinX() const noexcept { return m_clipMinX; }
    std::int32_t ClipMaxX() const noexcept { return m_clipMaxX; }
    std::int32_t ClipMinY() const noexcept { return m_clipMinY; }
    std::int32_t ClipMaxY() const noexcept { return m_clipMaxY; }
    // Sets the clip, cut to the surface. A rectangle that does not meet the
    // surface leaves an empty clip (nothing can be drawn).
    void SetClip(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY) noexcept;
    bool InClip(std::int32_t x, std::int32_t y) const noexcept
    {
        return x >= m_clipMinX && x <= m_clipMaxX && y >= m_clipMinY && y <= m_clipMaxY;
    }

    // The rows a reader of the surface will look at, when it reads only
    // some (a filter that scales the surface down samples a few rows): the
    // kit's picture copies leave the other rows as they were. Empty (the
    // default, and after a new Create) means every row.
    void SetSampledRows(std::vector<bool> rows) { m_sampledRows = std::move(rows); }
    bool IsRowSampled(std::int32_t y) const noexcept
    {
        return m_sampledRows.empty() || (y >= 0 && static_cast<std::size_t>(y) < m_sampledRows.size()
                                         && m_sampledRows[static_cast<std::size_t>(y)]);
    }

    // Lent rows: a row may read as Width() pixels kept elsewhere (a pattern,
    // a picture's own row) instead of being copied in. The lender keeps those
    // bytes unchanged while they are lent. Writers settle a lent row first
    // (its bytes are copied into the surface); readers use RowToRead.
    // Forgetting the lent rows leaves them as they were before.
    void LendRow(std::int32_t y, const std::uint8_t* bytes);
    bool IsRowLent(std::int32_t y) const noexcept
    {
        return !m_lent.empty() && y >= 0 && static_cast<std::size_t>(y) < m_lent.size()
            && m_lent[static_cast<std::size_t>(y)] != nullptr;
    }
    bool HasLentRows() const noexcept { return m_lentCount > 0; }
    const std::uint8_t* RowToRead(std::int32_t y) const noexcept
    {
        return IsRowLent(y) ? m_lent[static_cast<std::size_t>(y)] : PixelAt(0, y);
    }
    void SettleRow(std::int32_t y) noexcept;
    void SettleLentRows() noexcept;
    // Settles the rows lent from [begin, begin + bytes).
    void SettleRowsLentFrom(const std::uint8_t* begin, std::size_t bytes) noexcept;
    void ForgetLentRows() noexcept;
    // Whether DisplayImageAlpha may lend the picture's whole opaque rows
    // instead of copying them: set by a reader that reads the surface before
    // the picture changes, and forgets its lent rows when done.
    void SetTakesLentPictureRows(bool take) noexcept { m_takesLentPictureRows = take; }
    bool TakesLentPictureRows() const noexcept { return m_takesLentPictureRows; }

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_paddedWidth = 0;
    std::int32_t m_clipMinX = 0;
    std::int32_t m_clipMaxX = -1;
    std::int32_t m_clipMinY = 0;
    std::int32_t m_clipMaxY = -1;
    struct FreeBlock {
        void operator()(std::uint8_t* block) const noexcept { std::free(block); }
    };
    // Allocated cleared (calloc): a large block comes from the system
    // already zero, so its pages are first written when they are drawn.
    std::unique_ptr<std::uint8_t[], FreeBlock> m_pixels;
    std::vector<bool> m_sampledRows;
    std::vector<const std::uint8_t*> m_lent;
    std::size_t m_lentCount = 0;
    bool m_takesLentPictureRows = false;
};
