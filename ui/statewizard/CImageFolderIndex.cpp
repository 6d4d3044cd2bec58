/*
 * Lists one folder's regular files into a set and answers name lookups from that set alone. Later
 * changes on disk show only after another Build.
 */
#include "ui/statewizard/CImageFolderIndex.h"

#include "platform/file/FilePaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

void CImageFolderIndex::Build(const std::string& folder)
{
    // Cleared before the checks, so a failed listing leaves no names of the previous folder.
    m_files.clear();
    m_folder = folder;
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
    if (m_folder.empty()) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_folder.c_str()), &::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!IsPlainName(name)) continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            // Some file systems do not say: ask without following a link.
            struct stat info {};
            // lstat describes a link itself, so a link to a regular file is left out.
            regular = ::lstat((m_folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (regular) m_files.insert(name);
    }
}

bool CImageFolderIndex::PathOf(const std::string& name, std::string* path) const
{
    // On false, *path stays untouched.
    if (path == nullptr || !IsPlainName(name) || m_files.count(name) == 0) return false;
    *path = m_folder + "/" + name;
    return true;
}
