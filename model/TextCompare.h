// Letter-case-insensitive comparison of 8-bit Windows-1252 text, as names of
// pages, styles and images are compared across the model.
#pragma once

#include <string>

namespace TextCompare {

// The lower-case form of one Windows-1252 character (ASCII and the accented
// letters of the code page).
char ToLowerCp1252(char c);
bool EqualsNoCase(const std::string& a, const std::string& b);

}  // namespace TextCompare
