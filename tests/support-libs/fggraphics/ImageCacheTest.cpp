/*
 * Writes tiny PNG files into a scratch folder, asks the image cache for them by path, and checks
 * the image count and the byte total after each step. An image costs width × height × 3 bytes, or
 * × 4 with alpha, and that total is weighed against the budget to decide what is evicted. The
 * tests depend on the order of their calls, because eviction is first in, first out and each step
 * starts from what the previous one left behind. Budgets set by a call, taken from saved
 * preferences and used by default are all exercised.
 */
#include "support-libs/fggraphics/CImageCache.h"

#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

using namespace ImageFileFixtures;

namespace {

class ImageCacheTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body, so the tests may rely on all
    // three files existing. The third file costs 3 × 1 × 3 = 9 bytes.
    void SetUp() override
    {
        // 2 × 2 with alpha: 16 bytes cached; 1 × 1 without: 3 bytes.
        ASSERT_TRUE(WritePng(folder.File("Alpha.png"), 2, 2, 4, std::vector<std::uint8_t>(16, 200)));
        ASSERT_TRUE(WritePng(folder.File("dot.png"), 1, 1, 3, {1, 2, 3}));
        ASSERT_TRUE(WritePng(folder.File("wide.png"), 3, 1, 3, std::vector<std::uint8_t>(9, 5)));
    }
    // Declared before the cache, so the cache is destroyed first, while the folder still exists.
    // GoogleTest builds a new fixture for each test, so no test sees images cached by another.
    ScratchFolder folder;
    CImageCache cache;
};

}  // namespace

TEST_F(ImageCacheTest, FindsOnePathInAnyLetterCase)
{
    CImageDef* first = nullptr;
    ASSERT_EQ(cache.GetImage(folder.File("Alpha.png"), &first), S_OK);
    ASSERT_NE(first, nullptr);
    CImageDef* second = nullptr;
    // The same path in other letter case must yield the same object, still counted once, and keep
    // the spelling of the first request.
    ASSERT_EQ(cache.GetImage(folder.File("ALPHA.PNG"), &second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetFileName(), folder.File("Alpha.png"));
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.GetTotal(), 16);

    unsigned char* colour = nullptr;
    unsigned char* alpha = nullptr;
    std::int32_t w = 0, h = 0;
    ASSERT_EQ(first->GetPixels(&colour, &alpha, &w, &h), S_OK);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    ASSERT_NE(alpha, nullptr);
    // Every source byte is 200, so the last of the four alpha values is 200 whatever the row
    // order.
    EXPECT_EQ(alpha[3], 200);
    EXPECT_EQ(first->GetPixels(nullptr, &alpha, &w, &h), E_INVALIDARG);
    // Bytes above 0x7F are folded too, and not by one fixed offset: 0xC4 becomes 0xE4 (0x20
    // higher) but 0x8A becomes 0x9A (0x10 higher).
    EXPECT_EQ(CImageCache::LowerCase("AbC\xC4\x8A"), "abc\xE4\x9A");
}

TEST_F(ImageCacheTest, EvictsFirstInFirstOutWithinTheBudget)
{
    EXPECT_EQ(cache.GetCapacity(), 8000000);
    ASSERT_EQ(cache.SetCapacity(16), S_OK);
    CImageDef* image = nullptr;
    ASSERT_EQ(cache.GetImage(folder.File("Alpha.png"), &image), S_OK);  // exactly the budget: kept
    EXPECT_EQ(cache.GetCount(), 1u);
    // 16 + 3 = 19 is over the budget of 16, so the older image is dropped and only the 3 new bytes
    // are counted.
    ASSERT_EQ(cache.GetImage(folder.File("dot.png"), &image), S_OK);  // 3 more bytes: the first goes
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.GetTotal(), 3);
    ASSERT_EQ(cache.GetImage(folder.File("wide.png"), &image), S_OK);  // 3 + 9 fit
    EXPECT_EQ(cache.GetTotal(), 12);

    // Larger than the whole budget: cached after everything else went.
    ASSERT_EQ(cache.SetCapacity(10), S_OK);
    // The 16 bytes can't fit into 10 even with an empty cache. The two older images go, yet the
    // load still succeeds and the total ends above the budget.
    ASSERT_EQ(cache.GetImage(folder.File("Alpha.png"), &image), S_OK);
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.GetTotal(), 16);
    EXPECT_EQ(cache.SetCapacity(-1), E_INVALIDARG);
}

TEST_F(ImageCacheTest, RemovesClearsAndRetriesFailedLoads)
{
    CImageDef* image = nullptr;
    ASSERT_EQ(cache.GetImage(folder.File("Alpha.png"), &image), S_OK);
    ASSERT_EQ(cache.GetImage(folder.File("dot.png"), &image), S_OK);
    // Removing a path that was not cached counts as success and leaves 16 + 3 = 19 bytes.
    EXPECT_EQ(cache.RemoveImage(folder.File("other.png")), S_OK);
    EXPECT_EQ(cache.GetTotal(), 19);
    EXPECT_EQ(cache.RemoveImage(folder.File("ALPHA.png")), S_OK);
    EXPECT_EQ(cache.GetTotal(), 3);
    EXPECT_EQ(cache.GetCount(), 1u);
    // Clear returns E_FAIL although it empties the cache, the same result EvictOldest gives below
    // when there is nothing left to evict. The return value therefore does not tell whether
    // clearing worked.
    EXPECT_EQ(cache.Clear(), E_FAIL);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.GetTotal(), 0);
    EXPECT_EQ(cache.EvictOldest(), E_FAIL);

    // A marker address that is only compared, never dereferenced. It shows that a failed load
    // leaves the caller's pointer as it was.
    CImageDef* untouched = reinterpret_cast<CImageDef*>(0x1);
    const std::string late = folder.File("late.png");
    EXPECT_EQ(cache.GetImage(late, &untouched), E_FAIL);
    EXPECT_EQ(untouched, reinterpret_cast<CImageDef*>(0x1));
    // The failure itself is not remembered, which is what lets the same path load once the file
    // has been written.
    EXPECT_EQ(cache.GetCount(), 0u);
    ASSERT_TRUE(WritePng(late, 1, 1, 3, {9, 9, 9}));
    EXPECT_EQ(cache.GetImage(late, &image), S_OK);  // tried again, now found
    EXPECT_EQ(cache.GetImage("", &image), E_FAIL);
    EXPECT_EQ(cache.GetImage(late, nullptr), E_INVALIDARG);
}

namespace {

// The saved preferences as the preferences store would answer.
class SavedBudget : public IImageCachePreferences {
public:
    explicit SavedBudget(std::int32_t bytes) : m_bytes(bytes) {}
    std::int32_t GetImageCacheSize() const override { return m_bytes; }

private:
    std::int32_t m_bytes;
};

}  // namespace

TEST_F(ImageCacheTest, TakesItsBudgetFromTheSavedPreferenceWhenCreated)
{
    struct Row {
        const char* what;
        bool hasPreferences;
        std::int32_t saved;
        std::int32_t capacity;
    };
    // Zero is kept as a real budget, and only negative values fall back to 8000000. In the last
    // row 0x80000000 is 2147483648, which becomes -2147483648 in 32 signed bits and so takes the
    // fallback.
    const std::vector<Row> rows = {
        {"no preferences", false, 0, 8000000},
        {"the store's default", true, 8388608, 8388608},
        {"a small budget", true, 16, 16},
        {"zero", true, 0, 0},
        {"negative (not usable)", true, -1, 8000000},
        {"2 GB read back as negative", true, static_cast<std::int32_t>(0x80000000u), 8000000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SavedBudget saved(row.saved);
        // The preferences object is declared first and so outlives the cache that was given its
        // address.
        CImageCache made(row.hasPreferences ? &saved : nullptr);
        EXPECT_EQ(made.GetCapacity(), row.capacity);
    }

    // The applied budget governs eviction: 16 bytes hold the 2 × 2 image with
    // alpha, and the next 3 bytes push it out.
    const SavedBudget saved(16);
    CImageCache small(&saved);
    CImageDef* image = nullptr;
    ASSERT_EQ(small.GetImage(folder.File("Alpha.png"), &image), S_OK);
    ASSERT_EQ(small.GetImage(folder.File("dot.png"), &image), S_OK);
    EXPECT_EQ(small.GetCount(), 1u);
    EXPECT_EQ(small.GetTotal(), 3);
}

TEST_F(ImageCacheTest, KeepsAnImageOfExactlyTheDefaultBudgetAndOneLargerThanIt)
{
    // 2000 × 1000 with alpha: 8,000,000 bytes, not more than the budget.
    ASSERT_TRUE(WritePng(folder.File("big.png"), 2000, 1000, 4, std::vector<std::uint8_t>(2000 * 1000 * 4, 60)));
    CImageDef* image = nullptr;
    ASSERT_EQ(cache.GetImage(folder.File("big.png"), &image), S_OK);
    EXPECT_EQ(cache.GetTotal(), 8000000);
    EXPECT_EQ(cache.GetCount(), 1u);
    ASSERT_EQ(cache.GetImage(folder.File("dot.png"), &image), S_OK);  // 3 more bytes: the big one goes first
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.GetTotal(), 3);

    // 3000 × 1000 without alpha: 9,000,000 bytes, cached alone above the budget.
    ASSERT_TRUE(WritePng(folder.File("huge.png"), 3000, 1000, 3, std::vector<std::uint8_t>(3000 * 1000 * 3, 60)));
    ASSERT_EQ(cache.GetImage(folder.File("huge.png"), &image), S_OK);
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.GetTotal(), 9000000);
    // The total may exceed the capacity when one oversized image is held alone, so total <=
    // capacity is not an invariant of the cache.
    EXPECT_GT(cache.GetTotal(), cache.GetCapacity());
}
