// Colour arithmetic of the colour editors: RGB <-> hue, saturation and
// lightness (the standard HSL formulas, each value 0..1), the scaling
// between 0..1 values and the 0..255 fields, and the blend of a colour with
// an opacity over a background. Colours are 0xAARRGGBB; plain integer
// arithmetic, no shared state, so painting never waits for rendering.
#pragma once

#include <cstdint>

class CColorSpace {
public:
    // Red, green and blue of the colour (alpha ignored) to hue, saturation
    // and lightness.
    static void RGBtoHSL(std::uint32_t rgb, double* hue, double* saturation, double* lightness);
    // Hue, lightness and saturation (0..1) to an opaque colour.
    static std::uint32_t HLStoRGB_ONE(double hue, double lightness, double saturation);

    // A 0..1 value to a field: trunc(x * 255 + 0.5), 255 when that comes out
    // at 256 or more or below 0.
    static int UnitToField(double x);
    // A field to a 0..1 value: (v + 0.5) / 255 with v taken without sign,
    // held at 1.
    static double FieldToUnit(int v);

    // Each channel colour * a + background * (255 - a), divided by 255 with
    // rounding; the result is opaque. alpha is held within 0..255.
    static std::uint32_t Blend(std::uint32_t colour, std::uint32_t background, int alpha);

    static int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
    static int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
    static int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
    static int Alpha(std::uint32_t c) { return static_cast<int>(c >> 24); }
    static std::uint32_t Argb(int alpha, int red, int green, int blue)
    {
        return static_cast<std::uint32_t>(alpha & 0xFF) << 24 | static_cast<std::uint32_t>(red & 0xFF) << 16 |
               static_cast<std::uint32_t>(green & 0xFF) << 8 | static_cast<std::uint32_t>(blue & 0xFF);
    }
    // The entry of the colours nearest to the colour by red, green and blue
    // (squared distance; the first of equally near ones); -1 for none.
    static int NearestByRgb(const std::uint32_t* colours, int count, std::uint32_t colour);
};
