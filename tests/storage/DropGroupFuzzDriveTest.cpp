// Drives the drop-group fuzz entry over mutated "dropGroups" members without
// libFuzzer, so that every test run reads damaged group lists and pasted
// groups: byte changes, cuts, elements repeated or taken out, odd numbers,
// long names and deep nesting.
#include "fuzz/DropGroupFuzz.cpp"
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

int RunEntry(const std::string& input)
{
    return DropGroupFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string Seed()
{
    Q8DataModel::CQ8DropGroupContainer c(nullptr);
    c.CreateGroup("Pads", 0);
    c.CreateGroup("Bins", 7);
    std::int32_t index = 0;
    for (std::int32_t b = 1; b <= 4; ++b) c.AddTarget(1, 2, b, "Main", "B" + std::to_string(b), &index);
    c.AddTarget(7, 503, 9, "Menu", "Drop", &index);
    CQ7DataModelItem root(kPropPanelPanel);
    c.WriteData(&root);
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

TEST(DropGroupFuzzDriveTest, MutatedGroupListsReadWriteAndPasteSoundly)
{
    const std::string seed = Seed();
    ASSERT_NE(seed.find("dgItem"), std::string::npos);
    RavlinTestSupport::DriveFuzzEntry(
        "drop-groups", {seed}, 600, [](const std::string& text, std::mt19937& random) {
            return RavlinTestSupport::MutateXml(text, random, kMutation);
        }, RunEntry);
}
