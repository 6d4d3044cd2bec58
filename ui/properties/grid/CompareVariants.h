// The ordering of values that every property row uses: -1, 0 or 1.
// Values of different types never compare equal (-1); VT_EMPTY and VT_NULL
// are equal to themselves; integers compare by their signed or unsigned
// value, floating values so that NaN counts as equal; texts compare by
// their UTF-16 code units, the first difference deciding. Every other
// type is never equal (-1).
#pragma once

#include "platform/Variant.h"

int CompareVariants(const VARIANT& a, const VARIANT& b);
