// The glyph-run text drawer: the ten justification codes, the single-line
// flag, offsets for one line only, the effect pass under the glyphs, kerning
// (not across a skipped control character) and its measuring.
#include "TextTestSupport.h"

#include "support-libs/fggraphics/GfTextOrig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TextTest::ExpectedInk;
using TextTest::Face;
using TextTest::Placed;
using TextTest::Surface;

namespace {

// Compares what GfTextOrig draws and measures with positions worked out here from m_ref, a
// separate reference face of the same font and size. Line gives the expected pens and Width the
// expected line width; ExpectedInk turns the pens into a picture to hold against the surface.
class GlyphRunTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the face
        // and metrics without checking them again.
        ASSERT_TRUE(m_engine.isReady());
        m_face = m_engine.openFace("Liberation Sans", TextTest::kLiberationSans, 0);
        ASSERT_NE(m_face, nullptr);
        m_metrics = m_engine.getSizeMetrics(m_face, kSize);
        ASSERT_NE(m_metrics, nullptr);
    }
    // Gives a drawer with no effect set. It borrows the engine, face and size metrics of the
    // fixture, so it must not outlive the test.
    GfTextOrig Drawer(Surface& surface)
    {
        GfTextOrig text;
        text.engine = &m_engine;
        text.face = m_face;
        text.sizeMetrics = m_metrics;
        text.textColour = 0xFEFFFFFF;
        text.target = surface.target();
        return text;
    }
    // Pens of the characters of a line, with kerning where the previous code
    // unit is printable; control characters other than CR, LF and TAB are
    // skipped, CR and LF drawn as character 0.
    std::vector<Placed> Line(const std::u16string& text, int x, int top) const
    {
        std::vector<Placed> out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t c = text[i];
            if (c == u'\t') c = u' ';
            else if (c == u'\r' || c == u'\n') c = 0;
            else if (c < 32) continue;
            // Taken from the raw text, not from the last character drawn. In A, 0x01, V the V
            // therefore sees 0x01 and gets no kerning, although A is the glyph drawn before it.
            const char16_t previous = i > 0 ? text[i - 1] : 0;
            // Kerning moves the pen before the glyph is placed; the advance moves it afterwards.
            if (previous >= 32) x += m_ref.kerning(previous, c);
            const unsigned g = m_ref.glyphOf(c);
            out.push_back({g, x, top + m_ref.ascent()});
            x += m_ref.advance(g);
        }
        return out;
    }
    // Control characters add nothing here, whereas Line advances over TAB, CR and LF. The two
    // agree on the end of a line only for text without these.
    int Width(const std::u16string& text) const
    {
        int w = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] < 32) continue;
            w += m_ref.advance(m_ref.glyphOf(text[i]));
            if (i > 0 && text[i - 1] >= 32) w += m_ref.kerning(text[i - 1], text[i]);
        }
        return w;
    }

    static constexpr int kSize = 12;
    GfFontEngine m_engine;
    GfFaceRecord* m_face = nullptr;
    const GfSizeMetrics* m_metrics = nullptr;
    Face m_ref{TextTest::kLiberationSans, kSize};
};

}  // namespace

TEST_F(GlyphRunTextTest, JustificationCodesPlaceOneLine)
{
    // Right and bottom are inclusive: 109 - 10 + 1 = 100.
    const CFGRect rect{10, 10, 109, 29};  // 100 x 20
    const std::u16string text = u"AVo";
    const int w = Width(text), lh = m_ref.lineHeight(), th = lh + 1;  // the bounds are one line higher
    struct Row {
        std::int32_t code;
        int left, top;
    };
    // Codes 1 to 9 form a grid, left to right and then top to bottom. Code 0 takes the point
    // passed to draw, and code 10 starts at the surface's origin, ignoring both the point and the
    // rectangle.
    const std::vector<Row> rows = {
        {0, 3, 4},
        {1, 10, 10}, {2, 10 + (100 - w) / 2, 10}, {3, 109 - w, 10},
        {4, 10, 10 + (20 - th) / 2}, {5, 10 + (100 - w) / 2, 10 + (20 - th) / 2}, {6, 109 - w, 10 + (20 - th) / 2},
        {7, 10, 29 - th}, {8, 10 + (100 - w) / 2, 29 - th}, {9, 109 - w, 29 - th},
        {10, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // A fresh surface for each code, since the whole picture is compared and earlier ink would
        // count as a difference.
        Surface surface(130, 50);
        CFGRect bounds;
        Drawer(surface).draw(rect, row.code, CFGPoint{3, 4}, false, text, false, &bounds);
        EXPECT_EQ(bounds.right, w - 1);
        EXPECT_EQ(bounds.bottom, lh);
        EXPECT_INK(surface.ink(), ExpectedInk(m_ref, Line(text, row.left, row.top), 130, 50));
    }
}

TEST_F(GlyphRunTextTest, SeveralLinesIgnoreTheOffsetOneLineTakesIt)
{
    const CFGRect rect{0, 0, 149, 79};
    const CFGPoint offset{6, -2};
    const int lh = m_ref.lineHeight();
    {
        Surface surface(150, 80);
        // One line takes the offset: the rectangle's corner (0, 0) becomes (6, -2).
        Drawer(surface).draw(rect, 1, CFGPoint{}, false, u"AV", false, nullptr, &offset);
        EXPECT_INK(surface.ink(), ExpectedInk(m_ref, Line(u"AV", 6, -2), 150, 80));
    }
    {
        // Centre-right: each line placed by its own width, from the middle
        // of the rectangle by the height of both lines.
        Surface surface(150, 80);
        Drawer(surface).draw(rect, 6, CFGPoint{}, false, u"Wave\nno", false, nullptr, &offset);
        // Two lines are centred as one block of 2 x lh + 1 rows in the 80 rows of the rectangle.
        const int top = (80 - (2 * lh + 1)) / 2;
        std::vector<Placed> expected = Line(u"Wave", 149 - Width(u"Wave"), top);
        for (const Placed& p : Line(u"no", 149 - Width(u"no"), top + lh)) expected.push_back(p);
        EXPECT_INK(surface.ink(), ExpectedInk(m_ref, expected, 150, 80));
    }
}

TEST_F(GlyphRunTextTest, SingleLineFlagDrawsLineFeedsAsGlyphZero)
{
    const CFGRect rect{0, 0, 199, 59};
    const std::u16string text = u"ab\ncd\nef";
    Surface surface(200, 60);
    GfTextOrig drawer = Drawer(surface);
    EXPECT_EQ(drawer.countLines(rect, text, false, true), 1);
    // The single-line flag wins over wrapping.
    EXPECT_EQ(drawer.countLines(rect, text, true, true), 1);
    EXPECT_EQ(drawer.countLines(rect, text, false, false), 3);
    drawer.draw(rect, 1, CFGPoint{}, true, text, true, nullptr);
    EXPECT_EQ(m_ref.glyphOf(0), 0u);
    EXPECT_INK(surface.ink(), ExpectedInk(m_ref, Line(text, 0, 0), 200, 60));
}

TEST_F(GlyphRunTextTest, NoKerningAcrossASkippedControlCharacter)
{
    // If the font did not kern this pair, the comparisons below could not tell kerning from its
    // absence.
    ASSERT_NE(m_ref.kerning('A', 'V'), 0);
    // The pair directly adjacent, split by a skipped character, and split by a TAB, which is drawn
    // as a space. After the TAB the V gets no kerning either, since the raw code unit before it is
    // below 32.
    for (const std::u16string& text : {std::u16string(u"AV"), std::u16string(u"A\x01V"), std::u16string(u"A\tV")}) {
        SCOPED_TRACE(text.size());
        Surface surface(100, 30);
        Drawer(surface).drawLine(2, 1, text, 0);
        EXPECT_INK(surface.ink(), ExpectedInk(m_ref, Line(text, 2, 1), 100, 30));
    }
    Surface tiny(1, 1);
    GfTextOrig drawer = Drawer(tiny);
    EXPECT_EQ(drawer.lineWidth(u"A\x01V"), m_ref.advance(m_ref.glyphOf('A')) + m_ref.advance(m_ref.glyphOf('V')));
    EXPECT_EQ(drawer.lineWidth(u"AV"), Width(u"AV"));
}

TEST_F(GlyphRunTextTest, EffectPassLiesUnderTheGlyphs)
{
    // Without a cut-out the mask also covers the area under the letter, so blue pixels there come
    // from the drawing order and not from a hole in the effect.
    const FontTest::FakeEffectDefinition glow(7, 2, 2, 3, 3, false, {255, 255, 255, 255, 255, 255, 255, 255, 255});
    for (std::uint32_t effectColour : {0xFFFF0000u, 0x00FF0000u}) {
        SCOPED_TRACE(effectColour);
        Surface surface(60, 40);
        GfTextOrig drawer = Drawer(surface);
        drawer.textColour = 0xFF0000FF;  // blue over a red effect
        drawer.effectColour = effectColour;
        drawer.effectDefinition = &glow;
        drawer.drawLine(10, 5, u"H", 0);
        const FontTest::Coverage h = m_ref.glyph(m_ref.glyphOf('H'));
        int red = 0, blueOnTop = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const std::uint8_t* p = surface.at(x, y);
                if (p[2] > 0) ++red;
                // Converts a surface pixel to a glyph pixel: the baseline is at 5 + ascent, the
                // bitmap starts h.top rows above it and h.left columns right of the pen. Outside
                // the bitmap, at returns 0.
                const int c = h.at(y - (5 + m_ref.ascent() - h.top), x - (10 + h.left));
                // Partly covered pixels are left out because a blend may keep some of the red
                // below.
                if (c == 255) {
                    // The glyph came last: fully inked glyph pixels are blue.
                    EXPECT_EQ(p[0], 255);
                    EXPECT_EQ(p[2], 0);
                    ++blueOnTop;
                }
            }
        // Makes sure the checks in the loop really ran on some pixels.
        EXPECT_GT(blueOnTop, 5);
        if (effectColour >> 24) EXPECT_GT(red, 10);
        else EXPECT_EQ(red, 0);  // an effect colour of alpha 0 skips the pass
    }
}

TEST_F(GlyphRunTextTest, MeasuresWithItsOwnWrapAtTheFullWidth)
{
    Surface surface(1, 1);
    GfTextOrig drawer = Drawer(surface);
    const CFGRect rect{0, 0, 79, 99};  // 80 wide
    const std::u16string words = u"one two three four five six seven";
    std::vector<std::u16string> expected;
    {
        std::size_t lineStart = 0, breakAt = 0, i = 0;
        int w = 0;
        while (i < words.size()) {
            w += m_ref.advance(m_ref.glyphOf(words[i]));
            if (i > 0) w += m_ref.kerning(words[i - 1], words[i]);
            if (words[i] == u' ') breakAt = i;
            // A line breaks as soon as its width reaches 80, not when it passes it. breakAt 0
            // means no space has been seen since the last break, so a long word runs on.
            if (w >= 80 && breakAt != 0) {
                expected.push_back(words.substr(lineStart, breakAt - lineStart));
                // The space at the break belongs to neither line. Scanning goes back to the
                // character after it, so the start of the next line is measured again from width
                // 0.
                i = lineStart = breakAt + 1;
                breakAt = 0;
                w = 0;
                continue;
            }
            ++i;
        }
        expected.push_back(words.substr(lineStart));
    }
    ASSERT_GT(expected.size(), 2u);
    EXPECT_EQ(drawer.countLines(rect, words, true, false), static_cast<std::int32_t>(expected.size()));
    // getLine has to find the same breaks as countLines, line by line.
    for (std::size_t n = 0; n < expected.size(); ++n) {
        std::u16string line;
        ASSERT_TRUE(drawer.getLine(rect, words, true, static_cast<std::int32_t>(n), line));
        EXPECT_EQ(line, expected[n]);
    }
    CFGRect out;
    EXPECT_EQ(drawer.measure(rect, words, true, false, &out), static_cast<std::int32_t>(expected.size()));
    int widest = 0;
    for (const auto& l : expected) widest = std::max(widest, Width(l));
    // The right edge is inclusive, hence widest - 1, while the bottom is the plain line count
    // times the line height.
    EXPECT_EQ(out.right, widest - 1);
    EXPECT_EQ(out.bottom, static_cast<int>(expected.size()) * m_ref.lineHeight());
    // Single: one line however long.
    EXPECT_EQ(drawer.countLines(rect, words, true, true), 1);
    // A rectangle with a size: whole lines of its height, unchanged.
    CFGRect sized{0, 0, 9, 3 * m_ref.lineHeight() + 2};
    EXPECT_EQ(drawer.measure(rect, words, true, false, &sized), 3);
    EXPECT_EQ(sized.right, 9);
    // With no rectangle to fill, measure returns 0 even though the text has lines.
    EXPECT_EQ(drawer.measure(rect, words, true, false, nullptr), 0);
    // A break before a line feed is not taken twice.
    EXPECT_EQ(drawer.countLines(CFGRect{0, 0, 29, 9}, u"ab cd\nefghijklmnop", true, false), 3);
    // Without raw lines: CR kept.
    std::u16string line;
    // Only the line feed ends the line.
    ASSERT_TRUE(drawer.getLine(rect, u"a\r\nb", false, 0, line));
    EXPECT_EQ(line, u"a\r");

    // No face: nothing drawn, one line of width 0 with wrap.
    GfTextOrig bare;
    bare.target = surface.target();
    // Without a face the widths stay 0 and never reach the wrap width, but line feeds still split
    // the text below.
    EXPECT_EQ(bare.countLines(rect, words, true, false), 1);
    EXPECT_EQ(bare.countLines(rect, u"a\nb", false, false), 2);
    EXPECT_EQ(bare.lineHeight(), 0);
    bare.draw(rect, 5, CFGPoint{}, true, words, false, nullptr);
}
