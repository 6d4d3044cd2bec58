// Runs the archive edit fuzz entry over damaged archives and edit scripts,
// so that the suite exercises the write paths over damage without libFuzzer:
// every member not edited keeps its bytes, every member written reads back.
#include "fuzz/ArchiveEditFuzz.cpp"

#include "RawArchive.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <random>

using namespace RawArchiveLayout;

// Each round hands RunInput one buffer: a possibly damaged archive, then up to 23 random script
// bytes, then one byte with their number.
TEST(ArchiveEditFuzzTest, EditsOfDamagedArchivesKeepEveryOtherMember)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    const std::string path = tmp.File("seed.zu5");
    {
        CFSFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
        for (int i = 0; i < 6; ++i) {
            const std::string data(300 + 900 * i, static_cast<char>('a' + i));
            ASSERT_TRUE(f.AddData("m" + std::to_string(i) + ".xml", reinterpret_cast<const std::uint8_t*>(data.data()),
                                  data.size()));
        }
        // Deleting a member from the middle leaves free blocks between used ones, so later edits
        // have a hole to fill.
        ASSERT_TRUE(f.Delete("m2.xml"));
    }
    const std::vector<std::uint8_t> seed = ReadAll(path);
    // The fixed seed makes every run repeat the same rounds, so the round number in a failure is
    // enough to find the input again.
    std::mt19937 random(4242);
    const std::uint32_t interesting[] = {0, 1, 2, 3, 5, 7, 9, 12, 511, 512, 4096, 0xFFFFFFFF};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> b = seed;
        // Zero to three hits; with zero the script runs on a sound archive.
        const int damage = static_cast<int>(random() % 4);
        for (int e = 0; e < damage; ++e) {
            const std::size_t block = random() % RawArchive(b).Blocks();
            switch (random() % 4) {
            // Eight bitmap bytes cover blocks 0 to 63, enough for all blocks of the seed.
            case 0: b[BlockAt(0) + 14 + random() % 8] = static_cast<std::uint8_t>(random()); break;  // bitmap
            case 1: PutU32(b, BlockAt(static_cast<std::uint32_t>(block)) + 8, interesting[random() % std::size(interesting)]); break;
            // Offset 272 is the first-block field only in a directory block; in a data block the
            // same write alters content.
            case 2: PutU32(b, BlockAt(static_cast<std::uint32_t>(block)) + 14 + 272, interesting[random() % std::size(interesting)]); break;
            default: b[BlockAt(static_cast<std::uint32_t>(block)) + random() % 526] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
            }
        }
        const std::size_t steps = random() % 24;
        for (std::size_t i = 0; i < steps; ++i) b.push_back(static_cast<std::uint8_t>(random()));
        b.push_back(static_cast<std::uint8_t>(steps));
        SCOPED_TRACE(round);
        ASSERT_EQ(ArchiveEditFuzz::RunInput(b.data(), b.size()), 0);
    }
}
