// Drives the transfer fuzz entries over their seeds and mutations of them,
// without libFuzzer: byte changes, cuts, bytes put in or taken out.
#include "fuzz/TransferFuzz.cpp"
#include "fuzz/TransferSeeds.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using TransferSeeds::Bytes;

// Applies one to four changes, each on the result of the one before. The position lies inside the
// data, or is 0 once the data is empty, which insertion and doubling can still take.
Bytes Mutate(const Bytes& seed, std::mt19937& random)
{
    Bytes s = seed;
    for (int step = 1 + static_cast<int>(random() % 4); step > 0; --step) {
        const std::size_t at = s.empty() ? 0 : random() % s.size();
        switch (random() % 6) {
        case 0:
            if (!s.empty()) s[at] = static_cast<std::uint8_t>(random());
            break;
        case 1: s.resize(at); break;
        case 2: s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
        case 3:
            if (!s.empty()) s.erase(s.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 4:
            // The literal holds six characters, the last two a backslash and the digit 0, so the
            // terminator is never picked.
            if (!s.empty()) s[at] = "|/\n.\\0"[random() % 6];
            break;
        default: {
            // The tail is copied first because a vector cannot insert a range of itself. "abcd" at
            // position 2 becomes "abcdcd".
            const Bytes copy(s.begin() + static_cast<std::ptrdiff_t>(at), s.end());
            s.insert(s.end(), copy.begin(), copy.end());
            break;
        }
        }
    }
    return s;
}

// The unchanged seeds run first, so a failure there is reported under the seed's name before any
// mutant is tried.
template <class Entry>
void Drive(const std::vector<TransferSeeds::Seed>& seeds, Entry entry, int rounds)
{
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        ASSERT_EQ(entry(bytes.data(), bytes.size()), 0);
    }
    ASSERT_EQ(entry(nullptr, 0), 0);
    // The fixed seed gives the same mutants on each run, so a reported round number can be
    // reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < rounds; ++round) {
        const Bytes mutant = Mutate(seeds[random() % seeds.size()].second, random);
        ASSERT_EQ(entry(mutant.data(), mutant.size()), 0) << "round " << round;
    }
}

}  // namespace

TEST(TransferFuzzDrive, TheManifestReaderKeepsItsBounds)
{
    Drive(TransferSeeds::ManifestSeeds(), TransferFuzz::RunManifestInput, 3000);
}

TEST(TransferFuzzDrive, TheVersionReaderFailsCleanly)
{
    Drive(TransferSeeds::VersionSeeds(), TransferFuzz::RunVersionInput, 2000);
}

TEST(TransferFuzzDrive, TheListingAssemblerKeepsItsBounds)
{
    Drive(TransferSeeds::ListingSeeds(), TransferFuzz::RunListingInput, 3000);
}
