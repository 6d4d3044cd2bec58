/*
 * Draws a text as shaped, bidi-ordered lines in a rectangle and, by a separate path, measures and
 * cuts texts with a greedy wrap. Drawing maps the code units, looks for finished lines in the
 * shared line cache, and on a miss runs setText, then breakLines, and stores the result before it
 * places and blends the glyphs. Measuring touches neither the paragraphs nor the cache: it adds up
 * advances and kerning per code unit, so its line ends can differ from the drawn ones. Without a
 * usable font nothing is drawn or measured. The effect colour has to be set after the text colour,
 * which resets it.
 */
#include "support-libs/fggraphics/GfText.h"

#include "platform/TextCodec.h"
#include "support-libs/fggraphics/GfLineCache.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <mutex>

// Mapping a second time changes nothing: the characters given for 0x80-0x9F lie outside that range
// (0x80 becomes U+20AC), and the undefined ones stay. measure relies on this when it hands lines
// that are already mapped to textWidth, which maps again.
char16_t Windows1252ToUnicode(char16_t unit)
{
    if (unit < 0x80 || unit > 0x9F) return unit;
    return static_cast<char16_t>(TextCodec::Cp1252ToCodePoint(static_cast<unsigned char>(unit)));
}

namespace {

// setText splits at these four. U+0085 is not among them; in a text that comes through draw it has
// already become the ellipsis U+2026.
bool IsSeparator(char16_t c)
{
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}

// Replaces unit for unit, so the length stays the same and an offset into the result fits the
// caller's text too.
std::u16string Mapped(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out) c = Windows1252ToUnicode(c);
    return out;
}

// Positions are held within +-2^30 pixels: far beyond any surface, and
// glyph bearings and advances added to them cannot overflow.
constexpr double kFar = 1073741824.0;

std::int32_t Clamped(double value)
{
    // The clamp has to come before the cast, since converting a double outside the integer's range
    // is undefined. The cast drops the fraction towards zero: 12.9 gives 12, -0.5 gives 0.
    return static_cast<std::int32_t>(std::clamp(value, -kFar, kFar));
}

std::uint32_t ScaledAlpha(std::uint32_t colour, std::int32_t opacity)
{
    // Only the low byte of the opacity counts, so 256 acts like 0. The shift divides by 256, not
    // 255: alpha 255 at opacity 255 gives 65025 >> 8 = 254, and at opacity 128 it gives 127.
    const std::uint32_t alpha = ((colour >> 24) * (static_cast<std::uint32_t>(opacity) & 0xFF)) >> 8;
    return (colour & 0x00FFFFFF) | (alpha << 24);
}

// A line break iterator of its own: a copy of one made once, since making
// one reads the break rules again.
std::unique_ptr<icu::BreakIterator> LineBreaks()
{
    static std::mutex lock;
    static std::unique_ptr<icu::BreakIterator> prototype;
    // Held over the clone as well as the creation, because every GfText shares the one prototype.
    // A failed creation leaves it null, so this call returns null and the next one tries again.
    std::lock_guard<std::mutex> guard(lock);
    if (!prototype) {
        UErrorCode status = U_ZERO_ERROR;
        prototype.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) prototype.reset();
    }
    return prototype ? std::unique_ptr<icu::BreakIterator>(prototype->clone()) : nullptr;
}

}  // namespace

GfText::GfText() = default;

GfText::~GfText()
{
    clear();
}

void GfText::setTextColor(std::uint32_t colour, std::int32_t opacity)
{
    m_textColour = ScaledAlpha(colour, opacity);
    m_effectColour = 0;
}

void GfText::setEffectColor(std::uint32_t colour, std::int32_t opacity)
{
    m_effectColour = ScaledAlpha(colour, opacity);
}

void GfText::clear()
{
    m_lines.clear();
    m_paragraphs.clear();
    m_text.clear();
    // -1 says that no lines are built. Without it, breakLines would return early for a new text of
    // the same width and leave m_lines empty.
    m_wrapWidth = -1;
}

// Null or empty input, or an unusable font, leaves no paragraphs and does not change the status.
// When a paragraph fails, those built before it stay in place, so the caller must look at the
// status, as draw does before it clears.
void GfText::setText(const char16_t* codeUnits, std::int32_t count, UErrorCode& status)
{
    clear();
    m_paragraphLevel = UBIDI_DEFAULT_LTR;
    if (!codeUnits || count <= 0 || !usable()) return;
    m_text.assign(codeUnits, codeUnits + count);
    // The closing zero is not counted in n and so is never laid out.
    m_text.push_back(0);
    const std::int32_t n = count;
    std::int32_t p = 0;
    while (p < n && U_SUCCESS(status)) {
        std::int32_t s = p;
        while (s < n && !IsSeparator(m_text[static_cast<std::size_t>(s)])) ++s;
        std::int32_t e;
        if (s == p) {
            // A separator of its own: an empty line, laid out as one space.
            m_text[static_cast<std::size_t>(p)] = u' ';
            e = p + 1;
        } else {
            e = s;
        }
        auto paragraph = std::make_unique<GfParagraphLayout>(m_text.data() + p, e - p, *m_font, m_paragraphLevel,
                                                             status);
        if (U_FAILURE(status)) break;
        // The first paragraph decides the direction of all the others.
        if (m_paragraphLevel == UBIDI_DEFAULT_LTR) m_paragraphLevel = paragraph->paragraphLevel();
        m_paragraphs.push_back(std::move(paragraph));
        if (e >= n) break;
        // Skip the line end: CR LF and LF alone are one break; a lone CR,
        // U+2028 and U+2029 stay and become an empty line of their own.
        std::int32_t next = e;
        // For "a\r\nb" e is 1 and next becomes 3, so both units are passed over. For "a\rb" next
        // stays 1: the CR opens the next round, is turned into a space there, and three paragraphs
        // result.
        if (m_text[static_cast<std::size_t>(e)] == 0x0D && e + 1 < n && m_text[static_cast<std::size_t>(e + 1)] == 0x0A)
            next = e + 2;
        else if (m_text[static_cast<std::size_t>(e)] == 0x0A)
            next = e + 1;
        // Goes back onto the final LF so that the next round lays it out as a space. For "a\n" n
        // and next are both 2; next returns to 1 and a second paragraph follows. Otherwise the
        // loop would end after "a".
        if (next >= n && next > e && m_text[static_cast<std::size_t>(n - 1)] == 0x0A) {
            // A text ending in a line break shows an empty last line.
            next = n - 1;
        }
        p = next;
    }
}

void GfText::breakLines(std::int32_t width)
{
    if (width == m_wrapWidth) return;
    m_lines.clear();
    m_wrapWidth = width;
    if (!m_breaks) m_breaks = LineBreaks();
    // A width of 107 gives a limit of 100. The 0 that draw passes for unwrapped text stays 0,
    // which nextLine takes as no limit.
    const float limit = width < 1 ? 0.0f : static_cast<float>(width - kWrapMargin);
    for (auto& paragraph : m_paragraphs) {
        // One iterator serves the paragraphs in turn, as reflow points it at the paragraph's own
        // text. Each paragraph is read to its end before the next takes the iterator over, and all
        // lines go into one list in text order.
        paragraph->reflow(m_breaks.get());
        while (auto line = paragraph->nextLine(limit)) m_lines.push_back(std::move(line));
    }
}

void GfText::draw(const CFGRect& rectangle, std::int32_t flags, std::int32_t x, std::int32_t y, bool wrap,
                  std::u16string_view text, const CFGPoint* offset)
{
    if (!usable() || text.empty()) return;
    const std::u16string mapped = Mapped(text);
    const double left = rectangle.left, right = rectangle.right, top = rectangle.top, bottom = rectangle.bottom;
    const std::int32_t width = wrap ? CFGRect::Span(rectangle.left, rectangle.right) : 0;
    // The lines of a text drawn before in this font and width are taken
    // from the line cache; others are laid out and kept there.
    const bool cacheable = mapped.size() <= GfLineCache::kMaxTextLength;
    std::string key;
    std::shared_ptr<const GfLineCache::Lines> lines;
    if (cacheable) {
        // The key covers what the positions depend on: the font's layout serial, the width and the
        // mapped text. Colour and effect stay out of it because a line holds only glyph indices,
        // positions and direction, so recolouring reuses the same entry.
        key = GfLineCache::Key(m_font->layoutSerial(), width, mapped);
        lines = GfLineCache::Instance().Find(key);
    }
    if (!lines) {
        UErrorCode status = U_ZERO_ERROR;
        setText(mapped.data(), static_cast<std::int32_t>(mapped.size()), status);
        if (U_FAILURE(status)) {
            clear();
            return;
        }
        breakLines(width);
        // Shared ownership keeps the lines alive for this call whatever the cache does with its
        // entry. The clear that follows also resets the wrap width, now that m_lines has been
        // emptied by the move.
        auto laidOut = std::make_shared<GfLineCache::Lines>(std::move(m_lines));
        clear();
        if (cacheable) GfLineCache::Instance().Store(std::move(key), laidOut);
        lines = std::move(laidOut);
    }

    const std::int32_t count = std::max<std::int32_t>(1, static_cast<std::int32_t>(lines->size()));
    const double height = m_font->getLineHeight();
    const CFGPoint shift = offset ? *offset : CFGPoint{};
    // The top edge of the first line. In the middle case, a rectangle from 0 to 99 with two lines
    // of 20 gives (99 - 40 - 0 + 1) / 2 = 30. Lines taller than the rectangle make the term
    // negative and start above its top.
    double first;
    if (flags == 0)
        first = static_cast<double>(y) + shift.y;
    else if (flags & kFlagTop)
        first = top + kInset;
    else if (flags & kFlagBottom)
        first = bottom - count * height - kInset;
    else
        first = top + std::trunc((bottom - count * height - top + 1) / 2);
    std::int32_t baseline = Clamped(first + m_font->getAscent());

    const bool effectPass = m_effect != 0 && m_effectColour != 0;
    for (const auto& line : *lines) {
        // Found anew for each line from its own width: left 0, right 199 and a width of 100 centre
        // at 50. The fraction is kept here and dropped only once the glyph's own x has been added.
        double start;
        if (flags == 0)
            start = static_cast<double>(x) + shift.x;
        else if (flags & kFlagLeft)
            start = left + kInset;
        else if (flags & kFlagRight)
            start = right - line->width - kInset;
        else
            start = left + (right - left + 1 - line->width) / 2;
        for (const auto& run : line->runs) {
            // Both passes are made for one run before the next run begins, so the masks lie under
            // the glyphs of their own run. Starting at 1 leaves the mask pass out.
            for (int pass = effectPass ? 0 : 1; pass < 2; ++pass) {
                for (const auto& glyph : run.glyphs) {
                    const GfGlyph* record = m_font->getGlyph(glyph.index, m_effect);
                    if (!record) continue;
                    const std::int32_t pen = Clamped(std::trunc(glyph.x + start));
                    if (pass == 0)
                        drawGlyphEffect(pen, baseline, *record);
                    else
                        drawGlyph(pen, baseline, *record);
                }
            }
        }
        baseline = Clamped(static_cast<double>(baseline) + height);
    }
    // After a cache hit this drops whatever an earlier setText left behind, so the object ends up
    // empty on either path.
    clear();
}

void GfText::drawGlyphMask(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                           std::int32_t pitch, const std::uint8_t* coverage, std::uint32_t colour)
{
    GfBlendGlyphMask(m_target, x, y, width, rows, pitch, coverage, colour);
}

void GfText::drawGlyph(std::int32_t x, std::int32_t y, const GfGlyph& glyph)
{
    // A colour up to 0x00FFFFFF has an alpha of zero and would not show. The y given is the
    // baseline, and top counts upwards from it, hence the subtraction below.
    if (m_textColour <= 0x00FFFFFF || !glyph.bitmap) return;
    drawGlyphMask(x + glyph.left, y - glyph.top, glyph.width, glyph.rows, glyph.pitch, glyph.bitmap.get(),
                  m_textColour);
}

void GfText::drawGlyphEffect(std::int32_t x, std::int32_t y, const GfGlyph& glyph)
{
    const GfEffectMask* mask = glyph.effectMask.get();
    if (!mask || !mask->buffer || m_effectColour <= 0x00FFFFFF) return;
    drawGlyphMask(x + mask->left, y - mask->top, mask->width, mask->rows, mask->pitch, mask->buffer.get(),
                  m_effectColour);
}

// ---- Measuring: a greedy word wrap of its own, independent of the layout.

std::int32_t GfText::advanceOf(char16_t unit)
{
    const GfGlyph* glyph = m_font->getGlyph(m_font->mapCharToGlyph(unit), m_effect);
    return glyph ? glyph->advance : 0;
}

// Control characters add no width, and since they are still stored as the previous unit they also
// stop kerning across them. Line feeds do not split the text here, so measure passes one line at a
// time.
std::int32_t GfText::textWidth(std::u16string_view text)
{
    if (!usable()) return 0;
    std::int32_t width = 0;
    char16_t previous = 0;
    for (char16_t unit : text) {
        char16_t c = Windows1252ToUnicode(unit);
        if (c == u'\t') c = u' ';
        if (c >= 32) {
            width += advanceOf(c);
            if (previous >= 32) width += m_font->getKerning(previous, c);
        }
        previous = c;
    }
    return width;
}

// Gives half-open ranges, at least one of them: an empty text gives [0, 0). The callers must have
// checked usable(), as the font is read directly. A word with no space before it on its line is
// not cut, but runs past the limit up to the next space or line end.
std::vector<std::pair<std::size_t, std::size_t>> GfText::wrapLines(const CFGRect& rectangle, const std::u16string& mapped)
{
    // A line is full when it reaches the limit and has a space to break at
    // (a space at the very start of the text is none); the space is not
    // part of either line. A line end starts a new line with no break place.
    const std::int64_t limit = static_cast<std::int64_t>(rectangle.right) - rectangle.left - kWrapMargin;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t lineStart = 0, breakAt = 0, i = 0;
    std::int64_t width = 0;
    const std::size_t n = mapped.size();
    while (i < n) {
        char16_t c = mapped[i] == u'\t' ? u' ' : mapped[i];
        if (c >= 32) {
            width += advanceOf(c);
            if (i > 0) {
                const char16_t previous = mapped[i - 1] == u'\t' ? u' ' : mapped[i - 1];
                if (previous >= 32) width += m_font->getKerning(previous, c);
            }
        }
        if (c == u'\n') {
            lines.emplace_back(lineStart, i);
            lineStart = i + 1;
            width = 0;
            breakAt = 0;
        } else if (c == u' ') {
            breakAt = i;
        }
        // With 10 pixels a unit, no kerning and a limit of 50, "aa bb cc" reaches 50 at index 4.
        // The last space is at 2, so [0, 2) is stored and the scan goes on at 3; [3, 5) and [6, 8)
        // follow.
        if (width >= limit && breakAt != 0 && breakAt >= lineStart) {
            lines.emplace_back(lineStart, breakAt);
            // Going back to just after the space measures the word that did not fit again, from
            // zero, as the start of its new line.
            i = lineStart = breakAt + 1;
            width = 0;
            breakAt = 0;
            continue;
        }
        ++i;
    }
    lines.emplace_back(lineStart, n);
    return lines;
}

std::int32_t GfText::countLines(const CFGRect& rectangle, std::u16string_view text, bool wrap)
{
    if (!usable()) return 0;
    if (!wrap) return 1 + static_cast<std::int32_t>(std::count(text.begin(), text.end(), u'\n'));
    return static_cast<std::int32_t>(wrapLines(rectangle, Mapped(text)).size());
}

std::vector<std::u16string> GfText::allLines(const CFGRect& rectangle, std::u16string_view text, bool wrap)
{
    std::vector<std::u16string> lines;
    if (!wrap) {
        // The raw code units between line feeds.
        std::size_t start = 0;
        while (true) {
            const std::size_t lf = text.find(u'\n', start);
            // Without another line feed lf is npos, and the min turns that into the end of the
            // text. A text that ends in a line feed gives an empty last string.
            lines.emplace_back(text.substr(start, std::min(lf, text.size()) - start));
            if (lf == std::u16string_view::npos) break;
            start = lf + 1;
        }
        return lines;
    }
    std::u16string mapped = Mapped(text);
    for (char16_t& c : mapped)
        if (c == u'\t') c = u' ';
    // The ranges were found in this same mapped string. wrapLines reads a tab as a space anyway,
    // so the number of lines agrees with countLines, which leaves its tabs alone.
    for (const auto& [start, end] : wrapLines(rectangle, mapped)) lines.push_back(mapped.substr(start, end - start));
    return lines;
}

bool GfText::getLine(const CFGRect& rectangle, std::u16string_view text, bool wrap, std::int32_t n, std::u16string& out)
{
    // Emptied before any check, so a false result leaves no old text in it.
    out.clear();
    if (!usable() || n < 0) return false;
    std::vector<std::u16string> lines = allLines(rectangle, text, wrap);
    if (static_cast<std::size_t>(n) >= lines.size()) return false;
    out = std::move(lines[static_cast<std::size_t>(n)]);
    return true;
}

std::int32_t GfText::lineHeight() const
{
    return usable() ? m_font->getLineHeight() : 0;
}

std::int32_t GfText::measure(const CFGRect& rectangle, std::u16string_view text, bool wrap, CFGRect* out)
{
    if (!usable() || !out) return 0;
    const std::int32_t height = m_font->getLineHeight();
    // Both edges count as inside: top 0 and bottom 99 make 100, room for five lines of 20. A right
    // edge at left - 1, or a bottom at top - 1, makes a size of 0 and asks for the text to be
    // measured into the rectangle.
    const std::int64_t outWidth = static_cast<std::int64_t>(out->right) - out->left + 1;
    const std::int64_t outHeight = static_cast<std::int64_t>(out->bottom) - out->top + 1;
    if (outWidth != 0 && outHeight != 0) {
        // A rectangle of its own: how many whole lines fit in it.
        if (height <= 0 || outHeight < 0) return 0;
        return static_cast<std::int32_t>(outHeight / height);
    }
    const std::int32_t n = countLines(rectangle, text, wrap);
    out->bottom = Clamped(static_cast<double>(out->top) + static_cast<double>(n) * height - 1);
    out->right = Clamped(static_cast<double>(out->left) - 1);
    if (n == 1) {
        out->right = Clamped(static_cast<double>(out->left) + textWidth(text) - 1);
    } else {
        for (const std::u16string& line : allLines(rectangle, text, wrap))
            out->right = std::max(out->right, Clamped(static_cast<double>(out->left) + textWidth(line) - 1));
    }
    return n;
}
