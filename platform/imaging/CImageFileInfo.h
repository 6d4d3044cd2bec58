// What the imaging layer tells about an image file without decoding it all.
#pragma once

#include "platform/imaging/CImageFormatCode.h"

#include <cstdint>

class CImageFileInfo {
public:
    EImageFileFormat format = EImageFileFormat::Unknown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;   // the file's own depth (palette images: index bits)
    std::int64_t fileSize = 0;       // bytes on disk
    std::int64_t modifiedTime = 0;   // seconds since 1970-01-01 UTC

    void Clear() noexcept { *this = CImageFileInfo(); }
};
