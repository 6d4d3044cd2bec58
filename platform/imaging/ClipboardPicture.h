// Pictures on the clipboard in the device-independent bitmap form other
// programs use (CF_DIB): a bitmap information header, the colour table or
// masks it calls for, then the pixel rows. The block is a BMP file without
// its 14-byte file header, so both directions go through the BMP codec.
// A block read from the clipboard is outside input: its header sizes are
// checked against the block before anything is decoded.
#pragma once

#include "platform/ResultCodes.h"

#include <string>

class CImageBitmap;

namespace ClipboardPicture {

// The CF_DIB block of the bitmap (24 bits per pixel, rows bottom up).
HRESULT MakeBlock(const CImageBitmap& bitmap, std::string* block);
// Decodes a CF_DIB block. E_INVALIDARG for a null out; E_FAIL for a block
// whose header does not fit it or that does not decode.
HRESULT ReadBlock(const std::string& block, CImageBitmap* out);

}  // namespace ClipboardPicture
