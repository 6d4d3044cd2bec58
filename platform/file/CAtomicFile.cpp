/*
 * Replaces a file in one step, so a reader of the target finds either the old content or the new.
 * Open creates the temporary file and hands its descriptor to m_file; the caller fills it, and
 * Commit flushes, closes and renames it. While m_temp holds a name there is a file to commit or
 * remove; once it is empty, Discard has nothing to delete. The stale-file functions scan a folder
 * for temporary names and delete those whose process has gone.
 */
#include "platform/file/CAtomicFile.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kTempMark = ".~rvl";
constexpr std::size_t kRandomPart = 6;

// The target name and process id of one of our temporary file names.
bool ParseTempName(const std::string& file, std::string* target, long* pid)
{
    // For ".a.txt.~rvl123.AbC9xZ" mark is 6 and dot is 14, which gives target "a.txt" and process
    // id 123. Searching for the mark from the right lets the target name contain it too.
    if (file.size() < 2 || file[0] != '.') return false;
    const std::size_t mark = file.rfind(kTempMark);
    if (mark == std::string::npos || mark < 2) return false;
    const std::size_t digits = mark + std::strlen(kTempMark);
    const std::size_t dot = file.find('.', digits);
    if (dot == std::string::npos || dot == digits || file.size() - dot - 1 != kRandomPart) return false;
    long value = 0;
    for (std::size_t i = digits; i < dot; ++i) {
        // Checked before the multiplication, this keeps value at 999999999 or less, which fits a
        // 32-bit long.
        if (file[i] < '0' || file[i] > '9' || value > 99999999) return false;
        value = value * 10 + (file[i] - '0');
    }
    for (std::size_t i = dot + 1; i < file.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(file[i]))) return false;
    *target = file.substr(1, mark - 1);
    *pid = value;
    return value > 0;
}

bool ProcessRuns(long pid)
{
    // Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists but
    // belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::size_t RemoveStale(const std::string& folder, const std::string* onlyTarget)
{
    std::size_t removed = 0;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        std::string target;
        long pid = 0;
        if (!ParseTempName(file, &target, &pid)) continue;
        if (onlyTarget && target != *onlyTarget) continue;
        const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + file;
        struct stat st {};
        // lstat does not follow a symbolic link, so a link with a matching name is not a regular
        // file here and stays.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (ProcessRuns(pid)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

void SyncFolder(const std::string& folder)
{
    // Commit calls this when the target is already replaced, so a failure here is not reported.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

CAtomicFile::~CAtomicFile()
{
    Discard();
}

bool CAtomicFile::Open(const std::string& targetPath, CFileException* error, int mode)
{
    Discard();
    if (error) error->Clear();
    const std::string name = BaseNameOf(targetPath);
    if (targetPath.empty() || name.empty() || targetPath.find('\0') != std::string::npos) {
        if (error) error->Set(CFileException::badPath, EINVAL, targetPath);
        return false;
    }
    // The number of X characters must equal kRandomPart, or ParseTempName would refuse the names
    // made here.
    std::string pattern = FolderOf(targetPath) + "/." + name + kTempMark + std::to_string(::getpid()) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (error) error->Set(CFileException::OsErrorToCause(e), e, targetPath);
        return false;
    }
    struct stat st {};
    if (mode == kModeOfTarget) mode = ::stat(targetPath.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0644;
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(buffer.data());
        if (error) error->Set(CFileException::OsErrorToCause(e), e, targetPath);
        return false;
    }
    m_temp.assign(buffer.data());
    m_target = targetPath;
    m_file.Attach(fd, m_temp, CFile::modeReadWrite | CFile::shareExclusive);
    return true;
}

void CAtomicFile::CloseForWriter()
{
    if (m_file.IsOpen()) m_file.Close();
}

void CAtomicFile::Commit()
{
    // A closed file with a name left means CloseForWriter ran. It is reopened for writing because
    // Flush does nothing on a file attached as read-only.
    if (!m_file.IsOpen() && !m_temp.empty()) {
        const int fd = ::open(m_temp.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) CFileException::ThrowOsError(errno, m_temp);
        m_file.Attach(fd, m_temp, CFile::modeReadWrite | CFile::shareExclusive);
    }
    if (!m_file.IsOpen()) CFileException::Throw(CFileException::genericException, EBADF, m_target);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    m_file.Flush();
    if (m_commitMode >= 0) {
        // The descriptor is borrowed for fchmod and attached again before the result is checked,
        // so that m_file owns it when the exception leaves.
        const int fd = m_file.Detach();
        const int changed = ::fchmod(fd, static_cast<mode_t>(m_commitMode & 07777));
        const int e = errno;
        m_file.Attach(fd, m_temp, CFile::modeReadWrite | CFile::shareExclusive);
        if (changed != 0) CFileException::ThrowOsError(e, m_temp);
    }
    m_file.Close();
    CFile::Rename(m_temp, m_target);
    // Cleared only after the rename succeeded: if Close or Rename throws, the name is still there
    // for Discard to remove the file.
    m_temp.clear();
    SyncFolder(FolderOf(m_target));
}

void CAtomicFile::Discard() noexcept
{
    m_file.Abort();
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

std::size_t CAtomicFile::RemoveStaleTemporaries(const std::string& targetPath)
{
    const std::string name = BaseNameOf(targetPath);
    if (name.empty()) return 0;
    return RemoveStale(FolderOf(targetPath), &name);
}

std::size_t CAtomicFile::RemoveStaleTemporariesIn(const std::string& folder)
{
    return RemoveStale(folder, nullptr);
}

void RemoveInterruptedSaves(const std::vector<std::string>& files)
{
    std::vector<std::string> done;
    for (const std::string& file : files) {
        if (file.empty() || file.front() != '/') continue;
        const std::string folder = FolderOf(file);
        bool seen = false;
        // Folders are compared as text, so "/a/x" and "/a/y" cause one scan of "/a".
        for (const std::string& d : done) seen = seen || d == folder;
        if (seen) continue;
        done.push_back(folder);
        CAtomicFile::RemoveStaleTemporariesIn(folder);
    }
}

bool SaveFileAtomically(const std::string& path, const void* bytes, std::size_t length, CFileException* error)
{
    CAtomicFile file;
    if (!file.Open(path, error)) return false;
    // A CFileException becomes a false result, and the destructor of file then removes the
    // temporary file. Other exceptions pass through to the caller.
    try {
        file.File().Write(bytes, length);
        file.Commit();
    } catch (const CFileException& e) {
        if (error) *error = e;
        return false;
    }
    return true;
}
