// Blocks of one size, each starting a cache line, made a slab at a time and
// shared by all threads under one lock (the objects they hold are made far
// less often than they are read). A freed block is taken again first.
//
// Slabs are never handed back: the memory stays held at the peak, the most
// blocks in use at once (rounded up to whole slabs, and those to whole
// regions), for as long as the program runs; freed blocks serve the next
// objects made. The slabs are carved one after the other from large regions
// (CBlockRegions): the blocks of hundreds of objects lie on one large page,
// which a walk over them translates once.
//
// Each Owner has its own slabs; the owner's class uses them for its own
// objects only, whose size is ObjectSize exactly.
#pragma once

#include "model/button/CBlockRegions.h"

#include <cstddef>
#include <mutex>
#include <new>

template <class Owner, std::size_t ObjectSize>
class CBlockSlabs {
public:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kBlock = (ObjectSize + kLine - 1) / kLine * kLine;
    static constexpr std::size_t kPerSlab = 64;

    // A block of kBlock bytes on a cache line of its own; null when no new
    // slab can be had.
    static void* Take() noexcept
    {
        const std::lock_guard<std::mutex> lock(s_lock);
        if (!s_free && !Refill()) return nullptr;
        FreeBlock* block = s_free;
        s_free = block->next;
        return block;
    }
    // A block that Take handed out, to be taken again.
    static void Give(void* block) noexcept
    {
        const std::lock_guard<std::mutex> lock(s_lock);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = s_free;
        s_free = freed;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static_assert(kBlock >= sizeof(FreeBlock));
    static constexpr std::size_t kSlab = kBlock * kPerSlab;
    static_assert(kSlab <= CBlockRegions::kRegion && CBlockRegions::kRegion % kLine == 0);
    // The blocks of a new slab go on the list in address order.
    static bool Refill() noexcept
    {
        if (s_regionLeft < kSlab) {
            // The rest of the region, too small for a slab, stays unused.
            unsigned char* region = CBlockRegions::Take();
            if (!region) return false;
            s_region = region;
            s_regionLeft = CBlockRegions::kRegion;
        }
        unsigned char* slab = s_region;
        s_region += kSlab;
        s_regionLeft -= kSlab;
        for (std::size_t i = kPerSlab; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + i * kBlock);
            block->next = s_free;
            s_free = block;
        }
        return true;
    }
    static inline std::mutex s_lock;
    static inline FreeBlock* s_free = nullptr;
    // What is left of the region the last slab came from.
    static inline unsigned char* s_region = nullptr;
    static inline std::size_t s_regionLeft = 0;
};
