// Drives the legacy IR learn fuzz entry over its generated seeds and
// mutations of them, without libFuzzer: byte changes, cuts, inserted and
// removed bytes and swapped pairs. Every stream must end in an answer, never
// a crash or a read outside the bytes delivered.
#include "fuzz/OmbusLearnFuzz.cpp"
#include "fuzz/OmbusLearnSeeds.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(OmbusLearnFuzzDrive, TheReceiverAndTheCodeSetBuildTakeMutatedStreamsSoundly)
{
    struct SRestorePause {
        ~SRestorePause() { CommLink::SetLegacyPause({}); }
    } restore;
    const auto seeds = OmbusLearnSeeds::LearnSeeds();
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.first);
        ASSERT_EQ(OmbusLearnFuzz::RunLearnInput(seed.second.data(), seed.second.size()), 0);
    }
    std::mt19937 random(7474u);
    for (int round = 0; round < 1500; ++round) {
        Bytes s = seeds[random() % seeds.size()].second;
        for (int step = 1 + static_cast<int>(random() % 4); step > 0; --step) {
            const std::size_t at = s.empty() ? 0 : random() % s.size();
            switch (random() % 5) {
            case 0:
                if (!s.empty()) s[at] = static_cast<std::uint8_t>(random());
                break;
            case 1: s.resize(at); break;
            case 2: s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
            case 3:
                if (!s.empty()) s.erase(s.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            default:
                if (at + 1 < s.size()) std::swap(s[at], s[at + 1]);
                break;
            }
        }
        ASSERT_EQ(OmbusLearnFuzz::RunLearnInput(s.data(), s.size()), 0) << "round " << round;
    }
}

// A seed's stream, learned, gives back the functions of its code set.
TEST(OmbusLearnFuzzDrive, ASeedStreamIsLearnedWhole)
{
    const IR::CHandControl set = IRTest::CodeSetGenerator(2074).Make(1, 3, 30);
    const Bytes stream = OmbusLearnSeeds::Stream(set, true, 5);
    CommLink::SetLegacyPause([](unsigned) {});
    OmbusLearnFuzz::CSinkConnection connection;
    IR::CReceiveOmbusIR receiver;
    receiver.SetConnection(&connection);
    receiver.StartReceive();
    receiver.OnHandleData(stream.data() + 1, static_cast<std::uint32_t>(stream.size() - 1), nullptr);
    ASSERT_TRUE(receiver.IsIdle());
    ASSERT_EQ(receiver.GetFunctionCount(), 1u);
    CommLink::SetLegacyPause({});
}

}  // namespace
