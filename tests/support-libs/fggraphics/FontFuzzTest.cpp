// Damaged fonts through the font engine: the fuzz entry point driven over
// mutations of a real DejaVu font (bit flips, odd values, truncations,
// table-directory damage aimed at the tables and glyphs the entry point
// uses), plus the plain refusals and the effect mask of glyphs whose rows
// are padded.
#include "FontTestSupport.h"
#include "support/ScopedTempFolder.h"

#include "support-libs/fggraphics/GfFontEngine.h"
#include "support-libs/fggraphics/GfGlyph.h"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int FontFuzzOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Be16(const Bytes& b, std::size_t at) { return at + 2 <= b.size() ? (b[at] << 8) | b[at + 1] : 0; }
std::uint32_t Be32(const Bytes& b, std::size_t at) { return at + 4 <= b.size() ? (Be16(b, at) << 16) | Be16(b, at + 2) : 0; }
void PutBe16(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (at + 2 > b.size()) return;
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}
void PutBe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    PutBe16(b, at, v >> 16);
    PutBe16(b, at + 2, v & 0xFFFF);
}

struct Region {
    std::size_t offset, length;
};

// Where the font's damage matters: its table directory, the tables read on
// opening, sizing and hinting, and the outlines of the characters the
// entry point renders (found through the character map and 'loca').
struct FontLayout {
    std::size_t directoryEnd = 0;
    std::vector<Region> regions;
};

FontLayout Layout(const Bytes& font)
{
    FontLayout layout;
    const std::uint32_t tables = Be16(font, 4);
    layout.directoryEnd = 12 + 16 * static_cast<std::size_t>(tables);
    layout.regions.push_back({0, layout.directoryEnd});
    Region head{}, loca{}, glyf{};
    for (std::uint32_t t = 0; t < tables; ++t) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(t);
        const std::string tag(reinterpret_cast<const char*>(&font[record]), 4);
        const Region table{Be32(font, record + 8), Be32(font, record + 12)};
        if (tag == "head") head = table;
        if (tag == "loca") loca = table;
        if (tag == "glyf") glyf = table;
        // Read whole (or at their start) on opening, sizing and hinting.
        if (tag == "head" || tag == "hhea" || tag == "maxp" || tag == "cmap" || tag == "OS/2" || tag == "post" ||
            tag == "prep" || tag == "fpgm" || tag == "cvt " || tag == "kern" || tag == "GPOS")
            layout.regions.push_back({table.offset, std::min<std::size_t>(table.length, 4096)});
        if (tag == "hmtx" || tag == "loca") layout.regions.push_back({table.offset, std::min<std::size_t>(table.length, 1024)});
    }
    // The outlines of the rendered characters.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) == 0 &&
        FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0, &face) == 0) {
        const bool longOffsets = Be16(font, head.offset + 50) == 1;
        // A, g, e acute, the euro sign and V, as the entry point renders and kerns.
        for (unsigned character : {0x41u, 0x67u, 0xE9u, 0x20ACu, 0x56u}) {
            const FT_UInt index = FT_Get_Char_Index(face, character);
            const std::size_t at = loca.offset + index * (longOffsets ? 4 : 2);
            const std::size_t from = longOffsets ? Be32(font, at) : Be16(font, at) * 2;
            const std::size_t to = longOffsets ? Be32(font, at + 4) : Be16(font, at + 2) * 2;
            if (index != 0 && to > from) layout.regions.push_back({glyf.offset + from, to - from});
            // Its entries in 'loca' as well.
            layout.regions.push_back({at, longOffsets ? 8u : 4u});
        }
    }
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    return layout;
}

class Mutator {
public:
    Mutator(const Bytes& font, std::uint32_t seed) : m_font(font), m_layout(Layout(font)), m_random(seed) {}

    const FontLayout& layout() const { return m_layout; }

    Bytes BitFlips()
    {
        Bytes b = m_font;
        const Region r = PickRegion();
        const int flips = Uniform(1, 8);
        for (int f = 0; f < flips; ++f) b[Within(r)] ^= static_cast<std::uint8_t>(1u << Uniform(0, 7));
        return b;
    }

    // Boundary values written over 8, 16 or 32 bits.
    Bytes OddValues()
    {
        static const std::uint32_t values[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u,
                                               0xFFFFFFFFu};
        Bytes b = m_font;
        const Region r = PickRegion();
        const std::size_t at = Within(r);
        const std::uint32_t v = values[Uniform(0, std::size(values) - 1)];
        switch (Uniform(0, 2)) {
        case 0: b[at] = static_cast<std::uint8_t>(v); break;
        case 1: PutBe16(b, at & ~std::size_t{1}, v & 0xFFFF); break;
        default: PutBe32(b, at & ~std::size_t{3}, v); break;
        }
        return b;
    }

    Bytes Truncation()
    {
        Bytes b = m_font;
        std::size_t length = 0;
        switch (Uniform(0, 2)) {
        case 0: length = static_cast<std::size_t>(Uniform(0, static_cast<int>(m_layout.directoryEnd) + 16)); break;
        case 1: length = Within(PickRegion()); break;
        default: length = static_cast<std::size_t>(Uniform(0, static_cast<int>(b.size()) - 1)); break;
        }
        b.resize(std::min(length, b.size()));
        return b;
    }

    // A damaged table record: its offset or length off the end, zero or
    // odd, two records' places swapped, a tag renamed, or the table count wrong.
    Bytes DirectoryDamage()
    {
        Bytes b = m_font;
        const int tables = static_cast<int>(Be16(b, 4));
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(Uniform(0, tables - 1));
        const std::uint32_t size = static_cast<std::uint32_t>(b.size());
        switch (Uniform(0, 7)) {
        case 0: PutBe32(b, record + 8, size - static_cast<std::uint32_t>(Uniform(0, 64))); break;
        case 1: PutBe32(b, record + 8, static_cast<std::uint32_t>(Uniform(0, 64))); break;
        case 2: PutBe32(b, record + 12, 0xFFFFFFF0u + static_cast<std::uint32_t>(Uniform(0, 15))); break;
        case 3: PutBe32(b, record + 12, static_cast<std::uint32_t>(Uniform(0, 8))); break;
        case 4: PutBe32(b, record + 12, Be32(b, record + 12) + static_cast<std::uint32_t>(Uniform(1, 100000))); break;
        case 5: {
            const std::size_t other = 12 + 16 * static_cast<std::size_t>(Uniform(0, tables - 1));
            for (int k = 8; k < 16; ++k) std::swap(b[record + k], b[other + k]);
            break;
        }
        case 6: b[record + static_cast<std::size_t>(Uniform(0, 3))] ^= 0x20; break;
        default: PutBe16(b, 4, static_cast<std::uint32_t>(Uniform(0, 1) ? Uniform(0, tables + 2) : 0xFFFF)); break;
        }
        return b;
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, std::max(low, high))(m_random); }
    Region PickRegion()
    {
        return m_layout.regions[static_cast<std::size_t>(Uniform(0, static_cast<int>(m_layout.regions.size()) - 1))];
    }
    std::size_t Within(const Region& r)
    {
        const std::size_t length = std::max<std::size_t>(r.length, 1);
        return std::min(m_font.size() - 1, r.offset + static_cast<std::size_t>(Uniform(0, static_cast<int>(length) - 1)));
    }

    const Bytes& m_font;
    FontLayout m_layout;
    std::mt19937 m_random;
};

TEST(FontFuzzTest, MutatedFontsFailCleanly)
{
    const Bytes font = ReadFile(FontTest::kDejaVuMono);
    ASSERT_GT(font.size(), 10000u);
    Mutator mutator(font, 20261218);
    ASSERT_GT(mutator.layout().regions.size(), 10u);  // directory, tables and outlines found

    // The undamaged font: at least the five inked characters at two sizes,
    // with and without the effect (the space has no bitmap; one more
    // character comes from the file's last bytes).
    EXPECT_GE(FontFuzzOneInput(font.data(), font.size()), 20);
    const int rounds = 700;
    int reachedGlyphs[4] = {};
    RavlinTestSupport::FuzzMutantKeeper keeper("font");
    for (int i = 0; i < rounds; ++i) {
        for (int kind = 0; kind < 4; ++kind) {
            const Bytes input = kind == 0 ? mutator.BitFlips()
                              : kind == 1 ? mutator.OddValues()
                              : kind == 2 ? mutator.Truncation()
                                          : mutator.DirectoryDamage();
            keeper.Keep(static_cast<std::size_t>(i * 4 + kind), input.data(), input.size());
            if (FontFuzzOneInput(input.data(), input.size()) > 0) ++reachedGlyphs[kind];
            if (HasFailure()) return;
        }
    }
    // Most damage still leaves a face that renders something, so the
    // damage really reaches the rendering (and not only the refusal).
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_GT(reachedGlyphs[kind], kind == 2 ? rounds / 20 : rounds / 4);
    }
}

TEST(FontFuzzTest, FilesThatAreNoFontAreRefused)
{
    RavlinTestSupport::ScopedTempFolder folder;
    const Bytes font = ReadFile(FontTest::kDejaVuMono);
    struct Row {
        const char* what;
        Bytes bytes;
    };
    const std::vector<Row> rows = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"header only", Bytes(font.begin(), font.begin() + 12)},
        {"directory cut short", Bytes(font.begin(), font.begin() + 40)},
    };
    GfFontEngine engine;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = folder.File(std::string(row.what) + ".ttf");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(row.bytes.data()),
                                                    static_cast<std::streamsize>(row.bytes.size()));
        EXPECT_EQ(engine.openFace(row.what, path, 0), nullptr);
    }
    EXPECT_EQ(engine.openFace("folder", folder.Path(), 0), nullptr);
    EXPECT_EQ(engine.openFaceCount(), 0u);
}

// A wrong unitsPerEm blows every outline up by 2048 / unitsPerEm. A glyph
// reaching far beyond its em square (more than eight em) is not rendered:
// the font library would allocate and fill a bitmap of thousands of pixels
// square for it. Within that bound glyphs render as before.
TEST(FontFuzzTest, OutlinesFarBeyondTheEmAreNotRendered)
{
    RavlinTestSupport::ScopedTempFolder folder;
    const Bytes font = ReadFile(FontTest::kDejaVuMono);
    std::size_t head = 0;
    for (std::uint32_t t = 0; t < Be16(font, 4); ++t)
        if (std::memcmp(&font[12 + 16 * t], "head", 4) == 0) head = Be32(font, 12 + 16 * t + 8);
    ASSERT_EQ(Be16(font, head + 18), 2048u);
    struct Row {
        std::uint32_t unitsPerEm;
        bool rendered;  // 'A' is about 0.73 em high in its own units
    };
    const std::vector<Row> rows = {{2048, true}, {512, true}, {16, false}};
    GfFontEngine engine;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unitsPerEm);
        Bytes patched = font;
        PutBe16(patched, head + 18, row.unitsPerEm);
        const std::string path = folder.File("upem" + std::to_string(row.unitsPerEm) + ".ttf");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(patched.data()),
                                                    static_cast<std::streamsize>(patched.size()));
        GfFaceRecord* face = engine.openFace(path, path, 0);
        ASSERT_NE(face, nullptr);
        const GfGlyph* glyph = engine.getFaceGlyph(face, 'A', 40, nullptr);
        EXPECT_EQ(glyph != nullptr, row.rendered);
        if (glyph) {
            EXPECT_LT(glyph->rows, 8 * 54 + 64);
        }
        // A space has no outline to blow up: it keeps its advance.
        const GfGlyph* space = engine.getFaceGlyph(face, ' ', 40, nullptr);
        ASSERT_NE(space, nullptr);
        EXPECT_GT(space->advance, 0);
    }
}

// The mask reads the glyph row by row with its pitch: bytes past the
// glyph's width (here set to full ink) are no coverage.
TEST(FontFuzzTest, MaskIgnoresTheRowPaddingOfTheGlyph)
{
    std::mt19937 random(7);
    const std::vector<FontTest::FakeEffectDefinition> effects = {
        {1, 2, 2, 3, 3, true, {64, 128, 64, 128, 255, 128, 64, 128, 64}},
        {2, 1, 3, 4, 3, true, {0, 90, 180, 255, 0, 30, 7, 0, 0, 0, 250, 1}},
        {3, 5, 1, 5, 1, false, {10, 20, 30, 40, 50}},
    };
    for (int shape = 0; shape < 6; ++shape) {
        FontTest::Coverage c;
        c.width = 1 + shape * 3;
        c.rows = 1 + (shape * 5) % 7;
        c.left = shape - 2;
        c.top = 9 - shape;
        for (int i = 0; i < c.width * c.rows; ++i)
            c.pixels.push_back(static_cast<std::uint8_t>(random() % 3 == 0 ? 0 : random() % 256));
        GfGlyph g;
        g.left = c.left;
        g.top = c.top;
        g.rows = c.rows;
        g.width = c.width;
        g.pitch = c.width + 5;
        g.sizeBuffer(static_cast<std::int64_t>(g.pitch) * g.rows);
        ASSERT_TRUE(g.bitmap);
        std::memset(g.bitmap.get(), 255, static_cast<std::size_t>(g.pitch) * g.rows);
        for (int r = 0; r < c.rows; ++r)
            std::memcpy(g.bitmap.get() + static_cast<std::size_t>(r) * g.pitch, &c.pixels[static_cast<std::size_t>(r) * c.width],
                        static_cast<std::size_t>(c.width));
        for (const auto& e : effects) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << ", effect " << e.number);
            g.setEffect(&e);
            ASSERT_TRUE(g.effectMask);
            const FontTest::Coverage expected = FontTest::ExpectedMask(c, e);
            const GfEffectMask& m = *g.effectMask;
            EXPECT_EQ(m.left, expected.left);
            EXPECT_EQ(m.top, expected.top);
            ASSERT_EQ(m.width, expected.width);
            ASSERT_EQ(m.rows, expected.rows);
            EXPECT_EQ(Bytes(m.buffer.get(), m.buffer.get() + static_cast<std::size_t>(m.width) * m.rows), expected.pixels);
        }
    }
}

}  // namespace
