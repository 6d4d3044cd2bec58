#include "app/CHeapPrefault.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

// The end of the program's data, where the heap begins (the linker's symbol).
extern char end;

namespace {

// The thresholds the C library's allocator sets itself once it has freed a
// block of its largest mapped size (mapping 32 MiB on 64-bit systems, trimming twice that).
constexpr int kMappingThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;
// One populate call at a time holds the process's mappings for reading.
constexpr std::size_t kSlice = std::size_t(1) << 20;

}  // namespace

CHeapPrefault::CHeapPrefault(std::size_t bytes)
{
    if (bytes == 0 || bytes >= static_cast<std::size_t>(kMappingThreshold)) return;
    if (mallopt(M_MMAP_THRESHOLD, kMappingThreshold) == 0 || mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 0) return;
    void* block = std::malloc(bytes);
    if (block == nullptr) return;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    // Only a block of the heap proper: the range stays the heap's free top,
    // mapped, until the main thread allocates from it.
    const auto heapStart = reinterpret_cast<std::uintptr_t>(&end);
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (heapEnd == static_cast<std::uintptr_t>(-1) || at < heapStart || bytes > heapEnd - at) return;
    try {
        m_worker = std::thread([this, at, bytes] { m_populated = Populate(reinterpret_cast<void*>(at), bytes); });
    } catch (const std::exception&) {
        // Without a thread the main thread faults the pages in as it goes.
    }
}

CHeapPrefault::~CHeapPrefault() { Wait(); }

std::size_t CHeapPrefault::Wait()
{
    if (m_worker.joinable()) m_worker.join();
    return m_populated;
}

std::size_t CHeapPrefault::Populate(void* start, std::size_t bytes)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (start == nullptr || pageSize <= 0) return 0;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    if (bytes > UINTPTR_MAX - from) return 0;
    const std::uintptr_t first = (from + page - 1) & ~(page - 1);
    const std::uintptr_t last = (from + bytes) & ~(page - 1);
    std::size_t populated = 0;
    for (std::uintptr_t at = first; at < last; at += kSlice) {
        const std::size_t length = std::min<std::uintptr_t>(kSlice, last - at);
        if (madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0) break;
        populated += length;
    }
    return populated;
}
