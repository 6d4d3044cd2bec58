// The main thread's heap pages faulted in ahead on a worker at start-up.
// Up to the window's first paint the main thread allocates some megabytes
// (the widgets, the window's backing picture, the page images), and its
// first touch of each fresh page of the heap is a page fault on the main
// thread, thousands of them. Here a block of the size the frame's build and
// first paint take is allocated on the main thread and a worker writes it
// (zeros, a page at a time: the faults are the worker's); once the worker has
// ended the block is given back to the allocator, whose next allocations
// are carved from those pages. The block is the prefault's own while the
// worker writes it: nothing else is touched, and what the program computes
// is the same.
// So that the large blocks of start-up (above the C library's first mapping
// threshold, 128 KiB) come from the heap too, and freed pages are not handed
// back to the system at once, the allocator's thresholds are set for the
// whole run to the highest the C library raises them to itself as large
// blocks are freed (mapping 32 MiB, trimming 64 MiB): up to 64 MiB of free
// heap may be kept rather than given back.
// Where the allocator takes no thresholds (a sanitizer's) nothing is
// prefaulted. The worker writes with plain stores: each of its page faults
// holds the process's mappings at most briefly, for reading, so the main
// thread's mapping calls (libraries, thread stacks) hardly wait for it (a
// call that populates the whole block at once would hold them throughout).
#pragma once

#include <cstddef>
#include <thread>

class CHeapPrefault {
public:
    // The heap the main thread takes from the frame's build to the first
    // paint (a 20-page project: some 10 MiB of fresh pages), with room to spare.
    static constexpr std::size_t kStartupBytes = std::size_t(16) << 20;

    // Allocates the block and starts the worker. Call on the main thread.
    explicit CHeapPrefault(std::size_t bytes = kStartupBytes);
    // Releases the block (as Release()).
    ~CHeapPrefault();
    CHeapPrefault(const CHeapPrefault&) = delete;
    CHeapPrefault& operator=(const CHeapPrefault&) = delete;

    // Waits for the worker and gives the block back to the allocator: the
    // bytes the worker wrote, 0 when none were or it was released before.
    std::size_t Release();
    // Whether a block is held (until Release()).
    bool Holds() const { return m_block != nullptr; }

    // Writes zeros over the bytes, a page at a time, so that each page is
    // faulted in on the calling thread: the bytes written.
    static std::size_t Touch(unsigned char* block, std::size_t bytes);

private:
    unsigned char* m_block = nullptr;
    std::size_t m_bytes = 0;
    std::thread m_worker;
    std::size_t m_touched = 0;  // written by the worker until joined
};
