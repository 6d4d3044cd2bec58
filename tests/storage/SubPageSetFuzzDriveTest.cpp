// Drives the sub-page set fuzz entry over mutated "subPageSets" members
// without libFuzzer, so that every test run reads damaged set lists and
// pasted sets: byte changes, cuts, elements repeated or taken out, odd
// numbers, long names and deep nesting.
#include "fuzz/SubPageSetFuzz.cpp"
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

int RunEntry(const std::string& input)
{
    return SubPageSetFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string Seed()
{
    CQ7Panel panel(nullptr);
    CQ7PanelSubPageSets& sets = panel.SubPageSets();
    SubPageSetFuzz::AddSeedSets(sets);
    CQ7DataModelItem root(kPropPanelPanel);
    sets.WriteData(&root);
    VARIANT text;
    XmlFuzz::Transport().FormatText(&text, &root, nullptr);
    return text.bstrVal();
}

// Odd numbers and long names in the texts, elements repeated, dropped and
// nested deep.
const RavlinTestSupport::XmlMutation kMutation = [] {
    RavlinTestSupport::XmlMutation how;
    how.longTextIn = "name";
    how.nest = true;
    return how;
}();

}  // namespace

TEST(SubPageSetFuzzDriveTest, MutatedSetListsReadWriteAndPasteSoundly)
{
    const std::string seed = Seed();
    ASSERT_NE(seed.find("subPageSetEntry"), std::string::npos);
    RavlinTestSupport::DriveFuzzEntry(
        "sub-page-sets", {seed}, 600, [](const std::string& text, std::mt19937& random) {
            return RavlinTestSupport::MutateXml(text, random, kMutation);
        }, RunEntry);
}
