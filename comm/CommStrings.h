// Text helpers of the communication layer: the program's 8-bit text and the
// 16-bit wide text that device files carry, formatting, temporary files.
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
// Formats into a buffer of 1,024 characters: a result of 1 to 1,024
// characters becomes the out text; an empty result, a formatting error or a
// longer result leaves it unchanged.
void FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A new empty file with a unique "MAT" name, made exclusively and closed to
// others, inside the process's private working folder; its path goes to the
// out text. False (out text unchanged) when no file could be made.
bool MakeTempFileName(std::string& out);

}  // namespace CommLink
