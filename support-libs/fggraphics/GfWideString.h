// A text of 16-bit code units as the text drawers take it, built from a
// 0-terminated text.
#pragma once

#include <string>

class GfWideString : public std::u16string {
public:
    GfWideString() = default;
    explicit GfWideString(const char16_t* zeroTerminated)
        : std::u16string(zeroTerminated ? zeroTerminated : u"")
    {
    }
    explicit GfWideString(std::u16string text) : std::u16string(std::move(text)) {}
    virtual ~GfWideString() = default;
};
