// Saving a file without ever destroying the previous one: the new content is
// written to a temporary file in the target's folder, flushed to the disk and
// then renamed over the target. Until Commit the target is untouched; a
// helper destroyed without Commit removes its temporary file.
#pragma once

#include "platform/file/CFile.h"

#include <cstddef>
#include <string>
#include <vector>

class CAtomicFile {
public:
    CAtomicFile() = default;
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;
    ~CAtomicFile();

    // The new file takes the mode of the file it replaces, else 0644.
    static constexpr int kModeOfTarget = -1;

    // Creates the temporary file beside targetPath; false (and the error
    // object filled in) when it cannot be made. A mode other than
    // kModeOfTarget is given to the new file whatever the old one had.
    bool Open(const std::string& targetPath, CFileException* error = nullptr, int mode = kModeOfTarget);

    // The temporary file, open for writing.
    CFile& File() { return m_file; }
    const std::string& TargetPath() const { return m_target; }
    const std::string& TempPath() const { return m_temp; }

    // Closes the temporary file but keeps it, so that another writer (an
    // archive opened by path) can fill it; Commit opens it again to flush it.
    void CloseForWriter();
    // The permission bits the file gets just before the rename; until then it
    // keeps the mode it was opened with. A negative mode changes nothing.
    void SetCommitMode(int mode) { m_commitMode = mode; }

    // Flushes the temporary file, renames it over the target and flushes the
    // folder. Throws CFileException; after a failure nothing has changed.
    void Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard() noexcept;

    // Temporary files are named ".<target name>.~rvl<process id>.XXXXXX".
    // One left by a save that was killed belongs to no running process:
    // these remove such files (regular files of this user whose process is
    // gone), of the one target or of every target in the folder; the count
    // removed.
    static std::size_t RemoveStaleTemporaries(const std::string& targetPath);
    static std::size_t RemoveStaleTemporariesIn(const std::string& folder);

private:
    CFile m_file;
    std::string m_target;
    std::string m_temp;
    int m_commitMode = -1;
};

// The temporaries of interrupted saves in the folders of these files.
void RemoveInterruptedSaves(const std::vector<std::string>& files);

// Writes the bytes as the whole content of path through CAtomicFile.
bool SaveFileAtomically(const std::string& path, const void* bytes, std::size_t length,
                        CFileException* error = nullptr);
