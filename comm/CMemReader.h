// Reads from a buffer of the caller's (not owned) from its start.
#pragma once

#include "comm/CReader.h"

namespace CommLink {

class CMemReader : public CReader {
public:
    CMemReader() = default;
    CMemReader(const CMemReader&) = delete;
    CMemReader& operator=(const CMemReader&) = delete;

    // Copies min(size, remaining) bytes and moves on; fails when the target
    // is null, nothing remains or no buffer is attached.
    bool Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead) override;
    // Fails without a buffer.
    bool GetPosition(std::uint32_t* position) override;
    // The attached size; fails without a buffer.
    bool GetSize(std::uint32_t* size) override;

    // Reads from the buffer's start; refuses a null buffer or a size of 0.
    virtual bool Attach(const void* buffer, std::uint32_t size);
    // Forgets the buffer.
    virtual void Detach();

private:
    const std::uint8_t* m_buffer = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
};

}  // namespace CommLink
