// File system paths are the system's own bytes (UTF-8 here), while the
// program's texts are Windows-1252. A path that is shown goes through these,
// never through the text codec alone; the path's bytes stay as they are.
#pragma once

#include <QString>

#include <string>

// A native path as the user reads it.
QString NativePathToQt(const std::string& path);
// A native path for a Windows-1252 text (a prompt, a dialog field): characters
// the code page cannot hold become '?'.
std::string NativePathToCp1252(const std::string& path);
// A path the user picked in a file dialog as native bytes.
std::string QtToNativePath(const QString& path);
