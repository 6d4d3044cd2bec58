/*
 * Checks how a GfGlyph takes over a rendered bitmap, how it derives an effect mask from a
 * definition, and how byteSize follows the buffers it holds. FakeSlot supplies hand-made FreeType
 * slots for copyFromSlot. The mask tests fill a glyph from a Coverage with GlyphOf, call setEffect
 * and read the result back with MaskOf. For a real glyph that result is compared with
 * ExpectedMask, which computes the mask from the same pixels separately.
 */
#include "FontTestSupport.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/GfEffectMask.h"
#include "support-libs/fggraphics/GfGlyph.h"

#include <gtest/gtest.h>

#include <cstring>

using FontTest::Coverage;
using FontTest::FakeEffectDefinition;

namespace {

// A glyph slot as the font library leaves it after rendering.
struct FakeSlot {
    FT_GlyphSlotRec slot{};
    // Owns the bytes that slot.bitmap.buffer points to, so it has to live as long as the slot is
    // read.
    std::vector<unsigned char> data;

    FakeSlot(int rows, int width, int pitch, unsigned char pixelMode, std::vector<unsigned char> bytes)
        : data(std::move(bytes))
    {
        slot.format = FT_GLYPH_FORMAT_BITMAP;
        slot.advance.x = 9 * 64 + 63;  // 26.6: 9 whole pixels
        slot.bitmap_left = 2;
        slot.bitmap_top = 7;
        slot.bitmap.rows = static_cast<unsigned>(rows);
        slot.bitmap.width = static_cast<unsigned>(width);
        slot.bitmap.pitch = pitch;
        slot.bitmap.pixel_mode = pixelMode;
        // A bottom-up bitmap's buffer pointer addresses its first byte too.
        slot.bitmap.buffer = data.empty() ? nullptr : data.data();
    }
};

// Builds a glyph without going through copyFromSlot. The order matters: sizeBuffer provides the
// memory that memcpy fills, and updateSize afterwards brings byteSize in line with it. Rows are
// packed, so pitch equals width.
std::unique_ptr<GfGlyph> GlyphOf(const Coverage& c)
{
    auto made = std::make_unique<GfGlyph>();
    GfGlyph& g = *made;
    g.left = c.left;
    g.top = c.top;
    g.rows = c.rows;
    g.width = c.width;
    g.pitch = c.width;
    g.advance = c.advance;
    g.sizeBuffer(static_cast<std::int64_t>(c.width) * c.rows);
    if (g.bitmap) std::memcpy(g.bitmap.get(), c.pixels.data(), c.pixels.size());
    g.updateSize();
    return made;
}

// Reads the mask as packed rows of width bytes, which holds as long as the mask's pitch equals its
// width. A mask without a buffer gives an empty pixel list.
Coverage MaskOf(const GfEffectMask& m)
{
    Coverage c;
    c.left = m.left;
    c.top = m.top;
    c.width = m.width;
    c.rows = m.rows;
    if (m.buffer) c.pixels.assign(m.buffer.get(), m.buffer.get() + static_cast<std::size_t>(m.width) * m.rows);
    return c;
}

}  // namespace

TEST(GlyphRecordTest, CopiesOnlyBitmapSlots)
{
    FakeSlot outline(1, 1, 1, FT_PIXEL_MODE_GRAY, {200});
    outline.slot.format = FT_GLYPH_FORMAT_OUTLINE;
    GfGlyph g;
    g.copyFromSlot(&outline.slot);
    // The slot carries an advance of 639, yet the glyph keeps 0: a slot that is not a bitmap
    // leaves the metrics alone too.
    EXPECT_EQ(g.advance, 0);
    EXPECT_FALSE(g.bitmap);
    EXPECT_EQ(g.byteSize, 96);

    // A gray slot with padded rows keeps its pitch; the metrics come across.
    FakeSlot gray(2, 3, 4, FT_PIXEL_MODE_GRAY, {1, 2, 3, 0, 4, 5, 6, 0});
    g.copyFromSlot(&gray.slot);
    // 639 >> 6 = 9: the fraction 63/64 is cut off, where rounding would give 10.
    EXPECT_EQ(g.advance, 9);
    EXPECT_EQ(g.left, 2);
    EXPECT_EQ(g.top, 7);
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.width, 3);
    EXPECT_EQ(g.pitch, 4);
    ASSERT_TRUE(g.bitmap);
    // The padding byte at the end of each row is copied as well, hence 2 x 4 = 8 bytes.
    EXPECT_EQ(std::vector<unsigned char>(g.bitmap.get(), g.bitmap.get() + 8), gray.data);
    EXPECT_EQ(g.byteSize, 96 + 8);

    // A bottom-up bitmap (negative pitch) is stored top row first.
    FakeSlot flipped(2, 2, -2, FT_PIXEL_MODE_GRAY, {10, 11, 20, 21});
    g.copyFromSlot(&flipped.slot);
    ASSERT_TRUE(g.bitmap);
    EXPECT_EQ(g.pitch, 2);
    EXPECT_EQ(std::vector<unsigned char>(g.bitmap.get(), g.bitmap.get() + 4),
              (std::vector<unsigned char>{20, 21, 10, 11}));

    // One-bit coverage becomes 0 or 255.
    FakeSlot mono(1, 10, 2, FT_PIXEL_MODE_MONO, {0xA0, 0x40});
    // Bits are read from the highest down: 0xA0 is 10100000 and sets columns 0 and 2, 0x40 is
    // 01000000 and sets column 8 + 1 = 9. The pitch grows from 2 packed bytes to 10, one byte per
    // pixel.
    g.copyFromSlot(&mono.slot);
    ASSERT_TRUE(g.bitmap);
    EXPECT_EQ(g.pitch, 10);
    EXPECT_EQ(std::vector<unsigned char>(g.bitmap.get(), g.bitmap.get() + 10),
              (std::vector<unsigned char>{255, 0, 255, 0, 0, 0, 0, 0, 0, 255}));
}

TEST(GlyphRecordTest, MaskGeometryAndByteSizeFollowTheDefinition)
{
    // A glyph without a bitmap (a space) and a 3 x 3 map: a 2 x 2 mask of zeros.
    GfGlyph space;
    space.advance = 5;
    FakeEffectDefinition glow(3, 2, 2, 3, 3, true, std::vector<std::uint8_t>(9, 255));
    // Mask sides are glyph side + map side - 1, so an empty glyph still gets 0 + 3 - 1 = 2 each
    // way.
    space.setEffect(&glow);
    ASSERT_TRUE(space.effectMask);
    EXPECT_EQ(space.effectMask->width, 2);
    EXPECT_EQ(space.effectMask->rows, 2);
    ASSERT_TRUE(space.effectMask->buffer);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(space.effectMask->buffer[i], 0);
    EXPECT_EQ(space.byteSize, 96 + 28 + 4);

    // A 10 x 12 bitmap with a mask of 12 x 14: 96 + 120 + 28 + 168.
    Coverage big;
    big.width = 10;
    big.rows = 12;
    big.pixels.assign(120, 0);
    auto owned = GlyphOf(big);
    GfGlyph& g = *owned;
    g.setEffect(&glow);
    ASSERT_TRUE(g.effectMask);
    EXPECT_EQ(g.effectMask->width, 12);
    EXPECT_EQ(g.effectMask->pitch, 12);
    EXPECT_EQ(g.effectMask->rows, 14);
    EXPECT_EQ(g.effectMask->byteSize, 28 + 168);
    EXPECT_EQ(g.byteSize, 412);
    // A null definition removes the mask and its share of the size: 412 - 28 - 168 = 216.
    g.setEffect(nullptr);
    EXPECT_FALSE(g.effectMask);
    EXPECT_EQ(g.byteSize, 216);
    g.reset();
    EXPECT_EQ(g.byteSize, 96);
    EXPECT_FALSE(g.bitmap);
}

TEST(GlyphRecordTest, SinglePixelThroughAFullGlow)
{
    Coverage dot;
    dot.left = 4;
    dot.top = 9;
    dot.width = dot.rows = 1;
    dot.pixels = {255};
    for (bool cutout : {false, true}) {
        SCOPED_TRACE(cutout);
        FakeEffectDefinition glow(3, 2, 2, 3, 3, cutout, std::vector<std::uint8_t>(9, 255));
        auto owned = GlyphOf(dot);
        GfGlyph& g = *owned;
        g.setEffect(&glow);
        ASSERT_TRUE(g.effectMask);
        const Coverage m = MaskOf(*g.effectMask);
        // The anchor (2, 2) counts from 1, so the mask starts one pixel further left and one
        // higher: 4 - 2 + 1 = 3 and 9 + 2 - 1 = 10.
        EXPECT_EQ(m.left, 3);
        EXPECT_EQ(m.top, 10);
        // Full weight on full coverage gives (255 x 255) >> 8 = 254, not 255.
        std::vector<std::uint8_t> expected(9, 254);
        // The glyph pixel lies under the anchor, row 1 and column 1 of the mask, which is entry 1
        // x 3 + 1 = 4. There ((255 - 255) x 254) >> 8 = 0.
        if (cutout) expected[4] = 0;
        EXPECT_EQ(m.pixels, expected);
    }
}

TEST(GlyphRecordTest, MasksOfARealGlyphMatchTheFormulas)
{
    Coverage a;
    ASSERT_TRUE(FontTest::RenderWithFreeType(FontTest::kDejaVuSans, 'g', 17, a));
    // The uneven maps would expose swapped axes or a mirrored map, which the symmetric first one
    // cannot. The 1 x 1 map shows the cut-out alone: coverage 128 gives (200 x 128) >> 8 = 100,
    // then (127 x 100) >> 8 = 49.
    const std::vector<FakeEffectDefinition> effects = {
        {1, 2, 2, 3, 3, true, {64, 128, 64, 128, 255, 128, 64, 128, 64}},
        {2, 1, 1, 3, 2, false, {0, 90, 180, 255, 0, 30}},
        {3, 3, 2, 5, 3, true, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150}},
        {4, 1, 1, 1, 1, true, {200}},
    };
    for (const auto& e : effects) {
        SCOPED_TRACE(e.number);
        auto owned = GlyphOf(a);
        GfGlyph& g = *owned;
        g.setEffect(&e);
        ASSERT_TRUE(g.effectMask);
        const Coverage expected = FontTest::ExpectedMask(a, e);
        const Coverage got = MaskOf(*g.effectMask);
        EXPECT_EQ(got.left, expected.left);
        EXPECT_EQ(got.top, expected.top);
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.rows, expected.rows);
        EXPECT_EQ(got.pixels, expected.pixels);
    }
}

TEST(GlyphRecordTest, UnusableDefinitionsGiveNoCutOutOrNoMask)
{
    Coverage dot;
    dot.width = dot.rows = 1;
    dot.pixels = {255};
    struct Row {
        const char* what;
        FakeEffectDefinition e;
        bool mask;
        std::vector<std::uint8_t> pixels;
    };
    // The last two rows ask for a cut-out, but their anchors fall on column 3 - 1 = 2 of a map 2
    // wide and on row 0 - 1 = -1. The spread values stay whole: (255 x 255) >> 8 = 254 and (128 x
    // 255) >> 8 = 127.
    const std::vector<Row> rows = {
        {"no pixel map", {5, 1, 1, 2, 2, true, {}}, false, {}},
        {"zero width", {5, 1, 1, 0, 2, true, {1, 2}}, false, {}},
        {"negative height", {5, 1, 1, 2, -1, true, {1, 2}}, false, {}},
        // The anchor lies outside the map: spread only, no cut-out.
        {"anchor right of the map", {5, 3, 1, 2, 1, true, {255, 128}}, true, {254, 127}},
        {"anchor above the map", {5, 1, 0, 2, 1, true, {255, 128}}, true, {254, 127}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto owned = GlyphOf(dot);
        GfGlyph& g = *owned;
        g.setEffect(&row.e);
        ASSERT_EQ(g.effectMask != nullptr, row.mask);
        if (row.mask) EXPECT_EQ(MaskOf(*g.effectMask).pixels, row.pixels);
        else EXPECT_EQ(g.byteSize, 96 + 1);
    }
}

TEST(GlyphRecordTest, RefusedAllocationLeavesMetricsWithoutBitmap)
{
    GfGlyph g;
    g.rows = 1 << 20;
    g.width = g.pitch = 1 << 20;
    // The cast comes before the multiplication because 2^20 x 2^20 = 2^40 does not fit in a 32-bit
    // int.
    g.sizeBuffer(static_cast<std::int64_t>(g.rows) * g.pitch);  // 1 TiB: refused
    EXPECT_FALSE(g.bitmap);
    EXPECT_STREQ(LastTraceText(), "!!! GfGlyph::sizeBuffer(): out of memory !!!\n");
    // The size follows the buffer actually held, not rows x pitch, so it falls back to the bare
    // 96.
    g.updateSize();
    EXPECT_EQ(g.byteSize, 96);
}
