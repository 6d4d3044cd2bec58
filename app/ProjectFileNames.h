// The name rules of the project file dialog. In an open dialog every name
// is accepted (the file must exist); in a save dialog the file name needs a
// character before its extension's dot, and a name without such a dot is
// limited to 63 characters.
#pragma once

#include <string>

constexpr int kProjectFileNameLimit = 63;

// The message that refuses the chosen path's file name; empty when accepted.
std::string CheckProjectFileName(const std::string& path, bool openDialog);
// The dialog's filter texts, one per line: the all-supported entry first
// when asked for (open dialogs only), then the program's own.
std::string ProjectFileFilter(bool openDialog, bool offerAllSupported);
// Whether an existing file counts as read-only for a save: it cannot be
// written, or no one has write permission on it (also for a user who could
// write it anyway).
bool IsReadOnlyProjectFile(const std::string& path);
