/*
 * Turns sizes, pointer positions and times into the preview's numbers, keeping no state between
 * calls. The display sizes form a chain: ImageSize gives the image, ContentSize adds the margins
 * and CentredRect places the image in that content. Pointer positions go through a CPreviewTrack,
 * whose rect is in window pixels while its borders and sliders are in button pixels, so the
 * functions convert between the two. StepPeriod and Advance share one time formula and must stay
 * in agreement.
 */
#include "ui/viewctl/preview/CPreviewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Cuts toward zero, so callers that want rounding add 0.5 first. That rounds to nearest only for
// values from 0 up: -2.7 + 0.5 gives -2. The value must fit 32 bits, as the cast is undefined
// otherwise.
std::int32_t Trunc(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

}  // namespace

CPreviewSize CPreviewGeometry::ImageSize(std::int32_t zoomMode, std::int32_t customPercent, CPreviewSize client,
                                         CPreviewSize button)
{
    if (button.width <= 0 || button.height <= 0) return {};
    CPreviewSize out = button;
    // Auto mode only shrinks. A 400 × 100 button in a 232 × 132 client has room for 200 × 100: the
    // width drops to 200, the height follows the aspect to 50, and the second test leaves it
    // alone.
    if (zoomMode == 0) {
        const std::int32_t roomW = client.width - 2 * kMargin, roomH = client.height - 2 * kMargin;
        const double aspect = static_cast<double>(button.width) / button.height;
        if (out.width > roomW) {
            out.width = roomW;
            out.height = Trunc(roomW / aspect);
        }
        // Tests the height left by the width step; lowering it narrows the width further, so the
        // first limit still holds.
        if (out.height > roomH) {
            out.height = roomH;
            out.width = Trunc(aspect * roomH);
        }
    } else {
        // Entry 0 only fills the place of Auto, so that modes 1 to 4 index directly. Other values,
        // negative ones included, take the custom percentage.
        static constexpr double kScales[] = {0, 0.25, 0.5, 0.75, 1.0};
        const double scale = zoomMode >= 1 && zoomMode <= 4 ? kScales[zoomMode] : customPercent / 100.0;
        out.width = Trunc(button.width * scale);
        out.height = Trunc(button.height * scale);
    }
    // A client smaller than its two margins makes the room negative (20 wide gives -12), and small
    // scales can truncate to 0; both end at 1.
    out.width = std::max(out.width, 1);
    out.height = std::max(out.height, 1);
    return out;
}

CPreviewSize CPreviewGeometry::ContentSize(CPreviewSize client, CPreviewSize image, bool ready)
{
    // With nothing to show the extent equals the client, which leaves no distance to scroll.
    if (!ready) return client;
    return {std::max(client.width, image.width + 2 * kMargin), std::max(client.height, image.height + 2 * kMargin)};
}

CPreviewRect CPreviewGeometry::CentredRect(CPreviewSize content, CPreviewSize image)
{
    // An odd remainder goes to the right or bottom: 101 - 50 leaves 51, split into 25 and 26.
    const std::int32_t x = (content.width - image.width) / 2, y = (content.height - image.height) / 2;
    return {x, y, x + image.width, y + image.height};
}

CPreviewBars CPreviewGeometry::Bars(CPreviewSize target, CPreviewSize button, std::int32_t squareSize)
{
    CPreviewBars bars;
    bars.squareSize = squareSize;
    if (target.width <= 0 || target.height <= 0 || button.width <= 0 || button.height <= 0) return bars;
    // Both sides must reach the button's size; one shorter side is enough to count as scaled.
    if (target.width >= button.width && target.height >= button.height) return bars;
    bars.scaled = true;
    const double aspect = static_cast<double>(button.width) / button.height;
    // Aspects are compared in whole hundredths, so pixel rounding does not produce hairline bars:
    // 1.504 and 1.5 both become 150.
    const auto hundredths = [](double r) { return static_cast<std::int64_t>((r + 0.005) * 100); };
    const std::int64_t t = hundredths(static_cast<double>(target.width) / target.height);
    const std::int64_t b = hundredths(aspect);
    // A 200 × 100 button in a 100 × 100 target has t = 100 and b = 200, so the frame is 50 high
    // with bars of 25 above and below.
    if (t < b) bars.barY = (target.height - target.width / aspect) * 0.5;
    else if (t > b) bars.barX = (target.width - target.height * aspect) * 0.5;
    // The square grows by the factor the frame shrinks, taken from the side that limits it: size 8
    // in the example above becomes 8 * 200 / 100 = 16.
    bars.squareSize = t > b ? Trunc(0.5 + squareSize * static_cast<double>(button.height) / target.height)
                            : Trunc(0.5 + squareSize * static_cast<double>(button.width) / target.width);
    bars.squareSize = std::max(bars.squareSize, 1);
    return bars;
}

std::int32_t CPreviewGeometry::MiddleLevel(std::int32_t low, std::int32_t high)
{
    return low + Trunc(0.5 + (high - low) * 0.5);
}

std::int32_t CPreviewGeometry::FrameLevel(std::int32_t low, std::int32_t high, std::int32_t state,
                                          std::int32_t maxActive)
{
    // Also keeps maxActive - 1 from being zero in the division below.
    if (maxActive <= 1) return MiddleLevel(low, high);
    // States count from 1, so state 1 gives low. From 0 to 100 with 5 states, state 2 gives 25.
    return low + Trunc(0.5 + static_cast<double>(high - low) * (state - 1) / (maxActive - 1));
}

void CPreviewGeometry::TrackInsets(const CPreviewTrack& track, std::int32_t* horizontal, std::int32_t* vertical)
{
    // The inset is the border plus half a slider, so the pointer stands for the slider's centre. A
    // border of 4 and a slider of 20 make 14 button pixels, or 7 at half size. The max avoids
    // dividing by zero.
    const double sx = static_cast<double>(track.rect.Width()) / std::max(track.buttonWidth, 1);
    const double sy = static_cast<double>(track.rect.Height()) / std::max(track.buttonHeight, 1);
    *horizontal = Trunc(0.5 + (track.borderLeft + track.sliderWidth / 2.0) * sx);
    *vertical = Trunc(0.5 + (track.borderTop + track.sliderHeight / 2.0) * sy);
}

std::int32_t CPreviewGeometry::LevelFromPoint(const CPreviewTrack& track, std::int32_t x, std::int32_t y)
{
    std::int32_t ih = 0, iv = 0;
    TrackInsets(track, &ih, &iv);
    const double left = track.rect.left + ih, right = track.rect.right - ih;
    const double top = track.rect.top + iv, bottom = track.rect.bottom - iv;
    // Stays 0 for a direction other than 0 or 1, which then yields low.
    double t = 0;
    if (track.direction == 1) {
        // The end tests come before the division on purpose: if the insets use up the whole track,
        // left is not below right and one of the two tests catches every x. The vertical case
        // works alike.
        if (x < left) t = 0;
        else if (x >= right) t = 1;
        else t = (x - left) / (right - left);
    } else if (track.direction == 0) {
        if (y >= bottom) t = 0;
        else if (y <= top) t = 1;
        else t = (bottom - y) / (bottom - top);
    }
    return track.low + Trunc((track.high - track.low) * t + 0.5);
}

std::int32_t CPreviewGeometry::TouchMapValueAt(const CPreviewTouchMap& map, const CPreviewTrack& track, std::int32_t x,
                                               std::int32_t y)
{
    if (map.Empty() || !track.rect.Contains(x, y) || track.rect.Width() <= 0 || track.rect.Height() <= 0) return -1;
    // Maps the window pixel back to a button pixel, because the map's offsets and size are in
    // button pixels.
    const std::int32_t bx = Trunc(0.5 + static_cast<double>(x - track.rect.left) * track.buttonWidth / track.rect.Width());
    const std::int32_t by =
        Trunc(0.5 + static_cast<double>(y - track.rect.top) * track.buttonHeight / track.rect.Height());
    if (bx < map.offsetX || bx >= map.offsetX + map.width || by < map.offsetY || by >= map.offsetY + map.height)
        return -1;
    // Row 0 of the buffers is the bottom row, so the vertical position is flipped. In a map 4 wide
    // and 10 high the top left pixel has index 9 * 4 = 36.
    const std::size_t index = static_cast<std::size_t>(map.height - 1 - (by - map.offsetY)) * map.width +
                              static_cast<std::size_t>(bx - map.offsetX);
    // The buffers may be shorter than the stated dimensions; both are checked before either is
    // read.
    if (index >= map.mask.size() || index * 3 + 2 >= map.colour.size()) return -1;
    // A mask byte counts as a hit from 128 up; the value is then the third byte of the colour
    // triple.
    if (map.mask[index] <= 127) return -1;
    return map.colour[index * 3 + 2];
}

std::int32_t CPreviewGeometry::StateFromPoint(const CPreviewTrack& track, const CPreviewTouchMap& map,
                                              std::int32_t maxActive, std::int32_t displayed, std::int32_t x,
                                              std::int32_t y)
{
    double t = 0;
    const CPreviewRect& r = track.rect;
    // Uses the full rectangle, without the insets of LevelFromPoint, so state and level can differ
    // at the same point.
    if (track.direction == 1) {
        if (x < r.left) t = 0;
        else if (x >= r.right) t = 1;
        else t = static_cast<double>(x - r.left) / std::max(r.Width(), 1);
    } else if (track.direction == 0) {
        if (y >= r.bottom) t = 0;
        else if (y <= r.top) t = 1;
        else t = static_cast<double>(r.bottom - y) / std::max(r.Height(), 1);
    } else {
        const std::int32_t value = TouchMapValueAt(map, track, x, y);
        if (value < 0) {
            if (displayed > 0) return displayed;
            t = 0;
        } else {
            t = value / 255.0;
        }
    }
    // The lowest result is 1, even at t = 0. A map value of 128 with 4 states gives 2.007 + 0.5,
    // cut to 2.
    return std::max(1, Trunc(maxActive * t + 0.5));
}

std::uint32_t CPreviewGeometry::StepPeriod(std::int32_t timeTenths, std::int32_t maxActive,
                                           std::uint32_t minimumPeriod)
{
    if (maxActive < 2) return 0;
    // Tenths of a second times 100 are milliseconds, shared among one step fewer than there are
    // states: 10 tenths and 5 states give 250.
    const double period = std::trunc(timeTenths * 100.0 / (maxActive - 1) + 0.5);
    // A negative time is raised to 0 before the unsigned conversion, and the result is at least 1
    // even if the minimum is 0.
    return std::max<std::uint32_t>(static_cast<std::uint32_t>(std::max(period, 0.0)), std::max(minimumPeriod, 1u));
}

std::int32_t CPreviewGeometry::Advance(std::int32_t timeTenths, std::int32_t maxActive, std::int32_t steps,
                                       std::uint64_t elapsed)
{
    if (maxActive < 2 || steps <= 0) return 0;
    const double total = std::trunc(timeTenths * 100.0 / (maxActive - 1) * steps + 0.5);
    // Without a duration the animation is finished at once, and the division below is avoided.
    if (total <= 0) return steps;
    // The 0.1 lets a tick arrive a tenth of a step early: at 250 ms a step, 480 ms gives 1.92 +
    // 0.1 and counts as 2. The result is not capped at steps, so a late call can return more.
    return Trunc(static_cast<double>(elapsed) / total * steps + 0.1);
}
