// The surface kit's own font for overlay texts ("Loading...", info marks):
// one face at one pixel size, rendered anti-aliased through FreeType.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <string>

class CFGKitFont {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr std::int32_t kDefaultPixelSize = 12;

    CFGKitFont() = default;
    ~CFGKitFont();
    CFGKitFont(const CFGKitFont&) = delete;
    CFGKitFont& operator=(const CFGKitFont&) = delete;

    // Opens face 0 of a font file at a pixel height. A failure keeps the face
    // that was open before. E_INVALIDARG for an empty path or a size below 1.
    HRESULT Open(const std::string& fontFile, std::int32_t pixelSize);
    bool IsOpen() const noexcept { return m_face != nullptr; }

    // Line metrics in pixels: ascent above and descent below the baseline.
    std::int32_t Ascent() const noexcept { return m_ascent; }
    std::int32_t Descent() const noexcept { return m_descent; }
    std::int32_t LineHeight() const noexcept { return m_ascent + m_descent; }

    // Advance width of a text in pixels (Windows-1252 bytes).
    std::int32_t MeasureText(const std::string& text);

    // Calls 'plot' (x, y, coverage 1..255) for every covered pixel of the text
    // drawn with its pen starting at (x, baseline y), y growing downwards.
    void RenderText(const std::string& text, std::int32_t x, std::int32_t baseline,
                    const std::function<void(std::int32_t, std::int32_t, std::uint8_t)>& plot);

private:
    void Close() noexcept;

    void* m_library = nullptr;  // FT_Library
    void* m_face = nullptr;     // FT_Face
    std::int32_t m_ascent = 0;
    std::int32_t m_descent = 0;
};
