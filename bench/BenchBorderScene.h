// Picture files for the drawing benchmarks: one border ("bench") of eight
// tinted pieces with alpha files, a round 32 x 32 bitmap with soft edges,
// and a 64 x 64 tintmask, written as PNG into a folder, plus the border's
// definition source for a CBorderCache.
#pragma once

#include "support-libs/fggraphics/CFGDefinitionSource.h"
#include "support-libs/fggraphics/CFGModelDefinition.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

constexpr int kCorner = 12, kEdge = 6;

struct Rgba {
    std::vector<std::uint8_t> pixels;  // top row first, r g b a (or g a)
    int w = 0, h = 0;
};

inline bool WritePng(const std::string& path, const Rgba& image, int channels)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.w);
    png.height = static_cast<png_uint_32>(image.h);
    png.format = channels == 2 ? PNG_FORMAT_GA : PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

template <class F>
Rgba Make(int w, int h, F pixel)
{
    Rgba image;
    image.w = w;
    image.h = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = pixel(x, y);
            image.pixels.insert(image.pixels.end(), p.begin(), p.end());
        }
    return image;
}

class BorderModel : public CFGModelDefinition {
public:
    explicit BorderModel(std::vector<std::string> files) : m_files(std::move(files)) {}
    HRESULT GetName(VARIANT* out) const override
    {
        *out = VARIANT::Bstr("bench");
        return S_OK;
    }
    HRESULT GetTextInset(ETextInset, VARIANT* out) const override
    {
        *out = VARIANT::I4(kEdge);
        return S_OK;
    }
    HRESULT GetPieceFile(std::int32_t index, VARIANT* out) const override
    {
        *out = VARIANT::Bstr(m_files[static_cast<std::size_t>(index)]);
        return S_OK;
    }

private:
    std::vector<std::string> m_files;
};

class BorderSource : public CFGDefinitionSource {
public:
    explicit BorderSource(std::vector<std::string> files) : m_files(std::move(files)) {}
    HRESULT GetBorderDefs(DefinitionList& out) override
    {
        out.clear();
        out.push_back(std::make_unique<BorderModel>(m_files));
        return S_OK;
    }
    HRESULT GetCursorDefs(DefinitionList& out) override
    {
        out.clear();
        return S_OK;
    }
    HRESULT GetSliderDefs(DefinitionList& out) override
    {
        out.clear();
        return S_OK;
    }

private:
    std::vector<std::string> m_files;
};

// Piece sizes in the border's file order: tl, tr, bl, br, t, l, b, r.
constexpr int kPieceW[8] = {kCorner, kCorner, kCorner, kCorner, kCorner, kEdge, kCorner, kEdge};
constexpr int kPieceH[8] = {kCorner, kCorner, kCorner, kCorner, kEdge, kCorner, kEdge, kCorner};

// Writes the eight pieces (colour with a tint mask of 128, an alpha file
// cutting the outermost corner pixel) into folder (ending in '/'), calling
// seen for each piece; returns the border's file list (colour, alpha, ...).
inline std::vector<std::string> WriteBorderPieces(const std::string& folder,
                                                  const std::function<void(int, const Rgba&, const Rgba&)>& seen)
{
    const char* names[8] = {"tl", "tr", "bl", "br", "t", "l", "b", "r"};
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        const int w = kPieceW[i], h = kPieceH[i];
        const Rgba colour = Make(w, h, [&](int x, int y) {
            return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(60 + 10 * i), static_cast<std::uint8_t>(4 * x),
                                               static_cast<std::uint8_t>(4 * y), 128};
        });
        const bool corner = i < 4;
        const Rgba alpha = Make(w, h, [&](int x, int y) {
            const bool cut = corner && ((i % 2 == 0 ? x == 0 : x == w - 1) && (i < 2 ? y == 0 : y == h - 1));
            return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(cut ? 255 : 0),
                                               static_cast<std::uint8_t>(cut ? 0 : 255), 0, 0};
        });
        std::vector<std::uint8_t> ga;
        for (std::size_t k = 0; k < alpha.pixels.size(); k += 4)
            ga.insert(ga.end(), {alpha.pixels[k], alpha.pixels[k + 1]});
        files.push_back(folder + names[i] + ".png");
        files.push_back(folder + names[i] + "_alpha.png");
        WritePng(files[files.size() - 2], colour, 4);
        WritePng(files.back(), Rgba{ga, w, h}, 2);
        if (seen)
            seen(i, colour, alpha);
    }
    return files;
}

inline Rgba BenchBitmap()
{
    return Make(32, 32, [](int x, int y) {
        const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
        return std::array<std::uint8_t, 4>{200, static_cast<std::uint8_t>(8 * x), 40,
                                           static_cast<std::uint8_t>(d < 196 ? 255 : (d < 256 ? 128 : 0))};
    });
}

inline Rgba BenchMask()
{
    return Make(64, 64, [](int x, int y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(4 * x), 50, 50,
                                           static_cast<std::uint8_t>(255 - 2 * y)};
    });
}

}  // namespace bench
