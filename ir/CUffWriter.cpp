#include "ir/CUffWriter.h"

#include "comm/CFileWriter.h"
#include "comm/CMemWriter.h"
#include "ir/UffFormat.h"

#include <bit>
#include <cstring>

namespace UFFTools {

namespace {

// The value's bytes, little-endian.
template <typename T>
void AppendLittleEndian(std::vector<std::uint8_t>& out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = sizeof(T); i-- > 0;) out.push_back(bytes[i]);
    else
        out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

CUffWriter::~CUffWriter() { Close(); }

bool CUffWriter::Open(const std::string& path)
{
    m_stream.reset();
    if (path.empty()) return false;
    auto file = std::make_unique<CommLink::CFileWriter>();
    if (!file->Open(path, CommLink::CFileWriter::GenericWrite, CommLink::CFileWriter::CreateAlways)) return false;
    m_stream = std::move(file);
    return true;
}

bool CUffWriter::OpenMemory(void* buffer, std::uint32_t size)
{
    m_stream.reset();
    auto memory = std::make_unique<CommLink::CMemWriter>();
    if (!memory->Attach(buffer, size)) return false;
    m_stream = std::move(memory);
    return true;
}

bool CUffWriter::Close()
{
    m_stream.reset();
    return true;
}

bool CUffWriter::Put(const void* data, std::uint32_t size)
{
    if (!m_stream) return false;
    std::uint32_t written = 0;
    return m_stream->Write(data, size, &written) && written == size;
}

bool CUffWriter::PutHeader(std::uint8_t type, std::uint16_t id)
{
    const std::uint8_t header[3] = {type, static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(id >> 8)};
    return Put(header, 3);
}

template <typename T>
bool CUffWriter::PutArray(std::uint8_t type, std::uint16_t id, const std::vector<T>& values)
{
    if (!m_stream || values.empty()) return false;
    const std::uint64_t length = static_cast<std::uint64_t>(values.size()) * sizeof(T);
    if (length > 0xFFFFFFFFu) return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(3 + 4 + length);
    bytes.push_back(type);
    AppendLittleEndian<std::uint16_t>(bytes, id);
    AppendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(length));
    for (const T& value : values) AppendLittleEndian<T>(bytes, value);
    return Put(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool CUffWriter::WriteAppSectionStart(std::uint16_t applicationId, std::uint16_t sectionId)
{
    return PutHeader(UffAppSectionStart, applicationId) && WriteRawUInt16(sectionId);
}

bool CUffWriter::WriteAppSectionEnd(std::uint16_t applicationId, std::uint16_t sectionId)
{
    return PutHeader(UffAppSectionEnd, applicationId) && WriteRawUInt16(sectionId);
}

bool CUffWriter::WriteWideString(std::uint16_t id, const std::u16string& text)
{
    return PutArray(UffString, id, std::vector<char16_t>(text.begin(), text.end()));
}

bool CUffWriter::WriteDoubleArray(std::uint16_t id, const std::vector<double>& values)
{
    return PutArray(UffDoubleArray, id, values);
}
bool CUffWriter::WriteFloatArray(std::uint16_t id, const std::vector<float>& values)
{
    return PutArray(UffFloatArray, id, values);
}
bool CUffWriter::WriteUInt32Array(std::uint16_t id, const std::vector<std::uint32_t>& values)
{
    return PutArray(UffUInt32Array, id, values);
}
bool CUffWriter::WriteUInt16Array(std::uint16_t id, const std::vector<std::uint16_t>& values)
{
    return PutArray(UffUInt16Array, id, values);
}
bool CUffWriter::WriteByteArray(std::uint16_t id, const std::vector<std::uint8_t>& values)
{
    return PutArray(UffByteArray, id, values);
}

namespace {
template <typename T>
std::vector<std::uint8_t> Scalar(std::uint8_t type, std::uint16_t id, T value)
{
    std::vector<std::uint8_t> bytes{type};
    AppendLittleEndian<std::uint16_t>(bytes, id);
    AppendLittleEndian<T>(bytes, value);
    return bytes;
}
}  // namespace

bool CUffWriter::WriteDouble(std::uint16_t id, double value)
{
    const auto bytes = Scalar(UffDouble, id, value);
    return Put(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
bool CUffWriter::WriteFloat(std::uint16_t id, float value)
{
    const auto bytes = Scalar(UffFloat, id, value);
    return Put(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
bool CUffWriter::WriteUInt32(std::uint16_t id, std::uint32_t value)
{
    const auto bytes = Scalar(UffUInt32, id, value);
    return Put(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
bool CUffWriter::WriteUInt16(std::uint16_t id, std::uint16_t value)
{
    const auto bytes = Scalar(UffUInt16, id, value);
    return Put(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
bool CUffWriter::WriteByte(std::uint16_t id, std::uint8_t value)
{
    const auto bytes = Scalar(UffByte, id, value);
    return Put(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool CUffWriter::WriteSignature()
{
    return PutHeader(UffSignature, 0) && Put(kUffSignature, sizeof kUffSignature);
}

bool CUffWriter::WriteVersion()
{
    return PutHeader(UffVersion, 0) && WriteRawUInt16(kUffVersion);
}

bool CUffWriter::WriteEnd() { return PutHeader(UffEnd, 0); }

bool CUffWriter::WriteRawUInt16(std::uint16_t value)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
    return Put(bytes, 2);
}

}  // namespace UFFTools
