// Helpers of the text-drawer tests: a target surface made by the test, a
// FreeType face opened by the test (independently of the drawers) for
// advances, kerning and glyph coverage, the pixels a set of glyphs inks,
// and the glyph order hb-shape reports for a text.
#pragma once

#include "FontTestSupport.h"

#include "support-libs/fggraphics/GfTextTarget.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TextTest {

inline const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A surface of opaque black: colour plane and alpha plane, rows bottom-up.
struct Surface {
    Surface(int w, int h) : width(w), height(h), colour(static_cast<std::size_t>(w) * h * 3, 0), alpha(static_cast<std::size_t>(w) * h, 255) {}
    GfTextTarget target() { return GfTextTarget{colour.data(), alpha.data(), width, height}; }
    // Blue, green, red of the pixel at column x, row y counted from the top.
    const std::uint8_t* at(int x, int y) const
    {
        return colour.data() + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
    }
    std::set<std::pair<int, int>> ink() const
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = at(x, y);
                if (p[0] || p[1] || p[2]) out.insert({x, y});
            }
        return out;
    }
    int width, height;
    std::vector<std::uint8_t> colour, alpha;
};

// A face of the test's own, at size x 64 and 96 dpi, hinted as the drawers
// render.
class Face {
public:
    Face(const char* path, int size)
    {
        if (FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, path, 0, &m_face) == 0)
            FT_Set_Char_Size(m_face, 0, size * 64, 96, 96);
    }
    ~Face()
    {
        if (m_face) FT_Done_Face(m_face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool ok() const { return m_face != nullptr; }
    FT_Face face() const { return m_face; }
    int ascent() const { return static_cast<int>(m_face->size->metrics.ascender >> 6); }
    int descent() const { return static_cast<int>(m_face->size->metrics.descender >> 6); }
    int lineHeight() const { return ascent() - descent(); }
    unsigned glyphOf(unsigned character) const
    {
        unsigned g = FT_Get_Char_Index(m_face, character);
        if (g == 0) g = FT_Get_Char_Index(m_face, character | 0xF000);
        return g;
    }
    // The glyph's coverage, bearings and advance.
    FontTest::Coverage glyph(unsigned index) const
    {
        FontTest::Coverage out;
        if (FT_Load_Glyph(m_face, index, FT_LOAD_NO_BITMAP) != 0) return out;
        out.advance = static_cast<int>(m_face->glyph->advance.x >> 6);
        if (FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
        const FT_Bitmap& b = m_face->glyph->bitmap;
        out.left = m_face->glyph->bitmap_left;
        out.top = m_face->glyph->bitmap_top;
        out.width = static_cast<int>(b.width);
        out.rows = static_cast<int>(b.rows);
        for (int r = 0; r < out.rows; ++r)
            for (int c = 0; c < out.width; ++c) out.pixels.push_back(b.buffer[r * b.pitch + c]);
        return out;
    }
    int advance(unsigned index) const { return glyph(index).advance; }
    int kerning(unsigned left, unsigned right) const
    {
        if (!FT_HAS_KERNING(m_face)) return 0;
        FT_Vector v{};
        FT_Get_Kerning(m_face, glyphOf(left), glyphOf(right), FT_KERNING_DEFAULT, &v);
        return static_cast<int>(v.x >> 6);
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

struct Placed {
    unsigned glyph;
    int penX;
    int baseline;
};

// The pixels the glyphs ink when drawn one after another in a colour of
// alpha 254 over opaque black: each glyph's coverage scaled to a mask,
// composited as D + (S - D) x mask / 256 (full mask copies; a partial blend
// that comes out black is kept as 1, white as 254), clipped to the surface.
inline std::set<std::pair<int, int>> ExpectedInk(const Face& face, const std::vector<Placed>& glyphs, int width,
                                                 int height)
{
    std::map<std::pair<int, int>, int> value;
    for (const Placed& p : glyphs) {
        const FontTest::Coverage g = face.glyph(p.glyph);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c) {
                const int x = p.penX + g.left + c, y = p.baseline - g.top + r;
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const int mask = static_cast<int>(254.0 / 255.0 * g.at(r, c));
                if (mask == 0) continue;
                int& v = value[{x, y}];
                v = mask == 255 ? 255 : std::clamp((v * (256 - mask) + 255 * mask) >> 8, 1, 254);
            }
    }
    std::set<std::pair<int, int>> out;
    for (const auto& [pixel, v] : value)
        if (v > 0) out.insert(pixel);
    return out;
}

// The pixels in one set and not the other, for failure messages.
inline std::string InkDifference(const std::set<std::pair<int, int>>& got, const std::set<std::pair<int, int>>& expected)
{
    std::ostringstream out;
    out << "drawn only:";
    for (const auto& p : got)
        if (!expected.count(p)) out << " (" << p.first << "," << p.second << ")";
    out << " expected only:";
    for (const auto& p : expected)
        if (!got.count(p)) out << " (" << p.first << "," << p.second << ")";
    return out.str();
}

#define EXPECT_INK(got, expected)                                                                  \
    do {                                                                                           \
        const auto inkGot = (got);                                                                 \
        const auto inkExpected = (expected);                                                       \
        EXPECT_TRUE(inkGot == inkExpected) << TextTest::InkDifference(inkGot, inkExpected);        \
    } while (0)

inline std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The glyphs hb-shape gives for the text in its direction ("ltr"/"rtl"),
// in its output (visual) order, with kerning and ligatures off. Empty when
// the tool cannot be run.
inline std::vector<unsigned> HbShape(const char* font, const std::u16string& text, const char* direction,
                                     const std::string& folder)
{
    const std::string input = folder + "/hb-input.txt";
    std::ofstream(input, std::ios::binary) << Utf8(text);
    const std::string command = std::string("hb-shape --no-glyph-names --no-positions --no-clusters "
                                            "--features=-kern,-liga --direction=") +
                                direction + " '" + font + "' --text-file='" + input + "'";
    std::vector<unsigned> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::string result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result += buffer;
    pclose(pipe);
    std::string number;
    for (char c : result) {
        if (c >= '0' && c <= '9') {
            number += c;
        } else if (!number.empty()) {
            out.push_back(static_cast<unsigned>(std::stoul(number)));
            number.clear();
        }
    }
    return out;
}

}  // namespace TextTest
