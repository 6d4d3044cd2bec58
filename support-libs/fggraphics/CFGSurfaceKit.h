// The surface kit: 24-bit off-screen surfaces addressed by small handles and
// the pixel operations the renderer draws with. The kit keeps shared state
// (current surface, its clip limits, graphics position, colour, text
// justification, font, attached device); every call is made with the render
// mutex held, whichever thread draws.
//
// Coordinates: x to the right, y downwards, (0, 0) the surface's top-left
// pixel. Rectangles are inclusive. Picture buffers handed to the kit are the
// renderer's buffers: 3 bytes per pixel blue, green, red, rows without padding,
// the bottom row first; alpha planes 1 byte per pixel in the same row order.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGDevice.h"
#include "support-libs/fggraphics/CFGKitFont.h"
#include "support-libs/fggraphics/CFGSurface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CFGSurfaceKit {
public:
    static constexpr std::int32_t kMaxSurfaces = 256;
    // Lines whose end points lie further out than this are not drawn (the
    // position still moves), so a wild coordinate cannot stall a drawing.
    static constexpr std::int32_t kMaxLineCoordinate = 1 << 20;

    // Largest destination a stretch to the device fills.
    static constexpr std::int64_t kMaxStretchPixels = 1ll << 28;

    // Results of AllocSurface besides a handle 0..255.
    static constexpr std::int32_t kAllocBadSize = -1;
    static constexpr std::int32_t kAllocNoHandle = -2;
    static constexpr std::int32_t kAllocNoMemory = -3;
    static constexpr std::int32_t kAllocBadDepth = -4;

    CFGSurfaceKit() = default;
    CFGSurfaceKit(const CFGSurfaceKit&) = delete;
    CFGSurfaceKit& operator=(const CFGSurfaceKit&) = delete;

    // The process-wide kit and the render mutex that guards it.
    static CFGSurfaceKit& Instance();
    static std::recursive_mutex& RenderMutex();

    // Surfaces. Only a depth of 24 bits is supported (E_INVALIDARG otherwise);
    // allocation answers a handle 0..255 or one of the negative kAlloc values.
    HRESULT SetDepth(std::int32_t bitsPerPixel) noexcept;
    std::int32_t AllocSurface(std::int32_t width, std::int32_t height);
    HRESULT FreeSurface(std::int32_t handle) noexcept;
    HRESULT SelectSurface(std::int32_t handle) noexcept;
    std::int32_t CurrentSurface() const noexcept { return m_current; }
    void ReleaseSelection() noexcept { m_current = -1; }
    CFGSurface* GetSurface(std::int32_t handle) noexcept;

    // The device for copies; null detaches. The kit does not own it.
    void AttachDevice(CFGDevice* device) noexcept { m_device = device; }
    CFGDevice* AttachedDevice() const noexcept { return m_device; }

    // Colours are 0x00RRGGBB.
    static std::uint32_t MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
    {
        return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) | blue;
    }
    void SetColor(std::uint32_t color) noexcept { m_color = color & 0x00FFFFFFu; }
    std::uint32_t GetColor() const noexcept { return m_color; }

    // Fills the whole current surface (clip not applied) or an inclusive
    // rectangle cut to the clip.
    void FillSurface() noexcept;
    void FillRect(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY) noexcept;

    // Clip limits of the current surface; with no surface selected the get
    // answers an empty rectangle (0, -1, 0, -1) and the set does nothing.
    void GetClip(std::int32_t* minX, std::int32_t* maxX, std::int32_t* minY, std::int32_t* maxY) const noexcept;
    void SetClip(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY) noexcept;

    // Graphics position and lines (both end points drawn). The dashed line
    // sets a pixel where bit 15 of the pattern is 1, the pattern turning left
    // by one bit per pixel, starting afresh with each call.
    void MoveTo(std::int32_t x, std::int32_t y) noexcept { m_x = x; m_y = y; }
    std::int32_t PositionX() const noexcept { return m_x; }
    std::int32_t PositionY() const noexcept { return m_y; }
    void LineTo(std::int32_t x, std::int32_t y) noexcept;
    void DashedLineTo(std::int32_t x, std::int32_t y, std::uint16_t pattern) noexcept;

    // Puts a picture with its lower-left corner at the graphics position.
    // With an alpha plane each channel becomes (S × a + D × (255 − a)) / 255,
    // rounded to the nearest integer: 255 puts the picture's pixel, 0 keeps
    // the surface. Rows the surface does not sample are left as they were.
    void DisplayImage(const std::uint8_t* pixels, std::int32_t width, std::int32_t height) noexcept;
    void DisplayImageAlpha(const std::uint8_t* pixels, const std::uint8_t* alpha, std::int32_t width,
                           std::int32_t height) noexcept;

    // Copies the inclusive rectangle of the source surface so that its
    // lower-left corner lands at (x, bottomY) of the destination, cut to the
    // source surface and to the destination's clip. Source and destination may
    // be the same surface, also overlapping.
    HRESULT CopyRegion(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY,
                       std::int32_t x, std::int32_t bottomY, std::int32_t source, std::int32_t destination);

    // Smooth resampling of a picture buffer or an 8-bit plane to a new size;
    // a colour buffer and its alpha plane scaled to one size stay aligned.
    static HRESULT ResampleImage(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                                 std::uint8_t* destination, std::int32_t width, std::int32_t height);
    static HRESULT ResamplePlane(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                                 std::uint8_t* destination, std::int32_t width, std::int32_t height);

    // Mixes a picture into a colour buffer through an 8-bit mask, byte by byte:
    // colour = (image × m + colour × (255 − m)) / 255, rounded to the nearest
    // integer. Both buffers hold 3 bytes per pixel, the mask 1.
    static void MixThroughMask(std::uint8_t* colour, const std::uint8_t* image, const std::uint8_t* mask,
                               std::size_t pixelCount) noexcept;

    // Writes 'pixels' copies of the blue, green, red triple from 'out' on.
    static void FillPixelTriples(std::uint8_t* out, std::size_t pixels, std::uint8_t blue, std::uint8_t green,
                                 std::uint8_t red) noexcept;

    // The alpha loops have a baseline form and one for processors with
    // 256-bit integer vectors, taken when the processor has them (the
    // default). Both give the same bytes; this switch lets tests and
    // benchmarks run the baseline form. Answers whether the wide form is used.
    static bool UseWideVectors(bool enable) noexcept;
    // The switch's state; the picture buffer compositing follows it too.
    static bool WideVectorsEnabled() noexcept;
    // Whether the processor has the wide form's vectors.
    static bool WideVectorsAvailable() noexcept;

    // One byte of every mix above: (top × weight + bottom × (255 − weight)) /
    // 255 rounded to the nearest integer (the quotient never lies exactly
    // halfway, 255 being odd). The division is the multiply-shift form
    // (n + 1 + (n >> 8)) >> 8, equal to n / 255 for every n up to 65534; the
    // mix's numerator stays at most 255 × 255 + 127.
    static constexpr std::uint8_t MixChannel(std::uint8_t top, std::uint8_t bottom, std::uint8_t weight) noexcept
    {
        const std::uint16_t n = static_cast<std::uint16_t>(top * weight + bottom * (255 - weight) + 127);
        return static_cast<std::uint8_t>((n + 1 + (n >> 8)) >> 8);
    }

    // Kit text: SelectFont opens the kit's font (DejaVu Sans unless another
    // file was set). Justification x: -1 text starts at the position, 0
    // centred on it, 1 ends there; y: -1 text bottom at the position, 0
    // centred, 1 text top there. Text is Windows-1252, drawn in the current
    // colour over a transparent background, inside the clip. PrintText reads
    // at most 'length' bytes and stops early at a NUL.
    HRESULT SetFontFile(const std::string& fontFile, std::int32_t pixelSize);
    HRESULT SelectFont();
    void SetJustify(std::int32_t xJustify, std::int32_t yJustify) noexcept;
    HRESULT PrintText(const char* text, std::int32_t length);
    std::int32_t MeasureText(const std::string& text);

    // Copies to the attached device: 1:1 with the rectangle's top-left corner
    // at (x, y) of the device, or stretched (nearest pixel) into an inclusive
    // destination rectangle. E_FAIL without a device or surface, S_FALSE
    // when the rectangle holds nothing of the surface.
    HRESULT CopyToDevice(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY,
                         std::int32_t x, std::int32_t y);
    HRESULT StretchToDevice(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY,
                            std::int32_t destMinX, std::int32_t destMaxX, std::int32_t destMinY,
                            std::int32_t destMaxY);

private:
    CFGSurface* Current() noexcept { return GetSurface(m_current); }
    void DrawLine(std::int32_t x, std::int32_t y, std::uint16_t pattern, bool dashed) noexcept;
    void PutPixel(CFGSurface& surface, std::int32_t x, std::int32_t y) noexcept;

    std::array<std::unique_ptr<CFGSurface>, kMaxSurfaces> m_surfaces;
    std::int32_t m_current = -1;
    std::int32_t m_depth = 24;
    CFGDevice* m_device = nullptr;
    std::uint32_t m_color = 0;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_xJustify = -1;
    std::int32_t m_yJustify = -1;
    std::string m_fontFile = CFGKitFont::kDefaultFontFile;
    std::int32_t m_fontSize = CFGKitFont::kDefaultPixelSize;
    CFGKitFont m_font;
};
