/*
 * Turns one row rectangle into rectangles for its image and texts, and colours into text.
 * LayoutItemComponents checks the row, picks a branch by the component bits and fills the caller's
 * map, taking the image from PlaceImageHorizontal or PlaceImageVertical and fitting the texts
 * around it. It lays the image out on the left or on top in every layout, so MirrorItemComponents
 * has to be run on the map afterwards for layouts 2 and 5. Edges are computed in 64 bits and
 * narrowed at the end, and no state is kept between calls.
 */
#include "support-libs/fggraphics/CFGListViewLayout.h"

#include <cstdio>

namespace FGGraphics {

namespace {

std::int32_t Clamp32(std::int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

// Works in 64 bits so that widths and insets of extreme corners do not overflow; Rect() saturates
// on the way back. Corners are inclusive, hence the + 1: left 0 and right 199 is 200 wide.
struct Box {
    std::int64_t left, top, right, bottom;
    explicit Box(const CFGRect& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
    std::int64_t Width() const { return right - left + 1; }
    std::int64_t Height() const { return bottom - top + 1; }
    // Changes the box in place and returns it for chaining, so code that still needs the row
    // insets a copy.
    Box& Inset(std::int64_t dx, std::int64_t dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CFGRect Rect() const { return CFGRect(Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)); }
};

}  // namespace

// With text, the image is centred in a column b wide. A 200 by 50 row from 0,0 at 30 percent and
// inset 6 has b = 60 and h = 38, giving left 17, right 55, top 6, bottom 43.
CFGRect PlaceImageHorizontal(const CFGRect& row, std::int32_t percent, bool withText, std::int32_t inset)
{
    const Box R(row);
    const std::int64_t W = R.Width(), H = R.Height();
    const std::int64_t b = withText ? W * percent / 100 : 0;
    Box r = R;
    if (b > 0)
        r.right = r.left + b;
    r.Inset(withText ? inset : 0, inset);
    const std::int64_t h = r.Height();
    if (!withText)
        r.left += (W - h) / 2;
    if (withText && h < b) {
        r.left += (b - h) / 2;
        r.right = r.left + h;
    }
    // A column narrower than the inset height limits the image, so it is centred vertically
    // instead: at 10 percent of the same row b = 20, giving top 21 and bottom 28.
    if (withText && b > 0 && b < h) {
        r.top = R.top + (H - b) / 2 + inset;
        r.bottom = R.bottom - (H - b) / 2 - inset;
    }
    // No column was reserved, so the right edge follows from the height.
    if (b == 0)
        r.right = r.left + r.Height();
    return r.Rect();
}

CFGRect PlaceImageVertical(const CFGRect& row, std::int32_t percent, bool withText, std::int32_t inset)
{
    const Box R(row);
    const std::int64_t W = R.Width(), H = R.Height();
    // Without text the band is the full row height, unlike the horizontal case, where b is then 0.
    const std::int64_t b = withText ? H * percent / 100 : H;
    Box r = R;
    if (b > 0)
        r.bottom = r.top + b;
    r.Inset(0, inset);
    const std::int64_t h = r.Height();
    r.left += (W - h) / 2;
    r.right = r.left + h;
    if (b == 0)
        r.bottom = r.top + r.Width();
    return r.Rect();
}

HRESULT LayoutItemComponents(const CFGRect& row, std::int32_t components, std::int32_t layout,
                             std::int32_t primaryPartition, std::int32_t secondaryPartition,
                             std::map<std::int32_t, CFGRect>* out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    const Box R(row);
    const std::int64_t W = R.Width(), H = R.Height();
    if (W < 1 || H < 1)
        return E_INVALIDARG;
    // Cleared only after the checks, so a rejected row leaves the caller's old entries in place.
    out->clear();
    const bool vertical = layout == 4 || layout == 5;
    // Layout 2 is computed with the image on the left and mirrored later, so its image column is
    // what the partition leaves: 70 gives a column of 30 percent.
    const std::int32_t q = layout == 2 ? 100 - primaryPartition : primaryPartition;
    const std::int64_t s = secondaryPartition;
    const bool image = (components & 1) != 0, primary = (components & 2) != 0, secondary = (components & 4) != 0;
    const auto place = [&](bool withText) {
        return vertical ? PlaceImageVertical(row, q, withText, 6) : PlaceImageHorizontal(row, q, withText, 6);
    };
    if (!secondary && !primary) {
        (*out)[ListImage] = place(false);
    } else if (!secondary && !image) {
        (*out)[ListPrimaryText] = Box(R).Inset(2, 2).Rect();
    } else if (!secondary) {
        const CFGRect img = place(true);
        (*out)[ListImage] = img;
        Box t = R;
        if (!vertical) {
            if (q == 0) {
                t.Inset(2, 2);
                // Set after the inset, so the text starts 6 past the image's right edge and not 8.
                t.left = std::int64_t{img.right} + 6;
            } else {
                t.left = R.left + 1 + W * q / 100;
                t.Inset(2, 2);
            }
        } else if (q == 0) {
            t.Inset(2, 2);
            t.top = std::int64_t{img.bottom} + 6;
        } else {
            t.top = R.top + 1 + H * q / 100;
            t.Inset(2, 2);
        }
        (*out)[ListPrimaryText] = t.Rect();
    } else if (!image) {
        // The primary rectangle is written here even if only the secondary bit is set. For a row
        // from 0 to 49 and s = 0, t is 2 to 47 and d is 23, so the texts span 2 to 24 and 27 to
        // 47.
        Box t = Box(R).Inset(2, 2);
        const std::int64_t h = t.Height();
        const std::int64_t d = s == 0 ? h / 2 : h * s / 100;
        Box first = t, second = t;
        first.bottom = s == 0 ? t.bottom - d : R.top + d;
        second.top = t.top + 2 + d;
        second.bottom = R.bottom - 2;
        (*out)[ListPrimaryText] = first.Rect();
        (*out)[ListSecondaryText] = second.Rect();
    } else if (!vertical) {
        const CFGRect img = place(true);
        (*out)[ListImage] = img;
        Box t = R;
        t.left = q == 0 ? std::int64_t{img.right} + 6 : R.left + 1 + W * q / 100;
        t.left += 2;
        t.right -= 2;
        // The primary text starts at the row's very top here. For a row from 0 to 49 and s = 60, d
        // is 30: primary 0 to 30, secondary 34 to 45.
        const std::int64_t d = s == 0 ? H / 2 : H * s / 100;
        Box first = t, second = t;
        first.bottom = s == 0 ? R.bottom - d : R.top + d;
        second.top = R.top + d + 4;
        second.bottom = R.bottom - 4;
        (*out)[ListPrimaryText] = first.Rect();
        (*out)[ListSecondaryText] = second.Rect();
    } else {
        const CFGRect img = place(true);
        (*out)[ListImage] = img;
        Box t = R;
        t.top = q == 0 ? std::int64_t{img.bottom} + 6 : R.top + 1 + H * q / 100;
        t.left += 2;
        t.right -= 2;
        // Without a secondary partition the text area is split in half.
        const std::int64_t split = s != 0 ? R.top + H * s / 100 : t.top + (R.bottom - t.top) / 2;
        // A non-zero s is a share of the whole row, not of the text area, so it must exceed q to
        // leave the primary text any height. With H = 200, q = 50 and s = 75 the text starts at
        // 101 and splits at 150.
        Box first = t, second = t;
        first.bottom = split;
        second.top = split + 2;
        second.bottom = R.bottom - 2;
        (*out)[ListPrimaryText] = first.Rect();
        (*out)[ListSecondaryText] = second.Rect();
    }
    return out->empty() ? E_FAIL : S_OK;
}

void MirrorItemComponents(const CFGRect& row, std::int32_t layout, std::map<std::int32_t, CFGRect>* components)
{
    if (components == nullptr || (layout != 2 && layout != 5))
        return;
    const Box R(row);
    for (auto& [kind, rect] : *components) {
        Box r(rect);
        if (layout == 2) {
            const std::int64_t w = r.right - r.left;
            // Both arms come to R.left + R.right - r.right: in a row from 0 to 199 an image at 17
            // to 55 moves to 144 to 182. A second call would undo the first.
            r.left = kind == ListImage ? R.right - w - (r.left - R.left) : R.left + (R.right - r.right);
            r.right = r.left + w;
        } else {
            const std::int64_t v = r.bottom - r.top;
            r.top = R.top + (R.bottom - r.bottom);
            r.bottom = r.top + v;
        }
        rect = r.Rect();
    }
}

std::string ListImageFillColor(std::int32_t itemNumber)
{
    static const char* const kFills[6] = {"#8FBC8Fff", "#8B8386ff", "#C67171ff",
                                          "#668B8Bff", "#8B7355ff", "#778899ff"};
    if (itemNumber < 1)
        return "Transparent";
    // The colours repeat after six, so items 1 and 7 match; the check above keeps the index from
    // going negative.
    return kFills[(itemNumber - 1) % 6];
}

std::string ColorValueToText(std::uint32_t colour)
{
    // Alpha moves from the top byte to the end: 0x80FF0000 becomes #FF000080, nine characters and
    // a terminator.
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF,
                  colour >> 24);
    return text;
}

}  // namespace FGGraphics
