// Tiny files whose headers claim pictures far larger than their data can
// fill: each decoder refuses them before it makes the picture's pixels, so
// that such a file costs a few megabytes at most, not the hundreds its
// header asks for. Files that do hold their pixels still load.
#include "platform/imaging/CImagingLibrary.h"
#include "platform/imaging/ImagingResultCodes.h"

#include "support/AllocationPeak.h"
#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

using namespace ImageFileFixtures;
using RavlinTestSupport::MeasureAllocationPeak;

namespace {

constexpr std::size_t kBudget = 16u * 1024 * 1024;

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBigEndian32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian32(png, Crc32(png.data() + start, png.size() - start));
}

// A PNG of the given size (8-bit RGBA) whose picture data is a few bytes.
std::vector<std::uint8_t> TinyPng(std::uint32_t width, std::uint32_t height, bool interlaced)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00});
    PutChunk(png, "IEND", {});
    return png;
}

// The JPEG of a small picture with its frame header's size set to another.
std::vector<std::uint8_t> JpegClaiming(const ScratchFolder& folder, JpegCoding coding, std::uint16_t width,
                                       std::uint16_t height)
{
    const std::string path = folder.File("small.jpg");
    if (!WriteJpeg(path, 16, 16, 3, std::vector<std::uint8_t>(16 * 16 * 3, 77), 90, coding)) return {};
    std::vector<std::uint8_t> jpeg = ReadBytes(path);
    // The frame header: FF C0 (baseline), C2 (progressive) or C9 (arithmetic);
    // height at +5, width at +7.
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2 || jpeg[at + 1] == 0xC9)) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    return {};
}

// A GIF of a logical screen with one frame of one pixel per side given.
std::vector<std::uint8_t> GifClaiming(int screenWidth, int screenHeight, int frameWidth, int frameHeight)
{
    auto le16 = [](std::vector<std::uint8_t>& b, int v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    le16(gif, screenWidth);
    le16(gif, screenHeight);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, ','});
    le16(gif, 0);
    le16(gif, 0);
    le16(gif, frameWidth);
    le16(gif, frameHeight);
    gif.insert(gif.end(), {0, 2, 2, 0x4c, 0x01, 0, ';'});  // one pixel of index 1, then the end code
    return gif;
}

// A 24-bit BMP header of the given size with no pixel rows.
std::vector<std::uint8_t> BmpClaiming(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    for (std::int32_t v : {width, height})
        for (int shift = 0; shift < 32; shift += 8) bmp.push_back(static_cast<std::uint8_t>(v >> shift));
    bmp.insert(bmp.end(), {1, 0, 24, 0});
    bmp.resize(54, 0);
    return bmp;
}

}  // namespace

TEST(DecoderMemoryTest, TinyFilesClaimingLargePicturesStayUnderSixteenMegabytes)
{
    ASSERT_EQ(CImagingLibrary::LoadLibraries(47), S_OK);
    ScratchFolder folder;
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Row> rows = {
        {"png 8192 x 8192", TinyPng(8192, 8192, false)},
        {"png 8192 x 8192 interlaced", TinyPng(8192, 8192, true)},
        {"png 32767 x 2048", TinyPng(32767, 2048, false)},
        {"jpeg baseline 8192 x 8192", JpegClaiming(folder, JpegCoding::Baseline, 8192, 8192)},
        {"jpeg progressive 8192 x 8192", JpegClaiming(folder, JpegCoding::Progressive, 8192, 8192)},
        {"jpeg arithmetic 8192 x 8192", JpegClaiming(folder, JpegCoding::Arithmetic, 8192, 8192)},
        {"gif frame 8192 x 8192", GifClaiming(8192, 8192, 8192, 8192)},
        {"gif screen 8192 x 8192 around one pixel", GifClaiming(8192, 8192, 1, 1)},
        {"bmp 8192 x 8192", BmpClaiming(8192, 8192)},
        {"bmp 8192 x 8192 top down", BmpClaiming(8192, -8192)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.bytes.empty());
        ASSERT_LT(row.bytes.size(), 1024u);
        HRESULT hr = S_OK;
        const auto peak = MeasureAllocationPeak(kBudget, [&] {
            CImageBitmap bitmap;
            hr = CImagingLibrary::LoadMemory(row.bytes.data(), row.bytes.size(), bitmap);
            return hr == E_IMG_CORRUPT && bitmap.IsEmpty();
        });
        EXPECT_TRUE(peak.workPassed) << "result " << std::hex << hr;
        EXPECT_TRUE(peak.withinBudget) << peak.Describe();
    }
}

// The checks leave room for data as compressible as the formats allow: a
// large picture of one colour, written by the codec libraries at their
// strongest, loads whole.
TEST(DecoderMemoryTest, HighlyCompressedLargePicturesStillLoad)
{
    ASSERT_EQ(CImagingLibrary::LoadLibraries(47), S_OK);
    ScratchFolder folder;
    constexpr int kSide = 2048;
    const std::vector<std::uint8_t> grey(static_cast<std::size_t>(kSide) * kSide, 0);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_GRAY;
    ASSERT_TRUE(png_image_write_to_file(&image, folder.File("flat.png").c_str(), 0, grey.data(), 0, nullptr));
    png_image_free(&image);
    ASSERT_TRUE(WriteJpeg(folder.File("flat.jpg"), kSide, kSide, 1, grey, 75));
    ASSERT_TRUE(WriteJpeg(folder.File("flat-progressive.jpg"), kSide, kSide, 1, grey, 75, JpegCoding::Progressive));
    ASSERT_TRUE(WriteGif(folder.File("flat.gif"), kSide, kSide, grey, {{0, 0, 0}, {255, 255, 255}}));
    for (const char* name : {"flat.png", "flat.jpg", "flat-progressive.jpg", "flat.gif"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadBytes(folder.File(name));
        // Far below a byte per pixel: these are the files the checks must not refuse.
        EXPECT_LT(bytes.size() * 64, static_cast<std::size_t>(kSide) * kSide);
        CImageBitmap bitmap;
        ASSERT_EQ(CImagingLibrary::LoadMemory(bytes.data(), bytes.size(), bitmap), S_OK);
        EXPECT_EQ(bitmap.Width(), kSide);
        EXPECT_EQ(bitmap.Height(), kSide);
        EXPECT_EQ(bitmap.Row(kSide - 1)[0], 0);
    }
}
