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
// Processors with AVX2 make the mask 32 pixels a block; the code for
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

// The pixels of one block of the spread.
constexpr std::size_t kBlock = 16;
// The pass works in strips of four blocks (of 32 pixels with AVX2), then
// in single blocks; the last block of a mask may read that far past its
// last pixel, which the padded glyph has to spare behind it. The mask
// itself is written only up to its last pixel.
constexpr std::size_t kStripBlocks = 4;
constexpr std::size_t kSlack = 2 * kBlock;
// The largest working copy of a glyph kept from one mask to the next.
constexpr std::size_t kKeptWorkingBytes = 1 << 20;

}  // namespace

bool GfEffectMask::Plan::read(const GfEffectDefinition& definition)
{
    taps.clear();
    groups.clear();
    shape = Shape::General;
    int x = 0, y = 0, w = 0, h = 0;
    if (!ReadShort(&GfEffectDefinition::GetStartX, definition, x) ||
        !ReadShort(&GfEffectDefinition::GetStartY, definition, y) ||
        !ReadShort(&GfEffectDefinition::GetWidth, definition, w) ||
        !ReadShort(&GfEffectDefinition::GetHeight, definition, h))
        return false;
    bool cutout = true;
    VARIANT flag;
    if (definition.GetIsCutout(&flag, 0) == S_OK) {
        std::int64_t number = 0;
        if (flag.GetInteger(number)) cutout = number != 0;
    }
    const std::uint8_t* const pixelMap = definition.GetPixelMap();
    if (w < 1 || h < 1 || !pixelMap) return false;
    startX = x;
    startY = y;
    mapWidth = w;
    mapHeight = h;
    // An anchor outside the map would address pixels outside the mask.
    cutOut = cutout && x >= 1 && y >= 1 && x <= w && y <= h;
    // The entries of weight above 0, sorted by weight (then by place, so
    // that the order does not depend on the sort), and their groups.
    struct Entry {
        unsigned weight;
        Tap tap;
    };
    try {
        std::vector<Entry> entries;
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j) {
                const unsigned weight = pixelMap[static_cast<std::size_t>(i) * w + j];
                if (weight != 0) entries.push_back({weight, {i, j}});
            }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.weight != b.weight        ? a.weight < b.weight
                   : a.tap.row != b.tap.row ? a.tap.row < b.tap.row
                                            : a.tap.column < b.tap.column;
        });
        taps.reserve(entries.size());
        for (const Entry& entry : entries) {
            if (groups.empty() || groups.back().weight != entry.weight) groups.push_back({entry.weight, 0});
            ++groups.back().count;
            taps.push_back(entry.tap);
        }
    } catch (const std::bad_alloc&) {
        taps.clear();
        groups.clear();
        return false;
    }
    const std::uint8_t* const m = pixelMap;
    if (w == 3 && h == 3 && m[0] == m[2] && m[0] == m[6] && m[0] == m[8] && m[1] == m[3] && m[1] == m[5] &&
        m[1] == m[7]) {
        shape = Shape::Ring;
        cornerWeight = m[0];
        edgeWeight = m[1];
        centreWeight = m[4];
    }
    return true;
}

void GfEffectMask::Release::operator()(GfEffectMask* mask) const noexcept
{
    if (!mask) return;
    mask->~GfEffectMask();
    if (owned) ::operator delete(static_cast<void*>(mask));
}

// place and fill are built into make and build: a cold glyph runs one
// stretch of code for its mask.
[[gnu::always_inline]] inline bool GfEffectMask::place(const GfGlyph& glyph, const Plan& plan)
{
    left = glyph.left - plan.startX + 1;
    top = glyph.top + plan.startY - 1;
    width = glyph.width + plan.mapWidth - 1;
    rows = glyph.rows + plan.mapHeight - 1;
    pitch = width;
    byteSize = kRecordBytes;
    const std::int64_t bytes = static_cast<std::int64_t>(width) * rows;
    if (bytes < 0 || bytes > std::numeric_limits<std::int32_t>::max() - kRecordBytes) return false;
    byteSize = kRecordBytes + static_cast<std::int32_t>(bytes);
    return true;
}

[[gnu::always_inline]] inline bool GfEffectMask::fill(const GfGlyph& glyph, const Plan& plan, Scratch* scratch)
{
    const bool inked = glyph.bitmap && glyph.rows > 0 && glyph.width > 0;
    if (!inked) [[unlikely]] {
        // Nothing to spread: a mask of zeros.
        if (buffer) std::memset(buffer.get(), 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
        return true;
    }
    if (scratch) return spread(glyph, plan, *scratch);
    Scratch temporary;
    return spread(glyph, plan, temporary);
}

GfEffectMask::Made GfEffectMask::make(const GfGlyph& glyph, const GfEffectDefinition& definition, Scratch* scratch)
{
    Plan plan;
    if (!plan.read(definition)) return nullptr;
    return make(glyph, plan, scratch);
}

namespace {

// The pixels start on a 16-byte boundary behind the record.
constexpr std::size_t kPixelsAt = (sizeof(GfEffectMask) + 15) / 16 * 16;

}  // namespace

std::size_t GfEffectMask::blockBytes(const GfGlyph& glyph, const Plan& plan)
{
    GfEffectMask probe;
    if (!probe.place(glyph, plan)) return 0;
    return kPixelsAt + static_cast<std::size_t>(probe.byteSize - kRecordBytes);
}

GfEffectMask::Made GfEffectMask::make(const GfGlyph& glyph, const Plan& plan, Scratch* scratch)
{
    const std::size_t bytes = blockBytes(glyph, plan);
    if (bytes == 0) return nullptr;
    void* block = ::operator new(bytes, std::nothrow);
    if (!block) return nullptr;
    Made mask = makeIn(block, glyph, plan, scratch);
    if (!mask) {
        ::operator delete(block);
        return nullptr;
    }
    // The block is the mask's own.
    return Made(mask.release(), Release(true));
}

GfEffectMask::Made GfEffectMask::makeIn(void* block, const GfGlyph& glyph, const Plan& plan, Scratch* scratch)
{
    Made mask(::new (block) GfEffectMask(), Release(false));
    mask->place(glyph, plan);
    if (mask->byteSize > kRecordBytes)
        mask->buffer = Buffer(static_cast<std::uint8_t*>(block) + kPixelsAt, BufferRelease(false));
    if (!mask->fill(glyph, plan, scratch)) return nullptr;
    return mask;
}

bool GfEffectMask::build(const GfGlyph& glyph, const GfEffectDefinition& definition)
{
    return build(glyph, definition, nullptr);
}

bool GfEffectMask::build(const GfGlyph& glyph, const GfEffectDefinition& definition, Scratch* scratch)
{
    Plan plan;
    if (!plan.read(definition)) return false;
    buffer.reset();
    if (!place(glyph, plan)) return false;
    const std::int64_t bytes = static_cast<std::int64_t>(width) * rows;
    if (bytes > 0) {
        buffer = Buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)], BufferRelease(true));
        if (!buffer) {
            byteSize = kRecordBytes;
            return false;
        }
    }
    if (!fill(glyph, plan, scratch)) {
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
// product. The mask is made in one pass over its pixels, block after
// block, each block taking every group of entries in turn, so that no
// mask pixel is stored twice. The pass also does the cut-out when asked:
// pixel y is thinned by the glyph pixel under it, at
// y - ((sy - 1) x pitch + sx - 1), to ((255 - v) x m) >> 8 where that has
// ink (v > 0).
struct SpreadJob {
    const std::uint8_t* const* sources;  // the padded glyph, shifted by each entry, group after group
    const GfEffectMask::Group* groups;
    std::size_t groupCount;
    const std::uint8_t* cutSource;   // null: no cut-out
};

// Makes every mask pixel (count of them) and writes them to mask; reads
// at most kSlack bytes past the last pixel of each source.
using SpreadFunction = void (*)(const SpreadJob& job, std::uint8_t* mask, std::size_t count);

// A ring's mask: the glyph pixels under the four corners, the four edges
// and the centre of the map, the largest of each part weighed once. The
// map is three by three, so mask pixel y reads the padded glyph at y, y - 1
// and y - 2 of its own row and of the two rows above it: three row
// pointers serve every tap.
struct RingJob {
    const std::uint8_t* glyph;  // the glyph's rows, copied into the padded glyph first
    std::size_t glyphPitch;
    std::size_t glyphWidth;
    std::size_t glyphRows;
    std::uint8_t* origin;  // the padded glyph's first pixel
    std::size_t pitch;
    const std::uint8_t* cutSource;  // null: no cut-out
    unsigned cornerWeight;
    unsigned edgeWeight;
    unsigned centreWeight;
};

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

// N blocks of 16 mask pixels from y on, written to out: each group of
// entries is taken for all N blocks at once, its entries read once for all
// of them (three a turn, so that the loop's own work stays small beside
// theirs), and the results stay in registers. For the weight 255 the
// product is v - 1 where v > 0.
template <int N>
[[gnu::always_inline]] inline void Strip(const SpreadJob& job, std::size_t y, std::uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i result[N];
    for (int b = 0; b < N; ++b) result[b] = zero;
    const std::uint8_t* const* source = job.sources;
    const GfEffectMask::Group* const groupsEnd = job.groups + job.groupCount;
    for (const GfEffectMask::Group* group = job.groups; group != groupsEnd; ++group) {
        const std::uint8_t* const* const sourcesEnd = source + group->count;
        __m128i largest[N];
        const std::uint8_t* at = *source++ + y;
        for (int b = 0; b < N; ++b) largest[b] = Load(at + b * kBlock);
        for (; sourcesEnd - source >= 3; source += 3) {
            const std::uint8_t* const at0 = source[0] + y;
            const std::uint8_t* const at1 = source[1] + y;
            const std::uint8_t* const at2 = source[2] + y;
            for (int b = 0; b < N; ++b)
                largest[b] = _mm_max_epu8(_mm_max_epu8(largest[b], Load(at0 + b * kBlock)),
                                          _mm_max_epu8(Load(at1 + b * kBlock), Load(at2 + b * kBlock)));
        }
        for (; source != sourcesEnd; ++source) {
            at = *source + y;
            for (int b = 0; b < N; ++b) largest[b] = _mm_max_epu8(largest[b], Load(at + b * kBlock));
        }
        const unsigned weight = group->weight;
        if (weight == 255) {
            const __m128i one = _mm_set1_epi8(1);
            for (int b = 0; b < N; ++b) result[b] = _mm_max_epu8(result[b], _mm_subs_epu8(largest[b], one));
        } else {
            const __m128i factor = _mm_set1_epi16(static_cast<short>(weight));
            for (int b = 0; b < N; ++b) result[b] = _mm_max_epu8(result[b], ScaleBytes(largest[b], factor, factor));
        }
    }
    if (job.cutSource) {
        const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
        for (int b = 0; b < N; ++b) {
            const __m128i ink = Load(job.cutSource + y + b * kBlock);
            const __m128i uninked = _mm_cmpeq_epi8(ink, zero);
            const __m128i clear = _mm_xor_si128(ink, ones);  // 255 - v
            const __m128i thinned =
                ScaleBytes(result[b], _mm_unpacklo_epi8(clear, zero), _mm_unpackhi_epi8(clear, zero));
            result[b] = _mm_or_si128(_mm_and_si128(uninked, result[b]), _mm_andnot_si128(uninked, thinned));
        }
    }
    for (int b = 0; b < N; ++b) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b * kBlock), result[b]);
}

// Every mask pixel: strips of kStripBlocks blocks, then single blocks, the
// last, partial one made aside and only its pixels copied.
[[gnu::noinline]] void Spread(const SpreadJob& job, std::uint8_t* mask, std::size_t count)
{
    std::size_t y = 0;
    for (; y + kStripBlocks * kBlock <= count; y += kStripBlocks * kBlock) Strip<kStripBlocks>(job, y, mask + y);
    for (; y + kBlock <= count; y += kBlock) Strip<1>(job, y, mask + y);
    if (y < count) {
        alignas(16) std::uint8_t last[kBlock];
        Strip<1>(job, y, last);
        std::memcpy(mask + y, last, count - y);
    }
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

constexpr std::size_t kWide = 2 * kBlock;

// The largest glyph pixels of one group's entries for N blocks of 32
// from y on; source points at the group's first entry and is left behind
// its last.
template <int N>
[[gnu::always_inline]] GF_AVX2 inline void LargestWide(const std::uint8_t* const*& source, std::uint32_t count,
                                                       std::size_t y, __m256i* largest)
{
    const std::uint8_t* const* const sourcesEnd = source + count;
    const std::uint8_t* at = *source++ + y;
    for (int b = 0; b < N; ++b) largest[b] = LoadWide(at + b * kWide);
    for (; sourcesEnd - source >= 3; source += 3) {
        const std::uint8_t* const at0 = source[0] + y;
        const std::uint8_t* const at1 = source[1] + y;
        const std::uint8_t* const at2 = source[2] + y;
        for (int b = 0; b < N; ++b)
            largest[b] = _mm256_max_epu8(_mm256_max_epu8(largest[b], LoadWide(at0 + b * kWide)),
                                         _mm256_max_epu8(LoadWide(at1 + b * kWide), LoadWide(at2 + b * kWide)));
    }
    for (; source != sourcesEnd; ++source) {
        at = *source + y;
        for (int b = 0; b < N; ++b) largest[b] = _mm256_max_epu8(largest[b], LoadWide(at + b * kWide));
    }
}

// (w x v) >> 8 of the largest pixels v, in place.
template <int N>
[[gnu::always_inline]] GF_AVX2 inline void WeighWide(unsigned weight, __m256i* largest)
{
    if (weight == 255) {
        const __m256i one = _mm256_set1_epi8(1);
        for (int b = 0; b < N; ++b) largest[b] = _mm256_subs_epu8(largest[b], one);
    } else {
        const __m256i factor = _mm256_set1_epi16(static_cast<short>(weight));
        for (int b = 0; b < N; ++b) largest[b] = ScaleBytes(largest[b], factor, factor);
    }
}

// N blocks of 32 mask pixels from y on, as Strip makes blocks of 16. The
// job comes in by value, so that the stores to out (bytes, which could be
// anything) do not make the compiler read it anew for every strip; the
// first group's products are the results' start.
template <int N>
[[gnu::always_inline]] GF_AVX2 inline void StripWide(const std::uint8_t* const* sources,
                                                     const GfEffectMask::Group* groups,
                                                     const GfEffectMask::Group* groupsEnd,
                                                     const std::uint8_t* cutSource, std::size_t y, std::uint8_t* out)
{
    __m256i result[N];
    const std::uint8_t* const* source = sources;
    LargestWide<N>(source, groups->count, y, result);
    WeighWide<N>(groups->weight, result);
    for (const GfEffectMask::Group* group = groups + 1; group != groupsEnd; ++group) {
        __m256i largest[N];
        LargestWide<N>(source, group->count, y, largest);
        WeighWide<N>(group->weight, largest);
        for (int b = 0; b < N; ++b) result[b] = _mm256_max_epu8(result[b], largest[b]);
    }
    if (cutSource) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i ones = _mm256_set1_epi8(static_cast<char>(0xFF));
        for (int b = 0; b < N; ++b) {
            const __m256i ink = LoadWide(cutSource + y + b * kWide);
            const __m256i uninked = _mm256_cmpeq_epi8(ink, zero);
            const __m256i clear = _mm256_xor_si256(ink, ones);  // 255 - v
            const __m256i thinned =
                ScaleBytes(result[b], _mm256_unpacklo_epi8(clear, zero), _mm256_unpackhi_epi8(clear, zero));
            result[b] = _mm256_blendv_epi8(thinned, result[b], uninked);
        }
    }
    for (int b = 0; b < N; ++b) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b * kWide), result[b]);
}

// Every mask pixel, as Spread makes them, in blocks of 32 (the job has at
// least one group).
[[gnu::noinline]] GF_AVX2 void SpreadWide(const SpreadJob& job, std::uint8_t* mask, std::size_t count)
{
    const std::uint8_t* const* const sources = job.sources;
    const GfEffectMask::Group* const groups = job.groups;
    const GfEffectMask::Group* const groupsEnd = job.groups + job.groupCount;
    const std::uint8_t* const cutSource = job.cutSource;
    std::size_t y = 0;
    for (; y + kStripBlocks * kWide <= count; y += kStripBlocks * kWide)
        StripWide<kStripBlocks>(sources, groups, groupsEnd, cutSource, y, mask + y);
    for (; y + kWide <= count; y += kWide) StripWide<1>(sources, groups, groupsEnd, cutSource, y, mask + y);
    if (y < count) {
        alignas(32) std::uint8_t last[kWide];
        StripWide<1>(sources, groups, groupsEnd, cutSource, y, last);
        std::memcpy(mask + y, last, count - y);
    }
}

struct RingFactors {
    __m256i corner;
    __m256i edge;
    __m256i centre;
};

// 32 mask pixels from y on.
template <bool CentreFull, bool Cut>
[[gnu::always_inline]] GF_AVX2 inline __m256i RingBlock(const std::uint8_t* row0, std::size_t pitch,
                                                        const std::uint8_t* cutSource, const RingFactors& factors,
                                                        std::size_t y)
{
    const std::uint8_t* const at0 = row0 + y;
    const std::uint8_t* const at1 = at0 - pitch;
    const std::uint8_t* const at2 = at1 - pitch;
    const __m256i corners = _mm256_max_epu8(_mm256_max_epu8(LoadWide(at0), LoadWide(at0 - 2)),
                                            _mm256_max_epu8(LoadWide(at2), LoadWide(at2 - 2)));
    const __m256i edges = _mm256_max_epu8(_mm256_max_epu8(LoadWide(at0 - 1), LoadWide(at2 - 1)),
                                          _mm256_max_epu8(LoadWide(at1), LoadWide(at1 - 2)));
    const __m256i centre = LoadWide(at1 - 1);
    const __m256i weighedCentre = CentreFull ? _mm256_subs_epu8(centre, _mm256_set1_epi8(1))
                                             : ScaleBytes(centre, factors.centre, factors.centre);
    __m256i result = _mm256_max_epu8(
        _mm256_max_epu8(ScaleBytes(corners, factors.corner, factors.corner), ScaleBytes(edges, factors.edge, factors.edge)),
        weighedCentre);
    if (Cut) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i ink = LoadWide(cutSource + y);
        const __m256i uninked = _mm256_cmpeq_epi8(ink, zero);
        const __m256i clear = _mm256_xor_si256(ink, _mm256_set1_epi8(static_cast<char>(0xFF)));  // 255 - v
        const __m256i thinned =
            ScaleBytes(result, _mm256_unpacklo_epi8(clear, zero), _mm256_unpackhi_epi8(clear, zero));
        result = _mm256_blendv_epi8(thinned, result, uninked);
    }
    return result;
}

GF_AVX2 inline void StoreWide(std::uint8_t* at, __m256i value)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), value);
}

// Every pixel of a ring's mask, two blocks a turn. A mask of at least one
// block ends on a block laid over the end of the one before: its pixels
// come out the same where the two overlap.
template <bool CentreFull, bool Cut>
[[gnu::always_inline]] GF_AVX2 inline void SpreadRingWith(const RingJob& job, std::uint8_t* mask, std::size_t count)
{
    const std::uint8_t* const row0 = job.origin;
    const std::size_t pitch = job.pitch;
    const std::uint8_t* const cutSource = job.cutSource;
    RingFactors factors;
    factors.corner = _mm256_set1_epi16(static_cast<short>(job.cornerWeight));
    factors.edge = _mm256_set1_epi16(static_cast<short>(job.edgeWeight));
    factors.centre = _mm256_set1_epi16(static_cast<short>(job.centreWeight));
    if (count < kWide) {
        alignas(32) std::uint8_t last[kWide];
        StoreWide(last, RingBlock<CentreFull, Cut>(row0, pitch, cutSource, factors, 0));
        std::memcpy(mask, last, count);
        return;
    }
    std::size_t y = 0;
    for (; y + 2 * kWide <= count; y += 2 * kWide) {
        const __m256i first = RingBlock<CentreFull, Cut>(row0, pitch, cutSource, factors, y);
        const __m256i second = RingBlock<CentreFull, Cut>(row0, pitch, cutSource, factors, y + kWide);
        StoreWide(mask + y, first);
        StoreWide(mask + y + kWide, second);
    }
    if (y + kWide <= count) {
        StoreWide(mask + y, RingBlock<CentreFull, Cut>(row0, pitch, cutSource, factors, y));
        y += kWide;
    }
    if (y < count) StoreWide(mask + count - kWide, RingBlock<CentreFull, Cut>(row0, pitch, cutSource, factors, count - kWide));
}

// Copies a glyph row in moves of 32 bytes (16 for a narrow glyph), the
// last one laid over the end of the one before.
[[gnu::always_inline]] GF_AVX2 inline void CopyRowWide(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes)
{
    if (bytes >= kWide) {
        for (std::size_t k = 0; k + kWide < bytes; k += kWide) StoreWide(to + k, LoadWide(from + k));
        StoreWide(to + bytes - kWide, LoadWide(from + bytes - kWide));
    } else if (bytes >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + bytes - 16, from + bytes - 16, 16);
    } else {
        CopyRow(to, from, bytes);
    }
}

// Zeros over bytes bytes from at on.
[[gnu::always_inline]] GF_AVX2 inline void ZeroWide(std::uint8_t* at, std::size_t bytes)
{
    if (bytes < kWide) {
        std::memset(at, 0, bytes);
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t k = 0; k + kWide < bytes; k += kWide) StoreWide(at + k, zero);
    StoreWide(at + bytes - kWide, zero);
}

// The padded glyph written whole (the two zero rows and columns in front
// of the glyph, its rows, each followed by its two zero columns, and the
// zeros behind it), then every pixel of a ring's mask, in blocks of 32.
[[gnu::noinline]] GF_AVX2 void SpreadRingWide(const RingJob& job, std::uint8_t* mask, std::size_t count)
{
    {
        // The job read into locals: the copies could alias it otherwise.
        const std::uint8_t* from = job.glyph;
        std::uint8_t* to = job.origin;
        const std::size_t width = job.glyphWidth;
        const std::size_t fromPitch = job.glyphPitch;
        const std::size_t toPitch = job.pitch;
        const std::size_t margin = 2 * toPitch;
        ZeroWide(to - margin - 2, margin + 2);
        const std::uint16_t noInk = 0;
        std::size_t r = job.glyphRows;
        if (width >= kWide && width <= 2 * kWide - 2 && r > 1) {
            // The common width of a large glyph: the first row as any, each
            // row after it in two moves, the first of them taken from two
            // bytes before the row, those two bytes (the end of the row
            // above) turned into the zero columns behind the row above.
            CopyRowWide(to, from, width);
            from += fromPitch;
            to += toPitch;
            const __m256i keep = _mm256_set_epi64x(-1, -1, -1, static_cast<long long>(~0xFFFFull));
            for (--r; r > 0; --r, from += fromPitch, to += toPitch) {
                const __m256i head = _mm256_and_si256(LoadWide(from - 2), keep);
                const __m256i tail = LoadWide(from + width - kWide);
                StoreWide(to - 2, head);
                StoreWide(to + width - kWide, tail);
            }
        } else {
            for (; r > 0; --r, from += fromPitch, to += toPitch) {
                CopyRowWide(to, from, width);
                std::memcpy(to + width, &noInk, 2);
            }
        }
        // The last row's zero columns, then the zeros behind the glyph.
        std::memcpy(to - 2, &noInk, 2);
        ZeroWide(to, margin + kSlack);
    }
    if (job.centreWeight == 255) {
        if (job.cutSource) SpreadRingWith<true, true>(job, mask, count);
        else SpreadRingWith<true, false>(job, mask, count);
    } else {
        if (job.cutSource) SpreadRingWith<false, true>(job, mask, count);
        else SpreadRingWith<false, false>(job, mask, count);
    }
}

#endif

#else

// Every mask pixel, one after the other.
void Spread(const SpreadJob& job, std::uint8_t* mask, std::size_t count)
{
    for (std::size_t y = 0; y < count; ++y) {
        unsigned result = 0;
        const std::uint8_t* const* source = job.sources;
        for (std::size_t g = 0; g < job.groupCount; ++g) {
            unsigned largest = 0;
            for (std::uint32_t k = 0; k < job.groups[g].count; ++k)
                largest = std::max<unsigned>(largest, source[k][y]);
            source += job.groups[g].count;
            result = std::max(result, (job.groups[g].weight * largest) >> 8);
        }
        if (job.cutSource) {
            const unsigned ink = job.cutSource[y];
            if (ink != 0) result = ((255 - ink) * result) >> 8;
        }
        mask[y] = static_cast<std::uint8_t>(result);
    }
}

#endif

// The spread for the processor, chosen once: with AVX2 its blocks are of
// 32 pixels. It is one short stretch of code, so that mask building keeps
// its code small (a cold glyph runs it between the font library's long
// stretches of code, which it would otherwise push out of the cache).
SpreadFunction ChooseSpread()
{
#if defined(GF_EFFECT_MASK_AVX2)
    if (__builtin_cpu_supports("avx2")) return SpreadWide;
#endif
    return Spread;
}

using RingFunction = void (*)(const RingJob& job, std::uint8_t* mask, std::size_t count);

// The ring's own routine where the processor has one (AVX2); null
// otherwise, and the general spread makes its masks.
RingFunction ChooseRing()
{
#if defined(GF_EFFECT_MASK_AVX2)
    if (__builtin_cpu_supports("avx2")) return SpreadRingWide;
#endif
    return nullptr;
}

// Sizes the working copy of the glyph (new bytes are zeros) and the list
// of shifted sources; false when the memory cannot be had. Off the common
// road.
[[gnu::noinline, gnu::cold]] bool PrepareScratch(GfEffectMask::Scratch& scratch, std::size_t paddedBytes,
                                                  std::size_t taps)
{
    try {
        if (scratch.padded.size() < paddedBytes) scratch.padded.resize(paddedBytes);
        if (scratch.sources.size() < taps) scratch.sources.resize(taps);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

[[gnu::noinline, gnu::cold]] bool PrepareRing(GfEffectMask::Scratch& scratch, std::size_t bytes)
{
    try {
        scratch.ring.resize(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

[[gnu::noinline, gnu::cold]] void ReleaseGiantRing(GfEffectMask::Scratch& scratch)
{
    scratch.ring.clear();
    scratch.ring.shrink_to_fit();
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
bool GfEffectMask::spread(const GfGlyph& glyph, const Plan& plan, Scratch& scratch)
{
    if (!glyph.bitmap || !buffer || glyph.rows <= 0 || glyph.width <= 0) return true;  // nothing to spread
    std::uint8_t* const mask = buffer.get();
    const std::size_t rowBytes = static_cast<std::size_t>(pitch);
    const std::size_t count = static_cast<std::size_t>(rows) * rowBytes;  // the mask's pixels
    const std::size_t tapCount = plan.taps.size();
    if (tapCount == 0) {
        std::memset(mask, 0, count);  // no weight: nothing spreads, nothing to cut
        return true;
    }
    const std::size_t glyphWidth = static_cast<std::size_t>(glyph.width);
    const std::size_t front =
        static_cast<std::size_t>(plan.mapHeight - 1) * rowBytes + static_cast<std::size_t>(plan.mapWidth - 1);
    const std::size_t body = static_cast<std::size_t>(glyph.rows) * rowBytes;
    const std::size_t back = static_cast<std::size_t>(plan.mapHeight - 1) * rowBytes + kSlack;
    // The glyph read into locals: the copies could alias it otherwise.
    const std::uint8_t* const from = glyph.bitmap.get();
    const std::size_t fromPitch = static_cast<std::size_t>(glyph.pitch);
    const std::ptrdiff_t cutOffset = static_cast<std::ptrdiff_t>(plan.startY - 1) * pitch + (plan.startX - 1);

    static const RingFunction ringPixels = ChooseRing();
    if (plan.shape == Plan::Shape::Ring && ringPixels) {
        if (scratch.ring.size() < front + body + back && !PrepareRing(scratch, front + body + back)) [[unlikely]]
            return false;
        RingJob ring;
        ring.glyph = from;
        ring.glyphPitch = fromPitch;
        ring.glyphWidth = glyphWidth;
        ring.glyphRows = static_cast<std::size_t>(glyph.rows);
        ring.origin = scratch.ring.data() + front;
        ring.pitch = rowBytes;
        ring.cutSource = plan.cutOut ? ring.origin - cutOffset : nullptr;
        ring.cornerWeight = plan.cornerWeight;
        ring.edgeWeight = plan.edgeWeight;
        ring.centreWeight = plan.centreWeight;
        ringPixels(ring, mask, count);
        if (scratch.ring.size() > kKeptWorkingBytes) [[unlikely]]
            ReleaseGiantRing(scratch);  // a rare giant glyph: its working copy is not kept for the next
        return true;
    }

    if ((scratch.padded.size() < front + body + back || scratch.sources.size() < tapCount) &&
        !PrepareScratch(scratch, front + body + back, tapCount)) [[unlikely]]
        return false;
    std::uint8_t* const origin = scratch.padded.data() + front;
    const std::uint8_t* rowFrom = from;
    std::uint8_t* to = origin;
    for (int r = glyph.rows; r > 0; --r, rowFrom += fromPitch, to += rowBytes) CopyRow(to, rowFrom, glyphWidth);

    const std::uint8_t** const sources = scratch.sources.data();
    const Tap* const taps = plan.taps.data();
    for (std::size_t t = 0; t < tapCount; ++t)
        sources[t] = origin - (static_cast<std::ptrdiff_t>(taps[t].row) * pitch + taps[t].column);
    SpreadJob job;
    job.sources = sources;
    job.groups = plan.groups.data();
    job.groupCount = plan.groups.size();
    job.cutSource = plan.cutOut ? origin - cutOffset : nullptr;
    static const SpreadFunction spreadPixels = ChooseSpread();
    spreadPixels(job, mask, count);

    if (scratch.padded.size() > kKeptWorkingBytes) [[unlikely]]
        ReleaseGiantCopy(scratch);  // a rare giant glyph: its working copy is not kept for the next
    else
        std::memset(origin, 0, body);
    return true;
}
