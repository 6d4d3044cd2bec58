// Letter-case-insensitive comparison of 8-bit Windows-1252 text, as names of
// pages, styles, images, properties and values are compared across the model,
// and the hex digit rule the dictionaries use on stored values.
#pragma once

#include <string>
#include <string_view>

namespace TextCompare {

// The lower-case form of one Windows-1252 character (ASCII and the accented
// letters of the code page).
char ToLowerCp1252(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The text with every character in its lower-case form (ToLowerCp1252).
std::string ToLower(std::string_view text);
// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

}  // namespace TextCompare
