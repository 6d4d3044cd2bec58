// A file on disk, opened with the framework's open flags. Failures of the
// reading and writing calls throw CFileException; Open reports through its
// result and an optional exception object instead.
//
// Share modes are kept with advisory locks: a file opened exclusively, or
// opened for writing while denying others, holds an exclusive lock; any other
// open holds a shared lock. Opens that meet a conflicting lock fail with the
// sharing-violation cause.
#pragma once

#include "platform/file/CFileException.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What GetStatus reports of a file. Times are seconds since 1 January 1970 UTC.
struct CFileStatus {
    std::int64_t m_ctime = 0;  // creation (the change time where the system keeps none)
    std::int64_t m_mtime = 0;  // last modification
    std::int64_t m_atime = 0;  // last access
    std::uint64_t m_size = 0;
    std::uint32_t m_attribute = 0;  // CFile::Attribute bits
    std::string m_szFullName;
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    static constexpr unsigned kAccessMask = 0x0003;
    static constexpr unsigned kShareMask = 0x0070;

    enum SeekPosition : unsigned { begin = 0, current = 1, end = 2 };

    enum Attribute : std::uint32_t {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    virtual bool Open(const std::string& path, unsigned flags, CFileException* error = nullptr);
    // Closes the file; a failing close throws.
    virtual void Close();
    // Closes without reporting anything.
    virtual void Abort();

    bool IsOpen() const { return m_fd >= 0; }
    unsigned GetOpenFlags() const { return m_flags; }

    // Reads up to count bytes at the position; fewer only at the end of file.
    std::size_t Read(void* buffer, std::size_t count);
    // Writes all count bytes at the position.
    void Write(const void* buffer, std::size_t count);
    std::uint64_t Seek(std::int64_t offset, unsigned from);
    std::uint64_t SeekToBegin() { return Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    std::uint64_t GetPosition() const;
    std::uint64_t GetLength() const;
    void SetLength(std::uint64_t length);
    // Writes the file's data through to the disk. Nothing is asked of the
    // disk when nothing was written through this object since its last
    // flush that succeeded (the data is on the disk already).
    void Flush();
    // Starts writing a range of the file to the disk without waiting, so
    // that a later Flush has less left to wait for. Only a hint.
    void StartWriteBack(std::uint64_t offset, std::uint64_t length) noexcept;

    // Positioned transfers (one system call each, the position is left alone):
    // ReadAt returns fewer bytes only at the end of file.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
    // Reads from offset into the pieces one after the other (at most
    // IOV_MAX of them); fewer bytes only at the end of file.
    std::size_t ReadVectorAt(std::uint64_t offset, const struct iovec* pieces, int count);
    void WriteAt(std::uint64_t offset, const void* buffer, std::size_t count);

    // The last path component, and the path as given to Open.
    std::string GetFileName() const;
    const std::string& GetFilePath() const { return m_path; }

    // Takes over an open descriptor (used by the atomic save helper).
    void Attach(int fd, const std::string& path, unsigned flags);
    // Gives up the open descriptor without closing it; the caller owns it.
    int Detach() noexcept;

    // File status by path; false when the file does not exist.
    static bool GetStatus(const std::string& path, CFileStatus& status);
    // Sets the modification time and the read-only attribute of a file.
    static void SetStatus(const std::string& path, const CFileStatus& status);
    static void Remove(const std::string& path);
    static void Rename(const std::string& from, const std::string& to);

protected:
    [[noreturn]] void ThrowErrno(int error) const;
    // Closes the open descriptor and goes on with another file's; nothing of
    // it is known to be on the disk.
    void ReplaceDescriptor(int fd) noexcept;

    int m_fd = -1;
    unsigned m_flags = 0;
    std::string m_path;

private:
    // A flush succeeded and nothing was written through this object since.
    bool m_flushed = false;
};
