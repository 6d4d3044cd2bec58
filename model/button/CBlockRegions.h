// The memory that block slabs are carved from: regions on a boundary of
// their own size, which the system is asked to back with large pages, so
// that a walk over the objects of many slabs needs few page translations.
#pragma once

#include <cstddef>

class CBlockRegions {
public:
    // The size and alignment of a region.
    static constexpr std::size_t kRegion = std::size_t{2} << 20;
    // A new region of kRegion bytes (never handed back); null when none can
    // be had.
    static unsigned char* Take() noexcept;
};
