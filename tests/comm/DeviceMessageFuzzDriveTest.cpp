// Drives the device message fuzz entry over its seeds and mutations of them,
// without libFuzzer: byte changes, cuts, inserted and removed bytes and
// lengths written into the data. Every packet must be refused or read
// within its bytes.
#include "fuzz/HCLPDeviceMessageFuzz.cpp"
#include "fuzz/HCLPDeviceMessageSeeds.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DeviceMessageFuzzDrive, EveryParserTakesMutatedPacketsSoundly)
{
    const auto seeds = HCLPDeviceMessageSeeds::Seeds();
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.first);
        ASSERT_EQ(HCLPDeviceMessageFuzz::RunInput(seed.second.data(), seed.second.size()), 0);
    }
    std::mt19937 random(1874u);
    for (int round = 0; round < 3000; ++round) {
        Bytes s = seeds[random() % seeds.size()].second;
        for (int step = 1 + static_cast<int>(random() % 3); step > 0; --step) {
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
                // A large length in the data: text and type counts.
                if (at + 1 < s.size() && at >= 22) s[at] = 0xFF, s[at + 1] = static_cast<std::uint8_t>(random());
                break;
            }
        }
        ASSERT_EQ(HCLPDeviceMessageFuzz::RunInput(s.data(), s.size()), 0) << "round " << round;
    }
}

}  // namespace
