// Drives the XML fuzz entry over mutated member texts without libFuzzer, so
// that every test run exercises the parse and the round trip on odd input.
#include "fuzz/XmlFuzzEntry.h"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char* const kSeeds[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><projectInfo><panelType>T</panelType><protection>locked"
    "</protection><password encrypted=\"1\">B480EF690CF73E75</password></projectInfo><pageList type=\"page\">"
    "<pageEntry><name>Main</name><pageID>1</pageID></pageEntry></pageList></root>",
    "<?xml version=\"1.0\"?><root><page popupType=\"popup\"><pageID>502</pageID><name unicode=\"1\">004100e9"
    "</name><button type=\"listView\"><bi>1</bi><lt>10</lt><da>1</da><tm dynamic=\"1\">m</tm><pw encrypted=\"1\">"
    "B480EF690CF73E75</pw><ep><pgFlip item=\"2\" type=\"stanPw\" ani=\"fade\"/></ep><sr number=\"1\"><te>a\nb"
    "</te><bitmapEntry><fileName dynamic=\"1\">x.png</fileName><justification>3</justification></bitmapEntry>"
    "</sr></button></page></root>",
    "<root><bm><im><me><p>1</p><c>2</c><ev>pr</ev></me></im></bm><paletteData name=\"p\"><color index=\"1\" "
    "name=\"red\">#ff0000ff</color></paletteData></root>",
    "<template type=\"Brantover\"><name>t</name><baseButtons><elementButton type=\"info\"><tag>x</tag>"
    "</elementButton></baseButtons></template>",
};

const char* const kTokens[] = {
    "<", ">", "</", "/>", "=\"", "\"", " encrypted=\"1\"", " unicode=\"1\"", " dynamic=\"1\"", "&amp;", "&#x1;",
    "&#xD;", "<![CDATA[", "]]>", "<!DOCTYPE r>", "<?pi x?>", "<!-- c -->", "\r\n", "\xC3\xA9", "\xE9", "\x04",
    "<sr>", "</sr>", "<page>", "</page>", "<button>", "</button>", "0000", "00e9", "\xEF\xBB\xBF",
};

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    std::string s = seed;
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step) {
        const std::size_t at = s.empty() ? 0 : random() % (s.size() + 1);
        switch (random() % 5) {
        case 0:  // flip a byte
            if (!s.empty()) s[at % s.size()] = static_cast<char>(random());
            break;
        case 1:  // drop a run
            if (!s.empty()) s.erase(at % s.size(), 1 + random() % 8);
            break;
        case 2:  // insert a token
            s.insert(at, kTokens[random() % (sizeof kTokens / sizeof kTokens[0])]);
            break;
        case 3:  // repeat a slice
            if (!s.empty()) {
                const std::size_t from = random() % s.size();
                s.insert(at, s.substr(from, 1 + random() % 32));
            }
            break;
        default:  // truncate
            s.resize(at);
            break;
        }
    }
    return s;
}

}  // namespace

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
