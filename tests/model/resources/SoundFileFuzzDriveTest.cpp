// Drives the sound-file fuzz entry over damaged sound files without
// libFuzzer, so that every test run reads broken WAV and MP3 files: bytes
// changed anywhere, the WAV header's channel count, sample rate and bits
// set to odd values (byte rates of 0 and ones that wrap), files cut short
// of the header and inside the first frame, and the name byte flipped.
#include "fuzz/SoundFileFuzz.cpp"
#include "fuzz/SoundFileSeeds.h"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace {

using SoundFileSeeds::Bytes;

int RunEntry(const Bytes& input) { return SoundFileFuzz::RunInput(input.data(), input.size()); }

// The time the entry's file reads as, under the name the input chooses.
std::int32_t Seconds(const Bytes& input)
{
    std::int64_t size = 0;
    return CQ7ColSoundMap::ReadPlayingTime(SoundFileFuzz::Input(input[0] & 1u).Path(), &size);
}

Bytes Mutate(const Bytes& seed, std::mt19937& random)
{
    static const std::uint32_t kOdd[] = {0, 1, 7, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x08000000};
    Bytes s = seed;
    for (int step = 1 + static_cast<int>(random() % 3); step > 0; --step) {
        const std::size_t at = 1 + random() % (s.size() - 1);
        switch (random() % 5) {
        case 0: s[at] = static_cast<std::uint8_t>(random()); break;
        case 1: s.resize(1 + random() % std::min<std::size_t>(s.size() - 1, 600)); break;
        case 2: s[0] ^= 1; break;
        default: {
            // Channels (file offset 22), rate (24) or bits (34).
            static const std::size_t kFields[][2] = {{22, 2}, {24, 4}, {34, 2}};
            const auto& field = kFields[random() % 3];
            const std::uint32_t value = kOdd[random() % std::size(kOdd)];
            for (std::size_t i = 0; i < field[1] && 1 + field[0] + i < s.size(); ++i)
                s[1 + field[0] + i] = static_cast<std::uint8_t>(value >> (8 * i));
            break;
        }
        }
        if (s.size() < 2) break;
    }
    return s;
}

}  // namespace

TEST(SoundFileFuzzDriveTest, DamagedWaveAndMp3FilesAreReadSoundly)
{
    const std::vector<SoundFileSeeds::Seed> seeds = SoundFileSeeds::Seeds();
    ASSERT_GE(seeds.size(), 5u);  // the WAV files at least
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        ASSERT_EQ(RunEntry(bytes), 0);
        // The seeds read whole: the two-second WAV and the one-second MP3 give their times.
        if (name == "u8_mono.wav") EXPECT_EQ(Seconds(bytes), 2);
        if (name == "mono.mp3") EXPECT_EQ(Seconds(bytes), 1);
    }
    EXPECT_EQ(RunEntry({}), 0);
    EXPECT_EQ(RunEntry({0}), 0);
    EXPECT_EQ(RunEntry({1}), 0);

    std::mt19937 random(20261229u);
    RavlinTestSupport::FuzzMutantKeeper keeper("sound-file");
    for (int round = 0; round < 400; ++round) {
        const Bytes input = Mutate(seeds[static_cast<std::size_t>(round) % seeds.size()].second, random);
        keeper.Keep(static_cast<std::size_t>(round), input.data(), input.size());
        ASSERT_EQ(RunEntry(input), 0) << "round " << round;
    }
}
