#include "FontTestSupport.h"
#include "support/ScopedTempFolder.h"

#include "platform/threading/CORVMutex.h"
#include "support-libs/fggraphics/GfFontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>
#include <sys/stat.h>

namespace fs = std::filesystem;
using FontTest::Coverage;
using FontTest::FakeEffectDefinition;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

Coverage CoverageOf(const GfGlyph& g)
{
    Coverage c;
    c.left = g.left;
    c.top = g.top;
    c.width = g.width;
    c.rows = g.rows;
    c.advance = g.advance;
    for (int r = 0; r < g.rows && g.bitmap; ++r)
        c.pixels.insert(c.pixels.end(), g.bitmap.get() + r * g.pitch, g.bitmap.get() + r * g.pitch + g.width);
    return c;
}

Coverage CoverageOf(const GfEffectMask& m)
{
    Coverage c;
    c.left = m.left;
    c.top = m.top;
    c.width = m.width;
    c.rows = m.rows;
    if (m.buffer) c.pixels.assign(m.buffer.get(), m.buffer.get() + static_cast<std::size_t>(m.width) * m.rows);
    return c;
}

void ExpectSame(const Coverage& got, const Coverage& expected)
{
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.top, expected.top);
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.rows, expected.rows);
    EXPECT_EQ(got.pixels, expected.pixels);
}

}  // namespace

TEST(FontEngineTest, RendersInstalledAndProjectFontsPixelExact)
{
    ScopedTempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    // A project's font file: a font copied under a name of its own.
    const std::string projectFont = folder.File("Panel Font.ttf");
    fs::copy_file(FontTest::kDejaVuSerif, projectFont);

    GfFontEngine engine;
    ASSERT_TRUE(engine.isReady());
    const FakeEffectDefinition glow(7, 2, 2, 3, 3, true, {64, 128, 64, 128, 255, 128, 64, 128, 64});
    const FakeEffectDefinition shadow(12, 1, 1, 3, 3, false, {0, 0, 0, 0, 0, 0, 0, 0, 200});

    struct Row {
        const char* name;
        std::string path;
    };
    const std::vector<Row> fonts = {{"DejaVu Sans", FontTest::kDejaVuSans}, {"Panel Font", projectFont}};
    for (const auto& font : fonts) {
        GfFaceRecord* face = engine.openFace(font.name, font.path, 0);
        ASSERT_NE(face, nullptr) << font.name;
        for (int size : {9, 24}) {
            for (char character : std::string("Ag&\xe9")) {
                const unsigned code = static_cast<unsigned char>(character);  // Latin-1 e acute
                SCOPED_TRACE(std::string(font.name) + " size " + std::to_string(size) + " char " + std::to_string(code));
                Coverage expected;
                ASSERT_TRUE(FontTest::RenderWithFreeType(font.path.c_str(), code, size, expected));

                const GfGlyph* plain = engine.getFaceGlyph(face, static_cast<std::uint16_t>(code), size, nullptr);
                ASSERT_NE(plain, nullptr);
                ExpectSame(CoverageOf(*plain), expected);
                EXPECT_EQ(plain->advance, expected.advance);
                EXPECT_FALSE(plain->effectMask);
                EXPECT_EQ(plain->byteSize, 96 + expected.width * expected.rows);

                for (const FakeEffectDefinition* effect : {&glow, &shadow}) {
                    const GfGlyph* withEffect = engine.getFaceGlyph(face, static_cast<std::uint16_t>(code), size, effect);
                    ASSERT_NE(withEffect, nullptr);
                    EXPECT_NE(withEffect, plain);
                    ExpectSame(CoverageOf(*withEffect), expected);
                    ASSERT_TRUE(withEffect->effectMask);
                    ExpectSame(CoverageOf(*withEffect->effectMask), FontTest::ExpectedMask(expected, *effect));
                    // Kept with the face: the second request is the same record.
                    EXPECT_EQ(engine.getFaceGlyph(face, static_cast<std::uint16_t>(code), size, effect), withEffect);
                }
            }
        }
    }
}

// Every test face at a small and a large size, glyph after glyph as a page
// of text asks for them, with a glow (one pass per weight, cut out under
// the ink) and a wide shadow (more entries of one weight than one pass
// takes, no cut-out): the engine's masks match the rules over the font
// library's own rendering, and each mask is held with its glyph.
TEST(FontEngineTest, EffectMasksOfEveryTestFaceFollowTheRules)
{
    GfFontEngine engine;
    ASSERT_TRUE(engine.isReady());
    const FakeEffectDefinition glow(5, 2, 2, 3, 3, true, {96, 160, 96, 160, 255, 160, 96, 160, 96});
    const FakeEffectDefinition shadow(9, 1, 1, 5, 3, false,
                                      {0, 0, 0, 0, 0, 0, 90, 90, 90, 90, 90, 90, 90, 90, 255});
    const char* const faces[] = {FontTest::kDejaVuSans, FontTest::kDejaVuSerif, FontTest::kDejaVuMono};
    const std::string text = "Wg.,|@ij_#Qy%M\xe9\xc5";
    for (const char* path : faces) {
        GfFaceRecord* face = engine.openFace(path, path, 0);
        ASSERT_NE(face, nullptr) << path;
        for (int size : {16, 48}) {
            for (char character : text) {
                const unsigned code = static_cast<unsigned char>(character);
                Coverage expected;
                ASSERT_TRUE(FontTest::RenderWithFreeType(path, code, size, expected));
                for (const FakeEffectDefinition* effect : {&glow, &shadow}) {
                    SCOPED_TRACE(std::string(path) + " size " + std::to_string(size) + " char " +
                                 std::to_string(code) + " effect " + std::to_string(effect->number));
                    const GfGlyph* glyph = engine.getFaceGlyph(face, static_cast<std::uint16_t>(code), size, effect);
                    ASSERT_NE(glyph, nullptr);
                    ExpectSame(CoverageOf(*glyph), expected);
                    ASSERT_TRUE(glyph->effectMask);
                    const Coverage mask = FontTest::ExpectedMask(expected, *effect);
                    ExpectSame(CoverageOf(*glyph->effectMask), mask);
                    EXPECT_EQ(glyph->byteSize, 96 + expected.width * expected.rows + 28 + mask.width * mask.rows);
                }
            }
        }
    }
}

// The glyphs of a face keep their bitmaps and masks in blocks the engine
// hands out one behind the other, a glyph far larger than the others in
// one of its own: glyphs of very different sizes, with and without an
// effect, are all still the font library's pixels and the rules' masks
// when read again after every one of them was made (a block overlapping
// another, or reused, would show in an earlier glyph).
TEST(FontEngineTest, GlyphPixelsStayTheirOwnAcrossSizesAndEffects)
{
    GfFontEngine engine;
    ASSERT_TRUE(engine.isReady());
    const FakeEffectDefinition glow(5, 2, 2, 3, 3, true, {96, 160, 96, 160, 255, 160, 96, 160, 96});
    GfFaceRecord* face = engine.openFace("sans", FontTest::kDejaVuSans, 0);
    ASSERT_NE(face, nullptr);
    struct Made {
        unsigned code;
        int size;
        const FakeEffectDefinition* effect;
        const GfGlyph* glyph;
    };
    std::vector<Made> made;
    for (int size : {7, 300, 16, 140, 48}) {
        for (unsigned code = 33; code < 127; code += (size > 100 ? 9 : 1)) {
            for (const FakeEffectDefinition* effect : {static_cast<const FakeEffectDefinition*>(nullptr), &glow}) {
                const GfGlyph* glyph = engine.getFaceGlyph(face, static_cast<std::uint16_t>(code), size, effect);
                ASSERT_NE(glyph, nullptr) << code << " at " << size;
                made.push_back({code, size, effect, glyph});
            }
        }
    }
    // The small glyphs' pixels were rendered into the face's own blocks,
    // one after another: neighbours lie close together, not all over the heap.
    std::size_t near = 0, small = 0;
    for (std::size_t i = 1; i < made.size(); ++i) {
        if (made[i].size != 16 || made[i - 1].size != 16) continue;
        ++small;
        const std::uint8_t* before = made[i - 1].glyph->bitmap.get();
        const std::uint8_t* after = made[i].glyph->bitmap.get();
        if (before && after && after > before && after - before < 4096) ++near;
    }
    EXPECT_GT(small, 100u);
    EXPECT_GT(near, small * 9 / 10);
    for (const Made& m : made) {
        SCOPED_TRACE("char " + std::to_string(m.code) + " size " + std::to_string(m.size) +
                     (m.effect ? " with effect" : ""));
        Coverage expected;
        ASSERT_TRUE(FontTest::RenderWithFreeType(FontTest::kDejaVuSans, m.code, m.size, expected));
        ExpectSame(CoverageOf(*m.glyph), expected);
        if (!m.effect) {
            EXPECT_FALSE(m.glyph->effectMask);
            EXPECT_EQ(m.glyph->byteSize, 96 + expected.width * expected.rows);
            continue;
        }
        ASSERT_TRUE(m.glyph->effectMask);
        const Coverage mask = FontTest::ExpectedMask(expected, *m.effect);
        ExpectSame(CoverageOf(*m.glyph->effectMask), mask);
        EXPECT_EQ(m.glyph->byteSize, 96 + expected.width * expected.rows + 28 + mask.width * mask.rows);
    }
}

// A definition that counts how often its shape is read.
class CountingEffect : public FakeEffectDefinition {
public:
    using FakeEffectDefinition::FakeEffectDefinition;
    HRESULT GetWidth(VARIANT* out, long mode) const override
    {
        ++widthReads;
        return FakeEffectDefinition::GetWidth(out, mode);
    }
    mutable int widthReads = 0;
};

// The glyphs of one face, size and effect are all built from one reading
// of the definition: a change made after the first glyph reaches neither
// that glyph nor the next ones, and another size or another definition is
// read anew. A definition without a usable map gives no glyph a mask.
TEST(FontEngineTest, ReadsAnEffectDefinitionOncePerFaceSizeAndEffect)
{
    GfFontEngine engine;
    GfFaceRecord* face = engine.openFace("DejaVu Sans", FontTest::kDejaVuSans, 0);
    ASSERT_NE(face, nullptr);
    CountingEffect glow(5, 2, 2, 3, 3, true, {96, 160, 96, 160, 255, 160, 96, 160, 96});
    const FakeEffectDefinition asRead = glow;
    const std::string text = "Wg.,|@ij";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned code = static_cast<unsigned char>(text[i]);
        const GfGlyph* glyph = engine.getFaceGlyph(face, static_cast<std::uint16_t>(code), 16, &glow);
        ASSERT_NE(glyph, nullptr);
        ASSERT_TRUE(glyph->effectMask);
        Coverage expected;
        ASSERT_TRUE(FontTest::RenderWithFreeType(FontTest::kDejaVuSans, code, 16, expected));
        ExpectSame(CoverageOf(*glyph->effectMask), FontTest::ExpectedMask(expected, asRead));
        if (i == 0) glow.pixelMap.assign(9, 0);  // changed behind the engine's back
    }
    EXPECT_EQ(glow.widthReads, 1);

    // Another size reads the (changed) definition again: no weight, no spread.
    const GfGlyph* other = engine.getFaceGlyph(face, 'W', 24, &glow);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->effectMask);
    EXPECT_EQ(glow.widthReads, 2);
    const Coverage mask = CoverageOf(*other->effectMask);
    EXPECT_TRUE(std::all_of(mask.pixels.begin(), mask.pixels.end(), [](std::uint8_t v) { return v == 0; }));

    // No usable map: the glyphs are drawn without a mask, the map read once.
    CountingEffect empty(9, 1, 1, 0, 3, false, {});
    for (char c : std::string("abc")) {
        const GfGlyph* glyph = engine.getFaceGlyph(face, static_cast<std::uint16_t>(c), 16, &empty);
        ASSERT_NE(glyph, nullptr);
        EXPECT_FALSE(glyph->effectMask);
    }
    EXPECT_EQ(empty.widthReads, 1);
}

TEST(FontEngineTest, RefusesFilesThatAreNotFonts)
{
    ScopedTempFolder folder;
    const std::string font = ReadTextFile(FontTest::kDejaVuSans);
    ASSERT_GT(font.size(), 4096u);
    WriteTextFile(folder.File("empty.ttf"), "");
    WriteTextFile(folder.File("text.ttf"), "This is not a font file at all.\n");
    WriteTextFile(folder.File("header-only.ttf"), font.substr(0, 12));
    std::string scrambled = font.substr(0, 4096);
    for (std::size_t i = 12; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(i * 37);
    WriteTextFile(folder.File("scrambled.ttf"), scrambled);
    fs::create_directory(folder.File("folder.ttf"));
    ASSERT_EQ(mkfifo(folder.File("pipe.ttf").c_str(), 0600), 0);

    WriteTextFile(folder.File("truncated.ttf"), font.substr(0, font.size() / 2));

    GfFontEngine engine;
    for (const char* name : {"empty.ttf", "text.ttf", "header-only.ttf", "scrambled.ttf", "folder.ttf", "pipe.ttf",
                             "missing.ttf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(engine.openFace(name, folder.File(name), 0), nullptr);
    }
    EXPECT_EQ(engine.openFaceCount(), 0u);
    // A font cut short may still open (its tables are read lazily); whatever
    // it yields, nothing reads beyond the file.
    if (GfFaceRecord* cut = engine.openFace("truncated", folder.File("truncated.ttf"), 0)) {
        for (std::uint16_t c : {u'A', u'z', u'\u20ac', u'\u4e00'}) engine.getFaceGlyph(cut, c, 16, nullptr);
        engine.getKerning(cut, 'A', 'V', 16);
    }
    EXPECT_EQ(engine.openFace("", FontTest::kDejaVuSans, 0), nullptr);
    EXPECT_EQ(engine.openFace("Sans", "", 0), nullptr);
    EXPECT_EQ(engine.getFaceGlyph(nullptr, 'A', 12, nullptr), nullptr);
    EXPECT_EQ(engine.getSizeMetrics(nullptr, 12), nullptr);
    EXPECT_EQ(engine.getKerning(nullptr, 'A', 'V', 12), 0);
}

TEST(FontEngineTest, FaceTableKeepsTwentyFacesByName)
{
    GfFontEngine engine;
    GfFaceRecord* first = engine.openFace("face 0", FontTest::kDejaVuSans, 0);
    ASSERT_NE(first, nullptr);
    // Another path under a name already open: the open face is returned.
    EXPECT_EQ(engine.openFace("face 0", FontTest::kDejaVuSerif, 0), first);
    EXPECT_EQ(first->path, FontTest::kDejaVuSans);
    for (int i = 1; i < 20; ++i) ASSERT_NE(engine.openFace("face " + std::to_string(i), FontTest::kDejaVuSans, 0), nullptr);
    EXPECT_EQ(engine.openFaceCount(), 20u);
    // Using face 0 again makes face 1 the least recently used.
    EXPECT_EQ(engine.openFace("face 0", FontTest::kDejaVuSans, 0), first);
    ASSERT_NE(engine.openFace("face 20", FontTest::kDejaVuSans, 0), nullptr);
    EXPECT_EQ(engine.openFaceCount(), 20u);
    EXPECT_EQ(engine.openFace("face 0", FontTest::kDejaVuSerif, 0)->path, FontTest::kDejaVuSans);
    // Face 1 was dropped: asking again opens the file anew (from the new path).
    GfFaceRecord* reopened = engine.openFace("face 1", FontTest::kDejaVuSerif, 0);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->path, FontTest::kDejaVuSerif);
    EXPECT_EQ(engine.openFaceCount(), 20u);
}

TEST(FontEngineTest, SizeEffectNumbersSpaceAndMetrics)
{
    GfFontEngine engine;
    GfFaceRecord* face = engine.openFace("Sans", FontTest::kDejaVuSans, 0);
    ASSERT_NE(face, nullptr);

    // Sizes above 1024 count as 1024, in the key and for rendering.
    const GfGlyph* huge = engine.getFaceGlyph(face, '.', 2000, nullptr);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(face->glyphs.count(GfFontEngine::faceGlyphKey(0, 1024, '.')), 1u);
    EXPECT_EQ(engine.getFaceGlyph(face, '.', 1024, nullptr), huge);
    Coverage expected;
    ASSERT_TRUE(FontTest::RenderWithFreeType(FontTest::kDejaVuSans, '.', 1024, expected));
    ExpectSame(CoverageOf(*huge), expected);
    EXPECT_EQ(engine.getFaceGlyph(face, '.', 0, nullptr), nullptr);
    EXPECT_EQ(engine.getFaceGlyph(face, '.', -3, nullptr), nullptr);

    // Effect numbers outside 1-63 count as no effect: the plain glyph.
    const GfGlyph* plain = engine.getFaceGlyph(face, 'x', 14, nullptr);
    ASSERT_NE(plain, nullptr);
    const FakeEffectDefinition outOfRange(64, 1, 1, 2, 2, true, {1, 2, 3, 4});
    EXPECT_EQ(engine.getFaceGlyph(face, 'x', 14, &outOfRange), plain);
    EXPECT_FALSE(plain->effectMask);
    const FakeEffectDefinition zero(0, 1, 1, 2, 2, true, {1, 2, 3, 4});
    EXPECT_EQ(engine.getFaceGlyph(face, 'y', 14, &zero), engine.getFaceGlyph(face, 'y', 14, nullptr));
    EXPECT_FALSE(engine.getFaceGlyph(face, 'y', 14, nullptr)->effectMask);
    const FakeEffectDefinition numbered(63, 1, 1, 2, 2, true, {1, 2, 3, 4});
    const GfGlyph* effect63 = engine.getFaceGlyph(face, 'x', 14, &numbered);
    ASSERT_NE(effect63, nullptr);
    EXPECT_TRUE(effect63->effectMask);
    EXPECT_EQ(face->glyphs.count(GfFontEngine::faceGlyphKey(63, 14, 'x')), 1u);
    EXPECT_EQ(GfFontEngine::faceGlyphKey(63, 14, 'x'), (63u << 26) | (13u << 16) | 'x');

    // The space has an advance and no bitmap.
    const GfGlyph* space = engine.getFaceGlyph(face, ' ', 20, nullptr);
    ASSERT_NE(space, nullptr);
    Coverage spaceExpected;
    ASSERT_TRUE(FontTest::RenderWithFreeType(FontTest::kDejaVuSans, ' ', 20, spaceExpected));
    EXPECT_GT(space->advance, 0);
    EXPECT_EQ(space->advance, spaceExpected.advance);
    EXPECT_FALSE(space->bitmap);

    // Metrics in whole pixels, from the library's size metrics.
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face reference;
    ASSERT_EQ(FT_New_Face(library, FontTest::kDejaVuSans, 0, &reference), 0);
    for (int size : {8, 13, 40}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(FT_Set_Char_Size(reference, 0, size * 64, 96, 96), 0);
        const GfSizeMetrics* m = engine.getSizeMetrics(face, size);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->size, size);
        EXPECT_EQ(m->ascent, reference->size->metrics.ascender >> 6);
        EXPECT_EQ(m->descent, reference->size->metrics.descender >> 6);
        EXPECT_LE(m->descent, 0);
        EXPECT_EQ(m->lineHeight, m->ascent - m->descent);
        EXPECT_EQ(engine.getSizeMetrics(face, size), m);
    }
    EXPECT_EQ(engine.getSizeMetrics(face, 0), nullptr);

    // Kerning as the library gives it; 0 for a face without kerning data.
    for (const char* path : {FontTest::kDejaVuSans, FontTest::kDejaVuMono}) {
        SCOPED_TRACE(path);
        FT_Face other;
        ASSERT_EQ(FT_New_Face(library, path, 0, &other), 0);
        ASSERT_EQ(FT_Set_Char_Size(other, 0, 30 * 64, 96, 96), 0);
        GfFaceRecord* record = engine.openFace(path, path, 0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->kerning, FT_HAS_KERNING(other) != 0);
        for (const char* pair : {"AV", "To", "LT", "ab"}) {
            FT_Vector v{};
            FT_Get_Kerning(other, FT_Get_Char_Index(other, pair[0]), FT_Get_Char_Index(other, pair[1]),
                           FT_KERNING_DEFAULT, &v);
            const int expectedKerning = FT_HAS_KERNING(other) ? static_cast<int>(v.x >> 6) : 0;
            EXPECT_EQ(engine.getKerning(record, pair[0], pair[1], 30), expectedKerning) << pair;
        }
        FT_Done_Face(other);
    }
    FT_Done_Face(reference);
    FT_Done_FreeType(library);

    // A character the face lacks is looked up again in the symbol range.
    for (std::uint32_t c : {0x41u, 0xE000u, 0x0100u, 0x0041u | 0x10000u}) {
        SCOPED_TRACE(c);
        const FT_UInt direct = FT_Get_Char_Index(face->face, c);
        EXPECT_EQ(engine.charIndex(face, c), direct ? direct : FT_Get_Char_Index(face->face, c | 0xF000));
    }
    EXPECT_EQ(FT_Get_Char_Index(face->face, 0xE000), 0u);  // so the second look-up was taken
    EXPECT_NE(engine.charIndex(face, 0xE000), 0u);
}

TEST(FontEngineTest, IdsAreNumberedInOrderOfFirstUse)
{
    GfFontEngine engine;
    EXPECT_EQ(engine.getId(5, 0), 0);
    EXPECT_EQ(engine.getId(5, 3), 1);
    EXPECT_EQ(engine.getId(5, 0), 0);
    EXPECT_EQ(engine.getId(6, 0), 2);
    EXPECT_EQ(engine.getId(5, 3 + 256), 1);  // only the low 8 bits of the effect count
    EXPECT_EQ(engine.getId(5, 200), 3);
}

TEST(FontEngineTest, InstanceIsMadeOnceAndReleased)
{
    GfFontEngine* engine = GfFontEngine::getInstance();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(GfFontEngine::getInstance(), engine);
    EXPECT_EQ(engine->glyphCache().name(), "Font Glyph");
    EXPECT_EQ(engine->glyphCache().maxBytes(), 0x20000);
    EXPECT_EQ(engine->glyphCache().maxNodes(), 4000);
    GfFontEngine::releaseInstance();
    ASSERT_NE(GfFontEngine::getInstance(), nullptr);
    GfFontEngine::releaseInstance();
}

// Several threads share the glyph cache the way the font instances do: each
// holds "GfFontEngLibrary" for its whole lookup-render-insert sequence, with
// a cap small enough that glyphs are evicted all the time.
TEST(FontEngineTest, GlyphCacheIsSharedSafelyUnderTheLibraryMutex)
{
    constexpr int kKeys = 60;
    auto characterOf = [](int key) { return static_cast<unsigned>('A' + key % 26); };
    auto sizeOf = [](int key) { return 10 + 3 * (key / 26); };
    std::vector<Coverage> expected(kKeys);
    for (int k = 0; k < kKeys; ++k)
        ASSERT_TRUE(FontTest::RenderWithFreeType(FontTest::kDejaVuSans, characterOf(k), sizeOf(k), expected[k]));

    GfFontEngine engine;
    engine.glyphCache().setMaxBytes(4000);
    std::atomic<int> mismatches{0}, renders{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            FT_Library library;
            FT_Face face;
            if (FT_Init_FreeType(&library) || FT_New_Face(library, FontTest::kDejaVuSans, 0, &face)) {
                ++mismatches;
                return;
            }
            for (int i = 0; i < 300; ++i) {
                const int key = (i * 7 + t * 13) % kKeys;
                // The id map has a mutex of its own, taken inside the library one.
                CORVMutex lock("FontEngineTest", false, "GfFontEngLibrary", nullptr);
                ASSERT_TRUE(lock.Lock(Threading::INFINITE));
                const std::int32_t cacheKey = (engine.getId(1, key % 3) << 16) + key;
                GfGlyph* glyph = engine.findGlyph(cacheKey);
                if (!glyph) {
                    FT_Set_Char_Size(face, 0, sizeOf(key) * 64, 96, 96);
                    FT_Load_Char(face, characterOf(key), FT_LOAD_NO_BITMAP);
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
                    auto made = std::make_unique<GfGlyph>();
                    made->copyFromSlot(face->glyph);
                    glyph = engine.cacheGlyph(std::move(made), cacheKey);
                    ++renders;
                }
                if (!glyph || CoverageOf(*glyph).pixels != expected[key].pixels) ++mismatches;
            }
            FT_Done_Face(face);
            FT_Done_FreeType(library);
        });
    }
    // The id map needs no more than its own mutex: two threads number
    // (font, effect) pairs of their own at the same time.
    constexpr int kPairs = 40;
    std::vector<std::vector<std::int32_t>> idsSeen(2, std::vector<std::int32_t>(kPairs, -1));
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 400; ++i) {
                const int pair = (i * 11 + t * 5) % kPairs;
                const std::int32_t id = engine.getId(1000 + pair, 9);
                if (idsSeen[t][pair] == -1) idsSeen[t][pair] = id;
                else if (idsSeen[t][pair] != id) ++mismatches;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<std::int32_t> distinct;
    for (int pair = 0; pair < kPairs; ++pair) {
        EXPECT_EQ(idsSeen[0][pair], idsSeen[1][pair]);
        distinct.insert(idsSeen[0][pair]);
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kPairs));
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GT(renders.load(), kKeys);  // evictions happened
    EXPECT_LE(engine.glyphCache().usedBytes(), 4000);
}

// Glyph pixel blocks a face hands out and takes back when a glyph does not
// keep them after all.
TEST(FontEngineTest, AFacesGlyphPixelsAreHandedOutInTurnAndTheLastOneTakenBack)
{
    GfFaceGlyphs glyphs;
    std::uint8_t* first = glyphs.allocatePixels(100);
    std::uint8_t* second = glyphs.allocatePixels(40);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(second, first + 112);  // on a 16-byte boundary
    glyphs.giveBack(first, 100);     // not the last: stays handed out
    EXPECT_EQ(glyphs.allocatePixels(40), second + 48);
    std::uint8_t* last = glyphs.allocatePixels(24);
    glyphs.giveBack(last, 24);
    EXPECT_EQ(glyphs.allocatePixels(24), last);
    // A block of a chunk of its own goes with its chunk; the shared chunk
    // carries on where it was.
    std::uint8_t* large = glyphs.allocatePixels(70000);
    ASSERT_NE(large, nullptr);
    glyphs.giveBack(large, 70000);
    EXPECT_EQ(glyphs.allocatePixels(16), last + 32);
}
