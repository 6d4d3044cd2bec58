/*
 * Feeds the archive container both damaged and sound files. The first test builds one archive
 * through CFSFile, confirms it with the separate RawArchive checker, then hands mutated copies and
 * random bytes to the fuzz entry point. The entry point's result is ignored there: coming back
 * from the call is the pass. The second test takes stored seed files through the checker, the
 * entry point and CFSFile in turn, and compares what CFSFile reads with contents spelled out in a
 * table.
 */
#include "storage/CFSFile.h"

#include "RawArchive.h"
#include "support/ScopedTempFolder.h"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

using namespace RawArchiveLayout;

// Runs the fuzz entry point over a few thousand mutations of a sound archive
// (byte changes, link and length words set to chosen values, cuts, repeats),
// so that the suite exercises it without libFuzzer.
TEST(ArchiveFuzzTest, MutatedArchivesNeverCrashOrHang)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    const std::string path = tmp.File("seed.zu5");
    {
        // The inner scope destroys f before the file is read back, so ReadAll works on a closed
        // archive. Member lengths are 200, 900, 1600, 2300 and 3000 bytes, some shorter than one
        // 526-byte block and some longer, and the deletion takes out a member that lies between
        // others.
        CFSFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
        for (int i = 0; i < 5; ++i) {
            const std::string data(200 + 700 * i, static_cast<char>('a' + i));
            ASSERT_TRUE(f.AddData("m" + std::to_string(i) + ".xma", reinterpret_cast<const std::uint8_t*>(data.data()),
                                  data.size()));
        }
        ASSERT_TRUE(f.Delete("m1.xma"));
    }
    const std::vector<std::uint8_t> seed = ReadAll(path);
    ASSERT_EQ(RawArchive(seed).Check(), "");
    // The fixed start value gives the same series of edits on each run, so a failing round can be
    // repeated by its number.
    std::mt19937 random(12345);
    const std::uint32_t interesting[] = {0, 1, 2, 3, 5, 511, 512, 513, 4096, 0x7FFFFFFF, 0xFFFFFFFF};
    RavlinTestSupport::FuzzMutantKeeper keeper("archive");
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> b = seed;
        const int edits = 1 + static_cast<int>(random() % 4);
        // A cut at offset 0 empties the buffer; stopping then keeps the modulo below from dividing
        // by zero.
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const std::size_t at = random() % b.size();
            switch (random() % 6) {
            case 0: b[at] = static_cast<std::uint8_t>(random()); break;
            case 1: b[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
            case 2: {
                // A field of a block header or directory entry.
                const std::size_t block = (at - std::min<std::size_t>(at, 12)) / 526;
                // Twelve bytes of file header come first, then blocks of 526. For at = 600 the
                // block is (600 - 12) / 526 = 1, whose fields start at 12 + 526 = 538. For at
                // below 12 the min gives block 0 instead of a wrapped subtraction.
                const std::size_t offsets[] = {0, 4, 8, 12, 14 + 272, 14 + 276, 14 + 280};
                const std::size_t field = 12 + 526 * block + offsets[random() % 7];
                const std::uint32_t v = interesting[random() % std::size(interesting)];
                if (field + 4 <= b.size()) PutU32(b, field, v);
                break;
            }
            case 3: b.resize(at); break;
            case 4: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(at, 600))); break;
            default: PutU32(b, 8, interesting[random() % std::size(interesting)]); break;
            }
        }
        // Handed over before the call, so the keeper already has the input if the entry point
        // brings the process down.
        keeper.Keep(static_cast<std::size_t>(round), b.data(), b.size());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    // Plain random files too.
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> b(random() % 3000);
        for (auto& c : b) c = static_cast<std::uint8_t>(random());
        if (b.size() >= 8 && round % 2 == 0) std::copy(seed.begin(), seed.begin() + 8, b.begin());
        // Numbering goes on from 3000 because the first loop used 0 to 2999.
        keeper.Keep(static_cast<std::size_t>(3000 + round), b.data(), b.size());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
}

// The seed corpus is written by a script from the layout rules alone: the
// container must read it as the script meant it, and the fuzz entry point
// must take every seed.
TEST(ArchiveFuzzTest, ReadsTheIndependentlyWrittenSeeds)
{
    const std::string folder = std::string(RVL_SOURCE_DIR) + "/fuzz/corpus/archive/";
    const std::string xml = "<?xml version='1.0' encoding='UTF-8'?><root><page>Main</page></root>";
    std::string page;
    for (int i = 0; i < 40; ++i) page += xml;
    std::string logo;
    // Gives 1280 bytes holding each byte value five times, zero included, so the comparison below
    // has to go by length and not by a terminator.
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 256; ++c) logo.push_back(static_cast<char>(c));
    struct Row {
        const char* file;
        std::vector<std::pair<std::string, std::string>> members;
    };
    const std::vector<Row> rows = {
        {"empty.zu5", {}},
        {"one_small_member.zu5", {{"prj.xma", xml}}},
        {"empty_member.zu5", {{"blank.txt", ""}}},
        {"multi_block_members.zu5", {{"logo.png", logo}, {"page1.xma", page}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::vector<std::uint8_t> bytes = ReadAll(folder + row.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(RawArchive(bytes).Check(), "");
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        CFSFile f;
        ASSERT_TRUE(f.Open(folder + row.file, CFile::modeRead | CFile::shareDenyNone));
        std::vector<const FSFileEntry*> entries;
        f.List("", entries);
        // Asserted before the loop, which indexes row.members by the number of entries found and
        // expects the same order.
        ASSERT_EQ(entries.size(), row.members.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->name, row.members[i].first);
            std::unique_ptr<std::uint8_t[]> data;
            std::uint32_t length = 0;
            ASSERT_TRUE(f.ReadData(entries[i]->name, data, length));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), length), row.members[i].second);
        }
    }
}
