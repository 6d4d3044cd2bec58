/*
 * Places sub-page slots in a row or column within a button's inner area, and paints slot frames
 * and a scroll bar into colour and alpha buffers. Layout reads the button's settings and fills
 * m_slots; DrawSlots later cuts those slots to m_inner and passes them to DrawRect, which builds a
 * small image and blends it in. DrawScrollIndicator computes its own area and empties the slots,
 * so slots have to be drawn before it or laid out again. Positions count downwards from the top
 * until DrawRect turns them into bottom-up rows.
 */
#include "support-libs/fggraphics/CSubPageLayout.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <algorithm>
#include <new>
#include <vector>

namespace FGGraphics {

namespace {

constexpr const char* kTraceFile = "SubPageLayout";

void Trace(int line, const char* text)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    TraceMessage("%s", text);
}

// Colour bytes blue, green, red of a 0x00BBGGRR colour; black as (1, 1, 1)
// when asked.
void PutColour(unsigned char* pixel, std::uint32_t colour, bool avoidBlack)
{
    unsigned char b = static_cast<unsigned char>(colour >> 16), g = static_cast<unsigned char>(colour >> 8),
                  r = static_cast<unsigned char>(colour);
    if (avoidBlack && b == 0 && g == 0 && r == 0)
        b = g = r = 1;
    pixel[0] = b;
    pixel[1] = g;
    pixel[2] = r;
}

}  // namespace

void CSubPageLayout::Reset()
{
    m_slots.clear();
    m_width = m_height = 0;
    m_inner = Slot{};
    m_anchorIndex = 0;
    m_anchorX = m_anchorY = 0;
    m_count = m_slotWidth = m_slotHeight = 0;
}

void CSubPageLayout::SetArea(std::int32_t width, std::int32_t height, POINT lt, POINT rb)
{
    m_width = width;
    m_height = height;
    // Right and bottom are exclusive edges: a 200 by 100 area with insets of 10 and 5 on both
    // sides gives 10, 5, 190, 95. Insets larger than the area turn the edges around, and
    // ClipToArea then finds nothing visible.
    m_inner = Slot{lt.x, lt.y, std::int64_t{width} - rb.x, std::int64_t{height} - rb.y};
}

std::int32_t CSubPageLayout::Read16(HRESULT (CFGButton::*getter)(VARIANT*) const, std::int32_t fallback) const
{
    VARIANT value;
    std::int64_t number = 0;
    if ((m_button->*getter)(&value) != S_OK || !value.GetInteger(number))
        return fallback;
    // Keeps the low 16 bits as a signed number, so 40000 would come back as -25536.
    return static_cast<std::int16_t>(number);
}

HRESULT CSubPageLayout::Layout(std::int32_t width, std::int32_t height, POINT insetsLeftTop, POINT insetsRightBottom,
                               std::int32_t slotWidth, std::int32_t slotHeight, std::int32_t count)
{
    // Tested before Reset, so a call without a button leaves the previous layout in place.
    if (m_button == nullptr)
        return E_POINTER;
    Reset();
    SetArea(width, height, insetsLeftTop, insetsRightBottom);
    m_slotWidth = slotWidth;
    m_slotHeight = slotHeight;
    m_count = count;
    const bool horizontal = Read16(&CFGButton::GetOrientation, 0) == 0;
    const std::int64_t spacing = Read16(&CFGButton::GetSpacing, 0);
    const std::int32_t anchor = Read16(&CFGButton::GetAnchorPosition, 1);
    // By now the old slots are gone and the new area is stored, so S_FALSE means a valid area with
    // no slots in it.
    if (slotWidth <= 0 || slotHeight <= 0 || count <= 0)
        return S_FALSE;
    // Limits the slots that are made; m_count still holds the number asked for.
    const std::int64_t n = std::min<std::int64_t>(count, kMaxSlots);
    const Slot& in = m_inner;
    std::int64_t step, x = 0, y = 0;
    if (horizontal) {
        // Spacing is a percentage of the slot's size: width 80 with spacing 25 gives a step of
        // 100. A negative spacing makes neighbours overlap.
        step = m_slotWidth + m_slotWidth * spacing / 100;
        // Centres the slot across the row: height 40 between 5 and 95 starts at 30. A slot too
        // high for the inner area starts at 0, the outer edge, not at the inset.
        y = m_slotHeight <= in.bottom - in.top ? (in.bottom - in.top - m_slotHeight) / 2 + in.top : 0;
    } else {
        step = m_slotHeight + m_slotHeight * spacing / 100;
        x = m_slotWidth <= in.right - in.left ? (in.right - in.left - m_slotWidth) / 2 + in.left : 0;
    }
    // The anchor picks one slot and its place along the row or column; the loop below positions
    // the others relative to it.
    std::int64_t index = 0;
    switch (anchor) {
    case 0:
        index = 0;
        (horizontal ? x : y) = horizontal ? in.left : in.top;
        break;
    case 1:
        // With an even count this is the earlier of the two middle slots: 4 slots give index 1.
        index = (n - 1) / 2;
        if (horizontal)
            x = (in.right - m_slotWidth - in.left) / 2 + in.left;
        else
            y = (in.bottom - in.top - m_slotHeight) / 2 + in.top;
        break;
    case 2:
        index = n - 1;
        if (horizontal)
            x = in.right - m_slotWidth;
        else
            y = in.bottom - m_slotHeight;
        break;
    default:
        index = 0;
        // An unknown anchor also discards the centring across the row computed above.
        x = y = 0;
        break;
    }
    m_anchorIndex = static_cast<std::int32_t>(index);
    m_anchorX = x;
    m_anchorY = y;
    for (std::int64_t k = 0; k < n; ++k) {
        // Slots before the anchor get a negative shift. With index 1, x 60 and step 100, four
        // slots start at -40, 60, 160 and 260; those outside the area are kept here and cut when
        // drawn.
        const std::int64_t shift = (k - index) * step;
        const std::int64_t sx = horizontal ? x + shift : x, sy = horizontal ? y : y + shift;
        m_slots[static_cast<std::int32_t>(k)] = Slot{sx, sy, sx + m_slotWidth, sy + m_slotHeight};
    }
    return S_OK;
}

// Intersects the slot with the inner area. Merely touching an edge counts as invisible, and
// *visible is then left as it was.
bool CSubPageLayout::ClipToArea(const Slot& r, Slot* visible) const
{
    const Slot v{std::max(r.left, m_inner.left), std::max(r.top, m_inner.top), std::min(r.right, m_inner.right),
                 std::min(r.bottom, m_inner.bottom)};
    if (v.right <= v.left || v.bottom <= v.top)
        return false;
    if (visible != nullptr)
        *visible = v;
    return true;
}

void CSubPageLayout::DrawSlots(unsigned char* colour, unsigned char* alpha, FGSize size, std::uint32_t slotColour,
                               std::int32_t mode)
{
    if (colour == nullptr || alpha == nullptr)
        return;
    m_colour = colour;
    m_alpha = alpha;
    m_target = size;
    m_mode = mode;
    for (const auto& [index, slot] : m_slots) {
        Slot visible;
        if (!ClipToArea(slot, &visible))
            continue;
        // The size and the position are passed separately. As the size is that of the visible
        // part, a slot cut by the area still gets a closed frame, with its line along the cut.
        DrawRect(0, 0, visible.right - visible.left, visible.bottom - visible.top, visible.left, visible.top,
                 slotColour, 2, 0);
    }
}

void CSubPageLayout::DrawScrollIndicator(unsigned char* colour, unsigned char* alpha, std::int32_t width,
                                         std::int32_t height, POINT insetsLeftTop, POINT insetsRightBottom,
                                         FGSize size, std::uint32_t fillColour)
{
    if (colour == nullptr || alpha == nullptr || m_button == nullptr)
        return;
    m_colour = colour;
    m_alpha = alpha;
    m_target = size;
    Reset();
    SetArea(width, height, insetsLeftTop, insetsRightBottom);
    // DrawRect reads the mode from the object, where an earlier DrawSlots may have left the dot
    // pattern.
    m_mode = PatternFrame;
    VARIANT on;
    if (m_button->GetScrollbar(&on) != S_OK || on.vt() != VT_BOOL || on.boolVal() == 0)
        return;
    const bool horizontal = Read16(&CFGButton::GetOrientation, 0) == 0;
    const std::int64_t offset = Read16(&CFGButton::GetScrollbarOffset, 0);
    const Slot& in = m_inner;
    Slot bar;
    if (!horizontal) {
        // The offset moves the 8-pixel bar in from the right: with inner edges 10 and 190, offset
        // 4 gives 178 to 186. The minimum stops a large offset at 172, where the bar meets the
        // left edge.
        const std::int64_t x = in.right - std::min(in.right - in.left - 8, offset) - 8;
        bar = Slot{x, in.top, x + 8, in.bottom};
    } else {
        const std::int64_t y = in.bottom - std::min(in.bottom - in.top - 8, offset) - 8;
        bar = Slot{in.left, y, in.right, y + 8};
    }
    Slot visible;
    if (!ClipToArea(bar, &visible))
        return;
    // Frame colour 0 is drawn as (1, 1, 1), because DrawRect avoids pure black in frames; the fill
    // colour is used as given.
    DrawRect(0, 0, visible.right - visible.left, visible.bottom - visible.top, visible.left, visible.top, 0, 1,
             fillColour);
}

HRESULT CSubPageLayout::DrawRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                                 std::int64_t x, std::int64_t y, std::uint32_t colour, std::int32_t thickness,
                                 std::uint32_t fill)
{
    if (m_colour == nullptr || m_alpha == nullptr)
        return E_POINTER;
    const std::int64_t w = right - left, h = bottom - top;
    const std::int64_t W = m_target.width, H = m_target.height;
    // Only what can reach the target is made; a rectangle is never larger
    // than the target's inner area it was cut to.
    if (w <= 0 || h <= 0 || w > W || h > H)
        return S_FALSE;
    std::vector<unsigned char> pixels, mask;
    try {
        // Both buffers start at zero, so pixels the dot pattern skips stay black and differ only
        // in their mask.
        pixels.assign(static_cast<std::size_t>(w * h * 3), 0);
        mask.assign(static_cast<std::size_t>(w * h), 0);
    } catch (const std::bad_alloc&) {
        Trace(__LINE__, "OUCH, out of memory\n");
        return E_OUTOFMEMORY;
    }
    // Rows j in buffer order (bottom-up), columns k.
    for (std::int64_t j = 0; j < h; ++j) {
        for (std::int64_t k = 0; k < w; ++k) {
            const std::size_t i = static_cast<std::size_t>(j * w + k);
            unsigned char* px = &pixels[i * 3];
            if (m_mode == PatternDots) {
                const bool border = j == 0 || j == h - 1 || k == 0 || k == w - 1;
                // Dots repeat every 6 pixels and are staggered by 3: row 0 has them at columns 3,
                // 9, 15 and row 3 at 0, 6, 12.
                const bool dot = (j % 6 == 0 && (k + 3) % 6 == 0) || ((j + 3) % 6 == 0 && k % 6 == 0);
                if (border || dot) {
                    PutColour(px, colour, true);
                    mask[i] = 255;
                } else {
                    // Between the dots the colour's top byte serves as opacity, so 0x80 there
                    // gives a mask of 128.
                    mask[i] = static_cast<unsigned char>(colour >> 24);
                }
            } else {
                // Thickness 2 on a width of 10 covers columns 0, 1, 8 and 9. A rectangle no wider
                // than twice the thickness is frame throughout.
                const bool frame = j < thickness || j >= h - thickness || k < thickness || k >= w - thickness;
                if (frame)
                    PutColour(px, colour, true);
                else
                    PutColour(px, fill, false);
                mask[i] = 255;
            }
        }
    }
    const std::int64_t column = std::max<std::int64_t>(x, 0);
    // Converts the top edge to a bottom-up row: y 5 and height 20 in a target 100 high start at
    // row 75. A y of 0 or less puts the image against the top.
    const std::int64_t row = y > 0 ? H - (h + y) : H - h;
    // Column and row are limited to the target's size before the casts, so the 64-bit positions
    // fit into int.
    BlendImage(pixels.data(), mask.data(), static_cast<int>(w), static_cast<int>(h), m_colour, m_alpha,
               static_cast<int>(W), static_cast<int>(H), static_cast<int>(std::min<std::int64_t>(column, W)),
               static_cast<int>(std::clamp<std::int64_t>(row, -H, H)), 1);
    return S_OK;
}

}  // namespace FGGraphics
