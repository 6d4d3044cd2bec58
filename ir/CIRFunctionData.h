// The bytes of one learned function as they come from a device, with the
// running sum that their checksum is checked against.
#pragma once

#include <cstdint>
#include <memory>

namespace IR {

class CIRFunctionData {
public:
    explicit CIRFunctionData(std::uint8_t number) : m_number(number) {}
    CIRFunctionData(const CIRFunctionData&) = delete;
    CIRFunctionData& operator=(const CIRFunctionData&) = delete;
    virtual ~CIRFunctionData() = default;

    std::uint8_t GetNumber() const { return m_number; }
    // Makes the zeroed buffer once; false when there is one already or the
    // allocation fails.
    bool Allocate(std::uint16_t length);
    // Appends a byte; false when the buffer is full or missing.
    bool Push(std::uint8_t byte);
    std::uint16_t GetLength() const { return m_length; }
    std::uint16_t GetCapacity() const { return m_capacity; }
    const std::uint8_t* GetData() const { return m_buffer.get(); }
    // The ones' complement of the 16-bit sum of the bytes pushed.
    std::uint16_t GetChecksum() const { return static_cast<std::uint16_t>(m_sum ^ 0xFFFF); }

private:
    std::uint8_t m_number;
    std::uint16_t m_capacity = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint16_t m_sum = 0;
    std::uint16_t m_length = 0;
};

}  // namespace IR
