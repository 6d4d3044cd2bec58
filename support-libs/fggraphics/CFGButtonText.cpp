// The text layer of the button compositor and the design aids drawn over a
// button: info labels and selection handles.
#include "support-libs/fggraphics/CFGButton.h"

#include "model/resources/CSystemFontInfo.h"
#include "platform/TextCodec.h"
#include "platform/Trace.h"
#include "support-libs/fggraphics/CFGButtonParts.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "support-libs/fggraphics/CQ7TextRenderer.h"
#include "support-libs/fggraphics/FGUtility.h"
#include "support-libs/fggraphics/GfFontEngine.h"
#include "support-libs/fggraphics/GfTextOrig.h"
#include "support-libs/fggraphics/IFGButtonView.h"
#include "support-libs/fggraphics/IFGFontCatalogue.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kTraceFile = "FGButton";

// Saturates at the 32-bit limits instead of wrapping, so 2147483650 becomes 2147483647. The
// layout, marquee and handle code computes in 64 bits and narrows through here.
std::int32_t Clamp32(std::int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

std::string Format(const char* format, long a)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

}  // namespace

// ---- font, codes, region ----

const CSystemFontInfo* CFGButton::ResolveFont(const CFGButtonState& state) const
{
    // The state's font text is tried as a file name first. If that finds nothing, the panel's own
    // font table is asked to turn it into a file name, which is looked up once more. Null means no
    // usable font, and DrawText then draws nothing.
    IFGFontCatalogue* catalogue = GetRenderFontCatalogue();
    if (catalogue == nullptr || state.Font().empty())
        return nullptr;
    if (const CSystemFontInfo* font = catalogue->FindFontByFileName(state.Font()))
        return font;
    std::string fileName;
    if (catalogue->FindPanelFontFile(m_panelId, state.Font(), &fileName) != S_OK || fileName.empty())
        return nullptr;
    return catalogue->FindFontByFileName(fileName);
}

// Replaces the two-character $ codes with the button's level values in one pass, without
// rescanning what it inserts. With low 0, high 255 and level 128, "$V of $H" becomes "128 of 255".
std::string CFGButton::ExpandLevelCodes(const std::string& text) const
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A $ as the last character has no code after it and is copied as it stands; the length
        // test also keeps the read of text[i + 1] inside the string.
        if (text[i] != '$' || i + 1 >= text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char code = text[i + 1];
        const std::int64_t low = m_rangeLow, high = m_rangeHigh, a = m_levelA;
        char buffer[64] = "";
        switch (code) {
        // "$$" consumes both characters and leaves one $, so "$$V" comes out as the literal text
        // "$V" and not as the level.
        case '$': std::strcpy(buffer, "$"); break;
        case 'A': std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(a - low)); break;
        case 'H': std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(high)); break;
        case 'L': std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(low)); break;
        // The fraction is turned into a whole percentage without a % sign: 0.5 gives "50".
        case 'P': std::snprintf(buffer, sizeof buffer, "%0.0f", m_fractionA * 100.0); break;
        case 'R': std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(high - low)); break;
        case 'V': std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(a)); break;
        case 'S':
            if (m_type == TypeMultiStateBarGraph) {
                std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(m_displayedState));
                break;
            }
            // Outside a multi-state bar graph $S has no meaning, so it takes the default path and
            // stays in the text as "$S".
            [[fallthrough]];
        default:
            // Not a code: both characters stay as they are.
            out.push_back('$');
            out.push_back(code);
            ++i;
            // This continues the for loop, not the switch, and so skips the append of the empty
            // buffer. The ++i before it steps over the code character, as the one after the append
            // does for known codes.
            continue;
        }
        out += buffer;
        ++i;
    }
    return out;
}

// The owner view's answer takes precedence over the panel's; kind 0 is the fallback when neither
// supplies one. The kind matters twice in DrawText: it initialises the renderer and decides the
// margin in TextRegion.
std::int32_t CFGButton::TextRenderingKind() const
{
    std::int32_t kind = 0;
    if (m_ownerView != nullptr && m_ownerView->GetTextRenderingType(&kind))
        return kind;
    if (m_panelAccess != nullptr && m_panelAccess->GetTextRenderingType(&kind) == S_OK)
        return kind;
    return 0;
}

CFGRect CFGButton::TextRegion(std::int32_t justification, std::int32_t kind, const CBorderDef::Insets& insets,
                              FGSize size)
{
    // Justification 0 means absolute placement: the region is the whole picture, border insets are
    // ignored, and the text offsets therefore count from the picture's top left corner. Right and
    // bottom are inclusive, hence the - 1.
    if (justification == 0)
        return CFGRect(0, 0, size.width - 1, size.height - 1);
    std::int64_t l = insets.left, t = insets.top;
    std::int64_t r = std::int64_t{size.width} - insets.right - 1, b = std::int64_t{size.height} - insets.bottom - 1;
    // Kind 0 keeps 4 more pixels clear on each side. A 100 × 50 picture with insets of 2 gives
    // left 6, top 6, right 100 - 2 - 1 - 4 = 93 and bottom 50 - 2 - 1 - 4 = 43. A small picture
    // can yield a region with right below left, which DrawText checks for.
    if (kind == 0) {
        l += 4;
        t += 4;
        r -= 4;
        b -= 4;
    }
    return CFGRect(Clamp32(l), Clamp32(t), Clamp32(r), Clamp32(b));
}

// Gives the top left corner of a text block of ew × eh. Values 1 to 9 number a 3 × 3 grid row by
// row, from 1 at the top left to 9 at the bottom right; 0 returns the offsets unchanged, and other
// values centre the block.
CFGPoint CFGButton::JustifiedPosition(std::int32_t justification, const CFGRect& region, std::int32_t ew,
                                      std::int32_t eh, CFGPoint offsets)
{
    if (justification == 0)
        return offsets;
    const std::int64_t rw = std::int64_t{region.right} - region.left + 1;
    const std::int64_t rh = std::int64_t{region.bottom} - region.top + 1;
    // For justification 6 this gives column 2 and row 1, right-aligned and vertically centred. In
    // a region of 6..93 by 6..43 a 40 × 10 text then lands at x = 88 - 40 + 6 = 54 and y = (38 -
    // 10) / 2 + 6 = 20.
    const std::int64_t column = (justification - 1) % 3, row = (justification - 1) / 3;
    std::int64_t x = region.left, y = region.top;
    if (justification >= 1 && justification <= 9) {
        if (column == 1) x = (rw - ew) / 2 + region.left;
        if (column == 2) x = rw - ew + region.left;
        if (row == 1) y = (rh - eh) / 2 + region.top;
        if (row == 2) y = rh - eh + region.top;
    } else {
        x = (rw - ew) / 2 + region.left;
        y = (rh - eh) / 2 + region.top;
    }
    return CFGPoint{Clamp32(x), Clamp32(y)};
}

// Moves the scroll offsets on by one step. They are relative to home, the place where the text
// rests unscrolled, so the text's left edge is at home.x + offsetX. Directions 1, 2, 4 and 5
// scroll left, right, up and down; 3 swings from side to side. Without repeat, a completed run
// puts the offset back to 0 and sets finished, which stops further steps.
void CFGButton::AdvanceMarquee(std::int32_t direction, bool repeat, std::int32_t step, const CFGRect& region,
                               CFGPoint home, std::int32_t ew, std::int32_t eh, MarqueeState* m)
{
    if (m == nullptr)
        return;
    const std::int64_t L = region.left, T = region.top, R = region.right, B = region.bottom;
    const std::int64_t rw = R - L + 1, rh = B - T + 1;
    const std::int64_t x = home.x, y = home.y;
    std::int64_t ox = m->offsetX, oy = m->offsetY;
    switch (direction) {
    case 1:
        // The axis that does not scroll is zeroed, so an offset left over from another direction
        // cannot displace the text.
        oy = 0;
        // True once the text has wholly passed the left edge. With region 0..99, home x 10 and
        // width 30 that happens at offset -40; a repeat then sets 100 - 10 + 0 = 90, placing the
        // text at 100, just beyond the right edge.
        if (L >= x + ox + ew) {
            if (repeat) {
                ox = rw - x + L;
            } else {
                ox = 0;
                m->finished = 1;
            }
        } else if (!m->finished) {
            ox -= step;
        }
        break;
    case 2:
        oy = 0;
        if (R <= x + ox) {
            if (repeat) {
                // Places the text's right end directly before the left edge, ready to enter again:
                // with region left 0, home x 10 and width 30 the offset is -40, so the text covers
                // -30 to -1.
                ox = L - ew - x;
            } else {
                ox = 0;
                m->finished = 1;
            }
        } else if (!m->finished) {
            ox += step;
        }
        break;
    case 3: {
        oy = 0;
        // Text that fits swings until it touches the region's edges. Wider text swings the other
        // way round: it moves left until its end has come into view, then right until its
        // beginning has.
        const bool fits = ew <= rw;
        // forward 1 is the leftward leg. Unlike the other directions, the limits are tested after
        // the step, so the leg changes in the same call that reaches the edge.
        if (m->forward == 1) {
            if (!m->finished)
                ox -= step;
            if ((fits && x + ox <= L) || (!fits && x + ox + ew <= R))
                m->forward = 0;
        } else {
            if (!m->finished)
                ox += step;
            if ((fits && x + ox + ew >= R) || (!fits && x + ox >= L)) {
                m->forward = 1;
                // One leg left and one leg right make a full swing, so a marquee without repeat
                // ends here and not at the left turn.
                if (!repeat) {
                    ox = 0;
                    m->finished = 1;
                }
            }
        }
        break;
    }
    case 4:
        ox = 0;
        // The vertical counterpart of direction 1: after leaving at the top, a repeat restarts the
        // text at bottom + 1.
        if (T >= y + oy + eh) {
            if (repeat) {
                oy = rh - y + T;
            } else {
                oy = 0;
                m->finished = 1;
            }
        } else if (!m->finished) {
            oy -= step;
        }
        break;
    case 5:
        ox = 0;
        if (B <= y + oy) {
            if (repeat) {
                // The text re-enters from above, its last row directly over the region's top.
                oy = T - eh - y;
            } else {
                oy = 0;
                m->finished = 1;
            }
        } else if (!m->finished) {
            oy += step;
        }
        break;
    default:
        // An unknown direction leaves the state untouched, including both offsets.
        return;
    }
    m->offsetX = Clamp32(ox);
    m->offsetY = Clamp32(oy);
}

// ---- the text layer ----

void CFGButton::DrawText(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size)
{
    // Gathers font, text, effect, region and position before any drawing; a missing font, an empty
    // text or a failed getter ends the layer without touching the picture. Each call with an
    // active marquee also moves the scroll on by one step.
    if (state == nullptr || colour == nullptr || alpha == nullptr || size.width < 1 || size.height < 1)
        return;
    const CSystemFontInfo* font = ResolveFont(*state);
    if (font == nullptr)
        return;
    // The $ codes are expanded for the two bar graph types; other buttons show them literally.
    const std::string text = m_type == TypeBarGraph || m_type == TypeMultiStateBarGraph
                                 ? ExpandLevelCodes(state->Text())
                                 : state->Text();
    if (text.empty())
        return;
    const std::int32_t justification = state->TextJustification();
    VARIANT wrapValue;
    if (state->GetWordWrap(&wrapValue) != S_OK)
        return;
    // A VT_BOOL holds -1 for true, so the test is against -1 and not 1.
    const bool wrap = wrapValue.vt() == VT_BOOL && wrapValue.boolVal() == -1;
    const GfEffectDefinition* effect = nullptr;
    if (state->TextEffect() > 0 && m_panelAccess != nullptr
        && m_panelAccess->GetEffectDef(state->TextEffect(), &effect) != S_OK)
        effect = nullptr;

    const std::int32_t kind = TextRenderingKind();
    FGGraphics::CQ7TextRenderer renderer;
    if (renderer.Init(kind, state) != S_OK)
        return;
    const CFGRect region = TextRegion(justification, kind, BorderInsetsOf(state), size);
    CFGPoint position;
    // The offsets count for absolute placement alone. With any other justification position keeps
    // its default and the region decides.
    if (justification == 0) {
        VARIANT x, y;
        position.x = state->GetTextOffsetX(&x) == S_OK && x.vt() == VT_I4 ? x.lVal() : 0;
        position.y = state->GetTextOffsetY(&y) == S_OK && y.vt() == VT_I4 ? y.lVal() : 0;
    }
    // Edges are inclusive, so this also refuses a region one pixel wide or high. With kind 0 and
    // no insets, a width of 9 gives 4..4 and is refused, while 10 gives 4..5 and is drawn.
    if (region.right <= region.left || region.bottom <= region.top) {
        TraceMessage("%s(%i) : ", kTraceFile, __LINE__);
        TraceMessage("ERROR: Could not draw text due to invalid text region.\n");
        return;
    }
    try {
        renderer.SetFont(font->fullName, font->path, state->FontSize(), effect);
        renderer.SetColors();
        renderer.SetTarget(colour, alpha, size.width, size.height);
        const std::u16string wide = TextCodec::Cp1252ToUtf16(text);
        const bool marquee = m_marqueeStep != 0 && state->MarqueeDirection() != 0;
        if (!marquee) {
            renderer.DrawText(region, justification, position, wrap, wide, false, nullptr, nullptr);
        } else {
            // The text is drawn at the current offsets and these are advanced afterwards, so the
            // new values take effect at the next draw.
            const CFGPoint scroll{m_marqueeOffsetX, m_marqueeOffsetY};
            renderer.DrawText(region, justification, position, wrap, wide, false, nullptr, &scroll);
            CFGRect extent;
            renderer.MeasureText(region, wide, false, true, &extent);
            const std::int32_t ew = extent.Width(), eh = extent.Height();
            // Works on a copy that is written back at the end, so an exception while drawing or
            // measuring leaves the scroll position as it was.
            MarqueeState m = Marquee();
            AdvanceMarquee(state->MarqueeDirection(), state->MarqueeRepeat(), m_marqueeStep, region,
                           JustifiedPosition(justification, region, ew, eh, position), ew, eh, &m);
            m_marqueeOffsetX = m.offsetX;
            m_marqueeOffsetY = m.offsetY;
            m_marqueeForward = m.forward;
            m_marqueeFinished = m.finished;
        }
        // Detaches the renderer from the caller's buffers, which it does not own.
        renderer.SetTarget(nullptr, nullptr, 0, 0);
    } catch (...) {
        TraceMessage("%s(%i) : ", kTraceFile, __LINE__);
        TraceMessage("ERROR: Could not draw text using freetype library.\n");
    }
}

// ---- info overlay ----

std::vector<std::string> CFGButton::InfoLabels() const
{
    // Four fixed slots: state, level, channel and address. An unused slot stays an empty string
    // instead of being dropped, because DrawInfoOverlay picks colour and corner by index.
    std::vector<std::string> labels(4);
    const std::int32_t t = m_type;
    if (m_buttonId >= 1 && !IsPopupPage() && t != 2 && t != 4 && t != 6 && t != 8 && t != 12) {
        if (t == TypeMultiStateGeneral || t == TypeMultiStateBarGraph)
            labels[0] = Format("%d", m_displayedState);
        else
            labels[0] = m_displayedState == 1 ? "Off" : "On";
    }
    // Types 2, 3 and 4 show their level code whenever it is set; types 0, 1, 11 and 12 need a
    // level control type as well.
    const bool levelType = t == 2 || t == 3 || t == 4
                           || ((t == 0 || t == 1 || t == 11 || t == 12) && m_levelControlType != 0);
    if (m_levelCode != 0 && levelType) {
        char buffer[64];
        // A joystick uses two consecutive codes, so port 1 with code 5 reads "1:5&6".
        if (t == TypeJoystick)
            std::snprintf(buffer, sizeof buffer, "%ld:%ld&%ld", static_cast<long>(m_levelPort),
                          static_cast<long>(m_levelCode), static_cast<long>(m_levelCode) + 1);
        else
            std::snprintf(buffer, sizeof buffer, "%ld:%ld", static_cast<long>(m_levelPort),
                          static_cast<long>(m_levelCode));
        labels[1] = buffer;
    }
    const auto pair = [](std::int32_t port, std::int32_t code) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%ld:%ld", static_cast<long>(port), static_cast<long>(code));
        return std::string(buffer);
    };
    if (m_channelCode != 0)
        labels[2] = pair(m_channelPort, m_channelCode);
    if (m_addressCode != 0)
        labels[3] = pair(m_addressPort, m_addressCode);
    return labels;
}

void CFGButton::DrawInfoOverlay(unsigned char* colour, unsigned char* alpha, FGSize size)
{
    if (colour == nullptr || alpha == nullptr || size.width < 1 || size.height < 1)
        return;
    const std::vector<std::string> labels = InfoLabels();
    // Leaves before any font work when there is nothing to show.
    bool any = false;
    for (const std::string& label : labels)
        any = any || !label.empty();
    if (!any)
        return;
    IFGFontCatalogue* catalogue = GetRenderFontCatalogue();
    const CSystemFontInfo* font = catalogue ? catalogue->FindFontByFullName("Arial") : nullptr;
    GfFontEngine* engine = GfFontEngine::getInstance();
    if (font == nullptr || engine == nullptr)
        return;
    GfTextOrig drawer;
    drawer.engine = engine;
    drawer.face = engine->openFace(font->fullName, font->path, 0);
    drawer.sizeMetrics = drawer.face ? engine->getSizeMetrics(drawer.face, 8) : nullptr;
    if (drawer.sizeMetrics == nullptr)
        return;
    static const std::uint32_t kColours[4] = {0xFFF0F0F0u, 0xFFF000F0u, 0xFFF0F000u, 0xFF00F0F0u};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].empty())
            continue;
        const std::u16string text = TextCodec::Cp1252ToUtf16(labels[i]);
        CFGRect extent;
        drawer.measure(CFGRect(0, 0, size.width - 1, size.height - 1), text, false, true, &extent);
        // One pixel of margin on each side of the measured text; the text is then centred in the
        // box with justification 5.
        const std::int32_t w = extent.Width() + 2, h = extent.Height() + 2;
        FGButtonParts::Picture box;
        // A label whose box cannot be made is skipped, and the remaining ones are still drawn.
        if (w < 1 || h < 1 || !box.Allocate(w, h, 0x010101, 255))
            continue;
        drawer.target = GfTextTarget{box.colour, box.alpha, w, h};
        drawer.textColour = kColours[i];
        drawer.draw(CFGRect(0, 0, w - 1, h - 1), 5, CFGPoint{}, false, text, true, nullptr);
        // The box lasts for one pass of the loop, so the drawer must let go of its buffers before
        // the pass ends.
        drawer.target = GfTextTarget{};
        const std::int32_t W = size.width, H = size.height;
        // Each label gets its own corner: state bottom right, level top left, channel bottom left,
        // address top right.
        const std::int32_t x = i == 0 || i == 3 ? W - w : 0;
        const std::int32_t y = i == 0 || i == 2 ? H - h : 0;
        BlendImage(box.colour, box.alpha, w, h, colour, alpha, W, H, x, y, 1);
    }
}

// ---- selection marks ----

void CFGButton::DrawSelection()
{
    // The NotSelected bit wins over any other bit that is set with it.
    if ((m_selection & NotSelected) != 0 || m_selection == 0)
        return;
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    std::uint32_t outer = CFGSurfaceKit::MakeColor(255, 255, 255);
    std::uint32_t inner = CFGSurfaceKit::MakeColor(0, 0, 0);
    if ((m_selection & SelectedRedHandles) != 0) {
        inner = CFGSurfaceKit::MakeColor(255, 0, 0);
        outer = 0x00FFFFFFu;
    }
    const POINT tl = ToViewPoint(POINT{left, top});
    const POINT tr = ToViewPoint(POINT{right, top});
    const POINT bl = ToViewPoint(POINT{left, bottom});
    const POINT br = ToViewPoint(POINT{right, bottom});
    // The 2 subtracted is half of a 5-pixel square, so the square is centred on the middle of the
    // edge: between 0 and 100 it spans 48 to 52.
    const auto mid = [](std::int32_t a, std::int32_t b) { return Clamp32(std::int64_t{a} + (std::int64_t{b} - a) / 2 - 2); };
    const auto s = [](std::int64_t v) { return Clamp32(v); };
    // Left x of each square, then its top y, in drawing order.
    const std::int64_t squares[8][2] = {
        {std::int64_t{tl.x} - 5, std::int64_t{tl.y} - 5}, {std::int64_t{tr.x} + 1, std::int64_t{tr.y} - 5},
        {std::int64_t{bl.x} - 5, std::int64_t{bl.y} + 1}, {mid(tl.x, tr.x), std::int64_t{tl.y} - 5},
        {std::int64_t{br.x} + 1, std::int64_t{br.y} + 1}, {std::int64_t{tr.x} + 1, mid(tr.y, br.y)},
        {mid(bl.x, br.x), std::int64_t{bl.y} + 1},        {std::int64_t{tl.x} - 5, mid(tl.y, bl.y)},
    };
    // The kit is a shared instance, so its current colour is saved here and put back after the
    // last square.
    const std::uint32_t kept = kit.GetColor();
    for (const auto& square : squares) {
        const std::int64_t x = square[0], y = square[1];
        kit.SetColor(outer);
        // FillRect takes left, right, top, bottom. The inner square starts one pixel further in on
        // each side, which leaves the outer colour visible as a rim.
        kit.FillRect(s(x), s(x + 4), s(y), s(y + 4));
        kit.SetColor(inner);
        kit.FillRect(s(x + 1), s(x + 3), s(y + 1), s(y + 3));
    }
    kit.SetColor(kept);
}
