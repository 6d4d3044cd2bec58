/*
 * Checks image loading, conversion, resizing and saving by writing small files with known pixels
 * into a scratch folder, running them through the library and comparing bytes. Loaded bitmaps hold
 * rows from the top and channels in blue, green, red order, while the fixtures that write PNG and
 * JPEG files take red first, so expected values appear swapped. Damaged input has to give a
 * specific error code and leave the bitmap empty. Saving is tested with injected file faults,
 * after which the old file must still be there. Most tests share a fixture that loads the imaging
 * libraries before the test body runs.
 */
#include "platform/file/CFileFaults.h"
#include "platform/imaging/CImageResampler.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/imaging/ImagingResultCodes.h"

#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ImageFileFixtures;

namespace {

// Bytes (blue, green, red[, alpha]) of bitmap pixel (x, y), y from the top.
std::vector<int> PixelOf(const CImageBitmap& bitmap, int x, int y)
{
    // The pixel step is derived from the depth, so this works for 8, 24 and 32 bits. At 1 bit per
    // pixel the step would be 0 and the result empty; the 1-bit test reads the row bytes directly
    // instead.
    const std::uint8_t* row = bitmap.Row(y);
    const int bytes = bitmap.BitsPerPixel() / 8;
    std::vector<int> out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(row[x * bytes + i]);
    return out;
}

// GoogleTest builds a new fixture object for each test, so files left by one test are not in the
// folder of the next. A fatal failure in SetUp keeps the test body from running.
class ImagingLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CImagingLibrary::LoadLibraries(47), S_OK); }
    ScratchFolder folder;
};

}  // namespace

TEST_F(ImagingLibraryTest, LoadsEachFormatAtItsOwnDepthWithExactPixels)
{
    // 2 × 2 pictures, top row first, with the colours red, green / blue, black.
    const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    // The four alphas cover opaque, half, clear and in between. The clear blue pixel is expected
    // back as {255, 0, 0, 0}: its colour is neither cleared nor multiplied by alpha.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 200};
    const std::vector<std::uint8_t> grey = {0, 85, 170, 255};
    ASSERT_TRUE(WritePng(folder.File("rgb.png"), 2, 2, 3, rgb));
    ASSERT_TRUE(WritePng(folder.File("rgba.png"), 2, 2, 4, rgba));
    ASSERT_TRUE(WritePng(folder.File("grey.png"), 2, 2, 1, grey));
    ASSERT_TRUE(WriteGif(folder.File("plain.gif"), 2, 2, {0, 1, 2, 3},
                         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}));
    // The last argument makes palette index 1 transparent. The same pixels then load at 32 bits
    // instead of 24, with (1,0) as four zero bytes: unlike in the PNG, the green of the clear
    // pixel is not kept. The other pixels get alpha 255.
    ASSERT_TRUE(WriteGif(folder.File("clear.gif"), 2, 2, {0, 1, 2, 3},
                         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}, 1));

    struct Row {
        const char* file;
        EImageFileFormat format;
        int bitsPerPixel;
        std::vector<std::vector<int>> pixels;  // (0,0) (1,0) (0,1) (1,1)
    };
    const std::vector<Row> rows = {
        {"rgb.png", EImageFileFormat::Png, 24, {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 0, 0}}},
        {"rgba.png", EImageFileFormat::Png, 32, {{0, 0, 255, 255}, {0, 255, 0, 128}, {255, 0, 0, 0}, {30, 20, 10, 200}}},
        {"grey.png", EImageFileFormat::Png, 8, {{0}, {85}, {170}, {255}}},
        {"plain.gif", EImageFileFormat::Gif, 24, {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 0, 0}}},
        {"clear.gif", EImageFileFormat::Gif, 32, {{0, 0, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 255}, {0, 0, 0, 255}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        CImageBitmap bitmap;
        ASSERT_EQ(CImagingLibrary::LoadFile(folder.File(row.file), bitmap), S_OK);
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 2);
        EXPECT_EQ(bitmap.BitsPerPixel(), row.bitsPerPixel);
        // Rows are padded to a multiple of 4 bytes: two 24-bit pixels take 6 bytes, so their row
        // needs at least 8. Code walking the pixels has to step by row and not assume packed data.
        EXPECT_EQ(bitmap.BytesPerLine() % 4, 0);
        EXPECT_EQ(PixelOf(bitmap, 0, 0), row.pixels[0]);
        EXPECT_EQ(PixelOf(bitmap, 1, 0), row.pixels[1]);
        EXPECT_EQ(PixelOf(bitmap, 0, 1), row.pixels[2]);
        EXPECT_EQ(PixelOf(bitmap, 1, 1), row.pixels[3]);
        CImageFileInfo info;
        ASSERT_EQ(CImagingLibrary::GetFileInfo(folder.File(row.file), info), S_OK);
        EXPECT_EQ(info.format, row.format);
        EXPECT_EQ(info.width, 2);
        EXPECT_EQ(info.height, 2);
        EXPECT_EQ(info.fileSize, static_cast<std::int64_t>(ReadBytes(folder.File(row.file)).size()));
        EXPECT_GT(info.modifiedTime, 0);
    }
}

TEST_F(ImagingLibraryTest, LoadsJpegColourAndGrey)
{
    // Flat 16 × 16 blocks survive JPEG coding within a level or two.
    std::vector<std::uint8_t> colour(16 * 16 * 3);
    for (std::size_t i = 0; i < colour.size(); i += 3) {
        colour[i] = 200;
        colour[i + 1] = 100;
        colour[i + 2] = 50;
    }
    ASSERT_TRUE(WriteJpeg(folder.File("c.jpg"), 16, 16, 3, colour));
    // A one-channel JPEG has to stay at 8 bits when loaded, not be spread out to three equal
    // channels.
    ASSERT_TRUE(WriteJpeg(folder.File("g.jpg"), 16, 16, 1, std::vector<std::uint8_t>(256, 77)));

    CImageBitmap bitmap;
    ASSERT_EQ(CImagingLibrary::LoadFile(folder.File("c.jpg"), bitmap), S_OK);
    EXPECT_EQ(bitmap.BitsPerPixel(), 24);
    const std::vector<int> p = PixelOf(bitmap, 7, 9);
    EXPECT_NEAR(p[0], 50, 3);   // blue
    EXPECT_NEAR(p[1], 100, 3);  // green
    EXPECT_NEAR(p[2], 200, 3);  // red
    // The bitmap still holds the colour picture here, so this also checks that a load replaces the
    // earlier size and depth.
    ASSERT_EQ(CImagingLibrary::LoadFile(folder.File("g.jpg"), bitmap), S_OK);
    EXPECT_EQ(bitmap.BitsPerPixel(), 8);
    EXPECT_NEAR(PixelOf(bitmap, 3, 3)[0], 77, 2);

    CImageFileInfo info;
    ASSERT_EQ(CImagingLibrary::GetFileInfo(folder.File("c.jpg"), info), S_OK);
    EXPECT_EQ(info.format, EImageFileFormat::Jpeg);
    EXPECT_EQ(info.bitsPerPixel, 24);
}

// 16-bit files without gamma information keep their colours: each sample
// 0xABAB becomes 0xAB, as the same picture in 8 bits reads.
TEST_F(ImagingLibraryTest, SixteenBitPngsWithoutGammaKeepTheirColours)
{
    // The colour types are the PNG header's own: 0 grey, 2 colour, 4 grey with alpha, 6 colour
    // with alpha. Grey with alpha loads at 32 bits with the grey repeated in three channels, while
    // plain grey stays at 8 bits.
    struct Row {
        const char* name;
        int colourType;
        std::vector<std::uint16_t> pixel;  // one pixel's samples
        int bitsPerPixel;
        std::vector<int> expected;  // blue, green, red[, alpha] or grey
    };
    // Both bytes of a sample are equal, so dropping the low byte and dividing by 257 give the same
    // answer: 0x7777 becomes 0x77 either way. The test therefore does not depend on which
    // reduction is used.
    const Row rows[] = {
        {"rgb", 2, {0x7777, 0x2020, 0xE0E0}, 24, {0xE0, 0x20, 0x77}},
        {"rgba, opaque", 6, {0x7777, 0x2020, 0xE0E0, 0xFFFF}, 32, {0xE0, 0x20, 0x77, 0xFF}},
        {"grey", 0, {0x6060}, 8, {0x60}},
        {"grey + alpha, opaque", 4, {0x6060, 0xFFFF}, 32, {0x60, 0x60, 0x60, 0xFF}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::uint16_t> samples;
        for (int i = 0; i < 5 * 3; ++i)
            samples.insert(samples.end(), row.pixel.begin(), row.pixel.end());
        const std::string path = folder.File("deep.png");
        ASSERT_TRUE(WriteDeepPng(path, 5, 3, row.colourType, samples));
        CImageBitmap bitmap;
        ASSERT_EQ(CImagingLibrary::LoadFile(path, bitmap), S_OK);
        ASSERT_EQ(bitmap.BitsPerPixel(), row.bitsPerPixel);
        // The first and last pixels are compared, so a wrong row length or sample size would show
        // at (4, 2) even if the start of the picture were right.
        EXPECT_EQ(PixelOf(bitmap, 0, 0), row.expected);
        EXPECT_EQ(PixelOf(bitmap, 4, 2), row.expected);
    }
}

// Print files carry four inks; they load as colour. Cyan, magenta, yellow
// and black of 200/255 ... leave red = (255 - cyan) x (255 - black) / 255,
// and so on; the Adobe marker's files store each ink inverted.
TEST_F(ImagingLibraryTest, LoadsFourInkJpegsAsColour)
{
    struct Row {
        const char* name;
        bool ycck, adobe;
        std::uint8_t c, m, y, k;  // as stored
    };
    // Inks 55, 155, 205, 127 throughout: red 200 x 128 / 255, green 100 x 128 / 255, blue 50 x 128 / 255.
    const Row rows[] = {{"cmyk, adobe marker (inverted)", false, true, 200, 100, 50, 128},
                        {"ycck, adobe marker (inverted)", true, true, 200, 100, 50, 128},
                        {"cmyk without the marker", false, false, 55, 155, 205, 127}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::uint8_t> inks;
        for (int i = 0; i < 16 * 8; ++i)
            inks.insert(inks.end(), {row.c, row.m, row.y, row.k});
        const std::string path = folder.File("inks.jpg");
        ASSERT_TRUE(WriteCmykJpeg(path, 16, 8, inks, row.ycck, row.adobe));
        CImageFileInfo info;
        ASSERT_EQ(CImagingLibrary::GetFileInfo(path, info), S_OK);
        // The file information counts the four stored components of 8 bits, while the loaded
        // bitmap has 24 bits. The two depths are not interchangeable when sizing a buffer.
        EXPECT_EQ(info.bitsPerPixel, 32);
        CImageBitmap bitmap;
        ASSERT_EQ(CImagingLibrary::LoadFile(path, bitmap), S_OK);
        ASSERT_EQ(bitmap.BitsPerPixel(), 24);
        ASSERT_EQ(bitmap.Width(), 16);
        ASSERT_EQ(bitmap.Height(), 8);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 7}, std::pair{7, 4}}) {
            const std::vector<int> p = PixelOf(bitmap, x, y);
            // The integer divisions give 25, 50 and 100. The tolerance of 4 covers the loss from
            // JPEG coding and from the extra colour conversion of the YCCK file.
            EXPECT_NEAR(p[0], 50 * 128 / 255, 4);   // blue
            EXPECT_NEAR(p[1], 100 * 128 / 255, 4);  // green
            EXPECT_NEAR(p[2], 200 * 128 / 255, 4);  // red
        }
    }
    // Cut short, a four-ink file is still refused as damaged.
    std::vector<std::uint8_t> inks(64 * 64 * 4);
    // Varied samples are needed because a flat picture would shrink to very little coded data, and
    // half of the file might then not end inside it.
    for (std::size_t i = 0; i < inks.size(); ++i)
        inks[i] = static_cast<std::uint8_t>(i * 31);
    ASSERT_TRUE(WriteCmykJpeg(folder.File("noisy.jpg"), 64, 64, inks, false, true));
    std::vector<std::uint8_t> bytes = ReadBytes(folder.File("noisy.jpg"));
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(WriteBytes(folder.File("cut.jpg"), bytes));
    CImageBitmap bitmap;
    EXPECT_EQ(CImagingLibrary::LoadFile(folder.File("cut.jpg"), bitmap), E_IMG_CORRUPT);
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST_F(ImagingLibraryTest, ReadsInterlacedGifsAndPaletteBitmaps)
{
    // 1 × 10 interlaced: row y has palette index y % 4.
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < 10; ++y)
        indices.push_back(static_cast<std::uint8_t>(y % 4));
    const std::vector<GifColour> palette = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
    // The arguments -1 and true ask for no transparent index and for interlaced storage. GIF then
    // stores the rows in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. A reader that did not reorder
    // them would show stored row 8 as row 1, red 10 instead of the expected 20.
    ASSERT_TRUE(WriteGif(folder.File("i.gif"), 1, 10, indices, palette, -1, true));
    CImageBitmap bitmap;
    ASSERT_EQ(CImagingLibrary::LoadFile(folder.File("i.gif"), bitmap), S_OK);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(bitmap.Row(y)[2], 10 * (y % 4 + 1)) << y;

    // 3 × 2 BMP, 8 bits with a 2-entry palette, stored top-down (negative height).
    std::vector<std::uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0,
                                     0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 8, 0, 0, 0, 0, 0};
    // The zeros fill the image size and resolution fields up to offset 46. Adding 8 bytes for the
    // colour counts and 8 for the palette gives 62, the pixel offset in the header. Changing the
    // palette length means changing that offset as well.
    bmp.resize(46, 0);
    bmp.insert(bmp.end(), {2, 0, 0, 0, 0, 0, 0, 0});        // 2 colours used
    bmp.insert(bmp.end(), {1, 2, 3, 0, 200, 150, 100, 0});  // palette: blue, green, red, unused
    bmp.insert(bmp.end(), {0, 1, 0, 0, 1, 1, 7, 0});        // rows padded to 4 bytes; 7 is out of range
    ASSERT_TRUE(WriteBytes(folder.File("p.bmp"), bmp));
    ASSERT_EQ(CImagingLibrary::LoadFile(folder.File("p.bmp"), bitmap), S_OK);
    EXPECT_EQ(bitmap.BitsPerPixel(), 24);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PixelOf(bitmap, 1, 0), (std::vector<int>{200, 150, 100}));
    EXPECT_EQ(PixelOf(bitmap, 0, 1), (std::vector<int>{200, 150, 100}));
    // Index 7 lies beyond the two palette entries and is expected to read as entry 0, without
    // refusing the file.
    EXPECT_EQ(PixelOf(bitmap, 2, 1), (std::vector<int>{1, 2, 3}));
    CImageFileInfo info;
    ASSERT_EQ(CImagingLibrary::GetFileInfo(folder.File("p.bmp"), info), S_OK);
    EXPECT_EQ(info.format, EImageFileFormat::Bmp);
    // The stored height is -2, where the sign only marks the row order; callers get the positive
    // size. The depth reported is the 8 bits of the file, although the bitmap itself was expanded
    // to 24.
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.bitsPerPixel, 8);
}

TEST_F(ImagingLibraryTest, RefusesBadFilesWithClearCodes)
{
    std::vector<std::uint8_t> png;
    {
        ASSERT_TRUE(WritePng(folder.File("good.png"), 8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 90)));
        png = ReadBytes(folder.File("good.png"));
    }
    std::vector<std::uint8_t> jpeg;
    {
        ASSERT_TRUE(WriteJpeg(folder.File("good.jpg"), 8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 90)));
        jpeg = ReadBytes(folder.File("good.jpg"));
    }
    std::vector<std::uint8_t> gif;
    {
        ASSERT_TRUE(WriteGif(folder.File("good.gif"), 4, 4, std::vector<std::uint8_t>(16, 1), {{0, 0, 0}, {9, 9, 9}}));
        gif = ReadBytes(folder.File("good.gif"));
    }
    std::vector<std::uint8_t> pngBadCrc = png;
    // The header checksum follows the 8-byte signature, 4 bytes of length, 4 of type and 13 of
    // header data: 8 + 4 + 4 + 13 = 29.
    pngBadCrc[29] ^= 0xFF;  // IHDR checksum
    std::vector<std::uint8_t> pngHuge = png;
    // The checksum is not updated for the new width, yet the code expected below is "too large"
    // and not "corrupt". The size therefore has to be judged before a checksum mismatch is
    // reported.
    pngHuge[16] = 0x7F;  // width 0x7F000008 in the header
    std::vector<std::uint8_t> bmpHuge = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                         0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0, 0, 1, 0, 24, 0};
    // The header claims 32767 x 32767 at 24 bits. With padded rows of 98304 bytes that is about
    // 3.2 billion bytes, more than a signed 32-bit number holds, while the file has 10 bytes after
    // its 54-byte headers.
    bmpHuge.resize(64, 0);
    std::vector<std::uint8_t> bmpShort = bmpHuge;
    // Now within the size limit, the picture needs 300 x 100 = 30000 bytes of pixels and still has
    // 10, so it is expected to fail as damaged instead of too large.
    bmpShort[18] = 100;  // 100 × 100 × 24 bits but no pixel data
    bmpShort[19] = 0;
    bmpShort[22] = 100;
    bmpShort[23] = 0;
    std::vector<std::uint8_t> bmpRle = bmpShort;
    // Offset 30 is the compression field, and 1 means run-length coding. The pixel data is missing
    // here as well, so the expected "unsupported" requires the compression check to come before
    // the length check.
    bmpRle[30] = 1;

    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        HRESULT expected;
    };
    // A bare PNG signature counts as a damaged PNG, whereas unrecognised bytes and an empty file
    // count as an unsupported format. Cutting 20 bytes off the PNG removes the 12-byte end chunk
    // and 8 bytes of the chunk before it. The 14 bytes of GIF end one byte into the colour table,
    // after 6 bytes of header and 7 of screen description.
    const std::vector<Row> rows = {
        {"empty", {}, E_IMG_UNSUPPORTED_FORMAT},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, E_IMG_UNSUPPORTED_FORMAT},
        {"png signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8), E_IMG_CORRUPT},
        {"png cut in the pixels", std::vector<std::uint8_t>(png.begin(), png.end() - 20), E_IMG_CORRUPT},
        {"png bad header checksum", pngBadCrc, E_IMG_CORRUPT},
        {"png huge", pngHuge, E_IMG_TOO_LARGE},
        {"jpeg header only", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 4), E_IMG_CORRUPT},
        {"gif cut", std::vector<std::uint8_t>(gif.begin(), gif.begin() + 14), E_IMG_CORRUPT},
        {"bmp huge", bmpHuge, E_IMG_TOO_LARGE},
        {"bmp without pixels", bmpShort, E_IMG_CORRUPT},
        {"bmp compressed", bmpRle, E_IMG_UNSUPPORTED_FORMAT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file name says nothing about the format, so the loader has to recognise it from the
        // bytes.
        const std::string path = folder.File("bad.bin");
        ASSERT_TRUE(WriteBytes(path, row.bytes));
        CImageBitmap bitmap;
        EXPECT_EQ(CImagingLibrary::LoadFile(path, bitmap), row.expected);
        EXPECT_TRUE(bitmap.IsEmpty());
    }

    CImageBitmap bitmap;
    EXPECT_EQ(CImagingLibrary::LoadFile(folder.File("missing.png"), bitmap), E_FILE_NOT_FOUND);
    EXPECT_EQ(CImagingLibrary::LoadFile("", bitmap), E_INVALIDARG);
    EXPECT_EQ(CImagingLibrary::LoadFile(folder.Path(), bitmap), E_FILE_NOT_FOUND);  // a folder
    CImageFileInfo info;
    // The old value shows whether a failed call resets the structure: a caller must not find the
    // details of a previous file in it.
    info.width = 5;
    EXPECT_EQ(CImagingLibrary::GetFileInfo(folder.File("missing.png"), info), E_FILE_NOT_FOUND);
    EXPECT_EQ(info.width, 0);
}

// Tiny files whose headers claim big pictures their data cannot fill: a
// JPEG whose scan ends (at an end-of-image marker or at the end of the
// file) before its last line, and GIFs with a frame whose data is short or
// missing. Each is refused as damaged; the whole files still load.
TEST_F(ImagingLibraryTest, RefusesTinyFilesWhoseDataCannotFillThePicture)
{
    std::vector<std::uint8_t> colour(16 * 64 * 3);
    for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = static_cast<std::uint8_t>(i * 37 % 251);
    ASSERT_TRUE(WriteJpeg(folder.File("tall.jpg"), 16, 64, 3, colour));
    const std::vector<std::uint8_t> jpeg = ReadBytes(folder.File("tall.jpg"));
    ASSERT_GT(jpeg.size(), 100u);
    // The frame header (SOF0): height at +5, width at +7, big-endian.
    std::size_t sof = 0;
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
    // Stops here if no frame header was found, because the writes below would otherwise run past
    // the end of the data.
    ASSERT_LT(sof + 9, jpeg.size());
    std::vector<std::uint8_t> jpegHuge = jpeg;  // 7233 x 8208 over the data of 16 x 64
    // Big-endian halves: 8208 is 0x2010 and becomes 0x20, 0x10; 7233 is 0x1C41 and becomes 0x1C,
    // 0x41. The header then claims about 59 million pixels over coded data for 1024.
    jpegHuge[sof + 5] = 8208 >> 8;
    jpegHuge[sof + 6] = 8208 & 0xFF;
    jpegHuge[sof + 7] = 7233 >> 8;
    jpegHuge[sof + 8] = 7233 & 0xFF;
    std::vector<std::uint8_t> jpegHalf(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2 + 150));
    std::vector<std::uint8_t> jpegHalfEnded = jpegHalf;
    // 0xFF 0xD9 is the JPEG end-of-image marker. With it the scan stops in an orderly way but too
    // early; without it the data simply runs out. Both have to be refused.
    jpegHalfEnded.insert(jpegHalfEnded.end(), {0xFF, 0xD9});
    std::vector<std::uint8_t> jpegHugeCut(jpegHuge.begin(), jpegHuge.end() - 2);  // without its end marker

    // GIF: header, logical screen with a 2-entry colour table, frames of
    // 2-bit LZW data, trailer. "\x4c\x01" codes one pixel of index 1, then
    // the end code; "\x44\x0a" codes two.
    auto le16 = [](std::vector<std::uint8_t>& b, int v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto screen = [&](int width, int height) {
        std::vector<std::uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
        le16(b, width);
        le16(b, height);
        // 0x80 announces a global colour table of two entries; the two zeros after it are the
        // background index and pixel aspect, and the remaining six bytes are black and white.
        b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
        return b;
    };
    auto frame = [&](std::vector<std::uint8_t>& b, int width, int height, std::vector<std::uint8_t> data) {
        b.push_back(',');
        le16(b, 0);
        le16(b, 0);
        le16(b, width);
        le16(b, height);
        b.insert(b.end(), {0, 2});
        // The data goes into a single block whose length is one byte, so it must not exceed 255
        // bytes. Empty data writes no block at all, since a length of 0 is itself the terminator
        // that is added below.
        if (!data.empty()) {
            b.push_back(static_cast<std::uint8_t>(data.size()));
            b.insert(b.end(), data.begin(), data.end());
        }
        b.push_back(0);
    };
    std::vector<std::uint8_t> gifHugeFrame = screen(2576, 23308);
    // At 3 bits or more per code, 100 bytes hold at most 266 codes, here all 0, for a frame of
    // about 60 million pixels.
    frame(gifHugeFrame, 2576, 23308, std::vector<std::uint8_t>(100, 0));
    gifHugeFrame.push_back(';');
    std::vector<std::uint8_t> gifShortSecond = screen(2576, 23308);
    frame(gifShortSecond, 1, 1, {0x4c, 0x01});
    // These bytes read as the 3-bit codes 4 (clear), 0 and 5 (end), low bits first: one pixel,
    // followed by a proper end code. The intact first frame must not be enough for the file to be
    // accepted.
    frame(gifShortSecond, 2576, 23308, {0x44, 0x01});
    gifShortSecond.push_back(';');
    std::vector<std::uint8_t> gifMissingSecond = screen(2576, 23308);
    frame(gifMissingSecond, 1, 1, {0x4c, 0x01});
    frame(gifMissingSecond, 2576, 23308, {});
    std::vector<std::uint8_t> gifCutSecond = screen(2, 1);
    frame(gifCutSecond, 2, 1, {0x44, 0x0a});
    gifCutSecond.insert(gifCutSecond.end(), {',', 0, 0, 0});  // a descriptor cut off
    std::vector<std::uint8_t> gifTwoFrames = screen(2, 1);
    frame(gifTwoFrames, 2, 1, {0x44, 0x0a});
    frame(gifTwoFrames, 1, 1, {0x4c, 0x01});
    // The copy has to be taken before the trailer is added on the next line, otherwise both files
    // would be the same. A missing trailer after whole frames is tolerated.
    std::vector<std::uint8_t> gifNoTrailer = gifTwoFrames;
    gifTwoFrames.push_back(';');

    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        HRESULT expected;
        std::int32_t width, height;
    };
    // A refused file must report a size of 0 x 0 and not the size claimed in its header. The
    // two-frame GIFs load at their screen size of 2 x 1, although the second frame is 1 x 1.
    const std::vector<Row> rows = {
        {"jpeg whole", jpeg, S_OK, 16, 64},
        {"jpeg claiming 7233 x 8208", jpegHuge, E_IMG_CORRUPT, 0, 0},
        {"jpeg claiming 7233 x 8208, cut", jpegHugeCut, E_IMG_CORRUPT, 0, 0},
        {"jpeg scan ended by the end marker half-way", jpegHalfEnded, E_IMG_CORRUPT, 0, 0},
        {"jpeg cut half-way", jpegHalf, E_IMG_CORRUPT, 0, 0},
        {"gif frame of 2576 x 23308 with 100 bytes", gifHugeFrame, E_IMG_CORRUPT, 0, 0},
        {"gif second frame short", gifShortSecond, E_IMG_CORRUPT, 0, 0},
        {"gif second frame without data", gifMissingSecond, E_IMG_CORRUPT, 0, 0},
        {"gif second descriptor cut", gifCutSecond, E_IMG_CORRUPT, 0, 0},
        {"gif two whole frames", gifTwoFrames, S_OK, 2, 1},
        {"gif two whole frames, no trailer", gifNoTrailer, S_OK, 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CImageBitmap bitmap;
        EXPECT_EQ(CImagingLibrary::LoadMemory(row.bytes.data(), row.bytes.size(), bitmap), row.expected);
        EXPECT_EQ(bitmap.Width(), row.width);
        EXPECT_EQ(bitmap.Height(), row.height);
    }
}

TEST_F(ImagingLibraryTest, RandomDamageNeverCrashes)
{
    ASSERT_TRUE(WritePng(folder.File("p.png"), 9, 7, 4, std::vector<std::uint8_t>(9 * 7 * 4, 33)));
    ASSERT_TRUE(WriteJpeg(folder.File("j.jpg"), 9, 7, 3, std::vector<std::uint8_t>(9 * 7 * 3, 33)));
    ASSERT_TRUE(WriteGif(folder.File("g.gif"), 9, 7, std::vector<std::uint8_t>(63, 3),
                         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, 2));
    // The fixed seed makes a failure repeatable with the same C library. The three files draw from
    // one sequence, so adding a file or changing the number of draws alters the damage done to
    // those after it.
    std::srand(1234);
    for (const char* name : {"p.png", "j.jpg", "g.gif"}) {
        const std::vector<std::uint8_t> good = ReadBytes(folder.File(name));
        for (int round = 0; round < 60; ++round) {
            std::vector<std::uint8_t> bytes = good;
            for (int flips = 0; flips < 4; ++flips)
                bytes[static_cast<std::size_t>(std::rand()) % bytes.size()] = static_cast<std::uint8_t>(std::rand());
            // Every third round also cuts the file, to a length from 0 to one byte less than
            // before, so empty input can occur.
            if (round % 3 == 0)
                bytes.resize(static_cast<std::size_t>(std::rand()) % bytes.size());
            CImageBitmap bitmap;
            const HRESULT hr = CImagingLibrary::LoadMemory(bytes.data(), bytes.size(), bitmap);
            // Damage may hit a harmless byte, so both outcomes are accepted. What must hold is
            // that the result code and the bitmap agree: a picture on success, none on failure.
            if (SUCCEEDED(hr)) {
                EXPECT_FALSE(bitmap.IsEmpty());
            } else {
                EXPECT_TRUE(bitmap.IsEmpty());
            }
        }
    }
}

TEST_F(ImagingLibraryTest, SplitsAlphaAndConvertsDepths)
{
    const std::vector<std::uint8_t> rgba = {255, 255, 255, 10, 0, 0, 0, 20, 200, 200, 200, 30, 50, 60, 70, 40};
    ASSERT_TRUE(WritePng(folder.File("a.png"), 2, 2, 4, rgba));
    CImageBitmap bitmap;
    ASSERT_EQ(CImagingLibrary::LoadFile(folder.File("a.png"), bitmap), S_OK);

    CImageBitmap alpha;
    // The result is a count-like 1 or 0, not an HRESULT: 1 when an alpha plane was split off and,
    // as checked further down for a 24-bit picture, 0 when there was none. Testing it against S_OK
    // would turn the meaning round.
    ASSERT_EQ(CImagingLibrary::SplitAlpha(bitmap, alpha), 1);
    ASSERT_EQ(alpha.BitsPerPixel(), 8);
    EXPECT_EQ(alpha.Row(0)[0], 10);
    EXPECT_EQ(alpha.Row(0)[1], 20);
    EXPECT_EQ(alpha.Row(1)[0], 30);
    EXPECT_EQ(alpha.Row(1)[1], 40);

    // The conversions change the bitmap they are given, so they work on copies and the 32-bit
    // original stays available for the 1-bit case.
    CImageBitmap colour = bitmap;
    ASSERT_EQ(CImagingLibrary::ConvertTo24(colour), S_OK);
    EXPECT_EQ(colour.BitsPerPixel(), 24);
    // Pixel (1, 1) has alpha 40 but keeps its colour 50, 60, 70 unchanged: alpha is dropped, not
    // blended with a background.
    EXPECT_EQ(PixelOf(colour, 1, 1), (std::vector<int>{70, 60, 50}));
    CImageBitmap none;
    EXPECT_EQ(CImagingLibrary::SplitAlpha(colour, none), 0);
    EXPECT_TRUE(none.IsEmpty());

    // Two-colour conversion: white and light grey become 1 bits, black and
    // the dark pixel 0 bits; rows keep their order.
    CImageBitmap bits = bitmap;
    ASSERT_EQ(CImagingLibrary::ConvertTo1Bit(bits), S_OK);
    EXPECT_EQ(bits.BitsPerPixel(), 1);
    // The leftmost pixel is the top bit, so light then dark gives binary 10000000. The white pixel
    // has an alpha of 10 and still becomes 1, so transparency plays no part.
    EXPECT_EQ(bits.Row(0)[0], 0x80);
    EXPECT_EQ(bits.Row(1)[0], 0x80);
    // Filled with another pattern first, so that finding 0x80 proves GetRow wrote to the buffer.
    std::uint8_t row[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_EQ(CImagingLibrary::GetRow(bits, 1, row, sizeof row), S_OK);
    EXPECT_EQ(row[0], 0x80);
    // The picture has rows 0 and 1, so 2 is the first row out of range.
    EXPECT_EQ(CImagingLibrary::GetRow(bits, 2, row, sizeof row), E_INVALIDARG);
}

TEST_F(ImagingLibraryTest, ResamplesSmoothlyAndKeepsPlanesAlignedWithColour)
{
    // A flat picture stays flat at any size.
    CImageBitmap flat;
    ASSERT_EQ(flat.Create(5, 3, 24), S_OK);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            flat.Row(y)[3 * x] = 10;
            flat.Row(y)[3 * x + 1] = 120;
            flat.Row(y)[3 * x + 2] = 240;
        }
    // The sizes enlarge both sides, reduce both sides, and keep the width while enlarging the
    // height. The comparison below is exact, so rounded filter weights must not shift a flat
    // colour by even one level.
    for (auto size : {std::pair{13, 7}, std::pair{2, 1}, std::pair{5, 9}}) {
        CImageBitmap copy = flat;
        ASSERT_EQ(CImagingLibrary::Resize(copy, size.first, size.second), S_OK);
        ASSERT_EQ(copy.Width(), size.first);
        ASSERT_EQ(copy.Height(), size.second);
        for (int y = 0; y < size.second; ++y)
            for (int x = 0; x < size.first; ++x)
                ASSERT_EQ(PixelOf(copy, x, y), (std::vector<int>{10, 120, 240}));
    }

    // A step from 0 to 255 in every channel: the plane resampled on its own
    // matches each colour channel exactly, and the edge is smoothed.
    const int sw = 8, sh = 4, dw = 13, dh = 3;
    std::vector<std::uint8_t> colour(sw * sh * 3), plane(sw * sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const std::uint8_t v = x < 4 ? 0 : 255;
            plane[y * sw + x] = v;
            colour[(y * sw + x) * 3] = colour[(y * sw + x) * 3 + 1] = colour[(y * sw + x) * 3 + 2] = v;
        }
    std::vector<std::uint8_t> colourOut(dw * dh * 3), planeOut(dw * dh);
    ASSERT_EQ(CImageResampler::ResampleColour(colour.data(), sw, sh, sw * 3, colourOut.data(), dw, dh, dw * 3), S_OK);
    ASSERT_EQ(CImageResampler::ResamplePlane(plane.data(), sw, sh, sw, planeOut.data(), dw, dh, dw), S_OK);
    bool sawMiddle = false;
    for (int i = 0; i < dw * dh; ++i) {
        ASSERT_EQ(planeOut[i], colourOut[3 * i]);
        ASSERT_EQ(planeOut[i], colourOut[3 * i + 2]);
        // Column 6 of the result is centred at 6.5 x 8 / 13 = 4, exactly on the step, so filtering
        // gives a value near 128 there. Picking the nearest pixel would yield just 0 and 255 and
        // fail.
        sawMiddle = sawMiddle || (planeOut[i] > 10 && planeOut[i] < 245);
    }
    EXPECT_TRUE(sawMiddle);
    // The outer columns are too far from the step to be touched by it: the first draws on sources
    // 0 and 1, the last on 6 and 7. The 255 at the right border also shows that taps outside the
    // picture do not count as black.
    EXPECT_EQ(planeOut[0], 0);
    EXPECT_EQ(planeOut[dw - 1], 255);

    EXPECT_EQ(CImageResampler::ResamplePlane(nullptr, sw, sh, sw, planeOut.data(), dw, dh, dw), E_INVALIDARG);
    // A stride of 7 bytes cannot hold a row of 8 pixels and must be refused.
    EXPECT_EQ(CImageResampler::ResamplePlane(plane.data(), sw, sh, sw - 1, planeOut.data(), dw, dh, dw), E_INVALIDARG);
}

TEST_F(ImagingLibraryTest, SavesAndReadsBack)
{
    CImageBitmap bitmap;
    ASSERT_EQ(bitmap.Create(3, 2, 32), S_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = bitmap.Row(y) + 4 * x;
            p[0] = static_cast<std::uint8_t>(40 * x);
            p[1] = static_cast<std::uint8_t>(100 * y);
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>(60 + 50 * x);
        }
    struct Row {
        EImageFileFormat format;
        int bitsPerPixel;
        bool exact;
    };
    for (const Row& row : {Row{EImageFileFormat::Png, 32, true}, Row{EImageFileFormat::Bmp, 24, true},
                           Row{EImageFileFormat::Jpeg, 24, false}}) {
        const std::string path = folder.File(std::string("out") + CImageFormatCode::Extension(row.format));
        SCOPED_TRACE(path);
        // With a file already in place, the save has to replace it; reading back the picture shows
        // that the old bytes are gone.
        ASSERT_TRUE(WriteBytes(path, {'o', 'l', 'd'}));
        ASSERT_EQ(CImagingLibrary::SaveFile(bitmap, path, row.format, 2), S_OK);
        CImageBitmap back;
        ASSERT_EQ(CImagingLibrary::LoadFile(path, back), S_OK);
        // BMP and JPEG come back at 24 bits. The colours are compared with the unblended
        // originals, so saving must drop alpha without mixing it in.
        EXPECT_EQ(back.BitsPerPixel(), row.bitsPerPixel);
        int totalError = 0;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < row.bitsPerPixel / 8; ++c) {
                    const int expected = bitmap.Row(y)[4 * x + c];
                    const int actual = back.Row(y)[(row.bitsPerPixel / 8) * x + c];
                    if (row.exact)
                        EXPECT_EQ(actual, expected);
                    else
                        totalError += std::abs(actual - expected);
                }
        // JPEG is lossy (and subsamples colour): only close on average.
        EXPECT_LT(totalError, 3 * 6 * 30);
    }
    // A flat picture keeps its colour (and channel order) through JPEG.
    CImageBitmap flat;
    ASSERT_EQ(flat.Create(16, 16, 24), S_OK);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            flat.Row(y)[3 * x] = 30;
            flat.Row(y)[3 * x + 1] = 100;
            flat.Row(y)[3 * x + 2] = 200;
        }
    std::vector<std::uint8_t> encoded;
    ASSERT_EQ(CImagingLibrary::Encode(flat, EImageFileFormat::Jpeg, 9, encoded), S_OK);
    CImageBitmap decoded;
    ASSERT_EQ(CImagingLibrary::LoadMemory(encoded.data(), encoded.size(), decoded), S_OK);
    // Bytes 15 to 17 are the blue, green and red of pixel x = 5.
    EXPECT_NEAR(decoded.Row(5)[15], 30, 3);
    EXPECT_NEAR(decoded.Row(5)[16], 100, 3);
    EXPECT_NEAR(decoded.Row(5)[17], 200, 3);

    // A save that cannot be written keeps the old file and leaves no temporary.
    EXPECT_EQ(CImagingLibrary::SaveFile(bitmap, folder.File("no/such/folder.png"), EImageFileFormat::Png, 0),
              E_FILE_NOT_FOUND);
    EXPECT_EQ(CImagingLibrary::SaveFile(bitmap, folder.File("x.gif"), EImageFileFormat::Gif, 0),
              E_IMG_UNSUPPORTED_FORMAT);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++entries;
    }
    // The three files are the PNG, BMP and JPEG saved above. A higher count would mean that one of
    // the two refused saves left its target or a temporary behind.
    EXPECT_EQ(entries, 3);

    // Each write, flush and rename of a save failed in turn: the old file stays.
    const std::string kept = folder.File("outkept.png");
    ASSERT_TRUE(WriteBytes(kept, {'o', 'l', 'd'}));
    for (const CFileFaults::Kind kind : {CFileFaults::write, CFileFaults::flush, CFileFaults::rename}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Between arming and disarming there are just EXPECT checks, which let the test go on
        // after a failure. An ASSERT here could return with the fault still armed and disturb
        // later file operations.
        CFileFaults::Arm(kind, 1);
        EXPECT_LT(CImagingLibrary::SaveFile(bitmap, kept, EImageFileFormat::Png, 0), 0);
        // Shows that the save really reached the faulty operation; otherwise an unrelated error
        // could make the checks pass.
        EXPECT_TRUE(CFileFaults::Fired());
        CFileFaults::Disarm();
        EXPECT_EQ(ReadBytes(kept), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    }
    int after = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++after;
    }
    // The three saved pictures and the kept file make four, so the failed saves left no temporary
    // files.
    EXPECT_EQ(after, 4);

    // Larger factors mean lower quality. The result stays within 1 to 100: a factor of 255 still
    // gives 1, and a negative one gives 100.
    EXPECT_EQ(CImagingLibrary::JpegQualityFromFactor(2), 100);
    EXPECT_EQ(CImagingLibrary::JpegQualityFromFactor(255), 1);
    EXPECT_EQ(CImagingLibrary::JpegQualityFromFactor(-5), 100);
}

TEST(ImageFormatCodeTest, MapsStoredCodesToFormats)
{
    struct Row {
        std::int32_t code;
        EImageFileFormat format;
    };
    // Several codes share a format, and 76, right beside the PNG code 75, maps to Unknown, so the
    // codes have to be matched one by one and not by range.
    const std::vector<Row> rows = {
        {75, EImageFileFormat::Png},  {10, EImageFileFormat::Jpeg},    {21, EImageFileFormat::Jpeg},
        {23, EImageFileFormat::Jpeg}, {98, EImageFileFormat::Jpeg},    {101, EImageFileFormat::Jpeg},
        {6, EImageFileFormat::Bmp},   {84, EImageFileFormat::Bmp},     {0, EImageFileFormat::Unknown},
        {76, EImageFileFormat::Unknown}, {-1, EImageFileFormat::Unknown},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(CImageFormatCode::ToFormat(row.code), row.format);
    }
    // The way back gives one code per format, so a stored 21 or 98 would return as 10 after a
    // round trip through the format. Gif has no code of its own: it yields 0, which reads back as
    // Unknown.
    EXPECT_EQ(CImageFormatCode::ToCode(EImageFileFormat::Png), 75);
    EXPECT_EQ(CImageFormatCode::ToCode(EImageFileFormat::Jpeg), 10);
    EXPECT_EQ(CImageFormatCode::ToCode(EImageFileFormat::Bmp), 6);
    EXPECT_EQ(CImageFormatCode::ToCode(EImageFileFormat::Gif), 0);
    EXPECT_STREQ(CImageFormatCode::Extension(EImageFileFormat::Jpeg), ".jpg");
}
