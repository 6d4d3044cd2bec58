// From image files to a surface: images made with the codec libraries are
// loaded through the image cache, composited into a button picture and put on
// a surface, and every pixel is checked against the rules.
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "support-libs/fggraphics/FGUtility.h"

#include "support/ImageFileFixtures.h"
#include "CompositingRules.h"

#include <gtest/gtest.h>

using namespace ImageFileFixtures;

namespace {

constexpr int kW = 6;  // button picture
constexpr int kH = 4;

struct Pixel {
    int c[3];  // blue, green, red
    int a;
};

// Picture model, memory row order (row 0 = bottom).
using Picture = std::vector<Pixel>;

// A file picture given top row first as (red, green, blue, alpha), as loaded:
// bottom row first, blue first, pure black kept as (1, 1, 1).
Picture AsLoaded(int w, int h, const std::vector<std::array<int, 4>>& topDown)
{
    Picture out;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const auto& p = topDown[static_cast<std::size_t>((h - 1 - row) * w + x)];
            Pixel q{{p[2], p[1], p[0]}, p[3]};
            if (q.c[0] == 0 && q.c[1] == 0 && q.c[2] == 0)
                q.c[0] = q.c[1] = q.c[2] = 1;
            out.push_back(q);
        }
    return out;
}

// Composites a model picture onto the model button at (x, y) by the rules.
void BlendModel(Picture& button, const Picture& source, int w, int h, int x, int y)
{
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const int X = x + col, Y = y + row;
            if (X < 0 || Y < 0 || X >= kW || Y >= kH)
                continue;
            Pixel& d = button[static_cast<std::size_t>(Y * kW + X)];
            const Pixel& s = source[static_cast<std::size_t>(row * w + col)];
            const CompositingRules::Blended r = CompositingRules::Blend(s.c, s.a, d.c, d.a);
            d = Pixel{{r.channel[0], r.channel[1], r.channel[2]}, r.alpha};
        }
}

}  // namespace

TEST(RenderPathTest, DrawsLoadedImagesOntoASurfaceByTheRules)
{
    ScratchFolder folder;
    const std::vector<std::array<int, 4>> png = {{0, 0, 0, 255},    {255, 255, 255, 128}, {10, 200, 30, 0},
                                                 {90, 60, 30, 200}, {0, 0, 0, 64},        {250, 5, 5, 255}};
    std::vector<std::uint8_t> pngBytes;
    for (const auto& p : png)
        pngBytes.insert(pngBytes.end(), {static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(p[1]),
                                         static_cast<std::uint8_t>(p[2]), static_cast<std::uint8_t>(p[3])});
    ASSERT_TRUE(WritePng(folder.File("state.png"), 3, 2, 4, pngBytes));
    ASSERT_TRUE(WriteGif(folder.File("icon.gif"), 2, 2, {0, 1, 2, 3},
                         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {40, 50, 60}}, 1));
    ASSERT_TRUE(WriteJpeg(folder.File("photo.jpg"), 4, 4, 1, std::vector<std::uint8_t>(16, 77)));

    CImageCache cache;
    struct Placed {
        const char* file;
        int x, y;  // memory order position in the button picture
        Picture expected;
        int w, h;
    };
    std::vector<Placed> images = {
        {"photo.jpg", 0, 2, AsLoaded(4, 4, std::vector<std::array<int, 4>>(16, {77, 77, 77, 255})), 4, 4},
        {"state.png", 1, 0, AsLoaded(3, 2, png), 3, 2},
        // The transparent colour of the GIF loads as black, kept as (1, 1, 1).
        {"icon.gif", 4, 2, AsLoaded(2, 2, {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 255, 255}, {40, 50, 60, 255}}), 2, 2},
    };

    // The button picture: fill (r 0x10, g 0x20, b 0x30); bottom two rows opaque, the rest clear.
    struct Owned {
        unsigned char* p = nullptr;
        ~Owned() { FreeImageBuffer(&p); }
    } colourBuffer, alphaBuffer;
    unsigned char*& colour = colourBuffer.p;
    unsigned char*& alpha = alphaBuffer.p;
    ASSERT_EQ(AllocImageBuffer(&colour, kW, kH, 24, 0x00102030), S_OK);
    ASSERT_EQ(AllocImageBuffer(&alpha, kW, kH, 8, 0), S_OK);
    Picture model(kW * kH, Pixel{{0x30, 0x20, 0x10}, 0});
    for (int i = 0; i < 2 * kW; ++i) {
        alpha[i] = 255;
        model[static_cast<std::size_t>(i)].a = 255;
    }

    for (const Placed& placed : images) {
        SCOPED_TRACE(placed.file);
        CImageDef* image = nullptr;
        ASSERT_EQ(cache.GetImage(folder.File(placed.file), &image), S_OK);
        unsigned char* pixels = nullptr;
        unsigned char* plane = nullptr;
        std::int32_t w = 0, h = 0;
        ASSERT_EQ(image->GetPixels(&pixels, &plane, &w, &h), S_OK);
        ASSERT_EQ(w, placed.w);
        ASSERT_EQ(h, placed.h);
        for (int i = 0; i < w * h; ++i) {  // the loader's rules
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(pixels[3 * i + c], placed.expected[static_cast<std::size_t>(i)].c[c]) << i;
            ASSERT_EQ(plane ? plane[i] : 255, placed.expected[static_cast<std::size_t>(i)].a) << i;
        }
        BlendImage(pixels, plane, w, h, colour, alpha, kW, kH, placed.x, placed.y, 1);
        BlendModel(model, placed.expected, w, h, placed.x, placed.y);
    }
    for (int i = 0; i < kW * kH; ++i) {
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(colour[3 * i + c], model[static_cast<std::size_t>(i)].c[c]) << i;
        ASSERT_EQ(alpha[i], model[static_cast<std::size_t>(i)].a) << i;
    }

    // Onto a surface of (r 200, g 100, b 0), lower-left corner at (1, 4).
    CFGSurfaceKit kit;
    const std::int32_t handle = kit.AllocSurface(8, 6);
    ASSERT_EQ(kit.SelectSurface(handle), S_OK);
    kit.SetColor(CFGSurfaceKit::MakeColor(200, 100, 0));
    kit.FillSurface();
    kit.MoveTo(1, 4);
    kit.DisplayImageAlpha(colour, alpha, kW, kH);
    const CFGSurface* surface = kit.GetSurface(handle);
    const int background[3] = {0, 100, 200};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const int col = x - 1, row = 4 - y;  // picture column and memory row
            int expected[3] = {background[0], background[1], background[2]};
            if (col >= 0 && col < kW && row >= 0 && row < kH) {
                const Pixel& p = model[static_cast<std::size_t>(row * kW + col)];
                for (int c = 0; c < 3; ++c)
                    expected[c] = CompositingRules::Put(p.c[c], background[c], p.a);
            }
            const std::uint32_t want = (static_cast<std::uint32_t>(expected[2]) << 16)
                | (static_cast<std::uint32_t>(expected[1]) << 8) | static_cast<std::uint32_t>(expected[0]);
            EXPECT_EQ(surface->GetPixel(x, y), want) << x << "," << y;
        }
}

TEST(RenderPathTest, BadImageFilesDrawNothingAndAreNotCached)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("fake.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}));
    ASSERT_TRUE(WriteBytes(folder.File("notes.jpg"), {'n', 'o', 't', 'e', 's'}));
    CImageCache cache;
    for (const char* name : {"fake.png", "notes.jpg", "missing.gif"}) {
        SCOPED_TRACE(name);
        CImageDef* image = nullptr;
        EXPECT_EQ(cache.GetImage(folder.File(name), &image), E_FAIL);
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(cache.GetCount(), 0u);
}
