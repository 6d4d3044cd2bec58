// The program's Windows-1252 texts as Qt strings and back.
#pragma once

#include "platform/TextCodec.h"

#include <QString>

#include <string>

namespace Ravlin5 {

inline QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
inline std::string FromQt(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

}  // namespace Ravlin5
