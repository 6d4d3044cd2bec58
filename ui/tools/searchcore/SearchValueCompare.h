// The value comparison of find and replace: two values are equal when both
// are null, or when their types are equal and their values are: integers
// and booleans by number, floating values by number, texts as a whole and
// case-sensitively (byte for byte, so control characters and bytes above
// 127 count like any other), arrays element by element.
#pragma once

#include "platform/Variant.h"

#include <string>

namespace SearchValues {

// The null rule, then equal types and equal values.
bool Equal(const VARIANT& a, const VARIANT& b);
// Whether an object property differs from the wanted value: both null are
// equal, differing types differ.
bool Differ(const VARIANT& a, const VARIANT& b);
// The text of a value that is a text, else empty.
std::string TextOf(const VARIANT& v);

}  // namespace SearchValues
