// The coverage mask of a glyph's text effect: the glyph's coverage spread
// by the weights of an effect definition's pixel map and, for a cut-out
// effect, thinned away where the glyph itself has ink. It is drawn before
// the glyph, at the pen position plus left and the baseline minus top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GfEffectDefinition;
class GfGlyph;

class GfEffectMask {
public:
    static constexpr std::int32_t kRecordBytes = 28;

    // Working memory of mask building, kept by an owner that builds many
    // masks one after another (the font engine) so that a glyph costs no
    // allocation beyond its own mask. Its working copy of the glyph holds
    // only zeros between two builds; the weighted entries of the last pixel
    // map are kept, sorted by weight, for the next glyph with the same map.
    // Not shared between threads; callers leave its contents alone.
    struct Tap {
        int row;
        int column;
        unsigned weight;
    };
    struct Scratch {
        std::vector<std::uint8_t> padded;
        std::vector<Tap> taps;
        std::vector<std::uint8_t> tapMap;  // the pixel map the taps are of
        int tapMapWidth = 0;
        int tapMapHeight = 0;
    };

    // Frees the pixels unless they live in the mask's own block.
    struct BufferRelease {
        constexpr BufferRelease() noexcept : owned(true) {}
        explicit constexpr BufferRelease(bool owns) noexcept : owned(owns) {}
        void operator()(std::uint8_t* pixels) const noexcept
        {
            if (owned) delete[] pixels;
        }
        bool owned;
    };
    using Buffer = std::unique_ptr<std::uint8_t[], BufferRelease>;

    // Ends a record made by make(), whose pixels live in the same block.
    struct Release {
        void operator()(GfEffectMask* mask) const noexcept;
    };
    using Made = std::unique_ptr<GfEffectMask, Release>;

    GfEffectMask() = default;
    GfEffectMask(const GfEffectMask&) = delete;
    GfEffectMask& operator=(const GfEffectMask&) = delete;

    // The mask of the glyph for the definition, its pixels in the same
    // block as the record (one allocation per glyph); null when the
    // definition has no usable pixel map or the memory cannot be had.
    static Made make(const GfGlyph& glyph, const GfEffectDefinition& definition,
                                              Scratch* scratch = nullptr);

    // Builds the mask of the glyph for the definition. False (and no
    // buffer) when the definition has no usable pixel map or the buffer
    // cannot be allocated. A definition whose anchor lies outside its pixel
    // map gets the spread without the cut-out, which would address pixels
    // outside the mask.
    bool build(const GfGlyph& glyph, const GfEffectDefinition& definition);
    // The same with the caller's working memory (none: a temporary one).
    bool build(const GfGlyph& glyph, const GfEffectDefinition& definition, Scratch* scratch);

    std::int32_t byteSize = kRecordBytes;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t rows = 0;
    std::int32_t width = 0;
    std::int32_t pitch = 0;  // always equals width
    Buffer buffer;

private:
    struct Shape;

    // Sets the geometry for the glyph; false when the mask is too large.
    bool place(const GfGlyph& glyph, const Shape& shape);
    // Writes every pixel of the buffer (width x rows bytes); false when the
    // working memory cannot be had.
    bool fill(const GfGlyph& glyph, const Shape& shape, Scratch* scratch);
    // Spreads the glyph by the pixel map and, when asked, cuts the glyph's
    // ink out of the result, writing every pixel of the buffer; false when
    // the working memory cannot be had.
    bool spread(const GfGlyph& glyph, const std::uint8_t* pixelMap, int mapWidth, int mapHeight, bool cutOut,
                int startX, int startY, Scratch& scratch);
};
