// Helpers of the font-engine tests: an effect definition made by the test,
// glyphs rendered straight through FreeType (independently of the engine),
// and the effect mask computed from its definition pixel by pixel.
#pragma once

#include "support-libs/fggraphics/GfEffectDefinition.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace FontTest {

inline const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
inline const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class FakeEffectDefinition : public GfEffectDefinition {
public:
    FakeEffectDefinition(int number, int startX, int startY, int width, int height, bool cutout,
                         std::vector<std::uint8_t> pixelMap)
        : number(number), startX(startX), startY(startY), width(width), height(height), cutout(cutout),
          pixelMap(std::move(pixelMap))
    {
    }
    HRESULT GetNumber(VARIANT* out, long) const override { return Put(out, number); }
    HRESULT GetStartX(VARIANT* out, long) const override { return Put(out, startX); }
    HRESULT GetStartY(VARIANT* out, long) const override { return Put(out, startY); }
    HRESULT GetWidth(VARIANT* out, long) const override { return Put(out, width); }
    HRESULT GetHeight(VARIANT* out, long) const override { return Put(out, height); }
    HRESULT GetIsCutout(VARIANT* out, long) const override
    {
        if (!out) return 1;
        *out = VARIANT::Bool(cutout);
        return S_OK;
    }
    const std::uint8_t* GetPixelMap() const override { return pixelMap.empty() ? nullptr : pixelMap.data(); }

    int number, startX, startY, width, height;
    bool cutout;
    std::vector<std::uint8_t> pixelMap;

private:
    static HRESULT Put(VARIANT* out, int v)
    {
        if (!out) return 1;
        *out = VARIANT::I2(static_cast<std::int16_t>(v));
        return S_OK;
    }
};

// A coverage picture: rows of width bytes, first row at the top.
struct Coverage {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<std::uint8_t> pixels;
    int at(int r, int c) const
    {
        if (r < 0 || c < 0 || r >= rows || c >= width) return 0;
        return pixels[static_cast<std::size_t>(r) * width + c];
    }
};

// Renders one character as the engine is meant to: size x 64 at 96 dpi,
// outline only, 8-bit anti-aliased.
inline bool RenderWithFreeType(const char* path, unsigned character, int size, Coverage& out)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return false;
    FT_Face face = nullptr;
    bool ok = false;
    if (!FT_New_Face(library, path, 0, &face) && !FT_Set_Char_Size(face, 0, size * 64, 96, 96) &&
        !FT_Load_Char(face, character, FT_LOAD_NO_BITMAP) && !FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
        const FT_Bitmap& b = face->glyph->bitmap;
        out.left = face->glyph->bitmap_left;
        out.top = face->glyph->bitmap_top;
        out.width = static_cast<int>(b.width);
        out.rows = static_cast<int>(b.rows);
        out.advance = static_cast<int>(face->glyph->advance.x >> 6);
        out.pixels.assign(static_cast<std::size_t>(out.width) * out.rows, 0);
        for (int r = 0; r < out.rows; ++r)
            for (int c = 0; c < out.width; ++c) out.pixels[static_cast<std::size_t>(r) * out.width + c] = b.buffer[r * b.pitch + c];
        ok = true;
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// The effect mask of a glyph, gathered per mask pixel: the largest
// (weight x coverage) >> 8 over the pixel-map entries that reach it, then,
// for a cut-out effect, ((255 - v) x m) >> 8 under each inked glyph pixel.
inline Coverage ExpectedMask(const Coverage& g, const FakeEffectDefinition& e)
{
    Coverage m;
    m.left = g.left - e.startX + 1;
    m.top = g.top + e.startY - 1;
    m.width = g.width + e.width - 1;
    m.rows = g.rows + e.height - 1;
    m.pixels.assign(static_cast<std::size_t>(m.width) * m.rows, 0);
    for (int R = 0; R < m.rows; ++R)
        for (int C = 0; C < m.width; ++C) {
            int best = 0;
            for (int i = 0; i < e.height; ++i)
                for (int j = 0; j < e.width; ++j) {
                    const int w = e.pixelMap[i * e.width + j];
                    const int v = g.at(R - i, C - j);
                    if (w > 0 && v > 0) best = std::max(best, (w * v) >> 8);
                }
            m.pixels[static_cast<std::size_t>(R) * m.width + C] = static_cast<std::uint8_t>(best);
        }
    if (e.cutout)
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c) {
                const int v = g.at(r, c);
                auto& p = m.pixels[static_cast<std::size_t>(r + e.startY - 1) * m.width + (c + e.startX - 1)];
                if (v > 0 && p != 0) p = static_cast<std::uint8_t>(((255 - v) * p) >> 8);
            }
    return m;
}

}  // namespace FontTest
