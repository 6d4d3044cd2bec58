// Little-endian fields over the communication layer's byte streams, shared
// by the IRL readers and writers.
#pragma once

#include "comm/CReader.h"
#include "comm/CWriter.h"

#include <cstdint>
#include <string>

namespace IR {

// Reads exactly size bytes; false on a failing or short read.
inline bool ReadExact(CommLink::CReader& reader, void* buffer, std::uint32_t size)
{
    std::uint32_t got = 0;
    return reader.Read(buffer, size, &got) && got == size;
}

inline bool ReadUInt16(CommLink::CReader& reader, std::uint16_t& value)
{
    std::uint8_t b[2];
    if (!ReadExact(reader, b, 2)) return false;
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

// The bytes left between the reader's position and its end; false when the
// reader cannot say.
inline bool BytesLeft(CommLink::CReader& reader, std::uint32_t& left)
{
    std::uint32_t size = 0;
    std::uint32_t position = 0;
    if (!reader.GetSize(&size) || !reader.GetPosition(&position) || position > size) return false;
    left = size - position;
    return true;
}

// Writes exactly size bytes; false on a failing or short write.
inline bool WriteExact(CommLink::CWriter& writer, const void* data, std::uint32_t size)
{
    std::uint32_t written = 0;
    return writer.Write(data, size, &written) && written == size;
}

inline bool WriteUInt16(CommLink::CWriter& writer, std::uint16_t value)
{
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
    return WriteExact(writer, b, 2);
}

// The text cut or padded with zero bytes to exactly size bytes.
inline std::string FixedField(const std::string& text, std::size_t size)
{
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    return field;
}

}  // namespace IR
