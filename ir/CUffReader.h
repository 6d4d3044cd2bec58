// Parses a UFF stream and hands every section to a data handler. Lengths
// from the stream are bounded by the bytes it has left before anything is
// allocated for them.
#pragma once

#include "comm/CReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UFFTools {

class CUffDataHandler;

class CUffReader {
public:
    CUffReader() = default;
    CUffReader(const CUffReader&) = delete;
    CUffReader& operator=(const CUffReader&) = delete;
    virtual ~CUffReader();

    // Reads the file at the path; false for an empty path or a failed open.
    bool Open(const std::string& path);
    // Reads the caller's buffer (not copied; it must outlive the parse).
    bool OpenMemory(const void* buffer, std::uint32_t size);
    void Close();

    // The handler is not owned; without one, sections are read and dropped.
    void SetDataHandler(CUffDataHandler* handler) { m_handler = handler; }
    // 0 takes numbers as stored; 1 and 2 reverse every 16- and 32-bit one.
    void SetByteOrder(int mode) { m_byteOrder = mode; }

    // True when the end mark was reached.
    virtual bool Parse();

private:
    struct SHeader {
        std::uint8_t type = 0;
        std::uint16_t id = 0;
        std::uint32_t got = 0;  // bytes the stream delivered
    };

    bool ReadSectionHeader(SHeader& header);
    bool ParseAppSection(std::uint16_t applicationId, std::uint16_t sectionId);
    bool ParseData(const SHeader& header);
    bool ReadUInt16(std::uint16_t& value);
    bool ReadUInt32(std::uint32_t& value);
    // The 32-bit byte length of an array or string, checked against the
    // element size and the bytes the stream has left.
    bool ReadLength(const SHeader& header, std::uint32_t elementSize, std::uint32_t& length);
    template <typename T>
    bool ReadArray(const SHeader& header, std::vector<T>& values);
    bool Swapping() const { return m_byteOrder == 1 || m_byteOrder == 2; }

    std::unique_ptr<CommLink::CReader> m_stream;
    CUffDataHandler* m_handler = nullptr;
    int m_byteOrder = 0;
};

}  // namespace UFFTools
