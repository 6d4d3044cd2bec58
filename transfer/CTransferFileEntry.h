// One local or remote file or folder of a transfer. Local files carry their
// full local path (panel files their bare file name), remote entries the path
// the device reported, manifest entries the file name. Times are the file's
// last-write time as the two halves of a 64-bit file time (100 ns units since
// 1601, UTC); 0 when unknown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTransferFileEntry {
public:
    CTransferFileEntry() = default;
    CTransferFileEntry(std::string name, std::uint32_t size, std::uint32_t timeHigh = 0, std::uint32_t timeLow = 0)
        : m_name(std::move(name)), m_size(size), m_timeHigh(timeHigh), m_timeLow(timeLow)
    {
    }

    std::uint64_t FileTime() const { return (static_cast<std::uint64_t>(m_timeHigh) << 32) | m_timeLow; }
    void SetFileTime(std::uint64_t time)
    {
        m_timeHigh = static_cast<std::uint32_t>(time >> 32);
        m_timeLow = static_cast<std::uint32_t>(time);
    }
    bool HasTime() const { return m_timeHigh != 0 || m_timeLow != 0; }
    // Blocks of the given size, rounded up; 0 for a block size of 0.
    static std::uint32_t BlocksFor(std::uint64_t size, std::uint32_t blockSize)
    {
        if (blockSize == 0) return 0;
        const std::uint64_t blocks = (size + blockSize - 1) / blockSize;
        return blocks > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(blocks);
    }

    std::string m_name;
    std::uint32_t m_directory = 0;
    std::uint32_t m_size = 0;
    std::uint32_t m_blocks = 0;
    std::uint32_t m_timeHigh = 0;
    std::uint32_t m_timeLow = 0;
    std::vector<std::unique_ptr<CTransferFileEntry>> m_children;
};

using CTransferFileList = std::vector<std::unique_ptr<CTransferFileEntry>>;
