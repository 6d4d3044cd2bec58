// Bar graphs (two states split at the level), their slider, and the
// joystick's cursor.
#include "support-libs/fggraphics/CFGButton.h"

#include "support-libs/fggraphics/CFGCursorDef.h"
#include "support-libs/fggraphics/CFGSliderDef.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <algorithm>
#include <cmath>

// Paints a bar graph as two complete drawings of one button, one per state, each clipped to its
// side of a split worked out from the value, and supplies the slider and cursor that DrawButton
// lays over its layers. DrawBarGraph sets the kit's clip and m_displayedState before each
// DrawButton call and puts both back at the end. For a bar graph DrawButton then calls DrawSlider
// with the picture's buffers, so the knob is composed whole in both passes and the clip divides
// it. The split and the knob position must therefore keep using the same fraction, insets and knob
// length.
void CFGButton::DrawBarGraph(std::int32_t showInfo)
{
    CFGButtonState* off = nullptr;
    CFGButtonState* on = nullptr;
    GetState(1, &off);
    GetState(2, &on);
    // The on state takes over the off state's frame first, so the insets read below from the off
    // state alone serve both halves.
    if (off && on)
        on->CopyFrameFrom(*off);

    CBorderDef::Insets insets;
    if (m_panelAccess != nullptr && off != nullptr && !off->BorderName().empty())
        insets = BorderInsetsOf(off);
    m_borderInsets = CFGRect(insets.left, insets.top, insets.right, insets.bottom);

    const bool horizontal = m_valueDirection == 1;
    // The knob's length along the direction of travel; it stays 0 without a slider, and the split
    // then runs over the whole space between the insets.
    std::int64_t knob = 0;
    if (m_panelAccess != nullptr && !m_sliderName.empty()) {
        CFGSliderDef* slider = nullptr;
        m_panelAccess->GetSlider(m_sliderName, &slider);
        if (slider != nullptr) {
            if (!slider->IsLoaded())
                slider->Load();
            std::int32_t size[2] = {0, 0};
            if (horizontal)
                knob = slider->GetHSize(size)[0];
            else
                knob = slider->GetVSize(size)[1];
        }
    }

    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // These starting values describe an empty clip (max below min), which the check before drawing
    // turns away.
    std::int32_t minX = 0, maxX = -1, minY = 0, maxY = -1;
    kit.GetClip(&minX, &maxX, &minY, &maxY);
    const CFGRect saved(minX, minY, maxX, maxY);
    const std::int32_t shown = m_displayedState;

    // Only this local copy is put in order; the button's own edges stay as they were, and
    // DrawButton orders them for itself.
    CFGRect box(left, top, right, bottom);
    if (box.right < box.left)
        std::swap(box.left, box.right);
    if (box.bottom < box.top)
        std::swap(box.top, box.bottom);
    const std::int64_t W = box.Width(), H = box.Height();
    std::int64_t split = 0;
    const double fraction = m_fractionA;
    CFGRect onPart, offPart;
    bool onEmpty = true, offEmpty = true;
    if (horizontal) {
        // The split falls on the middle of the knob. With W 200, insets of 10, a knob of 20 and
        // fraction 0.5 it is 160 * 0.5 + 20 = 100; at fraction 0 it is 20, half a knob inside the
        // left inset.
        split = static_cast<std::int64_t>(static_cast<double>(W - insets.right - knob - insets.left) * fraction
                                          + static_cast<double>(insets.left + knob / 2));
        // Insets and knob together can exceed a small button, which would push the split outside
        // it.
        split = std::clamp<std::int64_t>(split, 0, W);
        // The flags are needed because of the 5 pixel margin: at split 0 the on rectangle would
        // still span five columns left of the button.
        onEmpty = split <= 0;
        offEmpty = split >= W;
        // Edges are inclusive and the side at the split has no margin, so the parts share no
        // pixel: a split of 100 gives columns 0 to 99 and 100 onwards, counted from the box's
        // left.
        onPart = CFGRect(box.left - 5, box.top - 5, static_cast<std::int32_t>(box.left + split - 1), box.bottom + 5);
        offPart = CFGRect(static_cast<std::int32_t>(box.left + split), box.top - 5, box.right + 5, box.bottom + 5);
    } else {
        // Rows count from the top while the bar grows from the bottom, hence 1 - fraction. With H
        // 100, insets of 5, a knob of 10 and fraction 0.25 the split is 80 * 0.75 + 10 = 70,
        // leaving the lower 30 rows to the on state.
        split = static_cast<std::int64_t>(static_cast<double>(H - insets.bottom - insets.top - knob) * (1.0 - fraction)
                                          + static_cast<double>(insets.top + knob / 2));
        split = std::clamp<std::int64_t>(split, 0, H);
        offEmpty = split <= 0;
        onEmpty = split >= H;
        offPart = CFGRect(box.left - 5, box.top - 5, box.right + 5, static_cast<std::int32_t>(box.top + split - 1));
        onPart = CFGRect(box.left - 5, static_cast<std::int32_t>(box.top + split), box.right + 5, box.bottom + 5);
    }
    const auto drawPart = [&](const CFGRect& part, std::int32_t stateNumber) {
        CFGRect clip;
        // Intersecting with the saved clip keeps a pass from painting outside the limits the
        // caller had set. The part is converted first because the clip is in view coordinates.
        if (!clip.Intersect(ToViewRect(part), saved))
            return;
        // The kit takes both x limits before the y limits, unlike CFGRect's left, top, right,
        // bottom.
        kit.SetClip(clip.left, clip.right, clip.top, clip.bottom);
        m_displayedState = stateNumber;
        DrawButton(showInfo);
    };
    if (W * H > 0 && saved.left <= saved.right && saved.top <= saved.bottom) {
        if (!onEmpty)
            drawPart(onPart, 2);
        if (!offEmpty)
            drawPart(offPart, 1);
    }
    kit.SetClip(saved.left, saved.right, saved.top, saved.bottom);
    m_displayedState = shown;
}

namespace {

// Borrowed pointers to one image's planes with their common size; nothing here frees them. The
// joystick's cursor uses it too.
struct SliderPiece {
    unsigned char* colour = nullptr;
    unsigned char* alpha = nullptr;
    unsigned char* tint = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The size check also guarantees that the tiling loops in DrawSlider, which step by width or
    // height, move forward.
    bool usable() const { return colour != nullptr && width >= 1 && height >= 1; }
};

SliderPiece TakePiece(const CFGSliderDef& slider, CFGSliderDef::EPiece piece)
{
    // All three calls write the same width and height, so the planes of a piece have to agree in
    // size.
    SliderPiece p;
    slider.GetPiece(piece, EFGPieceBuffer::Colour, &p.colour, &p.width, &p.height);
    slider.GetPiece(piece, EFGPieceBuffer::Transparency, &p.alpha, &p.width, &p.height);
    slider.GetPiece(piece, EFGPieceBuffer::TintMask, &p.tint, &p.width, &p.height);
    return p;
}

// Puts part (left, top, right, bottom: rows from the piece's bottom,
// exclusive right and bottom) of a piece with its lower-left corner at (x, y
// from the bottom), tinted through the piece's tint mask.
void PutPiece(const SliderPiece& p, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
              std::int64_t x, std::int64_t y, unsigned char* colour, unsigned char* alpha, FGSize size,
              unsigned int tint)
{
    // Besides skipping pieces wholly outside the picture, this keeps x and y in range for the
    // casts to int. A piece 20 wide is skipped at x = -20 but shows one column at -19.
    if (!p.usable() || x <= -p.width || x >= size.width || y <= -p.height || y >= size.height)
        return;
    TintBlendImageRect(p.colour, p.alpha, p.tint, p.width, p.height, colour, alpha, size.width, size.height, l, t, r,
                       b, tint, static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

void CFGButton::DrawSlider(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size)
{
    if (m_type != TypeBarGraph || m_sliderName.empty() || m_panelAccess == nullptr || m_borderCache == nullptr
        || colour == nullptr || alpha == nullptr)
        return;
    CFGSliderDef* slider = nullptr;
    m_panelAccess->GetSlider(m_sliderName, &slider);
    if (slider == nullptr)
        return;
    // TintForm swaps red and blue and moves pure black and white one step inwards: 0xFF8000
    // becomes 0x0080FF, and 0x000000 becomes 0x010101.
    const unsigned int tint = TintForm(m_sliderColour);
    const CBorderDef::Insets in = BorderInsetsOf(state);
    // Loading has to come before TakePiece, which fetches the piece buffers.
    if (!slider->IsLoaded())
        slider->Load();
    const std::int64_t W = size.width, H = size.height;
    const std::int64_t L = in.left, T = in.top, R = in.right, B = in.bottom;
    const double fraction = m_fractionA;

    if (m_valueDirection == 1) {
        const SliderPiece t = TakePiece(*slider, CFGSliderDef::T);
        const SliderPiece h = TakePiece(*slider, CFGSliderDef::H);
        const SliderPiece b = TakePiece(*slider, CFGSliderDef::B);
        // The knob's left edge, half a knob before the split in DrawBarGraph: the same 200 wide
        // example gives 160 * 0.5 + 10 = 90, with its middle at 100.
        const std::int64_t x = static_cast<std::int64_t>(static_cast<double>(W - R - L - t.width) * fraction
                                                         + static_cast<double>(L));
        PutPiece(t, 0, 0, t.width, t.height, x, H - T - t.height, colour, alpha, size, tint);
        // The row, counted from the top, where the bottom piece begins and the repeated middle
        // piece must stop.
        const std::int64_t end = H - B - b.height;
        if (h.usable()) {
            // Copies run downwards from the top piece. The limits 0 and H keep the loop within the
            // picture even if insets are negative, and nothing is drawn when the end pieces
            // already meet.
            for (std::int64_t yy = std::max<std::int64_t>(T + t.height, 0); yy < end && yy < H; yy += h.height) {
                const std::int64_t rest = end - yy;
                if (rest >= h.height)
                    PutPiece(h, 0, 0, h.width, h.height, x, H - yy - h.height, colour, alpha, size, tint);
                else
                    PutPiece(h, 0, static_cast<std::int32_t>(h.height - rest), h.width, h.height, x, H - yy - rest,
                             colour, alpha, size, tint);
            }
        }
        PutPiece(b, 0, 0, b.width, b.height, x, B, colour, alpha, size, tint);
    } else {
        const SliderPiece l = TakePiece(*slider, CFGSliderDef::L);
        const SliderPiece v = TakePiece(*slider, CFGSliderDef::V);
        const SliderPiece r = TakePiece(*slider, CFGSliderDef::R);
        // Here y is the knob's top edge counted from the top, so a larger fraction moves it up;
        // each PutPiece call below converts it to a distance from the bottom.
        const std::int64_t y = static_cast<std::int64_t>(static_cast<double>(H - B - l.height - T) * (1.0 - fraction)
                                                         + static_cast<double>(T));
        PutPiece(l, 0, 0, l.width, l.height, L, H - y - l.height, colour, alpha, size, tint);
        const std::int64_t end = W - R - r.width;
        if (v.usable()) {
            for (std::int64_t xx = std::max<std::int64_t>(L + l.width, 0); xx < end && xx < W; xx += v.width) {
                const std::int64_t rest = end - xx;
                // The final copy is cut on its right side, so its columns start at 0 and no offset
                // into the piece is needed.
                const std::int32_t w = static_cast<std::int32_t>(std::min<std::int64_t>(rest, v.width));
                PutPiece(v, 0, 0, w, v.height, xx, H - y - v.height, colour, alpha, size, tint);
            }
        }
        PutPiece(r, 0, 0, r.width, r.height, end, H - y - r.height, colour, alpha, size, tint);
    }
}

// DrawButton calls this after the layers, so the cursor lies above text and border.
void CFGButton::DrawSliderCursor(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size)
{
    if (m_type != TypeJoystick || m_cursorName.empty() || m_panelAccess == nullptr || m_borderCache == nullptr
        || colour == nullptr || alpha == nullptr)
        return;
    CFGCursorDef* cursor = nullptr;
    m_panelAccess->GetCursor(m_cursorName, &cursor);
    if (cursor == nullptr)
        return;
    const unsigned int tint = TintForm(m_cursorColour);
    const CBorderDef::Insets in = BorderInsetsOf(state);
    if (!cursor->IsLoaded())
        cursor->Load();
    SliderPiece p;
    cursor->GetBuffer(EFGPieceBuffer::Colour, &p.colour, &p.width, &p.height);
    cursor->GetBuffer(EFGPieceBuffer::Transparency, &p.alpha, &p.width, &p.height);
    cursor->GetBuffer(EFGPieceBuffer::TintMask, &p.tint, &p.width, &p.height);
    // The default place is the top left corner inside the border's insets, with y counted from the
    // top until the final call.
    std::int64_t x = in.left, y = in.top;
    if (m_levelFunction == 2) {
        // Centring uses the whole picture and ignores the insets. A cursor larger than the picture
        // gets a negative offset, and its overlapping part is still drawn.
        x = (static_cast<std::int64_t>(size.width) - p.width) / 2;
        y = (static_cast<std::int64_t>(size.height) - p.height) / 2;
    }
    PutPiece(p, 0, 0, p.width, p.height, x, size.height - y - p.height, colour, alpha, size, tint);
}
