// PNG reading and writing on libpng's simplified interface.
#pragma once

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImageFileInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPngCodec {
public:
    static bool HasSignature(const std::uint8_t* data, std::size_t size) noexcept;
    // Width, height and the file's bits per pixel from the header.
    static HRESULT ReadHeader(const std::uint8_t* data, std::size_t size, CImageFileInfo& info);
    // Decodes to 32 bits (files with any transparency), 24 (colour) or 8 (grey).
    static HRESULT Decode(const std::uint8_t* data, std::size_t size, CImageBitmap& out);
    // Encodes a 32, 24 or 8-bit bitmap (1-bit ones as grey).
    static HRESULT Encode(const CImageBitmap& bitmap, std::vector<std::uint8_t>& out);
};
