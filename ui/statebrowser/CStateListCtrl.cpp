/*
 * Shows the states of one button, or one picture of a page, as thumbnails that a worker thread
 * draws. LoadButton builds the renderer, the surface and the thumbnails; QueueRender queues
 * requests, RenderPending takes them up on the worker, and finished pictures come back through a
 * call queued to the user interface thread. m_data guards the list, renderer and surface, while
 * queue, events and redraws have locks of their own. Loading, deleting and resizing cancel the
 * worker first. OnHintObject turns executed commands into a reload or new pictures, and the user's
 * own commands pass QueryCommand before OnCommand runs them.
 */
#include "ui/statebrowser/CStateListCtrl.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicImage.h"
#include "platform/settings/CSettingsStore.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGSurface.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "ui/statebrowser/CStateThumbnail.h"
#include "ui/statebrowser/StateCommandValues.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QKeyEvent>
#include <QMetaObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// A popup page of this type is not drawn: LoadButton ends with S_OK before it makes a renderer,
// and the list stays empty.
constexpr std::int32_t kApplicationWindowPopup = 3;
// The transparency checkerboard behind each state.
constexpr std::int32_t kCheckerSquare = 8;
// This colour also fills the margins around a state's picture. The square in the top left corner
// of the checkerboard has the second colour.
constexpr std::uint32_t kCheckerFirst = 0xFFFFFF;
constexpr std::uint32_t kCheckerSecond = 0xC0C0C0;

// Source position and weight (0..256 towards the next pixel) of each
// target column or row of a filtered copy, pixel centres mapped onto pixel
// centres.
struct Tap {
    // On the last source pixel second equals first, so no tap points past the end. The share of
    // first is 256 - weight.
    std::int32_t first, second, weight;
};

std::vector<Tap> Taps(int targetSize, std::int32_t sourceSize)
{
    std::vector<Tap> out(static_cast<std::size_t>(std::max(targetSize, 0)));
    const double step = static_cast<double>(sourceSize) / targetSize;
    for (int i = 0; i < targetSize; ++i) {
        // A 400-pixel side shrunk to 100 has step 4, so target 0 lies at 0.5 x 4 - 0.5 = 1.5:
        // pixels 1 and 2 at weight 128. Only these two of each four source pixels are read, which
        // is why SampledRows can leave rows undrawn. When enlarging, the clamp matters: 2 pixels
        // to 4 would start at -0.25, which becomes 0.
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(sourceSize - 1));
        const auto first = static_cast<std::int32_t>(at);
        out[static_cast<std::size_t>(i)] = {first, std::min(first + 1, sourceSize - 1),
                                            static_cast<std::int32_t>((at - first) * 256 + 0.5)};
    }
    return out;
}

// What the filter needs for one pair of sizes: the taps of every target
// column and row, and for the vector forms each column's eight 16-bit
// weights, its first byte in a row and how many leading columns they serve.
// Kept per thread for the last pair of sizes, as every state of a list has
// the same.
struct FilterPlan {
    int targetWidth = -1, targetHeight = -1;
    std::int32_t sourceWidth = -1, sourceHeight = -1;
    std::vector<Tap> columns, rows;
    std::vector<std::array<std::int16_t, 8>> weights;
    std::vector<std::uint32_t> starts;
    int vectorColumns = 0;
    // Every vector column mixes its two neighbours half and half (as a
    // button of twice or four times the thumbnail's size has it).
    bool halfColumns = false;
    // ... and each vector column starts four pixels (twelve bytes) after the
    // one before (a button of four times the thumbnail's width).
    bool quarterSteps = false;
};

const FilterPlan& PlanFor(int dw, int dh, std::int32_t w, std::int32_t h)
{
    // There is one plan per thread, and the returned reference points to it: the next call on the
    // same thread with other sizes overwrites what it refers to. SampledRows and CopySurfaceInto
    // ask for the same sizes within one picture, so the second call finds the plan ready.
    thread_local FilterPlan plan;
    if (plan.targetWidth == dw && plan.targetHeight == dh && plan.sourceWidth == w && plan.sourceHeight == h)
        return plan;
    plan.targetWidth = dw;
    plan.targetHeight = dh;
    plan.sourceWidth = w;
    plan.sourceHeight = h;
    plan.columns = Taps(dw, w);
    plan.rows = Taps(dh, h);
    plan.weights.assign(static_cast<std::size_t>(dw), {});
    plan.starts.assign(static_cast<std::size_t>(dw), 0);
    plan.vectorColumns = 0;
    for (int x = 0; x < dw; ++x) {
        const Tap& column = plan.columns[static_cast<std::size_t>(x)];
        const auto keep = static_cast<std::int16_t>(256 - column.weight);
        const auto take = static_cast<std::int16_t>(column.weight);
        // The lanes follow the eight bytes loaded from a row: three channels of the first pixel,
        // three of the second, and two bytes of a third pixel, which the zeros remove.
        plan.weights[static_cast<std::size_t>(x)] = {keep, keep, keep, take, take, take, 0, 0};
        plan.starts[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(column.first) * 3;
        // The test against x keeps this a run from the left: the first column that fails ends it
        // for good. In a row of 400 pixels (1200 bytes) a first pixel of 397 passes with 1191 + 8
        // = 1199, while 398 would read up to byte 1202 and is left to the scalar code.
        if (plan.vectorColumns == x && column.second == column.first + 1
            && static_cast<std::size_t>(column.first) * 3 + 8 <= static_cast<std::size_t>(w) * 3)
            plan.vectorColumns = x + 1;
    }
    // With no vector columns this is true, as nothing contradicts it. The counts of groups and
    // pairs are then 0 too, so nothing is drawn on the strength of it.
    plan.halfColumns = std::all_of(plan.columns.begin(), plan.columns.begin() + plan.vectorColumns,
                                   [](const Tap& column) { return column.weight == 128; });
    plan.quarterSteps = plan.halfColumns;
    for (int x = 1; x < plan.vectorColumns && plan.quarterSteps; ++x)
        plan.quarterSteps = plan.starts[static_cast<std::size_t>(x)] == plan.starts[static_cast<std::size_t>(x) - 1] + 12;
    return plan;
}

// The picture rectangle a button scaled to fit is filtered into.
QRect FittedTarget(QSize box, double offsetX, double offsetY)
{
    // The rounded margin is taken off both sides, so the picture stays centred: a box 100 high
    // with offsetY 24.6 gives top 25 and height 50. RenderState and SampledRows must both use this
    // rectangle, or the rows drawn would not be the rows the filter reads.
    const int left = static_cast<int>(std::lround(offsetX)), top = static_cast<int>(std::lround(offsetY));
    return QRect(left, top, box.width() - 2 * left, box.height() - 2 * top);
}

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
// Only these functions are compiled for AVX2, through their target attribute; the code around them
// keeps the base instruction set. CopySurfaceInto therefore has to ask at run time before it calls
// them.
#define RVL_STATE_FILTER_WIDE 1
// The eight bytes at a pixel pair's two starts in a row, one pixel in
// each 64-bit half.
__attribute__((target("avx2"))) inline __m128i LoadPair(const std::uint8_t* row, std::uint32_t first,
                                                          std::uint32_t second)
{
    // Each load reads eight bytes although two pixels take six. Both starts must therefore belong
    // to vector columns, for which PlanFor has checked that eight bytes lie inside the row.
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + first)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + second)));
}

// A filtered pair (blue, green, red in the low 16-bit lanes of each half)
// stored as red, green, blue: four bytes a pixel, each store's last byte
// overwritten by the next pixel's; the last pair writes its six bytes only.
__attribute__((target("avx2"))) inline void StorePair(__m256i r, bool last, std::uint8_t* to)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 1, 0, -1, -1,
                                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    // Packing narrows the 16-bit lanes to bytes within each half, which leaves blue, green and red
    // at bytes 0 to 2. The shuffle swaps blue and red and zeroes the rest.
    const __m256i packed = _mm256_shuffle_epi8(_mm256_packus_epi16(r, r), order);
    const __m128i left = _mm256_castsi256_si128(packed), right = _mm256_extracti128_si256(packed, 1);
    // A four-byte store spills one byte into the next pixel, so pairs have to be written from left
    // to right. After the last pair nothing need follow that would repair the spill, and the byte
    // may belong to the margin or lie past the row, hence the exact copies.
    if (!last) {
        _mm_storeu_si32(to, left);
        _mm_storeu_si32(to + 3, right);
    } else {
        const auto a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(left));
        const auto b = static_cast<std::uint32_t>(_mm_cvtsi128_si32(right));
        std::memcpy(to, &a, 3);
        std::memcpy(to + 3, &b, 3);
    }
}

// The vector form of the filter below for processors with 256-bit integer
// vectors: two target pixels at once, one in each 128-bit half, with the
// same operations. 'starts' holds each pixel's first byte in the rows,
// 'weights' eight 16-bit weights per pixel.
__attribute__((target("avx2"))) void FilterPairsWide(const std::uint8_t* upper, const std::uint8_t* lower,
                                                      const std::uint32_t* starts, const std::int16_t* weights,
                                                      int pairs, std::uint32_t keepY, std::uint32_t takeY,
                                                      std::uint8_t* to)
{
    const __m256i ky = _mm256_set1_epi16(static_cast<std::int16_t>(keepY));
    const __m256i ty = _mm256_set1_epi16(static_cast<std::int16_t>(takeY));
    const __m256i lowByte = _mm256_set1_epi16(0xFF), half = _mm256_set1_epi16(128);
    for (int p = 0; p < pairs; ++p, to += 6) {
        const std::uint32_t first = starts[2 * p], second = starts[2 * p + 1];
        const __m128i u8 = LoadPair(upper, first, second), l8 = LoadPair(lower, first, second);
        // The two row weights add up to 256, so a lane reaches at most 255 x 256 = 65280 and fits
        // 16 bits, read as unsigned.
        const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(u8), ky),
                                           _mm256_mullo_epi16(_mm256_cvtepu8_epi16(l8), ty));
        // A column has eight weights and a pair two columns, so pair p starts at 16 x p. This
        // counts on the per-column arrays lying one after the other in the plan's vector.
        const __m256i wv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 16 * p));
        // A lane can be as large as 65280, so multiplying it by a weight would overflow 16 bits.
        // Its high and low bytes are multiplied separately; each product is then at most 255 x
        // 256.
        const __m256i high = _mm256_mullo_epi16(_mm256_srli_epi16(v, 8), wv);
        const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(v, lowByte), wv);
        // The shift by six bytes moves the second pixel's three lanes onto the first pixel's,
        // within each 128-bit half. The addition thus mixes the two columns.
        const __m256i h = _mm256_add_epi16(high, _mm256_srli_si256(high, 6));
        const __m256i lo = _mm256_add_epi16(low, _mm256_srli_si256(low, 6));
        // With all four pixels at 200 and all weights at 128, v is 51200, high is 200 and low 0. h
        // becomes 200 x 128 x 2 = 51200, and (51200 + 128) >> 8 gives 200 again. The largest sum
        // is 65280 + 128, still within 16 bits.
        const __m256i r = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(h, _mm256_srli_epi16(lo, 8)), half), 8);
        StorePair(r, p + 1 == pairs, to);
    }
}

// The same where both rows and both columns weigh 128: each channel
// ((a + b) x 128 x 128 + (c + d) x 128 x 128 + 32768) >> 16 is
// (a + b + c + d + 2) >> 2.
__attribute__((target("avx2"))) void FilterHalfPairsWide(const std::uint8_t* upper, const std::uint8_t* lower,
                                                          const std::uint32_t* starts, int pairs, std::uint8_t* to)
{
    const __m256i two = _mm256_set1_epi16(2);
    for (int p = 0; p < pairs; ++p, to += 6) {
        const std::uint32_t first = starts[2 * p], second = starts[2 * p + 1];
        const __m128i u8 = LoadPair(upper, first, second), l8 = LoadPair(lower, first, second);
        const __m256i v = _mm256_add_epi16(_mm256_cvtepu8_epi16(u8), _mm256_cvtepu8_epi16(l8));
        // Four channels of 10, 11, 12 and 14 add up to 47; with the 2 for rounding, 49 >> 2 is 12.
        // The weighted formula gives 12 as well, so a picture does not depend on which form drew
        // it. The sum is at most 1022, so no bytes need to be split.
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(v, _mm256_srli_si256(v, 6)), two);
        const __m256i r = _mm256_srli_epi16(sum, 2);
        StorePair(r, p + 1 == pairs, to);
    }
}

// The same for four target pixels at once where their starts lie twelve
// bytes apart: 32 bytes read at the first start hold the first and third
// pixel pair, one in each 128-bit half (at bytes 0 and 8 of the half), and
// 32 read twelve bytes on the second and fourth. Each pair's channels are
// set side by side with their neighbours three bytes on and summed in
// 16 bits (a x 1 + b x 1), the two rows added, and the four pixels packed
// and stored in order. The last group writes its twelve bytes only.
__attribute__((target("avx2"))) void FilterHalfQuadsWide(const std::uint8_t* upper, const std::uint8_t* lower,
                                                          std::uint32_t first, int groups, std::uint8_t* to)
{
    // Sets each channel beside the same channel of the next pixel, three bytes on, for the pixel
    // pairs at bytes 0 and 8 of each half. That is the layout the pairwise multiply and add in
    // sums expects.
    const __m256i spread = _mm256_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8, 11, 9, 12, 10,
                                            13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    // After packing, each half holds one target pixel at byte 0 and the next at byte 8, blue
    // first. This pulls the two together as six bytes, red first.
    const __m256i gather = _mm256_setr_epi8(2, 1, 0, 10, 9, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 1, 0, 10, 9, 8,
                                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i ones = _mm256_set1_epi8(1), two = _mm256_set1_epi16(2);
    const auto sums = [&](const std::uint8_t* u, const std::uint8_t* l) __attribute__((target("avx2"))) {
        const __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(u)), spread);
        const __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(l)), spread);
        const __m256i v = _mm256_add_epi16(_mm256_maddubs_epi16(a, ones), _mm256_maddubs_epi16(b, ones));
        return _mm256_srli_epi16(_mm256_add_epi16(v, two), 2);
    };
    const std::uint8_t* u = upper + first;
    const std::uint8_t* l = lower + first;
    // A group of four target pixels covers 16 source pixels, or 48 bytes. Its second read covers
    // bytes 12 to 43, which ends exactly where the eight bytes checked for the group's fourth
    // column end (36 + 8), so the bound set by PlanFor covers these wider reads too.
    for (int g = 0; g < groups; ++g, u += 48, l += 48, to += 12) {
        const __m256i firstThird = sums(u, l), secondFourth = sums(u + 12, l + 12);
        const __m256i packed = _mm256_shuffle_epi8(_mm256_packus_epi16(firstThird, secondFourth), gather);
        const __m128i front = _mm256_castsi256_si128(packed), back = _mm256_extracti128_si256(packed, 1);
        // Eight bytes are stored for six that count. The two extra bytes are overwritten by the
        // next store, so the groups must be written in order; only the last one copies exactly
        // six.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), front);
        if (g + 1 < groups) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 6), back);
        } else {
            const auto bytes = static_cast<std::uint64_t>(_mm_cvtsi128_si64(back));
            std::memcpy(to + 6, &bytes, 6);
        }
    }
}

#endif

// Copies the w x h pixels at the surface's origin (blue, green, red) into
// the target rectangle of an RGB picture: row by row when the sizes agree,
// else filtered between the four nearest surface pixels.
void CopySurfaceInto(const CFGSurface& surface, std::int32_t w, std::int32_t h, QImage& picture, QRect target)
{
    // Clipping to the picture keeps every write below inside a scan line. The clipped size is also
    // what decides between the plain copy and the filter.
    target = target.intersected(picture.rect());
    if (target.isEmpty() || w <= 0 || h <= 0) return;
    const int dw = target.width(), dh = target.height();
    // With equal sizes no filter is needed and only the order of the channels changes, from blue
    // first to red first.
    if (dw == w && dh == h) {
        for (int y = 0; y < dh; ++y) {
            const std::uint8_t* from = surface.RowToRead(y);
            std::uint8_t* to = picture.scanLine(target.top() + y) + static_cast<std::size_t>(target.left()) * 3;
            for (int x = 0; x < dw; ++x, from += 3, to += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
        return;
    }
    const FilterPlan& plan = PlanFor(dw, dh, w, h);
    const std::vector<Tap>& columns = plan.columns;
    const std::vector<Tap>& rows = plan.rows;
    // Each target channel is (upper x (256 - row weight) + lower x row weight
    // + 32768) >> 16, where upper and lower mix the two columns of one
    // surface row across: a x (256 - column weight) + b x column weight.
    // The same sum is had mixing down first: each of the four products of a
    // pixel with its two weights is added once, before the one rounding.
    const auto mixOne = [](const std::uint8_t* upper, const std::uint8_t* lower, const Tap& column,
                           std::uint32_t keepY, std::uint32_t takeY, std::uint8_t* to) {
        const auto keepX = static_cast<std::uint32_t>(256 - column.weight);
        const auto takeX = static_cast<std::uint32_t>(column.weight);
        const std::uint8_t* a = upper + static_cast<std::size_t>(column.first) * 3;
        const std::uint8_t* b = upper + static_cast<std::size_t>(column.second) * 3;
        const std::uint8_t* c = lower + static_cast<std::size_t>(column.first) * 3;
        const std::uint8_t* d = lower + static_cast<std::size_t>(column.second) * 3;
        // Blue, green, red in the surface; red, green, blue in the picture.
        for (int k = 0; k < 3; ++k) {
            // With 100 and 200 side by side and a column weight of 64, each row gives 100 x 192 +
            // 200 x 64 = 32000. Two equal rows give (32000 x 256 + 32768) >> 16 = 125. The vector
            // forms must round in the same way, or a seam would show where this code takes over.
            const std::uint32_t up = a[k] * keepX + b[k] * takeX, down = c[k] * keepX + d[k] * takeX;
            to[2 - k] = static_cast<std::uint8_t>((up * keepY + down * takeY + 32768) >> 16);
        }
    };
#if defined(__SSE2__)
    // Vector form, when a target pixel's two columns are neighbours and
    // eight bytes from the first lie inside the row (all but the last one or
    // two columns): the eight bytes of each row widened to 16 bits (first
    // pixel in lanes 0..2, second in 3..5), mixed down (each lane at most
    // 255 x 256), then across with the high and low bytes of each lane apart,
    // so that every product stays within 16 bits: with H and L the two
    // halves' sums, (256 H + L + 32768) >> 16 is (H + (L >> 8) + 128) >> 8.
    const std::vector<std::array<std::int16_t, 8>>& weights = plan.weights;
    const std::vector<std::uint32_t>& starts = plan.starts;
    const int vectorColumns = plan.vectorColumns;
    const __m128i zero = _mm_setzero_si128(), lowByte = _mm_set1_epi16(0xFF), half = _mm_set1_epi16(128);
#ifdef RVL_STATE_FILTER_WIDE
    // The processor has to support the wide vectors and their use has to be switched on. Otherwise
    // the 128-bit loop below does all vector columns, with the same arithmetic.
    const bool wide = CFGSurfaceKit::WideVectorsAvailable() && CFGSurfaceKit::WideVectorsEnabled();
#endif
#endif
    for (int y = 0; y < dh; ++y) {
        const Tap& row = rows[static_cast<std::size_t>(y)];
        const std::uint8_t* upper = surface.RowToRead(row.first);
        const std::uint8_t* lower = surface.RowToRead(row.second);
#if defined(__SSE2__)
        // The next target row's surface rows are fetched meanwhile (lent
        // rows lie apart in memory, out of the processor's own look-ahead).
        if (y + 1 < dh) {
            const Tap& next = rows[static_cast<std::size_t>(y) + 1];
            const char* nextUpper = reinterpret_cast<const char*>(surface.RowToRead(next.first));
            const char* nextLower = reinterpret_cast<const char*>(surface.RowToRead(next.second));
            for (std::size_t at = 0; at < static_cast<std::size_t>(w) * 3; at += 64) {
                _mm_prefetch(nextUpper + at, _MM_HINT_T0);
                _mm_prefetch(nextLower + at, _MM_HINT_T0);
            }
        }
#endif
        const auto keepY = static_cast<std::uint32_t>(256 - row.weight);
        const auto takeY = static_cast<std::uint32_t>(row.weight);
        std::uint8_t* to = picture.scanLine(target.top() + y) + static_cast<std::size_t>(target.left()) * 3;
        // x and to advance together through up to three stages: pairs of columns, single vector
        // columns, and the rest through mixOne. Each stage goes on where the one before it
        // stopped, so both must be moved on by the same number of pixels.
        int x = 0;
#if defined(__SSE2__)
#ifdef RVL_STATE_FILTER_WIDE
        if (wide) {
            // For 200 pixels shrunk to 100 there are 99 vector columns: 49 pairs are done here,
            // the one left over by the 128-bit loop, and the last column by mixOne.
            const int pairs = vectorColumns / 2;
            if (plan.halfColumns && row.weight == 128) {
                // Groups of four go first and the remaining pairs follow. Each group uses up four
                // starts, two pairs and twelve target bytes, which is where the offsets of the
                // second call come from.
                const int groups = plan.quarterSteps ? vectorColumns / 4 : 0;
                if (groups > 0) FilterHalfQuadsWide(upper, lower, starts[0], groups, to);
                FilterHalfPairsWide(upper, lower, starts.data() + 4 * groups, pairs - 2 * groups, to + 12 * groups);
            } else
                FilterPairsWide(upper, lower, starts.data(), weights.data()->data(), pairs, keepY, takeY, to);
            x = 2 * pairs;
            to += 6 * pairs;
        }
#endif
        const __m128i ky = _mm_set1_epi16(static_cast<std::int16_t>(keepY));
        const __m128i ty = _mm_set1_epi16(static_cast<std::int16_t>(takeY));
        for (; x < vectorColumns; ++x, to += 3) {
            const std::size_t at = starts[static_cast<std::size_t>(x)];
            const __m128i u = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + at)), zero);
            const __m128i l = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + at)), zero);
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(u, ky), _mm_mullo_epi16(l, ty));
            const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights[static_cast<std::size_t>(x)].data()));
            const __m128i high = _mm_mullo_epi16(_mm_srli_epi16(v, 8), wv);
            const __m128i low = _mm_mullo_epi16(_mm_and_si128(v, lowByte), wv);
            const __m128i h = _mm_add_epi16(high, _mm_srli_si128(high, 6));
            const __m128i lo = _mm_add_epi16(low, _mm_srli_si128(low, 6));
            const __m128i r = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(h, _mm_srli_epi16(lo, 8)), half), 8);
            const auto bgr = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
            to[0] = static_cast<std::uint8_t>(bgr >> 16);
            to[1] = static_cast<std::uint8_t>(bgr >> 8);
            to[2] = static_cast<std::uint8_t>(bgr);
        }
#endif
        for (; x < dw; ++x, to += 3) mixOne(upper, lower, columns[static_cast<std::size_t>(x)], keepY, takeY, to);
    }
}

// The surface rows the filtered copy of a w x h surface into the fitted
// target of the box reads.
std::vector<bool> SampledRows(std::int32_t w, std::int32_t h, QSize box, double offsetX, double offsetY)
{
    // The result has one flag per surface row. An empty result means there is no restriction,
    // which is also what RenderState passes when the state is shown at its own size.
    std::vector<bool> rows(static_cast<std::size_t>(std::max(h, 0)), false);
    const QRect target = FittedTarget(box, offsetX, offsetY).intersected(QRect(QPoint(0, 0), box));
    if (target.isEmpty() || w <= 0 || h <= 0) return {};
    if (target.width() == w && target.height() == h) return {};  // copied 1:1: every row
    // The target is clipped to the box as CopySurfaceInto clips it to the picture, so both use the
    // same taps. For 400 rows shrunk to 100, rows 1, 2, 5, 6 and so on are marked: half of them.
    for (const Tap& row : PlanFor(target.width(), target.height(), w, h).rows) {
        rows[static_cast<std::size_t>(row.first)] = true;
        rows[static_cast<std::size_t>(row.second)] = true;
    }
    return rows;
}

// Fills the pixels of an RGB picture outside the target with the colour
// (0xRRGGBB).
void FillOutside(QImage& picture, QRect target, std::uint32_t colour)
{
    // Clipping first keeps the filled ranges inside the picture's lines. An empty target fills the
    // whole picture.
    target = target.intersected(picture.rect());
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                 static_cast<std::uint8_t>(colour)};
    const auto fill = [&](int y, int from, int to) {
        std::uint8_t* p = picture.scanLine(y) + static_cast<std::size_t>(from) * 3;
        for (int x = from; x < to; ++x, p += 3) std::memcpy(p, rgb, 3);
    };
    for (int y = 0; y < picture.height(); ++y) {
        if (target.isEmpty() || y < target.top() || y > target.bottom()) {
            fill(y, 0, picture.width());
            continue;
        }
        fill(y, 0, target.left());
        // QRect's right edge is the last column inside the rectangle, so filling starts one past
        // it. bottom is inclusive in the same way, hence the '>' above.
        fill(y, target.right() + 1, picture.width());
    }
}

// Reads a number of a panel, page or button, depending on which ids are 0. *out is written only on
// success; LoadButton relies on this for page sizes, where the renderer's own size remains if the
// document gives none.
bool ReadInteger(CQ7DocManager* dm, std::int32_t property, std::int32_t panel, std::int32_t page,
                 std::int32_t button, std::int32_t* out)
{
    VARIANT v;
    if (dm == nullptr || dm->GetProperty(property, &v, panel, page, button, 0, -1, 0) != S_OK) return false;
    std::int64_t n = 0;
    if (!v.GetInteger(n)) return false;
    *out = static_cast<std::int32_t>(n);
    return true;
}

bool ReadText(CQ7DocManager* dm, std::int32_t property, std::int32_t panel, std::string* out)
{
    VARIANT v;
    if (dm == nullptr || dm->GetProperty(property, &v, panel, 0, 0, 0, -1, 0) != S_OK || v.vt() != VT_BSTR)
        return false;
    *out = v.bstrVal();
    return true;
}

using StateCommandValues::IsMultiState;
using StateCommandValues::NumberArray;

}  // namespace

CStateListCtrl::CStateListCtrl(const Services& services, QWidget* parent)
    : CThumbListCtrl(parent), m_services(services)
{
    // Object hints of top-level commands only.
    SetFilter(0, true);
    SetFilter(1, false);
    if (m_services.viewController != nullptr) m_services.viewController->Attach(this);
    LoadSizeSettings();
    // The flag is set before the thread starts. Set by the thread itself, it could still be false
    // when CancelRendering looks, which would then not wait for a worker about to run.
    m_workerAlive = true;
    m_worker = std::thread([this] { WorkerMain(); });
}

CStateListCtrl::~CStateListCtrl()
{
    // The worker is joined before the thumbnails and the surface go, because it uses both. The
    // cancel inside DeleteAllThumbnails then finds the worker ended and returns without waiting.
    StopWorker();
    DeleteAllThumbnails(false);
    FreeSurface();
    if (m_services.viewController != nullptr) m_services.viewController->Detach(this);
}

// ---- Worker ----

bool CStateListCtrl::StopWorker()
{
    // The cancel ends the pass in progress and empties the queue, and the stop flag then makes
    // WorkerMain leave its loop. The result tells whether a thread was joined here, so a second
    // call returns false.
    CancelRendering();
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_stopEvent = true;
    }
    m_eventWake.notify_all();
    if (!m_worker.joinable()) return false;
    m_worker.join();
    return true;
}

bool CStateListCtrl::IsWorkerRunning() const
{
    std::lock_guard<std::mutex> lock(m_eventLock);
    return m_workerAlive;
}

void CStateListCtrl::WorkerMain()
{
    std::unique_lock<std::mutex> lock(m_eventLock);
    for (;;) {
        // The lock is released while waiting and held again when the flags are read. Any of the
        // three flags ends the wait, also one set before the wait began.
        m_eventWake.wait(lock, [this] { return m_stopEvent || m_cancelEvent || m_renderEvent; });
        if (m_stopEvent) break;
        if (!m_cancelEvent) {
            // The flag is cleared before the pass, not after it: a request queued while the pass
            // runs sets it again and leads to another pass instead of being lost.
            m_renderEvent = false;
            m_workerBusy = true;
            lock.unlock();
            const bool drained = RenderPending();
            PostReadyRedraws();  // pictures noted since the last call, whatever ended the pass
            lock.lock();
            m_workerBusy = false;
            // A finished pass goes back to waiting. If a cancel arrived just as the queue ran
            // empty, the wait ends at once and the next round confirms it. An interrupted pass
            // falls through and confirms the cancel here.
            if (drained) continue;
        }
        // A cancel also forgets pending render signals.
        m_cancelEvent = false;
        m_renderEvent = false;
        m_doneEvent = true;
        m_doneWake.notify_all();
    }
    // Whoever waits in CancelRendering also accepts an ended worker. The flag and the wake-up are
    // therefore needed here, or a cancel that met a stop would wait for ever.
    m_workerAlive = false;
    m_doneWake.notify_all();
}

bool CStateListCtrl::CancelPending()
{
    std::lock_guard<std::mutex> lock(m_eventLock);
    return m_cancelEvent || m_stopEvent;
}

// Draws queued thumbnails until the queue is empty (true) or a cancel or stop comes in (false).
// The data lock is taken anew for each picture, so that the user interface can get in between two
// of them.
bool CStateListCtrl::RenderPending()
{
    for (;;) {
        // Either a cancel or the data lock, whichever comes first: the user
        // interface may hold the data lock while it cancels.
        std::unique_lock<std::recursive_mutex> data(m_data, std::defer_lock);
        // A plain lock here could block both threads for good: LoadButton, for one, holds the data
        // lock while it cancels, and the cancel waits for this thread. Trying in turns lets the
        // worker notice the cancel and give way.
        while (!data.try_lock()) {
            std::unique_lock<std::mutex> lock(m_eventLock);
            if (m_cancelEvent || m_stopEvent) return false;
            // The event lock is released during the wait, so a cancel can be set and wakes this
            // thread at once. Otherwise the data lock is tried again after two milliseconds.
            m_eventWake.wait_for(lock, std::chrono::milliseconds(2));
        }
        if (CancelPending()) return false;
        CStateThumbnail* thumb = nullptr;
        {
            std::lock_guard<std::mutex> queue(m_queueLock);
            if (m_queue.empty()) return true;
            // The pointer is used while the data lock is held. DeleteAllThumbnails needs the same
            // lock to delete thumbnails and clears the queue before giving it up, so the thumbnail
            // cannot go away during the drawing.
            thumb = m_queue.front();
            m_queue.pop_front();
        }
        if (thumb->RenderIfRequested()) {
            {
                std::lock_guard<std::mutex> count(m_countLock);
                ++m_renderCounts[thumb->StateNumber()];
            }
            // The index is noted rather than the pointer, because the thumbnail may be gone when
            // the redraw runs. GetThumbnail is asked again then.
            NoteRedraw(thumb->GetIndex());
        }
        // The pictures are handed over once the queue is done, and in
        // between at most once a redraw interval, rather than one call per
        // picture.
        bool drained = false;
        {
            std::lock_guard<std::mutex> queue(m_queueLock);
            drained = m_queue.empty();
        }
        // An empty queue posts at once, so the last pictures do not wait for the interval. The
        // time is moved on only when a call was really posted.
        if (drained || std::chrono::steady_clock::now() - m_lastRedrawPost >= kRedrawInterval) {
            if (PostReadyRedraws()) m_lastRedrawPost = std::chrono::steady_clock::now();
        }
        if (drained) return true;
    }
}

// On return the worker is drawing nothing and the queue is empty. It may be called with the data
// lock held, but not on the worker thread, which would wait for itself.
void CStateListCtrl::CancelRendering()
{
    {
        std::unique_lock<std::mutex> lock(m_eventLock);
        // A worker that has ended, or waits for work, has nothing in
        // progress: the cancel is complete (requests it has not taken up
        // yet are dropped here, without waking it).
        if (m_workerAlive && !m_workerBusy) {
            m_renderEvent = false;
        } else if (m_workerAlive) {
            // The done flag may still be set from an earlier cancel. It is cleared before the new
            // cancel is signalled, or the wait below would end before the worker had stopped.
            m_doneEvent = false;
            m_cancelEvent = true;
            m_eventWake.notify_all();
            // The wait releases the event lock, which the worker needs in order to see the cancel
            // and to confirm it.
            m_doneWake.wait(lock, [this] { return m_doneEvent || !m_workerAlive; });
        }
    }
    // The requests dropped with it are made again when their thumbnails are
    // painted.
    std::lock_guard<std::recursive_mutex> data(m_data);
    ClearQueue();
}

void CStateListCtrl::ClearQueue()
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    m_queue.clear();
}

void CStateListCtrl::QueueRender(CStateThumbnail* thumb)
{
    // Only the queue's own lock: a thumbnail painted while the worker
    // renders another is queued without waiting for it.
    {
        // The thumbnail enters the queue before the signal is given. The other way round, the
        // worker could wake, find the queue empty and go back to waiting with the request left
        // behind.
        std::lock_guard<std::mutex> queue(m_queueLock);
        m_queue.push_back(thumb);
    }
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_renderEvent = true;
    }
    m_eventWake.notify_all();
}


void CStateListCtrl::NoteRedraw(int index)
{
    std::lock_guard<std::mutex> lock(m_redrawLock);
    m_redrawIndexes.push_back(index);
}

// Called on the worker, while widgets may be touched only on the user interface thread. The noted
// indexes are therefore handed over in a queued call. False means that a call is already on its
// way or that there is nothing to show.
bool CStateListCtrl::PostReadyRedraws()
{
    // One queued call at a time: pictures finished before it runs join it.
    {
        std::lock_guard<std::mutex> lock(m_redrawLock);
        if (m_redrawPosted || m_redrawIndexes.empty()) return false;
        m_redrawPosted = true;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            std::vector<int> indexes;
            {
                // The indexes are taken and the flag is cleared under one lock. A picture noted
                // before this moment is in the list, and one noted after it can post a new call,
                // so none is missed.
                std::lock_guard<std::mutex> lock(m_redrawLock);
                indexes.swap(m_redrawIndexes);
                m_redrawPosted = false;
            }
            for (const int i : indexes)
                if (CThumbnailBase* thumb = GetThumbnail(i)) InvalidateThumbnail(thumb);
        },
        Qt::QueuedConnection);
    return true;
}

std::map<std::int32_t, int> CStateListCtrl::RenderCounts() const
{
    // The counts are returned as a copy made under the lock. RenderCount adds up such a copy, so
    // the worker can go on counting meanwhile.
    std::lock_guard<std::mutex> lock(m_countLock);
    return m_renderCounts;
}

int CStateListCtrl::RenderCount() const
{
    int n = 0;
    for (const auto& [state, count] : RenderCounts()) n += count;
    return n;
}

void CStateListCtrl::ResetRenderCounts()
{
    std::lock_guard<std::mutex> lock(m_countLock);
    m_renderCounts.clear();
}

bool CStateListCtrl::IsRenderIdle() const
{
    // The worker holds the data lock while it takes and renders a picture:
    // then it is busy, and the caller does not wait for it.
    std::unique_lock<std::recursive_mutex> data(m_data, std::try_to_lock);
    if (!data.owns_lock())
        return false;
    std::lock_guard<std::mutex> queue(m_queueLock);
    return m_queue.empty();
}

void CStateListCtrl::DiscardAllPictures()
{
    // The cancel comes first: a picture still being drawn from the old values could otherwise be
    // finished after the old ones had been discarded.
    CancelRendering();
    std::lock_guard<std::recursive_mutex> data(m_data);
    for (int i = 0; i < GetItemCount(); ++i)
        if (CStateThumbnail* thumb = StateThumbnail(i)) thumb->DiscardPicture();
}

void CStateListCtrl::RequestVisibleRenders()
{
    std::lock_guard<std::recursive_mutex> data(m_data);
    // Only visible thumbnails ask for a new picture now. The others do so when they are painted.
    for (int i = 0; i < GetItemCount(); ++i)
        if (CStateThumbnail* thumb = StateThumbnail(i); thumb != nullptr && IsThumbnailVisible(thumb, true))
            thumb->RequestRender();
}

// ---- Surface and rendering ----

bool CStateListCtrl::AllocateSurface(std::int32_t width, std::int32_t height)
{
    // The worker is stopped before the render mutex is taken. RenderState needs that mutex to
    // finish its picture, so a cancel made while holding it could wait without end.
    CancelRendering();
    std::lock_guard<std::recursive_mutex> data(m_data);
    std::lock_guard<std::recursive_mutex> render(CFGSurfaceKit::RenderMutex());
    FreeSurface();
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A huge button is drawn scaled into a bounded surface.
    const std::int32_t longest = std::max(width, height);
    if (longest > kMaxSurfaceSide) {
        // The longer side becomes exactly the limit and the other shrinks in proportion: a button
        // four limits wide and two high gets a surface one limit wide and half a limit high. The
        // product is computed in 64 bits so that it cannot overflow, and a very thin button keeps
        // at least one pixel.
        width = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{width} * kMaxSurfaceSide / longest));
        height = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{height} * kMaxSurfaceSide / longest));
    }
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // The row patterns of RenderState and the copy in CopySurfaceInto count on three bytes per
    // pixel.
    kit.SetDepth(24);
    const std::int32_t handle = kit.AllocSurface(width, height);
    if (handle < 0) return false;
    // The members are set only once the surface exists. After a failure m_surface remains -1 from
    // FreeSurface, and RenderState returns a null picture.
    m_surface = handle;
    m_surfaceWidth = width;
    m_surfaceHeight = height;
    return true;
}

void CStateListCtrl::FreeSurface()
{
    // The data lock is taken before the render mutex, in the same order as in AllocateSurface.
    // Both are recursive, so this method can be called from there with both held.
    std::lock_guard<std::recursive_mutex> data(m_data);
    std::lock_guard<std::recursive_mutex> render(CFGSurfaceKit::RenderMutex());
    if (m_surface < 0) return;
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // A surface must not stay selected in the kit after it is freed. With m_surface at -1 the
    // method returns before this point, so calling it twice does no harm.
    if (kit.CurrentSurface() == m_surface) kit.ReleaseSelection();
    kit.FreeSurface(m_surface);
    m_surface = -1;
    m_surfaceWidth = m_surfaceHeight = 0;
}

// Draws one state into the shared surface and returns it as a picture of the box's size, centred
// or scaled to fit. If the renderer, the surface or a valid size is missing, the picture is null.
// It changes the renderer's display state and level, so callers must not run it side by side.
QImage CStateListCtrl::RenderState(std::int32_t state, QSize box)
{
    if (m_renderer == nullptr || m_surface < 0 || state <= 0 || box.width() <= 0 || box.height() <= 0)
        return QImage();
    // These are the surface's sizes, not the button's: AllocateSurface may have made it smaller
    // than a very large button.
    const std::int32_t w = m_surfaceWidth, h = m_surfaceHeight;
    if (m_renderer->SetDisplayState(state) != S_OK) return QImage();

    // The bar-graph level of the state.
    const std::int32_t n = m_buttonId >= 1 ? m_maxActiveState : 1;
    if (n > 1) {
        VARIANT lowV, highV;
        std::int64_t lo = 0, hi = 0;
        if (m_renderer->GetLevelMin(&lowV) == S_OK && m_renderer->GetLevelMax(&highV) == S_OK && lowV.GetInteger(lo) &&
            highV.GetInteger(hi)) {
            // The levels are spread evenly over the n active states. With levels 0 to 255 and n =
            // 5, state 1 gets 0, state 3 gets 2 x 255 / 4 = 127.5, rounded to 128, and state 5
            // gets 255. States after the n-th keep the highest level.
            const std::int32_t steps = std::min(state, n) - 1;
            const auto level = static_cast<std::int32_t>(
                lo + std::trunc(static_cast<double>(steps * static_cast<std::int32_t>(hi - lo)) / (n - 1) + 0.5));
            m_renderer->SetLevel(level, level);
        }
    }

    // Placement: centred 1:1 when the box holds the button, else fitted.
    double offsetX = 0, offsetY = 0;
    std::int32_t square = kCheckerSquare;
    const bool fits = box.width() >= w && box.height() >= h;
    if (fits) {
        // The division is between integers on purpose: the offset is a whole pixel, so the copy
        // stays 1:1 and sharp.
        offsetX = (box.width() - w) / 2;
        offsetY = (box.height() - h) / 2;
    } else {
        const double ratio = static_cast<double>(w) / h;
        // The aspect ratios are compared in rounded hundredths, so that a tiny difference makes no
        // margin. A 1001 x 500 button and a 100 x 50 box both give 200, and the picture fills the
        // box. A 400 x 200 button in a 100 x 100 box gives 200 against 100, and offsetY becomes
        // 25.
        const auto hundredths = [](double r) { return static_cast<std::int64_t>((r + 0.005) * 100); };
        const std::int64_t boxR = hundredths(static_cast<double>(box.width()) / box.height());
        const std::int64_t btnR = hundredths(ratio);
        if (boxR < btnR) offsetY = (box.height() - box.width() / ratio) / 2;
        else if (boxR > btnR) offsetX = (box.width() - box.height() * ratio) / 2;
        // The checkerboard is drawn at surface size and then shrunk with the picture, so its
        // squares are enlarged beforehand. For a width of 400 shown in 100 a square has 8 x 400 /
        // 100 = 32 surface pixels and appears as 8. The side that limits the fit supplies the
        // scale.
        square = boxR > btnR ? static_cast<std::int32_t>(kCheckerSquare * h / static_cast<double>(box.height()) + 0.5)
                             : static_cast<std::int32_t>(kCheckerSquare * w / static_cast<double>(box.width()) + 0.5);
        square = std::max(square, 1);
    }

    // The copy below writes every pixel of its target: only the margins
    // around it are filled.
    QImage picture(box, QImage::Format_RGB888);
    const QRect target = fits ? QRect(static_cast<int>(offsetX), static_cast<int>(offsetY), w, h)
                              : FittedTarget(box, offsetX, offsetY);
    FillOutside(picture, target, kCheckerFirst);
    std::lock_guard<std::recursive_mutex> render(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // The selected surface is shared by everything that uses the kit. It is noted here and put
    // back below, all under the render mutex, so other drawing finds its own selection again.
    const std::int32_t previous = kit.CurrentSurface();
    if (kit.SelectSurface(m_surface) != S_OK) return QImage();
    CFGSurface* surface = kit.GetSurface(m_surface);
    if (surface != nullptr && surface->Width() >= w && surface->Height() >= h) {
        // The transparency checkerboard, one row pattern per parity of the
        // square row.
        const auto rowOf = [&](bool oddSquareRow) {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
            for (std::int32_t x = 0; x < w; ++x) {
                const bool second = ((x / square) + (oddSquareRow ? 1 : 0)) % 2 == 0;
                const std::uint32_t c = second ? kCheckerSecond : kCheckerFirst;
                // The bytes are stored blue first, as CopySurfaceInto expects them from the
                // surface.
                row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(c & 0xFF);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
            }
            return row;
        };
        // Scaled down, the picture's filter reads only some rows of the
        // surface: only those are drawn.
        surface->SetSampledRows(fits ? std::vector<bool>() : SampledRows(w, h, box, offsetX, offsetY));
        // The checkerboard rows are lent to the surface rather than copied
        // in, and so are the button picture's opaque rows: the picture is
        // read below, before anything is drawn again.
        // Kept for the last width and square size, as every state of a list
        // has the same (one worker per list).
        thread_local std::int32_t keptWidth = -1, keptSquare = -1;
        thread_local std::vector<std::uint8_t> even, odd;
        if (keptWidth != w || keptSquare != square) {
            even = rowOf(false);
            odd = rowOf(true);
            keptWidth = w;
            keptSquare = square;
        }
        // The rows are lent anew for every picture, as ForgetLentRows ends each loan. Rows that
        // the filter will not read are passed over.
        for (std::int32_t y = 0; y < h; ++y)
            if (surface->IsRowSampled(y))
                surface->LendRow(y, ((y / square) % 2 == 0 ? even : odd).data());
        surface->SetTakesLentPictureRows(true);
        // The order matters: the picture is drawn over the lent rows, copied out, and only then
        // are the loans forgotten. Forgetting them earlier would take away rows that the copy
        // still reads.
        m_renderer->DrawAt(CFGRect::FromSize(0, 0, w, h), 0);
        CopySurfaceInto(*surface, w, h, picture, target);
        surface->SetTakesLentPictureRows(false);
        surface->ForgetLentRows();
        surface->SetSampledRows({});
    } else {
        // Null marks the failure without returning yet, so that the earlier selection is restored
        // below in both cases.
        surface = nullptr;
    }
    if (previous >= 0) kit.SelectSurface(previous);
    else kit.ReleaseSelection();
    if (surface == nullptr) return QImage();
    return picture;
}

// ---- Loading ----

CStateThumbnail* CStateListCtrl::StateThumbnail(int index) const
{
    return dynamic_cast<CStateThumbnail*>(GetThumbnail(index));
}

void CStateListCtrl::ForgetLoaded()
{
    // Ids of 0 stand for "nothing loaded": QueryCommand and PublishStateSelection test them. They
    // also make LoadButton load the same button again instead of returning early.
    m_panelId = m_pageId = m_buttonId = 0;
    m_buttonType = 0;
    m_maxActiveState = 2;
    m_readOnly = false;
    m_sizeGiven = QSize(0, 0);
    m_renderer.reset();
    m_buttonWidth = m_buttonHeight = 0;
}

void CStateListCtrl::DeleteAllThumbnails(bool redraw)
{
    CancelRendering();
    // The thumbnails are deleted and the queue is cleared under one hold of the data lock. The
    // worker takes thumbnails from the queue only under that lock, so it never meets a pointer to
    // a deleted one.
    std::lock_guard<std::recursive_mutex> data(m_data);
    CThumbListCtrl::DeleteAllThumbnails(redraw);
    ClearQueue();
    ForgetLoaded();
    FreeSurface();
}

// Replaces the contents by the states of a button, or by one picture of the page when buttonId is
// 0. If anything fails on the way the list ends up empty, never half filled.
HRESULT CStateListCtrl::LoadButton(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId)
{
    if (panelId < 1 || pageId < 1 || buttonId < 0) return E_INVALIDARG;
    // Asking for what is already shown does nothing. To force a new reading the list has to be
    // emptied first, which resets the ids; OnHintObject does this.
    if (panelId == m_panelId && pageId == m_pageId && buttonId == m_buttonId) return S_OK;
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_UNEXPECTED;

    SetRedraw(false);
    CancelRendering();
    std::unique_lock<std::recursive_mutex> data(m_data);
    // While the flag is set OnThumbnailSizeChanged does nothing: the thumbnails made below get
    // their picture size here.
    m_loading = true;
    DeleteAllThumbnails(false);
    // From here on every return must go through this function. It clears the loading flag,
    // releases the data lock and turns drawing back on; a plain return would leave the list
    // frozen. Layout and redraw come after the lock is released, so painting does not hold up the
    // worker.
    const auto finish = [&](HRESULT hr) {
        if (FAILED(hr)) {
            CThumbListCtrl::DeleteAllThumbnails(false);
            ClearQueue();
            ForgetLoaded();
            FreeSurface();
        }
        m_loading = false;
        data.unlock();
        RecalcLayout();
        SetRedraw(true);
        RedrawAll();
        return hr;
    };

    // The count of 1 is what a page uses: it has no states of its own and gets a single thumbnail.
    std::int32_t type = 0, count = 1;
    if (buttonId > 0) {
        if (!ReadInteger(dm, kPropButtonType, panelId, pageId, buttonId, &type) ||
            !ReadInteger(dm, kPropButtonStateCount, panelId, pageId, buttonId, &count) || count < 1)
            return finish(E_FAIL);
        count = std::min(count, CFGButton::kMaxStates);
    } else if (CTargID::IsPopupPageId(pageId)) {
        std::int32_t popupType = 0;
        if (ReadInteger(dm, kPropPanelPopupType, panelId, pageId, 0, &popupType) && popupType == kApplicationWindowPopup)
            return finish(S_OK);
    }

    // The renderer and its item tree: the button with all its states, or the page.
    std::unique_ptr<CQ7DataModelItem> tree;
    CQ7DataModelItem* item = nullptr;
    if (buttonId > 0) {
        m_renderer = std::make_unique<CFGButton>(panelId, pageId, buttonId, nullptr);
        tree = CPageViewLoader::WriteButtonData(*dm, panelId, pageId, buttonId);
        if (!tree) return finish(E_FAIL);
        for (std::int32_t s = 1; s <= count; ++s) {
            HRESULT hr = S_OK;
            auto state = CPageViewLoader::WriteState(*dm, panelId, pageId, buttonId, s, &hr);
            if (!state) return finish(E_FAIL);
            // The tree takes over ownership of each state. The renderer then finds the button and
            // all its states in one tree.
            tree->AddChild(state.release());
        }
        item = tree.get();
    } else {
        m_renderer = std::make_unique<CFGButton>(panelId, pageId, nullptr);
        tree = CPageViewLoader::WritePage(*dm, panelId, pageId);
        if (!tree || tree->ChildCount() == 0) return finish(E_FAIL);
        // The page itself is the first child of what was read. The pointer is only borrowed, so
        // tree has to live until LoadFromDataModel has returned.
        item = tree->ChildAt(0);
    }
    if (m_services.pageViews != nullptr) m_renderer->SetPanelAccess(m_services.pageViews->GetPanelAccess(panelId));
    m_renderer->SetBorderCache(m_services.borderCache);
    std::string folder;
    if (ReadText(dm, kPropMapResourceLocation, panelId, &folder)) m_renderer->SetProjectFolder(folder);
    if (FAILED(m_renderer->LoadFromDataModel(item))) return finish(E_FAIL);

    std::int32_t width = m_renderer->Width(), height = m_renderer->Height();
    // A page's size is read from the document and the renderer's rectangle is set to match. A size
    // that cannot be read leaves the renderer's value in place.
    if (buttonId == 0) {
        ReadInteger(dm, kPropPageWidth, panelId, pageId, 0, &width);
        ReadInteger(dm, kPropPageHeight, panelId, pageId, 0, &height);
        m_renderer->right = m_renderer->left + width;
        m_renderer->bottom = m_renderer->top + height;
    }
    m_buttonType = buttonId > 0 ? type : 0;
    m_maxActiveState = 2;
    if (IsMultiState(m_buttonType)) {
        std::int32_t max = 0;
        if (ReadInteger(dm, kPropButtonMaxActiveState, panelId, pageId, buttonId, &max)) m_maxActiveState = max;
    }
    m_buttonWidth = std::max(width, 1);
    m_buttonHeight = std::max(height, 1);
    if (!AllocateSurface(m_buttonWidth, m_buttonHeight)) return finish(E_FAIL);

    // The ids are set only when the renderer and the surface are ready. If adding a thumbnail
    // fails later, finish sets them back to 0.
    m_panelId = panelId;
    m_pageId = pageId;
    m_buttonId = buttonId;
    std::int32_t lock = 0;
    // Only the value -1 counts as locked. If the property cannot be read, the button is treated as
    // editable.
    m_readOnly = ReadInteger(dm, kPropPanelLockEdits, panelId, 0, 0, &lock) && lock == -1;
    // The size is worked out before the thumbnails are made, so that each one starts with its
    // final picture size.
    ApplyThumbnailSize();
    const QSize picture = GetThumbnailSize();
    for (std::int32_t s = 1; s <= count; ++s) {
        auto* thumb = new CStateThumbnail(*this, s);
        thumb->SetMaxActiveState(IsMultiState(m_buttonType) ? m_maxActiveState : 256);
        thumb->SetPictureSize(picture.width(), picture.height());
        if (!AddThumbnail(thumb, false)) {
            // A thumbnail that the list did not accept still belongs to this method and is deleted
            // here. finish removes those added before it.
            delete thumb;
            return finish(E_FAIL);
        }
    }
    // Noting the size already handed out lets OnThumbnailSizeChanged ignore a later notice of the
    // same size, which would otherwise cancel the pictures just requested.
    m_sizeGiven = picture;
    return finish(S_OK);
}

void CStateListCtrl::LoadFromEditFocus()
{
    CViewController* vc = m_services.viewController;
    if (vc == nullptr) return;
    const CTargID page = vc->GetSelectionPage();
    const std::vector<CVCPageItem*> selected = vc->GetSelectedItems();
    if (page.PanelID() <= 0 || page.PageID() <= 0) {
        SetEmptyText("");
        DeleteAllThumbnails();
        return;
    }
    if (selected.size() > 1) {
        SetEmptyText(kMultipleItemsText);
        DeleteAllThumbnails();
        return;
    }
    SetEmptyText("");
    const std::vector<CVCPageItem*> focus = vc->GetEditFocusItems();
    // The item with the edit focus goes before the selected one. With neither, item is null,
    // button stays 0 and the page itself is shown.
    const CVCPageItem* item = !focus.empty() ? focus.front() : (!selected.empty() ? selected.front() : nullptr);
    std::int32_t holder = page.PageID(), button = 0;
    if (item != nullptr) {
        // An item may belong to a holder other than the selection's page. Its button is then
        // looked up under the holder's id.
        if (item->holderId > 0) holder = item->holderId;
        button = std::max(item->buttonId, 0);
    }
    if (FAILED(LoadButton(page.PanelID(), holder, button))) RedrawAll();
}

// ---- Thumbnail size ----

void CStateListCtrl::ApplyThumbnailSize()
{
    std::lock_guard<std::recursive_mutex> data(m_data);
    if (m_buttonWidth <= 0 || m_buttonHeight <= 0) return;
    const std::int32_t w = m_buttonWidth, h = m_buttonHeight;
    const double r = static_cast<double>(w) / h;
    // The limits are set wide open each time, because the single row and column case below narrows
    // them and would otherwise bind the next mode as well.
    SetMinThumbnailSize(kMinThumbnailSide, 0);
    SetMaxThumbnailSize(10000, 10000);
    const int mode = GetViewMode();
    const SizeSetting& size = m_sizes[CurrentSizePair()];
    if (size.mode >= 1 && size.mode <= kSizeModeCustom) {
        static constexpr double kFactors[] = {0.25, 0.5, 0.75, 1.0};
        // The factor table has four entries, so the modes below the custom one must be 1 to 4. A
        // 200 x 80 button at a custom 150 percent becomes 300 x 120. The smallest side is forced
        // on the width only; the height may shrink to one pixel.
        const double factor = size.mode == kSizeModeCustom ? size.customPercent / 100.0 : kFactors[size.mode - 1];
        const int width = std::max(static_cast<int>(w * factor), kMinThumbnailSide);
        SetThumbnailSize(width, std::max(static_cast<int>(h * factor), 1), -1.0);
    } else if (mode == TLCV_SINGLECOLUMN || mode == TLCV_SINGLEROW) {
        // In a single row or column the list picks the size itself, keeping the button's ratio.
        // The upper limit keeps a thumbnail from growing beyond the button's own size.
        SetMaxThumbnailSize(std::max(w, kMinThumbnailSide), h);
        SetThumbnailSize(-1, -1, r);
    } else {
        // Neither side starts above 100, and small buttons are not enlarged. A 400 x 200 button
        // has ratio 2 and becomes 100 x 50. For a tall button the height leads and the width
        // follows from the ratio.
        const std::int32_t fw = std::min(w, 100), fh = std::min(h, 100);
        const int width = std::max(r >= 1 ? fw : static_cast<int>(fh * r), kMinThumbnailSide);
        const int height = r >= 1 ? static_cast<int>(fw / r) : fh;
        SetThumbnailSize(width, std::max(height, 1), -1.0);
    }
}

void CStateListCtrl::OnViewModeChanged(int)
{
    TLCMetrics metrics = GetMetrics();
    if (GetViewMode() == TLCV_SINGLECOLUMN) {
        metrics.verticalSpacing = 7;
        metrics.horizontalSpacing = 5;
    } else {
        metrics.verticalSpacing = 5;
        metrics.horizontalSpacing = 7;
    }
    SetMetrics(metrics);
    // This has to follow a change of view mode, because both the stored size setting and the
    // automatic size depend on the mode.
    ApplyThumbnailSize();
}

void CStateListCtrl::OnThumbnailSizeChanged(int, int)
{
    const QSize size = GetThumbnailSize();
    // A size the thumbnails already have must not cancel the drawing in progress, and during a
    // load LoadButton hands out the size itself.
    if (size == m_sizeGiven || m_loading) return;
    CancelRendering();
    std::lock_guard<std::recursive_mutex> data(m_data);
    m_sizeGiven = size;
    for (int i = 0; i < GetItemCount(); ++i)
        if (CStateThumbnail* thumb = StateThumbnail(i)) thumb->SetPictureSize(size.width(), size.height());
}

void CStateListCtrl::SetActive(bool active)
{
    // While inactive the list keeps its selection but does not publish it. Activating sends it
    // out, and deactivating stops the drawing and takes the published selection back.
    if (m_active == active) return;
    m_active = active;
    if (active) {
        PublishStateSelection();
    } else {
        CancelRendering();
        WithdrawStateSelection();
    }
}

// ---- Following the view controller ----

void CStateListCtrl::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                                   std::int32_t, std::int32_t)
{
    if (hint == VC_HINT_EDITFOCUS_CHANGE || hint == VC_HINT_CLOSE_PANEL) LoadFromEditFocus();
    else if (hint == VC_HINT_STATE_SELECTION_CHANGE && targets != nullptr) MirrorStateSelection(*targets);
}

// Decides what one executed command means for the pictures and passes its new value on to the
// renderer where it can. *states is filled only for RenderState. The caller must have stopped the
// worker and hold the data lock, since the renderer is changed here.
CStateListCtrl::Follow CStateListCtrl::Examine(const CQ8Command& command, std::vector<std::int32_t>* states)
{
    std::int32_t result = 0;
    // A command with a result other than 0 did not go through, so nothing is followed. One that
    // has no result to give is examined all the same.
    if (command.GetResult(&result) == S_OK && result != 0) return Follow::None;
    if (m_renderer == nullptr || command.PanelID() != m_panelId) return Follow::None;
    // Resources of the panel: the states that use them.
    if (command.Type() == CT_Image && (command.Action() == CA_Replace || command.Action() == CA_Edit)) {
        const VARIANT* name = command.SecondValueList();
        if (name == nullptr || name->vt() != VT_BSTR) return Follow::None;
        *states = StatesUsingImage(name->bstrVal());
        return states->empty() ? Follow::None : Follow::RenderState;
    }
    if (command.Type() == CT_DynamicImage && (command.Action() == CA_Open || command.Action() == CA_Close)) {
        CQ7DynamicImage* image = nullptr;
        std::int32_t id = 0;
        if (m_services.docManager == nullptr || command.GetDynamicResourceID(&id) != S_OK || id <= 0 ||
            m_services.docManager->GetDynamicImage(m_panelId, id, &image) != S_OK || image == nullptr)
            return Follow::None;
        *states = StatesUsingImage(std::string(1, '\x04') + image->ResourceName());
        return states->empty() ? Follow::None : Follow::RenderState;
    }
    if (command.Action() == CA_SetValue && command.DataItem() != nullptr &&
        ((command.Type() == CT_PaletteEntry && command.DataItem()->PropertyId() == kPropPaletteColorValue) ||
         (command.Type() == CT_Panel && command.DataItem()->PropertyId() == kPropPanelActivePalette))) {
        *states = FollowPaletteChange(command);
        return states->empty() ? Follow::None : Follow::RenderState;
    }
    // A command on a popup page may carry its id in the other field, used when the page id is 0.
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    if (page != m_pageId || command.ButtonID() != m_buttonId) return Follow::None;
    const std::int32_t action = command.Action();
    // The changed state drawn again (every state for button types 2 and 4).
    const auto renderChangedState = [&] {
        if (m_buttonType == 2 || m_buttonType == 4) return Follow::RenderAll;
        states->push_back(command.StateID());
        return Follow::RenderState;
    };
    if (command.Type() == CT_State &&
        (action == CA_Create || action == CA_Destroy || action == CA_Cut || action == CA_Insert ||
         action == CA_Move || action == CA_Replace || action == CA_Edit))
        return Follow::Reload;
    // The button itself went: loading again leaves the list empty.
    if (command.Type() == CT_Button && (action == CA_Destroy || action == CA_Cut)) return Follow::Reload;
    // The renderer keeps the bitmap entries each state had when it was
    // read: the changed state is read again before it is drawn.
    if (command.Type() == CT_BitmapEntry && command.StateID() > 0) {
        // If the state cannot be read again, the renderer no longer matches the document and the
        // whole button is loaded anew.
        if (!ReloadStateData(command.StateID())) return Follow::Reload;
        return renderChangedState();
    }
    if (action != CA_SetValue) return Follow::RenderAll;
    const CQ7DataModelItem* item = command.DataItem();
    if (item == nullptr) return Follow::RenderAll;
    const std::int32_t property = item->PropertyId();
    // A state property is put straight into the renderer, which spares a reload. When the renderer
    // reports no change the picture remains valid, and when it refuses the value all states are
    // drawn again.
    if (command.StateID() > 0) {
        std::int32_t changed = 0;
        if (FAILED(m_renderer->SetStateProperty(command.StateID(), property, item->Value(), &changed)))
            return Follow::RenderAll;
        if (changed == 0) return Follow::None;
        return renderChangedState();
    }
    // These properties change the kind, size or active states of what is shown, on which the
    // surface, the thumbnails and their picture size depend. Setting them in the renderer alone
    // would not be enough.
    if (property == kPropButtonType || property == kPropButtonWidth || property == kPropButtonHeight ||
        property == kPropPageWidth || property == kPropPageHeight || property == kPropButtonMaxActiveState)
        return Follow::Reload;
    std::int32_t redraw = 0;
    m_renderer->SetProperty(property, &item->Value(), &redraw);
    return Follow::RenderAll;
}

bool CStateListCtrl::ReloadStateData(std::int32_t state)
{
    CQ7DocManager* dm = m_services.docManager;
    CFGButtonState* loaded = nullptr;
    // The state is looked up only to make sure that the renderer has it; the pointer itself is not
    // used.
    if (dm == nullptr || m_renderer == nullptr || m_renderer->GetState(state, &loaded) != S_OK) return false;
    HRESULT hr = S_OK;
    const auto item = CPageViewLoader::WriteState(*dm, m_panelId, m_pageId, m_buttonId, state, &hr);
    if (!item) return false;
    return SUCCEEDED(CPageViewLoader::LoadStateInto(*m_renderer, m_panelId, item.get(), state));
}

std::vector<std::int32_t> CStateListCtrl::StatesUsingImage(const std::string& name) const
{
    std::vector<std::int32_t> states;
    if (m_services.docManager == nullptr || name.empty()) return states;
    // A dynamic image is named by its mark: a plain name never matches one.
    const bool dynamic = name.front() == '\x04';
    const auto names = [&](const VARIANT& v) {
        if (v.vt() != VT_BSTR) return false;
        const std::string value = v.bstrVal();
        return value == name && (dynamic || value.empty() || value.front() != '\x04');
    };
    for (int i = 0; i < GetItemCount(); ++i) {
        const std::int32_t state = i + 1;
        bool uses = false;
        VARIANT tint;
        if (ReadStateValue(kPropStateTintmaskImage, state, 0, &tint)) uses = names(tint);
        std::int32_t count = 0;
        // The tint mask is looked at first and the bitmap entries only if it did not match. One
        // match settles the state, so no state is listed twice.
        if (!uses && ReadStateNumber(kPropStateBitmapEntryCount, state, 0, &count))
            for (std::int32_t e = 1; e <= std::min(count, 256) && !uses; ++e) {
                VARIANT bitmap;
                if (ReadStateValue(kPropBitmapBitmap, state, e, &bitmap)) uses = names(bitmap);
            }
        if (uses) states.push_back(state);
    }
    return states;
}

std::vector<std::int32_t> CStateListCtrl::FollowPaletteChange(const CQ8Command& command)
{
    std::vector<std::int32_t> states;
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr || m_renderer == nullptr) return states;
    // A palette entry of another palette than the active one changes nothing.
    const bool wholePalette = command.Type() == CT_Panel;
    std::int32_t entry = -1;
    if (!wholePalette) {
        // The low byte is the entry and the next byte the palette: 0x0205 is entry 5 of palette 2.
        // A palette number of 0 is not compared with the active palette.
        const std::int32_t code = command.PaletteCode();
        const std::int32_t palette = (code >> 8) & 0xFF;
        std::int32_t active = 0;
        if (palette != 0 && (!ReadInteger(dm, kPropPanelActivePalette, m_panelId, 0, 0, &active) ||
                             (active & 0xFF) != palette))
            return states;
        entry = code & 0xFF;
    }
    static constexpr std::int32_t kColours[] = {kPropStateBorderColor, kPropStateFillColor, kPropStateTextColor,
                                                kPropStateSubPageLayoutColor};
    for (int i = 0; i < GetItemCount(); ++i) {
        const std::int32_t state = i + 1;
        bool touched = false;
        for (const std::int32_t property : kColours) {
            VARIANT v;
            if (!ReadStateValue(property, state, 0, &v) || v.vt() != VT_BSTR) continue;
            const std::string text = v.bstrVal();
            // Only text that begins with a digit refers to a palette entry; other colour texts do
            // not change with the palette. When the active palette itself changes, every entry
            // number is affected and the comparison below is skipped.
            if (text.empty() || text.front() < '0' || text.front() > '9') continue;
            if (!wholePalette && std::atoi(text.c_str()) != entry) continue;
            // The same text resolves to the new colour.
            std::int32_t changed = 0;
            m_renderer->SetStateProperty(state, property, v, &changed);
            touched = true;
        }
        if (touched) states.push_back(state);
    }
    return states;
}

namespace {

// The hint under which the design views expand an executed arrange request
// of a page or popup page; 0 for any other command.
std::int32_t ArrangeHint(const CQ8Command& command)
{
    if (command.Type() != CT_Page && command.Type() != CT_PopupPage) return 0;
    switch (command.Action()) {
    case CA_Align:
    case CA_Spacing: return VC_HINT_MOVE_ITEMS;
    case CA_Order: return VC_HINT_ORDER_ITEMS;
    case CA_Size: return VC_HINT_RESIZE_ITEMS;
    case CA_PowerAssign: return VC_HINT_POWER_ASSIGN;
    default: return 0;
    }
}

}  // namespace

void CStateListCtrl::OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command* command,
                                  std::int32_t, std::int32_t)
{
    // Without a renderer there is nothing to bring up to date. Otherwise the command, its
    // sub-commands and the expanded arrange requests are examined one by one, and the strongest
    // answer wins: a reload, then drawing everything, then single states.
    if (command == nullptr || m_renderer == nullptr) return;
    // Arrange requests (also those an undo or redo replays inside its
    // command) say their new values through their expansion.
    std::vector<std::unique_ptr<CQ8Command>> expanded;
    const auto expand = [&](const CQ8Command& c) {
        std::int32_t result = 0;
        const std::int32_t arrangeHint = ArrangeHint(c);
        if (arrangeHint != 0 && m_services.expandArrange && c.GetResult(&result) == S_OK && result == 0)
            m_services.expandArrange(arrangeHint, c, &expanded);
    };
    expand(*command);
    command->ForEachSubCommand([&](const CQ8Command& sub) { expand(sub); });
    bool reload = false, all = false;
    std::vector<std::int32_t> states;
    const auto look = [&](const CQ8Command& c) {
        // Examine changes the renderer that the worker draws with. The worker is therefore stopped
        // and the data lock held for each command examined.
        CancelRendering();
        std::lock_guard<std::recursive_mutex> data(m_data);
        std::vector<std::int32_t> touched;
        switch (Examine(c, &touched)) {
        case Follow::Reload: reload = true; break;
        case Follow::RenderAll: all = true; break;
        case Follow::RenderState: states.insert(states.end(), touched.begin(), touched.end()); break;
        case Follow::None: break;
        }
    };
    look(*command);
    // The command's own iterator has to move, which a const command does not allow. It is reset
    // before and after, so that the next reader starts at the first sub-command.
    auto* root = const_cast<CQ8Command*>(command);
    root->ResetSubCommandIterator();
    while (CQ8Command* sub = root->NextSubCommand()) look(*sub);
    root->ResetSubCommandIterator();
    for (const auto& set : expanded)
        if (set) look(*set);

    if (reload) {
        // The ids are copied first because DeleteAllThumbnails sets them to 0. That reset is also
        // what makes LoadButton read the same button again.
        const std::int32_t panel = m_panelId, page = m_pageId, button = m_buttonId;
        WithdrawStateSelection();
        DeleteAllThumbnails(false);
        LoadButton(panel, page, button);
        return;
    }
    if (all) {
        DiscardAllPictures();
        RequestVisibleRenders();
    } else {
        // The list may name a state more than once when several commands touched it. The repeat
        // only discards the picture and asks for it again.
        for (std::int32_t s : states) {
            CancelRendering();
            std::lock_guard<std::recursive_mutex> data(m_data);
            if (CStateThumbnail* thumb = StateThumbnail(s - 1)) {
                thumb->DiscardPicture();
                if (IsThumbnailVisible(thumb, true)) thumb->RequestRender();
            }
        }
    }
    RedrawAll();
}

// ---- State selection ----

CTargID CStateListCtrl::StateTarget(std::int32_t state) const
{
    // The target is first made for the button and then moved down to the level of one state.
    CTargID target(m_panelId, m_pageId, m_buttonId);
    target.SetLevel(CTargID::kLevelState);
    target.SetStateID(state);
    return target;
}

std::vector<std::int32_t> CStateListCtrl::SelectedStates() const
{
    std::vector<std::int32_t> states;
    for (const auto& [index, thumb] : GetSelectionMap())
        if (const auto* state = dynamic_cast<const CStateThumbnail*>(thumb)) states.push_back(state->StateNumber());
    // Callers depend on the ascending order: IsTweenRange takes the ends from it, and
    // RunPerStateCommand works out shifted state numbers by it.
    std::sort(states.begin(), states.end());
    return states;
}

void CStateListCtrl::PublishStateSelection()
{
    CViewController* vc = m_services.viewController;
    if (vc == nullptr || m_panelId <= 0) return;
    CViewController::Targets targets;
    for (std::int32_t s : SelectedStates()) targets.push_back(StateTarget(s));
    if (targets.empty()) {
        WithdrawStateSelection();
        return;
    }
    // While the request runs, a selection hint that comes back to this list is ignored by
    // MirrorStateSelection. Otherwise the list would clear and rebuild the very selection it is
    // sending.
    m_followSelection = false;
    vc->ProcessRequest(VC_HINT_CHANGE_STATE_SELECTIONS, targets, 0, 0);
    m_followSelection = true;
}

void CStateListCtrl::WithdrawStateSelection()
{
    CViewController* vc = m_services.viewController;
    // Without a published selection no request is made, so withdrawing twice is harmless.
    if (vc == nullptr || vc->GetStateSelection().empty()) return;
    m_followSelection = false;
    vc->ProcessRequest(VC_HINT_CHANGE_STATE_SELECTIONS, {}, 0, 0);
    m_followSelection = true;
}

void CStateListCtrl::OnSelectionChanged(const std::vector<CThumbnailBase*>&)
{
    if (m_active && m_followSelection) PublishStateSelection();
}

void CStateListCtrl::OnThumbnailActivated(CThumbnailBase*)
{
    if (m_services.viewController != nullptr)
        m_services.viewController->ProcessRequest(VC_HINT_ACTIVATE_STATE_SELECTIONS, {}, 0, 0);
}

void CStateListCtrl::MirrorStateSelection(const std::vector<CTargID>& targets)
{
    if (!m_followSelection || m_panelId <= 0) return;
    std::vector<int> indexes;
    // State numbers beyond the list are dropped, so each index below has its thumbnail. An empty
    // result still clears the selection.
    for (const CTargID& t : targets)
        if (t.PanelID() == m_panelId && t.ButtonID() == m_buttonId && t.StateID() >= 1 &&
            t.StateID() <= GetItemCount())
            indexes.push_back(t.StateID() - 1);
    // The list's own hooks do not send the mirrored selection back.
    m_followSelection = false;
    ClearSelection();
    for (int i : indexes) SelectThumbnail(GetThumbnail(i), true);
    NotifySelectionChanged();
    m_followSelection = true;
}

void CStateListCtrl::focusInEvent(QFocusEvent* event)
{
    CThumbListCtrl::focusInEvent(event);
    SetCommandFocus(m_services.viewController);
}

void CStateListCtrl::focusOutEvent(QFocusEvent* event)
{
    CThumbListCtrl::focusOutEvent(event);
    ClearCommandFocus(m_services.viewController);
}

void CStateListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+A selects every state; Ctrl+R replaces the selected ones.
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        OnCommand(kCmdSelectAll);
        return;
    }
    if (event->key() == Qt::Key_R && event->modifiers() == Qt::ControlModifier) {
        OnCommand(kCmdReplace);
        return;
    }
    // A typed character starts quick input in the property pane.
    const QString text = event->text();
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Without the service, mode 2 is assumed. Mode 0 leaves typed characters to the base class,
    // mode 1 aims the request at the state text, and any other mode sends it without a target.
    const std::int32_t mode = m_services.quickInputMode ? m_services.quickInputMode() : 2;
    // The range from 33 to 255 leaves out control characters and the space, which go on to the
    // base class.
    if (plain && text.size() == 1 && text.at(0).unicode() >= 33 && text.at(0).unicode() <= 255 && mode != 0 &&
        m_services.viewController != nullptr && m_panelId > 0) {
        CViewController::Targets targets;
        if (mode == 1) {
            std::int32_t fields[8] = {0, 0, 0, 0, 0, 0, 0, kPropStateText};
            // This target hides the typed text only inside the block. The request below uses the
            // typed character again.
            CTargID text;
            text.SetFields(fields);
            targets.push_back(text);
        }
        m_services.viewController->ProcessRequest(VC_HINT_EDIT_PROPERTY, targets,
                                                  static_cast<std::int32_t>(text.at(0).unicode()),
                                                  std::max(event->count(), 1));
        return;
    }
    CThumbListCtrl::keyPressEvent(event);
}

// ---- Commands ----

bool CStateListCtrl::QueryCommand(std::uint32_t id, bool* enabled) const
{
    const bool loaded = m_panelId >= 1 && m_pageId >= 1;
    const bool multi = IsMultiState(m_buttonType);
    const bool writable = !m_readOnly;
    const int states = GetItemCount();
    const int selected = GetSelectedCount();
    bool on = false;
    switch (id) {
    case kCmdSelectAll: on = loaded && states >= 1; break;
    case kCmdDelete:
    // At least two states have to remain. Of five states three may be deleted or cut, but not
    // four.
    case kCmdCut: on = loaded && multi && writable && selected >= 1 && states - selected >= 2; break;
    case kCmdCopy: on = loaded && selected >= 1; break;
    case kCmdRename: on = false; break;
    case kCmdSetMaxActiveState: {
        const std::vector<std::int32_t> chosen = SelectedStates();
        // The selection count is tested before front() is called, since an empty selection has no
        // first state.
        on = loaded && multi && selected == 1 && writable && chosen.front() != m_maxActiveState;
        break;
    }
    case kCmdSetDisplayState: on = states >= 2 && m_buttonType != 2 && selected == 1; break;
    case kCmdReverseStates: on = loaded && writable && selected >= 2; break;
    default:
        if (QueryEditCommand(id, &on)) break;
        // Whatever is left must be one of the thumbnail size commands. They are enabled at all
        // times, even with nothing loaded, as they change only a setting.
        if (id < kCmdSizeFirst || id > kCmdSizeCustom) return false;
        on = true;
    }
    *enabled = on;
    return true;
}

bool CStateListCtrl::IsCommandChecked(std::uint32_t id) const
{
    return id >= kCmdSizeFirst && id <= kCmdSizeCustom &&
           static_cast<std::int32_t>(id - kCmdSizeFirst) == m_sizes[CurrentSizePair()].mode;
}

std::int32_t CStateListCtrl::OnUpdateCommand(std::uint32_t commandId, CCmdUI*)
{
    bool enabled = false;
    return QueryCommand(commandId, &enabled) ? 1 : 0;
}

HRESULT CStateListCtrl::RunCommand(std::unique_ptr<CQ8Command> command)
{
    CViewController* vc = m_services.viewController;
    if (vc == nullptr || !command) return E_UNEXPECTED;
    // The command still belongs to this method and is freed when it returns; the view controller
    // gets a plain pointer for the length of the call.
    return vc->ProcessCommand(command.get(), CViewController::kModeNormal);
}

HRESULT CStateListCtrl::RunPerStateCommand(std::int32_t action)
{
    std::vector<std::int32_t> states = SelectedStates();
    if (states.empty()) return S_FALSE;
    // Delete walks downwards from the last selected state; cut upwards with
    // each state's number after the earlier cuts; copy upwards.
    if (action == CA_Destroy) std::reverse(states.begin(), states.end());
    std::unique_ptr<CQ8Command> root;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Cutting states 2, 4 and 5 names 2, 3 and 3, as each earlier cut moves the later states
        // down by one. Deleting goes 5, 4, 2, where no number shifts before its turn, and copying
        // keeps the numbers as they are.
        const std::int32_t number = action == CA_Cut ? states[i] - static_cast<std::int32_t>(i) : states[i];
        StateCommandValues::Join(root, std::make_unique<CQ8Command>(action, CT_State, VARIANT(), VARIANT(), m_panelId,
                                                                    m_pageId, m_buttonId, number, 0, 0, 0, 0, 0, 0,
                                                                    0, 0));
    }
    return RunCommand(std::move(root));
}

std::int32_t CStateListCtrl::OnCommand(std::uint32_t commandId)
{
    bool enabled = false;
    if (!QueryCommand(commandId, &enabled)) return 0;
    // A disabled command counts as handled, but nothing runs. The cases below rely on what
    // QueryCommand checked, for example on a selected state when they call front().
    if (!enabled) return 1;
    switch (commandId) {
    case kCmdSelectAll:
        SelectAll();
        NotifySelectionChanged();
        break;
    case kCmdDelete: RunPerStateCommand(CA_Destroy); break;
    case kCmdCut: RunPerStateCommand(CA_Cut); break;
    case kCmdCopy: RunPerStateCommand(CA_Copy); break;
    case kCmdSetMaxActiveState:
        RunCommand(std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonMaxActiveState),
                                                VARIANT::I4(SelectedStates().front()), m_panelId, m_pageId,
                                                m_buttonId, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        break;
    case kCmdReverseStates: {
        // The selected states replaced by their own copies in reverse order.
        const std::vector<std::int32_t> states = SelectedStates();
        CQ7DocManager* dm = m_services.docManager;
        std::string text;
        // With states 2, 4 and 5 selected, the text is made in the order 5, 4, 2 and then replaces
        // 2, 4 and 5: state 2 gets the copy of 5, state 4 its own, and state 5 that of 2. The text
        // is taken before the replacement and travels in the command.
        const std::vector<std::int32_t> reversed(states.rbegin(), states.rend());
        if (dm == nullptr ||
            dm->GetStatesClipboardText(m_panelId, m_pageId, m_buttonId, NumberArray(reversed), &text) != S_OK)
            break;
        auto command = std::make_unique<CQ8Command>(CA_Replace, CT_State, VARIANT::I4(kPropStateNumber),
                                                    NumberArray(states), m_panelId, m_pageId, m_buttonId, 0, 0, 0, 0,
                                                    0, 0, 0, 0, 0);
        command->SetNameIfEmpty("Reverse States");
        command->SetText(VARIANT::Bstr(text));
        RunCommand(std::move(command));
        break;
    }
    case kCmdSizeFirst:
    case kCmdSizeFirst + 1:
    case kCmdSizeFirst + 2:
    case kCmdSizeFirst + 3:
    case kCmdSizeFirst + 4:
        // The custom percentage is passed on unchanged, so it is still there when the user returns
        // to the custom size.
        SetSizeMode(static_cast<std::int32_t>(commandId - kCmdSizeFirst), m_sizes[CurrentSizePair()].customPercent);
        break;
    case kCmdSizeCustom: OpenCustomSize(); break;
    case kCmdSetDisplayState: {
        CViewController* vc = m_services.viewController;
        if (vc == nullptr) break;
        const CTargID selectionPage = vc->GetSelectionPage();
        CTargID target(m_panelId, m_pageId, m_buttonId);
        if (selectionPage.PageID() != m_pageId && selectionPage.PageID() > 0) {
            // A button of a popup page shown on the selection's page.
            target = CTargID(m_panelId, selectionPage.PageID(), m_buttonId);
            target.SetItemID(m_pageId);
        }
        vc->ProcessRequest(VC_HINT_SET_DISPLAY_STATE, {target}, SelectedStates().front(), 0);
        break;
    }
    default: RunEditCommand(commandId); break;
    }
    return 1;
}

// ---- Size settings ----

namespace {

// The order matches the numbers returned by CurrentSizePair. The names are part of the stored
// settings' names, so a changed name would no longer find the values saved under the old one.
constexpr const char* kPairNames[] = {"Horiz", "Vert", "Float"};

}  // namespace

int CStateListCtrl::CurrentSizePair() const
{
    const int mode = GetViewMode();
    return mode == TLCV_SINGLEROW ? 0 : mode == TLCV_SINGLECOLUMN ? 1 : 2;
}

void CStateListCtrl::LoadSizeSettings()
{
    if (m_services.settings == nullptr || m_services.settingsKey.empty()) return;
    for (int pair = 0; pair < 3; ++pair) {
        const std::string name = kPairNames[pair];
        CSettingValue modeValue, percentValue;
        std::uint32_t mode = 0, percent = 0;
        // Both values of a pair have to be present and in range, or the pair keeps its defaults. A
        // pair that fails does not hold up the others.
        if (m_services.settings->QueryValue(SettingsHive::CurrentUser, m_services.settingsKey, name + "ThumbSize",
                                            &modeValue) != S_OK ||
            m_services.settings->QueryValue(SettingsHive::CurrentUser, m_services.settingsKey, name + "CustomSize",
                                            &percentValue) != S_OK ||
            !modeValue.GetDword(&mode) || !percentValue.GetDword(&percent))
            continue;
        // Damaged values keep the defaults.
        if (mode > static_cast<std::uint32_t>(kSizeModeCustom) || percent < kMinCustomPercent ||
            percent > kMaxCustomPercent)
            continue;
        m_sizes[pair].mode = static_cast<std::int32_t>(mode);
        m_sizes[pair].customPercent = static_cast<std::int32_t>(percent);
    }
}

void CStateListCtrl::SaveSizeSettings() const
{
    if (m_services.settings == nullptr || m_services.settingsKey.empty()) return;
    for (int pair = 0; pair < 3; ++pair) {
        const std::string name = kPairNames[pair];
        m_services.settings->SetValue(SettingsHive::CurrentUser, m_services.settingsKey, name + "ThumbSize",
                                      CSettingValue::Dword(static_cast<std::uint32_t>(m_sizes[pair].mode)));
        m_services.settings->SetValue(SettingsHive::CurrentUser, m_services.settingsKey, name + "CustomSize",
                                      CSettingValue::Dword(static_cast<std::uint32_t>(m_sizes[pair].customPercent)));
    }
}

void CStateListCtrl::SetSizeMode(std::int32_t mode, std::int32_t customPercent)
{
    SizeSetting& size = m_sizes[CurrentSizePair()];
    // Choosing the present setting again neither writes to the settings store nor lays out the
    // list.
    if (size.mode == mode && size.customPercent == customPercent) return;
    size.mode = mode;
    // The percentage is clamped before it is stored, so LoadSizeSettings, which rejects values
    // outside the same range, accepts it the next time.
    size.customPercent = std::clamp(customPercent, kMinCustomPercent, kMaxCustomPercent);
    SaveSizeSettings();
    ApplyThumbnailSize();
}
