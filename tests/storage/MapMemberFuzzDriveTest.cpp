// Drives the map-member fuzz entry over mutated "map.xma" members without
// libFuzzer, so that every test run reads damaged maps into a panel and
// writes them back: byte changes, cuts, entries repeated or taken out, odd
// numbers and wrong value types, long names.
#include "fuzz/MapMemberFuzz.cpp"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

int RunEntry(const std::string& input)
{
    return MapMemberFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// A member with an entry in every section the panel reads, naming the
// pages the fuzz panels list.
const char* const kSeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>"
    "<cm><me><p>1</p><c>10</c><pg>1</pg><bt>3</bt><pn>Main</pn><bn>Power</bn></me>"
    "<me><p>2</p><c>11</c><pg>502</pg><bt>4</bt><pn>Menu</pn><bn>Close</bn></me></cm>"
    "<am><me><p>1</p><c>5</c><pg>2</pg><bt>6</bt><pn>Lights</pn><bn>Dimmer</bn></me></am>"
    "<lm><me><p>1</p><c>7</c><ax>true</ax><pg>1</pg><bt>8</bt><pn>Main</pn><bn>Volume</bn></me></lm>"
    "<bm><im><me><i>cam</i><id>true</id><rt>0</rt><pg>2</pg><bt>6</bt><st>2</st><pn>Lights</pn><bn>Camera</bn>"
    "<rc>1</rc></me><me><i>logo.png</i><rt>2</rt><pg>502</pg><bt>5</bt><st>0</st><pn>Menu</pn><bn>T</bn>"
    "<rc>2</rc></me></im></bm>"
    "<sm><me><i>beep.wav</i><pg>503</pg><bt>2</bt><st>2</st><pn>Clock</pn><bn>Alarm</bn></me></sm>"
    "<strm><me><p>3</p><c>0</c><pg>1</pg><bt>9</bt><pn>Main</pn><bn>Send</bn><ev>pr</ev>"
    "<ais><ai>0</ai><ai>2</ai></ais></me></strm>"
    "<cmdm><me><p>4</p><c>0</c><pg>502</pg><bt>2</bt><pn>Menu</pn><bn>Cmd</bn><ev>rel</ev></me></cmdm>"
    "<evpf><me><a>1</a><t>Lights</t><pg>1</pg><bt>3</bt><ev>pr</ev><ai>0</ai></me>"
    "<me><a>6</a><t>Group A</t><pg>502</pg><bt>4</bt><ev>rel</ev><ai>1</ai></me></evpf>"
    "<evaw><me><t>Clock App</t><a>1</a><pg>2</pg><bt>5</bt><ev>pr</ev><ai>0</ai></me></evaw>"
    "<spvm><me><pg>1</pg><bt>7</bt><sp>3</sp></me></spvm>"
    "<ddsm><me ddmt=\"lv\"><pg>2</pg><bt>8</bt><dds>Rooms</dds><ddmn>List</ddmn></me></ddsm>"
    "<drtm><me><pg>1</pg><bt>9</bt><pn>Main</pn><bn>Bin</bn></me></drtm>"
    "<drgm><me><dgid>4</dgid><dgn>Cards</dgn><pg>502</pg><bt>10</bt><pn>Menu</pn><bn>Card</bn></me></drgm>"
    "</root>";

// The spans [begin, end) of the "<me>" entries.
std::vector<std::pair<std::size_t, std::size_t>> Entries(const std::string& s)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t at = s.find("<me>"); at != std::string::npos; at = s.find("<me>", at + 1)) {
        const std::size_t end = s.find("</me>", at);
        if (end == std::string::npos) break;
        spans.emplace_back(at, end + 5);
    }
    return spans;
}

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    static const char* const kOdd[] = {"-1", "0", "22", "99", "65536", "-2147483648", "4294967296", "x", "",
                                       "true", "../x.png", "a/b.png", "*", "Main", "MENU", "lv", "pr"};
    std::string s = seed;
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps && !s.empty(); ++step) {
        const auto entries = Entries(s);
        switch (random() % 6) {
        case 0: s[random() % s.size()] = static_cast<char>(random()); break;
        case 1: s.resize(random() % s.size()); break;
        case 2:
            if (!entries.empty()) {
                const auto [b, e] = entries[random() % entries.size()];
                const std::string entry = s.substr(b, e - b);
                for (int n = 1 + static_cast<int>(random() % 50); n > 0; --n) s.insert(e, entry);
            }
            break;
        case 3:
            if (!entries.empty()) {
                const auto [b, e] = entries[random() % entries.size()];
                s.erase(b, e - b);
            }
            break;
        case 4: {
            // One value replaced by an odd one.
            std::vector<std::size_t> texts;
            for (std::size_t i = 0; i + 1 < s.size(); ++i)
                if (s[i] == '>' && s[i + 1] != '<') texts.push_back(i + 1);
            if (texts.empty()) break;
            const std::size_t at = texts[random() % texts.size()];
            const std::size_t stop = s.find('<', at);
            if (stop != std::string::npos) s.replace(at, stop - at, kOdd[random() % std::size(kOdd)]);
            break;
        }
        default: {
            // An entry moved into another section, or a child dropped.
            if (entries.size() < 2) break;
            const auto [b, e] = entries[random() % entries.size()];
            const std::string entry = s.substr(b, e - b);
            s.erase(b, e - b);
            const auto rest = Entries(s);
            if (!rest.empty()) s.insert(rest[random() % rest.size()].first, entry);
            break;
        }
        }
    }
    return s;
}

TEST(MapMemberFuzzDriveTest, MutatedMembersReadAndWriteSoundly)
{
    ASSERT_EQ(RunEntry(kSeed), 0);
    std::mt19937 random(20261219u);
    RavlinTestSupport::FuzzMutantKeeper keeper("map-member");
    for (int round = 0; round < 500; ++round) {
        const std::string input = Mutate(kSeed, random);
        keeper.Keep(static_cast<std::size_t>(round), input);
        ASSERT_EQ(RunEntry(input), 0) << "round " << round << "\n" << input;
    }
}

}  // namespace
