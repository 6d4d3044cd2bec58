/*
 * Converts text between the program's code page and Qt by way of UTF-8, formats strings of any
 * length, and routes messages to a given prompt or the general one.
 */
#include "ui/transfer/TransferUiText.h"

#include "model/core/CUserPrompt.h"
#include "platform/TextCodec.h"
#include "ui/viewctl/IUiPrompt.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace TransferUi {

QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

std::string FromQt(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Measuring consumes an argument list, so it works on a copy and the original stays usable for
    // the real write.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        // One extra byte holds the terminator: "abc" measures 3, needs 4, and 3 are kept.
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

int Ask(IUiPrompt* prompt, const std::string& text, unsigned style)
{
    return prompt ? prompt->ShowMessage(text, style, {}) : ShowUserMessage(text, style);
}

}  // namespace TransferUi
