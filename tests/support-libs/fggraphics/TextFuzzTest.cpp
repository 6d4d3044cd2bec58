// Bad input through both text drawers: lone surrogates, stray bidi marks,
// 4,095 units without a break opportunity, CR-only texts, zero-size regions
// and targets; then the text fuzz entry point over random inputs.
#include "TextTestSupport.h"

#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfText.h"
#include "support-libs/fggraphics/GfTextOrig.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// The input is read here as 5 leading bytes followed by UTF-16 units, low byte first. A result
// above 0 is counted below as a text that was measured.
extern "C" int TextFuzzOneInput(const std::uint8_t* data, std::size_t size);

using TextTest::Surface;

// Runs each text through both drawers, GfText and GfTextOrig, with and without wrapping. Most
// calls have no expected picture: returning at all is the result, and the line counts and the
// emptied paragraph are what can be checked.
TEST(TextFuzzTest, BadTextsAndRegionsNeverCrash)
{
    FGGraphics::CGfFontCache cache;
    GfFont* font = nullptr;
    ASSERT_EQ(cache.GetFont(FontTest::kDejaVuSans, 12, &font), S_OK);
    GfFontEngine* engine = GfFontEngine::getInstance();
    ASSERT_NE(engine, nullptr);
    // GfTextOrig takes a face record from the engine, while GfText takes the cache's font, so the
    // same font file is opened both ways.
    GfFaceRecord* face = engine->openFace("DejaVu Sans", FontTest::kDejaVuSans, 0);
    ASSERT_NE(face, nullptr);

    struct Text {
        const char* what;
        std::u16string units;
    };
    // Some literals are split, as in u"ab\xD800" u"cd", because a hex escape takes every hex digit
    // after it and would swallow the c and d. The nul units are built by count, since a string
    // made from a plain literal ends at the first nul.
    const std::vector<Text> texts = {
        {"lone high surrogate", u"ab\xD800" u"cd"},
        {"lone low surrogate", u"\xDC00xy"},
        {"surrogate at the end", u"xy\xDBFF"},
        {"reversed pair", u"\xDC00\xD800"},
        {"stray bidi marks", u"\x202E" u"abc\x202B\x05D0\x2067\x2069\x2069\x202C\x202C\x200F\x200E"},
        {"isolates unclosed", u"\x2066\x2067\x2068" u"abc\n\x2069"},
        {"4,095 units without a break", std::u16string(4095, u'x')},
        {"4,095 Hebrew letters", std::u16string(4095, u'\x05D0')},
        {"CR only", u"\r"},
        {"CRs only", u"\r\r\r\r"},
        {"line ends only", u"\n\r\n\r\x2028\x2029\n"},
        {"controls", std::u16string(u"\x01\x02\t\x1F\x7F\x85", 6)},
        {"nul units", std::u16string(3, u'\0')},
        {"non-characters", u"\xFFFE\xFFFF\xFDD0"},
        {"combining marks alone", u"\x0301\x0302\x0651\x05B8"},
    };
    struct Region {
        const char* what;
        CFGRect rect;
        int width, height;  // of the target; 0: none
    };
    // The rectangles are left, top, right, bottom, so "inverted" has its right and bottom before
    // its left and top. The span of "huge" is 4,000,000,000, beyond a signed 32-bit difference.
    const std::vector<Region> regions = {
        {"ordinary", {0, 0, 99, 49}, 100, 50},
        {"all-zero rectangle", {0, 0, 0, 0}, 100, 50},
        {"one pixel", {5, 5, 5, 5}, 100, 50},
        {"inverted", {50, 40, 10, 5}, 100, 50},
        {"far outside", {-100000, -100000, -99990, -99990}, 100, 50},
        {"huge", {-2000000000, -2000000000, 2000000000, 2000000000}, 100, 50},
        {"no target", {0, 0, 99, 49}, 0, 0},
    };
    for (const Text& text : texts) {
        // The long texts once per kind of region and justification, the
        // short ones with every combination.
        const bool longText = text.units.size() > 100;
        for (const Region& region : regions) {
            // For the long texts this keeps the regions that start at 0, the huge one and the one
            // without a target; one pixel, inverted and far outside are skipped to save time.
            if (longText && region.width != 0 && region.rect.left != 0 && region.rect.left != -2000000000) continue;
            SCOPED_TRACE(testing::Message() << text.what << ", " << region.what);
            // The surface is at least 1 × 1 even for the region without a target; that case is
            // made by swapping in an empty GfTextTarget.
            Surface surface(std::max(region.width, 1), std::max(region.height, 1));
            GfTextTarget target = surface.target();
            if (region.width == 0) target = GfTextTarget{};
            for (bool wrap : {false, true}) {
                GfText paragraph;
                paragraph.setFont(font, 0);
                paragraph.setTextColor(0xFFFFFFFF, 255);
                paragraph.setTarget(target);
                for (std::int32_t flags : {0x00, 0x11, 0x22, 0x44}) {
                    if (longText && flags != 0x22) continue;
                    paragraph.draw(region.rect, flags, 3, 3, wrap, text.units);
                }
                CFGRect out{0, 0, -1, -1};
                const std::int32_t lines = paragraph.measure(region.rect, text.units, wrap, &out);
                // Even texts of only nul units or line ends must count as at least one line.
                EXPECT_GE(lines, 1);
                EXPECT_EQ(paragraph.paragraphCount(), 0u);  // nothing is kept after drawing

                GfTextOrig run;
                run.face = face;
                // Uses size 12, the same as the cache's font, so both drawers work at one size.
                run.sizeMetrics = engine->getSizeMetrics(face, 12);
                run.textColour = 0xFFFFFFFF;
                run.target = target;
                for (std::int32_t code : {0, 1, 5, 9, 12}) {
                    if (longText && code != 9) continue;
                    run.draw(region.rect, code, CFGPoint{2, 2}, wrap, text.units, false, nullptr);
                }
                CFGRect bounds;
                EXPECT_GE(run.measure(region.rect, text.units, wrap, false, &bounds), 1);
            }
        }
    }

    // A text without a break opportunity still wraps: into lines of at
    // least one character, each within the width where a character fits.
    const std::u16string unbroken(4095, u'x');
    GfText paragraph;
    paragraph.setFont(font, 0);
    // ICU calls do nothing when the status passed in already holds an error, so it must start as
    // U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    paragraph.setText(unbroken.data(), static_cast<std::int32_t>(unbroken.size()), status);
    paragraph.breakLines(100);
    TextTest::Face reference(FontTest::kDejaVuSans, 12);
    const int x = reference.advance(reference.glyphOf('x'));
    // The integer division drops the glyph that would fit only in part; 93 is the room counted for
    // glyphs at a width of 100.
    const std::size_t perLine = static_cast<std::size_t>(93 / x);
    // Rounds the line count up so the last, partly filled line is included: an advance of 8 would
    // give 11 a line and 373 lines for 4,095 units.
    EXPECT_EQ(paragraph.lines().size(), (unbroken.size() + perLine - 1) / perLine);
    paragraph.breakLines(3);  // narrower than any glyph: one a line
    EXPECT_EQ(paragraph.lines().size(), 1u);  // widths below 8 leave no room: no limit
    // One character a line is the least a line may take; a line left empty would make no progress
    // through the text.
    paragraph.breakLines(9);
    EXPECT_EQ(paragraph.lines().size(), unbroken.size());
}

TEST(TextFuzzTest, RandomInputsThroughTheEntryPoint)
{
    // The seed is fixed and the output of mt19937 is set by the standard, so a failing round can
    // be repeated. Plain remainders are used because the library's distributions may differ
    // between implementations.
    std::mt19937 random(20261219);
    // Units drawn from the ranges that stress layout most.
    const std::vector<std::pair<char16_t, char16_t>> ranges = {
        {0x20, 0x7E}, {0x00, 0x1F}, {0x80, 0x9F}, {0x0590, 0x05FF}, {0x0600, 0x06FF}, {0x0300, 0x036F},
        {0x2000, 0x206F}, {0xD800, 0xDFFF}, {0xFFF0, 0xFFFF}, {0x0E00, 0x0E7F}, {0x4E00, 0x4E40},
    };
    int measured = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<std::uint8_t> input;
        for (int k = 0; k < 5; ++k) input.push_back(static_cast<std::uint8_t>(random()));
        // Every tenth round may have up to 599 units, the others up to 39; 0 is possible and
        // leaves only the 5 leading bytes.
        const int units = static_cast<int>(random() % (round % 10 == 0 ? 600 : 40));
        for (int u = 0; u < units; ++u) {
            const auto& r = ranges[random() % ranges.size()];
            // The + 1 makes the last unit reachable: 0x20 to 0x7E has 95 values, so the remainder
            // is 0..94.
            const char16_t c = static_cast<char16_t>(r.first + random() % (r.second - r.first + 1));
            input.push_back(static_cast<std::uint8_t>(c));
            input.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        if (TextFuzzOneInput(input.data(), input.size()) > 0) ++measured;
        // Stops at the first failing round, so its messages are not buried under those of later
        // ones.
        if (HasFailure()) return;
    }
    // More than half of the 600 rounds must get as far as measuring; otherwise the loop could pass
    // with most inputs turned away early.
    EXPECT_GT(measured, 300);
    // Short and odd-length inputs.
    const std::uint8_t tiny[] = {1, 2, 3, 4, 5, 6};
    // Lengths 0 to 4 cut the leading bytes short, 5 leaves no text and 6 leaves half a unit.
    for (std::size_t n = 0; n <= sizeof tiny; ++n) TextFuzzOneInput(tiny, n);
}
