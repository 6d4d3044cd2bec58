// The heap prefault at start-up: the pages a worker faults in keep what they
// hold, and the thread that then touches them takes no page faults for them.
#include "app/CHeapPrefault.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

long ThreadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A fresh private anonymous mapping, as the heap's fresh pages are.
struct Mapping {
    explicit Mapping(std::size_t size) : bytes(size)
    {
        void* at = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        start = at == MAP_FAILED ? nullptr : static_cast<unsigned char*>(at);
    }
    ~Mapping()
    {
        if (start != nullptr) munmap(start, bytes);
    }
    unsigned char* start = nullptr;
    std::size_t bytes;
};

TEST(HeapPrefault, PagesFaultedInOnAWorkerKeepWhatTheyHoldAndCostTheToucherNoFaults)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = 512;
    Mapping mapping(pages * page);
    ASSERT_NE(mapping.start, nullptr);
    // Written before: the first page's bytes and a byte in the middle.
    for (std::size_t i = 0; i < page; ++i) mapping.start[i] = static_cast<unsigned char>(i * 7 + 1);
    mapping.start[pages / 2 * page + 5] = 0xA5;

    std::size_t populated = 0;
    std::thread worker([&] { populated = CHeapPrefault::Populate(mapping.start, mapping.bytes); });
    worker.join();
    if (populated == 0) GTEST_SKIP() << "the kernel does not populate pages (MADV_POPULATE_WRITE)";
    EXPECT_EQ(populated, mapping.bytes);

    const long before = ThreadMinorFaults();
    unsigned sum = 0;
    for (std::size_t p = 0; p < pages; ++p) {
        mapping.start[p * page + 1] = static_cast<unsigned char>(mapping.start[p * page + 1] + 1);
        sum += mapping.start[p * page + 3];
    }
    // Without the prefault each page costs a fault; an address sanitizer's
    // shadow (an eighth of the range) still faults in as it is touched.
    const long faults = ThreadMinorFaults() - before;
    EXPECT_LT(faults, static_cast<long>(pages / 4)) << "sum " << sum;

    // The contents are as they were (plus this thread's own writes).
    for (std::size_t i = 0; i < page; ++i) {
        const unsigned char expected = static_cast<unsigned char>(i * 7 + 1 + (i == 1 ? 1 : 0));
        ASSERT_EQ(mapping.start[i], expected) << "byte " << i;
    }
    EXPECT_EQ(mapping.start[pages / 2 * page + 5], 0xA5);
    EXPECT_EQ(mapping.start[pages / 2 * page + 4], 0);
    EXPECT_EQ(mapping.start[(pages - 1) * page + 2], 0);
}

TEST(HeapPrefault, OnlyWholePagesInsideTheRangeAreFaultedIn)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    Mapping mapping(8 * page);
    ASSERT_NE(mapping.start, nullptr);
    if (CHeapPrefault::Populate(mapping.start, page) == 0) GTEST_SKIP() << "the kernel does not populate pages";
    struct Row {
        const char* what;
        std::size_t offset;
        std::size_t bytes;
        std::size_t expected;
    };
    const Row rows[] = {
        {"nothing", 0, 0, 0},
        {"less than a page", 1, page - 2, 0},
        {"from inside the first page over three more", page / 2, 4 * page, 3 * page},
        {"whole pages", 2 * page, 5 * page, 5 * page},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(CHeapPrefault::Populate(mapping.start + row.offset, row.bytes), row.expected);
    }
    EXPECT_EQ(CHeapPrefault::Populate(nullptr, page), 0u);
    // A range the process has not mapped: nothing, and no harm.
    void* gone = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(gone, MAP_FAILED);
    munmap(gone, 2 * page);
    EXPECT_EQ(CHeapPrefault::Populate(gone, 2 * page), 0u);
}

TEST(HeapPrefault, TheHeapsTopIsFaultedInWhereTheBlockLiesInTheHeap)
{
    const std::size_t bytes = std::size_t(4) << 20;
    CHeapPrefault prefault(bytes);
    const std::size_t populated = prefault.Wait();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator maps its blocks outside the heap: untouched.
    EXPECT_EQ(populated, 0u);
#else
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (populated != 0) {
        EXPECT_LE(populated, bytes);
        EXPECT_GE(populated, bytes - 2 * page);
    }
#endif
    // The allocator goes on as before.
    void* block = std::malloc(bytes / 2);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, bytes / 2);
    EXPECT_EQ(static_cast<unsigned char*>(block)[bytes / 2 - 1], 0x5A);
    std::free(block);
    // Nothing to do: no worker, nothing faulted in.
    CHeapPrefault none(0);
    EXPECT_EQ(none.Wait(), 0u);
}

}  // namespace
