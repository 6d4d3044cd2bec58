// Small image files made by a test with the codec libraries themselves (not
// through the program's imaging layer), and a private scratch folder.
// Header-only: a test target that includes it links libpng, libjpeg and giflib.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "support/ScopedTempFolder.h"

namespace ImageFileFixtures {

// The image tests' scratch folder is the suite's one temporary folder.
using ScratchFolder = RavlinTestSupport::ScopedTempFolder;

// Pixels top row first: channels 1 (grey), 2 (grey + alpha), 3 (red, green,
// blue) or 4 (red, green, blue, alpha).
inline bool WritePng(const std::string& path, int width, int height, int channels,
                     const std::vector<std::uint8_t>& pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 1 ? PNG_FORMAT_GRAY
        : channels == 2          ? PNG_FORMAT_GA
        : channels == 3          ? PNG_FORMAT_RGB
                                 : PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// 16 bits a sample, without any gamma or colour-space chunk (as many tools
// write them): PNG colour type 0 (grey), 2 (RGB), 4 (grey + alpha) or 6
// (RGBA); samples top row first.
inline bool WriteDeepPng(const std::string& path, int width, int height, int colourType,
                         const std::vector<std::uint16_t>& samples)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 16, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t perRow = samples.size() / static_cast<std::size_t>(height);
    std::vector<std::uint8_t> row(perRow * 2);
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < perRow; ++i) {
            row[2 * i] = static_cast<std::uint8_t>(samples[y * perRow + i] >> 8);
            row[2 * i + 1] = static_cast<std::uint8_t>(samples[y * perRow + i] & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// How a JPEG's scans are coded.
enum class JpegCoding { Baseline, Progressive, Arithmetic };

// Writes the rows (channels bytes a pixel, top row first) given in that
// colour space; the settings are made after the library's defaults.
template <class Settings>
inline bool CompressJpeg(const std::string& path, int width, int height, int channels, J_COLOR_SPACE colourSpace,
                         const std::vector<std::uint8_t>& pixels, Settings settings)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = channels;
    cinfo.in_color_space = colourSpace;
    jpeg_set_defaults(&cinfo);
    settings(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(&pixels[static_cast<std::size_t>(cinfo.next_scanline) * width * channels]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
    return true;
}

// Red, green, blue (3 channels) or grey (1), top row first.
inline bool WriteJpeg(const std::string& path, int width, int height, int channels,
                      const std::vector<std::uint8_t>& pixels, int quality = 95,
                      JpegCoding coding = JpegCoding::Baseline)
{
    return CompressJpeg(path, width, height, channels, channels == 1 ? JCS_GRAYSCALE : JCS_RGB, pixels,
                        [&](jpeg_compress_struct& cinfo) {
                            jpeg_set_quality(&cinfo, quality, TRUE);
                            if (coding == JpegCoding::Progressive)
                                jpeg_simple_progression(&cinfo);
                            if (coding == JpegCoding::Arithmetic)
                                cinfo.arith_code = TRUE;
                        });
}

// Four-channel print inks, four bytes (cyan, magenta, yellow, black) per
// pixel, top row first, coded as CMYK or as YCCK; with the Adobe marker or
// without it (then only CMYK can be told apart).
inline bool WriteCmykJpeg(const std::string& path, int width, int height, const std::vector<std::uint8_t>& inks,
                          bool ycck, bool adobeMarker)
{
    return CompressJpeg(path, width, height, 4, JCS_CMYK, inks, [&](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, 95, TRUE);
        jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
        cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    });
}

struct GifColour {
    std::uint8_t red, green, blue;
};

// One frame of palette indices (top row first); palette of 2, 4, 8 ... 256
// entries; transparentIndex -1 for none.
inline bool WriteGif(const std::string& path, int width, int height, const std::vector<std::uint8_t>& indices,
                     const std::vector<GifColour>& palette, int transparentIndex = -1, bool interlaced = false)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    std::vector<GifColorType> colours;
    for (const GifColour& c : palette)
        colours.push_back(GifColorType{c.red, c.green, c.blue});
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    bool ok = map != nullptr;
    ok = ok && EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map) != GIF_ERROR;
    if (ok && transparentIndex >= 0) {
        GraphicsControlBlock gcb;
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType block[4];
        EGifGCBToExtension(&gcb, block);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) != GIF_ERROR;
    // Interlaced pictures are written in their four passes.
    std::vector<int> order;
    if (interlaced) {
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height; y += kStep[pass])
                order.push_back(y);
    } else {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
    }
    for (std::size_t i = 0; ok && i < order.size(); ++i)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(&indices[static_cast<std::size_t>(order[i]) * width]), width)
            != GIF_ERROR;
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return ok;
}

inline bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace ImageFileFixtures
