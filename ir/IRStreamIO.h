// Little-endian fields over the communication layer's byte streams, shared
// by the IRL readers and writers.
#pragma once

#include "comm/CReader.h"
#include "comm/CWriter.h"

#include <cstdint>
#include <string>
#include <vector>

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

// An IRL image laid out in memory before one write: each mark names the
// field that starts at its offset, with the text traced when a write comes
// short inside it, and the channel of the function it belongs to (-1 for
// the header).
struct SFieldMark {
    std::uint32_t start;
    const char* failure;
    int channel;
};

struct SImage {
    std::vector<std::uint8_t> bytes;
    std::vector<SFieldMark> marks;
    // Marks are laid out only when asked for: a write that comes short lays
    // the image out again with them.
    bool marking = false;

    void Mark(const char* failure, int channel = -1)
    {
        if (marking) marks.push_back({static_cast<std::uint32_t>(bytes.size()), failure, channel});
    }
    void Append(const void* data, std::size_t size)
    {
        const auto* in = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), in, in + size);
    }
    void AppendUInt16(std::uint16_t value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    // The field a write that stopped after `written` bytes failed in.
    const SFieldMark* FieldAt(std::uint32_t written) const
    {
        const SFieldMark* found = nullptr;
        for (const SFieldMark& mark : marks) {
            if (mark.start > written) break;
            found = &mark;
        }
        return found;
    }
};

// Writes the image in one call; true when it all went out. Otherwise the
// bytes that fitted stay in the stream and *written says how many.
inline bool WriteImage(CommLink::CWriter& writer, const SImage& image, std::uint32_t* written)
{
    *written = 0;
    if (image.bytes.empty()) return true;
    const auto size = static_cast<std::uint32_t>(image.bytes.size());
    if (writer.Write(image.bytes.data(), size, written) && *written == size) return true;
    if (*written > size) *written = size;
    return false;
}

// The text cut or padded with zero bytes to exactly size bytes.
inline std::string FixedField(const std::string& text, std::size_t size)
{
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    return field;
}

}  // namespace IR
