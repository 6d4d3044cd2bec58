/*
 * Feeds hand-built listing records to CTransferListing and checks the tree, the refusals and the
 * limit on folder depth. A listing is started on a root, then each level is begun and given
 * entries until one completes it, and NextLevel tells whether a folder is left to list. The tests
 * pass the header once, in the first level, and its block size serves the whole listing.
 */
#include "comm/SHCLPMessage.h"
#include "transfer/CTransferListing.h"

#include <gtest/gtest.h>

#include <cstring>

using CommLink::WriteHost16;
using CommLink::WriteHost32;

namespace {

using Data = std::vector<std::uint8_t>;

// Only the block size at offset 4 and the free blocks at offset 12 are set; the rest stays zero.
Data Header(std::uint32_t blockSize, std::uint32_t freeBlocks)
{
    Data d(276, 0);
    WriteHost32(d.data() + 4, blockSize);
    WriteHost32(d.data() + 12, freeBlocks);
    return d;
}

// The name field starts at offset 19 and takes 260 bytes, which fills the 279 of the record. A
// name of 260 characters therefore has no terminator, and a shorter one ends in the zeros already
// there.
Data Entry(const std::string& name, bool directory, std::uint16_t number, std::uint16_t count, std::uint32_t size)
{
    Data d(279, 0);
    WriteHost32(d.data(), directory ? 1 : 0);
    WriteHost16(d.data() + 4, count);
    WriteHost16(d.data() + 6, number);
    WriteHost32(d.data() + 8, size);
    std::memcpy(d.data() + 19, name.data(), std::min<std::size_t>(name.size(), 260));
    return d;
}

}  // namespace

TEST(TransferListing, BuildsTheTreeLevelByLevelAndSkipsSystemAndDotFolders)
{
    CTransferListing listing;
    STransferListingRoot root;
    listing.Start("R/", root);
    EXPECT_EQ(listing.BeginLevel(), "R/");
    EXPECT_EQ(listing.OnHeader(Header(512, 1000).data()), CTransferListing::kTaken);
    // Taken means that the entry's number was accepted, not that it is kept: this one does not
    // appear among the three root entries below.
    EXPECT_EQ(listing.OnEntry(Entry("R/.", true, 1, 5, 0).data()), CTransferListing::kTaken);
    EXPECT_EQ(listing.OnEntry(Entry("R/sub", true, 2, 5, 0).data()), CTransferListing::kTaken);
    EXPECT_EQ(listing.OnEntry(Entry("R/sub", true, 2, 5, 0).data()), CTransferListing::kIgnored);  // repeated
    EXPECT_EQ(listing.OnEntry(Entry("R/__SYSTEM", true, 3, 5, 0).data()), CTransferListing::kTaken);
    // A file whose name merely begins like the skipped folder's is kept.
    EXPECT_EQ(listing.OnEntry(Entry("R/__SYSTEM2", false, 4, 5, 0).data()), CTransferListing::kTaken);
    // Number 5 of 5 closes the level. At 512 bytes a block, 1025 bytes need three blocks, as two
    // hold only 1024.
    EXPECT_EQ(listing.OnEntry(Entry("R/a.xml", false, 5, 5, 1025).data()), CTransferListing::kLevelComplete);
    ASSERT_TRUE(listing.NextLevel());
    EXPECT_EQ(listing.BeginLevel(), "R/sub");
    // A count of 0 is how an empty folder reports itself, and it completes the level without
    // adding an entry.
    EXPECT_EQ(listing.OnEntry(Entry("", false, 0, 0, 0).data()), CTransferListing::kLevelComplete);  // empty
    // R/sub was the only folder to descend into; the dot and system folders were not queued.
    EXPECT_FALSE(listing.NextLevel());
    listing.Finish();
    EXPECT_EQ(listing.OnEntry(Entry("R/late", false, 1, 1, 0).data()), CTransferListing::kIgnored);

    ASSERT_EQ(root.entries.size(), 3u);
    EXPECT_EQ(root.entries[0]->m_name, "R/sub");
    EXPECT_EQ(root.entries[1]->m_name, "R/__SYSTEM2");
    EXPECT_EQ(root.entries[2]->m_blocks, 3u);
    EXPECT_EQ(root.blockSize, 512u);
    EXPECT_EQ(root.freeBlocks, 1000u);
}

TEST(TransferListing, RefusesWhatTheDeviceMayNotReport)
{
    struct Row {
        const char* name;
        std::uint32_t blockSize;
        std::vector<Data> entries;
        std::string error;  // empty: the level completes
    };
    // "R/" and 258 letters make 260 characters, so the name fills its field to the last byte.
    const std::string longName = "R/" + std::string(258, 'n');
    const std::vector<Row> rows = {
        {"gap", 512, {Entry("R/a", false, 1, 3, 1), Entry("R/c", false, 3, 3, 1)},
         "The device's directory listing arrived out of order."},
        {"last entry", 512, {Entry("R/a", false, 1, 1, 1)}, ""},
        {"number above count", 512, {Entry("R/a", false, 2, 1, 1)},
         "The device's directory listing arrived out of order."},
        {"outside", 512, {Entry("Other/a", false, 1, 1, 1)},
         "The device listed a path outside the folder being listed: Other/a"},
        {"climbing", 512, {Entry("R/../etc", false, 1, 1, 1)},
         "The device listed a path outside the folder being listed: R/../etc"},
        {"backslash", 512, {Entry("R/a\\b", false, 1, 1, 1)},
         "The device listed a path outside the folder being listed: R/a\\b"},
        {"too long", 512, {Entry(longName, false, 1, 1, 1)},
         "The device listed a path outside the folder being listed: " + longName},
        {"block size 0", 0, {Entry("R/a", false, 1, 1, 1)}, "Device reported a block size of 0."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTransferListing listing;
        STransferListingRoot root;
        listing.Start("R/", root);
        listing.BeginLevel();
        listing.OnHeader(Header(row.blockSize, 10).data());
        CTransferListing::EResult last = CTransferListing::kIgnored;
        // Only the last result is kept. In the "gap" row entry 1 passes and entry 3 fails because
        // 2 is absent.
        for (const Data& entry : row.entries) last = listing.OnEntry(entry.data());
        if (row.error.empty()) {
            EXPECT_EQ(last, CTransferListing::kLevelComplete);
            continue;
        }
        EXPECT_EQ(last, CTransferListing::kFailed);
        EXPECT_EQ(listing.Error(), row.error);
        EXPECT_FALSE(listing.NextLevel());
    }
}

// Each level holds a single folder, entry 1 of 1, so each accepted entry completes its level and
// opens the next. After 100 rounds the path would have 201 characters, still within the name
// field, so the refusal comes from the depth and not from the length. The loop bound only keeps
// the test finite.
TEST(TransferListing, CapsFolderLevels)
{
    CTransferListing listing;
    STransferListingRoot root;
    listing.Start("R", root);
    listing.BeginLevel();
    listing.OnHeader(Header(512, 10).data());
    std::string path = "R";
    CTransferListing::EResult result = CTransferListing::kTaken;
    for (int level = 0; level < 100 && result != CTransferListing::kFailed; ++level) {
        path += "/d";
        result = listing.OnEntry(Entry(path, true, 1, 1, 0).data());
        if (result == CTransferListing::kLevelComplete) {
            ASSERT_TRUE(listing.NextLevel());
            listing.BeginLevel();
        }
    }
    EXPECT_EQ(result, CTransferListing::kFailed);
    EXPECT_EQ(listing.Error(), "The device listed more folder levels than can be transferred.");
}
