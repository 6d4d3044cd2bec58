/*
 * Puts glyphs into a GfCache and checks which ones it evicts, and how it counts bytes, nodes and
 * lookups. Each TrackedGlyph writes its id into a std::set held by the test when it is destroyed,
 * so an eviction becomes visible as an id in that set. The set is declared before the cache in
 * each test, because glyphs still cached at the end of the test report to it as well.
 */
#include "platform/Trace.h"
#include "support-libs/fggraphics/GfCache.h"
#include "support-libs/fggraphics/GfGlyph.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A glyph that records its deletion.
class TrackedGlyph : public GfGlyph {
public:
    explicit TrackedGlyph(int id, std::set<int>* deleted) : id(id), deleted(deleted) {}
    ~TrackedGlyph() override
    {
        if (deleted) deleted->insert(id);
    }
    int id;
    std::set<int>* deleted;
};

using Cache = GfCache<GfGlyph>;

std::unique_ptr<GfGlyph> Tracked(int id, std::set<int>* deleted = nullptr)
{
    return std::make_unique<TrackedGlyph>(id, deleted);
}

}  // namespace

TEST(GlyphCacheTest, OversizeNodeEmptiesTheCacheAndStaysAlone)
{
    std::set<int> deleted;
    Cache cache(131072, "Font Glyph");
    ASSERT_TRUE(cache.insert(1, Tracked(1, &deleted), 1000));
    ASSERT_TRUE(cache.insert(2, Tracked(2, &deleted), 1000));
    ASSERT_TRUE(cache.insert(3, Tracked(3, &deleted), 131072));
    // The block is exactly as large as the limit (131072 / 1024 = 128K), so equality already
    // counts as oversize.
    EXPECT_STREQ(LastTraceText(), "GfCache::insert cache[Font Glyph] block=128K > max=128K");
    EXPECT_EQ(deleted, (std::set<int>{1, 2}));
    EXPECT_EQ(cache.nodeCount(), 1);
    EXPECT_EQ(cache.usedBytes(), 131072);
    ASSERT_NE(cache.find(3), nullptr);
    EXPECT_EQ(cache.find(3)->key, 3);
    EXPECT_EQ(cache.find(3)->byteSize, 131072);
    // The next insertion makes room by evicting it.
    ASSERT_TRUE(cache.insert(4, Tracked(4, &deleted), 100));
    EXPECT_TRUE(deleted.count(3));
    EXPECT_EQ(cache.usedBytes(), 100);

    EXPECT_FALSE(cache.insert(5, nullptr, 10));
    EXPECT_EQ(cache.nodeCount(), 1);
}

TEST(GlyphCacheTest, NodeCapEvictsTheLeastRecentlyUsed)
{
    std::set<int> deleted;
    Cache cache(0x7fffffff, "Font Glyph");
    // 4000 x 96 = 384000 bytes is far below the byte limit, which leaves the node count as the
    // limit that evicts here.
    for (int k = 0; k < 4000; ++k) ASSERT_TRUE(cache.insert(k, Tracked(k, &deleted), 96));
    EXPECT_EQ(cache.nodeCount(), 4000);
    EXPECT_EQ(cache.maxNodes(), 4000);
    // Node 0 was looked up, so node 1 is now the oldest, then node 2.
    ASSERT_NE(cache.find(0), nullptr);
    ASSERT_TRUE(cache.insert(5000, Tracked(5000, &deleted), 96));
    EXPECT_EQ(deleted, (std::set<int>{1}));
    EXPECT_EQ(cache.nodeCount(), 4000);
    // These 3998 insertions push out keys 2 to 3999. With key 1 that makes 3999 deletions, and
    // keys 0 and 5000 stay beside the new nodes.
    for (int k = 1; k <= 3998; ++k) ASSERT_TRUE(cache.insert(10000 + k, Tracked(10000 + k), 96));
    EXPECT_EQ(deleted.size(), 3999u);
    EXPECT_FALSE(deleted.count(0));  // evicted after all others that were not looked up
    ASSERT_TRUE(cache.insert(20000, Tracked(20000), 96));
    EXPECT_TRUE(deleted.count(0));
    EXPECT_FALSE(deleted.count(5000));
}

TEST(GlyphCacheTest, ByteCapReplacementAndRemoval)
{
    std::set<int> deleted;
    Cache cache(1000, "Font Glyph");
    ASSERT_TRUE(cache.insert(7, Tracked(1, &deleted), 300));
    // The ids differ from the keys so that the set tells which of two glyphs under the same key
    // was destroyed.
    ASSERT_TRUE(cache.insert(7, Tracked(2, &deleted), 400));  // same key: first one goes
    EXPECT_EQ(deleted, (std::set<int>{1}));
    EXPECT_EQ(cache.nodeCount(), 1);
    EXPECT_EQ(cache.usedBytes(), 400);
    EXPECT_EQ(static_cast<TrackedGlyph*>(cache.find(7))->id, 2);

    ASSERT_TRUE(cache.insert(8, Tracked(3, &deleted), 400));
    EXPECT_EQ(cache.fillPercent(), 80);
    ASSERT_TRUE(cache.insert(9, Tracked(4, &deleted), 300));  // 1100 > 1000: oldest (key 7) goes
    EXPECT_TRUE(deleted.count(2));
    EXPECT_EQ(cache.usedBytes(), 700);

    EXPECT_FALSE(cache.remove(42));
    EXPECT_EQ(cache.nodeCount(), 2);
    EXPECT_TRUE(cache.remove(8));
    EXPECT_EQ(cache.find(8), nullptr);
    EXPECT_EQ(cache.usedBytes(), 300);

    // 300 - 100000 would be negative; the count stops at 0. The 300 bytes are then added back to
    // match the remaining node.
    cache.addUsedBytes(-100000);
    EXPECT_EQ(cache.usedBytes(), 0);
    cache.addUsedBytes(300);

    cache.setMaxBytes(0);
    EXPECT_EQ(cache.nodeCount(), 0);
    EXPECT_EQ(cache.usedBytes(), 0);
    EXPECT_EQ(cache.fillPercent(), 100);
    EXPECT_TRUE(deleted.count(4));
}

TEST(GlyphCacheTest, HitRateCountsLookups)
{
    Cache cache(10000, "Font Glyph");
    EXPECT_EQ(cache.hitRate(), 100);
    ASSERT_TRUE(cache.insert(1, Tracked(1), 100));
    cache.find(1);
    cache.find(1);
    // A hit adds 1 to the score and a miss takes 1 away: 1 + 1 - 1 = 1, and 100 / 3 = 33.
    cache.find(2);  // score 1 of 3 lookups
    EXPECT_EQ(cache.hitRate(), 33);
    cache.find(2);
    cache.find(2);  // the score stays at 0
    EXPECT_EQ(cache.hitRate(), 0);
    cache.find(1);
    EXPECT_EQ(cache.hitRate(), 1 * 100 / 6);
    // Without the caps the rate would stay below 100: 3001 x 100 / 3006 = 99.
    for (int i = 0; i < 3000; ++i) cache.find(1);
    EXPECT_EQ(cache.hitRate(), 100);  // score and lookups both capped at 2048
    cache.clear();
    EXPECT_EQ(cache.hitRate(), 100);
    EXPECT_EQ(cache.nodeCount(), 0);
    cache.find(1);
    EXPECT_EQ(cache.hitRate(), 0);
}
