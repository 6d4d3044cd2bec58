// One path split into its parts: drive, folder, file name and extension,
// plus the server of a network path ("//server/share/..."). Inside the
// program a path's folder separator is "/"; a "\" in a path (as in paths
// written on other systems) is read as a separator too and becomes "/".
// Each part keeps the fixed length limit the program always had (259
// characters of path, 2 of drive, 255 of each other part).
#pragma once

#include <string>

class CPathParts {
public:
    // Clears every part, then splits the path when one is given.
    explicit CPathParts(const char* path = nullptr);

    // 0 for a null path, else 1. The path is cut at 259 characters.
    int Split(const char* path);

    // Drive followed by folder.
    std::string GetFolder() const { return m_drive + m_directory; }
    // The file name without folder and extension.
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetServerName() const { return m_serverName; }
    const std::string& GetFullPath() const { return m_fullPath; }
    // "C:" for a path with a drive letter, else empty.
    const std::string& GetDrive() const { return m_drive; }
    // The folder with its leading and trailing separator; for a network
    // path the part from the share on ("/share/folder/").
    const std::string& GetDirectory() const { return m_directory; }
    // The extension with its dot, empty when the name has none.
    const std::string& GetExtension() const { return m_extension; }

private:
    void Clear();

    std::string m_fullPath;
    std::string m_drive;
    std::string m_directory;
    std::string m_fileName;
    std::string m_extension;
    std::string m_serverName;
};
