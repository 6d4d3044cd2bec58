// The version files of the support files ("version.xma"): a tiny XML file
// whose first element holds the version number.
#pragma once

#include "platform/Variant.h"

#include <cstdint>

// Reads at most the first 50 bytes of the file at the path (a BSTR) and
// stores the decimal number between the first ">" and the next "<". 0 when
// read; 1 when the path is not a text, the file cannot be opened or read,
// or no number stands there; the out value is then left as it was.
HRESULT ReadVersionFile(const VARIANT& path, std::int32_t* out);
