/*
 * Builds the exception's text from a printf-style format; a null format or a formatting error
 * leaves it empty.
 */
#include "platform/threading/CommLinkException.h"

#include <cstdarg>
#include <cstdio>

namespace CommLink {

void CommLinkException::Format(const char* format, ...)
{
    if (!format) {
        m_text.clear();
        return;
    }
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A result of 4096 or more means cut text, which is kept.
    m_text = n < 0 ? std::string() : std::string(buffer);
}

}  // namespace CommLink
