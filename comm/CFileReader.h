// Reads a file from its start. Others may read the file meanwhile, but not
// open it for writing alone.
#pragma once

#include "comm/CReader.h"

#include <sys/stat.h>

#include <string>

namespace CommLink {

class CFileReader : public CReader {
public:
    CFileReader() = default;
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;
    ~CFileReader() override;

    // Fails when closed; else reads until size bytes or the end of file.
    bool Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead) override;
    // The file position; fails when closed.
    bool GetPosition(std::uint32_t* position) override;
    // The file size; fails when closed or when it does not fit 32 bits.
    bool GetSize(std::uint32_t* size) override;

    // Closes any open file, then opens an existing file for reading, shared
    // for reading.
    virtual bool Open(const std::string& path);
    // True also when nothing was open.
    virtual bool Close();

    // The system's information on the open file.
    bool GetFileInformation(struct stat* information);

    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace CommLink
