// Drives the IR fuzz entries over their generated seeds and mutations of
// them, without libFuzzer: byte changes, cuts, inserted and removed bytes,
// large lengths and swapped byte pairs. Every input must give an answer,
// never a crash or an allocation beyond what the input holds.
#include "fuzz/IRFuzz.cpp"
#include "fuzz/IRSeeds.h"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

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
            // A 32-bit length somewhere: huge or small.
            if (at + 3 < s.size()) {
                const std::uint32_t v = random() % 2 ? random() : random() % 64;
                for (int i = 0; i < 4; ++i) s[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
            break;
        default:
            if (at + 1 < s.size()) std::swap(s[at], s[at + 1]);
            break;
        }
    }
    return s;
}

template <class Entry>
void Drive(const char* name, const std::vector<IRSeeds::Seed>& seeds, Entry entry, int rounds)
{
    ASSERT_FALSE(seeds.empty());
    for (const IRSeeds::Seed& seed : seeds) {
        SCOPED_TRACE(seed.first);
        ASSERT_FALSE(seed.second.empty());
        ASSERT_EQ(entry(seed.second.data(), seed.second.size()), 0);
    }
    ASSERT_EQ(entry(nullptr, 0), 0);
    std::mt19937 random(7355u);
    RavlinTestSupport::FuzzMutantKeeper keeper(name);
    for (int round = 0; round < rounds; ++round) {
        const Bytes input = Mutate(seeds[random() % seeds.size()].second, random);
        keeper.Keep(static_cast<std::size_t>(round), input.data(), input.size());
        ASSERT_EQ(entry(input.data(), input.size()), 0) << "round " << round;
    }
}

}  // namespace

TEST(IRFuzzDrive, UffReaderAndConverterTakeMutatedFilesSoundly)
{
    // The seeds convert: they are whole code sets.
    for (const IRSeeds::Seed& seed : IRSeeds::UffSeeds()) {
        IR::CUffToIrlConverter converter;
        std::vector<std::uint8_t> irl;
        EXPECT_TRUE(converter.ConvertMemory(seed.second.data(), static_cast<std::uint32_t>(seed.second.size()), irl))
            << seed.first;
    }
    Drive("ir-uff", IRSeeds::UffSeeds(), IRFuzz::RunUffInput, 600);
}

TEST(IRFuzzDrive, IrlReaderTakesMutatedFilesSoundly)
{
    Drive("ir-irl", IRSeeds::IrlSeeds(), IRFuzz::RunIrlInput, 600);
}

TEST(IRFuzzDrive, DecompressorTakesMutatedStreamsSoundly)
{
    Drive("ir-pattern", IRSeeds::PatternSeeds(), IRFuzz::RunPatternInput, 600);
}
