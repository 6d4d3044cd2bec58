#include "app/CHeapPrefault.h"

#include <elf.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <exception>

namespace {

// The thresholds the C library's allocator sets itself once it has freed a
// block of its largest mapped size (mapping 32 MiB on 64-bit systems,
// trimming twice that).
constexpr int kMappingThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;

}  // namespace

CHeapPrefault::CHeapPrefault(std::size_t bytes)
{
    try {
        m_codeReader = std::thread([code = LoadedCode()] { ReadPages(code); });
    } catch (const std::exception&) {
        // The code's pages are mapped as the main thread first runs them.
    }
    if (bytes == 0 || bytes >= static_cast<std::size_t>(kMappingThreshold)) return;
    // A block of the heap proper, whose pages the allocator hands out again
    // once it is freed (a mapped block would go back to the system).
    if (mallopt(M_MMAP_THRESHOLD, kMappingThreshold) == 0 || mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 0) return;
    m_block = static_cast<unsigned char*>(std::malloc(bytes));
    if (m_block == nullptr) return;
    m_bytes = bytes;
    try {
        m_worker = std::thread([this] { m_touched = Touch(m_block, m_bytes); });
    } catch (const std::exception&) {
        // Without a thread there is nothing to gain: the block goes back.
        Release();
    }
}

CHeapPrefault::~CHeapPrefault()
{
    Release();
    if (m_codeReader.joinable()) m_codeReader.join();
}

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

CHeapPrefault::CodeRanges CHeapPrefault::LoadedCode()
{
    CodeRanges ranges;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* found = static_cast<CodeRanges*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0 || (segment.p_flags & PF_R) == 0)
                    continue;
                const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                found->emplace_back(start, start + segment.p_filesz);
            }
            return 0;
        },
        &ranges);
    return ranges;
}

std::size_t CHeapPrefault::ReadPages(const CodeRanges& ranges)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return 0;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    std::size_t pages = 0;
    std::vector<unsigned char> resident;
    for (const auto& [start, end] : ranges) {
        if (end <= start) continue;
        // Only the pages the system holds in memory already: a page still on
        // disk is left for the main thread to read when it needs it, so that
        // a first start does not read all the code from disk.
        const std::uintptr_t first = start & ~(page - 1);
        const std::uintptr_t last = (end + page - 1) & ~(page - 1);
        resident.assign((last - first) / page, 0);
        if (mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0) continue;
        for (std::size_t i = 0; i < resident.size(); ++i) {
            if ((resident[i] & 1) == 0) continue;
            (void)*reinterpret_cast<const volatile unsigned char*>(std::max(first + i * page, start));
            ++pages;
        }
    }
    return pages;
}
