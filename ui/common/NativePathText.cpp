/*
 * Converts paths between native bytes and Qt or Windows-1252 text; the code page version goes
 * through QString first, then through UTF-8.
 */
#include "ui/common/NativePathText.h"

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QFile>

QString NativePathToQt(const std::string& path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string NativePathToCp1252(const std::string& path)
{
    return TextCodec::Utf8ToCp1252(NativePathToQt(path).toStdString());
}

std::string QtToNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }
