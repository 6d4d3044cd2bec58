// Windows-1252 texts of the model to and from Qt strings.
#pragma once

#include "platform/TextCodec.h"

#include <QString>

#include <string>

inline QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
inline std::string FromQt(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }
