// Where the pages of a sub-page set appear in a sub-page view button: one
// slot rectangle per page, laid out side by side (horizontal) or one above
// the other (vertical) around an anchor slot, drawn as dotted placeholders,
// and the view's scroll bar. Made for one drawing of the button.
//
// Coordinates are button pixels from the top-left corner; right and bottom
// are exclusive. Colours are 0x00BBGGRR (red in the lowest byte). Slot
// positions are worked out in 64 bits, so sizes and counts from a damaged
// file cannot overflow; every rectangle is cut to the inner area before it
// is drawn.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGButton.h"

#include <cstdint>
#include <map>

namespace FGGraphics {

class CSubPageLayout {
public:
    struct Slot {
        std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    };
    enum EPattern : std::int32_t { PatternFrame = 0, PatternDots = 3 };
    // More slots than this are not laid out (a set never has that many pages).
    static constexpr std::int64_t kMaxSlots = 4096;

    explicit CSubPageLayout(const CFGButton* button) : m_button(button) {}
    virtual ~CSubPageLayout() = default;

    // 0 when slots were made, 1 when none, E_POINTER without a button.
    HRESULT Layout(std::int32_t width, std::int32_t height, POINT insetsLeftTop, POINT insetsRightBottom,
                   std::int32_t slotWidth, std::int32_t slotHeight, std::int32_t count);
    void DrawSlots(unsigned char* colour, unsigned char* alpha, FGSize size, std::uint32_t slotColour,
                   std::int32_t mode);
    // Resets the layout first: runs after DrawSlots.
    void DrawScrollIndicator(unsigned char* colour, unsigned char* alpha, std::int32_t width, std::int32_t height,
                             POINT insetsLeftTop, POINT insetsRightBottom, FGSize size, std::uint32_t fillColour);

    // One rectangle of the pattern mode, of size (right - left) x
    // (bottom - top), blended into the target with its top-left at (x, y).
    HRESULT DrawRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::int64_t x,
                     std::int64_t y, std::uint32_t colour, std::int32_t thickness, std::uint32_t fill);
    // The part of the rectangle inside the inner area; false when none.
    bool ClipToArea(const Slot& rectangle, Slot* visible) const;
    void Reset();

    const std::map<std::int32_t, Slot>& Slots() const noexcept { return m_slots; }
    const Slot& InnerArea() const noexcept { return m_inner; }
    std::int32_t AnchorIndex() const noexcept { return m_anchorIndex; }

private:
    void SetArea(std::int32_t width, std::int32_t height, POINT insetsLeftTop, POINT insetsRightBottom);
    std::int32_t Read16(HRESULT (CFGButton::*getter)(VARIANT*) const, std::int32_t fallback) const;

    const CFGButton* m_button;
    std::int32_t m_width = 0, m_height = 0;
    Slot m_inner;
    std::int32_t m_anchorIndex = 0;
    std::int64_t m_anchorX = 0, m_anchorY = 0;
    std::int64_t m_count = 0;
    std::int64_t m_slotWidth = 0, m_slotHeight = 0;
    std::map<std::int32_t, Slot> m_slots;
    std::int32_t m_mode = PatternFrame;
    unsigned char* m_colour = nullptr;
    unsigned char* m_alpha = nullptr;
    FGSize m_target;
};

}  // namespace FGGraphics
