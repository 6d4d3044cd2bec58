// The letter-case and digit rules the dictionaries use on the 8-bit
// Windows-1252 names and values they look up.
#pragma once

// Case folding of Windows-1252 letters: ASCII plus the accented Latin letters
// and the few letters of the 0x80-0x9F block that have a lower-case partner.
unsigned char FoldCase1252(unsigned char c);
// True when the two texts are equal but for the case of their letters.
bool EqualIgnoringCase1252(const char* a, const char* b);
// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);
