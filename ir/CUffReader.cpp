#include "ir/CUffReader.h"

#include "comm/CFileReader.h"
#include "comm/CMemReader.h"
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

// A file read through a buffer of its own, so that the many small reads of
// section headers and scalars do not each go to the system. It answers as
// the file does: the end of the file is a read of fewer (or no) bytes.
class CBufferedFileReader : public CommLink::CReader {
public:
    // The size is taken once: the file is read, not written, meanwhile.
    bool Open(const std::string& path) { return m_file.Open(path) && m_file.GetSize(&m_size); }

    bool Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead) override
    {
        if (bytesRead) *bytesRead = 0;
        if (!buffer && size > 0) return false;
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::uint32_t done = 0;
        while (done < size) {
            if (m_at == m_buffer.size()) {
                if (size - done >= kChunk) {
                    // A large read goes straight to the file.
                    std::uint32_t got = 0;
                    if (!m_file.Read(out + done, size - done, &got)) {
                        if (bytesRead) *bytesRead = done;
                        return false;
                    }
                    done += got;
                    m_position += got;
                    break;
                }
                if (!Fill()) {
                    if (bytesRead) *bytesRead = done;
                    return false;
                }
                if (m_buffer.empty()) break;  // end of file
            }
            const std::uint32_t n =
                std::min<std::uint32_t>(size - done, static_cast<std::uint32_t>(m_buffer.size() - m_at));
            std::memcpy(out + done, m_buffer.data() + m_at, n);
            m_at += n;
            done += n;
            m_position += n;
        }
        if (bytesRead) *bytesRead = done;
        return true;
    }
    bool GetPosition(std::uint32_t* position) override
    {
        if (!m_file.IsOpen() || !position) return false;
        *position = m_position;
        return true;
    }
    bool GetSize(std::uint32_t* size) override
    {
        if (!m_file.IsOpen() || !size) return false;
        *size = m_size;
        return true;
    }

private:
    static constexpr std::uint32_t kChunk = 64 * 1024;

    bool Fill()
    {
        m_buffer.resize(kChunk);
        m_at = 0;
        std::uint32_t got = 0;
        if (!m_file.Read(m_buffer.data(), kChunk, &got)) {
            m_buffer.clear();
            return false;
        }
        m_buffer.resize(got);
        return true;
    }

    CommLink::CFileReader m_file;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_at = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_size = 0;
};

}  // namespace

CUffReader::~CUffReader() { Close(); }

bool CUffReader::Open(const std::string& path)
{
    m_stream.reset();
    if (path.empty()) return false;
    auto file = std::make_unique<CBufferedFileReader>();
    if (!file->Open(path)) return false;
    m_stream = std::move(file);
    return true;
}

bool CUffReader::OpenMemory(const void* buffer, std::uint32_t size)
{
    m_stream.reset();
    auto memory = std::make_unique<CommLink::CMemReader>();
    if (!memory->Attach(buffer, size)) return false;
    m_stream = std::move(memory);
    return true;
}

void CUffReader::Close() { m_stream.reset(); }

bool CUffReader::ReadSectionHeader(SHeader& header)
{
    std::uint8_t bytes[3] = {0, 0, 0};
    std::uint32_t got = 0;
    header = SHeader{};
    if (!m_stream->Read(bytes, 3, &got)) {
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
    header.id = static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8));
    if (Swapping()) header.id = Swap16(header.id);
    return true;
}

bool CUffReader::ReadUInt16(std::uint16_t& value)
{
    std::uint8_t b[2];
    std::uint32_t got = 0;
    if (!m_stream->Read(b, 2, &got) || got != 2) return false;
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    if (Swapping()) value = Swap16(value);
    return true;
}

bool CUffReader::ReadUInt32(std::uint32_t& value)
{
    std::uint8_t b[4];
    std::uint32_t got = 0;
    if (!m_stream->Read(b, 4, &got) || got != 4) return false;
    value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    if (Swapping()) value = Swap32(value);
    return true;
}

bool CUffReader::ReadLength(const SHeader& header, std::uint32_t elementSize, std::uint32_t& length)
{
    if (!ReadUInt32(length)) return false;
    if (length % elementSize != 0) {
        clTrace("Section %x - identifier %x: length %u is no multiple of %u!\n", header.type, header.id, length,
                elementSize);
        return false;
    }
    std::uint32_t size = 0;
    std::uint32_t position = 0;
    if (!m_stream->GetSize(&size) || !m_stream->GetPosition(&position) || position > size ||
        length > size - position) {
        clTrace("Section %x - identifier %x: length %u is more than the file holds!\n", header.type, header.id,
                length);
        return false;
    }
    return true;
}

template <typename T>
bool CUffReader::ReadArray(const SHeader& header, std::vector<T>& values)
{
    std::uint32_t length = 0;
    if (!ReadLength(header, sizeof(T), length)) return false;
    values.resize(length / sizeof(T));
    std::uint32_t got = 0;
    if (length > 0 && (!m_stream->Read(values.data(), length, &got) || got != length)) return false;
    ApplyByteOrder(values, Swapping());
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
        if (!m_stream->Read(&value, 1, &got) || got != 1) return false;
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
        if (!m_stream->Read(&value, 8, &got) || got != 8) return false;
        return h ? h->OnDouble(id, value) : true;
    }
    case UffByteArray: {
        std::vector<std::uint8_t> values;
        if (!ReadArray(header, values)) return false;
        return h ? h->OnByteArray(id, values) : true;
    }
    case UffUInt16Array: {
        std::vector<std::uint16_t> values;
        if (!ReadArray(header, values)) return false;
        return h ? h->OnUInt16Array(id, values) : true;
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
    case UffCharArray: {
        if (!h) {
            clTrace("Invalid data pointer\n");
            return false;
        }
        if (h->WantsWideStrings()) {
            std::vector<std::uint16_t> values;
            if (!ReadArray(header, values)) return false;
            if (header.type == UffCharArray) return h->OnUInt16Array(id, values);
            return h->OnWideString(id, std::u16string(values.begin(), values.end()));
        }
        std::vector<std::uint8_t> values;
        if (!ReadArray(header, values)) return false;
        if (header.type == UffCharArray) return h->OnByteArray(id, values);
        return h->OnString(id, std::string(values.begin(), values.end()));
    }
    default:
        return false;
    }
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
        if (header.type >= UffByte && header.type <= UffByte2) {
            if (!ParseData(header)) return false;
            continue;
        }
        clTrace("\nSkipping section %x - identifier %x - Unknown section or data type!\n", header.type, header.id);
    }
}

bool CUffReader::Parse()
{
    if (!m_stream) return false;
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
            m_stream->Read(signature, sizeof signature, &got);  // bytes not delivered stay zero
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
