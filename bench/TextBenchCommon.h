// What the text benchmarks share: the 2,000-character text and the direct
// path (HarfBuzz shaping plus FreeType rasterising onto an 8-bit canvas).
#pragma once

#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <benchmark/benchmark.h>

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <string>
#include <vector>

namespace TextBenchCommon {

constexpr int kSize = 12;
constexpr int kWidth = 480;
constexpr int kHeight = 900;

// 2,000 characters of words, a line feed every few sentences.
inline const std::u16string& Text()
{
    static const std::u16string text = [] {
        const char16_t* words[] = {u"panel", u"button", u"state", u"touch", u"page", u"volume", u"lights",
                                   u"projector", u"screen", u"down", u"source", u"camera", u"preset", u"level"};
        std::u16string t;
        unsigned k = 7;
        while (t.size() < 2000) {
            k = k * 1103515245u + 12345u;
            t += words[(k >> 16) % 14];
            t += ((k >> 8) % 23 == 0) ? u'\n' : u' ';
        }
        t.resize(2000);
        return t;
    }();
    return text;
}

struct Direct {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::vector<std::uint8_t> canvas = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight);

    bool open()
    {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, FontTest::kDejaVuSans, 0, &face) != 0 ||
            FT_Set_Char_Size(face, 0, kSize * 64, 96, 96) != 0)
            return false;
        font = hb_ft_font_create_referenced(face);
        buffer = hb_buffer_create();
        return true;
    }
    ~Direct()
    {
        if (buffer) hb_buffer_destroy(buffer);
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    void draw(const std::u16string& text)
    {
        std::fill(canvas.begin(), canvas.end(), 0);
        const int lineHeight = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
        int baseline = static_cast<int>(face->size->metrics.ascender >> 6);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = std::min(text.find(u'\n', start), text.size());
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<int>(text.size()),
                                static_cast<unsigned>(start), static_cast<int>(end - start));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
            int pen = 0;
            for (unsigned g = 0; g < count; ++g) {
                if (FT_Load_Glyph(face, infos[g].codepoint, FT_LOAD_NO_BITMAP) == 0 &&
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                    const FT_Bitmap& b = face->glyph->bitmap;
                    const int x0 = (pen >> 6) % kWidth + face->glyph->bitmap_left;
                    const int y0 = baseline - face->glyph->bitmap_top;
                    for (unsigned r = 0; r < b.rows; ++r)
                        for (unsigned c = 0; c < b.width; ++c) {
                            const int x = x0 + static_cast<int>(c), y = y0 + static_cast<int>(r);
                            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                            std::uint8_t& d = canvas[static_cast<std::size_t>(y) * kWidth + x];
                            d = std::max(d, b.buffer[r * b.pitch + c]);
                        }
                }
                pen += positions[g].x_advance;
            }
            baseline += lineHeight;
            start = end + 1;
        }
        benchmark::DoNotOptimize(canvas.data());
    }
};

}  // namespace TextBenchCommon
