// Writes a file that this object keeps to itself while it is open (others
// can open it neither to read nor to write). Writes go straight to the
// system, so that what was written survives a crash of the process; Flush
// also puts it on the disk.
#pragma once

#include "comm/CWriter.h"

#include <string>

namespace CommLink {

class CFileWriter : public CWriter {
public:
    // Access rights of Open.
    enum Access : std::uint32_t {
        GenericRead = 0x80000000u,
        GenericWrite = 0x40000000u,
    };
    // What Open does with a file that exists or does not.
    enum Disposition : std::uint32_t {
        CreateNew = 1,         // make it; fail when it exists
        CreateAlways = 2,      // make it, or empty the existing one
        OpenExisting = 3,      // open it; fail when it does not exist
        OpenAlways = 4,        // open it, or make it when it does not exist
        TruncateExisting = 5,  // empty the existing one; fail when it does not exist
    };

    CFileWriter() = default;
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;
    ~CFileWriter() override;

    // Writes all size bytes; fails when closed.
    bool Write(const void* data, std::uint32_t size, std::uint32_t* bytesWritten) override;

    // Closes any open file, then opens with the access and disposition given.
    // A file made here gets the mode given (the process's umask applies).
    virtual bool Open(const std::string& path, std::uint32_t access, std::uint32_t disposition, unsigned mode = 0666);
    // True also when nothing was open.
    virtual bool Close();
    // Fails when closed.
    virtual bool SeekToEnd();
    // Puts what was written on the disk; fails when closed.
    virtual bool Flush();
    // Cuts the file at the current position; fails when closed.
    virtual bool SetEndOfFile();
    virtual bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace CommLink
