/*
 * Draws and measures texts one code unit at a time, in the order stored, with glyphs and kerning
 * from the shared font engine. draw lets measure settle the line count and the bounds, turns the
 * justification code into start positions and passes each line to drawLine. For wrapped text,
 * countLines and allLines both work from the ranges of wrapLines, so the count and the strings
 * agree. Nothing is drawn until ready() holds, since drawing and wrapping read the size metrics
 * directly.
 */
#include "support-libs/fggraphics/GfTextOrig.h"

#include <algorithm>

GfTextOrig::GfTextOrig() : engine(GfFontEngine::getInstance()) {}

GfTextOrig::~GfTextOrig() = default;

void GfTextOrig::drawGlyphMask(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                               std::int32_t pitch, const std::uint8_t* coverage, std::uint32_t colour)
{
    GfBlendGlyphMask(target, x, y, width, rows, pitch, coverage, colour);
}

namespace {

// Positions are held within +-2^30 pixels (see the paragraph drawer).
std::int32_t Clamped(std::int64_t value)
{
    // Sums reach this as 64-bit values, so an addition cannot overflow before its result is
    // clamped.
    constexpr std::int64_t far = std::int64_t{1} << 30;
    return static_cast<std::int32_t>(std::clamp(value, -far, far));
}

// Low and high are the rectangle's edges on one axis, span its size and extent the size of the
// text. The absolute position counts for code 0 only. A code outside 0-9 gives position 0, not the
// low edge.
std::int32_t StartFor(std::int32_t code, std::int64_t low, std::int64_t high, std::int64_t span,
                      std::int64_t extent, std::int64_t absolute, bool horizontal)
{
    if (code == 0) return Clamped(absolute);
    if (code > 9 || code < 0) return 0;
    // Codes 1-3 are the top row, 4-6 the centre row, 7-9 the bottom row;
    // across each row left, middle, right.
    const std::int32_t place = horizontal ? (code - 1) % 3 : (code - 1) / 3;
    // Code 6 gives (6 - 1) / 3 = 1, the centre row, and (6 - 1) % 3 = 2, the right column. In the
    // middle case a span of 200, an extent of 100 and a low edge of 10 start at 60; an extent
    // larger than the span starts before the low edge.
    if (place == 0) return Clamped(low);
    if (place == 1) return Clamped((span - extent) / 2 + low);
    return Clamped(high - extent);
}

}  // namespace

// When out comes in with a size of its own, measure returns how many lines fit in it, and that
// number is drawn instead of the text's own count. If not even one fits, nothing is drawn.
void GfTextOrig::draw(const CFGRect& rectangle, std::int32_t justification, CFGPoint position, bool wrap,
                      std::u16string_view text, bool single, CFGRect* out, const CFGPoint* offset)
{
    if (!ready() || text.empty()) return;
    if (!out) {
        // Reset on each call, so that bounds measured for an earlier text are not taken for bounds
        // given by the caller.
        scratchRect = CFGRect{};
        out = &scratchRect;
    }
    const std::int32_t n = measure(rectangle, text, wrap, single, out);
    // Must follow measure, which may just have filled in the height of out. The lines are placed
    // vertically as one block, while the horizontal start is found line by line.
    std::int32_t v = StartFor(justification, rectangle.top, rectangle.bottom, rectangle.Height(), out->Height(),
                              position.y, false);
    if (n == 1) {
        const std::int32_t h = StartFor(justification, rectangle.left, rectangle.right, rectangle.Width(),
                                        out->Width(), position.x, true);
        const CFGPoint shift = offset ? *offset : CFGPoint{};
        // A count of one passes the whole text on uncut, so line ends inside it are drawn as part
        // of the one line. The offset is applied on this path; the loop below does not read it.
        drawLine(Clamped(static_cast<std::int64_t>(h) + shift.x), Clamped(static_cast<std::int64_t>(v) + shift.y), text, 0);
        return;
    }
    // The lines are found once; lines past the text's own (when the caller's
    // bounds hold more) are empty.
    const std::vector<std::u16string> lines = allLines(rectangle, text, wrap);
    static const std::u16string none;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::u16string& line = static_cast<std::size_t>(i) < lines.size() ? lines[static_cast<std::size_t>(i)] : none;
        const std::int32_t w = lineWidth(line);
        const std::int32_t h =
            StartFor(justification, rectangle.left, rectangle.right, rectangle.Width(), w, position.x, true);
        drawLine(h, v, line, i);
        v = Clamped(static_cast<std::int64_t>(v) + lineHeight());
    }
}

void GfTextOrig::drawLine(std::int32_t x, std::int32_t y, std::u16string_view text, std::int32_t)
{
    if (!ready()) return;
    // The y given is the top of the line, and the ascent leads down to the baseline. The last
    // parameter, the line's index, is not used.
    const std::int32_t baseline = Clamped(static_cast<std::int64_t>(y) + sizeMetrics->ascent);
    const std::int32_t size = sizeMetrics->size;
    const bool effectPass = effectDefinition && (effectColour >> 24) != 0;
    // The mask pass goes over the whole line before the glyph pass begins, so no mask can cover a
    // neighbouring glyph of the same line. Each pass sets the pen back to x.
    for (int pass = effectPass ? 0 : 1; pass < 2; ++pass) {
        std::int32_t pen = Clamped(x);
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t c = text[i];
            if (c == u'\t') c = u' ';
            else if (c == u'\r' || c == u'\n') c = 0;  // drawn as the glyph of character 0
            else if (c < 32) continue;
            // The code unit before, skipped ones included: no kerning across
            // a control character.
            const char16_t previous = i > 0 ? text[i - 1] : 0;
            // The mask pass asks for the glyph made with the effect, the second pass for the plain
            // one.
            const GfGlyph* glyph =
                engine->getFaceGlyph(face, c, size, pass == 0 ? effectDefinition : nullptr);
            // A missing glyph is passed over without kerning or advance, so the next one takes its
            // place.
            if (!glyph) continue;
            if (previous >= 32) pen = Clamped(static_cast<std::int64_t>(pen) + engine->getKerning(face, previous, c, size));
            if (pass == 1) {
                if (glyph->bitmap)
                    drawGlyphMask(pen + glyph->left, baseline - glyph->top, glyph->width, glyph->rows, glyph->pitch,
                                  glyph->bitmap.get(), textColour);
            } else if (const GfEffectMask* mask = glyph->effectMask.get(); mask && mask->buffer) {
                drawGlyphMask(pen + mask->left, baseline - mask->top, mask->width, mask->rows, mask->pitch,
                              mask->buffer.get(), effectColour);
            }
            pen = Clamped(static_cast<std::int64_t>(pen) + glyph->advance);
        }
    }
}

std::int32_t GfTextOrig::advanceOf(char16_t c)
{
    const GfGlyph* glyph = engine->getFaceGlyph(face, c, sizeMetrics->size, nullptr);
    return glyph ? glyph->advance : 0;
}

// Control characters add no width. Because previous is the unit directly before, even one that was
// skipped, there is no kerning across them either. A tab counts as a space on both sides of a
// pair.
std::int32_t GfTextOrig::lineWidth(std::u16string_view text)
{
    if (!ready()) return 0;
    std::int32_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i] == u'\t' ? u' ' : text[i];
        if (c < 32) continue;
        width += advanceOf(c);
        const char16_t previous = i > 0 ? (text[i - 1] == u'\t' ? u' ' : text[i - 1]) : 0;
        if (previous >= 32) width += engine->getKerning(face, previous, c, sizeMetrics->size);
    }
    return width;
}

// The size metrics are read for each visible unit, so the callers check ready() first. With single
// set nothing is cut, and the result is one range over the whole text.
std::vector<std::pair<std::size_t, std::size_t>> GfTextOrig::wrapLines(const CFGRect& rectangle,
                                                                       std::u16string_view text, bool single)
{
    // A line is full when it reaches the rectangle's width and has a space
    // to break at; the space belongs to neither line. A line end starts a
    // new line (unless single is set) with no break place of its own, so a
    // break before it is never taken twice.
    const std::int32_t limit = rectangle.Width();
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t lineStart = 0, breakAt = 0, i = 0;
    std::int64_t width = 0;
    while (i < text.size()) {
        const char16_t c = text[i] == u'\t' ? u' ' : text[i];
        if (c >= 32) {
            width += advanceOf(c);
            if (i > 0) {
                const char16_t previous = text[i - 1] == u'\t' ? u' ' : text[i - 1];
                if (previous >= 32) width += engine->getKerning(face, previous, c, sizeMetrics->size);
            }
        }
        if (c == u' ') {
            breakAt = i;
        } else if (c == u'\n' && !single) {
            lines.emplace_back(lineStart, i);
            lineStart = i + 1;
            width = 0;
            // In "a b\ncd" the space is at 1 and the new line starts at 4. Were the 1 kept, a
            // later break would give a range that ends before it starts.
            breakAt = 0;
        }
        // With 10 pixels a unit, no kerning and a limit of 40, "ab cd" reaches 40 at index 3. The
        // space at 2 closes [0, 2), and the rest becomes [3, 5).
        if (width >= limit && breakAt != 0 && !single) {
            lines.emplace_back(lineStart, breakAt);
            // The word after the space is measured again from zero. The new start lies past the
            // old one, so each break moves forward and the loop ends.
            i = lineStart = breakAt + 1;
            breakAt = 0;
            width = 0;
            continue;
        }
        ++i;
    }
    lines.emplace_back(lineStart, text.size());
    return lines;
}

// Gives at least 1, also for an empty text or before ready() holds.
std::int32_t GfTextOrig::countLines(const CFGRect& rectangle, std::u16string_view text, bool wrap, bool single)
{
    if (!wrap) {
        if (single || text.empty()) return 1;
        return 1 + static_cast<std::int32_t>(std::count(text.begin(), text.end(), u'\n'));
    }
    if (!ready() || text.empty()) return 1;
    return static_cast<std::int32_t>(wrapLines(rectangle, text, single).size());
}

std::vector<std::u16string> GfTextOrig::allLines(const CFGRect& rectangle, std::u16string_view text, bool wrap)
{
    std::vector<std::u16string> lines;
    // Until ready() holds even a wrapped request gets the plain split, because wrapLines needs the
    // size metrics. Tabs stay as they are on this path.
    if (!wrap || !ready()) {
        // The code units between line feeds, CR included.
        std::size_t start = 0;
        while (true) {
            const std::size_t lf = text.find(u'\n', start);
            lines.emplace_back(text.substr(start, std::min(lf, text.size()) - start));
            if (lf == std::u16string_view::npos) break;
            start = lf + 1;
        }
        return lines;
    }
    for (const auto& [start, end] : wrapLines(rectangle, text, false)) {
        // Tabs are replaced only in the copy. wrapLines has already read them as spaces, so the
        // ranges still fit.
        std::u16string line(text.substr(start, end - start));
        for (char16_t& c : line)
            if (c == u'\t') c = u' ';
        lines.push_back(std::move(line));
    }
    return lines;
}

bool GfTextOrig::getLine(const CFGRect& rectangle, std::u16string_view text, bool wrap, std::int32_t n,
                         std::u16string& out)
{
    out.clear();
    // Only the index needs a check here, since allLines can do without a ready font.
    if (n < 0) return false;
    std::vector<std::u16string> lines = allLines(rectangle, text, wrap);
    if (static_cast<std::size_t>(n) >= lines.size()) return false;
    out = std::move(lines[static_cast<std::size_t>(n)]);
    return true;
}

std::int32_t GfTextOrig::lineHeight() const
{
    return sizeMetrics ? sizeMetrics->lineHeight : 0;
}

std::int32_t GfTextOrig::measure(const CFGRect& rectangle, std::u16string_view text, bool wrap, bool single,
                                 CFGRect* out)
{
    if (!out) return 0;
    const std::int32_t height = lineHeight();
    if (out->Width() != 0 && out->Height() != 0) {
        // lineHeight() is 0 while there are no size metrics, so this guards the division. A height
        // of 100 holds three lines of 30; the remainder is dropped.
        if (height <= 0 || out->Height() < 0) return 0;
        return out->Height() / height;
    }
    const std::int32_t n = countLines(rectangle, text, wrap, single);
    out->bottom = Clamped(static_cast<std::int64_t>(out->top) + static_cast<std::int64_t>(n) * height);
    out->right = out->left;
    if (n == 1) {
        out->right = Clamped(static_cast<std::int64_t>(out->left) + lineWidth(text) - 1);
    } else {
        std::int32_t widest = 0;
        const std::vector<std::u16string> lines = allLines(rectangle, text, wrap);
        for (std::size_t k = 0; k < lines.size() && k < static_cast<std::size_t>(n); ++k) {
            const std::int32_t w = lineWidth(lines[k]);
            // The right edge moves only for a line wider than those before it. If no line has any
            // width it stays at left.
            if (w > widest) {
                widest = w;
                out->right = Clamped(static_cast<std::int64_t>(out->left) + w - 1);
            }
        }
    }
    return n;
}
