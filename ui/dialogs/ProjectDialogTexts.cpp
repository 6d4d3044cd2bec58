/*
 * Fills the dialogs' message patterns through fixed stack buffers, where snprintf cuts an overlong
 * result short and still ends it with a null, and tests names for characters they may not hold.
 */
#include "ui/dialogs/ProjectDialogTexts.h"

#include <cstdio>

namespace ProjectDialogTexts {

std::string Format(const char* format, std::int32_t value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Format(const char* format, std::int32_t first, std::int32_t second)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, first, second);
    return buffer;
}

std::string Format(const char* format, std::int32_t value, const char* text)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value, text);
    return buffer;
}

// The larger buffer leaves room for caller-supplied text; a result above 1023 bytes is cut, and an
// embedded null ends the text early.
std::string Format(const char* format, const std::string& text)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

bool HasInvalidNameCharacter(const std::string& name)
{
    // Control characters are refused with the others: the names become file names.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return name.find_first_of(kInvalidNameCharacters) != std::string::npos;
}

}  // namespace ProjectDialogTexts
