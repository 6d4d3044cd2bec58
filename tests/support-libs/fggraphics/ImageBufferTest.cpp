#include "support-libs/fggraphics/FGUtility.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"

#include "support/ImageFileFixtures.h"
#include "CompositingRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace ImageFileFixtures;

namespace {

// Owns an FGUtility buffer for the length of a test.
struct Buffer {
    unsigned char* p = nullptr;
    ~Buffer() { FreeImageBuffer(&p); }
};

}  // namespace

TEST(ImageBufferTest, AllocatesSizesAndFills)
{
    Buffer b;
    ASSERT_EQ(AllocImageBuffer(&b.p, 4, 2, 24, 0x00332211), S_OK);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b.p[3 * i], 0x11);
        EXPECT_EQ(b.p[3 * i + 1], 0x22);
        EXPECT_EQ(b.p[3 * i + 2], 0x33);
    }
    // A pointer that already holds a buffer: E_FAIL and null.
    unsigned char* held = b.p;
    EXPECT_EQ(AllocImageBuffer(&b.p, 4, 2, 24, 0), E_FAIL);
    EXPECT_EQ(b.p, nullptr);
    b.p = held;

    struct Row {
        int width, height, bits, fill;
        HRESULT result;
        std::vector<int> firstBytes;
    };
    const std::vector<Row> rows = {
        {10, 3, 1, 0x7F, S_OK, {0, 0, 0, 0, 0, 0}},  // 2 bytes per row, fill ignored
        {3, 1, 8, 0x1AB, S_OK, {0xAB, 0xAB, 0xAB}},
        {2, 1, 16, 0x1234, S_OK, {0, 0, 0, 0}},
        {1, 1, 32, static_cast<int>(0x80332211), S_OK, {0x11, 0x22, 0x33, 0x80}},
        {2, 1, 24, -1, S_OK, {0, 0, 0, 0, 0, 0}},
        {4, 4, 12, 0, E_INVALIDARG, {}},
        {0, 4, 24, 0, E_FAIL, {}},
        {4, -1, 8, 0, E_FAIL, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        Buffer r;
        EXPECT_EQ(AllocImageBuffer(&r.p, row.width, row.height, row.bits, row.fill), row.result);
        for (std::size_t i = 0; i < row.firstBytes.size(); ++i)
            EXPECT_EQ(r.p[i], row.firstBytes[i]) << i;
    }
    FreeImageBuffer(nullptr);
}

TEST(ImageBufferTest, CopiesRectanglesCountedFromTheTop)
{
    // 10 × 10, 8-bit: byte = memory row × 10 + column (row 0 = bottom).
    Buffer source;
    ASSERT_EQ(AllocImageBuffer(&source.p, 10, 10, 8, 0), S_OK);
    for (int i = 0; i < 100; ++i)
        source.p[i] = static_cast<unsigned char>(i);
    Buffer top;
    ASSERT_EQ(CopyImageRect(&top.p, source.p, 2, 0, 10, 10, 4, 4, 8), S_OK);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(top.p[r * 4 + c], (6 + r) * 10 + 2 + c);  // rows 6..9: the picture's top four

    Buffer colour;
    ASSERT_EQ(AllocImageBuffer(&colour.p, 10, 10, 24, 0), S_OK);
    for (int i = 0; i < 300; ++i)
        colour.p[i] = static_cast<unsigned char>(i % 251);
    Buffer cut;
    ASSERT_EQ(CopyImageRect(&cut.p, colour.p, 0, 0, 10, 10, 4, 4, 24), S_OK);
    EXPECT_EQ(cut.p[0], (6 * 30) % 251);
    EXPECT_EQ(cut.p[3 * 4 * 3 + 11], (9 * 30 + 11) % 251);

    // One-bit: 10 pixels wide, 2 bytes per row, bits past the width cleared.
    Buffer mask;
    ASSERT_EQ(AllocImageBuffer(&mask.p, 10, 2, 1, 0), S_OK);
    mask.p[0] = 0xFF; mask.p[1] = 0xFF; mask.p[2] = 0x81; mask.p[3] = 0xC0;
    Buffer part;
    ASSERT_EQ(CopyImageRect(&part.p, mask.p, 0, 0, 10, 2, 9, 1, 1), S_OK);  // top row = memory row 1
    EXPECT_EQ(part.p[0], 0x81);
    EXPECT_EQ(part.p[1], 0x80);

    struct Bad {
        const char* what;
        int x, y, width, height, bits;
    };
    for (const Bad& bad : {Bad{"wider than source", 0, 0, 11, 1, 8}, Bad{"1-bit at x 1", 1, 0, 2, 1, 1},
                           Bad{"16-bit", 0, 0, 2, 2, 16}, Bad{"past the bottom", 0, 8, 2, 3, 8},
                           Bad{"past the right", 9, 0, 2, 1, 8}}) {
        SCOPED_TRACE(bad.what);
        Buffer out;
        EXPECT_EQ(CopyImageRect(&out.p, source.p, bad.x, bad.y, 10, 10, bad.width, bad.height, bad.bits),
                  E_INVALIDARG);
        EXPECT_EQ(out.p, nullptr);
    }
    Buffer out;
    EXPECT_EQ(CopyImageRect(&out.p, nullptr, 0, 0, 10, 10, 1, 1, 8), E_INVALIDARG);
}

TEST(ImageBufferTest, BlendsByTheCompositingRules)
{
    struct Row {
        const char* what;
        int S[3];
        int Sa;
        int D[3];
        int Da;
    };
    const std::vector<Row> rows = {
        {"black half over opaque white", {0, 0, 0}, 128, {255, 255, 255}, 255},
        {"over transparent", {10, 10, 10}, 128, {200, 100, 50}, 0},
        {"over half transparent", {90, 180, 30}, 77, {5, 250, 128}, 140},
        {"result black", {0, 0, 0}, 200, {1, 1, 1}, 255},
        {"result white", {255, 255, 255}, 254, {255, 255, 255}, 100},
        {"dark on dark", {3, 0, 0}, 1, {0, 0, 0}, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        unsigned char S[3] = {static_cast<unsigned char>(row.S[0]), static_cast<unsigned char>(row.S[1]),
                              static_cast<unsigned char>(row.S[2])};
        unsigned char Sa = static_cast<unsigned char>(row.Sa);
        unsigned char D[3] = {static_cast<unsigned char>(row.D[0]), static_cast<unsigned char>(row.D[1]),
                              static_cast<unsigned char>(row.D[2])};
        unsigned char Da = static_cast<unsigned char>(row.Da);
        BlendImage(S, &Sa, 1, 1, D, &Da, 1, 1, 0, 0, 1);
        const CompositingRules::Blended expected = CompositingRules::Blend(row.S, row.Sa, row.D, row.Da);
        EXPECT_EQ(D[0], expected.channel[0]);
        EXPECT_EQ(D[1], expected.channel[1]);
        EXPECT_EQ(D[2], expected.channel[2]);
        EXPECT_EQ(Da, expected.alpha);
    }
    // Known answers: 127 for black at 128 over white; A = 128, R = 10 over transparent.
    EXPECT_EQ(CompositingRules::Blend(rows[0].S, 128, rows[0].D, 255).channel[0], 127);
    EXPECT_EQ(CompositingRules::Blend(rows[1].S, 128, rows[1].D, 0).alpha, 128);
    EXPECT_EQ(CompositingRules::Blend(rows[1].S, 128, rows[1].D, 0).channel[0], 10);
    EXPECT_EQ(CompositingRules::Blend(rows[3].S, 200, rows[3].D, 255).channel[0], 1);
}

TEST(ImageBufferTest, BlendsOpaqueTransparentIntoSourceAndClips)
{
    // Source 2 × 2: alpha 0, 255 / null cases; destination 3 × 3.
    unsigned char S[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    unsigned char Sa[4] = {0, 255, 255, 0};
    std::vector<unsigned char> D(27, 100), Da(9, 50);
    BlendImage(S, Sa, 2, 2, D.data(), Da.data(), 3, 3, 2, 2, 1);  // only source (0,0) lands, alpha 0
    EXPECT_EQ(D, std::vector<unsigned char>(27, 100));
    BlendImage(S, Sa, 2, 2, D.data(), Da.data(), 3, 3, 5, 0, 1);  // entirely outside
    EXPECT_EQ(D, std::vector<unsigned char>(27, 100));
    BlendImage(S, Sa, 2, 2, D.data(), Da.data(), 3, 3, -1, 0, 1);  // column 1 of the source at column 0
    EXPECT_EQ(D[0], 4);
    EXPECT_EQ(Da[0], 255);
    EXPECT_EQ(D[9], 100);  // source (1,1) has alpha 0
    EXPECT_EQ(Da[3], 50);

    // A null source alpha puts the source opaquely.
    BlendImageRect(S, nullptr, 2, 2, D.data(), Da.data(), 3, 3, 0, 0, 2, 2, 1, 1, 1);
    EXPECT_EQ(D[(1 * 3 + 1) * 3], 1);
    EXPECT_EQ(D[(2 * 3 + 2) * 3 + 2], 12);
    EXPECT_EQ(Da[8], 255);

    // Into the source: alpha 0 takes the destination; opaque keeps itself.
    unsigned char S2[6] = {9, 9, 9, 8, 8, 8};
    unsigned char Sa2[2] = {0, 255};
    unsigned char D2[6] = {40, 50, 60, 70, 80, 90};
    unsigned char Da2[2] = {33, 44};
    BlendImage(S2, Sa2, 2, 1, D2, Da2, 2, 1, 0, 0, 0);
    EXPECT_EQ(S2[0], 40);
    EXPECT_EQ(Sa2[0], 33);
    EXPECT_EQ(S2[3], 8);
    EXPECT_EQ(D2[3], 70);

    // Missing buffers do nothing.
    BlendImage(nullptr, Sa, 2, 2, D.data(), Da.data(), 3, 3, 0, 0, 1);
    BlendImage(S, Sa, 2, 2, D.data(), nullptr, 3, 3, 0, 0, 1);
}

TEST(ImageBufferTest, TintsThroughTheMask)
{
    // Tint 0x00BBGGRR = red 200, green 100, blue 50.
    const unsigned int tint = (50u << 16) | (100u << 8) | 200u;
    unsigned char S[6] = {10, 20, 30, 240, 230, 220};
    struct Row {
        const char* what;
        unsigned char mask[2];
    };
    for (const Row& row : {Row{"mask 0", {0, 0}}, Row{"mask 255", {255, 255}}, Row{"mask 100", {100, 7}}}) {
        SCOPED_TRACE(row.what);
        unsigned char D[6] = {0, 0, 0, 0, 0, 0};
        unsigned char Da[2] = {0, 0};
        TintBlendImage(S, nullptr, row.mask, 2, 1, D, Da, 2, 1, tint, 0, 0);
        const int tintBgr[3] = {50, 100, 200};
        for (int p = 0; p < 2; ++p)
            for (int c = 0; c < 3; ++c) {
                const int m = row.mask[p];
                const int mixed = (S[3 * p + c] * m + tintBgr[c] * (255 - m) + 127) / 255;
                EXPECT_EQ(D[3 * p + c], mixed) << p << "," << c;
            }
        EXPECT_EQ(Da[0], 255);
    }
    // With an alpha plane, the mixed colour goes through the source alpha.
    unsigned char Sa[2] = {0, 128};
    unsigned char mask[2] = {0, 0};
    unsigned char D[6] = {9, 9, 9, 9, 9, 9};
    unsigned char Da[2] = {255, 255};
    TintBlendImage(S, Sa, mask, 2, 1, D, Da, 2, 1, tint, 0, 0);
    EXPECT_EQ(D[0], 9);
    EXPECT_EQ(D[3], static_cast<unsigned char>(9 + (((50 - 9) * 128) >> 8)));
    EXPECT_EQ(D[5], static_cast<unsigned char>(9 + (((200 - 9) * 128) >> 8)));
}

TEST(ImageBufferTest, CutsOutAndScalesAlpha)
{
    // Mask 10 × 1 with bits 0 and 9 set, placed at x = 1 on a 12 × 1 plane.
    unsigned char mask[2] = {0x80, 0x40};
    std::vector<unsigned char> plane(12, 200);
    CutOutByMask(mask, 10, 1, plane.data(), 12, 1, 1, 0);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(plane[x], (x == 1 || x == 10) ? 0 : 200) << x;
    CutOutByMaskRect(mask, 10, 1, plane.data(), 12, 1, 9, 0, 10, 1, 0, 0);  // bit 9 at x 0
    EXPECT_EQ(plane[0], 0);

    struct Row {
        int v;
        int alpha;
    };
    const std::vector<Row> rows = {{128, 100}, {0, 0}, {254, 200}, {255, 200}, {253, (200 * 253) >> 8}, {1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        unsigned char source[3] = {0, static_cast<unsigned char>(row.v), 0};  // green channel
        unsigned char plane8[1] = {static_cast<unsigned char>(row.v)};
        unsigned char alpha = 200;
        ScaleAlphaByChannel(source, 1, 1, 1, &alpha, 1, 1, 0, 0);
        EXPECT_EQ(alpha, row.alpha);
        alpha = 200;
        ScaleAlphaByChannel(plane8, 1, 1, 3, &alpha, 1, 1, 0, 0);
        EXPECT_EQ(alpha, row.alpha);
    }
}

TEST(ImageBufferTest, LoadsImageFilesBottomUpWithReservedBlack)
{
    ScratchFolder folder;
    // 2 × 2 RGB: top row black, red; bottom row white, (0, 0, 1).
    ASSERT_TRUE(WritePng(folder.File("c.png"), 2, 2, 3, {0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 1}));
    Buffer colour, alpha;
    int w = 0, h = 0;
    ASSERT_EQ(LoadImageFileToBuffer(folder.File("c.png"), &colour.p, &alpha.p, &w, &h), S_OK);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(alpha.p, nullptr);
    const std::vector<int> expected = {255, 255, 255, 1, 0, 0,  // bottom row first: white, (r0 g0 b1)
                                       1, 1, 1, 0, 0, 255};     // top row: black stored as 1,1,1; red
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(colour.p[i], expected[i]) << i;

    ASSERT_TRUE(WritePng(folder.File("a.png"), 2, 2, 4, {9, 9, 9, 11, 9, 9, 9, 22, 9, 9, 9, 33, 9, 9, 9, 44}));
    Buffer c2, a2;
    ASSERT_EQ(LoadImageFileToBuffer(folder.File("a.png"), &c2.p, &a2.p, &w, &h), S_OK);
    ASSERT_NE(a2.p, nullptr);
    EXPECT_EQ(a2.p[0], 33);  // first row of the plane is the picture's bottom row
    EXPECT_EQ(a2.p[1], 44);
    EXPECT_EQ(a2.p[2], 11);

    Buffer none;
    EXPECT_EQ(LoadImageFileToBuffer("", &none.p, nullptr, &w, &h), S_OK);
    EXPECT_EQ(none.p, nullptr);
    EXPECT_EQ(LoadImageFileToBuffer(folder.File("c.png"), &none.p, nullptr, nullptr, &h), E_INVALIDARG);
    ASSERT_TRUE(WriteBytes(folder.File("bad.png"), {0x89, 'P', 'N', 'G', 1, 2, 3}));
    EXPECT_EQ(LoadImageFileToBuffer(folder.File("bad.png"), &none.p, nullptr, &w, &h), E_FAIL);
    EXPECT_EQ(LoadImageFileToBuffer(folder.File("gone.png"), &none.p, nullptr, &w, &h), E_FAIL);
    EXPECT_EQ(none.p, nullptr);
}

TEST(ImageBufferTest, LoadsMaskFilesAsOneBitRows)
{
    ScratchFolder folder;
    // 10 × 2 grey: top row alternates white/black, bottom row all white.
    std::vector<std::uint8_t> grey(20);
    for (int x = 0; x < 10; ++x) {
        grey[x] = (x % 2 == 0) ? 255 : 0;
        grey[10 + x] = 250;
    }
    ASSERT_TRUE(WritePng(folder.File("m.png"), 10, 2, 1, grey));
    Buffer mask, alpha;
    int w = 0, h = 0;
    ASSERT_EQ(LoadMaskFileToBuffer(folder.File("m.png"), &mask.p, &alpha.p, &w, &h), S_OK);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(alpha.p, nullptr);
    EXPECT_EQ(mask.p[0], 0xFF);  // bottom row first
    EXPECT_EQ(mask.p[1], 0xC0);  // only the two highest bits can be set
    EXPECT_EQ(mask.p[2], 0xAA);
    EXPECT_EQ(mask.p[3], 0x80);

    Buffer m2;
    w = h = 7;
    EXPECT_EQ(LoadMaskFileToBuffer(folder.File("none.png"), &m2.p, nullptr, &w, &h), E_FAIL);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(ImageBufferTest, RefusesSizesBeyondThirtyTwoBits)
{
    Buffer b;
    EXPECT_EQ(AllocImageBuffer(&b.p, 0x7FFFFFFF, 0x7FFFFFFF, 24, 0), E_FAIL);
    EXPECT_EQ(b.p, nullptr);
}

TEST(ImageBufferTest, BlendsEveryAlphaPairByTheRulesInBothDirections)
{
    // One pixel per (Sa, Da) pair; colours vary with the pair so that the
    // rounding of every branch is seen.
    const std::vector<int> alphas = {0, 1, 2, 3, 64, 127, 128, 129, 200, 253, 254, 255};
    const int n = static_cast<int>(alphas.size() * alphas.size());
    std::vector<unsigned char> S(3 * n), Sa(n), D(3 * n), Da(n);
    for (int i = 0; i < n; ++i) {
        Sa[i] = static_cast<unsigned char>(alphas[i / alphas.size()]);
        Da[i] = static_cast<unsigned char>(alphas[i % alphas.size()]);
        for (int c = 0; c < 3; ++c) {
            S[3 * i + c] = static_cast<unsigned char>((i * 53 + c * 101) % 256);
            D[3 * i + c] = static_cast<unsigned char>((i * 29 + c * 67 + 13) % 256);
        }
    }
    S[0] = S[1] = S[2] = 0;  // black and white results among them
    S[3 * 20] = S[3 * 20 + 1] = S[3 * 20 + 2] = 255;
    D[3 * 20] = D[3 * 20 + 1] = D[3 * 20 + 2] = 255;
    for (int into : {1, 0}) {
        SCOPED_TRACE(into ? "into the destination" : "into the source");
        std::vector<unsigned char> s = S, sa = Sa, d = D, da = Da;
        // As one row of n pixels, placed through a source rectangle offset by one row.
        std::vector<unsigned char> s2(3 * n * 2, 0), sa2(n * 2, 0);
        std::copy(s.begin(), s.end(), s2.begin() + 3 * n);
        std::copy(sa.begin(), sa.end(), sa2.begin() + n);
        BlendImageRect(s2.data(), sa2.data(), n, 2, d.data(), da.data(), n, 1, 0, 1, n, 2, 0, 0, into);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(::testing::Message() << "Sa " << int(Sa[i]) << " Da " << int(Da[i]));
            const int sc[3] = {S[3 * i], S[3 * i + 1], S[3 * i + 2]};
            const int dc[3] = {D[3 * i], D[3 * i + 1], D[3 * i + 2]};
            const CompositingRules::Blended r = CompositingRules::Blend(sc, Sa[i], dc, Da[i]);
            // Where the result goes, and what stays: opaque sources change
            // nothing when blending into the source, transparent ones nothing
            // when blending into the destination.
            const bool unchanged = into ? Sa[i] == 0 : Sa[i] == 255;
            const unsigned char* got = into ? &d[3 * i] : &s2[3 * (n + i)];
            const int gotAlpha = into ? da[i] : sa2[n + i];
            const int* keep = into ? dc : sc;
            const int keepAlpha = into ? Da[i] : Sa[i];
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(got[c], unchanged ? keep[c] : r.channel[c]) << c;
            EXPECT_EQ(gotAlpha, unchanged ? keepAlpha : r.alpha);
            // The other side is never written.
            const unsigned char* other = into ? &s2[3 * (n + i)] : &d[3 * i];
            const int* otherWas = into ? sc : dc;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(other[c], otherWas[c]);
        }
    }
}

TEST(ImageBufferTest, CutsOutAndScalesThroughSourceRectangles)
{
    // Mask 12 × 3, rows bottom-up: row 0 0xFF 0xF0, row 1 0x81 0x10, row 2 0x00 0x00.
    const unsigned char mask[6] = {0xFF, 0xF0, 0x81, 0x10, 0x00, 0x00};
    // Rectangle columns 7..11 of rows 1..2, placed at (1, 0) of a 6 × 2 plane.
    std::vector<unsigned char> plane(12, 77);
    CutOutByMaskRect(mask, 12, 3, plane.data(), 6, 2, 7, 1, 12, 3, 1, 0);
    // Row 1 bits 7..11: 1 0 0 0 1 -> plane x 1 and 5 of row 0; row 2: none.
    const std::vector<unsigned char> expected = {77, 0, 77, 77, 77, 0, 77, 77, 77, 77, 77, 77};
    EXPECT_EQ(plane, expected);

    // Alpha scaling by the red channel (2) and the blue channel (0) of a
    // 3 × 2 colour buffer, rectangle column 1..2 of row 1, placed at (0, 0).
    const unsigned char colour[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0,  // row 0
                                      9, 9, 9, 100, 7, 0, 255, 7, 128};  // row 1
    struct Row {
        int channel;
        std::vector<int> alpha;
    };
    for (const Row& row : {Row{2, {0, (200 * 128) >> 8}}, Row{0, {(200 * 100) >> 8, 200}}}) {
        SCOPED_TRACE(row.channel);
        std::vector<unsigned char> alpha(2, 200);
        ScaleAlphaByChannelRect(colour, 3, 2, row.channel, alpha.data(), 2, 1, 1, 1, 3, 2, 0, 0);
        EXPECT_EQ(std::vector<int>(alpha.begin(), alpha.end()), row.alpha);
    }
}

TEST(ImageBufferTest, DivisionByAReciprocalIsExactOverTheBlendDomain)
{
    // The compositing divides n = S × Sa + D × d (at most 255 × A) by the result alpha A.
    int mismatches = 0;
    for (std::uint32_t a = 1; a < 256; ++a) {
        const std::uint64_t m = ((1u << 24) + a - 1) / a;
        for (std::uint32_t n = 0; n <= 255 * a; ++n)
            if (((n * m) >> 24) != n / a)
                ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);

    // The vector form divides in single precision: n / a rounded down is the
    // truncation of (n + 0.5) × (1 / a).
    for (std::uint32_t a = 1; a < 256; ++a) {
        const float reciprocal = 1.0f / static_cast<float>(a);
        for (std::uint32_t n = 0; n <= 255 * a; ++n)
            if (static_cast<std::uint32_t>((static_cast<float>(n) + 0.5f) * reciprocal) != n / a)
                ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ImageBufferTest, BlendsEveryAlphaPairAndEveryColourPairByTheRules)
{
    // Rows of pixels (a length that is no multiple of the vector width) given
    // as (Sa, Da, S channel 0, D channel 0) by their index; the other channels
    // are shifted copies.
    struct Case {
        const char* what;
        int sa, da;  // -1: from the index
    };
    // Sa -2: transparent, opaque and part transparent pixels side by side.
    std::vector<Case> cases = {{"every alpha pair", -1, -1}, {"mixed alphas over opaque", -2, 255},
                               {"mixed alphas over part transparent", -2, 90}};
    for (int sa : {1, 77, 128, 254})
        for (int da : {255, 0, 100})
            cases.push_back({"every colour pair", sa, da});
    constexpr int kPixels = 65536 + 5;
    struct RestoreWide {
        ~RestoreWide() { CFGSurfaceKit::UseWideVectors(true); }
    } restore;
    for (bool wide : {true, false}) {
        CFGSurfaceKit::UseWideVectors(wide);
        for (const Case& k : cases) {
            SCOPED_TRACE(::testing::Message() << (wide ? "wide " : "baseline ") << k.what << " Sa " << k.sa
                                              << " Da " << k.da);
            std::vector<unsigned char> S(3 * kPixels), Sa(kPixels), D(3 * kPixels), Da(kPixels);
            for (int i = 0; i < kPixels; ++i) {
                const int j = i & 0xFFFF;
                const int mixed = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : (i * 37) & 0xFF;
                Sa[i] = static_cast<unsigned char>(k.sa == -1 ? j >> 8 : k.sa == -2 ? mixed : k.sa);
                Da[i] = static_cast<unsigned char>(k.da < 0 ? j & 0xFF : k.da);
                const int seed = k.sa == -1 ? static_cast<int>((static_cast<unsigned>(j) * 40503u) & 0xFFFFu) : j;  // spread the colours over the alpha pairs
                for (int c = 0; c < 3; ++c) {
                    S[3 * i + c] = static_cast<unsigned char>(((seed >> 8) + 85 * c) & 0xFF);
                    D[3 * i + c] = static_cast<unsigned char>((seed + 51 * c) & 0xFF);
                }
            }
            // Pure black and white sources and destinations among them.
            for (int i : {3, 4000, 40000})
                for (int c = 0; c < 3; ++c) {
                    S[3 * i + c] = i == 4000 ? 255 : 0;
                    D[3 * i + c] = i == 40000 ? 0 : 255;
                }
            const std::vector<unsigned char> S0 = S, D0 = D, Da0 = Da;
            BlendImage(S.data(), Sa.data(), kPixels, 1, D.data(), Da.data(), kPixels, 1, 0, 0, 1);
            int mismatches = 0;
            for (int i = 0; i < kPixels; ++i) {
                const int sc[3] = {S0[3 * i], S0[3 * i + 1], S0[3 * i + 2]};
                const int dc[3] = {D0[3 * i], D0[3 * i + 1], D0[3 * i + 2]};
                const CompositingRules::Blended r = CompositingRules::Blend(sc, Sa[i], dc, Da0[i]);
                if (D[3 * i] != r.channel[0] || D[3 * i + 1] != r.channel[1] || D[3 * i + 2] != r.channel[2]
                    || Da[i] != r.alpha)
                    ++mismatches;
            }
            EXPECT_EQ(mismatches, 0);
            EXPECT_EQ(S, S0);  // the source is only read
        }
    }
}

TEST(ImageBufferTest, DamagedFilesFailCleanlyInBothLoaders)
{
    ScratchFolder folder;
    std::vector<std::uint8_t> picture(24 * 24 * 3);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(WritePng(folder.File("g.png"), 24, 24, 3, picture));
    ASSERT_TRUE(WriteJpeg(folder.File("g.jpg"), 24, 24, 3, picture));
    ASSERT_TRUE(WriteGif(folder.File("g.gif"), 4, 4, std::vector<std::uint8_t>(16, 1), {{0, 0, 0}, {9, 9, 9}}));
    struct Row {
        const char* what;
        const char* from;
        std::size_t cut;  // bytes dropped from the end
        int flipAt;       // -1: none
    };
    const std::vector<Row> rows = {
        {"png cut in its pixels", "g.png", 30, -1},
        {"png with a damaged header", "g.png", 0, 17},
        {"jpeg cut in its pixels", "g.jpg", 60, -1},
        {"jpeg cut to its header", "g.jpg", 0, 2},
        {"gif cut", "g.gif", 8, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> bytes = ReadBytes(folder.File(row.from));
        bytes.resize(bytes.size() - row.cut);
        if (row.flipAt >= 0)
            bytes[static_cast<std::size_t>(row.flipAt)] ^= 0xFF;
        const std::string path = folder.File("damaged.bin");
        ASSERT_TRUE(WriteBytes(path, bytes));
        Buffer colour, alpha, mask, maskAlpha;
        int w = 5, h = 5;
        EXPECT_EQ(LoadImageFileToBuffer(path, &colour.p, &alpha.p, &w, &h), E_FAIL);
        EXPECT_EQ(colour.p, nullptr);
        EXPECT_EQ(alpha.p, nullptr);
        EXPECT_EQ(LoadMaskFileToBuffer(path, &mask.p, &maskAlpha.p, &w, &h), E_FAIL);
        EXPECT_EQ(mask.p, nullptr);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
}

TEST(ImageBufferTest, TextRowsIntoPictureRowsNobodyReadsAreLeftOut)
{
    // A 20 × 4 picture whose rows 1 and 3 are not read; colour blue, green, red.
    const int W = 20, H = 4;
    std::vector<unsigned char> colour(3 * W * H, 10), alpha(W * H, 255);
    std::vector<unsigned char> other(3 * W, 10), otherAlpha(W, 255);
    const std::vector<bool> read = {true, false, true, false};
    const PictureRowsRead before = ExchangePictureRowsRead({colour.data(), 3 * W, H, &read});
    const unsigned char white[3] = {255, 255, 255};
    std::vector<unsigned char> cover(W, 255);
    for (int y = 0; y < H; ++y)
        BlendColourRow(white, cover.data(), colour.data() + 3 * W * y + 30, alpha.data() + W * y + 10, 5);
    // A buffer outside the record is drawn as always.
    BlendColourRow(white, cover.data(), other.data(), otherAlpha.data(), W);
    for (int y = 0; y < H; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(colour[3 * W * y + 33], read[static_cast<std::size_t>(y)] ? 255 : 10);
        EXPECT_EQ(colour[3 * W * y + 29], 10);
    }
    EXPECT_EQ(other[3 * (W - 1)], 255);
    // With the record back as it was, every row is drawn.
    ExchangePictureRowsRead(before);
    BlendColourRow(white, cover.data(), colour.data() + 3 * W + 30, alpha.data() + W + 10, 5);
    EXPECT_EQ(colour[3 * W + 33], 255);
}

// The row forms of the blend and the cut-out touch exactly the destination
// rows of their runs, as the plain forms called once per run would: runs
// before, across and after the placed rectangle, an empty list and none.
TEST(ImageBufferTest, RowFormsDrawOnlyTheirRunsAsOneCallPerRunWould)
{
    const int SW = 7, SH = 9, DW = 12, DH = 14;
    std::vector<unsigned char> source(3 * SW * SH), sourceAlpha(SW * SH);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 37 + 11);
    for (std::size_t i = 0; i < sourceAlpha.size(); ++i)
        sourceAlpha[i] = static_cast<unsigned char>(i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : i * 53);
    std::vector<unsigned char> mask((SW + 7) / 8 * SH);
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<unsigned char>(i * 0x5B + 0x21);
    std::vector<unsigned char> dest(3 * DW * DH), destAlpha(DW * DH);
    for (std::size_t i = 0; i < dest.size(); ++i) dest[i] = static_cast<unsigned char>(i * 29 + 3);
    for (std::size_t i = 0; i < destAlpha.size(); ++i) destAlpha[i] = static_cast<unsigned char>(i * 71 + 5);

    struct Case {
        std::vector<RowRun> runs;
        bool all;  // no list: every row
    };
    const std::vector<Case> cases = {
        {{}, true},
        {{}, false},
        {{{0, 2}}, false},
        {{{1, 3}, {4, 5}, {7, 9}, {10, 14}}, false},
        {{{0, 1}, {2, 3}, {5, 6}, {8, 9}, {13, 14}}, false},
        {{{6, 7}}, false},
        {{{12, 14}}, false},
    };
    // Rectangle columns 1..6 of rows 2..8 placed at (-1, 3); the whole source
    // placed at (8, 6), partly outside.
    struct Placing {
        int left, top, right, bottom, x, y;
    };
    for (const Placing& at : {Placing{1, 2, 6, 8, -1, 3}, Placing{0, 0, SW, SH, 8, 6}})
        for (const Case& c : cases)
            for (const bool wide : {true, false}) {
                SCOPED_TRACE(testing::Message() << at.x << "," << at.y << " runs " << c.runs.size() << (c.all ? " all" : "")
                                                << (wide ? " wide" : " baseline"));
                CFGSurfaceKit::UseWideVectors(wide);
                std::vector<unsigned char> d1 = dest, a1 = destAlpha, d2 = dest, a2 = destAlpha;
                std::vector<unsigned char> m1 = destAlpha, m2 = destAlpha;
                const std::vector<RowRun>* runs = c.all ? nullptr : &c.runs;
                BlendImageRectRows(source.data(), sourceAlpha.data(), SW, SH, d1.data(), a1.data(), DW, DH, at.left,
                                   at.top, at.right, at.bottom, at.x, at.y, 1, runs);
                CutOutByMaskRectRows(mask.data(), SW, SH, m1.data(), DW, DH, at.left, at.top, at.right, at.bottom, at.x,
                                     at.y, runs);
                // The same through the plain forms, one call per run: source
                // rows [top, bottom) of the run's part placed on its rows.
                const std::vector<RowRun> each = c.all ? std::vector<RowRun>{{0, DH}} : c.runs;
                for (const RowRun& run : each) {
                    const int dy = at.y - at.top;
                    const int top = std::max(at.top, run.first - dy), bottom = std::min(at.bottom, run.second - dy);
                    if (top >= bottom) continue;
                    BlendImageRect(source.data(), sourceAlpha.data(), SW, SH, d2.data(), a2.data(), DW, DH, at.left,
                                   top, at.right, bottom, at.x, top + dy, 1);
                    CutOutByMaskRect(mask.data(), SW, SH, m2.data(), DW, DH, at.left, top, at.right, bottom, at.x,
                                     top + dy);
                }
                EXPECT_EQ(d1, d2);
                EXPECT_EQ(a1, a2);
                EXPECT_EQ(m1, m2);
                // Rows outside the runs keep their bytes.
                for (int y = 0; y < DH; ++y) {
                    const bool inRun = std::any_of(each.begin(), each.end(),
                                                   [&](const RowRun& r) { return y >= r.first && y < r.second; });
                    if (inRun) continue;
                    EXPECT_TRUE(std::equal(d1.begin() + 3 * DW * y, d1.begin() + 3 * DW * (y + 1), dest.begin() + 3 * DW * y))
                        << "row " << y;
                    EXPECT_TRUE(std::equal(m1.begin() + DW * y, m1.begin() + DW * (y + 1), destAlpha.begin() + DW * y))
                        << "row " << y;
                }
            }
    CFGSurfaceKit::UseWideVectors(true);
}

// While a picture is recorded, the blends, cut-outs, alpha scalings and
// glyph rects into it note where they wrote (clipped to the picture, a place
// inside an earlier note not noted again); writes into other buffers and
// writes after the record ends note nothing.
TEST(ImageBufferTest, WritesIntoTheRecordedPictureNoteWhereTheyWrote)
{
    const int W = 10, H = 6;
    std::vector<unsigned char> colour(3 * W * H, 9), alpha(W * H, 255), other(3 * W * H, 9), otherAlpha(W * H, 255);
    std::vector<unsigned char> source(3 * 4 * 3, 200), mask(3, 0xF0);
    std::vector<PictureDamageRect> rects;
    const PictureDamage before = ExchangePictureDamage({colour.data(), alpha.data(), W, H, &rects});
    BlendImageRect(source.data(), nullptr, 4, 3, colour.data(), alpha.data(), W, H, 0, 0, 4, 3, 8, 4, 1);  // clipped
    BlendImageRect(source.data(), nullptr, 4, 3, other.data(), otherAlpha.data(), W, H, 0, 0, 4, 3, 0, 0, 1);
    CutOutByMaskRect(mask.data(), 4, 3, alpha.data(), W, H, 0, 0, 4, 3, 1, 1);
    CutOutByMaskRect(mask.data(), 2, 2, alpha.data(), W, H, 0, 0, 2, 2, 2, 2);  // inside the last note
    ScaleAlphaByChannelRect(source.data(), 4, 3, 0, alpha.data(), W, H, 0, 0, 2, 1, 5, 0);
    NotePictureDamage(other.data(), nullptr, 0, 0, 3, 3);
    NotePictureDamage(colour.data(), nullptr, 6, 1, 9, 2);
    NotePictureDamage(colour.data(), nullptr, 6, 3, 9, 4);  // the same columns a row apart: joined
    ExchangePictureDamage(before);
    BlendImageRect(source.data(), nullptr, 4, 3, colour.data(), alpha.data(), W, H, 0, 0, 4, 3, 0, 0, 1);
    const auto text = [](const std::vector<PictureDamageRect>& list) {
        std::string out;
        for (const PictureDamageRect& r : list)
            out += std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" + std::to_string(r.x1) + "," +
                   std::to_string(r.y1) + " ";
        return out;
    };
    EXPECT_EQ(text(rects), "8,4-10,6 1,1-5,4 5,0-7,1 6,1-9,4 ");
}
