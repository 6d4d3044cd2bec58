#include "support-libs/fggraphics/GfParagraphLayout.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Kerning and ligatures stay off, as in the layout of the panel: pair
// kerning is the measuring's business, and a text must break between any
// two letters. The shaping features scripts need stay on.
const hb_feature_t kFeatures[] = {
    {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

bool IsCommon(UScriptCode script)
{
    return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN;
}

// The script of a character; those of the ASCII characters, which most
// texts consist of, are asked of ICU once.
UScriptCode ScriptOf(UChar32 c)
{
    static const auto ascii = [] {
        std::array<UScriptCode, 128> table{};
        for (UChar32 a = 0; a < 128; ++a) {
            UErrorCode status = U_ZERO_ERROR;
            table[static_cast<std::size_t>(a)] = uscript_getScript(a, &status);
        }
        return table;
    }();
    if (c >= 0 && c < 128) return ascii[static_cast<std::size_t>(c)];
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status);
}

// One shaping buffer per thread, cleared for every run: making one per
// paragraph costs more than shaping a short one.
hb_buffer_t* ShapingBuffer()
{
    thread_local std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> buffer(hb_buffer_create(), hb_buffer_destroy);
    return buffer.get();
}

}  // namespace

GfParagraphLayout::GfParagraphLayout(const char16_t* text, std::int32_t count, GfFont& font, UBiDiLevel level,
                                     UErrorCode& status)
    : m_text(text, text + std::max<std::int32_t>(count, 0)), m_level(level)
{
    if (U_FAILURE(status)) return;
    const std::int32_t n = static_cast<std::int32_t>(m_text.size());
    m_bidi = ubidi_openSized(n, 0, &status);
    m_lineBidi = ubidi_openSized(n, 0, &status);
    if (U_FAILURE(status)) return;
    ubidi_setPara(m_bidi, reinterpret_cast<const UChar*>(m_text.data()), n, level, nullptr, &status);
    if (U_FAILURE(status)) return;
    m_level = ubidi_getParaLevel(m_bidi);
    shape(font, status);
}

GfParagraphLayout::~GfParagraphLayout()
{
    if (m_lineBidi) ubidi_close(m_lineBidi);
    if (m_bidi) ubidi_close(m_bidi);
}

void GfParagraphLayout::shape(GfFont& font, UErrorCode& status)
{
    const std::int32_t n = static_cast<std::int32_t>(m_text.size());
    m_advance.assign(static_cast<std::size_t>(n), 0.0f);
    m_clusterStart.assign(static_cast<std::size_t>(n) + 1, false);
    if (n > 0) m_clusterStart[static_cast<std::size_t>(n)] = true;
    hb_font_t* hbFont = font.shaperFont();
    if (!hbFont) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    hb_buffer_t* buffer = ShapingBuffer();
    if (!hb_buffer_allocation_successful(buffer)) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    const auto* units = reinterpret_cast<const std::uint16_t*>(m_text.data());
    std::int32_t position = 0;
    while (position < n) {
        std::int32_t levelLimit = n;
        UBiDiLevel runLevel = 0;
        ubidi_getLogicalRun(m_bidi, position, &levelLimit, &runLevel);
        if (levelLimit <= position) levelLimit = n;
        // Within one level, one run per script; common and inherited
        // characters (spaces, digits, marks) go with the script around them.
        std::int32_t start = position;
        while (start < levelLimit) {
            UScriptCode script = USCRIPT_COMMON;
            std::int32_t at = start;
            std::int32_t limit = levelLimit;
            while (at < levelLimit) {
                const std::int32_t here = at;
                UChar32 c;
                U16_NEXT(units, at, levelLimit, c);
                const UScriptCode s = ScriptOf(c);
                if (IsCommon(s)) continue;
                if (IsCommon(script)) {
                    script = s;
                } else if (s != script) {
                    limit = here;
                    break;
                }
            }
            ShapedRun run{start, limit, (runLevel & 1) != 0, {}};
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf16(buffer, units, n, static_cast<unsigned>(start), limit - start);
            hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            if (!IsCommon(script)) hb_buffer_set_script(buffer, hb_script_from_string(uscript_getShortName(script), -1));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(hbFont, buffer, kFeatures, 2);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
            run.glyphs.reserve(count);
            for (unsigned g = 0; g < count; ++g) {
                const std::int32_t cluster =
                    std::clamp(static_cast<std::int32_t>(infos[g].cluster), start, limit - 1);
                const float advance = static_cast<float>(positions[g].x_advance) / 64.0f;
                run.glyphs.push_back({infos[g].codepoint, cluster, advance,
                                      static_cast<float>(positions[g].x_offset) / 64.0f});
                m_advance[static_cast<std::size_t>(cluster)] += advance;
                m_clusterStart[static_cast<std::size_t>(cluster)] = true;
            }
            m_runs.push_back(std::move(run));
            start = limit;
        }
        position = levelLimit;
    }
    hb_buffer_clear_contents(buffer);
}

void GfParagraphLayout::reflow(icu::BreakIterator* breaks)
{
    m_lineStart = 0;
    m_breaks = nullptr;
    if (!breaks || m_text.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUChars(&text, reinterpret_cast<const UChar*>(m_text.data()), static_cast<std::int64_t>(m_text.size()),
                     &status);
    if (U_SUCCESS(status)) breaks->setText(&text, status);
    utext_close(&text);
    if (U_FAILURE(status)) return;
    m_breaks = breaks;
    // The opportunities of the whole paragraph in one forward walk, so that
    // each line finds its last one by a look back instead of a search of
    // the iterator's own (which backs up by its reverse rules every time).
    m_breakAt.assign(m_text.size() + 1, false);
    for (std::int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
        if (at >= 0 && static_cast<std::size_t>(at) < m_breakAt.size()) m_breakAt[static_cast<std::size_t>(at)] = true;
}

std::int32_t GfParagraphLayout::opportunityAfter(std::int32_t start, std::int32_t at) const
{
    if (!m_breaks) return icu::BreakIterator::DONE;
    for (std::int32_t b = std::min<std::int32_t>(at, static_cast<std::int32_t>(m_breakAt.size()) - 1); b > start; --b)
        if (m_breakAt[static_cast<std::size_t>(b)]) return b;
    return icu::BreakIterator::DONE;
}

std::int32_t GfParagraphLayout::breakBefore(std::int32_t start, float width) const
{
    const std::int32_t n = static_cast<std::int32_t>(m_text.size());
    if (width <= 0) return n;
    float used = 0;
    std::int32_t c = start;
    while (c < n) {
        used += m_advance[static_cast<std::size_t>(c)];
        if (used > width) break;
        ++c;
    }
    if (c >= n) return n;
    // White space and controls may hang past the width.
    std::int32_t at = c;
    while (at < n && (u_isWhitespace(m_text[static_cast<std::size_t>(at)]) || u_iscntrl(m_text[static_cast<std::size_t>(at)])))
        ++at;
    if (at >= n) return n;
    std::int32_t end = opportunityAfter(start, at);
    // No opportunity on the line: break where the width ends, after at
    // least one cluster.
    if (end == icu::BreakIterator::DONE || end <= start) end = std::max(c, start + 1);
    while (end < n && !m_clusterStart[static_cast<std::size_t>(end)]) ++end;
    return std::min(end, n);
}

std::unique_ptr<GfParagraphLayout::Line> GfParagraphLayout::nextLine(float width)
{
    const std::int32_t n = static_cast<std::int32_t>(m_text.size());
    if (m_lineStart >= n || !m_bidi) return nullptr;
    const std::int32_t start = m_lineStart;
    const std::int32_t end = breakBefore(start, width);
    m_lineStart = end;

    auto line = std::make_unique<Line>();
    UErrorCode status = U_ZERO_ERROR;
    ubidi_setLine(m_bidi, start, end, m_lineBidi, &status);
    if (U_FAILURE(status)) return line;
    const std::int32_t runs = ubidi_countRuns(m_lineBidi, &status);
    float pen = 0;
    for (std::int32_t i = 0; i < runs && U_SUCCESS(status); ++i) {
        std::int32_t from = 0, length = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(m_lineBidi, i, &from, &length);
        from += start;
        const std::int32_t to = from + length;
        VisualRun visual;
        visual.rightToLeft = direction == UBIDI_RTL;
        visual.glyphs.reserve(static_cast<std::size_t>(std::max<std::int32_t>(length, 0)));
        auto take = [&](const ShapedRun& run) {
            if (run.limit <= from || run.start >= to) return;
            // Clusters rise through a left-to-right run and fall through a
            // right-to-left one: find the first glyph of the range, then
            // take glyphs while they stay in it.
            const auto& g = run.glyphs;
            auto first = run.rightToLeft
                ? std::partition_point(g.begin(), g.end(), [&](const ShapedGlyph& x) { return x.cluster >= to; })
                : std::partition_point(g.begin(), g.end(), [&](const ShapedGlyph& x) { return x.cluster < from; });
            for (auto it = first; it != g.end() && it->cluster >= from && it->cluster < to; ++it) {
                visual.glyphs.push_back({it->index, pen + it->offset});
                pen += it->advance;
            }
        };
        if (visual.rightToLeft) {
            for (auto it = m_runs.rbegin(); it != m_runs.rend(); ++it) take(*it);
        } else {
            for (const ShapedRun& run : m_runs) take(run);
        }
        line->runs.push_back(std::move(visual));
    }
    line->width = pen;
    return line;
}
