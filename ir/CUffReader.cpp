#include "ir/CUffReader.h"

#include "comm/CFileReader.h"
#include "comm/clTrace.h"
#include "ir/CUffDataHandler.h"

#include <cstring>

namespace UFFTools {

CUffReader::~CUffReader() { Close(); }

bool CUffReader::Open(const std::string& path)
{
    Close();
    if (path.empty()) return false;
    // The file is read whole before the parse: its many small sections are
    // then taken straight from memory.
    CommLink::CFileReader file;
    std::uint32_t size = 0;
    if (!file.Open(path) || !file.GetSize(&size)) return false;
    std::unique_ptr<std::uint8_t[]> bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size > 0 ? size : 1);
    std::uint32_t done = 0;
    while (done < size) {
        std::uint32_t got = 0;
        if (!file.Read(bytes.get() + done, size - done, &got)) return false;
        if (got == 0) break;  // shorter than its size said: parse what is there
        done += got;
    }
    m_owned = std::move(bytes);
    m_data = m_owned.get();
    m_size = done;
    m_position = 0;
    m_endFails = false;
    m_open = true;
    return true;
}

bool CUffReader::OpenMemory(const void* buffer, std::uint32_t size)
{
    Close();
    if (!buffer || size == 0) return false;
    m_data = static_cast<const std::uint8_t*>(buffer);
    m_size = size;
    m_position = 0;
    m_endFails = true;
    m_open = true;
    return true;
}

void CUffReader::Close()
{
    m_owned.reset();
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
    m_open = false;
}

bool CUffReader::ReadShortSectionHeader(SHeader& header)
{
    header = SHeader{};
    std::uint8_t bytes[3] = {0, 0, 0};
    std::uint32_t got = 0;
    if (!Take(bytes, 3, got)) {
        clTrace("ReadSectionHeader(): Failed to read file\n");
        return false;
    }
    header.got = got;
    if (got < 3) {
        for (std::uint32_t i = 0; i < got; ++i) {
            if (bytes[i] != 0) {
                clTrace("ReadSectionHeader(): Premature end of file! Expected %d but got %d\n", 3, static_cast<int>(got));
                return false;
            }
        }
        return true;  // the end of the file reads as an end mark
    }
    header.type = bytes[0];
    header.id = Order16(static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8)));
    return true;
}

bool CUffReader::ReadShortUInt16(std::uint16_t& value)
{
    std::uint8_t in[2];
    std::uint32_t got = 0;
    if (!Take(in, 2, got) || got != 2) return false;
    value = Order16(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
    return true;
}

bool CUffReader::ReadShortUInt32(std::uint32_t& value)
{
    std::uint8_t in[4];
    std::uint32_t got = 0;
    if (!Take(in, 4, got) || got != 4) return false;
    value = Order32(static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                    (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24));
    return true;
}

bool CUffReader::RefuseLength(const SHeader& header, std::uint32_t elementSize, std::uint32_t length)
{
    if (length % elementSize != 0)
        clTrace("Section %x - identifier %x: length %u is no multiple of %u!\n", header.type, header.id, length,
                elementSize);
    else
        clTrace("Section %x - identifier %x: length %u is more than the file holds!\n", header.type, header.id,
                length);
    return false;
}

bool CUffReader::TraceNoHandler()
{
    clTrace("Invalid data pointer\n");
    return false;
}

void CUffReader::TraceSkipped(const SHeader& header)
{
    clTrace("\nSkipping section %x - identifier %x - Unknown section or data type!\n", header.type, header.id);
}

bool CUffReader::TraceEndMismatch(std::uint16_t id)
{
    clTrace("App Section End - ID %x Mismatch!", id);
    return false;
}

void CUffReader::TraceUnknown(const SHeader& header)
{
    clTrace("\nUnknown section type: %x data: %x!\n", header.type, header.id);
}

void CUffReader::TraceBadEnd() { clTrace("\nGot Bad Section End!!!\n"); }

void CUffReader::TraceDone() { clTrace("Done Parsing!\n"); }

bool CUffReader::Parse() { return ParseWith(m_handler); }

}  // namespace UFFTools
