// Small helpers of the transfer windows: program text (Windows-1252) to
// and from Qt, printf-style formatting, and messages through the
// program's prompt (a message box without one).
#pragma once

#include <QString>

#include <string>

class IUiPrompt;

namespace TransferUi {

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
int Ask(IUiPrompt* prompt, const std::string& text, unsigned style);

}  // namespace TransferUi
