// Drives the two controller-protocol fuzz entries over their seeds and over
// mutations of them, without libFuzzer: byte changes, cuts, bytes put in
// or taken out, packet starts and oversize lengths written anywhere.
#include "fuzz/HCLPConnectionFuzz.cpp"
#include "fuzz/HCLPMessageFuzz.cpp"
#include "fuzz/HCLPSeeds.h"
#include "fuzz/HCLProtocolFuzz.cpp"
#include "fuzz/VHMControllerFuzz.cpp"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Mutate(const Bytes& seed, std::mt19937& random)
{
    Bytes s = seed;
    for (int step = 1 + static_cast<int>(random() % 4); step > 0; --step) {
        const std::size_t at = s.empty() ? 0 : random() % s.size();
        switch (random() % 7) {
        case 0:
            if (!s.empty()) s[at] = static_cast<std::uint8_t>(random());
            break;
        case 1: s.resize(at); break;
        case 2: s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
        case 3:
            if (!s.empty()) s.erase(s.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 4:
            if (!s.empty()) s[at] = (random() % 2) ? 2 : 4;
            break;
        case 5:
            // A length field somewhere: large, small or zero.
            if (at + 1 < s.size()) {
                const std::uint16_t length = static_cast<std::uint16_t>(random() % 3 == 0 ? random() : random() % 64);
                s[at] = static_cast<std::uint8_t>(length >> 8);
                s[at + 1] = static_cast<std::uint8_t>(length);
            }
            break;
        default: {
            const Bytes copy(s.begin() + static_cast<std::ptrdiff_t>(at), s.end());
            s.insert(s.end(), copy.begin(), copy.end());
            break;
        }
        }
    }
    return s;
}

template <class Entry>
void Drive(const char* name, const std::vector<HCLPSeeds::Seed>& seeds, Entry entry, int rounds)
{
    for (const HCLPSeeds::Seed& seed : seeds) {
        SCOPED_TRACE(seed.first);
        ASSERT_EQ(entry(seed.second.data(), seed.second.size()), 0);
    }
    ASSERT_EQ(entry(nullptr, 0), 0);
    std::mt19937 random(20260068u);
    RavlinTestSupport::FuzzMutantKeeper keeper(name);
    for (int round = 0; round < rounds; ++round) {
        const Bytes input = Mutate(seeds[random() % seeds.size()].second, random);
        keeper.Keep(static_cast<std::size_t>(round), input.data(), input.size());
        ASSERT_EQ(entry(input.data(), input.size()), 0) << "round " << round;
    }
}

TEST(HCLPFuzzDriveTest, TheProtocolTakesMutatedStreamsSoundly)
{
    Drive("hclp-protocol", HCLPSeeds::ProtocolSeeds(), HCLProtocolFuzz::RunInput, 1000);
}

TEST(HCLPFuzzDriveTest, EveryMessageParserTakesMutatedPacketsSoundly)
{
    Drive("hclp-message", HCLPSeeds::MessageSeeds(), HCLPMessageFuzz::RunInput, 2000);
}

TEST(HCLPFuzzDriveTest, AnOpenedConnectionTakesMutatedStreamsSoundly)
{
    Drive("hclp-connection", HCLPConnectionFuzz::Seeds(), HCLPConnectionFuzz::RunInput, 1500);
}

TEST(VHMFuzzDriveTest, TheVirtualControllerTakesMutatedPacketsSoundly)
{
    // Each packet behind a connection id and an announced length: its own
    // size, a longer one and a shorter one (the fuzz target's seeds).
    Drive("vhm-controller", VHMControllerFuzz::Seeds(), VHMControllerFuzz::RunInput, 1000);
}

}  // namespace
