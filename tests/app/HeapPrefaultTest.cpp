// The heap prefault at start-up: the pages a worker writes cost the thread
// that then uses them no page faults, and the block, once released, is the
// allocator's again.
#include "app/CHeapPrefault.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <cstring>
#include <thread>
#include <vector>

namespace {

long ThreadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// Writes a byte of each page, reads another: the faults this thread takes.
long FaultsTouching(unsigned char* block, std::size_t pages, unsigned* sum)
{
    const std::size_t page = PageSize();
    const long before = ThreadMinorFaults();
    for (std::size_t p = 0; p < pages; ++p) {
        block[p * page + 1] = static_cast<unsigned char>(p);
        *sum += block[p * page + 3];
    }
    return ThreadMinorFaults() - before;
}

TEST(HeapPrefault, PagesWrittenOnAWorkerAreZeroAndCostTheirUserNoFaults)
{
    const std::size_t page = PageSize();
    const std::size_t pages = 512;
    // A fresh private anonymous mapping, as fresh heap pages are; its size
    // is not a whole number of pages, the last page is written to its end.
    const std::size_t bytes = pages * page - page / 2;
    void* mapped = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* block = static_cast<unsigned char*>(mapped);

    std::size_t touched = 0;
    std::thread worker([&] { touched = CHeapPrefault::Touch(block, bytes); });
    worker.join();
    EXPECT_EQ(touched, bytes);
    EXPECT_EQ(CHeapPrefault::Touch(nullptr, bytes), 0u);

    unsigned sum = 0;
    // Without the worker each page costs a fault; an address sanitizer's
    // shadow (an eighth of the range) still faults in as it is touched.
    const long faults = FaultsTouching(block, pages, &sum);
    EXPECT_LT(faults, static_cast<long>(pages / 4));
    EXPECT_EQ(sum, 0u);  // the bytes the worker wrote are zeros
    EXPECT_EQ(block[bytes - 1], 0);
    munmap(mapped, pages * page);
}

TEST(HeapPrefault, TheBlockIsHeldUntilReleasedAndItsPagesServeTheNextAllocations)
{
    const std::size_t bytes = std::size_t(4) << 20;
    CHeapPrefault prefault(bytes);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator takes no thresholds: nothing is prefaulted.
    EXPECT_FALSE(prefault.Holds());
    EXPECT_EQ(prefault.Release(), 0u);
#else
    EXPECT_TRUE(prefault.Holds());
    EXPECT_EQ(prefault.Release(), bytes);
    EXPECT_FALSE(prefault.Holds());
    EXPECT_EQ(prefault.Release(), 0u);  // once
    // The block's pages, faulted in already, serve a large allocation after it.
    const std::size_t pages = bytes / 2 / PageSize();
    auto* next = static_cast<unsigned char*>(std::malloc(bytes / 2));
    ASSERT_NE(next, nullptr);
    unsigned sum = 0;
    EXPECT_LT(FaultsTouching(next, pages, &sum), static_cast<long>(pages / 8));
    std::memset(next, 0x5A, bytes / 2);
    EXPECT_EQ(next[bytes / 2 - 1], 0x5A);
    std::free(next);
#endif
    // Nothing to prefault: nothing held.
    CHeapPrefault none(0);
    EXPECT_FALSE(none.Holds());
    EXPECT_EQ(none.Release(), 0u);
}

TEST(HeapPrefault, TheCodeReaderReadsEveryPageOfTheLoadedCode)
{
    // The process's code mappings as the kernel lists them: the test
    // program's own, and all of them.
    const std::size_t page = PageSize();
    std::size_t ownPages = 0;
    std::size_t allPages = 0;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, mode, offset, device, inode, path;
        fields >> range >> mode >> offset >> device >> inode >> path;
        if (mode.size() < 3 || mode[0] != 'r' || mode[2] != 'x') continue;
        const std::size_t dash = range.find('-');
        const std::size_t pages =
            (std::stoull(range.substr(dash + 1), nullptr, 16) - std::stoull(range.substr(0, dash), nullptr, 16)) / page;
        allPages += pages;
        if (!path.empty() && path.find("test_app") != std::string::npos) ownPages += pages;
    }
    ASSERT_GT(ownPages, 0u);
    // The test's own code, run from the file just built, is in memory.
    const std::size_t read = CHeapPrefault::ReadPages(CHeapPrefault::LoadedCode());
    EXPECT_GE(read, ownPages / 2);
    EXPECT_LE(read, allPages + 64);

    // Pages not in memory are not read (nor brought in): here a readable
    // mapping never touched, one touched page of it read.
    const std::size_t pages = 16;
    void* mapped = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    static_cast<volatile unsigned char*>(mapped)[5 * page] = 1;
    EXPECT_EQ(CHeapPrefault::ReadPages({{start, start + pages * page}}), 1u);
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(mapped, pages * page, resident.data()), 0);
    std::size_t inMemory = 0;
    for (unsigned char r : resident) inMemory += r & 1;
    EXPECT_EQ(inMemory, 1u);
    EXPECT_EQ(CHeapPrefault::ReadPages({{start, start}}), 0u);
    munmap(mapped, pages * page);
}

}  // namespace
