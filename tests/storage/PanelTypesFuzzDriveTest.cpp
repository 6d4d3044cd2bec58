// Drives the panel-type database fuzz entry without libFuzzer over mutated
// databases: the shipped "PPF.xml" with its includes, one part at a time
// damaged by the XML mutator (bytes changed, cuts, elements repeated,
// dropped, moved and nested, odd values), so that every test run reads
// damaged panel-type files as at start-up and looks every record up.
#include "PanelInfoFixture.h"

#include "fuzz/PanelTypesFuzz.cpp"
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Shipped(const std::string& name)
{
    std::ifstream in(std::string(RVL_SOURCE_DIR) + "/support-files/PPFs/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(1, '\0') : std::string()) + parts[i];
    return out;
}

}  // namespace

TEST(PanelTypesFuzzDriveTest, MutatedDatabasesReadSoundly)
{
    const std::vector<std::string> shipped = {Shipped("PPF.xml"), Shipped("system.xml"), Shipped("reserved.xml")};
    for (const std::string& part : shipped) ASSERT_FALSE(part.empty());
    const std::vector<std::string> small = {PanelInfo::kPanelTypeFile, "", PanelInfo::kReservedFile};
    RavlinTestSupport::XmlMutation how;
    how.oddValues = {"-1", "0", "65536", "-2147483648", "4294967296", "x", "", "1e9", "true", "panel", "256"};
    how.maxRepeats = 120;  // past the limit of records and of system code groups
    how.nest = true;
    how.move = true;
    RavlinTestSupport::DriveFuzzEntry(
        "panel-types", {Joined(shipped), Joined(small), shipped[0]}, 400,
        [&](const std::string& input, std::mt19937& random) {
            std::vector<std::string> parts;
            std::size_t from = 0;
            for (std::size_t at; parts.size() < 2 && (at = input.find('\0', from)) != std::string::npos; from = at + 1)
                parts.push_back(input.substr(from, at - from));
            parts.push_back(input.substr(from));
            std::string& part = parts[random() % parts.size()];
            part = RavlinTestSupport::MutateXml(part, random, how);
            // Now and then a part goes, or the parts are cut short.
            if (random() % 8 == 0) parts.pop_back();
            return Joined(parts);
        },
        RavlinTestSupport::FuzzEntryOf(PanelTypesFuzzOneInput));
}
