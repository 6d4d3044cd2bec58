#include "support/alloc/AllocationFailure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

// Allocations left before the next one fails; -1 while none is to fail.
long g_allocationsLeft = -1;
bool g_failed = false;

void* Allocate(std::size_t size)
{
    if (g_allocationsLeft >= 0) {
        if (g_allocationsLeft == 0) {
            g_allocationsLeft = -1;
            g_failed = true;
            throw std::bad_alloc();
        }
        --g_allocationsLeft;
    }
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// What a nothrow new calls when the constructor of its object throws.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace RavlinTestSupport {

int FailEachAllocationInTurn(const AllocationFailureRun& run)
{
    // Far more allocations than any of the tests' works make: a bound that
    // keeps a work that never stops allocating from running forever.
    constexpr long kMostRuns = 10000000;
    int failures = 0;
    for (long n = 0; n < kMostRuns; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " failing");
        run.prepare();
        g_failed = false;
        g_allocationsLeft = n;
        const HRESULT hr = run.attempt();
        g_allocationsLeft = -1;
        if (!g_failed) {
            EXPECT_EQ(hr, S_OK);
            return failures;
        }
        ++failures;
        run.failed(hr);
        if (testing::Test::HasFatalFailure()) return failures;
    }
    ADD_FAILURE() << "the work did not end without a failed allocation";
    return failures;
}

}  // namespace RavlinTestSupport
