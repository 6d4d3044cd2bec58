// Font instances and their cache: numbering and keys of the cache, the
// character maps over cmap tables built here, the choice of subtable, the
// symbol retry, the table cache and its reference-counted tables, shared
// faces, the size cap and fonts that cannot be opened.
#include "TextTestSupport.h"

#include FT_TRUETYPE_TABLES_H
#include "support/ScopedTempFolder.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/CMAPMapper.h"
#include "support-libs/fggraphics/GfFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using FGGraphics::CGfFontCache;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Appends the low 16 bits high byte first, the byte order of every number in an sfnt font table.
// Higher bits are dropped without notice, so a count or length above 0xFFFF would come out
// truncated.
void Put16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

// A run of characters, both ends included. Without glyphs, a character maps to character + delta
// modulo 65,536. With glyphs, the entry at character - start is taken and delta is added to it.
struct Segment {
    std::uint16_t start, end;
    std::int16_t delta;
    std::vector<std::uint16_t> glyphs;  // empty: delta only
};

// A format-4 subtable with the header's search values computed as the
// format defines them; the last segment must be the 0xFFFF one.
Bytes Format4(const std::vector<Segment>& segments)
{
    // Needs at least one segment: with none, the range shift written below would be 0 - 2 and
    // wrap.
    const std::uint32_t n = static_cast<std::uint32_t>(segments.size());
    std::uint32_t power = 1, selector = 0;
    // Finds the largest power of two not above n, and its exponent. Three segments give power 2
    // and selector 1, four give 4 and 2.
    while (power * 2 <= n) {
        power *= 2;
        ++selector;
    }
    Bytes body;
    for (const auto& s : segments) Put16(body, s.end);
    // The format puts a reserved zero between the end codes and the start codes. Without it each
    // array after this point would be read one entry off.
    Put16(body, 0);
    for (const auto& s : segments) Put16(body, s.start);
    // The cast keeps the two's complement bits, so -29 is stored as 0xFFE3 and adding it modulo
    // 65,536 subtracts 29.
    for (const auto& s : segments) Put16(body, static_cast<std::uint16_t>(s.delta));
    // Range offsets point from their own place into the glyph array after them.
    std::vector<std::uint16_t> array;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (segments[i].glyphs.empty()) {
            Put16(body, 0);
        } else {
            // The distance in bytes from this slot to the segment's first glyph: the n - i slots
            // from this one to the end, then the glyphs already queued. For segment 1 of 4 with an
            // empty array that is 2 * 3 + 0 = 6. The offset must be worked out before this
            // segment's own glyphs are added to the array.
            Put16(body, static_cast<std::uint32_t>(2 * (n - i) + 2 * array.size()));
            array.insert(array.end(), segments[i].glyphs.begin(), segments[i].glyphs.end());
        }
    }
    for (auto g : array) Put16(body, g);
    Bytes sub;
    Put16(sub, 4);
    // The length covers the whole subtable: seven 16-bit header fields (14 bytes) and the body.
    // The body is built first because its size is needed here.
    Put16(sub, static_cast<std::uint32_t>(14 + body.size()));
    Put16(sub, 0);
    // The segment count and the search values are stored doubled, as byte sizes of 16-bit entries.
    // Three segments give 6, then 4, 1 and 2 for the search range, selector and range shift.
    Put16(sub, 2 * n);
    Put16(sub, 2 * power);
    Put16(sub, selector);
    Put16(sub, 2 * n - 2 * power);
    sub.insert(sub.end(), body.begin(), body.end());
    return sub;
}

// A run of characters, both ends included, with consecutive glyphs: a character maps to glyph +
// (character - start).
struct Group {
    std::uint32_t start, end, glyph;
};

// Builds a format-12 subtable from 32-bit groups, which can hold characters above 0xFFFF. Groups
// are written in the order given, so the caller must pass them ascending and without overlap, as
// the format requires.
Bytes Format12(const std::vector<Group>& groups)
{
    Bytes sub;
    Put16(sub, 12);
    Put16(sub, 0);
    // The header takes 16 bytes (two 16-bit and three 32-bit fields) and each group 12.
    Put32(sub, static_cast<std::uint32_t>(16 + 12 * groups.size()));
    Put32(sub, 0);
    Put32(sub, static_cast<std::uint32_t>(groups.size()));
    for (const auto& g : groups) {
        Put32(sub, g.start);
        Put32(sub, g.end);
        Put32(sub, g.glyph);
    }
    return sub;
}

struct Encoding {
    std::uint16_t platform, encoding;
    Bytes subtable;
};

// Writes a 4-byte header, one 8-byte record per encoding and then the subtables. Records keep the
// caller's order, which the tests of subtable choice depend on.
Bytes Cmap(const std::vector<Encoding>& encodings)
{
    Bytes table;
    Put16(table, 0);
    Put16(table, static_cast<std::uint32_t>(encodings.size()));
    // Offsets count from the start of the table. With two encodings the first subtable lies at 4 +
    // 16 = 20 and the second at 20 plus the first one's size. The last loop must append the
    // subtables in the same order as the records.
    std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(encodings.size());
    for (const auto& e : encodings) {
        Put16(table, e.platform);
        Put16(table, e.encoding);
        Put32(table, offset);
        offset += static_cast<std::uint32_t>(e.subtable.size());
    }
    for (const auto& e : encodings) table.insert(table.end(), e.subtable.begin(), e.subtable.end());
    return table;
}

// A file that can't be opened gives an empty vector, not an error.
Bytes ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Does no bounds check: at + 1 must lie inside the vector.
std::uint32_t Be16(const Bytes& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// The font with its 'cmap' table replaced (appended at the end, its
// directory record pointed at it).
Bytes WithCmap(const Bytes& font, const Bytes& cmap)
{
    Bytes out = font;
    while (out.size() % 4) out.push_back(0);
    // Taken after the padding, so the new table begins on a four-byte boundary as sfnt tables do.
    // The old table's bytes stay in the file, but its record no longer points at them.
    const std::size_t at = out.size();
    out.insert(out.end(), cmap.begin(), cmap.end());
    // The table count is at byte 4 and the 16-byte records begin at byte 12. Each record holds
    // tag, checksum, offset and length, so the offset is at +8 and the length at +12.
    for (std::uint32_t t = 0; t < Be16(font, 4); ++t) {
        const std::size_t record = 12 + 16 * t;
        if (std::memcmp(&font[record], "cmap", 4) != 0) continue;
        for (int k = 0; k < 4; ++k) {
            out[record + 8 + k] = static_cast<std::uint8_t>(at >> (24 - 8 * k));
            out[record + 12 + k] = static_cast<std::uint8_t>(cmap.size() >> (24 - 8 * k));
        }
    }
    return out;
}

std::string WriteFont(RavlinTestSupport::ScopedTempFolder& folder, const std::string& name, const Bytes& bytes)
{
    const std::string path = folder.File(name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are flushed
    // before the caller gets the path and opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace

// The cache finds an instance by path, regardless of case, together with size, and numbers each
// pair on first use. The order of the calls matters, because the expected numbers follow from it.
TEST(FontCacheTest, NumbersKeysAndInstances)
{
    CGfFontCache cache;
    GfFont* first = nullptr;
    GfFont* again = nullptr;
    GfFont* other = nullptr;
    GfFont* mixedCase = nullptr;
    const std::string sans = FontTest::kDejaVuSans;
    std::string upper = sans;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // Rejected arguments come before any good call, so that the numbering check below also shows
    // they used up no number.
    EXPECT_EQ(cache.GetFont("", 12, &first), E_INVALIDARG);
    EXPECT_EQ(cache.GetFont(sans, 12, nullptr), E_INVALIDARG);
    EXPECT_EQ(first, nullptr);

    ASSERT_EQ(cache.GetFont(sans, 12, &first), S_OK);
    ASSERT_EQ(cache.GetFont(sans, 14, &other), S_OK);
    ASSERT_EQ(cache.GetFont(sans, 12, &again), S_OK);
    ASSERT_EQ(cache.GetFont(upper, 12, &mixedCase), S_OK);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, mixedCase);
    EXPECT_NE(first, other);
    // The empty path made nothing: the first pair used got number 1.
    EXPECT_EQ(first->getFontId(), 1);
    EXPECT_EQ(other->getFontId(), 2);
    // Asking for the number alone finds the existing pair in spite of the different case. The next
    // line asks for an unused pair, which takes the next number although no instance was
    // requested.
    EXPECT_EQ(cache.GetFontId(upper, 14), 2);
    EXPECT_EQ(cache.GetFontId(sans, 120), 3);
    EXPECT_TRUE(first->isUsable());
    EXPECT_EQ(first->getFontSize(), 12);

    // The size is padded to at least two digits, so 9 becomes 09, while 120 keeps all three.
    EXPECT_EQ(CGfFontCache::FontKey("/A/B.ttf", 9), "/a/b.ttf[09]");
    EXPECT_EQ(CGfFontCache::FontKey("/A/B.ttf", 120), "/a/b.ttf[120]");

    // A file that does not exist still gives a cached (empty) instance.
    GfFont* missing = nullptr;
    ASSERT_EQ(cache.GetFont("/nonexistent/font.ttf", 12, &missing), S_OK);
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(missing->getOpenError(), 0);
    EXPECT_FALSE(missing->isUsable());
    // Reads the most recent trace line, so nothing that traces may be put between the failed open
    // and this check.
    EXPECT_STREQ(LastTraceText(), "GfFont::setFontFile=/nonexistent/font.ttf Err=1");
}

TEST(FontCacheTest, SizesOfOneFileShareOneFace)
{
    // Many sizes of one file cost one open face, and the numbers stay.
    const std::size_t before = GfFont::sharedFaceCount();
    {
        CGfFontCache cache;
        for (int size = 6; size < 60; ++size) {
            GfFont* font = nullptr;
            ASSERT_EQ(cache.GetFont(FontTest::kDejaVuSerif, size, &font), S_OK);
            // Sizes run from 6 to 59, so the numbers run from 1 to 54: size 6 is the first pair, 6
            // - 5 = 1.
            EXPECT_EQ(font->getFontId(), size - 5);
            TextTest::Face reference(FontTest::kDejaVuSerif, size);
            EXPECT_EQ(font->getAscent(), reference.ascent());
        }
        EXPECT_EQ(GfFont::sharedFaceCount(), before + 1);
        // Each instance still draws at its own size.
        GfFont* small = nullptr;
        GfFont* large = nullptr;
        // Both sizes are already cached by the loop. A FreeType face has one active size at a
        // time, so the shared face has to be set to the right size again before each instance
        // loads a glyph.
        cache.GetFont(FontTest::kDejaVuSerif, 8, &small);
        cache.GetFont(FontTest::kDejaVuSerif, 50, &large);
        // Glyph numbers belong to the font file and not to a size, so the one from the small
        // instance serves both.
        const unsigned m = small->mapCharToGlyph('M');
        EXPECT_EQ(small->getGlyph(m, 0)->advance, TextTest::Face(FontTest::kDejaVuSerif, 8).advance(m));
        EXPECT_EQ(large->getGlyph(m, 0)->advance, TextTest::Face(FontTest::kDejaVuSerif, 50).advance(m));
    }
    // The cache ended with the block above, and its instances must have released the shared face
    // with it.
    EXPECT_EQ(GfFont::sharedFaceCount(), before);
}

TEST(CharMapTest, Format4AndFormat12Lookups)
{
    const Bytes four = Format4({
        {0x20, 0x7E, -29, {}},                       // delta only
        {0x100, 0x103, 7, {50, 0, 52, 0xFFFE}},      // glyph array plus delta (0xFFFE + 7 wraps)
        {0x2000, 0x2000, static_cast<std::int16_t>(0xE000 - 0x10000 + 0x100), {}},  // delta modulo 65,536
        {0xFFFF, 0xFFFF, 1, {}},
    });
    // The table is a temporary that is gone after this statement, while the mapper is used further
    // down. The mapper must therefore not depend on the caller's bytes staying alive.
    auto mapper4 = CMAPMapper::createUnicodeMapper(Cmap({{3, 1, four}}));
    ASSERT_NE(mapper4, nullptr);
    struct Row {
        std::uint32_t character, glyph;
    };
    // The first segment gives 0x41 - 29 = 36. The second gives 50 + 7 = 57 for 0x100 and 0xFFFE +
    // 7 = 0x10005, so 5, for 0x103. 0x2000 + 0xE100 = 0x10100 leaves 0x100. The closing segment
    // turns 0xFFFF into 0xFFFF + 1, so 0. 0x10041 must give 0: cut to 16 bits it would be taken
    // for 0x41 and give 36.
    const std::vector<Row> rows4 = {
        {0x1F, 0}, {0x20, 3}, {0x41, 36}, {0x7E, 97}, {0x7F, 0}, {0x100, 57}, {0x101, 7},
        {0x102, 59}, {0x103, 5}, {0x104, 0}, {0x2000, (0x2000 + 0xE100) & 0xFFFF}, {0x1FFF, 0},
        {0xFFFF, 0}, {0x10041, 0},
    };
    for (const Row& row : rows4) {
        SCOPED_TRACE(row.character);
        EXPECT_EQ(mapper4->map(row.character), row.glyph);
    }

    // Groups: seven of them, so the search starts at group 7 - 4 = 3 for
    // characters at or above its start.
    std::vector<Group> groups;
    // Each group covers 17 characters with a gap after it: 0x1000-0x1010 from glyph 100,
    // 0x2000-0x2010 from 200 and so on.
    for (std::uint32_t g = 0; g < 7; ++g) groups.push_back({0x1000 * (g + 1), 0x1000 * (g + 1) + 0x10, 100 * (g + 1)});
    groups.push_back({0x1F600, 0x1F64F, 5000});
    auto mapper12 = CMAPMapper::createUnicodeMapper(Cmap({{3, 10, Format12(groups)}}));
    ASSERT_NE(mapper12, nullptr);
    // Checks both ends of groups and the gaps. 0x1010 gives 100 + 16 = 116, 0x4005 gives 400 + 5 =
    // 405 and 0x1F64F gives 5000 + 79 = 5079. 0x1011 and 0x8000 fall between groups and give 0.
    const std::vector<Row> rows12 = {{0x0FFF, 0}, {0x1000, 100}, {0x1010, 116}, {0x1011, 0}, {0x4005, 405},
                                     {0x7010, 716}, {0x8000, 0}, {0x1F600, 5000}, {0x1F64F, 5079}, {0x1F650, 0}};
    for (const Row& row : rows12) {
        SCOPED_TRACE(row.character);
        EXPECT_EQ(mapper12->map(row.character), row.glyph);
    }
}

// Each candidate subtable maps 'A' to a different glyph, so the answer tells which one was chosen.
TEST(CharMapTest, SubtableChoice)
{
    const Bytes four = Format4({{0x41, 0x41, 1, {}}, {0xFFFF, 0xFFFF, 1, {}}});          // 'A' -> 0x42
    const Bytes twelve = Format12({{0x41, 0x41, 9}});                                 // 'A' -> 9
    const Bytes otherFour = Format4({{0x41, 0x41, 2, {}}, {0xFFFF, 0xFFFF, 1, {}}});     // 'A' -> 0x43
    // A format-6 subtable with a correct length of 10 and no entries. It is filed under 3,1 below,
    // so it is the format that leads to no mapper.
    const Bytes format6 = {0, 6, 0, 10, 0, 0, 0, 0x41, 0, 0};
    struct Row {
        const char* what;
        Bytes table;
        std::uint32_t glyphOfA;  // 0: no mapper
    };
    // In the rows with 0,3 records the subtables are ones that work under 3,1 or 3,10, so it is
    // the platform and encoding that rule them out. Three records without a 3,1 or 3,10 among them
    // give no mapper.
    const std::vector<Row> rows = {
        {"3,10 preferred over an earlier 3,1", Cmap({{3, 1, four}, {3, 10, twelve}}), 9},
        {"3,10 preferred over a later 3,1", Cmap({{3, 10, twelve}, {3, 1, four}}), 9},
        {"a later 3,1 replaces an earlier one", Cmap({{3, 1, four}, {3, 1, otherFour}}), 0x43},
        {"only 3,1", Cmap({{0, 3, twelve}, {3, 1, four}}), 0x42},
        {"no Microsoft Unicode subtable", Cmap({{0, 3, four}, {1, 0, four}, {3, 0, four}}), 0},
        {"no encoding records", Cmap({}), 0},
        {"other format", Cmap({{3, 1, format6}}), 0},
        {"empty table", {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto mapper = CMAPMapper::createUnicodeMapper(row.table);
        // Zero stands for "no mapper" here, so a row can't be used to expect a mapper that answers
        // glyph 0.
        if (row.glyphOfA == 0) {
            EXPECT_EQ(mapper, nullptr);
        } else {
            ASSERT_NE(mapper, nullptr);
            EXPECT_EQ(mapper->map(0x41), row.glyphOfA);
        }
    }
}

// The glyphs returned are not compared. What counts is that no call reads outside the table, which
// a build with the address sanitiser reports.
TEST(CharMapTest, DamagedTablesNeverReadPastTheirEnd)
{
    // The second segment claims 256 characters but brings three glyphs. For 0x150 the entry wanted
    // is number 80, beyond the end of the table, so even the uncut table tests the bounds check.
    const Bytes four = Cmap({{3, 1, Format4({{0x20, 0x7E, -29, {}}, {0x100, 0x1FF, 0, {1, 2, 3}}, {0xFFFF, 0xFFFF, 1, {}}})}});
    const Bytes twelve = Cmap({{3, 10, Format12({{0x20, 0x7E, 3}, {0x1F600, 0x1F64F, 5000}})}});
    for (const Bytes* table : {&four, &twelve}) {
        // The range includes 0, an empty table, and the full size, the undamaged one.
        for (std::size_t cut = 0; cut <= table->size(); ++cut) {
            // A copy of just the kept bytes, so that a read beyond the cut leaves the vector's
            // contents instead of finding the rest of the original.
            Bytes damaged(table->begin(), table->begin() + static_cast<std::ptrdiff_t>(cut));
            auto mapper = CMAPMapper::createUnicodeMapper(damaged);
            // Refusing a damaged table is a correct answer. Only a mapper that was made has to
            // withstand lookups.
            if (!mapper) continue;
            for (std::uint32_t c : {0x20u, 0x41u, 0x150u, 0x1FFu, 0xFFFFu, 0x1F600u}) mapper->map(c);
        }
        // Wild header values: every 16-bit field of the first 40 bytes.
        for (std::size_t at = 0; at + 1 < std::min<std::size_t>(table->size(), 40); at += 2) {
            // Covers zero, one, the largest positive signed value and the largest unsigned one.
            // With one encoding the cmap header and record take 12 bytes, so the fields changed
            // include up to 28 bytes of the subtable. A 32-bit field is changed one half at a
            // time.
            for (std::uint16_t value : {0x0000, 0x0001, 0x7FFF, 0xFFFF}) {
                Bytes damaged = *table;
                damaged[at] = static_cast<std::uint8_t>(value >> 8);
                damaged[at + 1] = static_cast<std::uint8_t>(value);
                auto mapper = CMAPMapper::createUnicodeMapper(damaged);
                if (!mapper) continue;
                for (std::uint32_t c : {0x20u, 0x41u, 0x150u, 0x1FFu, 0xFFFFu, 0x1F600u}) mapper->map(c);
            }
        }
    }
}

TEST(FontInstanceTest, MapsThroughTheFontsOwnUnicodeSubtable)
{
    GfFont font(901);
    ASSERT_EQ(font.setFontFile(FontTest::kDejaVuSans), 0);
    ASSERT_TRUE(font.setFontSize(12));
    EXPECT_TRUE(font.hasCharMap());
    TextTest::Face reference(FontTest::kDejaVuSans, 12);
    // The characters are spread over several scripts. 0x1D400 needs more than 16 bits and 0xE000
    // lies in the private use area.
    for (std::uint32_t c : {0x41u, 0x5D0u, 0x627u, 0x20ACu, 0x1D400u, 0xE000u})
        EXPECT_EQ(font.mapCharToGlyph(c), FT_Get_Char_Index(reference.face(), c)) << c;
    EXPECT_EQ(font.getAscent(), reference.ascent());
    EXPECT_EQ(font.getDescent(), reference.descent());
    EXPECT_EQ(font.getLineHeight(), reference.lineHeight());
    EXPECT_EQ(font.getUnitsPerEM(), 2048);
    EXPECT_EQ(font.getLeading(), reference.face()->height - reference.ascent() - reference.descent());
    EXPECT_FLOAT_EQ(font.getXPixelsPerEm(), 12.0f);
    EXPECT_FLOAT_EQ(font.getScaleFactorY(), 1.0f);

    // Advances, markers of removed glyphs, outline points and kerning.
    GfPointF advance{5, 5};
    font.getGlyphAdvance(0xFFFF, advance);
    EXPECT_EQ(advance.x, 0.0f);
    EXPECT_EQ(advance.y, 0.0f);
    font.getGlyphAdvance(0xFFFE, advance);
    EXPECT_EQ(advance.x, 0.0f);
    const unsigned w = font.mapCharToGlyph('W');
    font.getGlyphAdvance(w, advance);
    EXPECT_EQ(advance.x, static_cast<float>(reference.advance(w)));
    GfPointF point;
    ASSERT_TRUE(font.getGlyphPoint(w, 0, point));
    // The reference loads the glyph itself because its slot holds the outline of the last glyph
    // loaded. Coordinates are in 1/64 pixel, so the shift by 6 gives whole pixels rounded down:
    // 100 becomes 1.
    ASSERT_EQ(FT_Load_Glyph(reference.face(), w, FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(point.x, static_cast<float>(reference.face()->glyph->outline.points[0].x >> 6));
    // Point indexes start at 0, so n_points is the first one out of range.
    EXPECT_FALSE(font.getGlyphPoint(w, reference.face()->glyph->outline.n_points, point));

    GfFont liberation(902);
    ASSERT_EQ(liberation.setFontFile(TextTest::kLiberationSans), 0);
    ASSERT_TRUE(liberation.setFontSize(30));
    TextTest::Face libRef(TextTest::kLiberationSans, 30);
    // Makes sure the font has kerning the library can read. Together with the check for a non-zero
    // value below, it keeps the comparison from passing as 0 against 0.
    ASSERT_TRUE(FT_HAS_KERNING(libRef.face()));
    EXPECT_EQ(liberation.getKerning('A', 'V'), libRef.kerning('A', 'V'));
    EXPECT_NE(liberation.getKerning('A', 'V'), 0);
}

TEST(FontInstanceTest, EveryCharacterMapsAsTheFontLibraryMapsIt)
{
    // Every character of Unicode, asked twice in opposite orders so that
    // answers come both from the table and from the instance's own cache
    // (whose slots the second pass finds held by other characters), against
    // the font library's own lookup in the same Unicode subtable.
    for (const char* path : {FontTest::kDejaVuSans, FontTest::kDejaVuSerif, FontTest::kDejaVuMono,
                             TextTest::kLiberationSans}) {
        SCOPED_TRACE(path);
        GfFont font(906);
        ASSERT_EQ(font.setFontFile(path), 0);
        ASSERT_TRUE(font.setFontSize(12));
        ASSERT_TRUE(font.hasCharMap());
        TextTest::Face reference(path, 12);
        // One entry for each value from 0 to 0x10FFFF, the whole Unicode range.
        std::vector<std::uint32_t> expected(0x110000);
        for (std::uint32_t c = 0; c < expected.size(); ++c) expected[c] = FT_Get_Char_Index(reference.face(), c);
        std::size_t wrong = 0;
        // Adds 1 for each mismatch. Counting gives one failure at the end instead of up to two
        // million messages.
        for (std::uint32_t c = 0; c < expected.size(); ++c) wrong += font.mapCharToGlyph(c) != expected[c];
        // The test compares before it decrements, so the body sees 0x10FFFF down to 0 and the loop
        // ends without the unsigned counter wrapping into another round.
        for (std::uint32_t c = static_cast<std::uint32_t>(expected.size()); c-- > 0;)
            wrong += font.mapCharToGlyph(c) != expected[c];
        EXPECT_EQ(wrong, 0u);
        // A new size builds the map again; the answers stay.
        ASSERT_TRUE(font.setFontSize(20));
        // The first two characters lie exactly one slot count apart, and the second must not be
        // answered with the glyph kept for the first. The sum also indexes expected, so the slot
        // count has to stay well below 0x110000.
        for (std::uint32_t c : {0x41u, 0x41u + static_cast<std::uint32_t>(GfFont::kGlyphOfSlots), 0x20ACu, 0x1D400u})
            EXPECT_EQ(font.mapCharToGlyph(c), expected[c]) << c;
        // The first value past Unicode and the largest 32-bit value must give glyph 0, not be used
        // as an index.
        EXPECT_EQ(font.mapCharToGlyph(0x110000), 0u);
        EXPECT_EQ(font.mapCharToGlyph(0xFFFFFFFFu), 0u);
    }
}

TEST(FontInstanceTest, SymbolFontRetriesInThePrivateArea)
{
    // DejaVu Sans with only a symbol (3,0) subtable whose characters sit at
    // 0xF020-0xF0FF: no Unicode character map, so the face's own lookup
    // runs, retried with 0xF000 added.
    RavlinTestSupport::ScopedTempFolder folder;
    std::vector<std::uint16_t> glyphs;
    // 0xE0 glyphs, one for each character from 0xF020 to 0xF0FF, numbered from 100.
    for (std::uint16_t g = 0; g < 0xE0; ++g) glyphs.push_back(static_cast<std::uint16_t>(100 + g));
    const Bytes symbolCmap = Cmap({{3, 0, Format4({{0xF020, 0xF0FF, 0, glyphs}, {0xFFFF, 0xFFFF, 1, {}}})}});
    const std::string path = WriteFont(folder, "symbol.ttf", WithCmap(ReadFile(FontTest::kDejaVuSans), symbolCmap));
    GfFont font(903);
    ASSERT_EQ(font.setFontFile(path), 0);
    ASSERT_TRUE(font.setFontSize(12));
    EXPECT_FALSE(font.hasCharMap());
    // 0x41 is not in the table, but 0xF041 is, at entry 0x21, which gives 100 + 33 = 133. The next
    // line asks for 0xF041 directly and must get the same glyph.
    EXPECT_EQ(font.mapCharToGlyph(0x41), 100u + 0x41 - 0x20);
    EXPECT_EQ(font.mapCharToGlyph(0xF041), 100u + 0x41 - 0x20);
    // The retry asks for 0xF100, one past the last character of the segment.
    EXPECT_EQ(font.mapCharToGlyph(0x100), 0u);

    // The same file with a (3,10) format-12 beside the (3,1) format-4 maps
    // through the format-12 one.
    const Bytes both = Cmap({{3, 1, Format4({{0x41, 0x41, 1, {}}, {0xFFFF, 0xFFFF, 1, {}}})}, {3, 10, Format12({{0x41, 0x41, 77}})}});
    const std::string bothPath = WriteFont(folder, "both.ttf", WithCmap(ReadFile(FontTest::kDejaVuSans), both));
    GfFont twoMaps(904);
    ASSERT_EQ(twoMaps.setFontFile(bothPath), 0);
    ASSERT_TRUE(twoMaps.setFontSize(12));
    EXPECT_TRUE(twoMaps.hasCharMap());
    EXPECT_EQ(twoMaps.mapCharToGlyph(0x41), 77u);
}

TEST(FontInstanceTest, TableCacheDropsTheSmallestTagAndNoTableDangles)
{
    GfFont font(905);
    ASSERT_EQ(font.setFontFile(FontTest::kDejaVuSans), 0);
    ASSERT_TRUE(font.setFontSize(12));
    // Six tags, one more than the cache keeps. HB_TAG puts the first letter in the top byte, so
    // tags order like their text, capitals before small letters. 'GDEF' is the smallest but is
    // asked for third, which tells dropping by tag from dropping the oldest.
    const std::vector<std::uint32_t> tags = {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('h', 'e', 'a', 'd'),
                                             HB_TAG('G', 'D', 'E', 'F'), HB_TAG('m', 'a', 'x', 'p'),
                                             HB_TAG('O', 'S', '/', '2'), HB_TAG('h', 'h', 'e', 'a')};
    std::map<std::uint32_t, hb_blob_t*> held;
    for (std::uint32_t tag : tags) {
        // Each call hands the caller a reference of its own, released by hb_blob_destroy below.
        // That reference keeps a table alive after the cache has dropped it.
        hb_blob_t* blob = font.getFontTable(tag);
        ASSERT_NE(blob, nullptr);
        held[tag] = blob;
    }
    // Six tables asked for: the smallest tag ('GDEF') left the cache.
    const std::vector<std::uint32_t> expected = {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('O', 'S', '/', '2'),
                                                 HB_TAG('h', 'e', 'a', 'd'), HB_TAG('h', 'h', 'e', 'a'),
                                                 HB_TAG('m', 'a', 'x', 'p')};
    EXPECT_EQ(font.cachedTableTags(), expected);
    // Every table handed out still holds the face's bytes, the dropped one
    // included (read under the address sanitiser).
    for (auto& [tag, blob] : held) {
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        TextTest::Face reference(FontTest::kDejaVuSans, 12);
        FT_ULong size = 0;
        // With no buffer and a size of 0, the library only reports the table's length. The second
        // call then fills a buffer of that length.
        ASSERT_EQ(FT_Load_Sfnt_Table(reference.face(), tag, 0, nullptr, &size), 0);
        Bytes bytes(size);
        FT_Load_Sfnt_Table(reference.face(), tag, 0, bytes.data(), &size);
        // Must stop the test on a mismatch, since the comparison after it reads size bytes from
        // both buffers.
        ASSERT_EQ(length, size);
        EXPECT_EQ(std::memcmp(data, bytes.data(), size), 0);
        hb_blob_destroy(blob);
    }
    EXPECT_EQ(font.getFontTable(HB_TAG('z', 'z', 'z', 'z')), nullptr);
    EXPECT_EQ(font.cachedTableTags().size(), 5u);
}

TEST(FontInstanceTest, UnopenableFontsAndSizesPastTheCapDrawNothing)
{
    RavlinTestSupport::ScopedTempFolder folder;
    const std::string text = WriteFont(folder, "notafont.ttf", Bytes{'h', 'e', 'l', 'l', 'o'});
    // Three ways to fail: a file that is not a font, a folder, and a path that does not exist.
    for (const std::string& path : {text, folder.Path(), std::string("/nonexistent.ttf")}) {
        SCOPED_TRACE(path);
        GfFont font(906);
        EXPECT_NE(font.setFontFile(path), 0);
        EXPECT_FALSE(font.setFontSize(12));
        EXPECT_EQ(font.getAscent(), 0);
        EXPECT_EQ(font.getDescent(), 0);
        EXPECT_EQ(font.getLineHeight(), 0);
        EXPECT_EQ(font.getKerning('A', 'V'), 0);
        // Even without a face the caller gets a glyph object with no advance and no bitmap, not a
        // null pointer.
        const GfGlyph* glyph = font.getGlyph(36, 0);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->advance, 0);
        EXPECT_EQ(glyph->bitmap, nullptr);
        EXPECT_EQ(font.mapCharToGlyph('A'), 0u);
        EXPECT_EQ(font.shaperFont(), nullptr);
    }
    // A size whose glyphs would pass the cap: no metrics, nothing drawn.
    for (std::int32_t size : {GfFont::kMaxFontSize + 1, 100000, 0, -3}) {
        SCOPED_TRACE(size);
        GfFont font(907);
        // The file opens without error, so what fails below is due to the size alone.
        ASSERT_EQ(font.setFontFile(FontTest::kDejaVuSans), 0);
        EXPECT_FALSE(font.setFontSize(size));
        EXPECT_FALSE(font.isUsable());
        EXPECT_NE(std::string(LastTraceText()).find("outside 1..1024"), std::string::npos);
        EXPECT_EQ(font.getLineHeight(), 0);
        const GfGlyph* glyph = font.getGlyph(font.mapCharToGlyph('A'), 0);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->bitmap, nullptr);
    }
    GfFont largest(908);
    ASSERT_EQ(largest.setFontFile(FontTest::kDejaVuSans), 0);
    // The cap itself is still accepted; the first size refused is one above it.
    EXPECT_TRUE(largest.setFontSize(GfFont::kMaxFontSize));
}
