// Result codes of the imaging layer. Besides these, the layer answers
// E_INVALIDARG, E_OUTOFMEMORY, E_FILE_NOT_FOUND, E_ACCESSDENIED and E_FAIL.
#pragma once

#include "platform/ResultCodes.h"

// The data is not an image format the layer reads (or writes).
constexpr HRESULT E_IMG_UNSUPPORTED_FORMAT = MakeHResult(0x8004A001u);
// The data claims a known format but is damaged, truncated or inconsistent.
constexpr HRESULT E_IMG_CORRUPT = MakeHResult(0x8004A002u);
// The picture is larger than the layer accepts (see CImageBitmap limits).
constexpr HRESULT E_IMG_TOO_LARGE = MakeHResult(0x8004A003u);
// The encoded file could not be written.
constexpr HRESULT E_IMG_WRITE_FAILED = MakeHResult(0x8004A004u);
