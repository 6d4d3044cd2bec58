// One paragraph of text laid out in one font: ICU's bidi algorithm gives the
// embedding levels and the paragraph level, HarfBuzz shapes each run of one
// level and script (with the font instance's own advances, so that shaping
// and drawing agree), and ICU's line break iterator gives the places where
// lines may break. Lines are taken one after another for a width; each line
// holds its glyphs in visual order, run by run, with their pen positions.
#pragma once

#include "support-libs/fggraphics/GfFont.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>

#include <cstdint>
#include <memory>
#include <vector>

class GfParagraphLayout {
public:
    struct Glyph {
        std::uint32_t index = 0;
        float x = 0;  // from the line's start
    };
    struct VisualRun {
        bool rightToLeft = false;
        std::vector<Glyph> glyphs;
    };
    struct Line {
        float width = 0;
        std::vector<VisualRun> runs;
    };

    // Lays the code units out at the paragraph level given (0xFE: resolved
    // from the text, left-to-right when undecided). A failure leaves the
    // status above 0.
    GfParagraphLayout(const char16_t* text, std::int32_t count, GfFont& font, UBiDiLevel level, UErrorCode& status);
    ~GfParagraphLayout();
    GfParagraphLayout(const GfParagraphLayout&) = delete;
    GfParagraphLayout& operator=(const GfParagraphLayout&) = delete;

    // The level the bidi algorithm resolved for the paragraph.
    UBiDiLevel paragraphLevel() const { return m_level; }

    // Starts the line iteration again, breaking at the opportunities of the
    // iterator (which the layout points at its own text).
    void reflow(icu::BreakIterator* breaks);
    // The next line no wider than the width (below 1: no limit); null when
    // the paragraph has no more text. A line holds at least one cluster, and
    // white space at its end may reach past the width.
    std::unique_ptr<Line> nextLine(float width);

private:
    struct ShapedGlyph {
        std::uint32_t index;
        std::int32_t cluster;  // code unit the glyph's cluster starts at
        float advance;
        float offset;
    };
    struct ShapedRun {
        std::int32_t start, limit;
        bool rightToLeft;
        std::vector<ShapedGlyph> glyphs;  // in visual order
    };

    void shape(GfFont& font, UErrorCode& status);
    std::int32_t breakBefore(std::int32_t start, float width) const;
    // The last break opportunity after start and at or before at; DONE
    // when there is none.
    std::int32_t opportunityAfter(std::int32_t start, std::int32_t at) const;

    std::vector<char16_t> m_text;
    UBiDi* m_bidi = nullptr;
    UBiDi* m_lineBidi = nullptr;
    UBiDiLevel m_level = 0;
    std::vector<ShapedRun> m_runs;
    std::vector<float> m_advance;      // per code unit: the advances of the clusters starting there
    std::vector<bool> m_clusterStart;  // per code unit: a cluster starts there
    icu::BreakIterator* m_breaks = nullptr;
    std::vector<bool> m_breakAt;  // per code unit and the end: a line may break there
    std::int32_t m_lineStart = 0;
};
