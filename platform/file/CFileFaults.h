// A fault-injection hook in the file layer, for tests. Armed, it counts the
// file layer's writes (write, positioned write, length change), flushes,
// renames and the buffer allocations of its callers, and makes the Nth call
// of one kind fail as the system would report it (EIO; std::bad_alloc for an
// allocation). Unarmed, each hook point costs one atomic load and changes
// nothing; product code never arms it.
#pragma once

#include <cstdint>

class CFileFaults {
public:
    enum Kind : unsigned { write = 0, flush = 1, rename = 2, allocation = 3 };
    static constexpr unsigned kKinds = 4;

    // Starts counting every kind from zero; the nth call of the given kind
    // from now (1 = the next) fails, once. n = 0 only counts.
    static void Arm(Kind kind, std::uint64_t n) noexcept;
    // Stops counting and failing.
    static void Disarm() noexcept;
    // The calls of a kind seen since Arm.
    static std::uint64_t Calls(Kind kind) noexcept;
    // True once the armed failure has been given.
    static bool Fired() noexcept;

    // Hook points of the file layer: true when this call is to fail.
    static bool ShouldFail(Kind kind) noexcept;
    // Hook point before a buffer allocation: throws std::bad_alloc when this
    // one is to fail.
    static void CheckAllocation();
};
