// A source of bytes read in order: a file or a memory buffer behind one
// interface, for the file transfers and the IR file code. Every operation
// answers true or false; counts are 32-bit.
#pragma once

#include <cstdint>

namespace CommLink {

class CReader {
public:
    virtual ~CReader() = default;
    // Reads up to size bytes into buffer; bytesRead (may be null) receives
    // the number read.
    virtual bool Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead) = 0;
    virtual bool GetPosition(std::uint32_t* position) = 0;
    virtual bool GetSize(std::uint32_t* size) = 0;
};

}  // namespace CommLink
