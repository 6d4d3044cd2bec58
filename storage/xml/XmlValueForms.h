// The forms of values in XML members that the readers share: the text of a
// flag attribute, the hexadecimal groups of the "unicode" flag, and the test
// for UTF-8 that decides whether a text that does not parse is read again as
// Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace XmlValueForms {

// Whether the text of a flag attribute, converted to the property's type,
// is true.
bool IsFlagTrue(std::int32_t id, const std::string& text);

// Reads groups of four hexadecimal digits, one UTF-16 code unit each, high
// byte first; false when a group does not parse or the text does not divide
// into whole groups.
bool FromHexGroups(const std::string& text, std::u16string* out);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsValidUtf8(const char* bytes, std::size_t length);

}  // namespace XmlValueForms
