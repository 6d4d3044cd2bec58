// The glyph-run text drawer: draws a text character by character from a
// face of the font engine's face table, without shaping or bidi ordering,
// with the font's pair kerning, a greedy word wrap of its own and the ten
// text justifications of the panel. Its fields are set by its user.
//
// Justification codes: 0 absolute, 1 top-left, 2 top-middle, 3 top-right,
// 4 center-left, 5 center-middle, 6 center-right, 7 bottom-left,
// 8 bottom-middle, 9 bottom-right.
#pragma once

#include "support-libs/fggraphics/CFGRect.h"
#include "support-libs/fggraphics/GfEffectDefinition.h"
#include "support-libs/fggraphics/GfFaceRecord.h"
#include "support-libs/fggraphics/GfFontEngine.h"
#include "support-libs/fggraphics/GfTextTarget.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GfTextOrig {
public:
    GfTextOrig();
    virtual ~GfTextOrig();
    GfTextOrig(const GfTextOrig&) = delete;
    GfTextOrig& operator=(const GfTextOrig&) = delete;
    GfTextOrig(GfTextOrig&&) = default;
    GfTextOrig& operator=(GfTextOrig&&) = default;

    virtual void drawGlyphMask(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                               std::int32_t pitch, const std::uint8_t* coverage, std::uint32_t colour);

    // The offset is applied to a text of one line only.
    void draw(const CFGRect& rectangle, std::int32_t justification, CFGPoint position, bool wrap,
              std::u16string_view text, bool single, CFGRect* out, const CFGPoint* offset = nullptr);
    // Draws one line with its top at y.
    void drawLine(std::int32_t x, std::int32_t y, std::u16string_view text, std::int32_t lineIndex);

    std::int32_t measure(const CFGRect& rectangle, std::u16string_view text, bool wrap, bool single, CFGRect* out);
    std::int32_t countLines(const CFGRect& rectangle, std::u16string_view text, bool wrap, bool single);
    bool getLine(const CFGRect& rectangle, std::u16string_view text, bool wrap, std::int32_t n, std::u16string& out);
    std::int32_t lineWidth(std::u16string_view text);
    std::int32_t lineHeight() const;

    GfFontEngine* engine = nullptr;  // the process-wide engine unless set otherwise
    GfFaceRecord* face = nullptr;
    const GfSizeMetrics* sizeMetrics = nullptr;
    std::uint32_t textColour = 0;
    std::uint32_t effectColour = 0;
    const GfEffectDefinition* effectDefinition = nullptr;
    CFGRect scratchRect;
    GfTextTarget target;

private:
    bool ready() const { return engine && face && sizeMetrics; }
    std::int32_t advanceOf(char16_t c);
    // Every line as getLine gives it.
    std::vector<std::u16string> allLines(const CFGRect& rectangle, std::u16string_view text, bool wrap);
    std::vector<std::pair<std::size_t, std::size_t>> wrapLines(const CFGRect& rectangle, std::u16string_view text,
                                                               bool single);

};
