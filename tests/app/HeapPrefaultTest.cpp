// The heap prefault at start-up: the pages a worker writes cost the thread
// that then uses them no page faults, and the block, once released, is the
// allocator's again: the pieces written at once, the rest as the worker
// writes them.
#include "app/CHeapPrefault.h"
#include "support/Sanitizers.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <chrono>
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
    // In small pages, as the heap's first pages are: one huge page would be
    // one fault whoever took it.
    madvise(mapped, pages * page, MADV_NOHUGEPAGE);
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
#if defined(RVL_TEST_WITH_ASAN)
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

TEST(HeapPrefault, WrittenPiecesGoBackAtOnceAndTheWorkerGivesBackTheRestAsItWritesThem)
{
    // Four pieces and a half: the last piece is shorter.
    const std::size_t bytes = 4 * CHeapPrefault::kPieceBytes + CHeapPrefault::kPieceBytes / 2;
    const std::size_t inUse = mallinfo2().uordblks;
    CHeapPrefault prefault(bytes);
#if defined(RVL_TEST_WITH_ASAN)
    EXPECT_FALSE(prefault.Holds());
    EXPECT_EQ(prefault.ReleaseWritten(), 0u);
    EXPECT_EQ(prefault.Release(), 0u);
#else
    ASSERT_TRUE(prefault.Holds());
    EXPECT_GE(mallinfo2().uordblks, inUse + bytes);
    // Whole pieces, as many as the worker has written by now (all of them
    // when it has ended).
    const std::size_t before = mallinfo2().uordblks;
    const std::size_t early = prefault.ReleaseWritten();
    EXPECT_LE(early, bytes);
    EXPECT_TRUE(early == bytes || early % CHeapPrefault::kPieceBytes == 0) << early;
    // What it says it gave back has left the heap by the time it returns
    // (the worker only gives back more meanwhile).
    EXPECT_LE(mallinfo2().uordblks + early, before + CHeapPrefault::kPieceBytes / 4);
    // The rest goes back without Release(), once the worker has written it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mallinfo2().uordblks >= inUse + CHeapPrefault::kPieceBytes / 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(mallinfo2().uordblks, inUse + CHeapPrefault::kPieceBytes / 2);
    EXPECT_FALSE(prefault.Holds());  // every piece is back
    EXPECT_EQ(prefault.ReleaseWritten(), 0u);  // nothing left to give back
    EXPECT_EQ(prefault.Release(), bytes);      // every byte was written
    EXPECT_FALSE(prefault.Holds());
    EXPECT_EQ(prefault.ReleaseWritten(), 0u);
    EXPECT_EQ(prefault.Release(), 0u);
#endif
}

}  // namespace
