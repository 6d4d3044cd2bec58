// The font engine sets a face's character size only when it is not already
// at that size: glyphs, metrics and kerning asked for at alternating sizes,
// and a face resized behind the engine's back, must come out exactly as
// FreeType renders them at the size asked for.
#include "FontTestSupport.h"

#include "support-libs/fggraphics/GfFontEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using FontTest::Coverage;

TEST(FontEngineSizeTest, AlternatingSizesGiveTheGlyphsOfEachSize)
{
    GfFontEngine engine;
    GfFaceRecord* face = engine.openFace("sans", FontTest::kDejaVuSans, 0);
    ASSERT_NE(face, nullptr);
    struct Row {
        unsigned character;
        int size;
        bool resizeBehind;  // someone else sets the face to 77 first
    };
    const std::vector<Row> rows = {
        {'a', 12, false}, {'b', 30, false}, {'c', 12, false}, {'d', 12, false},
        {'e', 30, true},  {'f', 30, true},  {'g', 9, false},  {'h', 9, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(row.character) << " at " << row.size);
        // Metrics and kerning of other sizes in between, then the size
        // itself, which leaves the face at that size.
        ASSERT_NE(engine.getSizeMetrics(face, row.size + 5), nullptr);
        engine.getKerning(face, 'A', 'V', row.size + 3);
        ASSERT_NE(engine.getSizeMetrics(face, row.size), nullptr);
        if (row.resizeBehind) {
            ASSERT_EQ(FT_Set_Char_Size(face->face, 0, 77 * 64, 96, 96), 0);
        }
        const GfGlyph* glyph = engine.getFaceGlyph(face, static_cast<std::uint16_t>(row.character), row.size, nullptr);
        ASSERT_NE(glyph, nullptr);
        Coverage expected;
        ASSERT_TRUE(FontTest::RenderWithFreeType(FontTest::kDejaVuSans, row.character, row.size, expected));
        EXPECT_EQ(glyph->advance, expected.advance);
        EXPECT_EQ(glyph->left, expected.left);
        EXPECT_EQ(glyph->top, expected.top);
        ASSERT_EQ(glyph->width, expected.width);
        ASSERT_EQ(glyph->rows, expected.rows);
        std::vector<std::uint8_t> pixels;
        for (int r = 0; r < glyph->rows; ++r)
            pixels.insert(pixels.end(), glyph->bitmap.get() + static_cast<std::size_t>(r) * glyph->pitch,
                          glyph->bitmap.get() + static_cast<std::size_t>(r) * glyph->pitch + glyph->width);
        EXPECT_EQ(pixels, expected.pixels);
        EXPECT_EQ(face->face->size->metrics.y_ppem, (row.size * 96 + 36) / 72);
    }
}

}  // namespace
