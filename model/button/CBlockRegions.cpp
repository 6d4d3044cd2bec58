#include "model/button/CBlockRegions.h"

#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

unsigned char* CBlockRegions::Take() noexcept
{
    void* region = ::operator new(kRegion, std::align_val_t{kRegion}, std::nothrow);
    if (!region) return nullptr;
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages the region is served as any other
    // memory (and where the system takes no such advice, it is not given).
    (void)::madvise(region, kRegion, MADV_HUGEPAGE);
#endif
    return static_cast<unsigned char*>(region);
}
