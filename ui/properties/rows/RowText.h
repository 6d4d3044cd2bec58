// The program's 8-bit texts as Qt strings and back, for the row editors.
#pragma once

#include "platform/TextCodec.h"

#include <QString>

#include <string>

inline QString RowQString(const std::string& text)
{
    return QString::fromStdString(TextCodec::Cp1252ToUtf8(text));
}

inline std::string RowText(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }
