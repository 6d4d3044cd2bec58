/*
 * Cuts the folder out of a path by its text alone, and finds a temporary folder by checking
 * candidates on disk.
 */
#include "storage/FileDirHelpers.h"

#include "platform/Trace.h"

#include <cstdlib>
#include <sys/stat.h>

std::string GetPathFolder(const char* path)
{
    if (!path) return std::string();
    const std::string text(path);
    const std::size_t last = text.find_last_of("/\\");
    if (last == std::string::npos) return std::string();
    // Keeping the separator lets a file name be appended directly: "a/b.txt" gives "a/".
    return text.substr(0, last + 1);
}

std::string GetTempFolder()
{
    std::string folder;
    const char* fromEnvironment = std::getenv("TMPDIR");
    struct stat st {};
    // A relative or missing TMPDIR, or one that is no folder, falls through to /tmp.
    if (fromEnvironment && fromEnvironment[0] == '/' && ::stat(fromEnvironment, &st) == 0 && S_ISDIR(st.st_mode))
        folder = fromEnvironment;
    else if (::stat("/tmp", &st) == 0 && S_ISDIR(st.st_mode))
        folder = "/tmp";
    if (folder.empty()) {
        TraceMessage("%s(%i) : ", "FileDirHelpers", 51);
        TraceMessage("Failed to get temporary path!\n");
        return folder;
    }
    if (folder.back() != '/') folder.push_back('/');
    return folder;
}
