// The program's private working folder.
//
// Working files (the clipboard folder "RVL5Clipboard", each open project's
// "RVL5" + id + "Res" folders, files handed to outside editors) never live
// under fixed names in a shared temporary folder, where another user could
// plant a link or a folder in advance. Each process makes one folder of its
// own with a unique name ("ravlin5-XXXXXX") and mode 0700 inside a parent
// folder (the system's temporary folder unless the user chose another),
// checks that it is a real folder owned by this user and closed to others,
// and keeps every working folder inside it. The folder and everything in it
// are removed when the process ends normally.
//
// While its process runs the folder holds a lock on its owner file
// (".owner", with the process id); the lock goes with the process however
// it ends. A folder whose owner file is not locked was left by a process
// that no longer runs, and RemoveAbandonedFolders removes it.
//
// The removal helpers never follow symbolic links: a link inside a folder
// being emptied is removed as a link, and what it points to is left alone.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/file/FilePaths.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class CWorkFolder {
public:
    // A private folder to be made inside the given parent folder.
    explicit CWorkFolder(std::string parentFolder);
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;
    // Removes the folder with everything in it.
    ~CWorkFolder();

    // The process's private folder inside the given parent (DefaultParent()
    // for an empty text), one per parent, made on first use and removed at exit.
    static CWorkFolder& ForParent(const std::string& parentFolder);
    // $TMPDIR when it is an absolute path, else "/tmp".
    static std::string DefaultParent();

    // Makes the folder when it does not exist yet; S_OK when it exists and
    // passed the checks, else the failure (nothing is used then).
    HRESULT Create();
    // The folder's path ending with "/", after Create succeeded; else empty.
    std::string Path() const;
    const std::string& ParentFolder() const { return m_parent; }

    // The path of a folder directly inside the private folder, made (mode
    // 0700) when missing; ends with "/". The name must be a plain name
    // (IsPlainName). E_ACCESSDENIED when something other than a folder of
    // this user stands under that name.
    HRESULT GetSubFolder(const std::string& name, std::string* out);

    // Removes the private folder now; the next Create makes a fresh one.
    void Remove();

    // The name of the owner file inside each private folder.
    static constexpr const char* kOwnerFile = ".owner";
    // Removes the private folders of this user inside the parent folder
    // ("ravlin5-" and six characters, mode 0700) whose owner file is there
    // and not locked: their processes have ended. Folders without an owner
    // file, and links, are left alone. The number removed.
    static int RemoveAbandonedFolders(const std::string& parentFolder);

private:
    // Makes and locks the owner file of the folder just made.
    void TakeOwnership(const std::string& folder);
    void ReleaseOwnership();

    std::string m_parent;
    std::string m_path;  // without the trailing "/"
    int m_ownerFd = -1;  // the locked owner file while the folder exists
    mutable std::mutex m_mutex;
};

// S_OK when the path is a folder (not a link to one) owned by this user with
// no access for group or others; E_ACCESSDENIED otherwise, E_PATH_NOT_FOUND
// when nothing is there.
HRESULT CheckPrivateFolder(const std::string& folder);
// Makes one folder (mode 0700) when missing, then CheckPrivateFolder: S_OK
// when it is a private folder of this user afterwards.
HRESULT MakePrivateFolder(const std::string& folder);

// Deletes everything inside the folder, sub-folders included, without
// following links. A folder path that is itself a link is refused
// (E_ACCESSDENIED). Carries on after an entry that cannot be deleted and
// returns the first failure.
HRESULT EmptyFolder(const std::string& folder);
// EmptyFolder, then the folder itself.
HRESULT RemoveFolderTree(const std::string& folder);
// Deletes the files (and links) directly inside the folder whose names match
// the pattern ("*" and "?" wildcards, letter case ignored; "*.*" matches
// every name). Sub-folders are left alone. The count of deleted entries goes
// to *deleted when given. E_PATH_NOT_FOUND when the folder cannot be opened.
HRESULT DeleteMatchingFiles(const std::string& folder, const std::string& pattern, int* deleted = nullptr);
