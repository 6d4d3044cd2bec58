/*
 * Writes one regular file through a descriptor held under an exclusive lock, with -1 meaning
 * closed. Open() turns the access bits and the disposition into system flags, locks the file,
 * empties it if asked and then stores the descriptor, so a failure at any step leaves the object
 * closed. Write(), SeekToEnd() and SetEndOfFile() share the descriptor's file position.
 */
#include "comm/CFileWriter.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CommLink {

CFileWriter::~CFileWriter() { CFileWriter::Close(); }

bool CFileWriter::Open(const std::string& path, std::uint32_t access, std::uint32_t disposition, unsigned mode)
{
    Close();
    // Non-blocking only while opening: a FIFO at the path must not hang the open.
    int flags = O_CLOEXEC | O_NONBLOCK;
    const bool read = (access & GenericRead) != 0;
    const bool write = (access & GenericWrite) != 0;
    // With neither access bit set the file is opened for reading.
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CreateNew: flags |= O_CREAT | O_EXCL; break;
    // O_TRUNC is left out on purpose: it would empty the file before the lock is held. ftruncate()
    // below does that work for this case and for TruncateExisting.
    case CreateAlways: flags |= O_CREAT; break;
    case OpenExisting: break;
    case OpenAlways: flags |= O_CREAT; break;
    case TruncateExisting: break;
    // The file that was open before is already closed here, so an unknown disposition also ends
    // its use.
    default: return false;
    }
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    if (fd < 0) return false;
    struct stat st{};
    // No sharing: one writer holds the file alone. Emptying comes after the
    // lock, so that a file another one holds is left as it is.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // ftruncate() needs a descriptor open for writing, so these two dispositions fail without
    // GenericWrite.
    if ((disposition == CreateAlways || disposition == TruncateExisting) && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool CFileWriter::Close()
{
    if (m_fd < 0) return true;
    // As the member is cleared first, a second Close() returns true and does not touch the
    // descriptor again, even if this close() fails.
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

bool CFileWriter::Write(const void* data, std::uint32_t size, std::uint32_t* bytesWritten)
{
    if (bytesWritten) *bytesWritten = 0;
    if (m_fd < 0 || (!data && size > 0)) return false;
    const auto* in = static_cast<const std::uint8_t*>(data);
    std::uint32_t done = 0;
    // write() may take fewer bytes than offered, so the rest is offered again; a signal before any
    // byte was taken just repeats the call. On an error *bytesWritten holds what went out before
    // it.
    while (done < size) {
        const ssize_t n = ::write(m_fd, in + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesWritten) *bytesWritten = done;
            return false;
        }
        done += static_cast<std::uint32_t>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    return true;
}

bool CFileWriter::SeekToEnd() { return m_fd >= 0 && ::lseek(m_fd, 0, SEEK_END) >= 0; }

bool CFileWriter::SetEndOfFile()
{
    if (m_fd < 0) return false;
    // The position decides the new length: at 100, a file of 250 bytes is cut to 100. A position
    // past the end lengthens the file with zeros.
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    return at >= 0 && ::ftruncate(m_fd, at) == 0;
}

bool CFileWriter::Flush() { return m_fd >= 0 && ::fdatasync(m_fd) == 0; }

}  // namespace CommLink
