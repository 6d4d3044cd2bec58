#include "ir/CUffReader.h"

#include "comm/CFileReader.h"
#include "comm/clTrace.h"
#include "ir/CUffDataHandler.h"
#include "ir/UffFormat.h"

#include <algorithm>
#include <cstring>

namespace UFFTools {

namespace {

std::uint16_t Swap16(std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) | (v << 8)); }
std::uint32_t Swap32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The elements of an array section as read, with the byte order applied.
template <typename T>
void ApplyByteOrder(std::vector<T>& values, bool swap)
{
    if (!swap) return;
    for (T& value : values) {
        if constexpr (sizeof(T) == 2) {
            std::uint16_t raw;
            std::memcpy(&raw, &value, 2);
            raw = Swap16(raw);
            std::memcpy(&value, &raw, 2);
        } else if constexpr (sizeof(T) == 4) {
            std::uint32_t raw;
            std::memcpy(&raw, &value, 4);
            raw = Swap32(raw);
            std::memcpy(&value, &raw, 4);
        }
        // Single bytes and 64-bit floats stay as stored.
    }
}

}  // namespace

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

template <typename T>
bool CUffReader::ReadArray(const SHeader& header, std::vector<T>& values)
{
    std::uint32_t length = 0;
    if (!ReadLength(header, sizeof(T), length)) return false;
    // The length fits the bytes left, so the whole array is there.
    values.resize(length / sizeof(T));
    if (length > 0) {
        std::memcpy(values.data(), m_data + m_position, length);
        m_position += length;
    }
    ApplyByteOrder(values, m_swap);
    return true;
}

bool CUffReader::ParseData(const SHeader& header)
{
    const std::uint16_t id = header.id;
    CUffDataHandler* h = m_handler;
    switch (header.type) {
    case UffByte:
    case UffByte2: {
        std::uint8_t value = 0;
        std::uint32_t got = 0;
        if (!Take(&value, 1, got) || got != 1) return false;
        return h ? h->OnByte(id, value) : true;
    }
    case UffUInt16: {
        std::uint16_t value = 0;
        if (!ReadUInt16(value)) return false;
        return h ? h->OnUInt16(id, value) : true;
    }
    case UffUInt32: {
        std::uint32_t value = 0;
        if (!ReadUInt32(value)) return false;
        return h ? h->OnUInt32(id, value) : true;
    }
    case UffFloat: {
        std::uint32_t raw = 0;
        if (!ReadUInt32(raw)) return false;
        float value;
        std::memcpy(&value, &raw, 4);
        return h ? h->OnFloat(id, value) : true;
    }
    case UffDouble: {
        double value = 0;
        std::uint32_t got = 0;
        if (!Take(&value, 8, got) || got != 8) return false;
        return h ? h->OnDouble(id, value) : true;
    }
    case UffByteArray: {
        if (!ReadArray(header, m_byteScratch)) return false;
        return h ? h->OnByteArray(id, m_byteScratch) : true;
    }
    case UffUInt16Array: {
        if (!ReadArray(header, m_wordScratch)) return false;
        return h ? h->OnUInt16Array(id, m_wordScratch) : true;
    }
    case UffUInt32Array: {
        std::vector<std::uint32_t> values;
        if (!ReadArray(header, values)) return false;
        return h ? h->OnUInt32Array(id, values) : true;
    }
    case UffFloatArray: {
        std::vector<float> values;
        if (!ReadArray(header, values)) return false;
        return h ? h->OnFloatArray(id, values) : true;
    }
    case UffDoubleArray: {
        std::vector<double> values;
        if (!ReadArray(header, values)) return false;
        return h ? h->OnDoubleArray(id, values) : true;
    }
    case UffString:
    case UffCharArray:
        return ParseText(header);
    default:
        return false;
    }
}

bool CUffReader::ParseText(const SHeader& header)
{
    const std::uint16_t id = header.id;
    CUffDataHandler* h = m_handler;
    if (!h) {
        clTrace("Invalid data pointer\n");
        return false;
    }
    if (h->WantsWideStrings()) {
        if (!ReadArray(header, m_wordScratch)) return false;
        if (header.type == UffCharArray) return h->OnUInt16Array(id, m_wordScratch);
        m_wideScratch.assign(m_wordScratch.begin(), m_wordScratch.end());
        return h->OnWideString(id, m_wideScratch);
    }
    if (!ReadArray(header, m_byteScratch)) return false;
    if (header.type == UffCharArray) return h->OnByteArray(id, m_byteScratch);
    m_textScratch.assign(m_byteScratch.begin(), m_byteScratch.end());
    return h->OnString(id, m_textScratch);
}

bool CUffReader::ParseAppSection(std::uint16_t applicationId, std::uint16_t sectionId)
{
    for (;;) {
        SHeader header;
        if (!ReadSectionHeader(header)) return false;
        if (header.got < 3) return false;  // the file ended inside the section
        if (header.type == UffAppSectionEnd) {
            std::uint16_t id = 0;
            if (!ReadUInt16(id)) return false;
            if (id != sectionId) {
                clTrace("App Section End - ID %x Mismatch!", id);
                return false;
            }
            return m_handler ? m_handler->OnAppSectionEnd(applicationId, sectionId) : true;
        }
        // The 16-bit values and the bytes, most of a code set's sections,
        // go to the handler straight from here.
        if (header.type == UffUInt16 && m_size - m_position >= 2) {
            std::uint16_t value = 0;
            ReadUInt16(value);
            if (m_handler && !m_handler->OnUInt16(header.id, value)) return false;
            continue;
        }
        if ((header.type == UffByte || header.type == UffByte2) && m_position < m_size) {
            const std::uint8_t value = m_data[m_position++];
            if (m_handler && !m_handler->OnByte(header.id, value)) return false;
            continue;
        }
        if (header.type >= UffByte && header.type <= UffByte2) {
            if (!ParseData(header)) return false;
            continue;
        }
        clTrace("\nSkipping section %x - identifier %x - Unknown section or data type!\n", header.type, header.id);
    }
}

bool CUffReader::Parse()
{
    if (!m_open) return false;
    bool result = false;
    for (bool going = true; going;) {
        SHeader header;
        if (!ReadSectionHeader(header)) break;
        switch (header.type) {
        case UffEnd:
            if (m_handler) m_handler->OnEndOfFile();
            result = true;
            going = false;
            break;
        case UffAppSectionStart: {
            std::uint16_t sectionId = 0;
            if (!ReadUInt16(sectionId)) {
                going = false;
                break;
            }
            if (m_handler && !m_handler->OnAppSectionStart(header.id, sectionId)) {
                going = false;
                break;
            }
            if (!ParseAppSection(header.id, sectionId)) going = false;
            break;
        }
        case UffAppSectionEnd:
            clTrace("\nGot Bad Section End!!!\n");
            going = false;
            break;
        case UffSignature: {
            std::uint8_t signature[sizeof kUffSignature] = {};
            std::uint32_t got = 0;
            Take(signature, sizeof signature, got);  // bytes not delivered stay zero
            if (std::memcmp(signature, kUffSignature, sizeof signature) != 0) going = false;
            break;
        }
        case UffVersion: {
            std::uint16_t version = 0;
            if (!ReadUInt16(version)) going = false;
            break;
        }
        default:
            clTrace("\nUnknown section type: %x data: %x!\n", header.type, header.id);
            break;
        }
    }
    clTrace("Done Parsing!\n");
    return result;
}

}  // namespace UFFTools
