#include "platform/file/FilePaths.h"

#include <cerrno>
#include <sys/stat.h>

bool IsPlainName(const std::string& name, std::size_t maxLength)
{
    if (name.empty() || name.size() > maxLength || name == "." || name == "..") return false;
    for (const char ch : name)
        if (IsControlCharacter(ch) || ch == '/' || ch == '\\') return false;
    const auto first = static_cast<unsigned char>(name[0]);
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (name.size() >= 2 && letter && name[1] == ':') return false;
    return true;
}

int MakeFolder(const std::string& path, unsigned mode)
{
    if (path.empty() || path.find('\0') != std::string::npos) return EINVAL;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
    const int error = errno;
    // Someone else may have made it in the meantime.
    if (error == EEXIST && ::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return error;
}

int MakeFolderPath(const std::string& path, unsigned mode)
{
    if (path.empty() || path.find('\0') != std::string::npos) return EINVAL;
    // Each part up to a separator, then the whole path; the root and doubled
    // separators give no part of their own.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        if (path[at - 1] == '/') continue;
        if (const int error = MakeFolder(path.substr(0, at), mode)) return error;
    }
    if (path.back() == '/') return 0;
    return MakeFolder(path, mode);
}
