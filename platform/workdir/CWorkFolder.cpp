#include "platform/workdir/CWorkFolder.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Deeper trees than this are not made by the program; stopping keeps a
// hostile tree from exhausting the file descriptors.
constexpr int kMaxDepth = 64;

HRESULT CodeFromErrno(int error)
{
    switch (error) {
    case ENOENT: return E_PATH_NOT_FOUND;
    case ENOTDIR: return E_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP: return E_ACCESSDENIED;
    case ENOSPC: return E_DISK_FULL;
    case ENOMEM: return E_OUTOFMEMORY;
    default: return E_FAIL;
    }
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

HRESULT CheckOwnedFolder(const struct stat& st)
{
    if (!S_ISDIR(st.st_mode)) return E_ACCESSDENIED;
    if (st.st_uid != ::geteuid()) return E_ACCESSDENIED;
    if ((st.st_mode & 077) != 0) return E_ACCESSDENIED;
    return S_OK;
}

// Empties the folder open as dirFd (which it takes over and closes).
HRESULT EmptyOpenFolder(int dirFd, int depth)
{
    if (depth > kMaxDepth) {
        ::close(dirFd);
        return E_FAIL;
    }
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        int error = errno;
        ::close(dirFd);
        return CodeFromErrno(error);
    }
    // Read every name first: deleting while reading may skip entries.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    HRESULT first = S_OK;
    int fd = ::dirfd(dir);
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        HRESULT hr = S_OK;
        if (S_ISDIR(st.st_mode)) {
            int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                hr = CodeFromErrno(errno);
            } else {
                hr = EmptyOpenFolder(sub, depth + 1);
                if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0 && SUCCEEDED(hr)) hr = CodeFromErrno(errno);
            }
        } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
            hr = CodeFromErrno(errno);
        }
        if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    }
    ::closedir(dir);
    return first;
}

// Opens a folder without following a link in its last component; a link
// there gives E_ACCESSDENIED in *code.
int OpenFolderNoFollow(const std::string& folder, HRESULT* code)
{
    std::string path = WithoutTrailingSlashes(folder);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        struct stat st {};
        *code = (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ? E_ACCESSDENIED : CodeFromErrno(error);
    }
    return fd;
}

}  // namespace

HRESULT CheckPrivateFolder(const std::string& folder)
{
    struct stat st {};
    if (::lstat(WithoutTrailingSlashes(folder).c_str(), &st) != 0) return CodeFromErrno(errno);
    return CheckOwnedFolder(st);
}

HRESULT MakePrivateFolder(const std::string& folder)
{
    // A link or a file planted under the name fails the check that follows.
    if (const int error = MakeFolder(folder, 0700); error != 0 && error != ENOTDIR && error != EEXIST)
        return CodeFromErrno(error);
    return CheckPrivateFolder(folder);
}

HRESULT EmptyFolder(const std::string& folder)
{
    if (folder.empty()) return E_INVALIDARG;
    HRESULT code = S_OK;
    int fd = OpenFolderNoFollow(folder, &code);
    if (fd < 0) return code;
    return EmptyOpenFolder(fd, 0);
}

HRESULT RemoveFolderTree(const std::string& folder)
{
    HRESULT hr = EmptyFolder(folder);
    if (hr == E_PATH_NOT_FOUND || hr == E_ACCESSDENIED || hr == E_INVALIDARG) return hr;
    if (::rmdir(WithoutTrailingSlashes(folder).c_str()) != 0 && SUCCEEDED(hr)) hr = CodeFromErrno(errno);
    return hr;
}

HRESULT DeleteMatchingFiles(const std::string& folder, const std::string& pattern, int* deleted)
{
    if (deleted) *deleted = 0;
    if (folder.empty() || pattern.empty()) return E_INVALIDARG;
    HRESULT code = S_OK;
    int fd = OpenFolderNoFollow(folder, &code);
    if (fd < 0) return E_PATH_NOT_FOUND;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return E_PATH_NOT_FOUND;
    }
    // "*.*" is the usual spelling of "every file", also of names without a dot.
    const std::string glob = pattern == "*.*" ? std::string("*") : pattern;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (::fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0) names.push_back(name);
    }
    HRESULT first = S_OK;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        if (::unlinkat(fd, name.c_str(), 0) == 0) {
            if (deleted) ++*deleted;
        } else if (SUCCEEDED(first)) {
            first = CodeFromErrno(errno);
        }
    }
    ::closedir(dir);
    return first;
}

// ---------------------------------------------------------------------------

CWorkFolder::CWorkFolder(std::string parentFolder)
    : m_parent(parentFolder.empty() ? DefaultParent() : WithoutTrailingSlashes(std::move(parentFolder)))
{
}

CWorkFolder::~CWorkFolder() { Remove(); }

CWorkFolder& CWorkFolder::ForParent(const std::string& parentFolder)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CWorkFolder>> folders;
    std::string parent = parentFolder.empty() ? DefaultParent() : WithoutTrailingSlashes(parentFolder);
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = folders[parent];
    if (!slot) slot = std::make_unique<CWorkFolder>(parent);
    return *slot;
}

std::string CWorkFolder::DefaultParent()
{
    if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') return WithoutTrailingSlashes(tmp);
    return "/tmp";
}

HRESULT CWorkFolder::Create()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_path.empty()) {
        // Still ours? Someone may have removed it behind our back.
        HRESULT hr = CheckPrivateFolder(m_path);
        if (hr == S_OK) return S_OK;
        m_path.clear();
        ReleaseOwnership();
        if (hr != E_PATH_NOT_FOUND) return hr;
    }
    std::string templ = m_parent + "/ravlin5-XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder with a fresh name and mode 0700, and fails
    // rather than reuse anything already there.
    if (!::mkdtemp(buffer.data())) return CodeFromErrno(errno);
    std::string made = buffer.data();
    HRESULT hr = CheckPrivateFolder(made);
    if (hr != S_OK) {
        ::rmdir(made.c_str());
        return hr;
    }
    m_path = made;
    TakeOwnership(made);
    return S_OK;
}

void CWorkFolder::TakeOwnership(const std::string& folder)
{
    // Without the lock (a file system without locks) the folder is used all
    // the same; only its removal after a crash is lost.
    // The file is locked under another name and then renamed: a folder's
    // owner file is never seen unlocked while its process runs, so that a
    // removal of abandoned folders running at the same time (in another
    // copy, or on a worker of this one) leaves a folder just made alone.
    const std::string owner = folder + "/" + kOwnerFile;
    const std::string making = owner + ".new";
    const int fd = ::open(making.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(making.c_str(), owner.c_str()) != 0) {
        ::close(fd);
        ::unlink(making.c_str());
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    (void)!::write(fd, pid.data(), pid.size());
    m_ownerFd = fd;
}

void CWorkFolder::ReleaseOwnership()
{
    if (m_ownerFd < 0) return;
    ::close(m_ownerFd);
    m_ownerFd = -1;
}

int CWorkFolder::RemoveAbandonedFolders(const std::string& parentFolder)
{
    const std::string parent = parentFolder.empty() ? DefaultParent() : WithoutTrailingSlashes(parentFolder);
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return 0;
    std::vector<std::string> candidates;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // mkdtemp's names: the prefix and six characters.
        if (name.size() == 14 && name.compare(0, 8, "ravlin5-") == 0) candidates.push_back(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : candidates) {
        const std::string folder = parent + "/" + name;
        if (CheckPrivateFolder(folder) != S_OK) continue;
        const std::string owner = folder + "/" + kOwnerFile;
        const int fd = ::open(owner.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // The lock is free only when no process holds the folder.
        const bool abandoned = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                               ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (abandoned && RemoveFolderTree(folder) == S_OK) ++removed;
        ::close(fd);
    }
    return removed;
}

std::string CWorkFolder::Path() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path.empty() ? std::string() : m_path + "/";
}

HRESULT CWorkFolder::GetSubFolder(const std::string& name, std::string* out)
{
    if (!out) return E_INVALIDARG;
    if (!IsPlainName(name)) return E_INVALIDARG;
    HRESULT hr = Create();
    if (hr != S_OK) return hr;
    std::string path = Path() + name;
    hr = MakePrivateFolder(path);
    if (hr != S_OK) return hr;
    *out = path + "/";
    return S_OK;
}

void CWorkFolder::Remove()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path.empty()) return;
    RemoveFolderTree(m_path);
    ReleaseOwnership();
    m_path.clear();
}
