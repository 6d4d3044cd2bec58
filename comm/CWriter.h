// A sink of bytes written in order: a file or a memory buffer behind one
// interface. Every operation answers true or false; counts are 32-bit.
#pragma once

#include <cstdint>

namespace CommLink {

class CWriter {
public:
    virtual ~CWriter() = default;
    // Writes up to size bytes of data; bytesWritten (may be null) receives
    // the number written.
    virtual bool Write(const void* data, std::uint32_t size, std::uint32_t* bytesWritten) = 0;
};

}  // namespace CommLink
