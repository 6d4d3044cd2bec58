// Drives the map-member fuzz entry over mutated "map.xma" members without
// libFuzzer, so that every test run reads damaged maps into a panel and
// writes them back: byte changes, cuts, entries repeated or taken out, odd
// numbers and wrong value types, long names.
#include "fuzz/MapMemberFuzz.cpp"
#include "support/FuzzDrive.h"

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

// Odd numbers, names and paths in the texts; "<me>" entries repeated (up to
// 50 times), dropped and moved into other sections.
const RavlinTestSupport::XmlMutation kMutation = [] {
    RavlinTestSupport::XmlMutation how;
    how.oddValues = {"-1", "0", "22", "99", "65536", "-2147483648", "4294967296", "x", "", "true", "../x.png",
                     "a/b.png", "*", "Main", "MENU", "lv", "pr"};
    how.maxSteps = 4;
    how.maxRepeats = 50;
    how.tag = "me";
    how.move = true;
    return how;
}();

TEST(MapMemberFuzzDriveTest, MutatedMembersReadAndWriteSoundly)
{
    RavlinTestSupport::DriveFuzzEntry(
        "map-member", {kSeed}, 500, [](const std::string& text, std::mt19937& random) {
            return RavlinTestSupport::MutateXml(text, random, kMutation);
        }, RunEntry);
}

}  // namespace
