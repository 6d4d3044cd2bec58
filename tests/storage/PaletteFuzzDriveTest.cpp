// Drives the palette fuzz entry over mutated palette files and palette
// members without libFuzzer, so that every test run reads damaged and
// hostile inputs: bytes changed, files cut and grown, header sizes and
// counts made odd, elements repeated or removed, wrong value types.
#include "PanelInfoFixture.h"

#include "fuzz/PaletteFuzz.cpp"
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace PanelInfo;

namespace {

int RunEntry(const std::string& input)
{
    return PaletteFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    static const char* const kOdd[] = {"-1", "256", "65536", "x", "", "#12", "#GGHHIIJJ", "7", "Red",
                                       "4294967296", "\r\n", " "};
    std::string s = seed;
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps && !s.empty(); ++step) {
        const std::size_t at = random() % s.size();
        switch (random() % 6) {
        case 0: s[at] = static_cast<char>(random()); break;
        case 1: s.resize(at); break;
        case 2: s.insert(at, s.substr(at, random() % 200)); break;
        case 3: s.erase(at, random() % 64); break;
        case 4: s.insert(at, kOdd[random() % (sizeof kOdd / sizeof kOdd[0])]); break;
        default:
            // A header field of a RIFF form made odd.
            if (s.size() > 24) s[4 + random() % 20] = static_cast<char>(random());
            break;
        }
    }
    return s;
}

class PaletteFuzzDriveTest : public PanelInfoFixture {};

TEST_F(PaletteFuzzDriveTest, MutatedPaletteFilesAndMembersReadSoundly)
{
    CQ7Panel* panel = NewPanel();
    ASSERT_NE(panel, nullptr);
    const std::string riff = tmp.File("seed.pal");
    ASSERT_EQ(S_OK, panel->ExportPalette(1, riff));
    CQ7DataModelItem member;
    ASSERT_EQ(S_OK, panel->WritePaletteData(1, &member));
    CQ7DataModelItem entry;
    ASSERT_EQ(S_OK, panel->WritePaletteColor(1, 7, &entry));
    std::string bytes;
    {
        std::FILE* f = std::fopen(riff.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[2048];
        bytes.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    const std::vector<std::string> seeds = {bytes, Text(&member), Text(&entry),
                                            "A\r\nB\r\n3\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n"};
    RavlinTestSupport::DriveFuzzEntry("palette", seeds, 400, Mutate, RunEntry);
}

}  // namespace
