// Text helpers of the communication layer: the program's 8-bit text and the
// 16-bit wide text that device files carry.
#pragma once

#include <string>

namespace CommLink {

// The text widened character by character, with its terminating zero as
// the last character (an empty text gives the one zero character).
std::u16string StringToWide(const std::string& text);
// The wide text up to its first zero character as 8-bit text; a character
// the 8-bit text cannot hold traces "Could not convert wide string to
// string!\n" and gives an empty text.
std::string WideToString(const std::u16string& text);
// Each byte replaced by its lower-case form.
void MakeLower(std::string& text);

}  // namespace CommLink
