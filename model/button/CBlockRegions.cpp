#include "model/button/CBlockRegions.h"

#include <new>

#include <sys/mman.h>

unsigned char* CBlockRegions::Take() noexcept
{
    void* region = ::operator new(kRegion, std::align_val_t{kRegion}, std::nothrow);
    if (!region) return nullptr;
    // Only advice: without large pages the region is served as any other
    // memory.
    (void)::madvise(region, kRegion, MADV_HUGEPAGE);
    return static_cast<unsigned char*>(region);
}
