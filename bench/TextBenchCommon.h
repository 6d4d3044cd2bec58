// What the text benchmarks share: the 2,000-character text, the layout peer
// (ICU's bidi algorithm, HarfBuzz shaping and ICU's line breaks called
// directly) and the direct drawing path (the peer's lines, every glyph
// rendered once by FreeType, kept, and blended onto a 24-bit canvas).
#pragma once

#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <benchmark/benchmark.h>

#include <hb-ft.h>
#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <memory>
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

// The layout peer: each paragraph (between line feeds) gets its embedding
// levels from ubidi_setPara, each of its bidi runs is shaped by hb_shape on a
// FreeType face of the same font and size (kerning and ligatures off, as in
// our layout), and lines are filled greedily to the width at the break
// opportunities of ICU's line break iterator, each line ordered with
// ubidi_setLine. A line records its start, end and the glyphs of its runs
// with their pen positions, so that the direct path can draw it.
struct LayoutPeer {
    struct Glyph {
        std::uint32_t index;
        std::int32_t cluster;
        std::int32_t advance;  // 26.6
    };
    struct Line {
        std::int32_t paragraph, start, end;  // code units of the text
    };

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    UBiDi* bidi = nullptr;
    UBiDi* lineBidi = nullptr;
    std::unique_ptr<icu::BreakIterator> breaks;
    std::vector<std::int32_t> advance;  // per code unit, 26.6
    std::vector<Glyph> glyphs;          // of the text, run after run
    std::vector<Line> lines;

    bool open()
    {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, FontTest::kDejaVuSans, 0, &face) != 0 ||
            FT_Set_Char_Size(face, 0, kSize * 64, 96, 96) != 0)
            return false;
        font = hb_ft_font_create_referenced(face);
        buffer = hb_buffer_create();
        UErrorCode status = U_ZERO_ERROR;
        bidi = ubidi_openSized(4096, 0, &status);
        lineBidi = ubidi_openSized(4096, 0, &status);
        breaks.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) && breaks;
    }
    ~LayoutPeer()
    {
        if (lineBidi) ubidi_close(lineBidi);
        if (bidi) ubidi_close(bidi);
        if (buffer) hb_buffer_destroy(buffer);
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Lays the text out for the width in pixels; the number of lines.
    std::size_t layout(const std::u16string& text, int width)
    {
        static const hb_feature_t features[] = {
            {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
            {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        };
        const auto* units = reinterpret_cast<const UChar*>(text.data());
        const std::int32_t n = static_cast<std::int32_t>(text.size());
        const std::int32_t limit = width * 64;
        advance.assign(text.size(), 0);
        glyphs.clear();
        lines.clear();
        std::int32_t p = 0, paragraph = 0;
        while (p <= n) {
            std::int32_t e = p;
            while (e < n && units[e] != u'\n') ++e;
            UErrorCode status = U_ZERO_ERROR;
            ubidi_setPara(bidi, units + p, e - p, UBIDI_DEFAULT_LTR, nullptr, &status);
            const std::int32_t runs = ubidi_countRuns(bidi, &status);
            for (std::int32_t r = 0; r < runs && U_SUCCESS(status); ++r) {
                std::int32_t start = 0, length = 0;
                const UBiDiDirection direction = ubidi_getVisualRun(bidi, r, &start, &length);
                hb_buffer_clear_contents(buffer);
                hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(units), n,
                                    static_cast<unsigned>(p + start), length);
                hb_buffer_set_direction(buffer, direction == UBIDI_RTL ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
                hb_buffer_guess_segment_properties(buffer);
                hb_shape(font, buffer, features, 2);
                unsigned count = 0;
                const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
                const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
                for (unsigned g = 0; g < count; ++g) {
                    const auto cluster = static_cast<std::int32_t>(infos[g].cluster);
                    advance[static_cast<std::size_t>(cluster)] += positions[g].x_advance;
                    glyphs.push_back({infos[g].codepoint, cluster, positions[g].x_advance});
                }
            }
            // Greedy lines at the break opportunities.
            UText ut = UTEXT_INITIALIZER;
            utext_openUChars(&ut, units + p, e - p, &status);
            breaks->setText(&ut, status);
            std::int32_t lineStart = 0, lineWidth = 0, at = 0;
            for (std::int32_t next = breaks->next(); next != icu::BreakIterator::DONE; next = breaks->next()) {
                std::int32_t piece = 0;
                for (std::int32_t c = at; c < next; ++c) piece += advance[static_cast<std::size_t>(p + c)];
                if (lineWidth + piece > limit && at > lineStart) {
                    addLine(paragraph, p, lineStart, at, status);
                    lineStart = at;
                    lineWidth = 0;
                }
                lineWidth += piece;
                at = next;
            }
            if (lineStart < e - p || e == p) addLine(paragraph, p, lineStart, e - p, status);
            utext_close(&ut);
            ++paragraph;
            p = e + 1;
        }
        return lines.size();
    }

    void addLine(std::int32_t paragraph, std::int32_t base, std::int32_t start, std::int32_t end, UErrorCode& status)
    {
        ubidi_setLine(bidi, start, end, lineBidi, &status);
        benchmark::DoNotOptimize(ubidi_countRuns(lineBidi, &status));
        lines.push_back({paragraph, base + start, base + end});
    }
};

// The direct drawing path: the peer's layout, each glyph rendered by
// FreeType the first time it is drawn and kept (as a glyph cache does), and
// its coverage blended in white onto a 24-bit canvas, line by line.
struct Direct {
    struct Bitmap {
        bool rendered = false;
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<std::uint8_t> coverage;
    };
    LayoutPeer peer;
    std::vector<Bitmap> cache;
    std::vector<std::uint8_t> canvas = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 3);

    bool open()
    {
        if (!peer.open()) return false;
        cache.resize(static_cast<std::size_t>(peer.face->num_glyphs));
        return true;
    }

    const Bitmap& glyph(std::uint32_t index)
    {
        Bitmap& b = cache[index];
        if (b.rendered) return b;
        b.rendered = true;
        if (FT_Load_Glyph(peer.face, index, FT_LOAD_NO_BITMAP) == 0 &&
            FT_Render_Glyph(peer.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& s = peer.face->glyph->bitmap;
            b.left = peer.face->glyph->bitmap_left;
            b.top = peer.face->glyph->bitmap_top;
            b.width = static_cast<int>(s.width);
            b.rows = static_cast<int>(s.rows);
            b.coverage.resize(static_cast<std::size_t>(b.width) * b.rows);
            for (int r = 0; r < b.rows; ++r)
                std::copy_n(s.buffer + r * s.pitch, b.width, b.coverage.begin() + r * b.width);
        }
        return b;
    }

    void draw(const std::u16string& text)
    {
        std::fill(canvas.begin(), canvas.end(), 0);
        peer.layout(text, kWidth - 7);
        const int lineHeight = static_cast<int>((peer.face->size->metrics.ascender - peer.face->size->metrics.descender) >> 6);
        int baseline = static_cast<int>(peer.face->size->metrics.ascender >> 6) + 4;
        std::size_t g = 0;
        for (const LayoutPeer::Line& line : peer.lines) {
            while (g < peer.glyphs.size() && peer.glyphs[g].cluster < line.start) ++g;
            std::int32_t pen = 4 * 64;
            for (; g < peer.glyphs.size() && peer.glyphs[g].cluster < line.end; ++g) {
                const Bitmap& b = glyph(peer.glyphs[g].index);
                const int x0 = (pen >> 6) + b.left, y0 = baseline - b.top;
                for (int r = 0; r < b.rows; ++r) {
                    const int y = y0 + r;
                    if (y < 0 || y >= kHeight) continue;
                    for (int c = 0; c < b.width; ++c) {
                        const int x = x0 + c;
                        if (x < 0 || x >= kWidth) continue;
                        const int a = b.coverage[static_cast<std::size_t>(r * b.width + c)];
                        std::uint8_t* d = &canvas[(static_cast<std::size_t>(y) * kWidth + x) * 3];
                        for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(d[k] + ((255 - d[k]) * a + 127) / 255);
                    }
                }
                pen += peer.glyphs[g].advance;
            }
            baseline += lineHeight;
        }
        benchmark::DoNotOptimize(canvas.data());
    }
};

}  // namespace TextBenchCommon
