// The coverage mask of a glyph's text effect: the glyph's coverage spread
// by the weights of an effect definition's pixel map and, for a cut-out
// effect, thinned away where the glyph itself has ink. It is drawn before
// the glyph, at the pen position plus left and the baseline minus top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class GfEffectDefinition;
class GfGlyph;

class GfEffectMask {
public:
    static constexpr std::int32_t kRecordBytes = 28;

    GfEffectMask() = default;
    GfEffectMask(const GfEffectMask&) = delete;
    GfEffectMask& operator=(const GfEffectMask&) = delete;

    // Builds the mask of the glyph for the definition. False (and no
    // buffer) when the definition has no usable pixel map or the buffer
    // cannot be allocated. A definition whose anchor lies outside its pixel
    // map gets the spread without the cut-out, which would address pixels
    // outside the mask.
    bool build(const GfGlyph& glyph, const GfEffectDefinition& definition);

    // Frees the old buffer and allocates the given number of zero bytes;
    // false when that fails (no buffer then).
    bool sizeBuffer(std::int64_t bytes);

    std::int32_t byteSize = kRecordBytes;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t rows = 0;
    std::int32_t width = 0;
    std::int32_t pitch = 0;  // always equals width
    std::unique_ptr<std::uint8_t[]> buffer;

private:
    bool padGlyph(const GfGlyph& glyph, int mapWidth, std::unique_ptr<std::uint8_t[]>& padded,
                  std::size_t& count) const;
    // Spreads the glyph by the pixel map and, when asked, cuts the glyph's
    // ink out of the result; false when the working copy cannot be made.
    bool spread(const GfGlyph& glyph, const std::uint8_t* pixelMap, int mapWidth, int mapHeight, bool cutOut,
                int startX, int startY);
};
