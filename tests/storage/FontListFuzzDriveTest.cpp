// Drives the font-member fuzz entry over damaged members without libFuzzer,
// so that every test run reads broken font lists into a panel and writes
// them back: byte changes, cuts, fonts repeated, dropped and moved, odd
// counts, long and retired names, names of installed fonts in other cases.
#include "fuzz/FontListFuzz.cpp"
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

int RunEntry(const std::string& input)
{
    return FontListFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Fonts of every kind: installed, retired with a successor, unknown to the
// computer, one file under two names, a count of 0.
const char* const kSeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><fontList>"
    "<font><file>dejavusans.ttf</file><fullName>DejaVu Sans</fullName><usageCount>3</usageCount></font>"
    "<font><file>orvin___.ttf</file><fullName>ORV Old</fullName><usageCount>4</usageCount></font>"
    "<font><file>orvbold.ttf</file><fullName>ORV Old Bold</fullName><usageCount>1</usageCount></font>"
    "<font><file>icons.ttc</file><fullName>Panel Icons</fullName><usageCount>2</usageCount></font>"
    "<font><file>ICONS.TTC</file><fullName>Panel Icons Wide</fullName><usageCount>5</usageCount></font>"
    "<font><file>unused.ttf</file><fullName>Unused</fullName><usageCount>0</usageCount></font>"
    "</fontList></root>";

const RavlinTestSupport::XmlMutation kMutation = [] {
    RavlinTestSupport::XmlMutation how;
    how.oddValues = {"-1", "0", "65536", "-2147483648", "4294967296", "x", "", "true", "dejavu sans",
                     "DEJAVUSANS.TTF", "orvin___.ttf", "ORVBOLD.TTF", "../x.ttf", "a/b.ttf", std::string(300, 'f')};
    how.maxSteps = 4;
    how.maxRepeats = 40;
    how.tag = "font";
    how.move = true;
    return how;
}();

TEST(FontListFuzzDriveTest, MutatedMembersReadAndWriteSoundly)
{
    RavlinTestSupport::DriveFuzzEntry(
        "font-list", {kSeed}, 400,
        [](const std::string& text, std::mt19937& random) { return RavlinTestSupport::MutateXml(text, random, kMutation); },
        RunEntry);
}

}  // namespace
