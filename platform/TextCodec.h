// Conversion between the program's 8-bit Windows-1252 text and Unicode.
// Used only at the boundaries: the user interface, the font engine and XML.
#pragma once

#include <string>

namespace TextCodec {

// Windows-1252 to UTF-8. The five bytes that code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string Cp1252ToUtf8(const std::string& text);

// UTF-8 to Windows-1252; characters the code page cannot hold become '?'.
// Malformed UTF-8 sequences become '?' too.
std::string Utf8ToCp1252(const std::string& text);
// UTF-8 to Windows-1252 only when nothing is lost: false (and *out left as
// it was) for malformed UTF-8 or a character the code page cannot hold.
bool Utf8ToCp1252Exactly(const std::string& text, std::string* out);

std::u16string Cp1252ToUtf16(const std::string& text);
std::string Utf16ToCp1252(const std::u16string& text);
std::u32string Cp1252ToUtf32(const std::string& text);

// One byte of Windows-1252 as its Unicode code point.
char32_t Cp1252ToCodePoint(unsigned char c);
// A code point as a byte of Windows-1252; false when the code page has none.
bool CodePointToCp1252(char32_t cp, unsigned char& out);

// Code points from UTF-8 (malformed sequences become U+FFFD).
std::u32string Utf8ToUtf32(const std::string& text);
std::string Utf32ToUtf8(const std::u32string& text);

}  // namespace TextCodec
