/*
 * Opens one regular file, holds it under a shared lock and reads it in order through a single
 * descriptor, where -1 means closed. Open() stores the descriptor after its last check, so a
 * failed Open() leaves the object closed. The other methods test the descriptor first and report
 * failure through their result.
 */
#include "comm/CFileReader.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace CommLink {

CFileReader::~CFileReader() { CFileReader::Close(); }

bool CFileReader::Open(const std::string& path)
{
    Close();
    // Non-blocking only while opening: a FIFO at the path must not hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    // The lock is requested without waiting, so a file held under LOCK_EX, as CFileWriter holds
    // it, makes Open() fail at once.
    struct stat st{};
    // Files only; and a writer that keeps the file to itself keeps readers out.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    return true;
}

bool CFileReader::Close()
{
    if (m_fd < 0) return true;
    const int fd = m_fd;
    // The member is cleared before close(), so a failing close is not repeated later on a number
    // the system may have given to another file.
    m_fd = -1;
    return ::close(fd) == 0;
}

bool CFileReader::Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead)
{
    if (m_fd < 0) return false;
    if (bytesRead) *bytesRead = 0;
    if (!buffer && size > 0) return false;
    std::uint32_t done = 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // One read() may deliver less than asked, so the loop goes on until size bytes are in. The end
    // of the file also counts as success: asking for 100 bytes with 30 left returns true and
    // *bytesRead 30.
    while (done < size) {
        const ssize_t n = ::read(m_fd, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesRead) *bytesRead = done;
            return false;
        }
        if (n == 0) break;
        done += static_cast<std::uint32_t>(n);
    }
    if (bytesRead) *bytesRead = done;
    return true;
}

bool CFileReader::GetPosition(std::uint32_t* position)
{
    if (m_fd < 0 || !position) return false;
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    // Positions past 4 GiB - 1 are refused instead of being cut to 32 bits.
    if (at < 0 || static_cast<std::uint64_t>(at) > UINT32_MAX) return false;
    *position = static_cast<std::uint32_t>(at);
    return true;
}

bool CFileReader::GetSize(std::uint32_t* size)
{
    struct stat st{};
    if (!size || !GetFileInformation(&st) || static_cast<std::uint64_t>(st.st_size) > UINT32_MAX) return false;
    *size = static_cast<std::uint32_t>(st.st_size);
    return true;
}

bool CFileReader::GetFileInformation(struct stat* information)
{
    return m_fd >= 0 && information && ::fstat(m_fd, information) == 0;
}

}  // namespace CommLink
