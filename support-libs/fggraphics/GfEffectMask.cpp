#include "support-libs/fggraphics/GfEffectMask.h"

#include "support-libs/fggraphics/GfEffectDefinition.h"
#include "support-libs/fggraphics/GfGlyph.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Processors with AVX2 run the passes 32 pixels at a time; the code for
// them is built alongside the baseline code and chosen when the program
// runs.
#define GF_EFFECT_MASK_AVX2 1
#endif

namespace {

// A 16-bit property of the definition; false when the getter fails or the
// value is not a number.
bool ReadShort(HRESULT (GfEffectDefinition::*getter)(VARIANT*, long) const,
               const GfEffectDefinition& definition, int& out)
{
    VARIANT value;
    if ((definition.*getter)(&value, 0) != S_OK) return false;
    std::int64_t number = 0;
    if (!value.GetInteger(number)) return false;
    out = static_cast<std::int16_t>(number);
    return true;
}

// The pixels of one block of the spread, and the bytes past the last mask
// pixel it may write (its blocks are whole) and read: the mask buffer has
// them spare at its end, the padded glyph behind it.
constexpr std::size_t kBlock = 16;
constexpr std::size_t kSlack = 2 * kBlock;
// The largest working copy of a glyph kept from one mask to the next.
constexpr std::size_t kKeptWorkingBytes = 1 << 20;

}  // namespace

struct GfEffectMask::Shape {
    int startX = 0;
    int startY = 0;
    int width = 0;
    int height = 0;
    bool cutout = true;
    const std::uint8_t* pixelMap = nullptr;

    // The definition's values; false when one cannot be read or the map is
    // unusable.
    bool read(const GfEffectDefinition& definition)
    {
        if (!ReadShort(&GfEffectDefinition::GetStartX, definition, startX) ||
            !ReadShort(&GfEffectDefinition::GetStartY, definition, startY) ||
            !ReadShort(&GfEffectDefinition::GetWidth, definition, width) ||
            !ReadShort(&GfEffectDefinition::GetHeight, definition, height))
            return false;
        VARIANT flag;
        if (definition.GetIsCutout(&flag, 0) == S_OK) {
            std::int64_t number = 0;
            if (flag.GetInteger(number)) cutout = number != 0;
        }
        pixelMap = definition.GetPixelMap();
        return width >= 1 && height >= 1 && pixelMap;
    }
};

void GfEffectMask::Release::operator()(GfEffectMask* mask) const noexcept
{
    if (!mask) return;
    mask->~GfEffectMask();
    ::operator delete(static_cast<void*>(mask));
}

bool GfEffectMask::place(const GfGlyph& glyph, const Shape& shape)
{
    left = glyph.left - shape.startX + 1;
    top = glyph.top + shape.startY - 1;
    width = glyph.width + shape.width - 1;
    rows = glyph.rows + shape.height - 1;
    pitch = width;
    byteSize = kRecordBytes;
    const std::int64_t bytes = static_cast<std::int64_t>(width) * rows;
    if (bytes < 0 || bytes > std::numeric_limits<std::int32_t>::max() - kRecordBytes) return false;
    byteSize = kRecordBytes + static_cast<std::int32_t>(bytes);
    return true;
}

bool GfEffectMask::fill(const GfGlyph& glyph, const Shape& shape, Scratch* scratch)
{
    const bool inked = glyph.bitmap && glyph.rows > 0 && glyph.width > 0;
    if (!inked) [[unlikely]] {
        // Nothing to spread: a mask of zeros.
        if (buffer) std::memset(buffer.get(), 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
        return true;
    }
    const bool anchorInside = shape.startX >= 1 && shape.startY >= 1 && shape.startX <= shape.width &&
                              shape.startY <= shape.height;
    const bool cutOut = shape.cutout && anchorInside;
    Scratch temporary;
    return spread(glyph, shape.pixelMap, shape.width, shape.height, cutOut, shape.startX, shape.startY,
                  scratch ? *scratch : temporary);
}

GfEffectMask::Made GfEffectMask::make(const GfGlyph& glyph, const GfEffectDefinition& definition, Scratch* scratch)
{
    Shape shape;
    if (!shape.read(definition)) return nullptr;
    GfEffectMask probe;
    if (!probe.place(glyph, shape)) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(probe.byteSize - kRecordBytes);
    // The pixels start on a 16-byte boundary behind the record.
    constexpr std::size_t kPixelsAt = (sizeof(GfEffectMask) + 15) / 16 * 16;
    void* block = ::operator new(kPixelsAt + bytes + kSlack, std::nothrow);
    if (!block) return nullptr;
    Made mask(::new (block) GfEffectMask());
    mask->place(glyph, shape);
    if (bytes > 0) mask->buffer = Buffer(static_cast<std::uint8_t*>(block) + kPixelsAt, BufferRelease(false));
    if (!mask->fill(glyph, shape, scratch)) return nullptr;
    return mask;
}

bool GfEffectMask::build(const GfGlyph& glyph, const GfEffectDefinition& definition)
{
    return build(glyph, definition, nullptr);
}

bool GfEffectMask::build(const GfGlyph& glyph, const GfEffectDefinition& definition, Scratch* scratch)
{
    Shape shape;
    if (!shape.read(definition)) return false;
    buffer.reset();
    if (!place(glyph, shape)) return false;
    const std::int64_t bytes = static_cast<std::int64_t>(width) * rows;
    if (bytes > 0) {
        buffer = Buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes) + kSlack], BufferRelease(true));
        if (!buffer) {
            byteSize = kRecordBytes;
            return false;
        }
    }
    if (!fill(glyph, shape, scratch)) {
        buffer.reset();
        byteSize = kRecordBytes;
        return false;
    }
    return true;
}

namespace {

// Mask pixel y (y = row x pitch + column) is the largest (w x v) >> 8 over
// the pixel-map entries (i, j) of weight w and the glyph pixels v at
// y - (i x pitch + j) in the padded glyph, whose zero margins stand for
// everything outside the glyph. As (w x v) >> 8 grows with v, the entries
// of one weight need only the largest of their glyph pixels and a single
// product. The mask is made in passes over all its pixels, one per run of
// at most kPassTaps entries of one weight; the first pass writes the mask,
// the others raise it. The last pass also does the cut-out when asked:
// pixel y is thinned by the glyph pixel under it, at
// y - ((sy - 1) x pitch + sx - 1), to ((255 - v) x m) >> 8 where that has
// ink (v > 0).
constexpr int kPassTaps = 4;

struct Pass {
    const std::uint8_t* sources[kPassTaps];  // the padded glyph, shifted by each tap
    unsigned weight;
};

// A pass over count mask pixels. The last block may reach into the
// buffer's spare end (and the padded glyph's margin behind it).
using PassFunction = void (*)(const Pass& pass, std::uint8_t* mask, std::size_t count, const std::uint8_t* cutSource);

#if defined(__SSE2__)

// (a x b) >> 8 for 16 bytes a and the 16-bit factors b of their low and
// high halves: a in the high byte of a 16-bit lane makes the result the
// high half of the product.
inline __m128i ScaleBytes(__m128i a, __m128i factorLow, __m128i factorHigh)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, a), factorLow);
    const __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, a), factorHigh);
    return _mm_packus_epi16(low, high);
}

inline __m128i Load(const std::uint8_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One block of kBlock mask pixels from y on, raising the mask's bytes there
// (when Raise). For the weight 255 the product is v - 1 where v > 0.
template <int Taps, bool Raise, bool Cut>
inline void PassBlock(const Pass& pass, std::size_t y, std::uint8_t* mask, __m128i factor,
                      const std::uint8_t* cutSource)
{
    __m128i largest = Load(pass.sources[0] + y);
    for (int k = 1; k < Taps; ++k) largest = _mm_max_epu8(largest, Load(pass.sources[k] + y));
    __m128i result =
        pass.weight == 255 ? _mm_subs_epu8(largest, _mm_set1_epi8(1)) : ScaleBytes(largest, factor, factor);
    if (Raise) result = _mm_max_epu8(result, Load(mask + y));
    if (Cut) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i ink = Load(cutSource + y);
        const __m128i uninked = _mm_cmpeq_epi8(ink, zero);
        const __m128i clear = _mm_xor_si128(ink, _mm_set1_epi8(static_cast<char>(0xFF)));  // 255 - v
        const __m128i thinned = ScaleBytes(result, _mm_unpacklo_epi8(clear, zero), _mm_unpackhi_epi8(clear, zero));
        result = _mm_or_si128(_mm_and_si128(uninked, result), _mm_andnot_si128(uninked, thinned));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + y), result);
}

#if defined(GF_EFFECT_MASK_AVX2)

#define GF_AVX2 __attribute__((target("avx2")))

GF_AVX2 inline __m256i ScaleBytes(__m256i a, __m256i factorLow, __m256i factorHigh)
{
    // Unpacking and packing both work within 128-bit lanes, so the bytes
    // come back in their places.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, a), factorLow);
    const __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, a), factorHigh);
    return _mm256_packus_epi16(low, high);
}

GF_AVX2 inline __m256i LoadWide(const std::uint8_t* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// A pass in blocks of 32 pixels.
template <int Taps, bool Raise, bool Cut>
GF_AVX2 void RunPassWide(const Pass& pass, std::uint8_t* mask, std::size_t count, const std::uint8_t* cutSource)
{
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(pass.weight));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(static_cast<char>(0xFF));
    const __m256i one = _mm256_set1_epi8(1);
    const bool full = pass.weight == 255;
    for (std::size_t y = 0; y < count; y += 2 * kBlock) {
        __m256i largest = LoadWide(pass.sources[0] + y);
        for (int k = 1; k < Taps; ++k) largest = _mm256_max_epu8(largest, LoadWide(pass.sources[k] + y));
        __m256i result = full ? _mm256_subs_epu8(largest, one) : ScaleBytes(largest, factor, factor);
        if (Raise) result = _mm256_max_epu8(result, LoadWide(mask + y));
        if (Cut) {
            const __m256i ink = LoadWide(cutSource + y);
            const __m256i uninked = _mm256_cmpeq_epi8(ink, zero);
            const __m256i clear = _mm256_xor_si256(ink, ones);  // 255 - v
            const __m256i thinned =
                ScaleBytes(result, _mm256_unpacklo_epi8(clear, zero), _mm256_unpackhi_epi8(clear, zero));
            result = _mm256_blendv_epi8(thinned, result, uninked);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mask + y), result);
    }
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif


template <int Taps, bool Raise, bool Cut>
[[gnu::noinline]] void RunPassNarrow(const Pass& pass, std::uint8_t* mask, std::size_t count,
                                     const std::uint8_t* cutSource)
{
    const __m128i factor = _mm_set1_epi16(static_cast<short>(pass.weight));
    for (std::size_t y = 0; y < count; y += kBlock) PassBlock<Taps, Raise, Cut>(pass, y, mask, factor, cutSource);
}

#else

template <int Taps, bool Raise, bool Cut>
void RunPassNarrow(const Pass& pass, std::uint8_t* mask, std::size_t count, const std::uint8_t* cutSource)
{
    for (std::size_t y = 0; y < count; ++y) {
        unsigned largest = pass.sources[0][y];
        for (int k = 1; k < Taps; ++k) largest = std::max<unsigned>(largest, pass.sources[k][y]);
        unsigned result = (pass.weight * largest) >> 8;
        if (Raise) result = std::max<unsigned>(result, mask[y]);
        if (Cut) {
            const unsigned ink = cutSource[y];
            if (ink != 0) result = ((255 - ink) * result) >> 8;
        }
        mask[y] = static_cast<std::uint8_t>(result);
    }
}

#endif

// The passes by number of entries (1 to kPassTaps), raising and cutting,
// at index (taps - 1) x 4 + raise x 2 + cut, chosen once for the
// processor: mask building jumps straight to the pass it runs, and its own
// code stays small (a cold glyph runs it between the font library's long
// stretches of code, which it would otherwise push out of the cache).
#define GF_PASSES_OF(Run, Taps) Run<Taps, false, false>, Run<Taps, false, true>, Run<Taps, true, false>, Run<Taps, true, true>
constexpr PassFunction kNarrowPasses[] = {GF_PASSES_OF(RunPassNarrow, 1), GF_PASSES_OF(RunPassNarrow, 2),
                                          GF_PASSES_OF(RunPassNarrow, 3), GF_PASSES_OF(RunPassNarrow, 4)};
#if defined(GF_EFFECT_MASK_AVX2)
constexpr PassFunction kWidePasses[] = {GF_PASSES_OF(RunPassWide, 1), GF_PASSES_OF(RunPassWide, 2),
                                        GF_PASSES_OF(RunPassWide, 3), GF_PASSES_OF(RunPassWide, 4)};
#endif
#undef GF_PASSES_OF
static_assert(kPassTaps == 4 && sizeof(kNarrowPasses) / sizeof(kNarrowPasses[0]) == 4 * kPassTaps,
              "one row of passes per number of entries");

const PassFunction* Passes()
{
#if defined(GF_EFFECT_MASK_AVX2)
    return HasAvx2() ? kWidePasses : kNarrowPasses;
#else
    return kNarrowPasses;
#endif
}

// Rebuilds the working memory's weighted entries for another pixel map:
// those of weight above 0, sorted by weight (then by place, so that the
// order does not depend on the sort). Off the common road: most masks of a
// run of text share their map.
void SortTaps(const std::uint8_t* pixelMap, int mapWidth, int mapHeight, std::vector<GfEffectMask::Tap>& taps)
{
    taps.clear();
    for (int i = 0; i < mapHeight; ++i)
        for (int j = 0; j < mapWidth; ++j) {
            const unsigned weight = pixelMap[static_cast<std::size_t>(i) * mapWidth + j];
            if (weight != 0) taps.push_back({i, j, weight});
        }
    std::sort(taps.begin(), taps.end(), [](const GfEffectMask::Tap& a, const GfEffectMask::Tap& b) {
        return a.weight != b.weight ? a.weight < b.weight : a.row != b.row ? a.row < b.row : a.column < b.column;
    });
}

// Copies a glyph row of a few dozen bytes in fixed-size moves instead of a
// call to memcpy per row.
inline void CopyRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes)
{
    if (bytes >= 16) {
        for (std::size_t k = 0; k + 16 <= bytes; k += 16) std::memcpy(to + k, from + k, 16);
        std::memcpy(to + bytes - 16, from + bytes - 16, 16);
    } else if (bytes >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + bytes - 8, from + bytes - 8, 8);
    } else if (bytes >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + bytes - 4, from + bytes - 4, 4);
    } else {
        for (std::size_t k = 0; k < bytes; ++k) to[k] = from[k];
    }
}

// Sizes the working copy of the glyph (new bytes are zeros) and, for
// another pixel map, sorts its weighted entries; false when the memory
// cannot be had. Off the common road.
[[gnu::noinline, gnu::cold]] bool PrepareScratch(GfEffectMask::Scratch& scratch, std::size_t paddedBytes,
                                                  bool sameMap, const std::uint8_t* pixelMap, int mapWidth,
                                                  int mapHeight)
{
    try {
        if (scratch.padded.size() < paddedBytes) scratch.padded.resize(paddedBytes);
        if (!sameMap) {
            scratch.tapMapWidth = scratch.tapMapHeight = 0;
            SortTaps(pixelMap, mapWidth, mapHeight, scratch.taps);
            scratch.tapMap.assign(pixelMap, pixelMap + static_cast<std::size_t>(mapWidth) * mapHeight);
            scratch.tapMapWidth = mapWidth;
            scratch.tapMapHeight = mapHeight;
        }
    } catch (const std::bad_alloc&) {
        scratch.tapMapWidth = scratch.tapMapHeight = 0;
        return false;
    }
    return true;
}

[[gnu::noinline, gnu::cold]] void ReleaseGiantCopy(GfEffectMask::Scratch& scratch)
{
    scratch.padded.clear();
    scratch.padded.shrink_to_fit();
}

}  // namespace

// The glyph is laid out with the mask's pitch, its row r and column c at
// front + r x pitch + c, with zeros in front of it (front = the largest tap
// offset, (eh - 1) x pitch + ew - 1), in the ew - 1 columns past its width
// and behind it (eh - 1 rows and kSlack bytes). Every tap of mask pixel y then
// reads inside the layout, and a glyph pixel outside the glyph (left of it:
// the zero columns of the row above; right, above or below it: the zero
// columns and margins) reads as 0. The working copy is all zeros between
// two masks, so only the glyph's rows are copied in, and cleared after.
bool GfEffectMask::spread(const GfGlyph& glyph, const std::uint8_t* pixelMap, int mapWidth, int mapHeight,
                          bool cutOut, int startX, int startY, Scratch& scratch)
{
    if (!glyph.bitmap || !buffer || glyph.rows <= 0 || glyph.width <= 0) return true;  // nothing to spread
    const std::size_t rowBytes = static_cast<std::size_t>(pitch);
    const std::size_t glyphWidth = static_cast<std::size_t>(glyph.width);
    const std::size_t front = static_cast<std::size_t>(mapHeight - 1) * rowBytes + static_cast<std::size_t>(mapWidth - 1);
    const std::size_t body = static_cast<std::size_t>(glyph.rows) * rowBytes;
    const std::size_t back = static_cast<std::size_t>(mapHeight - 1) * rowBytes + kSlack;
    const std::size_t mapBytes = static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight);
    const bool sameMap = scratch.tapMapWidth == mapWidth && scratch.tapMapHeight == mapHeight &&
                         scratch.tapMap.size() == mapBytes && std::memcmp(scratch.tapMap.data(), pixelMap, mapBytes) == 0;
    if ((scratch.padded.size() < front + body + back || !sameMap) &&
        !PrepareScratch(scratch, front + body + back, sameMap, pixelMap, mapWidth, mapHeight)) [[unlikely]]
        return false;

    std::uint8_t* const origin = scratch.padded.data() + front;
    // The glyph read into locals: the copies could alias it otherwise.
    const std::uint8_t* from = glyph.bitmap.get();
    const std::size_t fromPitch = static_cast<std::size_t>(glyph.pitch);
    std::uint8_t* to = origin;
    for (int r = glyph.rows; r > 0; --r, from += fromPitch, to += rowBytes) CopyRow(to, from, glyphWidth);

    std::uint8_t* const mask = buffer.get();
    const std::size_t count = static_cast<std::size_t>(rows) * rowBytes;
    const std::uint8_t* const cutSource = origin - (static_cast<std::int64_t>(startY - 1) * pitch + (startX - 1));
    const std::vector<Tap>& taps = scratch.taps;
    if (taps.empty()) std::memset(mask, 0, count);  // no weight: nothing spreads, nothing to cut
    const PassFunction* const passes = Passes();
    bool raise = false;
    for (std::size_t t = 0; t < taps.size();) {
        Pass pass{};
        pass.weight = taps[t].weight;
        int used = 0;
        for (; used < kPassTaps && t < taps.size() && taps[t].weight == pass.weight; ++used, ++t)
            pass.sources[used] = origin - (static_cast<std::ptrdiff_t>(taps[t].row) * pitch + taps[t].column);
        const bool cut = cutOut && t == taps.size();
        passes[(used - 1) * 4 + (raise ? 2 : 0) + (cut ? 1 : 0)](pass, mask, count, cutSource);
        raise = true;
    }

    if (scratch.padded.size() > kKeptWorkingBytes) [[unlikely]]
        ReleaseGiantCopy(scratch);  // a rare giant glyph: its working copy is not kept for the next
    else
        std::memset(origin, 0, body);
    return true;
}
