// The paragraph text drawer: paragraph splitting, the Windows-1252 remap
// (against ICU's own windows-1252 converter), colours, justification,
// bidi ordering and shaping (against hb-shape and FreeType advances), line
// breaking (against ICU's line break iterator), the measuring operations
// and the glyph-mask blend at the surface's edges.
#include "TextTestSupport.h"
#include "support/ScopedTempFolder.h"

#include "support-libs/fggraphics/CFGDocManager.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfLineCache.h"
#include "support-libs/fggraphics/GfText.h"

#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ucnv.h>
#include <unicode/uchar.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using TextTest::ExpectedInk;
using TextTest::Face;
using TextTest::Placed;
using TextTest::Surface;

namespace {

// Fixture for the drawing tests. They hold plain GfFont pointers and release none. The cache that
// hands them out is a member, so it lives on until after the test body and the drawers in it are
// gone.
class ParagraphTextTest : public testing::Test {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. After a failed load the caller gets a null font and the test goes on.
    GfFont* Font(const char* path, int size)
    {
        GfFont* font = nullptr;
        EXPECT_EQ(m_cache.GetFont(path, size, &font), S_OK);
        return font;
    }
    // A drawer on a new surface in opaque white (alpha 254 after opacity).
    std::unique_ptr<GfText> Drawer(GfFont* font, Surface& surface)
    {
        // The surface has to stay alive while the drawer is in use, since the drawing goes into it
        // and the ink is read back from it. Effect 0 leaves the glyphs without an effect pass.
        auto text = std::make_unique<GfText>();
        text->setFont(font, 0);
        text->setTextColor(0xFFFFFFFF, 255);
        text->setTarget(surface.target());
        return text;
    }
    // The pen positions of a left-to-right run of characters mapped one to
    // one, from FreeType advances.
    static std::vector<Placed> Run(const Face& face, const std::u16string& text, int x, int baseline)
    {
        // Adds up plain advances with no kerning, so the expected ink matches only if drawing
        // places Latin glyphs that way too. The measuring test further down does count kerning.
        std::vector<Placed> out;
        for (char16_t c : text) {
            const unsigned g = face.glyphOf(c);
            out.push_back({g, x, baseline});
            x += face.advance(g);
        }
        return out;
    }
    // Gives the same sum that Run uses to move its pen, so right and centre positions agree with
    // the glyph positions.
    static int Width(const Face& face, const std::u16string& text)
    {
        int w = 0;
        for (char16_t c : text) w += face.advance(face.glyphOf(c));
        return w;
    }

    FGGraphics::CGfFontCache m_cache;
    RavlinTestSupport::ScopedTempFolder m_folder;
};

}  // namespace

TEST_F(ParagraphTextTest, SplitsParagraphsAtEveryKindOfLineEnd)
{
    GfFont* font = Font(FontTest::kDejaVuSans, 12);
    struct Row {
        const char* what;
        std::u16string text;
        std::size_t lines;
    };
    // A lone CR counts for more than a line feed after text: "A\rB" gives three lines, "A\nB" two.
    // With no text before it, a single break leaves just one line, so "\n" gives 1 while "A\n"
    // gives 2.
    const std::vector<Row> rows = {
        {"LF", u"A\nB", 2},
        {"CR LF is one break", u"A\r\nB", 2},
        {"a lone CR adds an empty line", u"A\rB", 3},
        {"U+2028 adds an empty line", u"A\u2028B", 3},
        {"U+2029 adds an empty line", u"A\u2029B", 3},
        {"a trailing LF shows an empty last line", u"A\n", 2},
        {"a trailing CR LF too", u"A\r\n", 2},
        {"two LFs between", u"A\n\nB", 3},
        {"CR only", u"\r", 1},
        {"two CRs", u"\r\r", 2},
        {"LF only", u"\n", 1},
        {"no break", u"AB", 1},
    };
    // The same object serves all rows, so setText also has to replace the paragraphs of the row
    // before.
    GfText text;
    text.setFont(font, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UErrorCode status = U_ZERO_ERROR;
        text.setText(row.text.data(), static_cast<std::int32_t>(row.text.size()), status);
        ASSERT_TRUE(U_SUCCESS(status));
        // A width of 0 lays the text out without wrapping, which is why the line count must equal
        // the paragraph count.
        text.breakLines(0);
        EXPECT_EQ(text.paragraphCount(), row.lines);
        EXPECT_EQ(text.lines().size(), row.lines);
    }
    text.clear();
    EXPECT_EQ(text.lines().size(), 0u);
}

TEST_F(ParagraphTextTest, RemapsTheWindows1252RangeAsIcuDoes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1252", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    // With the stop callback an unmappable byte is reported as an error. The default would put a
    // substitute character in its place, and the test would take that for a real mapping.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    int undefined = 0;
    // Runs past both ends of 0x80 to 0x9F, so that neighbours such as 0x7F, 0xA0 and 0x100 are
    // shown to come back unchanged.
    for (unsigned unit = 0; unit < 0x120; ++unit) {
        SCOPED_TRACE(unit);
        char16_t expected = static_cast<char16_t>(unit);
        if (unit >= 0x80 && unit <= 0x9F) {
            const char byte = static_cast<char>(unit);
            UChar out[4] = {};
            // A fresh status for each byte: ICU functions return at once when handed a status that
            // already holds a failure, so one undefined byte would otherwise spoil those after it.
            UErrorCode s = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(converter, out, 4, &byte, 1, &s);
            // Bytes the code page leaves undefined come back as the C1
            // control of the same value (or not at all).
            if (U_SUCCESS(s) && n == 1) expected = out[0];
            if (expected == unit) ++undefined;
        }
        EXPECT_EQ(Windows1252ToUnicode(static_cast<char16_t>(unit)), expected);
    }
    // The code page leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined. The count guards against a
    // converter that fails throughout, which would make the comparison above expect no remapping
    // at all.
    EXPECT_EQ(undefined, 5);
    ucnv_close(converter);

    // Drawn: 0x80 is the euro sign, 0x81 stays itself.
    GfFont* font = Font(FontTest::kDejaVuSans, 20);
    Face face(FontTest::kDejaVuSans, 20);
    for (char16_t unit : {u'\x80', u'\x81'}) {
        SCOPED_TRACE(static_cast<int>(unit));
        Surface surface(60, 40);
        Drawer(font, surface)->draw(CFGRect{0, 0, 59, 39}, 0x11, 0, 0, false, std::u16string(1, unit));
        const unsigned glyph = face.glyphOf(unit == u'\x80' ? 0x20AC : 0x81);
        EXPECT_INK(surface.ink(), ExpectedInk(face, {{glyph, 4, 4 + face.ascent()}}, 60, 40));
        // Without this, two blank surfaces would pass as equal.
        EXPECT_FALSE(surface.ink().empty());
    }
}

TEST_F(ParagraphTextTest, ColoursScaleTheirAlphaByTheOpacity)
{
    GfText text;
    // The expected values follow alpha times opacity, shifted right by 8: 255 x 255 = 65025 gives
    // 254 (0xFE), so even full opacity loses one step. Further down, 15 x 15 = 225 gives 0, and
    // the colour part stays as it was.
    text.setEffectColor(0xFF00FF00, 255);
    EXPECT_EQ(text.effectColor(), 0xFE00FF00u);
    text.setTextColor(0xFF123456, 255);
    EXPECT_EQ(text.textColor(), 0xFE123456u);
    EXPECT_EQ(text.effectColor(), 0u);  // the text colour clears it
    text.setTextColor(0x0F123456, 15);
    EXPECT_EQ(text.textColor(), 0x00123456u);
    text.setTextColor(0xFF123456, 0x1FF);  // only the low byte counts
    EXPECT_EQ(text.textColor(), 0xFE123456u);

    GfFont* font = Font(FontTest::kDejaVuSans, 20);
    Surface clear(60, 40);
    auto invisible = Drawer(font, clear);
    // The alpha works out at 0, so the drawing must leave no ink at all, not even a faint edge.
    invisible->setTextColor(0x0FFFFFFF, 15);
    invisible->draw(CFGRect{0, 0, 59, 39}, 0x11, 0, 0, false, u"H");
    EXPECT_TRUE(clear.ink().empty());

    // Black is drawn as (1, 1, 1).
    Surface black(60, 40);
    // A light background is needed for dark text to show. On a cleared surface a black glyph could
    // hardly be told from nothing.
    std::fill(black.colour.begin(), black.colour.end(), 200);
    auto drawer = Drawer(font, black);
    // 256 + 255 is 511, whose low byte is 255, so this draws with alpha 254 like the other
    // drawers.
    drawer->setTextColor(0xFF000000, 256 + 255);
    drawer->draw(CFGRect{0, 0, 59, 39}, 0x11, 0, 0, false, u"H");
    Face face(FontTest::kDejaVuSans, 20);
    const FontTest::Coverage h = face.glyph(face.glyphOf('H'));
    int full = 0;
    for (int r = 0; r < h.rows; ++r)
        for (int c = 0; c < h.width; ++c)
            if (h.at(r, c) == 255) {
                // Maps a cell of the glyph bitmap to the surface: the pen at 4 plus the left
                // bearing, and the baseline minus the bitmap's top, going down by row.
                const std::uint8_t* p = black.at(4 + h.left + c, 4 + face.ascent() - h.top + r);
                // 200 x 2 + 1 x 254, shifted by 8.
                EXPECT_EQ(p[0], (200 * 2 + 1 * 254) >> 8);
                ++full;
            }
    // Makes sure the check above really ran on a fair number of fully covered pixels.
    EXPECT_GT(full, 10);
}

TEST_F(ParagraphTextTest, JustificationPlacesLinesAndBaselines)
{
    GfFont* font = Font(FontTest::kDejaVuSans, 14);
    Face face(FontTest::kDejaVuSans, 14);
    const CFGRect rect{20, 10, 179, 89};  // 160 x 80
    const std::u16string first = u"Hello", second = u"Wide line";
    const int lh = face.lineHeight(), asc = face.ascent();
    const int w1 = Width(face, first), w2 = Width(face, second);
    struct Row {
        std::int32_t flags;
        int top;                // first line's top (before the ascent)
        int left1, left2;       // line starts
    };
    // The rectangle's edges are inclusive, hence the + 1. With a line height of 17, two lines
    // leave 89 - 34 - 10 + 1 = 46 free rows; half of that is 23, so the first line starts at 33.
    const int middleTop = rect.top + (rect.bottom - 2 * lh - rect.top + 1) / 2;
    // The high digit sets the vertical place and the low digit the horizontal one. In either, 4
    // and 0 both centre, unless the whole value is 0, which means absolute placement. Right and
    // bottom are inclusive, so subtracting 4 there leaves five free pixels, against four at the
    // left and top: a 40 pixel line starts at 179 - 40 - 4 = 135 and ends at 174.
    const std::vector<Row> rows = {
        {0x11, rect.top + 4, rect.left + 4, rect.left + 4},
        {0x12, rect.top + 4, rect.right - w1 - 4, rect.right - w2 - 4},
        {0x14, rect.top + 4, rect.left + (160 - w1) / 2, rect.left + (160 - w2) / 2},
        {0x10, rect.top + 4, rect.left + (160 - w1) / 2, rect.left + (160 - w2) / 2},
        {0x21, rect.bottom - 2 * lh - 4, rect.left + 4, rect.left + 4},
        {0x41, middleTop, rect.left + 4, rect.left + 4},
        {0x01, middleTop, rect.left + 4, rect.left + 4},
        {0x31, rect.top + 4, rect.left + 4, rect.left + 4},  // top wins over bottom
        {0x00, 33 + 5, 7 - 3, 7 - 3},                         // absolute, with the offset
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        Surface surface(200, 100);
        const CFGPoint offset{-3, 5};
        // The position 7, 33 and the offset are passed for all rows, yet the expectations count
        // them in the absolute row alone. The justified rows thus show that both are ignored
        // there.
        Drawer(font, surface)->draw(rect, row.flags, 7, 33, false, first + u"\n" + second, &offset);
        std::vector<Placed> expected = Run(face, first, row.left1, row.top + asc);
        for (const Placed& p : Run(face, second, row.left2, row.top + asc + lh)) expected.push_back(p);
        EXPECT_INK(surface.ink(), ExpectedInk(face, expected, 200, 100));
    }
}

TEST_F(ParagraphTextTest, BidiAndShapingFollowHbShapeAtFreeTypeAdvances)
{
    GfFont* font = Font(FontTest::kDejaVuSans, 16);
    Face face(FontTest::kDejaVuSans, 16);
    struct Piece {
        std::u16string text;
        const char* direction;
    };
    struct Row {
        const char* what;
        std::vector<Piece> visual;  // the text's pieces in visual order
        std::u16string logical;
        bool rightToLeft;           // the resolved paragraph direction
    };
    const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
    const std::u16string arabic = u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
    // Each piece holds its text in logical order, while the pieces themselves stand from left to
    // right as drawn. In the last row the text's final word therefore comes first, and the spaces
    // beside "Qt" are pieces of their own because they follow the right-to-left paragraph and not
    // the Latin word.
    const std::vector<Row> rows = {
        {"Latin", {{u"Text 123", "ltr"}}, u"Text 123", false},
        {"Hebrew", {{hebrew, "rtl"}}, hebrew, true},
        {"Arabic, joined", {{arabic, "rtl"}}, arabic, true},
        {"Hebrew inside Latin", {{u"abc ", "ltr"}, {u"\u05E9\u05DC\u05D5\u05DD", "rtl"}, {u" def", "ltr"}},
         u"abc \u05E9\u05DC\u05D5\u05DD def", false},
        {"Latin inside Arabic", {{u"\u0627\u0644\u0639\u0627\u0644\u0645", "rtl"}, {u" ", "rtl"}, {u"Qt", "ltr"}, {u" ", "rtl"}, {u"\u0645\u0631\u062D\u0628\u0627", "rtl"}},
         u"\u0645\u0631\u062D\u0628\u0627 Qt \u0627\u0644\u0639\u0627\u0644\u0645", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<Placed> expected;
        // Starts at 0, not at the margin, so that after the loop pen is the line's bare width,
        // which is compared with the laid-out width below. The margin of 4 is added to the
        // positions afterwards.
        int pen = 0;
        const int baseline = 4 + face.ascent();
        for (const Piece& piece : row.visual) {
            // For right-to-left text hb-shape lists the glyphs as they are drawn, from left to
            // right, so the pen can move rightwards for both directions.
            const std::vector<unsigned> glyphs = TextTest::HbShape(FontTest::kDejaVuSans, piece.text, piece.direction, m_folder.Path());
            ASSERT_FALSE(glyphs.empty()) << "hb-shape did not run";
            for (unsigned g : glyphs) {
                expected.push_back({g, pen, baseline});
                pen += face.advance(g);
            }
        }
        // Left-justified at left + 4: the pens are the summed advances.
        for (Placed& p : expected) p.penX += 4;
        Surface surface(300, 40);
        auto drawer = Drawer(font, surface);
        drawer->draw(CFGRect{0, 0, 299, 39}, 0x11, 0, 0, false, row.logical);
        EXPECT_INK(surface.ink(), ExpectedInk(face, expected, 300, 40));

        UErrorCode status = U_ZERO_ERROR;
        drawer->setText(row.logical.data(), static_cast<std::int32_t>(row.logical.size()), status);
        // Bidi levels are odd for right-to-left and even for left-to-right, so the lowest bit is
        // the direction.
        EXPECT_EQ(drawer->paragraphLevel() & 1, row.rightToLeft ? 1 : 0);
        drawer->breakLines(0);
        ASSERT_EQ(drawer->lines().size(), 1u);
        EXPECT_FLOAT_EQ(drawer->lines()[0]->width, static_cast<float>(pen));
    }

    // The first paragraph's direction holds for the ones after it.
    GfText text;
    text.setFont(font, 0);
    const std::u16string two = hebrew + u"\nabc";
    UErrorCode status = U_ZERO_ERROR;
    text.setText(two.data(), static_cast<std::int32_t>(two.size()), status);
    // The second paragraph is Latin, but the level comes from the Hebrew one before it.
    EXPECT_EQ(text.paragraphLevel(), 1);
}

TEST_F(ParagraphTextTest, WrapsAtIcuBreakOpportunitiesSevenPixelsShort)
{
    GfFont* font = Font(FontTest::kDejaVuSans, 12);
    Face face(FontTest::kDejaVuSans, 12);
    const std::u16string text = u"The quick brown fox jumps over the lazy dog; pack my box-with five dozen liquor jugs.";
    // The widths go from several words a line down to 40, where the limit is 33 pixels and a
    // longer word may have to be split.
    for (int width : {100, 60, 150, 40}) {
        SCOPED_TRACE(width);
        // Expected lines: the greedy fill of ICU's opportunities to width - 7,
        // white space hanging past it.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        // This constructor refers to the text without copying it, and the break iterator in turn
        // works on the string. Both have to outlive the last call to breaks.
        icu::UnicodeString string(false, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
        breaks->setText(string);
        std::vector<std::size_t> expectedLengths;
        std::size_t start = 0;
        // 100 pixels give a limit of 93. A character that ends exactly on the limit still fits.
        const double limit = width - 7;
        while (start < text.size()) {
            double used = 0;
            // After the next loop c is the first character that no longer fits, or the text's end
            // when the rest fits.
            std::size_t c = start;
            while (c < text.size() && used + face.advance(face.glyphOf(text[c])) <= limit) used += face.advance(face.glyphOf(text[c++]));
            std::size_t end = text.size();
            if (c < text.size()) {
                // White space that does not fit hangs past the limit, so the search for a break
                // starts at the next visible character. If there is none, the line takes the rest
                // of the text.
                std::size_t at = c;
                while (at < text.size() && u_isWhitespace(text[at])) ++at;
                if (at < text.size()) {
                    // preceding looks strictly before its argument, so at + 1 lets a break at the
                    // position itself count. If "The quick" fits and the space at 9 does not, at
                    // becomes 10, preceding(11) gives 10, and the line is ten characters long with
                    // its space.
                    const int32_t b = breaks->preceding(static_cast<int32_t>(at + 1));
                    // With no break place after the line's start, the word is cut at c. At least
                    // one character is taken even when none fits, as the loop would otherwise
                    // never advance.
                    end = b == icu::BreakIterator::DONE || static_cast<std::size_t>(b) <= start ? std::max(c, start + 1) : static_cast<std::size_t>(b);
                }
            }
            expectedLengths.push_back(end - start);
            start = end;
        }
        GfText drawer;
        drawer.setFont(font, 0);
        drawer.setText(text.data(), static_cast<std::int32_t>(text.size()), status);
        drawer.breakLines(width);
        ASSERT_EQ(drawer.lines().size(), expectedLengths.size());
        for (std::size_t i = 0; i < expectedLengths.size(); ++i) {
            // Counts glyphs against characters, which works as long as each character of this text
            // gives one glyph. The white space hanging at a line's end is counted too.
            std::size_t glyphs = 0;
            for (const auto& run : drawer.lines()[i]->runs) glyphs += run.glyphs.size();
            EXPECT_EQ(glyphs, expectedLengths[i]) << "line " << i;
        }
        // Drawing with wrap uses the same lines.
        Surface surface(width + 20, 200);
        // The right edge is inclusive, so width - 1 makes the box exactly width pixels wide and
        // the lines the same as those from breakLines(width). The surface is 20 pixels wider so
        // that hanging glyphs are not cut off.
        Drawer(font, surface)->draw(CFGRect{0, 0, width - 1, 199}, 0x11, 0, 0, true, text);
        std::vector<Placed> expected;
        start = 0;
        int baseline = 4 + face.ascent();
        for (std::size_t length : expectedLengths) {
            for (const Placed& p : Run(face, text.substr(start, length), 4, baseline)) expected.push_back(p);
            start += length;
            baseline += face.lineHeight();
        }
        EXPECT_INK(surface.ink(), ExpectedInk(face, expected, width + 20, 200));
    }
}

TEST_F(ParagraphTextTest, MeasuresWithItsOwnGreedyWrap)
{
    GfFont* font = Font(TextTest::kLiberationSans, 15);
    Face face(TextTest::kLiberationSans, 15);
    GfText text;
    text.setFont(font, 0);
    // The expected width, worked out independently: a tab counts as a space, and other characters
    // below 32 add nothing. Such a character still becomes the previous one, which breaks the
    // kerning pair across it, so A, \x01, V is the two advances and no more.
    auto width = [&](const std::u16string& s) {
        int w = 0;
        char16_t previous = 0;
        for (char16_t c : s) {
            if (c == u'\t') c = u' ';
            if (c >= 32) {
                w += face.advance(face.glyphOf(c));
                if (previous >= 32) w += face.kerning(previous, c);
            }
            previous = c;
        }
        return w;
    };
    // Kerning counts, except across a skipped control character.
    EXPECT_NE(face.kerning('A', 'V'), 0);
    EXPECT_EQ(text.textWidth(u"AVA"), width(u"AVA"));
    EXPECT_EQ(text.textWidth(u"A\x01V"), face.advance(face.glyphOf('A')) + face.advance(face.glyphOf('V')));
    EXPECT_EQ(text.textWidth(u"A\tV"), width(u"A V"));
    // Measuring remaps 0x80 to the euro sign just as drawing does, so both use the same glyph.
    EXPECT_EQ(text.textWidth(u"\x80"), face.advance(face.glyphOf(0x20AC)));
    EXPECT_EQ(text.lineHeight(), face.lineHeight());

    // The word wrap breaks at the space before the character that makes
    // the line reach right - left - 7.
    const CFGRect rect{10, 0, 109, 50};  // 100 wide: limit 92
    const std::u16string words = u"alpha beta gamma delta epsilon zeta eta theta";
    std::vector<std::u16string> expected;
    {
        // breakAt holds the last space seen on the current line. 0 stands for none, which works
        // because this text does not begin with a space.
        std::size_t lineStart = 0, breakAt = 0, i = 0;
        int w = 0;
        while (i < words.size()) {
            w += face.advance(face.glyphOf(words[i]));
            // Kerning is looked up against the character before even at the start of a wrapped
            // line, where that character is the space just dropped.
            if (i > 0) w += face.kerning(words[i - 1], words[i]);
            if (words[i] == u' ') breakAt = i;
            // Goes back to the last space, which belongs to neither line, and measures again from
            // the character after it. The space is recorded before this test, so one that itself
            // reaches the limit can be the break. A line without a space runs on past 92 pixels.
            if (w >= 92 && breakAt != 0) {
                expected.push_back(words.substr(lineStart, breakAt - lineStart));
                i = lineStart = breakAt + 1;
                w = 0;
                breakAt = 0;
                continue;
            }
            ++i;
        }
        // What is left after the last break is a line too, and the loop does not add it.
        expected.push_back(words.substr(lineStart));
    }
    // At least three lines are needed for a first, a middle and a last one to be checked.
    ASSERT_GT(expected.size(), 2u);
    EXPECT_EQ(text.countLines(rect, words, true), static_cast<std::int32_t>(expected.size()));
    for (std::size_t n = 0; n < expected.size(); ++n) {
        std::u16string line;
        ASSERT_TRUE(text.getLine(rect, words, true, static_cast<std::int32_t>(n), line));
        EXPECT_EQ(line, expected[n]) << n;
    }
    std::u16string none;
    // Lines count from 0, so the line count itself is the first index out of range.
    EXPECT_FALSE(text.getLine(rect, words, true, static_cast<std::int32_t>(expected.size()), none));

    // Without wrap: lines between line feeds, raw.
    EXPECT_EQ(text.countLines(rect, u"a\nb\r\nc", false), 3);
    // Empty text still counts as one line.
    EXPECT_EQ(text.countLines(rect, u"", false), 1);
    std::u16string line;
    ASSERT_TRUE(text.getLine(rect, u"a\nb\r\n\x80", false, 1, line));
    // Only the line feed separates lines here, so the CR stays at the end of the text handed back.
    // 0x80 likewise comes back as it was given, although its width is that of the euro sign.
    EXPECT_EQ(line, u"b\r");
    ASSERT_TRUE(text.getLine(rect, u"a\nb\r\n\x80", false, 2, line));
    EXPECT_EQ(line, u"\x80");
    // A line feed starts a line with no break place of its own: a long word
    // after it adds no empty line.
    EXPECT_EQ(text.countLines(rect, u"a b\nabcdefghijklmnopqrstuvwxyz", true), 2);

    // measure: an out rectangle without a size gets the text's bounds.
    CFGRect out{5, 7, 4, 6};
    EXPECT_EQ(text.measure(rect, words, true, &out), static_cast<std::int32_t>(expected.size()));
    int widest = 0;
    // Measured without the spaces dropped at the breaks, so these do not widen the bounds.
    for (const auto& l : expected) widest = std::max(widest, width(l));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.top, 7);
    EXPECT_EQ(out.right, 5 + widest - 1);
    EXPECT_EQ(out.bottom, 7 + static_cast<int>(expected.size()) * face.lineHeight() - 1);
    CFGRect one{0, 0, -1, -1};
    EXPECT_EQ(text.measure(rect, u"AV", false, &one), 1);
    EXPECT_EQ(one.right, width(u"AV") - 1);
    // One with a size: the whole lines that fit its height, unchanged.
    CFGRect sized{0, 0, 50, 19 + face.lineHeight()};
    const CFGRect before = sized;
    EXPECT_EQ(text.measure(rect, words, true, &sized), (20 + face.lineHeight()) / face.lineHeight());
    EXPECT_EQ(sized.right, before.right);
    EXPECT_EQ(sized.bottom, before.bottom);
    // The answer is 0 without an out rectangle, even though the text has lines. countLines is the
    // call that needs none.
    EXPECT_EQ(text.measure(rect, words, true, nullptr), 0);

    // Without a usable font measuring gives 0.
    GfText empty;
    EXPECT_EQ(empty.countLines(rect, words, true), 0);
    EXPECT_EQ(empty.measure(rect, words, true, &out), 0);
    EXPECT_EQ(empty.lineHeight(), 0);
    EXPECT_EQ(empty.textWidth(words), 0);
}

TEST_F(ParagraphTextTest, GlyphMaskIsClippedAtAllFourEdgesAndReadByItsPitch)
{
    // A 6 x 5 coverage pattern with rows padded to a pitch of 9 (the padding
    // full ink, which must never show).
    const int w = 6, rows = 5, pitch = 9;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(pitch) * rows, 255);
    // Runs from 3 to 4 x 40 + 5 x 7 + 3 = 198, so no cell is empty or full. Each one has to leave
    // a mark, different cells can be told apart, and a full 255 from the padding would stand out.
    auto value = [](int r, int c) { return static_cast<std::uint8_t>(r * 40 + c * 7 + 3); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < w; ++c) coverage[static_cast<std::size_t>(r) * pitch + c] = value(r, c);
    const int W = 10, H = 8;
    struct Row {
        const char* what;
        int x, y;
    };
    // At x = -3 columns 3 to 5 land on 0 to 2, and at x = 7 columns 0 to 2 land on 7 to 9. The
    // last three rows sit exactly one pixel beyond an edge: at -6 the last column would fall on
    // -1.
    const std::vector<Row> cases = {
        {"inside", 2, 1}, {"past the left", -3, 1}, {"past the right", 7, 2}, {"past the top", 1, -2},
        {"past the bottom", 3, 6}, {"past two corners", -4, -3}, {"past right and bottom", 8, 6},
        {"all outside left", -6, 0}, {"all outside below", 0, 8}, {"all outside right", 10, 0},
    };
    for (const Row& row : cases) {
        SCOPED_TRACE(row.what);
        Surface surface(W, H);
        GfText text;
        text.setTarget(surface.target());
        text.drawGlyphMask(row.x, row.y, w, rows, pitch, coverage.data(), 0xFFFFFFFF);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Goes from the surface pixel back to the pattern cell, so pixels outside the
                // glyph are checked as well and must stay 0.
                const int r = y - row.y, c = x - row.x;
                int expected = 0;
                if (r >= 0 && r < rows && c >= 0 && c < w) {
                    const int mask = static_cast<int>(255.0 / 255.0 * value(r, c));
                    if (mask == 255) expected = 255;
                    else if (mask > 0) expected = std::clamp((255 * mask) >> 8, 1, 254);
                }
                EXPECT_EQ(surface.at(x, y)[1], expected) << x << "," << y;
            }
    }
    // Nothing for an empty glyph or a target without planes.
    Surface surface(W, H);
    GfText text;
    text.setTarget(surface.target());
    // A width of 0 and a negative row count must both draw nothing, even with valid coverage data.
    text.drawGlyphMask(0, 0, 0, rows, pitch, coverage.data(), 0xFFFFFFFF);
    text.drawGlyphMask(0, 0, w, -1, pitch, coverage.data(), 0xFFFFFFFF);
    EXPECT_TRUE(surface.ink().empty());
    GfText noTarget;
    // There is no surface to compare here; the check is that the call returns without touching
    // memory.
    noTarget.drawGlyphMask(0, 0, w, rows, pitch, coverage.data(), 0xFFFFFFFF);

    // A glyph half above the surface's top: its upper rows are cut off.
    GfFont* font = Font(FontTest::kDejaVuSans, 30);
    Face face(FontTest::kDejaVuSans, 30);
    Surface half(60, 30);
    // Flags 0 place the text absolutely, so a negative top is possible. With an ascent of 28 the
    // top is -14 and the baseline 14, which cuts the upper part of the H.
    Drawer(font, half)->draw(CFGRect{0, 0, 59, 29}, 0, 5, -face.ascent() / 2, false, u"H");
    EXPECT_INK(half.ink(), ExpectedInk(face, {{face.glyphOf('H'), 5, -face.ascent() / 2 + face.ascent()}}, 60, 30));
    EXPECT_FALSE(half.ink().empty());
}

namespace {

// The document manager's system effects as the font instances ask for them.
class EffectDocManager : public CFGDocManager {
public:
    // Keeps a reference and not a copy, so the definition has to outlive this object. The test
    // declares it first for that reason.
    explicit EffectDocManager(const GfEffectDefinition& effect) : m_effect(effect) {}
    HRESULT GetProperty(std::int32_t, VARIANT*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        std::int32_t) override { return E_FAIL; }
    HRESULT GetPanelTypeProperty(std::int32_t, VARIANT*, const std::string&) override { return E_FAIL; }
    HRESULT GetSubPageSetProperty(std::int32_t, std::int32_t, std::int32_t, VARIANT*) override { return E_FAIL; }
    HRESULT GetSubPageSetItemCount(std::int32_t, std::int32_t, VARIANT*) override { return E_FAIL; }
    HRESULT GetDynamicImageLocalFileName(std::int32_t, const std::string&, VARIANT*) override { return E_FAIL; }
    HRESULT GetSupportFilesPath(VARIANT*) override { return E_FAIL; }
    HRESULT GetEffectDefByNumber(std::int32_t number, const GfEffectDefinition** out) override
    {
        if (number < 1 || number > 63) return E_INVALIDARG;
        // Effects 1 to 63 other than 7 give 1 and leave out alone, whereas 0 or 64 is an error.
        // Drawing has to go on without an effect after 1.
        if (number != 7) return 1;
        *out = &m_effect;
        return S_OK;
    }

private:
    const GfEffectDefinition& m_effect;
};

}  // namespace

TEST_F(ParagraphTextTest, EffectPassLiesUnderTheGlyphs)
{
    const FontTest::FakeEffectDefinition glow(7, 2, 2, 3, 3, false, {255, 255, 255, 255, 255, 255, 255, 255, 255});
    EffectDocManager docManager(glow);
    // Set on the class, not on one font, so it reaches beyond this test and has to be taken back
    // before docManager goes out of scope.
    GfFont::setDocManager(&docManager);
    GfFont* font = Font(FontTest::kDejaVuSans, 20);
    Face face(FontTest::kDejaVuSans, 20);
    const FontTest::Coverage h = face.glyph(face.glyphOf('H'));
    struct Row {
        std::uint8_t effect;
        std::uint32_t effectColour;
        bool effectDrawn;
    };
    const std::vector<Row> rows = {
        {7, 0xFFFF0000, true}, {7, 0, false}, {0, 0xFFFF0000, false}, {8, 0xFFFF0000, false},  // 8: no such effect
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.effect) << " " << row.effectColour);
        Surface surface(60, 40);
        GfText text;
        text.setFont(font, row.effect);
        text.setTextColor(0xFF0000FF, 255);
        // Has to come after setTextColor, which resets the effect colour to 0. In the row with
        // colour 0 the call is left out, so that reset value is what gets drawn with.
        if (row.effectColour) text.setEffectColor(row.effectColour, 255);
        text.setTarget(surface.target());
        text.draw(CFGRect{0, 0, 59, 39}, 0x11, 0, 0, false, u"H");
        int red = 0, blueOnTop = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const std::uint8_t* p = surface.at(x, y);
                // Byte 2 of a pixel is red and byte 0 blue. The text is pure blue, so red can come
                // only from the effect.
                if (p[2] > 1) ++red;
                // Most pixels lie outside the glyph's bitmap, with negative indices among them, so
                // at has to answer for those too.
                if (h.at(y - (4 + face.ascent() - h.top), x - (4 + h.left)) == 255) {
                    EXPECT_GT(p[0], 250);  // the glyph came last
                    // A fully covered pixel keeps 2/256 of what lies beneath: at most (255 x 2 +
                    // 254) >> 8 = 2. More red would mean that the effect was drawn over the glyph.
                    EXPECT_LE(p[2], 2);
                    ++blueOnTop;
                }
            }
        EXPECT_GT(blueOnTop, 10);
        EXPECT_EQ(red > 10, row.effectDrawn);
    }
    // docManager is about to be destroyed. The checks above use EXPECT, which does not leave the
    // test early, so this line is reached even when one of them fails.
    GfFont::setDocManager(nullptr);
}

TEST_F(ParagraphTextTest, LaidOutLinesAreKeptPerFontWidthAndText)
{
    GfLineCache& cache = GfLineCache::Instance();
    // The cache is shared by the whole process and may hold lines from earlier tests, which would
    // upset the counts below.
    cache.Clear();
    GfFont* font = Font(FontTest::kDejaVuSans, 12);
    const std::u16string text = u"The quick brown fox jumps over the lazy dog";
    // Each call makes a new drawer and surface, so the laid-out lines in the cache are what one
    // drawing can take from another. The pixels are returned as a copy, because the surface ends
    // with the call.
    const auto draw = [&](int width) {
        Surface surface(width + 20, 120);
        Drawer(font, surface)->draw(CFGRect{0, 0, width - 1, 119}, 0x11, 0, 0, true, text);
        return surface.colour;
    };
    // Clearing first forces a new layout, which gives a reference to hold the cached drawing
    // against.
    const auto fresh = [&](int width) {
        cache.Clear();
        return draw(width);
    };
    // A second drawing takes the kept lines and gives the same pixels.
    const std::vector<std::uint8_t> first = fresh(100);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(draw(100), first);
    // Still one entry: the second drawing found the first one's lines and stored no duplicate.
    EXPECT_EQ(cache.Size(), 1u);
    // Another width is another layout.
    const std::vector<std::uint8_t> wide = draw(220);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_NE(wide, first);
    // fresh clears the cache, so the lines for width 100 are gone after this and have to be drawn
    // again before the size change.
    EXPECT_EQ(wide, fresh(220));
    // A new size of the same font never reuses the old size's lines.
    draw(100);
    // Resizes the same font object while its 12 pixel lines for this width and text are in the
    // cache. A key built from the object, width and text alone would wrongly find them.
    ASSERT_TRUE(font->setFontSize(20));
    const std::vector<std::uint8_t> larger = draw(100);
    EXPECT_NE(larger, first);
    EXPECT_EQ(larger, fresh(100));
    // The cache stays bounded, dropping the least recently used first.
    cache.Clear();
    // One empty set of lines is enough for all entries, since only the keys and the count matter
    // here.
    auto lines = std::make_shared<const GfLineCache::Lines>();
    // The <= stores one entry more than the cache may hold, with the number as the width so that
    // no two keys are equal.
    for (std::size_t i = 0; i <= GfLineCache::kMaxEntries; ++i)
        cache.Store(GfLineCache::Key(1, static_cast<std::int32_t>(i), u"x"), lines);
    EXPECT_EQ(cache.Size(), GfLineCache::kMaxEntries);
    // Width 0 was stored first and not used since, so it had to go. Width 1, the next oldest, must
    // still be there, which shows that just one entry was dropped.
    EXPECT_EQ(cache.Find(GfLineCache::Key(1, 0, u"x")), nullptr);
    EXPECT_NE(cache.Find(GfLineCache::Key(1, 1, u"x")), nullptr);
    // Leaves no made-up entries behind for tests that run later in the same process.
    cache.Clear();
}
