/*
 * Converts colours between RGB and hue, lightness and saturation, blends two colours and finds the
 * nearest in a list. RGBtoHSL and HLStoRGB_ONE are opposites, with hue, lightness and saturation
 * as fractions from 0 to 1; the latter's channels are rounded to 0..255 through UnitToField.
 */
#include "ui/properties/colour/CColorSpace.h"

#include <algorithm>
#include <cmath>

namespace {

double HueToChannel(double m1, double m2, double hue)
{
    // Wraps the hue into 0..1, since HLStoRGB_ONE shifts it by a third either way: -1/3 becomes
    // 2/3.
    hue -= std::floor(hue);
    if (hue < 1.0 / 6.0) return m1 + (m2 - m1) * hue * 6.0;
    if (hue < 0.5) return m2;
    if (hue < 2.0 / 3.0) return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
    return m1;
}

}  // namespace

void CColorSpace::RGBtoHSL(std::uint32_t rgb, double* hue, double* saturation, double* lightness)
{
    const double r = Red(rgb) / 255.0, g = Green(rgb) / 255.0, b = Blue(rgb) / 255.0;
    const double maxc = std::max({r, g, b}), minc = std::min({r, g, b});
    const double l = (minc + maxc) / 2.0;
    double h = 0.0, s = 0.0;
    // Greys keep hue and saturation 0; their span of 0 would be a divisor below.
    if (maxc != minc) {
        const double span = maxc - minc;
        s = l <= 0.5 ? span / (maxc + minc) : span / (2.0 - maxc - minc);
        const double rc = (maxc - r) / span, gc = (maxc - g) / span, bc = (maxc - b) / span;
        if (r == maxc)
            h = bc - gc;
        else if (g == maxc)
            h = 2.0 + rc - bc;
        else
            h = 4.0 + gc - rc;
        h /= 6.0;
        // Reds leaning to blue come out negative: 0xFF0080 gives about -0.084, wrapped to 0.916.
        h -= std::floor(h);
    }
    if (hue) *hue = h;
    if (saturation) *saturation = s;
    if (lightness) *lightness = l;
}

std::uint32_t CColorSpace::HLStoRGB_ONE(double hue, double lightness, double saturation)
{
    double r = lightness, g = lightness, b = lightness;
    if (saturation != 0.0) {
        const double m2 = lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
        const double m1 = 2.0 * lightness - m2;
        r = HueToChannel(m1, m2, hue + 1.0 / 3.0);
        g = HueToChannel(m1, m2, hue);
        b = HueToChannel(m1, m2, hue - 1.0 / 3.0);
    }
    return Argb(255, UnitToField(r), UnitToField(g), UnitToField(b));
}

int CColorSpace::UnitToField(double x)
{
    const double scaled = std::trunc(x * 255.0 + 0.5);
    // Written as a negation so that NaN, which fails the comparison, also gives 255 instead of
    // reaching the cast.
    if (!(scaled >= 0.0) || scaled >= 256.0) return 255;
    return static_cast<int>(scaled);
}

double CColorSpace::FieldToUnit(int v)
{
    const double unit = (static_cast<double>(static_cast<unsigned>(v)) + 0.5) / 255.0;
    // 255 gives 255.5 / 255 and is held to 1.0.
    return unit > 1.0 ? 1.0 : unit;
}

std::uint32_t CColorSpace::Blend(std::uint32_t colour, std::uint32_t background, int alpha)
{
    const int a = std::clamp(alpha, 0, 255);
    // Adding 127 rounds to the nearest: 200 over 100 at alpha 128 is 38427 / 255 = 150. At 255 the
    // result is exactly c, at 0 exactly bg.
    auto mix = [a](int c, int bg) { return (c * a + bg * (255 - a) + 127) / 255; };
    return Argb(255, mix(Red(colour), Red(background)), mix(Green(colour), Green(background)),
                mix(Blue(colour), Blue(background)));
}

int CColorSpace::NearestByRgb(const std::uint32_t* colours, int count, std::uint32_t colour)
{
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const long dr = Red(colours[i]) - Red(colour), dg = Green(colours[i]) - Green(colour),
                   db = Blue(colours[i]) - Blue(colour);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the first of equally near colours; with count 0 the result
        // stays -1.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
