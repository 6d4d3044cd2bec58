#include "comm/CommStrings.h"

#include "comm/clTrace.h"
#include "platform/TextCodec.h"
#include "platform/workdir/CWorkFolder.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace CommLink {

std::u16string StringToWide(const std::string& text)
{
    std::u16string wide = TextCodec::Cp1252ToUtf16(text);
    wide.push_back(u'\0');
    return wide;
}

std::string WideToString(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c == u'\0') break;
        unsigned char byte = 0;
        // Surrogate halves name no character of the 8-bit text either.
        if (!TextCodec::CodePointToCp1252(static_cast<char32_t>(c), byte) || (c >= 0xD800 && c <= 0xDFFF)) {
            clTrace("Could not convert wide string to string!\n");
            return std::string();
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

void MakeLower(std::string& text)
{
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t cp = TextCodec::Cp1252ToCodePoint(byte);
        char32_t lower = cp;
        if (cp >= U'A' && cp <= U'Z')
            lower = cp + 32;
        else if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
            lower = cp + 32;  // Latin-1 capitals
        else if (cp == 0x160 || cp == 0x152 || cp == 0x17D)
            lower = cp + 1;  // Š Œ Ž
        else if (cp == 0x178)
            lower = 0xFF;  // Ÿ
        unsigned char out = byte;
        if (lower != cp && TextCodec::CodePointToCp1252(lower, out)) c = static_cast<char>(out);
    }
}

void FormatString(std::string& out, const char* format, ...)
{
    if (!format) return;
    constexpr std::size_t kBufferSize = 1024;
    char buffer[kBufferSize + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 1 || static_cast<std::size_t>(length) > kBufferSize) return;
    out.assign(buffer, static_cast<std::size_t>(length));
}

bool MakeTempFileName(std::string& out)
{
    // Never a guessable name in the shared temporary folder: a unique file,
    // made exclusively (mode 0600), in the private working folder.
    CWorkFolder& folder = CWorkFolder::ForParent(std::string());
    if (FAILED(folder.Create())) return false;
    const std::string path = folder.Path();
    if (path.empty()) return false;
    std::string name = path + "MATXXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    out = name;
    return true;
}

}  // namespace CommLink
