/*
 * Drives the surface kit the way a caller would: allocate a surface, select its handle, set
 * colour, clip and position, draw, then read pixels back and compare them with values worked out
 * here. Pixels lie in memory as blue, green, red bytes, while GetPixel and the colours are
 * 0xRRGGBB numbers, so the tests convert between the two. Drawing acts on the selected surface,
 * which makes the order of SelectSurface, SetClip, SetColor and MoveTo part of each case. The
 * later tests check the mixing arithmetic against a plain formula in both vector forms, and rows
 * that a surface reads from a caller's buffer until they are copied in.
 */
#include "support-libs/fggraphics/CFGSurfaceKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

namespace {

// A device that records every pixel put on it.
class RecordingDevice : public CFGDevice {
public:
    // Walks the source by stride, so padding at the end of a row is never taken for pixels.
    // Writing a position again replaces its entry, hence put.size() counts distinct positions, not
    // writes.
    void PutPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   const std::uint8_t* pixels, std::size_t stride) override
    {
        ++calls;
        for (std::int32_t r = 0; r < height; ++r)
            for (std::int32_t c = 0; c < width; ++c) {
                const std::uint8_t* p = pixels + static_cast<std::size_t>(r) * stride + 3 * c;
                // Packs blue, green, red bytes into 0xRRGGBB, the form GetPixel returns: bytes 2,
                // 4, 0 become 0x000402.
                put[{x + c, y + r}] = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
            }
    }
    // A position that was not written gives 0xFFFFFFFF, which cannot be mistaken for a recorded
    // pixel because those use only the low 24 bits.
    std::uint32_t At(int x, int y) const
    {
        const auto found = put.find({x, y});
        return found == put.end() ? 0xFFFFFFFFu : found->second;
    }
    int calls = 0;
    std::map<std::pair<int, int>, std::uint32_t> put;
};

// Gives each test its own kit with a 10 × 8 surface already allocated, cleared and selected. A
// failed ASSERT in SetUp keeps the test body from running, so the bodies can use 'surface' without
// a null check.
class SurfaceKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(kit.SetDepth(24), S_OK);
        handle = kit.AllocSurface(10, 8);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kit.SelectSurface(handle), S_OK);
        // The kit allocates and frees the surface; this is only a pointer to it and must not be
        // used after FreeSurface(handle).
        surface = kit.GetSurface(handle);
    }
    // Pixels of the surface that are not 'background'.
    std::vector<std::pair<int, int>> Painted(std::uint32_t background = 0) const
    {
        // Positions are collected row by row, left to right, so expected lists must be in that
        // order: {2, 1}, {3, 1}, {2, 2}, {3, 2}.
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < surface->Height(); ++y)
            for (int x = 0; x < surface->Width(); ++x)
                if (surface->GetPixel(x, y) != background)
                    out.emplace_back(x, y);
        return out;
    }
    CFGSurfaceKit kit;
    std::int32_t handle = -1;
    CFGSurface* surface = nullptr;
};

}  // namespace

TEST_F(SurfaceKitTest, AllocatesPaddedSurfacesByHandle)
{
    // The width of 10 is padded to 12 pixels, and 12 × 3 bytes give the stride of 36.
    EXPECT_EQ(surface->PaddedWidth(), 12);
    EXPECT_EQ(surface->Stride(), 36u);
    std::int32_t minX, maxX, minY, maxY;
    kit.GetClip(&minX, &maxX, &minY, &maxY);
    // Clip limits are inclusive and start as the whole surface: 10 × 8 gives x 0..9 and y 0..7,
    // without the padding pixels.
    EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({0, 9, 0, 7}));

    EXPECT_EQ(kit.SetDepth(8), E_INVALIDARG);
    EXPECT_EQ(kit.AllocSurface(0, 5), CFGSurfaceKit::kAllocBadSize);
    EXPECT_EQ(kit.AllocSurface(5, CFGSurface::kMaxSide + 1), CFGSurfaceKit::kAllocBadSize);
    std::vector<std::int32_t> handles;
    // Starts at 1 because the fixture's surface already holds one handle; the loop takes the rest
    // and the next allocation must fail.
    for (int i = 1; i < CFGSurfaceKit::kMaxSurfaces; ++i)
        handles.push_back(kit.AllocSurface(1, 1));
    EXPECT_EQ(handles.back(), 255);
    EXPECT_EQ(kit.AllocSurface(1, 1), CFGSurfaceKit::kAllocNoHandle);
    EXPECT_EQ(kit.FreeSurface(200), S_OK);
    // With the table full, 200 is the only free handle, so it has to be the one given out again.
    EXPECT_EQ(kit.AllocSurface(1, 1), 200);

    // Each surface keeps its clip across selections; freeing the selected one
    // leaves no selection and drawing does nothing.
    kit.SetClip(2, 3, 4, 5);
    ASSERT_EQ(kit.SelectSurface(200), S_OK);
    kit.GetClip(&minX, &maxX, &minY, &maxY);
    // The selected surface is now 1 × 1, so its own clip ends at x 0 and the clip set on the first
    // surface must not show here.
    EXPECT_EQ(maxX, 0);
    ASSERT_EQ(kit.SelectSurface(handle), S_OK);
    kit.GetClip(&minX, &maxX, &minY, &maxY);
    EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({2, 3, 4, 5}));
    ASSERT_EQ(kit.FreeSurface(handle), S_OK);
    EXPECT_EQ(kit.CurrentSurface(), -1);
    kit.FillRect(0, 100, 0, 100);
    // A freed handle is refused until it is allocated again.
    EXPECT_EQ(kit.SelectSurface(handle), E_INVALIDARG);
}

TEST(SurfaceTest, StartsClearedWhateverItsMemoryHeldBefore)
{
    // Small blocks come back from the heap holding what was drawn in them,
    // large ones from the system: each size is drawn over, made again on
    // the same surface and through the kit in freed memory, and read back.
    struct Row {
        std::int32_t width, height;
    };
    // The width of 333 is not a multiple of 4, so its rows carry padding; 1500 × 400 takes at
    // least 1.8 million bytes of pixels.
    const Row rows[] = {{1, 1}, {10, 8}, {333, 7}, {1500, 400}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        // Fills the whole stride, padding included, so that bytes left over anywhere in a row
        // would be noticed by 'cleared'.
        const auto drawOver = [&](CFGSurface& surface) {
            for (std::int32_t y = 0; y < row.height; ++y)
                std::fill_n(surface.PixelAt(0, y), surface.Stride(), std::uint8_t{0xA5});
        };
        // Reads raw bytes rather than GetPixel, since GetPixel would not show what the padding at
        // the end of a row holds.
        const auto cleared = [&](const CFGSurface& surface) {
            for (std::int32_t y = 0; y < row.height; ++y) {
                const std::uint8_t* p = surface.PixelAt(0, y);
                if (std::any_of(p, p + surface.Stride(), [](std::uint8_t b) { return b != 0; })) return false;
            }
            return true;
        };
        CFGSurface surface;
        ASSERT_EQ(surface.Create(row.width, row.height), S_OK);
        EXPECT_TRUE(cleared(surface));
        drawOver(surface);
        // A second Create on a surface that already has pixels must clear them too, even at the
        // same size, where keeping the old block would be possible.
        ASSERT_EQ(surface.Create(row.width, row.height), S_OK);
        EXPECT_TRUE(cleared(surface));

        CFGSurfaceKit kit;
        ASSERT_EQ(kit.SetDepth(24), S_OK);
        const std::int32_t first = kit.AllocSurface(row.width, row.height);
        ASSERT_GE(first, 0);
        drawOver(*kit.GetSurface(first));
        ASSERT_EQ(kit.FreeSurface(first), S_OK);
        // Asking for the same size straight after the free makes it likely that the heap hands
        // back the block just filled with 0xA5.
        const std::int32_t again = kit.AllocSurface(row.width, row.height);
        ASSERT_GE(again, 0);
        EXPECT_TRUE(cleared(*kit.GetSurface(again)));
    }
}

TEST_F(SurfaceKitTest, FillsInsideTheClipOnly)
{
    kit.SetColor(CFGSurfaceKit::MakeColor(1, 2, 3));
    // FillSurface takes the current colour, and MakeColor(1, 2, 3) puts red highest: 0x010203.
    kit.FillSurface();
    EXPECT_EQ(surface->GetPixel(9, 7), 0x010203u);
    kit.SetClip(2, 4, 1, 2);
    kit.SetColor(0xFF0000);
    // The arguments are left, right, first row, last row, all inclusive and allowed to lie outside
    // the surface.
    kit.FillRect(-5, 3, 0, 10);  // cut to x 2..3, y 1..2
    const auto painted = Painted(0x010203u);
    EXPECT_EQ(painted, (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {2, 2}, {3, 2}}));
    EXPECT_EQ(surface->GetPixel(2, 1), 0xFF0000u);
}

TEST_F(SurfaceKitTest, DrawsSolidAndDashedLines)
{
    kit.SetColor(0xFFFFFF);
    kit.MoveTo(0, 0);
    kit.LineTo(9, 0);
    // Both ends of a line are drawn, so x 0..9 is 10 pixels, and the position moves on to the end
    // point.
    EXPECT_EQ(Painted().size(), 10u);
    EXPECT_EQ(kit.PositionX(), 9);

    // Diagonal with a pattern 1010...: pixels 0, 2, 4, 6 of the run are set.
    kit.SetColor(0x00FF00);
    kit.MoveTo(0, 1);
    // The pattern is read from its top bit. The run from (0, 1) to (6, 7) has 7 pixels, so it uses
    // only the first 7 bits, 1010101.
    kit.DashedLineTo(6, 7, 0xAAAA);
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(surface->GetPixel(i, 1 + i), (i % 2 == 0) ? 0x00FF00u : 0u) << i;

    // Pattern with only the top bit: every 16th pixel, starting afresh each call.
    kit.FillSurface();
    kit.SetColor(0x0000FF);
    kit.MoveTo(0, 3);
    kit.DashedLineTo(9, 3, 0x8000);
    kit.MoveTo(5, 5);
    // The first line used 10 bits of the pattern. Had the second gone on from there, (5, 5) would
    // fall on a zero bit and stay green.
    kit.DashedLineTo(9, 5, 0x8000);
    EXPECT_EQ(Painted(0x00FF00u), (std::vector<std::pair<int, int>>{{0, 3}, {5, 5}}));

    // A line through the clip only sets pixels inside it; a far-out one nothing.
    kit.SetColor(0x000000);
    kit.FillSurface();
    kit.SetClip(3, 5, 0, 7);
    kit.SetColor(0x123456);
    kit.MoveTo(-100, 4);
    kit.LineTo(100, 4);
    EXPECT_EQ(Painted(), (std::vector<std::pair<int, int>>{{3, 4}, {4, 4}, {5, 4}}));
    // The ends are 4,000,000,000 apart, more than a signed 32-bit difference can hold. The count
    // stays at 3 because the pixels of the line before are still there.
    kit.MoveTo(-2000000000, 0);
    kit.LineTo(2000000000, 7);
    EXPECT_EQ(Painted().size(), 3u);
}

TEST_F(SurfaceKitTest, DisplaysImagesFromTheLowerLeftWithAlpha)
{
    kit.SetColor(CFGSurfaceKit::MakeColor(100, 100, 100));
    kit.FillSurface();
    // 2 × 2 picture, bottom row first: (blue, green, red).
    const std::uint8_t pixels[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 210, 220};
    const std::uint8_t alpha[4] = {255, 0, 128, 1};
    // The position names where the lower-left pixel goes, and y grows downwards: buffer row 0
    // lands on y 5 and row 1 above it on y 4. Rows of the picture follow each other without
    // padding, 6 bytes each here.
    kit.MoveTo(3, 5);
    kit.DisplayImageAlpha(pixels, alpha, 2, 2);
    // Adding 127 before dividing by 255 rounds to the nearest value. For 70 over 100 at alpha 128:
    // 8960 + 12700 + 127 = 21787, and 21787 / 255 gives 85.
    auto mix = [](int s, int d, int a) { return static_cast<std::uint32_t>((s * a + d * (255 - a) + 127) / 255); };
    auto colour = [](std::uint32_t b, std::uint32_t g, std::uint32_t r) { return (r << 16) | (g << 8) | b; };
    EXPECT_EQ(surface->GetPixel(3, 5), colour(10, 20, 30));  // bottom-left, opaque
    EXPECT_EQ(surface->GetPixel(4, 5), colour(100, 100, 100));  // alpha 0
    EXPECT_EQ(surface->GetPixel(3, 4), colour(mix(70, 100, 128), mix(80, 100, 128), mix(90, 100, 128)));
    EXPECT_EQ(surface->GetPixel(4, 4), colour(mix(200, 100, 1), mix(210, 100, 1), mix(220, 100, 1)));

    // Without alpha, clipped: only the part inside the clip is put.
    kit.SetClip(0, 9, 0, 0);
    kit.MoveTo(8, 1);
    kit.DisplayImage(pixels, 2, 2);
    EXPECT_EQ(surface->GetPixel(8, 0), colour(70, 80, 90));
    EXPECT_EQ(surface->GetPixel(9, 0), colour(200, 210, 220));
    EXPECT_EQ(surface->GetPixel(8, 1), colour(100, 100, 100));
}

TEST_F(SurfaceKitTest, CopiesRegionsBetweenAndWithinSurfaces)
{
    const std::int32_t other = kit.AllocSurface(6, 6);
    ASSERT_GE(other, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            // Each pixel carries its own position, blue = x and green = y, so a copied pixel tells
            // where it came from.
            std::uint8_t* p = surface->PixelAt(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
        }
    // Rectangle x 1..3, y 2..3 lands with its lower-left at (0, 5).
    ASSERT_EQ(kit.CopyRegion(1, 3, 2, 3, 0, 5, handle, other), S_OK);
    CFGSurface* target = kit.GetSurface(other);
    EXPECT_EQ(target->GetPixel(0, 4), 0x070201u);
    EXPECT_EQ(target->GetPixel(2, 5), 0x070303u);
    EXPECT_EQ(target->GetPixel(3, 5), 0u);
    // Overlapping copy within one surface reads the original pixels.
    ASSERT_EQ(kit.CopyRegion(0, 4, 0, 0, 1, 0, handle, handle), S_OK);
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(surface->GetPixel(x, 0), 0x070000u | static_cast<std::uint32_t>(x - 1)) << x;
    // A target wholly outside the 6 × 6 surface is S_FALSE, which SUCCEEDED() accepts, while a
    // handle that is not allocated is an error.
    EXPECT_EQ(kit.CopyRegion(0, 1, 0, 1, 100, 100, handle, other), S_FALSE);
    EXPECT_EQ(kit.CopyRegion(0, 1, 0, 1, 0, 0, handle, 77), E_INVALIDARG);
}

TEST_F(SurfaceKitTest, MixesThroughAMaskWithRounding)
{
    // MixThroughMask overwrites this buffer, so the expected bytes must be worked out from it
    // before the call.
    std::uint8_t colour[6] = {0, 0, 0, 255, 255, 255};
    const std::uint8_t image[6] = {255, 100, 1, 0, 3, 128};
    const std::uint8_t mask[2] = {128, 1};
    std::uint8_t expected[6];
    for (int i = 0; i < 6; ++i) {
        // The mask has one byte per pixel and the pictures three, so bytes 0..2 share mask[0] and
        // bytes 3..5 share mask[1].
        const int m = mask[i / 3];
        const double exact = (image[i] * m + colour[i] * (255 - m)) / 255.0;
        // Rounds to nearest; the last byte tells this from truncation: (128 × 1 + 255 × 254) / 255
        // is 254.502, which must give 255 and not 254.
        expected[i] = static_cast<std::uint8_t>(exact + 0.5);
    }
    CFGSurfaceKit::MixThroughMask(colour, image, mask, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(colour[i], expected[i]) << i;
}

TEST_F(SurfaceKitTest, ResamplesPicturesAndPlanesAligned)
{
    std::vector<std::uint8_t> picture(4 * 2 * 3), plane(4 * 2);
    for (int i = 0; i < 8; ++i) {
        plane[i] = static_cast<std::uint8_t>(i * 30);
        // All three channels equal the plane's byte, so the picture and the plane must stay equal
        // after both are resampled. If the two resamplers placed their samples differently, a mask
        // would slide against its picture.
        picture[3 * i] = picture[3 * i + 1] = picture[3 * i + 2] = plane[i];
    }
    std::vector<std::uint8_t> bigPicture(9 * 5 * 3), bigPlane(9 * 5);
    ASSERT_EQ(CFGSurfaceKit::ResampleImage(picture.data(), 4, 2, bigPicture.data(), 9, 5), S_OK);
    ASSERT_EQ(CFGSurfaceKit::ResamplePlane(plane.data(), 4, 2, bigPlane.data(), 9, 5), S_OK);
    for (int i = 0; i < 45; ++i)
        ASSERT_EQ(bigPlane[i], bigPicture[3 * i + 1]) << i;
    // A source with no columns is refused rather than sampled.
    EXPECT_EQ(CFGSurfaceKit::ResamplePlane(plane.data(), 0, 2, bigPlane.data(), 9, 5), E_INVALIDARG);
}

TEST_F(SurfaceKitTest, PrintsCentredTextInTheCurrentColourInsideTheClip)
{
    // Without the font file there is nothing to draw with, so the test is skipped, not failed.
    if (!std::filesystem::exists(CFGKitFont::kDefaultFontFile))
        GTEST_SKIP() << "font not installed";
    const std::int32_t wide = kit.AllocSurface(120, 40);
    ASSERT_EQ(kit.SelectSurface(wide), S_OK);
    CFGSurface* s = kit.GetSurface(wide);
    EXPECT_EQ(kit.PrintText("x", 1), E_FAIL);  // no font selected yet
    ASSERT_EQ(kit.SelectFont(), S_OK);
    kit.SetColor(0xFFFFFF);
    kit.SetJustify(0, 0);
    kit.MoveTo(60, 20);
    ASSERT_EQ(kit.PrintText("Loading...", 10), S_OK);
    // The limits start beyond the surface on the wrong side, so the first painted pixel sets all
    // four.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1, full = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const std::uint32_t c = s->GetPixel(x, y);
            if (c == 0)
                continue;
            // Text edges are blended with the black surface, so partial greys are expected;
            // unequal green and blue would mean the channels were blended differently.
            EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF);  // grey levels of white over black
            full += (c == 0xFFFFFF);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    ASSERT_GT(full, 0);
    // Justification (0, 0) centres the text on the position (60, 20). The limits measure painted
    // pixels, not the font's cell, so a few pixels of difference are allowed.
    EXPECT_NEAR((minX + maxX) / 2.0, 60, 3);
    EXPECT_NEAR((minY + maxY) / 2.0, 20, 4);
    EXPECT_LT(maxX - minX, kit.MeasureText("Loading...") + 2);

    // Inside a clip nothing outside it changes.
    kit.SetColor(0);
    kit.FillSurface();
    // The clip ends at x 59, one pixel left of the centre used above, and the loop below checks
    // that x 60..119 stays black.
    kit.SetClip(0, 59, 0, 39);
    kit.SetColor(0x00FF00);
    ASSERT_EQ(kit.PrintText("Loading...", 10), S_OK);
    for (int y = 0; y < 40; ++y)
        for (int x = 60; x < 120; ++x)
            ASSERT_EQ(s->GetPixel(x, y), 0u);
}

TEST_F(SurfaceKitTest, CopiesAndStretchesToTheDevice)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            std::uint8_t* p = surface->PixelAt(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 0;
        }
    EXPECT_EQ(kit.CopyToDevice(0, 1, 0, 1, 0, 0), E_FAIL);  // no device
    RecordingDevice device;
    kit.AttachDevice(&device);
    // Unlike CopyRegion, the target point here is where the first row goes: source (2, 4) lands on
    // (100, 200) and reads back as 0x000402.
    ASSERT_EQ(kit.CopyToDevice(2, 3, 4, 5, 100, 200), S_OK);
    EXPECT_EQ(device.put.size(), 4u);
    EXPECT_EQ(device.At(100, 200), 0x000402u);
    EXPECT_EQ(device.At(101, 201), 0x000503u);

    // Drops the pixels of the copy so that the next size check counts the stretch alone.
    device.put.clear();
    // The target is given as inclusive ranges, x 10..13 and y 0..1. Each source pixel covers a 2 ×
    // 2 block without blending: x 10 and 11 show source 0, x 12 and 13 show source 1.
    ASSERT_EQ(kit.StretchToDevice(0, 1, 0, 0, 10, 13, 0, 1), S_OK);  // 2 × 1 to 4 × 2
    EXPECT_EQ(device.put.size(), 8u);
    EXPECT_EQ(device.At(10, 0), 0x000000u);
    EXPECT_EQ(device.At(11, 1), 0x000000u);
    EXPECT_EQ(device.At(12, 0), 0x000001u);
    EXPECT_EQ(device.At(13, 1), 0x000001u);
    // 'device' is a local and is destroyed before the fixture's kit, so the kit must let go of it
    // here; after that, output fails as it did at the start.
    kit.AttachDevice(nullptr);
    EXPECT_EQ(kit.StretchToDevice(0, 1, 0, 0, 10, 13, 0, 1), E_FAIL);
}

namespace {

// The mix of a picture byte over a surface byte, written as the rule says.
int MixRule(int top, int bottom, int weight)
{
    return (top * weight + bottom * (255 - weight) + 127) / 255;
}

// Restores the kit's choice of vector form when a test ends.
struct WideVectorsRestored {
    ~WideVectorsRestored() { CFGSurfaceKit::UseWideVectors(true); }
};

}  // namespace

TEST(SurfaceKitMixTest, MultiplyShiftEqualsTheRoundedDivisionForEveryByte)
{
    // Counts mismatches instead of using an EXPECT per case, since there are 256 × 256 × 256 =
    // 16,777,216 of them.
    int mismatches = 0;
    for (int w = 0; w < 256; ++w)
        for (int top = 0; top < 256; ++top)
            for (int bottom = 0; bottom < 256; ++bottom)
                if (CFGSurfaceKit::MixChannel(static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom),
                                              static_cast<std::uint8_t>(w))
                    != MixRule(top, bottom, w))
                    ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

TEST(SurfaceKitMixTest, MaskMixingOfEveryCombinationInBothVectorForms)
{
    // Per weight: bytes i = 0 .. 65535 hold image byte i >> 8 and colour byte
    // i & 0xFF, so one call covers every pair (plus two bytes to fill a pixel).
    constexpr std::size_t kPixels = 65538 / 3;
    std::vector<std::uint8_t> image(3 * kPixels), colour(3 * kPixels), mask(kPixels);
    WideVectorsRestored restore;
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "baseline");
        CFGSurfaceKit::UseWideVectors(wide);
        int mismatches = 0;
        for (int w = 0; w < 256; ++w) {
            // The colour buffer is mixed in place, so both buffers are filled anew for each
            // weight. Byte 0x1234, for example, mixes image 0x12 over colour 0x34.
            for (std::size_t i = 0; i < image.size(); ++i) {
                image[i] = static_cast<std::uint8_t>(i >> 8);
                colour[i] = static_cast<std::uint8_t>(i);
            }
            std::fill(mask.begin(), mask.end(), static_cast<std::uint8_t>(w));
            CFGSurfaceKit::MixThroughMask(colour.data(), image.data(), mask.data(), kPixels);
            // Stops at 65536; the two bytes after it only complete the last pixel.
            for (std::size_t i = 0; i < 65536; ++i)
                if (colour[i] != MixRule(static_cast<int>(i >> 8), static_cast<int>(i & 0xFF), w))
                    ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(SurfaceKitTest, DisplaysWideAlphaPicturesByTheRuleInBothVectorForms)
{
    // Wider than one pass of the alpha loop, clipped on the left and at the top.
    const std::int32_t big = kit.AllocSurface(1200, 4);
    ASSERT_GE(big, 0);
    ASSERT_EQ(kit.SelectSurface(big), S_OK);
    CFGSurface* target = kit.GetSurface(big);
    constexpr int kWidth = 1100, kHeight = 3;
    std::vector<std::uint8_t> pixels(3 * kWidth * kHeight), alpha(kWidth * kHeight);
    // A fixed start value makes each run use the same bytes. The sequence goes on through both
    // passes, so the second draws over a different background.
    std::uint32_t x = 99;
    auto next = [&x] { return static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 16); };
    for (auto& b : pixels)
        b = next();
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : next();
    WideVectorsRestored restore;
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "baseline");
        CFGSurfaceKit::UseWideVectors(wide);
        kit.SetClip(0, 1199, 0, 3);
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 1200; ++px) {
                std::uint8_t* p = target->PixelAt(px, py);
                p[0] = next();
                p[1] = next();
                p[2] = next();
            }
        // Mixing destroys the background, so it is saved first to work out the expected pixels.
        std::vector<std::uint32_t> before(1200 * 4);
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 1200; ++px)
                before[py * 1200 + px] = target->GetPixel(px, py);
        kit.SetClip(5, 1199, 1, 3);
        kit.MoveTo(-3, 2);  // buffer row 0 on surface row 2, row 2 on row 0 (outside the clip)
        kit.DisplayImageAlpha(pixels.data(), alpha.data(), kWidth, kHeight);
        int mismatches = 0;
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 1200; ++px) {
                const std::uint32_t old = before[py * 1200 + px];
                std::uint32_t expected = old;
                // Maps a surface position back to the picture. At the clip's left edge, px 5 shows
                // column 8; columns end at px 1096, and the pixels right of it must stay as they
                // were.
                const int r = 2 - py, c = px + 3;
                if (py >= 1 && px >= 5 && r >= 0 && r < kHeight && c < kWidth) {
                    const std::size_t i = static_cast<std::size_t>(r) * kWidth + c;
                    expected = 0;
                    // Goes from red down to blue so that shifting left by 8 each time builds
                    // 0xRRGGBB.
                    for (int ch = 2; ch >= 0; --ch)
                        expected = (expected << 8)
                            | static_cast<std::uint32_t>(MixRule(pixels[3 * i + ch], (old >> (8 * ch)) & 0xFF, alpha[i]));
                }
                if (target->GetPixel(px, py) != expected)
                    ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(SurfaceKitTest, CopiesOverlappingRegionsInEveryDirection)
{
    struct Row {
        int dx, dy;
    };
    // The signs cover moves right, left, down, up and diagonally, since each needs its own copying
    // order when source and target overlap. By (2, 3) the target rows are 5..8, so the last falls
    // off the 8-row surface; by (-2, -3) the first lands on row -1. Both still return S_OK.
    const std::vector<Row> rows = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 3}, {-2, -3}, {3, -1}, {-1, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "by " << row.dx << ", " << row.dy);
        // Each move spoils the pattern, so it is painted again before the next.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                std::uint8_t* p = surface->PixelAt(x, y);
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 9;
            }
        // Rectangle x 2..6, y 2..5 moved by (dx, dy): its lower-left (2, 5) lands at (2 + dx, 5 + dy).
        ASSERT_EQ(kit.CopyRegion(2, 6, 2, 5, 2 + row.dx, 5 + row.dy, handle, handle), S_OK);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                // Looks up where each pixel should have come from. The expected colour is built
                // from coordinates, not read from the surface, so a copy that reads already
                // overwritten pixels shows up.
                const int sx = x - row.dx, sy = y - row.dy;
                const bool moved = sx >= 2 && sx <= 6 && sy >= 2 && sy <= 5;
                const std::uint32_t expected = moved ? (0x090000u | (static_cast<std::uint32_t>(sy) << 8) | static_cast<std::uint32_t>(sx))
                                                     : (0x090000u | (static_cast<std::uint32_t>(y) << 8) | static_cast<std::uint32_t>(x));
                EXPECT_EQ(surface->GetPixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST_F(SurfaceKitTest, FillsRectanglesOfEveryWidthExactly)
{
    // Narrow rows are copied from the first, wide ones filled: every width
    // on both sides of the limit, from starts at each phase of the pattern's
    // alignment, one row and several.
    const std::int32_t wide = kit.AllocSurface(70, 5);
    ASSERT_GE(wide, 0);
    ASSERT_EQ(kit.SelectSurface(wide), S_OK);
    CFGSurface* target = kit.GetSurface(wide);
    for (int left : {0, 1, 2, 5}) {
        // Widths go 1, 4, 7 up to 58 and 61, then one at a time to 68 as far as the surface
        // allows; from left 5 the last is 65.
        for (int width = 1; left + width <= 70; width += (width >= 60 && width < 68) ? 1 : 3) {
            for (int bottom : {1, 4}) {
                SCOPED_TRACE(testing::Message() << "left " << left << " width " << width << " bottom " << bottom);
                // Blacks out the previous rectangle, so a pixel written outside the new one is
                // found.
                kit.SetColor(0);
                kit.FillSurface();
                kit.SetColor(CFGSurfaceKit::MakeColor(1, 2, 3));
                kit.FillRect(left, left + width - 1, 1, bottom);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 70; ++x)
                        ASSERT_EQ(target->GetPixel(x, y),
                                  (y >= 1 && y <= bottom && x >= left && x < left + width) ? 0x010203u : 0u)
                            << x << "," << y;
            }
        }
    }
}

TEST_F(SurfaceKitTest, LentRowsReadAsLentAndAreCopiedInBeforeAnyDrawing)
{
    kit.SetColor(CFGSurfaceKit::MakeColor(100, 100, 100));
    kit.FillSurface();
    auto colour = [](std::uint32_t b, std::uint32_t g, std::uint32_t r) { return (r << 16) | (g << 8) | b; };
    // One row of 10 pixels at 3 bytes each, without padding. Byte n holds n, so pixel x reads as
    // 3x, 3x + 1, 3x + 2: pixel 3 is 9, 10, 11.
    std::vector<std::uint8_t> row(30);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<std::uint8_t>(i);
    surface->LendRow(2, row.data());
    surface->LendRow(5, row.data());
    EXPECT_TRUE(surface->IsRowLent(2));
    EXPECT_EQ(surface->GetPixel(3, 2), colour(9, 10, 11));
    // The surface hands out the lender's own pointer, so nothing has been copied yet and the
    // buffer must stay alive and unchanged while the row is lent.
    EXPECT_EQ(surface->RowToRead(5), row.data());
    EXPECT_EQ(surface->GetPixel(3, 4), colour(100, 100, 100));

    // A pixel drawn into a lent row keeps the rest of the lent row.
    kit.SetColor(CFGSurfaceKit::MakeColor(1, 2, 3));
    kit.MoveTo(0, 2);
    // A line to its own start draws one pixel. Only row 2 is copied in for it; row 5 stays lent.
    kit.LineTo(0, 2);
    EXPECT_FALSE(surface->IsRowLent(2));
    EXPECT_EQ(surface->GetPixel(0, 2), CFGSurfaceKit::MakeColor(1, 2, 3));
    EXPECT_EQ(surface->GetPixel(3, 2), colour(9, 10, 11));
    EXPECT_TRUE(surface->IsRowLent(5));
    EXPECT_EQ(surface->GetPixel(9, 5), colour(27, 28, 29));
    // A fill settles every lent row first.
    kit.FillRect(0, 0, 0, 0);
    EXPECT_FALSE(surface->HasLentRows());
    EXPECT_EQ(surface->GetPixel(9, 5), colour(27, 28, 29));

    // Forgotten lent rows are the surface's own again.
    surface->LendRow(6, row.data());
    // Drops the loan without copying: row 6 shows the grey of the first fill, not the lent bytes.
    surface->ForgetLentRows();
    EXPECT_EQ(surface->GetPixel(3, 6), colour(100, 100, 100));

    // A surface that takes lent picture rows takes the whole opaque ones and
    // mixes the others; a picture narrower than the surface is copied.
    std::vector<std::uint8_t> picture(10 * 3 * 3, 50), alpha(30, 255);
    // Index 14 is pixel 4 of picture row 1. With the lower-left at (0, 7), picture rows 0, 1 and 2
    // land on y 7, 6 and 5, so the clear pixel is at (4, 6).
    alpha[10 + 4] = 0;  // the middle row has one clear pixel
    surface->SetTakesLentPictureRows(true);
    kit.MoveTo(0, 7);
    kit.DisplayImageAlpha(picture.data(), alpha.data(), 10, 3);
    EXPECT_TRUE(surface->IsRowLent(7));
    EXPECT_FALSE(surface->IsRowLent(6));
    EXPECT_TRUE(surface->IsRowLent(5));
    // Picture row 2 starts 2 × 30 bytes into the buffer.
    EXPECT_EQ(surface->RowToRead(5), picture.data() + 60);
    EXPECT_EQ(surface->GetPixel(4, 6), colour(100, 100, 100));
    EXPECT_EQ(surface->GetPixel(3, 6), colour(50, 50, 50));
    kit.MoveTo(1, 3);
    // Nine pixels from x 1 leave pixel 0 of the row uncovered, so the surface's row cannot be
    // replaced by the picture's.
    kit.DisplayImageAlpha(picture.data(), alpha.data(), 9, 1);
    EXPECT_FALSE(surface->IsRowLent(3));
    EXPECT_EQ(surface->GetPixel(1, 3), colour(50, 50, 50));
    // Settling the rows lent from one buffer leaves the others lent.
    std::vector<std::uint8_t> other(30, 7);
    surface->LendRow(0, other.data());
    surface->SettleRowsLentFrom(picture.data(), picture.size());
    EXPECT_FALSE(surface->IsRowLent(7));
    EXPECT_TRUE(surface->IsRowLent(0));
    // Overwrites the buffer after settling: row 7 must still read 50, which proves that its bytes
    // were copied and not merely marked.
    picture.assign(picture.size(), 0);
    EXPECT_EQ(surface->GetPixel(2, 7), colour(50, 50, 50));
    surface->SetTakesLentPictureRows(false);
    // Row 0 is still lent from 'other', a local that dies before the fixture's kit, so the loan is
    // dropped while the buffer exists.
    surface->ForgetLentRows();
}
