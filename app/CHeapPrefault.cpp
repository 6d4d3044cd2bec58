#include "app/CHeapPrefault.h"

#include "platform/threading/WorkerCpu.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

// The highest thresholds the C library's allocator raises its own to as
// mapped blocks are freed (mapping 32 MiB on 64-bit systems, trimming twice
// that).
constexpr int kMappingThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;

}  // namespace

CHeapPrefault::CHeapPrefault(std::size_t bytes)
{
    if (bytes == 0 || bytes >= static_cast<std::size_t>(kMappingThreshold)) return;
    // A block of the heap proper, whose pages the allocator hands out again
    // once it is freed (a mapped block would go back to the system).
    if (mallopt(M_MMAP_THRESHOLD, kMappingThreshold) == 0 || mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 0) return;
    // The thresholds stay for the run whatever follows: without the block
    // or its worker nothing is prefaulted, and the allocator works on.
    m_block = static_cast<unsigned char*>(std::malloc(bytes));
    if (m_block == nullptr) return;
    m_bytes = bytes;
    try {
        // Off the main thread's CPU, which it would otherwise take over.
        m_worker = std::thread([this, creator = Threading::CreatorCpu()] {
            Threading::LeaveCreatorCpu(creator);
            m_touched = Touch(m_block, m_bytes);
        });
    } catch (const std::exception&) {
        // Without a thread there is nothing to gain: the block goes back.
        Release();
    }
}

CHeapPrefault::~CHeapPrefault() { Release(); }

std::size_t CHeapPrefault::Release()
{
    if (m_worker.joinable()) m_worker.join();
    std::free(m_block);
    m_block = nullptr;
    m_bytes = 0;
    const std::size_t touched = m_touched;
    m_touched = 0;
    return touched;
}

std::size_t CHeapPrefault::Touch(unsigned char* block, std::size_t bytes)
{
    if (block == nullptr) return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t step = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    for (std::size_t at = 0; at < bytes; at += step) std::memset(block + at, 0, std::min(step, bytes - at));
    return bytes;
}
