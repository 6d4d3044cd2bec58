/*
 * Judges a save dialog's file name by its text alone, builds the dialogs' filter lines and tests a
 * file on disk for being read-only.
 */
#include "app/ProjectFileNames.h"

#include <sys/stat.h>
#include <unistd.h>

std::string CheckProjectFileName(const std::string& path, bool openDialog)
{
    if (openDialog) return {};
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The search starts at the second character, so "a.zu5" passes and ".zu5" does not. A path
    // ending in a slash has an empty name and is refused too.
    if (name.size() > 1 && name.find('.', 1) != std::string::npos) return {};
    if (name.size() >= static_cast<std::size_t>(kProjectFileNameLimit))
        return "Panel file names are limited to " + std::to_string(kProjectFileNameLimit) +
               " characters.\n\nPlease shorten the selected name and try again.\n\nNo save performed.";
    return "Invalid file name.\n\nYou must have at least one character prior to the extension in a filename.\n\n"
           "No save performed.";
}

std::string ProjectFileFilter(bool openDialog, bool offerAllSupported)
{
    std::string filter;
    // Qt matches the pattern without regard to case on request; both spellings are listed.
    if (openDialog && offerAllSupported) filter += "All Supported Project Files (*.ZU5 *.zu5)\n";
    filter += "Ravlin5 Files (*.ZU5 *.zu5)";
    return filter;
}

bool IsReadOnlyProjectFile(const std::string& path)
{
    struct stat st {};
    // A path that cannot be examined, such as that of a file not yet made, does not count as
    // read-only.
    if (::stat(path.c_str(), &st) != 0) return false;
    // For root, access() grants writing even to a file of mode 0444; the test of the mode bits
    // still reports it as read-only.
    return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}
