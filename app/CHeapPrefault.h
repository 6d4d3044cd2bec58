// The main thread's heap pages faulted in ahead on a worker at start-up.
// Up to the window's first paint the main thread allocates some megabytes
// (the widgets, the window's backing picture, the page images), and its
// first touch of each fresh page of the heap is a page fault on the main
// thread, thousands of them. Here the heap is grown once by the size start-up
// takes and the block given straight back (it stays at the heap's top, where
// the next allocations are carved from), and a worker has the kernel fault
// those pages in (MADV_POPULATE_WRITE) while the main thread goes on.
// Nothing is written into the memory: what the program computes is the same.
// So that the large blocks of start-up (above the C library's first mapping
// threshold, 128 KiB) come from that heap too, and the heap's top is not
// handed back to the system when a block is freed, the allocator's
// thresholds are set as the C library raises them itself once a large block
// has been freed (mapping 32 MiB, trimming 64 MiB).
// Where the kernel cannot populate pages (before Linux 5.14) or the block
// does not lie in the heap (another allocator, such as a sanitizer's),
// nothing is faulted in ahead.
#pragma once

#include <cstddef>
#include <thread>

class CHeapPrefault {
public:
    // The heap start-up takes on the main thread up to the first paint (a
    // 20-page project: some 11 MiB of fresh pages), with room to spare.
    static constexpr std::size_t kStartupBytes = std::size_t(16) << 20;

    // Grows the heap and starts the worker. Call on the main thread before
    // any other thread is started.
    explicit CHeapPrefault(std::size_t bytes = kStartupBytes);
    // Waits for the worker.
    ~CHeapPrefault();
    CHeapPrefault(const CHeapPrefault&) = delete;
    CHeapPrefault& operator=(const CHeapPrefault&) = delete;

    // Waits for the worker: the bytes faulted in, 0 when none were.
    std::size_t Wait();

    // Has the kernel fault in the pages wholly inside the range, writable,
    // without changing what they hold, a slice at a time (so that the
    // process's mappings are not held up for long): the bytes faulted in,
    // stopping at the first slice the kernel refuses.
    static std::size_t Populate(void* start, std::size_t bytes);

private:
    std::thread m_worker;
    std::size_t m_populated = 0;  // written by the worker until joined
};
