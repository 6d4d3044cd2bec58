// Windows bitmap files: reading of uncompressed 1, 4, 8, 24 and 32-bit files,
// writing of 24-bit files.
#pragma once

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImageFileInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CBmpCodec {
public:
    static bool HasSignature(const std::uint8_t* data, std::size_t size) noexcept;
    static HRESULT ReadHeader(const std::uint8_t* data, std::size_t size, CImageFileInfo& info);
    // Decodes to 24 bits (the fourth byte of 32-bit files is not read as alpha).
    static HRESULT Decode(const std::uint8_t* data, std::size_t size, CImageBitmap& out);
    // Encodes any bitmap as a 24-bit file (alpha dropped).
    static HRESULT Encode(const CImageBitmap& bitmap, std::vector<std::uint8_t>& out);
};
