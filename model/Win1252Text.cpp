/*
 * Folds and compares 8-bit Windows-1252 text byte by byte; EqualIgnoringCase1252 folds both sides
 * through FoldCase1252, so a new case pair belongs there alone.
 */
#include "model/Win1252Text.h"

unsigned char FoldCase1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    // 0xC9 becomes 0xE9; 0xD7 is the multiplication sign, not a letter, and stays itself.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

bool EqualIgnoringCase1252(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const auto ca = FoldCase1252(static_cast<unsigned char>(*a));
        const auto cb = FoldCase1252(static_cast<unsigned char>(*b));
        // Only 0 folds to 0, so a shorter text differs here at its terminator and neither pointer
        // runs past its end.
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
