// Makes the piece images of the shipped system graphics: for each border,
// cursor and slider named on the command line, every image file its
// definition names, as a small 32-bit PNG (a grey ramp for the picture, an
// opaque square for the alpha mask); "list:view" makes the list view's
// sample images: the item image placeholder "__defListImg.png" and the
// search box's magnifier mask "__defFindMask.png"; "program:<folder>" makes
// the program's own pictures ("dynResource.png", "file_broken.png",
// "virtualPC.png") in that folder.
//
//   rvl_make_graphics_images <graphics folder> border:single cursor:arrow slider:ball list:view ...
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::vector<std::string> kBorderSuffixes = {
    "_tl", "_tl_alpha", "_tr", "_tr_alpha", "_bl", "_bl_alpha", "_br", "_br_alpha",
    "_t",  "_t_alpha",  "_l",  "_l_alpha",  "_b",  "_b_alpha",  "_r",  "_r_alpha",
};
const std::vector<std::string> kSliderSuffixes = {
    "_t", "_t_alpha", "_l", "_l_alpha", "_b", "_b_alpha", "_r", "_r_alpha", "_h", "_h_alpha", "_v", "_v_alpha",
};
const std::vector<std::string> kCursorSuffixes = {"", "_alpha"};

bool WritePiece(const std::string& path, bool alpha, int shade)
{
    constexpr int kSide = 8;
    CImageBitmap bitmap;
    if (bitmap.Create(kSide, kSide, 32) != S_OK) return false;
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < kSide; ++x) {
            const auto grey = static_cast<std::uint8_t>(alpha ? 255 : (shade + 16 * (x + y)) & 0xFF);
            row[4 * x + 0] = row[4 * x + 1] = row[4 * x + 2] = grey;
            row[4 * x + 3] = 255;
        }
    }
    return CImagingLibrary::SaveFile(bitmap, path, EImageFileFormat::Png, 0) == S_OK;
}

// The placeholder picture: a light sky over a darker ground, in a frame.
bool WriteListImage(const std::string& path)
{
    constexpr int kSide = 32;
    CImageBitmap bitmap;
    if (bitmap.Create(kSide, kSide, 32) != S_OK) return false;
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < kSide; ++x) {
            const bool frame = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
            const bool ground = y > kSide / 2 + (x % 16 < 8 ? x % 8 : 8 - x % 8) - 4;
            const std::uint8_t grey = frame ? 96 : ground ? 150 : 224;
            row[4 * x + 0] = row[4 * x + 1] = row[4 * x + 2] = grey;
            row[4 * x + 3] = 255;
        }
    }
    return CImagingLibrary::SaveFile(bitmap, path, EImageFileFormat::Png, 0) == S_OK;
}

// The magnifier: a ring with a handle to the lower right, opaque white on a
// clear ground.
bool WriteFindMask(const std::string& path)
{
    constexpr int kSide = 32;
    CImageBitmap bitmap;
    if (bitmap.Create(kSide, kSide, 32) != S_OK) return false;
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - 12, dy = y - 12;
            const int d2 = dx * dx + dy * dy;
            const bool ring = d2 >= 7 * 7 && d2 <= 10 * 10;
            const bool handle = x >= 18 && y >= 18 && x - y >= -3 && x - y <= 3 && x < 30 && y < 30;
            const bool on = ring || handle;
            row[4 * x + 0] = row[4 * x + 1] = row[4 * x + 2] = 255;
            row[4 * x + 3] = on ? 255 : 0;
        }
    }
    return CImagingLibrary::SaveFile(bitmap, path, EImageFileFormat::Png, 0) == S_OK;
}

// The program's own pictures for images it cannot show as they are: a
// dynamic image not fetched yet (a picture frame with a download arrow), a
// missing image file (a torn page with a red cross) and the virtual PC
// button (a screen on a stand), each opaque.
bool WriteProgramImage(const std::string& path, int width, int height, const std::function<std::uint32_t(int, int)>& rgb)
{
    CImageBitmap bitmap;
    if (bitmap.Create(width, height, 32) != S_OK) return false;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb(x, y);
            row[4 * x + 0] = static_cast<std::uint8_t>(c & 0xFF);
            row[4 * x + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
            row[4 * x + 2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
            row[4 * x + 3] = 255;
        }
    }
    return CImagingLibrary::SaveFile(bitmap, path, EImageFileFormat::Png, 0) == S_OK;
}

bool WriteProgramImages(const std::string& folder)
{
    ::mkdir(folder.c_str(), 0755);
    const auto frame = [](int x, int y, int w, int h) { return x < 2 || y < 2 || x >= w - 2 || y >= h - 2; };
    const bool dynamic = WriteProgramImage(folder + "/dynResource.png", 32, 32, [&](int x, int y) -> std::uint32_t {
        if (frame(x, y, 32, 32)) return 0x405070;
        const bool shaft = x >= 14 && x <= 17 && y >= 6 && y <= 18;
        const bool head = y >= 18 && y <= 25 && std::abs(2 * x - 31) <= 2 * (25 - y) + 1;
        return shaft || head ? 0x2060C0 : 0xE0E8F0;
    });
    const bool broken = WriteProgramImage(folder + "/file_broken.png", 32, 32, [&](int x, int y) -> std::uint32_t {
        if (frame(x, y, 32, 32)) return 0x808080;
        const bool cross = std::abs(x - y) <= 1 || std::abs(x + y - 31) <= 1;
        return cross && x > 5 && x < 26 ? 0xC02020 : 0xF8F8F8;
    });
    const bool computer = WriteProgramImage(folder + "/virtualPC.png", 48, 40, [&](int x, int y) -> std::uint32_t {
        if (y < 30) return frame(x, y, 48, 30) ? 0x303030 : 0x3070B0;
        if (y < 35) return x >= 20 && x < 28 ? 0x505050 : 0xD0D0D0;
        return x >= 10 && x < 38 ? 0x505050 : 0xD0D0D0;
    });
    return dynamic && broken && computer;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <graphics folder> kind:base ...\n", argv[0]);
        return 2;
    }
    const std::string graphics = argv[1];
    int shade = 40;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t colon = arg.find(':');
        if (colon == std::string::npos) return 2;
        const std::string kind = arg.substr(0, colon);
        const std::string base = arg.substr(colon + 1);
        if (kind == "program") {
            // The program's own pictures go into the folder named.
            if (!WriteProgramImages(base)) {
                std::fprintf(stderr, "cannot write the program's pictures in %s\n", base.c_str());
                return 1;
            }
            continue;
        }
        if (kind == "list") {
            if (!WriteListImage(graphics + "/__defListImg.png") || !WriteFindMask(graphics + "/__defFindMask.png")) {
                std::fprintf(stderr, "cannot write the list view images in %s\n", graphics.c_str());
                return 1;
            }
            continue;
        }
        const std::vector<std::string>* suffixes = kind == "border"   ? &kBorderSuffixes
                                                   : kind == "slider" ? &kSliderSuffixes
                                                   : kind == "cursor" ? &kCursorSuffixes
                                                                      : nullptr;
        if (!suffixes) return 2;
        const std::string folder = graphics + "/" + kind + "s";
        ::mkdir(folder.c_str(), 0755);
        for (const std::string& suffix : *suffixes) {
            const std::string path = folder + "/" + base + suffix + ".png";
            if (!WritePiece(path, suffix.find("alpha") != std::string::npos, shade)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
        shade += 30;
    }
    return 0;
}
