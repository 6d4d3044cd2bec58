// Writes a UFF file section by section, little-endian, in the order the
// caller gives. Every operation is false without a stream or when a write
// fails or comes short.
#pragma once

#include "comm/CWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UFFTools {

class CUffWriter {
public:
    CUffWriter() = default;
    CUffWriter(const CUffWriter&) = delete;
    CUffWriter& operator=(const CUffWriter&) = delete;
    virtual ~CUffWriter();

    // A new file at the path, made anew when it exists.
    virtual bool Open(const std::string& path);
    // The caller's buffer of the size given.
    bool OpenMemory(void* buffer, std::uint32_t size);
    virtual bool Close();

    virtual bool WriteAppSectionStart(std::uint16_t applicationId, std::uint16_t sectionId);
    virtual bool WriteAppSectionEnd(std::uint16_t applicationId, std::uint16_t sectionId);
    // An empty text or array writes nothing and answers false.
    virtual bool WriteWideString(std::uint16_t id, const std::u16string& text);
    virtual bool WriteDoubleArray(std::uint16_t id, const std::vector<double>& values);
    virtual bool WriteFloatArray(std::uint16_t id, const std::vector<float>& values);
    virtual bool WriteUInt32Array(std::uint16_t id, const std::vector<std::uint32_t>& values);
    virtual bool WriteUInt16Array(std::uint16_t id, const std::vector<std::uint16_t>& values);
    virtual bool WriteByteArray(std::uint16_t id, const std::vector<std::uint8_t>& values);
    virtual bool WriteDouble(std::uint16_t id, double value);
    virtual bool WriteFloat(std::uint16_t id, float value);
    virtual bool WriteUInt32(std::uint16_t id, std::uint32_t value);
    virtual bool WriteUInt16(std::uint16_t id, std::uint16_t value);
    virtual bool WriteByte(std::uint16_t id, std::uint8_t value);
    virtual bool WriteSignature();
    virtual bool WriteVersion();
    virtual bool WriteEnd();
    // The two bytes of a value with no header.
    bool WriteRawUInt16(std::uint16_t value);

private:
    bool Put(const void* data, std::uint32_t size);
    bool PutHeader(std::uint8_t type, std::uint16_t id);
    template <typename T>
    bool PutArray(std::uint8_t type, std::uint16_t id, const std::vector<T>& values);

    std::unique_ptr<CommLink::CWriter> m_stream;
};

}  // namespace UFFTools
