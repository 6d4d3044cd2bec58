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

    // What a mask needs of an effect definition, read from it once: the
    // anchor, the size of the pixel map, whether the glyph's ink is cut out
    // (asked for and the anchor inside the map) and the map's entries of
    // weight above 0, grouped by weight. An owner that builds many masks of
    // one definition (the font engine, per face, size and effect) reads it
    // once and builds every mask from the plan.
    struct Tap {
        int row;
        int column;
    };
    struct Group {
        unsigned weight;
        std::uint32_t count;  // the group's entries, following the previous group's in taps
    };
    struct Plan {
        int startX = 0;
        int startY = 0;
        int mapWidth = 0;
        int mapHeight = 0;
        bool cutOut = false;
        std::vector<Tap> taps;
        std::vector<Group> groups;
        // A map of three by three whose four corners share one weight and
        // whose four edges share one (a glow's shape; any weights, the
        // centre's too) is a ring, read with its three weights. Where the
        // processor has one (AVX2), a routine of its own makes a ring's
        // masks, with the general routine's pixels; the general routine
        // makes them when shape says General.
        enum class Shape { General, Ring };
        Shape shape = Shape::General;
        unsigned cornerWeight = 0;
        unsigned edgeWeight = 0;
        unsigned centreWeight = 0;

        // Reads the definition; false when a value cannot be read, the map
        // is empty or the memory cannot be had.
        bool read(const GfEffectDefinition& definition);
    };

    // Working memory of mask building, kept by an owner that builds many
    // masks one after another (the font engine) so that a glyph costs no
    // allocation beyond its own mask. Its working copy of the glyph holds
    // only zeros between two builds. Not shared between threads; callers
    // leave its contents alone.
    struct Scratch {
        std::vector<std::uint8_t> padded;
        std::vector<const std::uint8_t*> sources;
        // A ring's working copy, written whole for every mask (its margins
        // too), so that it needs no clearing.
        std::vector<std::uint8_t> ring;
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

    // Ends a record made by make(), whose pixels live in the same block;
    // frees the block unless it was the caller's (makeIn).
    struct Release {
        constexpr Release() noexcept : owned(true) {}
        explicit constexpr Release(bool owns) noexcept : owned(owns) {}
        void operator()(GfEffectMask* mask) const noexcept;
        bool owned;
    };
    using Made = std::unique_ptr<GfEffectMask, Release>;

    GfEffectMask() = default;
    GfEffectMask(const GfEffectMask&) = delete;
    GfEffectMask& operator=(const GfEffectMask&) = delete;

    // The mask of the glyph for the definition, its pixels in the same
    // block as the record (one allocation per glyph); null when the
    // definition has no usable pixel map or the memory cannot be had.
    static Made make(const GfGlyph& glyph, const GfEffectDefinition& definition, Scratch* scratch = nullptr);
    // The same from a plan read before.
    static Made make(const GfGlyph& glyph, const Plan& plan, Scratch* scratch = nullptr);
    // The bytes of the block make() takes for the glyph's mask (record and
    // pixels); 0 when the mask would be too large.
    static std::size_t blockBytes(const GfGlyph& glyph, const Plan& plan);
    // The mask of make() built in the caller's block of blockBytes() bytes
    // on a 16-byte boundary, which must outlive the mask; null when the
    // working memory cannot be had.
    static Made makeIn(void* block, const GfGlyph& glyph, const Plan& plan, Scratch* scratch);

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
    // Sets the geometry for the glyph; false when the mask is too large.
    bool place(const GfGlyph& glyph, const Plan& plan);
    // Writes every pixel of the buffer (width x rows bytes): the glyph
    // spread by the plan's weights and, when asked, its ink cut out of the
    // result; false when the working memory cannot be had.
    bool fill(const GfGlyph& glyph, const Plan& plan, Scratch* scratch);
    bool spread(const GfGlyph& glyph, const Plan& plan, Scratch& scratch);
};
