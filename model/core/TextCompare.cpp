/*
 * Folds the case of Windows-1252 text one byte at a time and reads single hex digits. The
 * comparison and the whole-string conversion both go through the same single-character rule, so
 * two texts compare equal exactly when their lower-case forms are identical. The rule is fixed in
 * the code and does not depend on the process locale. Nothing here keeps state, so the functions
 * can be called in any order and from any thread.
 */
#include "model/core/TextCompare.h"

namespace TextCompare {

// Maps one byte to one byte, so a text keeps its length. The regular letters lie 0x20 below their
// lower-case forms ('A' 0x41 becomes 0x61, 0xC9 becomes 0xE9); the four in the switch do not
// follow that distance and are listed singly.
char ToLowerCp1252(char c)
{
    // Plain char may be signed, and 0xC0 would then be negative and miss the range tests below.
    auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 0x20);
    // 0xD7 is the multiplication sign, which sits among the capitals but has no case. The range
    // stops at 0xDE because 0xDF, the sharp s, is already a lower-case letter.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 0x20);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A);  // S caron
    case 0x8C: return static_cast<char>(0x9C);  // OE
    case 0x8E: return static_cast<char>(0x9E);  // Z caron
    case 0x9F: return static_cast<char>(0xFF);  // Y diaeresis
    default: return c;
    }
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Folding never changes the length, so texts of different sizes cannot match. The test also
    // keeps the index into b within range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToLowerCp1252(a[i]) != ToLowerCp1252(b[i])) return false;
    return true;
}

std::string ToLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = ToLowerCp1252(c);
    return out;
}

// Gives 0 to 15, for example 'c' as 'c' - 'a' + 10 = 12. The -1 lets a caller tell a bad character
// from the digit 0.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace TextCompare
