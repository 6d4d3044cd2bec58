// JPEG reading and writing on libjpeg(-turbo).
#pragma once

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImageFileInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CJpegCodec {
public:
    static bool HasSignature(const std::uint8_t* data, std::size_t size) noexcept;
    static HRESULT ReadHeader(const std::uint8_t* data, std::size_t size, CImageFileInfo& info);
    // Decodes to 24 bits (colour) or 8 (grey); a four-ink (CMYK or YCCK)
    // file is turned into colour.
    static HRESULT Decode(const std::uint8_t* data, std::size_t size, CImageBitmap& out);
    // Encodes a 24 or 8-bit bitmap with a libjpeg quality of 1..100.
    static HRESULT Encode(const CImageBitmap& bitmap, int quality, std::vector<std::uint8_t>& out);
};
