// The checks and folder routines every path built by the program goes
// through: a name found in a project file, a command, the clipboard or a peer
// becomes a path element only when it is a plain name, and folders are made
// by one routine.
#pragma once

#include <cstddef>
#include <string>

// The longest plain name: the longest file name the file system keeps.
constexpr std::size_t kMaxPlainNameLength = 255;

// A name that can stand for one entry inside a folder and for nothing else:
// 1 to maxLength bytes; not "." or ".."; no "/" or "\"; no NUL or other
// byte below 0x20, no 0x7F; and no drive prefix (a letter and ":"), which
// would make it a path of its own drive. Dots inside a name ("..x",
// "a..b") are allowed: without a separator they lead nowhere.
bool IsPlainName(const std::string& name, std::size_t maxLength = kMaxPlainNameLength);

// A byte no plain name holds: NUL or another byte below 0x20, or 0x7F.
constexpr bool IsControlCharacter(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7F;
}

inline bool HasControlCharacter(const std::string& text)
{
    for (char ch : text)
        if (IsControlCharacter(ch)) return true;
    return false;
}

// Makes one folder with the given mode (the process's umask applies) when it
// is missing. 0 when a folder (or a link to one) stands at the path
// afterwards; else the errno value, ENOTDIR when something else is there.
int MakeFolder(const std::string& path, unsigned mode);

// Makes every missing folder of a "/"-separated path, each with the given
// mode; a trailing "/" is allowed. 0 when the whole path is a folder
// afterwards, else the errno value of the first part that failed.
int MakeFolderPath(const std::string& path, unsigned mode);
