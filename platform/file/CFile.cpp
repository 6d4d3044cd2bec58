/*
 * Wraps a POSIX descriptor, with errors turned into CFileException. Open or Attach supplies the
 * descriptor, the transfer calls use it, and Close, Abort or Detach gives it up; m_fd is -1 while
 * there is none. m_path outlives the descriptor so that later errors can still name the file.
 * Calls that change the content clear m_flushed before they start and a successful Flush sets it,
 * which lets Flush skip needless disk work. The CFileFaults checks sit just before the system
 * calls they stand in for.
 */
#include "platform/file/CFile.h"

#include <sys/uio.h>

#include "platform/file/CFileFaults.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A reader with shareDenyWrite gets a shared lock, so several such readers can coexist, while
// modeReadWrite with shareDenyWrite gets the exclusive one. Share bits of zero reach the default
// and are exclusive too. shareDenyNone is shared even for writers.
int LockFor(unsigned flags)
{
    const unsigned access = flags & CFile::kAccessMask;
    switch (flags & CFile::kShareMask) {
    case CFile::shareDenyNone: return LOCK_SH;
    case CFile::shareDenyWrite: return access == CFile::modeRead ? LOCK_SH : LOCK_EX;
    case CFile::shareDenyRead:
    case CFile::shareExclusive:
    default: return LOCK_EX;
    }
}

std::uint32_t AttributesOf(const std::string& path, const struct stat& st)
{
    // A regular file "/x/.cfg" with mode 0444 gives readOnly, hidden and archive: 0x01 + 0x02 +
    // 0x20 = 0x23. One write bit, whoever holds it, is enough to lose readOnly.
    std::uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= CFile::directory;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= CFile::readOnly;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (start < path.size() && path[start] == '.') attributes |= CFile::hidden;
    if (!S_ISDIR(st.st_mode)) attributes |= CFile::archive;
    return attributes;
}

}  // namespace

CFile::~CFile()
{
    // An error from this close is lost; a caller that must know of it calls Close first.
    if (m_fd >= 0) ::close(m_fd);
}

bool CFile::Open(const std::string& path, unsigned flags, CFileException* error)
{
    if (m_fd >= 0) Abort();
    if (error) error->Clear();
    // The system call would stop at an embedded null character and open a different, shorter path.
    if (path.empty() || path.find('\0') != std::string::npos) {
        if (error) error->Set(CFileException::badPath, EINVAL, path);
        return false;
    }
    int oflags = O_CLOEXEC;
    switch (flags & kAccessMask) {
    case modeWrite: oflags |= O_WRONLY; break;
    case modeReadWrite: oflags |= O_RDWR; break;
    default: oflags |= O_RDONLY; break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate)) oflags |= O_TRUNC;
    }
    // Truncation waits until the lock is held, so that a denied open leaves
    // the file as it was.
    const bool truncate = (oflags & O_TRUNC) != 0;
    oflags &= ~O_TRUNC;
    int fd;
    do {
        fd = ::open(path.c_str(), oflags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int e = errno;
        if (error) error->Set(CFileException::OsErrorToCause(e), e, path);
        return false;
    }
    struct stat st {};
    // Opening a directory for reading succeeds in the system call, so it has to be refused here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) error->Set(CFileException::accessDenied, EISDIR, path);
        return false;
    }
    if (const int lock = LockFor(flags); lock != 0) {
        // LOCK_NB makes a conflicting open fail at once instead of waiting. The lock belongs to
        // the open file and goes when its last descriptor is closed.
        if (::flock(fd, lock | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (error) error->Set(e == EWOULDBLOCK ? CFileException::sharingViolation : CFileException::lockViolation, e, path);
            return false;
        }
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        if (error) error->Set(CFileException::OsErrorToCause(e), e, path);
        return false;
    }
    // The members are set only after every step has succeeded, so a failed open leaves the object
    // closed.
    m_fd = fd;
    m_flags = flags;
    m_path = path;
    m_flushed = false;
    return true;
}

void CFile::Attach(int fd, const std::string& path, unsigned flags)
{
    // The object owns fd from here on and will close it. The flags are only recorded: no lock is
    // taken, but the access bits decide whether Flush does anything.
    if (m_fd >= 0) Abort();
    m_fd = fd;
    m_path = path;
    m_flags = flags;
    m_flushed = false;
}

void CFile::Close()
{
    if (m_fd < 0) return;
    const int fd = m_fd;
    // Forgotten before the close, so that when this throws the destructor does not close the same
    // number again, which might by then belong to another file.
    m_fd = -1;
    m_flags = 0;
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

int CFile::Detach() noexcept
{
    const int fd = m_fd;
    m_fd = -1;
    m_flags = 0;
    return fd;
}

void CFile::ReplaceDescriptor(int fd) noexcept
{
    // Abort is not used here because it would also reset m_flags, which the new descriptor keeps
    // along with m_path.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    m_flushed = false;
}

void CFile::Abort()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_flags = 0;
}

void CFile::ThrowErrno(int error) const
{
    CFileException::ThrowOsError(error, m_path);
}

std::size_t CFile::Read(void* buffer, std::size_t count)
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // One read may return less than asked, so the loop goes on: with count 100, results of 60
        // and then 0 give 60. An interrupted call is repeated.
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, std::size_t count)
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    // Cleared before anything is written, since a write that fails partway may already have
    // changed the file.
    m_flushed = false;
    if (CFileFaults::ShouldFail(CFileFaults::write)) ThrowErrno(EIO);
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        // A zero result with bytes left would repeat this loop without end, so it is reported as a
        // full disk.
        if (n == 0) ThrowErrno(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

std::size_t CFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count)
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t CFile::ReadVectorAt(std::uint64_t offset, const struct iovec* pieces, int count)
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    std::size_t want = 0;
    for (int i = 0; i < count; ++i) want += pieces[i].iov_len;
    for (;;) {
        const ssize_t n = ::preadv(m_fd, pieces, count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        const auto got = static_cast<std::size_t>(n);
        // Either everything arrived or there was nothing to read at this offset.
        if (got == want || got == 0) return got;
        // A short read short of the end: the rest piece by piece.
        std::size_t done = got;
        std::size_t skip = got;
        for (int i = 0; i < count; ++i) {
            // With pieces of 10, 20 and 30 bytes and 15 received, the first piece is passed over
            // and skip drops to 5. The second is then read from its byte 5 at offset + 15, and the
            // third in full at offset + 30.
            if (skip >= pieces[i].iov_len) {
                skip -= pieces[i].iov_len;
                continue;
            }
            const std::size_t rest = pieces[i].iov_len - skip;
            const std::size_t read = ReadAt(offset + done, static_cast<char*>(pieces[i].iov_base) + skip, rest);
            done += read;
            skip = 0;
            // The end of the file was met, so later pieces stay unfilled.
            if (read < rest) break;
        }
        return done;
    }
}

void CFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t count)
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    m_flushed = false;
    if (CFileFaults::ShouldFail(CFileFaults::write)) ThrowErrno(EIO);
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_fd, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) ThrowErrno(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

std::uint64_t CFile::Seek(std::int64_t offset, unsigned from)
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    // A value of from other than current or end counts from the beginning.
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (at < 0) {
        const int e = errno;
        // The cause is given directly because OsErrorToCause would turn the EINVAL of a seek
        // before the start, such as Seek(-1, begin), into badPath.
        throw CFileException(CFileException::badSeek, e, m_path);
    }
    return static_cast<std::uint64_t>(at);
}

std::uint64_t CFile::GetPosition() const
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0) ThrowErrno(errno);
    return static_cast<std::uint64_t>(at);
}

std::uint64_t CFile::GetLength() const
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) ThrowErrno(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::SetLength(std::uint64_t length)
{
    if (m_fd < 0) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    m_flushed = false;
    if (CFileFaults::ShouldFail(CFileFaults::write)) ThrowErrno(EIO);
    // Growing the file fills the new part with zeros, and the position does not move in either
    // case.
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) ThrowErrno(errno);
}

void CFile::Flush()
{
    if (m_fd < 0) return;
    // This comes before the fault check, so a skipped flush is not counted as a call.
    if ((m_flags & kAccessMask) == modeRead || m_flushed) return;
    if (CFileFaults::ShouldFail(CFileFaults::flush)) ThrowErrno(EIO);
    if (::fdatasync(m_fd) == 0) {
        m_flushed = true;
        return;
    }
    // EINVAL means the descriptor does not support syncing, as with a pipe, and is accepted.
    // m_flushed stays false, so the next Flush tries again.
    if (errno != EINVAL) ThrowErrno(errno);
}

void CFile::StartWriteBack(std::uint64_t offset, std::uint64_t length) noexcept
{
    // m_flushed is left alone, because starting the transfer does not prove that the data is on
    // the disk.
    if (m_fd < 0) return;
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(m_fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)offset;
    (void)length;
#endif
}

std::string CFile::GetFileName() const
{
    const std::size_t slash = m_path.find_last_of('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

bool CFile::GetStatus(const std::string& path, CFileStatus& status)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    status.m_mtime = st.st_mtim.tv_sec;
    status.m_atime = st.st_atim.tv_sec;
    status.m_ctime = st.st_ctim.tv_sec;
#ifdef STATX_BTIME
    struct statx sx {};
    // Not every file system records a creation time; stx_mask tells whether one came back, and
    // otherwise the change time set above stays.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        status.m_ctime = sx.stx_btime.tv_sec;
#endif
    status.m_size = static_cast<std::uint64_t>(st.st_size);
    status.m_attribute = AttributesOf(path, st);
    status.m_szFullName = path;
    return true;
}

void CFile::SetStatus(const std::string& path, const CFileStatus& status)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) CFileException::ThrowOsError(errno, path);
    struct timespec times[2];
    // An access time of 0 counts as not given and takes the modification time instead.
    times[0].tv_sec = static_cast<time_t>(status.m_atime != 0 ? status.m_atime : status.m_mtime);
    times[0].tv_nsec = 0;
    times[1].tv_sec = static_cast<time_t>(status.m_mtime);
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) CFileException::ThrowOsError(errno, path);
    mode_t mode = st.st_mode & 07777;
    // Setting readOnly removes all three write bits, but clearing it gives back only the owner's:
    // 0666 becomes 0444 and then 0644.
    if (status.m_attribute & readOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) CFileException::ThrowOsError(errno, path);
}

void CFile::Remove(const std::string& path)
{
    if (::unlink(path.c_str()) != 0) CFileException::ThrowOsError(errno, path);
}

void CFile::Rename(const std::string& from, const std::string& to)
{
    if (CFileFaults::ShouldFail(CFileFaults::rename)) CFileException::ThrowOsError(EIO, from);
    // An existing file at the new path is replaced atomically. Both paths must be on the same file
    // system, and the exception names the source.
    if (::rename(from.c_str(), to.c_str()) != 0) CFileException::ThrowOsError(errno, from);
}
