// The paragraph text drawer: splits a text into paragraphs, lays each out
// with bidi ordering, shaping and line breaking (GfParagraphLayout), places
// the lines in a rectangle by the justification flags and blends each glyph,
// its text-effect mask first, onto the target surface. It also measures
// texts with a greedy word wrap of its own.
//
// Justification flags: 0 places the text at an absolute position; else one
// vertical bit (0x10 top, 0x20 bottom, 0x40 or neither: middle) and one
// horizontal bit (0x01 left, 0x02 right, 0x04 or neither: centre).
#pragma once

#include "support-libs/fggraphics/CFGRect.h"
#include "support-libs/fggraphics/GfFont.h"
#include "support-libs/fggraphics/GfParagraphLayout.h"
#include "support-libs/fggraphics/GfTextTarget.h"

#include <unicode/brkiter.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A code unit 0x80-0x9F read as a Windows-1252 byte and given its Unicode
// character; the five bytes the code page leaves undefined and every other
// code unit stay as they are.
char16_t Windows1252ToUnicode(char16_t unit);

class GfText {
public:
    static constexpr std::int32_t kFlagLeft = 0x01;
    static constexpr std::int32_t kFlagRight = 0x02;
    static constexpr std::int32_t kFlagCentre = 0x04;
    static constexpr std::int32_t kFlagTop = 0x10;
    static constexpr std::int32_t kFlagBottom = 0x20;
    static constexpr std::int32_t kFlagMiddle = 0x40;
    // Lines are broken and measured this many pixels short of the width.
    static constexpr std::int32_t kWrapMargin = 7;
    // Lines start this far inside the rectangle.
    static constexpr std::int32_t kInset = 4;

    GfText();
    virtual ~GfText();
    GfText(const GfText&) = delete;
    GfText& operator=(const GfText&) = delete;

    void setFont(GfFont* font, std::uint8_t effect)
    {
        m_font = font;
        m_effect = effect;
    }
    // Colour 0xAARRGGBB with its alpha scaled by the opacity; the text
    // colour also clears the effect colour.
    void setTextColor(std::uint32_t colour, std::int32_t opacity);
    void setEffectColor(std::uint32_t colour, std::int32_t opacity);
    void setTarget(const GfTextTarget& target) { m_target = target; }
    std::uint32_t textColor() const { return m_textColour; }
    std::uint32_t effectColor() const { return m_effectColour; }

    // (x, y) and the offset are used with flags 0 only.
    void draw(const CFGRect& rectangle, std::int32_t flags, std::int32_t x, std::int32_t y, bool wrap,
              std::u16string_view text, const CFGPoint* offset = nullptr);

    // The line count; see the measuring rules in the source.
    std::int32_t measure(const CFGRect& rectangle, std::u16string_view text, bool wrap, CFGRect* out);
    std::int32_t countLines(const CFGRect& rectangle, std::u16string_view text, bool wrap);
    bool getLine(const CFGRect& rectangle, std::u16string_view text, bool wrap, std::int32_t n, std::u16string& out);
    std::int32_t textWidth(std::u16string_view text);
    std::int32_t lineHeight() const;

    // Builds the paragraphs of the code units (status above 0 on failure).
    void setText(const char16_t* codeUnits, std::int32_t count, UErrorCode& status);
    // Breaks the paragraphs into lines for the width (below 1: no limit).
    void breakLines(std::int32_t width);
    // Forgets lines, paragraphs and the text.
    void clear();

    // What the last setText and breakLines made (for tests).
    std::size_t paragraphCount() const { return m_paragraphs.size(); }
    const std::vector<std::unique_ptr<GfParagraphLayout::Line>>& lines() const { return m_lines; }
    UBiDiLevel paragraphLevel() const { return m_paragraphLevel; }

    virtual void drawGlyphMask(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                               std::int32_t pitch, const std::uint8_t* coverage, std::uint32_t colour);
    virtual void drawGlyph(std::int32_t x, std::int32_t y, const GfGlyph& glyph);
    virtual void drawGlyphEffect(std::int32_t x, std::int32_t y, const GfGlyph& glyph);

private:
    bool usable() const { return m_font && m_font->isUsable(); }
    std::int32_t advanceOf(char16_t unit);
    // Every line as getLine gives it.
    std::vector<std::u16string> allLines(const CFGRect& rectangle, std::u16string_view text, bool wrap);
    // The lines of the greedy word wrap as [start, end) of the mapped text.
    std::vector<std::pair<std::size_t, std::size_t>> wrapLines(const CFGRect& rectangle, const std::u16string& mapped);

    GfFont* m_font = nullptr;
    std::uint8_t m_effect = 0;
    std::uint32_t m_textColour = 0;
    std::uint32_t m_effectColour = 0;
    GfTextTarget m_target;
    std::vector<char16_t> m_text;
    std::vector<std::unique_ptr<GfParagraphLayout>> m_paragraphs;
    std::vector<std::unique_ptr<GfParagraphLayout::Line>> m_lines;
    std::int32_t m_wrapWidth = -1;
    UBiDiLevel m_paragraphLevel = UBIDI_DEFAULT_LTR;
    std::unique_ptr<icu::BreakIterator> m_breaks;
};
