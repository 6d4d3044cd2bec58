// Helpers the button's drawing steps share: an owned pair of picture buffers
// and the placement of a border's eight pieces around a picture. Private to
// the button's drawing code.
#pragma once

#include "support-libs/fggraphics/CBorderDef.h"
#include "support-libs/fggraphics/CFGDefinitionPart.h"

#include <array>
#include <cstdint>

namespace FGButtonParts {

// False (with a trace for a positive size) when a picture of that size may
// not be made: sizes are multiplied in 64 bits and capped.
bool PictureSizeAllowed(std::int64_t width, std::int64_t height, int line);

// A colour buffer and alpha plane owned together (FGUtility buffers).
struct Picture {
    unsigned char* colour = nullptr;
    unsigned char* alpha = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;

    Picture() = default;
    ~Picture() { Free(); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Both buffers filled as AllocImageBuffer fills them; false when the size
    // is refused or memory is short (nothing held then).
    bool Allocate(std::int32_t width, std::int32_t height, std::int32_t colourFill, std::int32_t alphaFill);
    // A smooth resampling of a picture (alpha optional) to width × height.
    bool Resample(const unsigned char* colour, const unsigned char* alpha, std::int32_t sourceWidth,
                  std::int32_t sourceHeight, std::int32_t width, std::int32_t height);
    void Free() noexcept;
};

struct PieceView {
    unsigned char* buffer = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
using BorderPieces = std::array<PieceView, CBorderDef::PieceCount>;

inline void TakeBorderPieces(const CBorderDef& border, EFGPieceBuffer kind, BorderPieces* out)
{
    for (std::int32_t i = 0; i < CBorderDef::PieceCount; ++i) {
        PieceView& view = (*out)[static_cast<std::size_t>(i)];
        border.GetPiece(static_cast<CBorderDef::EPiece>(i), kind, &view.buffer, &view.width, &view.height);
    }
}

// Places the pieces of a border around a W × H picture: corners, and edges
// tiled between them with the last tile cut to what is left (the left part
// of a horizontal tile, the upper part of a vertical one, joined to the tile
// before it). put(piece, left, top, right, bottom, x, y) receives the part of
// the piece (rows counted from its bottom, right and bottom exclusive) and
// where its lower-left corner goes (y counted from the picture's bottom).
// Pieces without a buffer or smaller than one pixel are left out; corner
// sizes count even where a corner has no buffer.
template <class F>
void TileBorder(const BorderPieces& p, std::int32_t W, std::int32_t H, F&& put)
{
    using B = CBorderDef;
    const auto usable = [&](std::int32_t i) {
        const PieceView& v = p[static_cast<std::size_t>(i)];
        return v.buffer != nullptr && v.width >= 1 && v.height >= 1;
    };
    const auto w = [&](std::int32_t i) { return static_cast<std::int64_t>(p[static_cast<std::size_t>(i)].width); };
    const auto h = [&](std::int32_t i) { return static_cast<std::int64_t>(p[static_cast<std::size_t>(i)].height); };
    const auto full = [&](std::int32_t i, std::int64_t x, std::int64_t y) {
        if (usable(i) && x > -w(i) && x < W && y > -h(i) && y < H)
            put(i, 0, 0, static_cast<std::int32_t>(w(i)), static_cast<std::int32_t>(h(i)), static_cast<std::int32_t>(x),
                static_cast<std::int32_t>(y));
    };
    // One horizontal edge at row y from x = start while x < end.
    const auto horizontal = [&](std::int32_t i, std::int64_t start, std::int64_t end, std::int64_t y) {
        if (!usable(i))
            return;
        for (std::int64_t x = std::max<std::int64_t>(start, 0); end - x > 0; x += w(i)) {
            const std::int64_t rest = end - x;
            if (rest >= w(i))
                full(i, x, y);
            else if (y > -h(i) && y < H)
                put(i, 0, 0, static_cast<std::int32_t>(rest), static_cast<std::int32_t>(h(i)),
                    static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        }
    };
    // One vertical edge at column x from row top (exclusive, counted from the
    // bottom) down to row end.
    const auto vertical = [&](std::int32_t i, std::int64_t start, std::int64_t end, std::int64_t x) {
        if (!usable(i))
            return;
        for (std::int64_t yTop = std::min<std::int64_t>(start, H); yTop - end > 0; yTop -= h(i)) {
            const std::int64_t rest = yTop - end;
            if (rest >= h(i))
                full(i, x, yTop - h(i));
            else if (x > -w(i) && x < W)
                put(i, 0, static_cast<std::int32_t>(h(i) - rest), static_cast<std::int32_t>(w(i)),
                    static_cast<std::int32_t>(h(i)), static_cast<std::int32_t>(x), static_cast<std::int32_t>(yTop - rest));
        }
    };
    full(B::TopLeft, 0, H - h(B::TopLeft));
    horizontal(B::Top, w(B::TopLeft), W - w(B::TopRight), H - h(B::Top));
    full(B::TopRight, W - w(B::TopRight), H - h(B::TopRight));
    vertical(B::Right, H - h(B::TopRight), h(B::BottomRight), W - w(B::Right));
    full(B::BottomRight, W - w(B::BottomRight), 0);
    horizontal(B::Bottom, w(B::BottomLeft), W - w(B::BottomRight), 0);
    full(B::BottomLeft, 0, 0);
    vertical(B::Left, H - h(B::TopLeft), h(B::BottomLeft), 0);
}

}  // namespace FGButtonParts
