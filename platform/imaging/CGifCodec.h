// GIF reading on giflib: the first picture of the file on its logical screen.
#pragma once

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImageFileInfo.h"

#include <cstddef>
#include <cstdint>

class CGifCodec {
public:
    static bool HasSignature(const std::uint8_t* data, std::size_t size) noexcept;
    static HRESULT ReadHeader(const std::uint8_t* data, std::size_t size, CImageFileInfo& info);
    // Decodes to 32 bits when the picture has a transparent colour (and for the
    // screen area the picture does not cover), otherwise to 24 bits. Frames
    // whose data cannot fill them, and a screen over a megapixel that is
    // more than four times the area of the file's frames, are refused as
    // damaged before their pixels are made.
    static HRESULT Decode(const std::uint8_t* data, std::size_t size, CImageBitmap& out);
};
