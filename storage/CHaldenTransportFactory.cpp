/*
 * Holds two process-wide atomic function pointers, null until registration stores them, which the
 * getters load.
 */
#include "storage/CHaldenTransportFactory.h"

#include <atomic>

namespace {
std::atomic<HaldenTransportCreateFn> g_create{nullptr};
std::atomic<HaldenTransportDestroyFn> g_destroy{nullptr};
}  // namespace

void RegisterHaldenTransportFactory(HaldenTransportCreateFn create, HaldenTransportDestroyFn destroy)
{
    // Each store is atomic by itself, not the pair.
    g_create = create;
    g_destroy = destroy;
}

HaldenTransportCreateFn GetHaldenTransportCreate()
{
    return g_create;
}

HaldenTransportDestroyFn GetHaldenTransportDestroy()
{
    return g_destroy;
}
