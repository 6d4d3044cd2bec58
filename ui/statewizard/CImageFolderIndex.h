// The regular files of the project's image folder, read with one listing of
// the folder: a frame's image is read only when its name is a plain name of
// a file that lies in the folder itself (never through a link), without a
// further look at the disk per name.
#pragma once

#include <string>
#include <unordered_set>

class CImageFolderIndex {
public:
    // Lists the folder again; an empty or unreadable folder holds nothing.
    void Build(const std::string& folder);
    // The path of a listed file; false for any other name.
    bool PathOf(const std::string& name, std::string* path) const;
    std::size_t Size() const { return m_files.size(); }

private:
    std::string m_folder;
    std::unordered_set<std::string> m_files;
};
