// Makes the piece images of the shipped system graphics: for each border,
// cursor and slider named on the command line, every image file its
// definition names, as a small 32-bit PNG (a grey ramp for the picture, an
// opaque square for the alpha mask).
//
//   rvl_make_piece_images <graphics folder> border:single cursor:arrow slider:ball ...
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"

#include <cstdio>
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
