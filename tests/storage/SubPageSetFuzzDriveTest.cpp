// Drives the sub-page set fuzz entry over mutated "subPageSets" members
// without libFuzzer, so that every test run reads damaged set lists and
// pasted sets: byte changes, cuts, elements repeated or taken out, odd
// numbers, long names and deep nesting.
#include "fuzz/SubPageSetFuzz.cpp"
#include "support/FuzzMutantKeeper.h"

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
    sets.CreateSubPageSet("Strip", 0);
    sets.CreateSubPageSet("Menu", 7);
    for (std::int32_t p = 502; p <= 505; ++p) sets.AddPageToSubPageSet(1, VARIANT::I4(p), nullptr);
    sets.AddPageToSubPageSet(7, VARIANT::I4(510), nullptr);
    CQ7DataModelItem root(kPropPanelPanel);
    sets.WriteData(&root);
    VARIANT text;
    XmlFuzz::Transport().FormatText(&text, &root, nullptr);
    return text.bstrVal();
}

// The [begin, end) spans of the elements of the text, with their end tags.
std::vector<std::pair<std::size_t, std::size_t>> Elements(const std::string& s)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<' || i + 1 >= s.size() || s[i + 1] == '?' || s[i + 1] == '!') continue;
        const std::size_t close = s.find('>', i);
        if (close == std::string::npos) break;
        if (s[i + 1] == '/') {
            if (!open.empty()) {
                spans.emplace_back(open.back(), close + 1);
                open.pop_back();
            }
        } else if (s[close - 1] == '/') {
            spans.emplace_back(i, close + 1);
        } else {
            open.push_back(i);
        }
        i = close;
    }
    return spans;
}

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    static const char* const kOdd[] = {"-1", "0", "32768", "-2147483648", "4294967296", "x", "", "2", "1"};
    std::string s = seed;
    for (int step = 1 + static_cast<int>(random() % 3); step > 0 && !s.empty(); --step) {
        const auto spans = Elements(s);
        const auto span = spans.empty() ? std::pair<std::size_t, std::size_t>{0, 0} : spans[random() % spans.size()];
        switch (random() % 6) {
        case 0: s[random() % s.size()] = static_cast<char>(random()); break;
        case 1: s.resize(random() % s.size()); break;
        case 2: {
            const std::string element = s.substr(span.first, span.second - span.first);
            for (int n = 1 + static_cast<int>(random() % 20); n > 0; --n) s.insert(span.second, element);
            break;
        }
        case 3: s.erase(span.first, span.second - span.first); break;
        case 4: {
            const std::size_t at = s.find('>', random() % s.size());
            const std::size_t stop = at == std::string::npos ? at : s.find('<', at);
            if (stop != std::string::npos && stop > at + 1)
                s.replace(at + 1, stop - at - 1, random() % 4 ? kOdd[random() % 9] : std::string(300, 'n'));
            break;
        }
        default: {
            // The element nested into itself, many levels deep.
            const std::string element = s.substr(span.first, span.second - span.first);
            const std::size_t inner = element.find('>');
            if (inner == std::string::npos) break;
            std::string nested = element;
            for (int n = 0; n < 30; ++n) nested.insert(inner + 1, element);
            s.replace(span.first, span.second - span.first, nested);
            break;
        }
        }
    }
    return s;
}

}  // namespace

TEST(SubPageSetFuzzDriveTest, MutatedSetListsReadWriteAndPasteSoundly)
{
    const std::string seed = Seed();
    ASSERT_NE(seed.find("subPageSetEntry"), std::string::npos);
    ASSERT_EQ(RunEntry(seed), 0);
    std::mt19937 random(20261219u);
    RavlinTestSupport::FuzzMutantKeeper keeper("sub-page-sets");
    for (int round = 0; round < 600; ++round) {
        const std::string input = Mutate(seed, random);
        keeper.Keep(static_cast<std::size_t>(round), input);
        ASSERT_EQ(RunEntry(input), 0) << "round " << round << "\n" << input;
    }
}
