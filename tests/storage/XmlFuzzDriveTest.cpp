// Drives the XML fuzz entry over mutated member texts without libFuzzer, so
// that every test run exercises the parse and the round trip on odd input.
#include "fuzz/XmlFuzzEntry.h"
#include "support/FuzzMutantKeeper.h"
#include "XmlMutations.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using XmlMutations::kSeeds;
using XmlMutations::Mutate;

TEST(XmlFuzzDrive, MutatedMembersAreRefusedOrRoundTrip)
{
    std::mt19937 random(20261218);
    int parsedSeeds = 0;
    CXmlTransport transport;
    for (const char* seed : kSeeds) {
        SCOPED_TRACE(seed);
        std::unique_ptr<CQ7DataModelItem> tree;
        ASSERT_EQ(transport.ParseBytes(seed, std::char_traits<char>::length(seed), &tree, nullptr), S_OK);
        ASSERT_TRUE(tree);
        EXPECT_EQ(XmlFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(seed), std::char_traits<char>::length(seed)),
                  0);
        ++parsedSeeds;
    }
    ASSERT_EQ(parsedSeeds, 4);
    RavlinTestSupport::FuzzMutantKeeper keeper("xml");
    for (int i = 0; i < 3000; ++i) {
        const std::string input = Mutate(kSeeds[i % 4], random);
        keeper.Keep(static_cast<std::size_t>(i), input);
        const int result = XmlFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ASSERT_EQ(result, 0) << "input: " << input;
    }
}
