// The main thread's heap pages faulted in ahead on a worker at start-up.
// Up to the window's first paint the main thread allocates some megabytes
// (the widgets, the window's backing picture, the page images), and its
// first touch of each fresh page of the heap is a page fault on the main
// thread, thousands of them. Here a block of the size the frame's build and
// first paint take is allocated on the main thread, in pieces of a megabyte
// one after another, and a worker writes them in turn (zeros, a page at a
// time: the faults are the worker's). Once the main thread asks for the
// block (ReleaseWritten(), when the Qt application is made and the
// start-up's steps begin) the pieces written so far are given back to the
// allocator at once, whose next allocations are
// carved from those pages, and the worker gives back each further piece as
// soon as it has written it: the main thread never waits for the worker. A
// piece is the prefault's own until it is given back: nothing else is
// touched, and what the program computes is the same.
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
#include <mutex>
#include <thread>
#include <vector>

class CHeapPrefault {
public:
    // The heap the main thread takes from the frame's build to the first
    // paint (a 20-page project: some 10 MiB of fresh pages), with room to spare.
    static constexpr std::size_t kStartupBytes = std::size_t(16) << 20;
    // The pieces the block is made of and given back in.
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

    // Allocates the block and starts the worker. Call on the main thread.
    explicit CHeapPrefault(std::size_t bytes = kStartupBytes);
    // Releases the block (as Release()).
    ~CHeapPrefault();
    CHeapPrefault(const CHeapPrefault&) = delete;
    CHeapPrefault& operator=(const CHeapPrefault&) = delete;

    // Without waiting: gives back to the allocator the pieces the worker has
    // written, and has it give back each further piece once written. The
    // bytes given back by this call.
    std::size_t ReleaseWritten();
    // Waits for the worker and gives back what is left of the block: the
    // bytes the worker wrote, 0 when none were or it was released before.
    std::size_t Release();
    // Whether some piece of the block is not yet given back (by
    // ReleaseWritten(), the worker after it, or Release()).
    bool Holds() const;

    // Writes zeros over the bytes, a page at a time, so that each page is
    // faulted in on the calling thread: the bytes written.
    static std::size_t Touch(unsigned char* block, std::size_t bytes);

private:
    // The worker: writes the pieces in turn.
    void WritePieces();
    // Frees the pieces from the first not given back up to (not including)
    // the one numbered end; with the lock held.
    void GiveBackUpTo(std::size_t end);

    std::vector<unsigned char*> m_pieces;  // fixed while the worker runs
    std::vector<std::size_t> m_pieceBytes;
    std::thread m_worker;
    mutable std::mutex m_lock;  // guards the counts and the flag below
    std::size_t m_written = 0;     // pieces the worker has written
    std::size_t m_givenBack = 0;   // pieces freed (always the first ones)
    std::size_t m_touched = 0;     // bytes the worker wrote
    bool m_giveBackWritten = false;  // the worker frees each piece it writes
};
