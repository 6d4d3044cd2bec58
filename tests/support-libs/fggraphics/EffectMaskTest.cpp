#include "FontTestSupport.h"

#include "support-libs/fggraphics/GfEffectMask.h"
#include "support-libs/fggraphics/GfGlyph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using FontTest::FakeEffectDefinition;

namespace {

struct Expected {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<std::uint8_t> pixels;
};

// The mask as the rules state it, pixel by pixel: every inked glyph pixel
// (read with the glyph's pitch) spreads to every weighted map entry, each
// mask pixel keeping the largest (w x v) >> 8; then, for a cut-out effect
// whose anchor lies in its map, the mask pixel under every inked glyph
// pixel, when not 0, becomes ((255 - v) x m) >> 8.
Expected Reference(const GfGlyph& g, int sx, int sy, int ew, int eh, bool cutout, const std::vector<std::uint8_t>& map)
{
    Expected e;
    e.left = g.left - sx + 1;
    e.top = g.top + sy - 1;
    e.width = g.width + ew - 1;
    e.rows = g.rows + eh - 1;
    e.pixels.assign(static_cast<std::size_t>(e.width) * e.rows, 0);
    auto mask = [&](int r, int c) -> std::uint8_t& { return e.pixels[static_cast<std::size_t>(r) * e.width + c]; };
    if (!g.bitmap) return e;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.width; ++c) {
            const int v = g.bitmap[static_cast<std::size_t>(r) * g.pitch + c];
            if (v == 0) continue;
            for (int i = 0; i < eh; ++i)
                for (int j = 0; j < ew; ++j) {
                    const int w = map[static_cast<std::size_t>(i) * ew + j];
                    if (w == 0) continue;
                    std::uint8_t& m = mask(r + i, c + j);
                    m = static_cast<std::uint8_t>(std::max<int>(m, (w * v) >> 8));
                }
        }
    if (cutout && sx >= 1 && sy >= 1 && sx <= ew && sy <= eh)
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c) {
                const int v = g.bitmap[static_cast<std::size_t>(r) * g.pitch + c];
                std::uint8_t& m = mask(r + sy - 1, c + sx - 1);
                if (v > 0 && m != 0) m = static_cast<std::uint8_t>(((255 - v) * m) >> 8);
            }
    return e;
}

// The mask's place, size and pixels are the expected ones.
void ExpectMaskIs(const GfEffectMask& mask, const Expected& expected)
{
    EXPECT_EQ(mask.left, expected.left);
    EXPECT_EQ(mask.top, expected.top);
    ASSERT_EQ(mask.width, expected.width);
    ASSERT_EQ(mask.rows, expected.rows);
    EXPECT_EQ(mask.pitch, mask.width);
    EXPECT_EQ(mask.byteSize, 28 + expected.width * expected.rows);
    ASSERT_TRUE(mask.buffer);
    ASSERT_EQ(std::vector<std::uint8_t>(mask.buffer.get(), mask.buffer.get() + expected.pixels.size()),
              expected.pixels);
}

// A glyph of random coverage, with runs of no ink and of full ink as real
// glyphs have, and rows padded past the width with bytes that must not
// count.
std::unique_ptr<GfGlyph> RandomGlyph(std::mt19937& random, int width, int rows, int padding)
{
    auto g = std::make_unique<GfGlyph>();
    g->left = static_cast<int>(random() % 21) - 10;
    g->top = static_cast<int>(random() % 41) - 10;
    g->width = width;
    g->rows = rows;
    g->pitch = width + padding;
    g->sizeBuffer(static_cast<std::int64_t>(g->pitch) * rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < g->pitch; ++c) {
            std::uint8_t v;
            if (c >= width) v = 0xA5;
            else {
                const unsigned kind = random() % 8;
                v = kind < 3 ? 0 : kind < 5 ? 255 : static_cast<std::uint8_t>(random());
            }
            g->bitmap[static_cast<std::size_t>(r) * g->pitch + c] = v;
        }
    g->updateSize();
    return g;
}

std::vector<std::uint8_t> RandomMap(std::mt19937& random, int ew, int eh)
{
    std::vector<std::uint8_t> map(static_cast<std::size_t>(ew) * eh);
    // Few distinct weights (as glows and shadows have), many, or none.
    const unsigned style = random() % 4;
    const std::uint8_t levels[] = {0, 64, 160, 255};
    for (auto& w : map) {
        if (style == 0) w = levels[random() % 4];
        else if (style == 1) w = static_cast<std::uint8_t>(random());
        else if (style == 2) w = random() % 3 == 0 ? 0 : 255;
        else w = random() % 5 == 0 ? static_cast<std::uint8_t>(random()) : 0;
    }
    return map;
}

}  // namespace

// Masks of many random glyphs and pixel maps, sizes with odd widths, single
// rows and columns, padded rows, anchors inside and outside the map, all
// against the rules computed pixel by pixel. One working memory serves all
// of them as it serves the engine, so a mask left behind by a larger glyph
// would show in the next.
TEST(EffectMaskTest, MatchesThePixelByPixelRulesOverRandomGlyphsAndMaps)
{
    std::mt19937 random(20261218);
    GfEffectMask::Scratch shared;
    for (int n = 0; n < 3000; ++n) {
        const bool large = n % 50 == 0;
        const int width = 1 + static_cast<int>(random() % (large ? 90 : 37));
        const int rows = 1 + static_cast<int>(random() % (large ? 70 : 19));
        const int padding = static_cast<int>(random() % 4) * static_cast<int>(random() % 3);
        const int ew = 1 + static_cast<int>(random() % 6);
        const int eh = 1 + static_cast<int>(random() % 6);
        // Mostly inside the map; now and then just outside it.
        const int sx = static_cast<int>(random() % (ew + 2));
        const int sy = static_cast<int>(random() % (eh + 2));
        const bool cutout = random() % 4 != 0;
        const std::vector<std::uint8_t> map = RandomMap(random, ew, eh);
        SCOPED_TRACE("case " + std::to_string(n) + ": glyph " + std::to_string(width) + "x" + std::to_string(rows) +
                     " pitch +" + std::to_string(padding) + ", map " + std::to_string(ew) + "x" + std::to_string(eh) +
                     " at (" + std::to_string(sx) + "," + std::to_string(sy) + ")" + (cutout ? " cut-out" : ""));

        const auto glyph = RandomGlyph(random, width, rows, padding);
        ASSERT_TRUE(glyph->bitmap);
        const FakeEffectDefinition effect(7, sx, sy, ew, eh, cutout, map);
        const Expected expected = Reference(*glyph, sx, sy, ew, eh, cutout, map);

        // With the shared working memory on even cases, a fresh one (sized
        // exactly, so that a read past it is caught) on odd ones.
        GfEffectMask mask;
        ASSERT_TRUE(mask.build(*glyph, effect, n % 2 == 0 ? &shared : nullptr));
        ExpectMaskIs(mask, expected);
        if (HasFatalFailure()) return;
    }
}

// The glyph's own entry point with the engine's working memory: the same
// masks as without it, glyph after glyph of a real face.
TEST(EffectMaskTest, WorkingMemoryDoesNotChangeRealGlyphMasks)
{
    const FakeEffectDefinition glow(5, 2, 2, 3, 3, true, {96, 160, 96, 160, 255, 160, 96, 160, 96});
    const FakeEffectDefinition shadow(6, 1, 1, 4, 4, false,
                                      {255, 0, 0, 0, 0, 200, 0, 0, 0, 0, 150, 0, 0, 0, 0, 100});
    GfEffectMask::Scratch scratch;
    for (int size : {9, 48, 17}) {
        for (unsigned character : {'g', 'W', '.', 'i', '@'}) {
            FontTest::Coverage c;
            ASSERT_TRUE(FontTest::RenderWithFreeType(FontTest::kDejaVuSans, character, size, c));
            for (const FakeEffectDefinition* e : {&glow, &shadow}) {
                SCOPED_TRACE(std::to_string(size) + " px '" + static_cast<char>(character) + "' effect " +
                             std::to_string(e->number));
                GfGlyph with, without;
                for (GfGlyph* g : {&with, &without}) {
                    g->left = c.left;
                    g->top = c.top;
                    g->rows = c.rows;
                    g->width = g->pitch = c.width;
                    g->sizeBuffer(static_cast<std::int64_t>(c.width) * c.rows);
                    if (g->bitmap) std::memcpy(g->bitmap.get(), c.pixels.data(), c.pixels.size());
                }
                with.setEffect(e, &scratch);
                without.setEffect(e);
                ASSERT_TRUE(with.effectMask && without.effectMask);
                const Expected expected = Reference(without, e->startX, e->startY, e->width, e->height, e->cutout,
                                                    e->pixelMap);
                const std::size_t bytes = expected.pixels.size();
                EXPECT_EQ(std::vector<std::uint8_t>(with.effectMask->buffer.get(), with.effectMask->buffer.get() + bytes),
                          expected.pixels);
                EXPECT_EQ(std::vector<std::uint8_t>(without.effectMask->buffer.get(),
                                                    without.effectMask->buffer.get() + bytes),
                          expected.pixels);
                EXPECT_EQ(with.byteSize, without.byteSize);
            }
        }
    }
}

// A ring (a map of three by three whose corners share one weight and whose
// edges share one) has a routine of its own: over many glyphs, ring weights
// (none, 255, all alike, corners above the centre), anchors inside, on the
// edge of and outside the map, with and without the cut-out, its masks are
// the general routine's, byte for byte, and the rules'. Maps one entry off
// a ring stay on the general routine. One working memory serves both
// routines in turn, as in the engine, so a copy one of them leaves behind
// would show in the other.
TEST(EffectMaskTest, RingMasksMatchTheGeneralRoutine)
{
    std::mt19937 random(20261229);
    GfEffectMask::Scratch shared;
    struct Ring {
        int corner, edge, centre;
    };
    const Ring fixed[] = {{96, 160, 255}, {0, 160, 255}, {96, 0, 255}, {96, 160, 0}, {255, 255, 255},
                          {255, 96, 160}, {1, 1, 1},     {0, 0, 255},  {128, 64, 200}};
    int rings = 0;
    for (int n = 0; n < 1500; ++n) {
        const int width = 1 + static_cast<int>(random() % (n % 25 == 0 ? 80 : 40));
        const int rows = n % 7 == 0 ? 1 : 1 + static_cast<int>(random() % (n % 25 == 0 ? 70 : 30));
        const int padding = static_cast<int>(random() % 3) * static_cast<int>(random() % 4);
        Ring ring = fixed[n % std::size(fixed)];
        if (n >= static_cast<int>(std::size(fixed)) && n % 3 != 0)
            ring = {static_cast<int>(random() % 256), static_cast<int>(random() % 256), static_cast<int>(random() % 256)};
        std::vector<std::uint8_t> map = {
            static_cast<std::uint8_t>(ring.corner), static_cast<std::uint8_t>(ring.edge), static_cast<std::uint8_t>(ring.corner),
            static_cast<std::uint8_t>(ring.edge),   static_cast<std::uint8_t>(ring.centre), static_cast<std::uint8_t>(ring.edge),
            static_cast<std::uint8_t>(ring.corner), static_cast<std::uint8_t>(ring.edge), static_cast<std::uint8_t>(ring.corner)};
        // Now and then one entry off the ring: the general routine's.
        const bool offRing = n % 11 == 5;
        if (offRing) {
            const std::size_t at = random() % 2 == 0 ? 2 : 7;
            map[at] = static_cast<std::uint8_t>(map[at] + 1 + random() % 255);
        }
        const int sx = static_cast<int>(random() % 5);
        const int sy = static_cast<int>(random() % 5);
        const bool cutout = random() % 3 != 0;
        SCOPED_TRACE("case " + std::to_string(n) + ": glyph " + std::to_string(width) + "x" + std::to_string(rows) +
                     " pitch +" + std::to_string(padding) + ", ring " + std::to_string(ring.corner) + "/" +
                     std::to_string(ring.edge) + "/" + std::to_string(ring.centre) + (offRing ? " off" : "") +
                     " at (" + std::to_string(sx) + "," + std::to_string(sy) + ")" + (cutout ? " cut-out" : ""));

        const auto glyph = RandomGlyph(random, width, rows, padding);
        ASSERT_TRUE(glyph->bitmap);
        const FakeEffectDefinition effect(7, sx, sy, 3, 3, cutout, map);
        GfEffectMask::Plan plan;
        ASSERT_TRUE(plan.read(effect));
        ASSERT_EQ(plan.shape, offRing ? GfEffectMask::Plan::Shape::General : GfEffectMask::Plan::Shape::Ring);
        rings += plan.shape == GfEffectMask::Plan::Shape::Ring;
        GfEffectMask::Plan general = plan;
        general.shape = GfEffectMask::Plan::Shape::General;

        const Expected expected = Reference(*glyph, sx, sy, 3, 3, cutout, map);
        const bool ringFirst = n % 2 == 0;
        const GfEffectMask::Made first = GfEffectMask::make(*glyph, ringFirst ? plan : general, &shared);
        const GfEffectMask::Made second = GfEffectMask::make(*glyph, ringFirst ? general : plan, &shared);
        // A fresh working memory, sized exactly, catches reads past it.
        const GfEffectMask::Made alone = GfEffectMask::make(*glyph, plan, nullptr);
        for (const GfEffectMask::Made* made : {&first, &second, &alone}) {
            ASSERT_TRUE(*made);
            ExpectMaskIs(**made, expected);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(rings, 1000);
}

// A ring's routine copies the glyph's rows into its working copy in moves
// whose number and form depend on the width: every width from 1 to 70 (so
// both sides of each bound of the 16- and 32-byte moves), with one, two,
// three and many rows and with padded rows (whose bytes past the width must
// not count), the cut-out under the map's centre and under a corner, one
// working memory serving them all in turn, against the rules.
TEST(EffectMaskTest, RingMasksOfEveryWidthAroundTheRowMoves)
{
    std::mt19937 random(20261230);
    GfEffectMask::Scratch shared;
    const std::vector<std::uint8_t> glow = {96, 160, 96, 160, 255, 160, 96, 160, 96};
    struct Anchor {
        int sx, sy;
    };
    const Anchor anchors[] = {{2, 2}, {1, 3}};
    for (int width = 1; width <= 70; ++width)
        for (int rows : {1, 2, 3, 40})
            for (int padding : {0, 3})
                for (const Anchor& anchor : anchors) {
                    SCOPED_TRACE("glyph " + std::to_string(width) + "x" + std::to_string(rows) + " pitch +" +
                                 std::to_string(padding) + ", cut-out at (" + std::to_string(anchor.sx) + "," +
                                 std::to_string(anchor.sy) + ")");
                    const auto glyph = RandomGlyph(random, width, rows, padding);
                    ASSERT_TRUE(glyph->bitmap);
                    const FakeEffectDefinition effect(5, anchor.sx, anchor.sy, 3, 3, true, glow);
                    GfEffectMask::Plan plan;
                    ASSERT_TRUE(plan.read(effect));
                    ASSERT_EQ(plan.shape, GfEffectMask::Plan::Shape::Ring);
                    const Expected expected = Reference(*glyph, anchor.sx, anchor.sy, 3, 3, true, glow);
                    const GfEffectMask::Made mask = GfEffectMask::make(*glyph, plan, &shared);
                    ASSERT_TRUE(mask);
                    ExpectMaskIs(*mask, expected);
                    if (HasFatalFailure()) return;
                }
}
