// The version files of the support files ("version.xma"): a tiny XML file
// whose first element holds the version number.
#pragma once

#include "platform/Variant.h"

#include <cstdint>

// Reads at most the first 50 bytes of the file at the path (a BSTR) and
// stores the number that the leading decimal digits of the (at most nine)
// characters between the first ">" and the next "<" make, 0 when there are
// none. 0 when the file was read (the out value is left as it was when it
// holds no ">"); 1 when the path is not a text or the file cannot be opened
// or read, the out value then unchanged.
HRESULT ReadVersionFile(const VARIANT& path, std::int32_t* out);
