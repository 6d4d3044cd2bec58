// The arithmetic of the button preview: the size a button is shown at, the
// bars around a scaled frame, the level and state under the pointer, the
// touch map and the animation's steps. Pure functions, no window system.
#pragma once

#include <cstdint>
#include <vector>

struct CPreviewSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const CPreviewSize&) const = default;
};

struct CPreviewRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool Contains(std::int32_t x, std::int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const CPreviewRect&) const = default;
};

// Where a frame of a button lands in a target of another aspect: the bars
// above and below (or left and right) and the checkerboard square size in
// surface pixels that looks like the configured size on screen.
struct CPreviewBars {
    bool scaled = false;          // the target is narrower or lower than the button
    double barX = 0, barY = 0;    // each side
    std::int32_t squareSize = 0;  // in surface pixels
};

// The touch map of a bar graph: colour triples and mask bytes, rows bottom-up.
struct CPreviewTouchMap {
    std::int32_t width = 0, height = 0;
    std::int32_t offsetX = 0, offsetY = 0;  // inside the button
    std::vector<std::uint8_t> colour;       // 3 bytes per pixel
    std::vector<std::uint8_t> mask;         // 1 byte per pixel
    bool Empty() const { return width <= 0 || height <= 0; }
};

// What the pointer functions need of the button.
struct CPreviewTrack {
    std::int32_t buttonWidth = 1, buttonHeight = 1;
    CPreviewRect rect;                                        // the button in the window
    std::int32_t borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
    std::int32_t sliderWidth = 0;   // width of the slider's second size pair
    std::int32_t sliderHeight = 0;  // height of the slider's first size pair
    std::int32_t low = 0, high = 0;
    std::int32_t direction = 0;     // 0 vertical, 1 horizontal, 2 touch map
};

class CPreviewGeometry {
public:
    static constexpr std::int32_t kMargin = 16;

    // The size the button is shown at for the zoom mode (0 Auto, 1..4 25 %
    // to 100 %, 5 custom percentage); never below 1 × 1 while a button is
    // given (width and height above 0 after their own minimum of 1).
    static CPreviewSize ImageSize(std::int32_t zoomMode, std::int32_t customPercent, CPreviewSize client,
                                  CPreviewSize button);
    // The scroll extent: the client, or the image plus margins when larger.
    static CPreviewSize ContentSize(CPreviewSize client, CPreviewSize image, bool ready);
    // The image centred in the content.
    static CPreviewRect CentredRect(CPreviewSize content, CPreviewSize image);
    static CPreviewBars Bars(CPreviewSize target, CPreviewSize button, std::int32_t squareSize);

    // The level of a multi-state bar graph's state n; the rest level for a
    // single active state (there is no step between states then).
    static std::int32_t FrameLevel(std::int32_t low, std::int32_t high, std::int32_t state, std::int32_t maxActive);
    static std::int32_t MiddleLevel(std::int32_t low, std::int32_t high);

    static std::int32_t LevelFromPoint(const CPreviewTrack& track, std::int32_t x, std::int32_t y);
    // The insets of the track (left/right, top/bottom) in window pixels.
    static void TrackInsets(const CPreviewTrack& track, std::int32_t* horizontal, std::int32_t* vertical);
    // -1: the point misses the map (or there is none).
    static std::int32_t TouchMapValueAt(const CPreviewTouchMap& map, const CPreviewTrack& track, std::int32_t x,
                                        std::int32_t y);
    // The state under the point; the displayed state when a touch map misses.
    static std::int32_t StateFromPoint(const CPreviewTrack& track, const CPreviewTouchMap& map, std::int32_t maxActive,
                                       std::int32_t displayed, std::int32_t x, std::int32_t y);

    // One step of an animation in milliseconds, at least the minimum period;
    // 0 when fewer than two active states give no step.
    static std::uint32_t StepPeriod(std::int32_t timeTenths, std::int32_t maxActive, std::uint32_t minimumPeriod);
    // How many states an animation has advanced after elapsed milliseconds.
    static std::int32_t Advance(std::int32_t timeTenths, std::int32_t maxActive, std::int32_t steps,
                                std::uint64_t elapsed);
};
