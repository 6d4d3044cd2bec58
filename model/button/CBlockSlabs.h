// Blocks of one size, each starting a cache line, made a slab at a time and
// shared by all threads under one lock (the objects they hold are made far
// less often than they are read). A freed block is taken again first.
//
// Slabs are never handed back: the memory stays held at the peak, the most
// blocks in use at once (rounded up to whole slabs), for as long as the
// program runs; freed blocks serve the next objects made.
//
// Each Owner has its own slabs; the owner's class uses them for its own
// objects only, whose size is ObjectSize exactly.
#pragma once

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
    // The blocks of a new slab go on the list in address order.
    static bool Refill() noexcept
    {
        auto* slab =
            static_cast<unsigned char*>(::operator new(kBlock * kPerSlab, std::align_val_t{kLine}, std::nothrow));
        if (!slab) return false;
        for (std::size_t i = kPerSlab; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + i * kBlock);
            block->next = s_free;
            s_free = block;
        }
        return true;
    }
    static inline std::mutex s_lock;
    static inline FreeBlock* s_free = nullptr;
};
