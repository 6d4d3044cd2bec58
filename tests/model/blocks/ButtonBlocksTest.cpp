// The slabs that buttons are made in, built without the sanitizers as the
// program runs them (the sanitized build gives each button its own heap
// block): buttons made and freed on several threads at once in blocks of the
// button's size keep their own memory, and blocks made past one region's
// worth lie whole inside their regions.
#include "model/button/CBlockSlabs.h"
#include "model/button/CQ7Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace {

// Slabs of their own for the test, of the button's size.
struct TestOwner;
using Blocks = CBlockSlabs<TestOwner, sizeof(CQ7Button)>;

struct BlockButtonDelete {
    void operator()(CQ7Button* b) const
    {
        b->~CQ7Button();
        Blocks::Give(b);
    }
};
using BlockButton = std::unique_ptr<CQ7Button, BlockButtonDelete>;

BlockButton MakeButton()
{
    void* block = Blocks::Take();
    return BlockButton(block ? ::new (block) CQ7Button() : nullptr);
}

TEST(ButtonBlocks, ButtonsMadeAndFreedOnThreadsKeepTheirOwnMemory)
{
    constexpr int kThreads = 4;
    constexpr int kButtons = 300;  // several slabs per thread
    std::vector<std::vector<BlockButton>> made(kThreads);
    std::vector<std::set<const void*>> freed(kThreads);
    std::vector<int> wrong(kThreads, 0);
    const auto idOf = [](int thread, int i, int round) { return thread * 100000 + round * 10000 + i + 1; };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<BlockButton>& mine = made[t];
            for (int i = 0; i < kButtons; ++i) {
                mine.push_back(MakeButton());
                if (!mine.back()) return;
                mine.back()->SetID(idOf(t, i, 0));
            }
            for (int i = 0; i < kButtons; i += 2) {
                freed[t].insert(mine[i].get());
                mine[i].reset();
            }
            for (int i = 0; i < kButtons; i += 2) {
                mine[i] = MakeButton();
                if (!mine[i]) return;
                mine[i]->SetID(idOf(t, i, 1));
            }
            for (int i = 0; i < kButtons; ++i)
                if (mine[i]->ID() != idOf(t, i, i % 2 == 0 ? 1 : 0) || mine[i]->Name() != "Button") ++wrong[t];
        });
    for (std::thread& thread : threads) thread.join();

    std::set<const void*> seen, allFreed;
    std::size_t reused = 0;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(made[t].size(), static_cast<std::size_t>(kButtons)) << "thread " << t;
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
        allFreed.insert(freed[t].begin(), freed[t].end());
        for (const BlockButton& b : made[t]) {
            ASSERT_NE(nullptr, b);
            EXPECT_TRUE(seen.insert(b.get()).second);
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(b.get()) % Blocks::kLine);
        }
    }
    // The freed blocks were taken again before new slabs were made.
    for (const void* b : seen) reused += allFreed.count(b);
    EXPECT_EQ(allFreed.size(), reused);
    // No two buttons overlap.
    std::vector<std::uintptr_t> starts;
    for (const void* b : seen) starts.push_back(reinterpret_cast<std::uintptr_t>(b));
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], sizeof(CQ7Button));
}

// Takes `count` blocks of fresh slabs (an Owner of the test's own, so that
// they start on a new region) and checks them: each its own, on a cache
// line, whole inside one region, the regions as many as the slabs need, and
// the blocks freed taken again first.
template <class Owner, std::size_t ObjectSize>
void CheckBlocksOverRegions(std::size_t count)
{
    using Slabs = CBlockSlabs<Owner, ObjectSize>;
    constexpr std::size_t kRegion = CBlockRegions::kRegion;
    constexpr std::size_t kSlab = Slabs::kBlock * Slabs::kPerSlab;
    constexpr std::size_t kPerRegion = kRegion / kSlab * Slabs::kPerSlab;
    std::vector<unsigned char*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        auto* block = static_cast<unsigned char*>(Slabs::Take());
        ASSERT_NE(nullptr, block) << "block " << i;
        // Checked before the block is written.
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        ASSERT_LE(start + Slabs::kBlock, start / kRegion * kRegion + kRegion) << "block " << i << " runs past its region";
        // The whole object is written: a block that overlapped another
        // would spoil it.
        std::memset(block, static_cast<int>(i % 251), ObjectSize);
        blocks.push_back(block);
    }
    std::set<std::uintptr_t> regions;
    for (std::size_t i = 0; i < count; ++i) {
        const auto start = reinterpret_cast<std::uintptr_t>(blocks[i]);
        EXPECT_EQ(0u, start % Slabs::kLine) << "block " << i;
        regions.insert(start / kRegion * kRegion);
        const unsigned char want = static_cast<unsigned char>(i % 251);
        EXPECT_TRUE(std::all_of(blocks[i], blocks[i] + ObjectSize, [&](unsigned char c) { return c == want; }))
            << "block " << i;
    }
    EXPECT_EQ((count + kPerRegion - 1) / kPerRegion, regions.size());
    std::vector<std::uintptr_t> starts;
    for (unsigned char* b : blocks) starts.push_back(reinterpret_cast<std::uintptr_t>(b));
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 1; i < starts.size(); ++i) ASSERT_GE(starts[i] - starts[i - 1], Slabs::kBlock);

    // Every other block freed (across the regions), then as many taken:
    // exactly the ones freed come back.
    std::set<const void*> freed, again;
    for (std::size_t i = 0; i < count; i += 2) {
        freed.insert(blocks[i]);
        Slabs::Give(blocks[i]);
    }
    for (std::size_t i = 0; i < freed.size(); ++i) again.insert(Slabs::Take());
    EXPECT_EQ(freed, again);
}

struct ManyButtonsOwner;
struct LargeObjectOwner;

TEST(ButtonBlocks, BlocksPastOneRegionLieWholeInTheirRegionsAndFreedOnesAreTakenAgain)
{
    // Buttons: 28 slabs to a region, so the blocks reach into a second and
    // a third region.
    using ButtonSlabs = CBlockSlabs<ManyButtonsOwner, sizeof(CQ7Button)>;
    static_assert(CBlockRegions::kRegion / (ButtonSlabs::kBlock * ButtonSlabs::kPerSlab) * ButtonSlabs::kPerSlab <
                  2 * 1800);
    {
        SCOPED_TRACE("button size");
        CheckBlocksOverRegions<ManyButtonsOwner, sizeof(CQ7Button)>(2 * 1800);
    }
    // A large object: one slab to a region, whose tail stays unused.
    constexpr std::size_t kLarge = 20 * 1024;
    using LargeSlabs = CBlockSlabs<LargeObjectOwner, kLarge>;
    static_assert(CBlockRegions::kRegion % (LargeSlabs::kBlock * LargeSlabs::kPerSlab) != 0);
    {
        SCOPED_TRACE("large objects");
        CheckBlocksOverRegions<LargeObjectOwner, kLarge>(3 * LargeSlabs::kPerSlab + 5);
    }
}

}  // namespace
