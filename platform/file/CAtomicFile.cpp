#include "platform/file/CAtomicFile.h"

#include <cerrno>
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

void SyncFolder(const std::string& folder)
{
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
    std::string pattern = FolderOf(targetPath) + "/." + name + ".XXXXXX";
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
    if (!m_file.IsOpen() && !m_temp.empty()) {
        const int fd = ::open(m_temp.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) CFileException::ThrowOsError(errno, m_temp);
        m_file.Attach(fd, m_temp, CFile::modeReadWrite | CFile::shareExclusive);
    }
    if (!m_file.IsOpen()) CFileException::Throw(CFileException::genericException, EBADF, m_target);
    m_file.Flush();
    if (m_commitMode >= 0) {
        const int fd = m_file.Detach();
        const int changed = ::fchmod(fd, static_cast<mode_t>(m_commitMode & 07777));
        const int e = errno;
        m_file.Attach(fd, m_temp, CFile::modeReadWrite | CFile::shareExclusive);
        if (changed != 0) CFileException::ThrowOsError(e, m_temp);
    }
    m_file.Close();
    CFile::Rename(m_temp, m_target);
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

bool SaveFileAtomically(const std::string& path, const void* bytes, std::size_t length, CFileException* error)
{
    CAtomicFile file;
    if (!file.Open(path, error)) return false;
    try {
        file.File().Write(bytes, length);
        file.Commit();
    } catch (const CFileException& e) {
        if (error) *error = e;
        return false;
    }
    return true;
}
