// Writes into a buffer of the caller's (not owned) of a fixed capacity.
#pragma once

#include "comm/CWriter.h"

namespace CommLink {

class CMemWriter : public CWriter {
public:
    CMemWriter() = default;
    CMemWriter(const CMemWriter&) = delete;
    CMemWriter& operator=(const CMemWriter&) = delete;

    // Copies min(size, capacity - position) bytes and moves on; fails when
    // the source is null, nothing fits or no buffer is attached.
    bool Write(const void* data, std::uint32_t size, std::uint32_t* bytesWritten) override;

    // Writes from the buffer's start; refuses a null buffer or a capacity of 0.
    bool Attach(void* buffer, std::uint32_t capacity);
    // Forgets the buffer.
    void Reset();

    // The number of bytes written since Attach.
    std::uint32_t GetPosition() const { return m_position; }

private:
    std::uint8_t* m_buffer = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_position = 0;
};

}  // namespace CommLink
