// The image pixel loader: pictures written by the test with libpng (colour,
// colour with alpha, grey, 16 bits a channel) come back bottom row first,
// blue-green-red, black lifted to 1, 1, 1, with an alpha buffer only for
// pictures with alpha, and scaled into boxes keeping their aspect ratio.
#include "support/ScopedTempFolder.h"
#include "ui/common/controls/ImagePixelLoader.h"

#include <QImage>
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes a PNG whose pixel (x, y) (y = 0 the top row) is given by the
// function as 8-bit channels in the file's order.
void WritePng(const std::string& path, int width, int height, int colourType, int bitDepth,
              const std::function<std::vector<int>(int, int)>& pixel)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The header must be set before this question, since libpng works out the channel count from
    // the colour type: 1 for grey, 3 for RGB, 4 for RGBA. The function has to return at least that
    // many values; surplus ones are ignored, so one function of four values serves RGB and RGBA
    // files alike.
    const int channels = png_get_channels(png, info);
    const int bytes = bitDepth / 8;
    std::vector<png_byte> row(static_cast<std::size_t>(width * channels * bytes));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::vector<int> p = pixel(x, y);
            // Both bytes of a 16-bit sample get the same value, so 128 becomes 0x8080. Byte order
            // then makes no difference, and the high byte alone gives the 8-bit value back.
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < bytes; ++b) row[static_cast<std::size_t>((x * channels + c) * bytes + b)] = static_cast<png_byte>(p[c]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Owns what one load returned, so that a test can look at the buffers after the call.
struct Loaded {
    bool ok = false;
    PixelBuffer colour, alpha;
    // The sizes start at a value no picture has. A test that finds 0 after a failed load thereby
    // knows that the loader wrote the 0 itself.
    std::int32_t width = -7, height = -7;
};

// The default box of -1 by -1 means no scaling, so tests of bytes and row order get the picture in
// its own size.
Loaded Load(const std::string& path, int maxWidth = -1, int maxHeight = -1)
{
    Loaded l;
    l.ok = LoadImagePixels(path, maxWidth, maxHeight, &l.colour, &l.alpha, &l.width, &l.height);
    return l;
}

}  // namespace

TEST(ImagePixelLoader, ColourBytesRowOrderAndAlphaFollowTheFile)
{
    RavlinTestSupport::ScopedTempFolder folder;
    const int w = 5, h = 3;
    // Red grows with x, green with y, and blue flips between 200 and 0 from pixel to pixel, so a
    // swapped channel, a mirrored row or a shifted column shows up as a wrong byte. The largest
    // values, 160, 120, 200 and 70, fit in 8 bits.
    auto rgb = [](int x, int y) { return std::vector<int>{x * 40, y * 60, (x + y) % 2 ? 0 : 200, 17 * x + y}; };
    struct Case {
        const char* name;
        int colourType;
        bool alpha;
    };
    for (const Case& c : {Case{"rgb.png", PNG_COLOR_TYPE_RGB, false}, Case{"rgba.png", PNG_COLOR_TYPE_RGBA, true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        WritePng(path, w, h, c.colourType, 8, rgb);
        Loaded l = Load(path);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.width, w);
        EXPECT_EQ(l.height, h);
        ASSERT_TRUE(l.colour);
        for (int row = 0; row < h; ++row) {
            const int y = h - 1 - row;  // the first row of the buffer is the picture's last
            for (int x = 0; x < w; ++x) {
                const std::vector<int> p = rgb(x, y);
                // Colour rows follow each other without padding, three bytes a pixel. With w = 5,
                // row 1 and x = 2 the offset is (5 + 2) * 3 = 21, which is the picture's pixel (2,
                // 1).
                const std::uint8_t* q = l.colour.get() + (row * w + x) * 3;
                const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
                EXPECT_EQ(q[0], black ? 1 : p[2]) << x << "," << y;
                EXPECT_EQ(q[1], black ? 1 : p[1]);
                EXPECT_EQ(q[2], black ? 1 : p[0]);
                if (c.alpha) {
                    ASSERT_TRUE(l.alpha);
                    // Alpha rows lie AlphaBufferStride(w) bytes apart. Index by that stride and
                    // not by w, or rows after the first may be read from the wrong place.
                    EXPECT_EQ(l.alpha[static_cast<std::size_t>(row * AlphaBufferStride(w) + x)], p[3]);
                }
            }
        }
        // An RGB file must leave the alpha buffer null, because callers tell from it whether the
        // picture has alpha.
        EXPECT_EQ(static_cast<bool>(l.alpha), c.alpha);
        // As a picture for drawing: top row first, in the file's colours.
        const QImage picture = PixelsToImage(l.colour.get(), l.alpha.get(), l.width, l.height);
        ASSERT_EQ(picture.size(), QSize(w, h));
        const std::vector<int> p = rgb(3, 0);
        // Pixel (3, 0) is red 120, green 0, blue 0, since 3 + 0 is odd, and its alpha is 51. The
        // RGB file stores no alpha, so there the pixel must come out opaque.
        EXPECT_EQ(picture.pixel(3, 0), qRgba(p[0], p[1], p[2], c.alpha ? p[3] : 255));
    }
    // Grey and 16 bits a channel load as colour too.
    WritePng(folder.File("grey.png"), 2, 2, PNG_COLOR_TYPE_GRAY, 8, [](int x, int y) { return std::vector<int>{x * 100 + y * 50}; });
    // The four greys are 0 and 100 in the top row, 50 and 150 in the bottom row. With the bottom
    // row first the buffer holds them as 50, 150, 0, 100.
    Loaded g = Load(folder.File("grey.png"));
    ASSERT_TRUE(g.ok);
    EXPECT_FALSE(g.alpha);
    EXPECT_EQ(g.colour[0], 50);  // bottom-left (0, 1)
    EXPECT_EQ(g.colour[3 * 3 + 2], 100);  // top-right (1, 0)
    EXPECT_EQ(g.colour[3 * 2], 1);  // top-left is black
    WritePng(folder.File("deep.png"), 4, 4, PNG_COLOR_TYPE_RGB, 16, [](int, int) { return std::vector<int>{255, 128, 7}; });
    Loaded d = Load(folder.File("deep.png"));
    ASSERT_TRUE(d.ok);
    // A file without gamma information keeps its own colours: each 16-bit
    // sample is its 8-bit value repeated, in blue-green-red.
    for (int i = 0; i < 4 * 4; ++i) {
        SCOPED_TRACE(i);
        // The samples were written as 0xFFFF, 0x8080 and 0x0707. A gamma correction on loading
        // would move the middle value 128, so the exact comparison shows that none took place.
        EXPECT_EQ(d.colour[static_cast<std::size_t>(3 * i)], 7);
        EXPECT_EQ(d.colour[static_cast<std::size_t>(3 * i + 1)], 128);
        EXPECT_EQ(d.colour[static_cast<std::size_t>(3 * i + 2)], 255);
    }
}

TEST(ImagePixelLoader, PicturesAreScaledIntoTheBoxKeepingTheirShape)
{
    struct Case {
        int w, h, boxW, boxH, wantW, wantH;
    };
    // The tighter side sets the scale: 100 x 300 in 90 x 60 is held by its height, 60 / 300, which
    // gives 20 x 60. Small pictures are not enlarged, a side never drops below 1 (1000 x 1 in 10 x
    // 10 gives 10 x 1), and a box with a side of 0 or less leaves the picture's size alone.
    const std::vector<Case> cases = {
        {400, 200, 100, 100, 100, 50}, {50, 50, 100, 100, 50, 50},  {200, 400, 100, 100, 50, 100},
        {300, 100, 90, 60, 90, 30},    {100, 300, 90, 60, 20, 60},  {200, 100, 100, 50, 100, 50},
        {1, 1, 100, 100, 1, 1},        {400, 200, -1, -1, 400, 200}, {400, 200, 0, 0, 400, 200},
        {400, 200, -1, 100, 400, 200}, {1000, 1, 10, 10, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + std::to_string(c.boxW) + "x" +
                     std::to_string(c.boxH));
        std::int32_t w = 0, h = 0;
        FitPictureInBox(c.w, c.h, c.boxW, c.boxH, &w, &h);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
    }
    RavlinTestSupport::ScopedTempFolder folder;
    WritePng(folder.File("wide.png"), 400, 200, PNG_COLOR_TYPE_RGBA, 8, [](int, int) { return std::vector<int>{10, 20, 30, 255}; });
    // The same fitting is now checked through a real load. The picture has one colour throughout,
    // so whatever way the scaling mixes neighbouring pixels, the exact bytes can still be
    // expected.
    Loaded l = Load(folder.File("wide.png"), 100, 100);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.width, 100);
    EXPECT_EQ(l.height, 50);
    EXPECT_EQ(l.colour[0], 30);
    EXPECT_EQ(l.alpha[0], 255);
}

TEST(ImagePixelLoader, MissingDamagedAndHugeFilesGiveNothing)
{
    RavlinTestSupport::ScopedTempFolder folder;
    WritePng(folder.File("good.png"), 20, 20, PNG_COLOR_TYPE_RGB, 8, [](int x, int y) { return std::vector<int>{x, y, 9}; });
    std::ifstream in(folder.File("good.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The stream is a temporary that is closed at the end of the statement, so the half file is on
    // disk before it is loaded.
    std::ofstream(folder.File("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // A header claiming 30,000 x 30,000 pixels with no data behind it.
    WritePng(folder.File("small.png"), 1, 1, PNG_COLOR_TYPE_RGB, 8, [](int, int) { return std::vector<int>{1, 2, 3}; });
    std::ifstream s(folder.File("small.png"), std::ios::binary);
    std::string huge((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
    const unsigned char side[4] = {0x00, 0x00, 0x75, 0x30};
    // In a PNG the width stands at byte 16 and the height at byte 20, each as four bytes with the
    // highest first. 0x00007530 is 30,000.
    for (int i = 0; i < 4; ++i) huge[16 + i] = huge[20 + i] = static_cast<char>(side[i]);
    std::ofstream(folder.File("huge.png"), std::ios::binary) << huge;
    for (const std::string& path : {folder.File("none.png"), folder.File("cut.png"), folder.File("huge.png"), std::string()}) {
        SCOPED_TRACE(path);
        Loaded l = Load(path, 100, 100);
        EXPECT_FALSE(l.ok);
        // A failed load hands out no partial picture: both buffers are null and both sizes are 0,
        // even where part of the file could be read.
        EXPECT_FALSE(l.colour);
        EXPECT_FALSE(l.alpha);
        EXPECT_EQ(l.width, 0);
        EXPECT_EQ(l.height, 0);
    }
    PixelBuffer colour, alpha;
    std::int32_t w = 0;
    // The file is well formed here; the missing place for the height is the reason for the
    // refusal.
    EXPECT_FALSE(LoadImagePixels(folder.File("good.png"), -1, -1, &colour, &alpha, &w, nullptr));
}
