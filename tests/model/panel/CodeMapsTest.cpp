/*
 * Exercises the port and code maps of a CQ7Panel, from filing and listing entries through
 * free-code search, recount and removal to the release of the maps. Tests build their own panel,
 * so they share no state and can run in any order. Small helpers turn listed entries into tuples,
 * so that one comparison checks both content and order. The random test keeps a plain sorted
 * vector beside the panel and compares listings, search results and return codes with it. The last
 * test works on a CQ7CodeMapList directly, without the panel's rules around it.
 */
#include "model/actions/CQ8Action.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7CodeMapList.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ReservedCodeSet.h"

#include "TestProjectStorage.h"
#include "model/core/CNotificationTarget.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <utility>

using namespace PanelTest;

namespace {

using Q8DataModel::CQ8Action;
using Triple = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // port, code, holder

// Passed as the page name of reserved entries, in the argument where ordinary entries carry the
// name of their page.
constexpr const char* kReserved = "[Reserved]";

// Keeps the order of the input, so comparing the result also checks sorting. The button is left
// out: two buttons of one holder on the same port and code come out as two equal triples.
std::vector<Triple> Listed(const std::vector<CQXCodeMap>& entries)
{
    std::vector<Triple> out;
    for (const CQXCodeMap& e : entries) out.emplace_back(e.Port(), e.Code(), e.PageId());
    return out;
}

// The result code is not checked, because an empty channel map answers S_FALSE and clears the
// list; callers then simply get an empty vector.
std::vector<Triple> ChannelList(const CQ7Panel& panel)
{
    std::vector<CQXCodeMap> entries;
    panel.GetChannelCodeMaps(&entries);
    return Listed(entries);
}

// Works like ChannelList, except that the level getter answers S_OK for an empty map too.
std::vector<Triple> LevelList(const CQ7Panel& panel)
{
    std::vector<CQXCodeMap> entries;
    panel.GetLevelCodeMaps(&entries);
    return Listed(entries);
}

// Files the reserved codes of a panel type's set as the reserved-code reader
// does: holder 0, "[Reserved]", reserved flag -1.
void FileReserved(CQ7Panel& panel, std::int32_t kind, const CQ7ReservedCodeSet& set)
{
    std::vector<CQ7CodeEntryEx> codes;
    // ASSERT_EQ leaves just this helper when it fails; the calling test goes on, with fewer
    // entries filed than it expects.
    ASSERT_EQ(S_OK, set.GetEntries(&codes));
    for (const CQ7CodeEntryEx& code : codes) {
        // The reserved id stands in the button argument and the code's text in the button name, so
        // with holder 0 a reserved entry is looked up like that of a button.
        auto entry = std::make_unique<CQXCodeMap>(code.Port(), code.Code(), nullptr, 0, code.ReservedId(), kReserved,
                                                  code.Text(), VARIANT_FALSE, -1, CQXCodeMap::kNoEvent, 0);
        ASSERT_EQ(S_OK, panel.InsertCodeMap(kind, std::move(entry)));
    }
}

// Takes the getter as a member pointer, so one helper serves the three reserved checks. A variant
// that is not VT_BOOL reads as false. EXPECT_EQ is needed here because ASSERT_EQ does not compile
// in a function that returns a value.
bool BoolOf(HRESULT (CQ7Panel::*getter)(VARIANT*) const, const CQ7Panel& panel)
{
    VARIANT v;
    EXPECT_EQ(S_OK, (panel.*getter)(&v));
    return v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE;
}

TEST(CodeMapsTest, FilingKeepsOneEntryPerButtonAndSortsByPortCodeHolderButton)
{
    CQ7Panel panel(nullptr);
    EXPECT_FALSE(panel.HasCodeMaps());
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 5, 3, 7, "Main", "Button"));
    // Filing the same button with the same port and code again succeeds with S_OK but must not add
    // a second entry.
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 5, 3, 7, "Main", "Button"));
    EXPECT_EQ((std::vector<Triple>{{1, 5, 3}}), ChannelList(panel));
    // A code of 0 files nothing and leaves the old entry.
    EXPECT_EQ(S_FALSE, panel.AddChannelCodeMap(1, 0, 3, 7, "Main", "Button"));
    EXPECT_EQ((std::vector<Triple>{{1, 5, 3}}), ChannelList(panel));
    // A new code of the same button replaces its old one.
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(2, 1, 3, 7, "Main", "Button"));
    // These four go in out of order, and each sort key gets to decide a place: code 2 goes before
    // 5, holder 2 before 9, and button 3 before 8. Sorting by page name would fail, since "Ninth"
    // would then precede "Second".
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 2, 4, 1, "Other", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 5, 9, 1, "Ninth", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 5, 2, 8, "Second", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 5, 2, 3, "Second", "B"));
    // Port, then code, then holder, then button.
    std::vector<CQXCodeMap> entries;
    ASSERT_EQ(S_OK, panel.GetChannelCodeMaps(&entries));
    const std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>> expected = {
        {1, 2, 4, 1}, {1, 5, 2, 3}, {1, 5, 2, 8}, {1, 5, 9, 1}, {2, 1, 3, 7}};
    ASSERT_EQ(expected.size(), entries.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], std::make_tuple(entries[i].Port(), entries[i].Code(), entries[i].PageId(),
                                               entries[i].ButtonId()));
        // Entries filed through AddChannelCodeMap belong to no event; those of actions carry an
        // event index.
        EXPECT_EQ(CQXCodeMap::kNoEvent, entries[i].EventIndex());
    }
    EXPECT_TRUE(panel.HasCodeMaps());

    std::int32_t port = 0;
    std::int32_t code = 0;
    // Button 7 of holder 3 was filed first on 1:5 and then on 2:1, so the lookup must give the
    // later pair.
    ASSERT_EQ(S_OK, panel.FindCodeMap(CQ7Panel::CodeMapChannel, 3, 7, &port, &code));
    EXPECT_EQ(2, port);
    EXPECT_EQ(1, code);
    // S_FALSE counts as success for the SUCCEEDED macro, so callers have to compare with S_OK to
    // know that an entry was found. Here it means no such button, or a button without an entry in
    // that map.
    EXPECT_EQ(S_FALSE, panel.FindCodeMap(CQ7Panel::CodeMapChannel, 3, 99, &port, &code));
    EXPECT_EQ(S_FALSE, panel.FindCodeMap(CQ7Panel::CodeMapAddress, 3, 7, &port, &code));
    // String output is refused as a kind outright, even though the button has a channel entry; a
    // null output pointer is refused likewise.
    EXPECT_EQ(E_INVALIDARG, panel.FindCodeMap(CQ7Panel::CodeMapStringOutput, 3, 7, &port, &code));
    EXPECT_EQ(E_INVALIDARG, panel.FindCodeMap(CQ7Panel::CodeMapChannel, 3, 7, nullptr, &code));
}

// The getters differ on an empty map, both in their result and in what they do to the caller's
// vector, so a change that makes them alike breaks this test.
TEST(CodeMapsTest, EmptyMapsListAsTheirGettersSay)
{
    CQ7Panel panel(nullptr);
    // Starts with two default entries, so that a getter that clears the list can be told from one
    // that leaves it alone.
    std::vector<CQXCodeMap> list(2);
    EXPECT_EQ(S_OK, panel.GetLevelCodeMaps(&list));
    EXPECT_TRUE(list.empty());
    list.resize(2);
    EXPECT_EQ(S_FALSE, panel.GetChannelCodeMaps(&list));
    EXPECT_TRUE(list.empty());
    list.resize(2);
    EXPECT_EQ(S_FALSE, panel.GetAddressCodeMaps(&list));
    EXPECT_TRUE(list.empty());
    list.resize(2);
    EXPECT_EQ(S_FALSE, panel.GetStringCodeMaps(&list));
    // The string and command getters return before touching the vector. A caller that reuses one
    // must check for S_FALSE, or it reads the entries of an earlier call.
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ(S_FALSE, panel.GetCommandCodeMaps(&list));
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ(E_INVALIDARG, panel.GetChannelCodeMaps(nullptr));
    // With an empty level map a null list gives S_FALSE, where the channel getter gives
    // E_INVALIDARG.
    EXPECT_EQ(S_FALSE, panel.GetLevelCodeMaps(nullptr));
}

TEST(CodeMapsTest, NamesComeFromTheLoadedPageAndItsButton)
{
    CQ7Panel panel(nullptr);
    const std::int32_t id = AddPageEntry(panel, "Lights");
    auto page = std::make_unique<CQ7Page>(&panel);
    page->SetName(VARIANT::Bstr("Lights"), VARIANT_FALSE);
    // The test needs the page again after AddPage has been given the owning pointer, to add the
    // button and later to rename the page.
    CQ7Page* held = page.get();
    ASSERT_EQ(S_OK, panel.AddPage(&page, id));
    auto button = std::make_unique<CQ7Button>();
    ASSERT_EQ(S_OK, button->SetName(VARIANT::Bstr("Dimmer")));
    CQ7Button* added = nullptr;
    ASSERT_EQ(S_OK, held->AddButton(&button, 0, CQ7Page::kAddCreate, &added));
    ASSERT_NE(nullptr, added);

    // Both names are passed empty, yet the listing below shows "Lights" and "Dimmer": the panel
    // looks them up through the page and button ids.
    ASSERT_EQ(S_OK, panel.AddAddressCodeMap(1, 10, id, added->ID(), "", ""));
    // The same page id plus the offset addresses the page's external controls, which count as a
    // holder of their own with their own entries.
    ASSERT_EQ(S_OK, panel.AddAddressCodeMap(1, 11, id + CQ7Panel::kExternalControlsOffset, 1, "Ext", "Key"));
    std::vector<CQXCodeMap> entries;
    ASSERT_EQ(S_OK, panel.GetAddressCodeMaps(&entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("Lights", entries[0].PageName());
    EXPECT_EQ("Dimmer", entries[0].ButtonName());

    ASSERT_EQ(S_OK, held->SetName(VARIANT::Bstr("Rooms")));
    // One call with the plain page id renames both holders. The external controls get the new page
    // name with a suffix, which replaces the "Ext" they were filed with.
    EXPECT_EQ(S_OK, panel.UpdateCodeMapHolderNames(id));
    ASSERT_EQ(S_OK, panel.GetAddressCodeMaps(&entries));
    EXPECT_EQ("Rooms", entries[0].PageName());
    EXPECT_EQ("Rooms [External Controls]", entries[1].PageName());
    // Holder 77 has no entries, so nothing is renamed and the result says so.
    EXPECT_EQ(S_FALSE, panel.UpdateCodeMapHolderNames(77));
}

TEST(CodeMapsTest, AReservedEntryFiledBetweenOthersSwitchesItsCheckOn)
{
    CQ7Panel panel(nullptr);
    ASSERT_EQ(S_OK, panel.AddLevelCodeMap(1, 2, 3, 1, "P", "B", VARIANT_FALSE));
    ASSERT_EQ(S_OK, panel.AddLevelCodeMap(1, 9, 3, 2, "P", "B", VARIANT_FALSE));
    // Two ordinary entries leave the check off, so the change seen below comes from the reserved
    // entry.
    EXPECT_FALSE(BoolOf(&CQ7Panel::GetCheckReservedLevels, panel));
    CQ7ReservedCodeSet levels;
    ASSERT_EQ(S_OK, levels.AddCode(1, 5, 1, "Battery"));
    FileReserved(panel, CQ7Panel::CodeMapLevel, levels);
    // Code 5 was filed last but must stand between 2 and 9, as the list is kept sorted for entries
    // that come through InsertCodeMap as well.
    EXPECT_EQ((std::vector<Triple>{{1, 2, 3}, {1, 5, 0}, {1, 9, 3}}), LevelList(panel));
    EXPECT_TRUE(BoolOf(&CQ7Panel::GetCheckReservedLevels, panel));
    // The checks are separate for each map: a reserved level must not turn on those of channels or
    // addresses.
    EXPECT_FALSE(BoolOf(&CQ7Panel::GetCheckReservedChannels, panel));
    EXPECT_FALSE(BoolOf(&CQ7Panel::GetCheckReservedAddresses, panel));
}

TEST(CodeMapsTest, FreeCodeSearch)
{
    CQ7Panel panel(nullptr);
    // Each code needs a button of its own, because a second code for the same button would replace
    // the first instead of filling the port.
    std::int32_t button = 1;
    for (std::int32_t code : {1, 2, 3, 5}) ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, code, 3, button++, "P", "B"));
    // Port 4: codes 3998 to 4000 in use; port 5: everything from 1 to 4000
    // but 17.
    for (std::int32_t code : {3998, 3999, 4000}) ASSERT_EQ(S_OK, panel.AddChannelCodeMap(4, code, 3, button++, "", ""));
    for (std::int32_t code = 1; code <= 4000; ++code) {
        if (code == 17) continue;
        ASSERT_EQ(S_OK, panel.AddChannelCodeMap(5, code, 3, button++, "", ""));
    }

    struct Row {
        std::int32_t port, start;
        std::int16_t wrap, next;
        HRESULT result;
        std::int32_t port_out, code_out;
    };
    // In port 1 the codes 1, 2, 3 and 5 are in use, so a search from 1 gives 4 and one from 5
    // gives 6. The flags wrap and next are on at -1, the value of VARIANT_TRUE, and exclude each
    // other. Channel codes end at 4000 and ports at 100, hence the refusals of 4001 and 101.
    const std::vector<Row> rows = {
        {1, 1, 0, 0, S_OK, 1, 4},
        {1, 5, 0, 0, S_OK, 1, 6},
        {1, 4, 0, 0, S_OK, 1, 4},
        {0, 0, 0, 0, S_OK, 1, 4},       // port 0 and code 0 are taken as 1
        {2, 7, 0, 0, S_OK, 2, 7},       // a port without entries
        {4, 3998, 0, 0, S_FALSE, -1, -1},
        {4, 3998, -1, 0, S_OK, 4, 1},   // wrap: from code 1 again
        {4, 3998, 0, -1, S_OK, 5, 17},  // next port, first gap there
        {5, 18, 0, -1, S_OK, 6, 1},     // next port without entries
        {5, 18, -1, 0, S_OK, 5, 17},
        {1, 1, -1, -1, E_INVALIDARG, -1, -1},
        {1, 4001, 0, 0, E_INVALIDARG, -1, -1},
        {101, 1, 0, 0, E_INVALIDARG, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "port " << row.port << " start " << row.start << " wrap " << row.wrap
                                          << " next " << row.next);
        std::int32_t port = -1;
        std::int32_t code = -1;
        EXPECT_EQ(row.result, panel.FindFreeCode(CQ7Panel::CodeMapChannel, row.port, row.start, row.wrap, row.next,
                                                 &port, &code));
        // Outputs are compared for successful searches only; the -1 in the other rows is a filler
        // that is not checked.
        if (row.result == S_OK) {
            EXPECT_EQ(row.port_out, port);
            EXPECT_EQ(row.code_out, code);
        }
    }

    // Removing a code opens its gap again.
    ASSERT_EQ(S_OK, panel.RemoveCodeMap(3, 2, CQ7Panel::CodeMapChannel));
    // Codes 1, 2, 3 and 5 went to buttons 1 to 4 in that order, so removing button 2 freed code 2.
    // The search from 1 must now stop there and no longer at 4.
    std::int32_t port = 0;
    std::int32_t code = 0;
    ASSERT_EQ(S_OK, panel.FindFreeCode(CQ7Panel::CodeMapChannel, 1, 1, 0, 0, &port, &code));
    EXPECT_EQ(2, code);
}

TEST(CodeMapsTest, NextPortSearchSkipsTheSetupPortAndAFullPortWithWrapHasNone)
{
    CQ7Panel panel(nullptr);
    // Port 2 has no entries and would be the first hit of a next-port search from port 1, were it
    // not the setup port.
    ASSERT_EQ(S_OK, panel.SetSetupPort(VARIANT::I4(2)));
    std::int32_t button = 1;
    for (std::int32_t code = 1; code <= CQ7Panel::kHighestLevelCode; ++code)
        ASSERT_EQ(S_OK, panel.AddLevelCodeMap(1, code, 3, button++, "P", "B", VARIANT_FALSE));
    std::int32_t port = 0;
    std::int32_t code = 0;
    // Port 1 is full and port 2 is passed over, so the search ends at the start of port 3.
    ASSERT_EQ(S_OK, panel.FindFreeCode(CQ7Panel::CodeMapLevel, 1, 1, 0, -1, &port, &code));
    EXPECT_EQ(3, port);
    EXPECT_EQ(1, code);
    // Wrapping on a full port gives one more pass from code 1, from which nothing comes either.
    // The search must then end with S_FALSE and set the code to -1 rather than go round again.
    EXPECT_EQ(S_FALSE, panel.FindFreeCode(CQ7Panel::CodeMapLevel, 1, 300, -1, 0, &port, &code));
    EXPECT_EQ(-1, code);
    // 601 lies above the highest level code, which makes the start itself invalid, whatever the
    // port holds.
    EXPECT_EQ(E_INVALIDARG, panel.FindFreeCode(CQ7Panel::CodeMapLevel, 1, 601, 0, 0, &port, &code));
    // The setup port cannot move onto a port that carries codes.
    EXPECT_EQ(MakeHResult(0xF0000810u), panel.SetSetupPort(VARIANT::I4(1)));
    // The refused call must leave the earlier setup port in place.
    EXPECT_EQ(2, panel.GetSetupPortNumber());
}

TEST(CodeMapsTest, RecountTakesTheHighestCodesAndPortsOfEachMap)
{
    CQ7Panel panel(nullptr);
    CQ8Action send(4);
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(7, 30, 3, 1, "P", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(150, 900, 3, 2, "P", "B"));  // above port 100: not counted
    ASSERT_EQ(S_OK, panel.AddAddressCodeMap(12, 40, 3, 3, "P", "B"));
    ASSERT_EQ(S_OK, panel.AddAddressCodeMap(1000, 99, 3, 4, "P", "B"));  // port 1000: not counted
    ASSERT_EQ(S_OK, panel.AddLevelCodeMap(2, 10, 3, 5, "P", "B", VARIANT_TRUE));
    ASSERT_EQ(S_OK, panel.AddLevelCodeMap(3, 8, 3, 6, "P", "B", VARIANT_FALSE));
    // String entries have a port but no code, so this one can raise the port count and nothing
    // else. Its port 20 is the highest of those counted.
    ASSERT_EQ(S_OK, panel.AddStringActionCodeMap(20, 3, 7, "P", "B", 0, &send));

    // Highest ports are 7 for channels, 12 for addresses, 3 for levels and 20 for strings, which
    // gives 20; ports 150 and 1000 are left out together with their codes 900 and 99.
    ASSERT_EQ(S_OK, panel.RecountCodes());
    EXPECT_EQ(20, panel.PortCount());
    EXPECT_EQ(30, panel.ChannelCount());
    EXPECT_EQ(40, panel.AddressCount());
    // The level on code 10 was filed with VARIANT_TRUE as its last argument and counts one higher,
    // as 11. The one on code 8 has VARIANT_FALSE and counts as 8, as seen below once the first is
    // gone.
    EXPECT_EQ(11, panel.LevelCount());

    // Fixed port and channel counts stay; the others follow the maps.
    ASSERT_EQ(S_OK, panel.SetSpecifyPortCount(VARIANT::Bool(true)));
    ASSERT_EQ(S_OK, panel.SetSpecifyChanCount(VARIANT::Bool(true)));
    // Both values lie below what the maps would give, 20 and 30, so a recount that ignored the two
    // flags would show.
    ASSERT_EQ(S_OK, panel.SetPortCount(VARIANT::I4(3)));
    ASSERT_EQ(S_OK, panel.SetChannelCount(VARIANT::I4(4)));
    ASSERT_EQ(S_OK, panel.RemoveCodeMap(3, 5, CQ7Panel::CodeMapLevel));
    ASSERT_EQ(S_OK, panel.RecountCodes());
    EXPECT_EQ(3, panel.PortCount());
    EXPECT_EQ(4, panel.ChannelCount());
    EXPECT_EQ(8, panel.LevelCount());
}

TEST(CodeMapsTest, ActionsMoveBetweenPortEntries)
{
    CQ7Panel panel(nullptr);
    CQ8Action first(4);
    CQ8Action second(4);
    // Two actions on the same port, button and event share one entry, whose action list grows;
    // they do not make two entries.
    ASSERT_EQ(S_OK, panel.AddStringActionCodeMap(1, 3, 7, "P", "B", 2, &first));
    ASSERT_EQ(S_OK, panel.AddStringActionCodeMap(1, 3, 7, "P", "B", 2, &second));
    // Without an event the action is not filed, and the shared entry still has two actions
    // afterwards.
    EXPECT_EQ(S_FALSE, panel.AddStringActionCodeMap(1, 3, 7, "P", "B", CQXCodeMap::kNoEvent, &first));
    ASSERT_NE(nullptr, panel.FindActionCodeMapByPort(CQ7Panel::CodeMapStringOutput, 3, 7, 2, 1));
    EXPECT_EQ(2u, panel.FindActionCodeMapByPort(CQ7Panel::CodeMapStringOutput, 3, 7, 2, 1)->Actions().size());

    // One of two actions moves: the port 1 entry keeps the other.
    ASSERT_EQ(S_OK, panel.AddStringActionCodeMap(2, 3, 7, "P", "B", 2, &first));
    // Fetched anew after the move. The pointer belongs to the panel and is good only as long as
    // the port 1 entry exists, which ends with the next move below.
    CQXCodeMap* port1 = panel.FindActionCodeMapByPort(CQ7Panel::CodeMapStringOutput, 3, 7, 2, 1);
    ASSERT_NE(nullptr, port1);
    EXPECT_EQ((std::vector<CQ8Action*>{&second}), port1->Actions());
    // Searching by action instead of port finds where the action is now: it sits in one entry at a
    // time, so filing it on port 2 took it off port 1.
    EXPECT_EQ(2, panel.FindActionCodeMap(CQ7Panel::CodeMapStringOutput, 3, 7, 2, &first)->Port());
    // The only action moves: the port 1 entry goes.
    ASSERT_EQ(S_OK, panel.AddStringActionCodeMap(2, 3, 7, "P", "B", 2, &second));
    EXPECT_EQ(nullptr, panel.FindActionCodeMapByPort(CQ7Panel::CodeMapStringOutput, 3, 7, 2, 1));
    std::vector<CQXCodeMap> entries;
    ASSERT_EQ(S_OK, panel.GetStringCodeMaps(&entries));
    ASSERT_EQ(1u, entries.size());
    // The order in the list is the order in which the actions arrived on port 2.
    EXPECT_EQ((std::vector<CQ8Action*>{&first, &second}), entries[0].Actions());

    ASSERT_EQ(S_OK, panel.RemoveActionFromCodeMap(3, 7, CQ7Panel::CodeMapStringOutput, 2, &first));
    ASSERT_EQ(S_OK, panel.RemoveActionFromCodeMap(3, 7, CQ7Panel::CodeMapStringOutput, 2, &second));
    // The entry went with its last action, so a repeated removal finds nothing and the string map
    // counts as empty.
    EXPECT_EQ(S_FALSE, panel.RemoveActionFromCodeMap(3, 7, CQ7Panel::CodeMapStringOutput, 2, &second));
    EXPECT_EQ(S_FALSE, panel.GetStringCodeMaps(&entries));

    // Setting replaces the entry's whole action list, unlike adding, which appends. After the
    // second call only the second action is left, still in a single entry.
    ASSERT_EQ(S_OK, panel.SetCommandActionCodeMap(5, 3, 7, "P", "B", 4, {&first, &second}));
    ASSERT_EQ(S_OK, panel.SetCommandActionCodeMap(5, 3, 7, "P", "B", 4, {&second}));
    ASSERT_EQ(S_OK, panel.GetCommandCodeMaps(&entries));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ((std::vector<CQ8Action*>{&second}), entries[0].Actions());
    EXPECT_EQ(S_OK, panel.RemoveEventCodeMaps(3, 7, CQ7Panel::CodeMapCommandString, 4));
    EXPECT_EQ(S_FALSE, panel.RemoveEventCodeMaps(3, 7, CQ7Panel::CodeMapCommandString, 4));
}

// Holder 1006 stands for the external controls of page 4, 1002 above its id. Removing page 4 must
// reach both ids in all five maps, while page 5 keeps its channel.
TEST(CodeMapsTest, HolderRemovalTakesThePageAndItsExternalControlsFromEveryMap)
{
    CQ7Panel panel(nullptr);
    CQ8Action send(4);
    CQ8Action command(5);
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 1, 4, 1, "Four", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 2, 5, 1, "Five", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(9, 9, 1006, 1, "Four [External Controls]", "B"));
    ASSERT_EQ(S_OK, panel.AddAddressCodeMap(3, 3, 1006, 2, "Four [External Controls]", "B"));
    ASSERT_EQ(S_OK, panel.AddLevelCodeMap(2, 5, 4, 2, "Four", "B", VARIANT_FALSE));
    ASSERT_EQ(S_OK, panel.AddStringActionCodeMap(1, 4, 3, "Four", "B", 0, &send));
    ASSERT_EQ(S_OK, panel.AddCommandActionCodeMap(1, 1006, 3, "Four [External Controls]", "B", 1, &command));

    ASSERT_EQ(S_OK, panel.RemoveHolderCodeMaps(4));
    EXPECT_EQ((std::vector<Triple>{{1, 2, 5}}), ChannelList(panel));
    std::vector<CQXCodeMap> entries;
    EXPECT_EQ(S_FALSE, panel.GetAddressCodeMaps(&entries));
    // S_OK alone does not tell that levels are left, because the level getter also gives it for an
    // empty map; the vector has to be looked at.
    EXPECT_EQ(S_OK, panel.GetLevelCodeMaps(&entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(S_FALSE, panel.GetStringCodeMaps(&entries));
    EXPECT_EQ(S_FALSE, panel.GetCommandCodeMaps(&entries));
    EXPECT_EQ(S_FALSE, panel.RemoveHolderCodeMaps(4));

    // The name is matched without regard to case: "FIVE" takes the entry filed under "Five", which
    // was the last one in the panel.
    EXPECT_EQ(S_OK, panel.RemoveHolderCodeMapsByName("FIVE"));
    EXPECT_FALSE(panel.HasCodeMaps());
}

TEST(CodeMapsTest, ReservedCodeRemovalTakesEveryEntryOnAReservedCode)
{
    CQ7Panel panel(nullptr);
    // A panel type reserving channel 1:100 and address 1:5.
    CQ7ReservedCodeSet channels;
    ASSERT_EQ(S_OK, channels.AddCode(1, 100, 1, "Power"));
    CQ7ReservedCodeSet addresses;
    ASSERT_EQ(S_OK, addresses.AddCode(1, 5, 2, "Clock"));
    FileReserved(panel, CQ7Panel::CodeMapChannel, channels);
    FileReserved(panel, CQ7Panel::CodeMapAddress, addresses);
    EXPECT_TRUE(BoolOf(&CQ7Panel::GetCheckReservedChannels, panel));
    EXPECT_TRUE(BoolOf(&CQ7Panel::GetCheckReservedAddresses, panel));
    // A button on the reserved channel (pasted while checks were relaxed),
    // one on the same code of another port, one elsewhere.
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 100, 3, 1, "P", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(2, 100, 3, 2, "P", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 4, 3, 3, "P", "B"));
    // The level map stays empty: its absence must not stop the walk.
    ASSERT_EQ(S_OK, panel.RemoveReservedCodeMaps());
    // The reserved entry on 1:100 and the button on the same code are gone. 2:100 stays because
    // the port has to match as well as the code, and 1:4 was not reserved.
    EXPECT_EQ((std::vector<Triple>{{1, 4, 3}, {2, 100, 3}}), ChannelList(panel));
    std::vector<CQXCodeMap> entries;
    EXPECT_EQ(S_FALSE, panel.GetAddressCodeMaps(&entries));
    // The reserved entries went along with the others, so a second run has no reserved codes left
    // to go by.
    EXPECT_EQ(S_FALSE, panel.RemoveReservedCodeMaps());

    // Closing releases the maps.
    panel.ReleaseContents();
    EXPECT_FALSE(panel.HasCodeMaps());
    // After the release the list pointer itself is null, not an empty list, so code that asks for
    // it must be ready for that.
    EXPECT_EQ(nullptr, panel.CodeMapList(CQ7Panel::CodeMapChannel));
}

TEST(CodeMapsTest, RemovalsReportWhetherSomethingWent)
{
    CQ7Panel panel(nullptr);
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 8, 3, 1, "P", "B"));
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 8, 4, 1, "Q", "B"));
    ASSERT_EQ(S_OK, panel.AddLevelCodeMap(1, 8, 3, 1, "P", "B", VARIANT_FALSE));
    // The three calls find nothing to remove and must leave the filed entries alone; each reports
    // S_FALSE and not an error.
    EXPECT_EQ(S_FALSE, panel.RemoveCodeMap(3, 1, 5));
    EXPECT_EQ(S_FALSE, panel.RemovePanelCodeMap(3, 1, CQ7Panel::CodeMapStringOutput));
    EXPECT_EQ(S_FALSE, panel.RemoveCodeMapsAt(1, 8, CQ7Panel::CodeMapAddress));
    // A code stays in use while any of its entries is filed.
    ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 8, 5, 1, "R", "B"));
    ASSERT_EQ(S_OK, panel.RemoveCodeMap(4, 1, CQ7Panel::CodeMapChannel));
    std::int32_t port = 0;
    std::int32_t code = 0;
    // Holder 4 is gone, but holders 3 and 5 still sit on 1:8, so the search from 8 has to move on
    // to 9.
    ASSERT_EQ(S_OK, panel.FindFreeCode(CQ7Panel::CodeMapChannel, 1, 8, 0, 0, &port, &code));
    EXPECT_EQ(9, code);
    // Clears the code for all its holders at once, after which 8 is free again.
    EXPECT_EQ(S_OK, panel.RemoveCodeMapsAt(1, 8, CQ7Panel::CodeMapChannel));
    ASSERT_EQ(S_OK, panel.FindFreeCode(CQ7Panel::CodeMapChannel, 1, 8, 0, 0, &port, &code));
    EXPECT_EQ(8, code);
    EXPECT_EQ(S_FALSE, panel.RemoveCodeMapsAt(1, 8, CQ7Panel::CodeMapChannel));
    // The channel entry of this button is already gone, so its level entry is what makes the call
    // succeed, and with it the panel's last map empties.
    EXPECT_EQ(S_OK, panel.RemoveButtonCodeMaps(3, 1));
    EXPECT_FALSE(panel.HasCodeMaps());
}

// The free-code search as a plain walk over the port's codes in map order,
// to hold the map's run bookkeeping against.
HRESULT WalkFreeCode(const std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>>& sorted,
                     std::int32_t highest, std::int32_t setupPort, std::int32_t port, std::int32_t start,
                     std::int16_t wrap, std::int16_t next, std::int32_t* outPort, std::int32_t* outCode)
{
    // These checks come before any output is written. A setup port given as the start is not
    // refused: it is skipped only when the walk moves to a next port.
    if ((wrap == -1 && next == -1) || start > highest || port > 100) return E_INVALIDARG;
    if (port == 0) port = 1;
    if (start == 0) start = 1;
    *outCode = -1;
    // The input is sorted, so each port's codes arrive in ascending order. Codes used by several
    // buttons appear repeatedly.
    std::map<std::int32_t, std::vector<std::int32_t>> byPort;
    for (const auto& e : sorted) byPort[std::get<0>(e)].push_back(std::get<1>(e));
    const auto codesOn = [&](std::int32_t p) {
        const auto it = byPort.find(p);
        return it == byPort.end() ? std::vector<std::int32_t>() : it->second;
    };
    std::vector<std::int32_t> codes = codesOn(port);
    // An unused port gives the start itself, with no walk needed.
    if (codes.empty()) {
        *outPort = port;
        *outCode = start;
        return S_OK;
    }
    bool wrapped = false;
    for (;;) {
        std::int32_t candidate = start;
        // Pushes the candidate up past each code that equals it and stops at the first gap. With
        // codes 1, 2, 3, 5 and start 1 it goes to 2, 3, 4 and breaks at 5. A repeated code is
        // already below the candidate by then and changes nothing.
        for (std::int32_t c : codes) {
            if (c == candidate) {
                ++candidate;
            } else if (c > candidate) {
                break;
            }
        }
        if (candidate <= highest) {
            *outPort = port;
            *outCode = candidate;
            return S_OK;
        }
        // Reached when everything from the start to the highest code is in use.
        if (next == -1) {
            // The port is advanced before the test, so the setup port is stepped over even when it
            // comes directly next: from 1 with setup port 2 it lands on 3.
            do ++port;
            while (port == setupPort);
            if (port > 100) return S_FALSE;
            codes = codesOn(port);
            // The caller's start applies to the first port only; later ports begin at code 1.
            if (codes.empty()) {
                *outPort = port;
                *outCode = 1;
                return S_OK;
            }
            start = 1;
        } else if (wrap == -1 && !wrapped) {
            // Permits a single second pass. Without it a full port would send the loop round for
            // ever.
            wrapped = true;
            start = 1;
        } else {
            return S_FALSE;
        }
    }
}

TEST(CodeMapsTest, RandomFilingAndRemovalKeepOrderAndFreeCodesOfAPlainSortedList)
{
    using Entry = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;  // port, code, holder, button
    CQ7Panel panel(nullptr);
    ASSERT_EQ(S_OK, panel.SetSetupPort(VARIANT::I4(2)));
    // Kept sorted at all times, since it is compared element by element with the panel's listing
    // and also feeds WalkFreeCode.
    std::vector<Entry> model;
    // Filing anew (as a button's code setter does) is the same as filing.
    bool refile = false;
    // Captures by reference, so the value of refile at the time of each call picks the way the
    // panel is told; the model changes in the same manner for both.
    const auto file = [&](std::int32_t port, std::int32_t code, std::int32_t holder, std::int32_t button) {
        if (refile)
            ASSERT_EQ(S_OK, panel.RefileCodeMap(CQ7Panel::CodeMapLevel, port, code, holder, button, "P", "B",
                                                VARIANT_FALSE));
        else
            ASSERT_EQ(S_OK, panel.AddLevelCodeMap(port, code, holder, button, "P", "B", VARIANT_FALSE));
        // Takes out the button's former entry first, as the panel keeps one entry per button.
        model.erase(std::remove_if(model.begin(), model.end(),
                                   [&](const Entry& e) {
                                       return std::get<2>(e) == holder && std::get<3>(e) == button;
                                   }),
                    model.end());
        const Entry added(port, code, holder, button);
        model.insert(std::upper_bound(model.begin(), model.end(), added), added);
    };
    // Port 3 starts used up; the other ports get a few codes at both ends.
    for (std::int32_t code = 1; code <= CQ7Panel::kHighestLevelCode; ++code) file(3, code, 9, code);

    // The fixed seed repeats the same steps from run to run of one build. Another standard library
    // may give other steps, because the distribution's results are not laid down.
    std::mt19937 random(20261219);
    const auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const std::int32_t what = pick(0, 9);
        const std::int32_t port = pick(1, 4);
        // Codes cluster at 1 to 6 and 595 to 600, so that buttons often meet on one code and both
        // ends of the range are touched.
        std::int32_t code = pick(0, 1) ? pick(1, 6) : pick(595, 600);
        if (port == 3) code = pick(1, 600);
        // Of ten values six file an entry, two remove by button and two clear a port and code.
        if (what < 6) {
            refile = pick(0, 1) == 1;
            file(port, code, pick(1, 3), port == 3 ? pick(1, 600) : pick(1, 6));
        } else if (what < 8) {
            const std::int32_t holder = pick(1, 3);
            const std::int32_t button = pick(1, 6);
            // remove_if moves the kept entries to the front and leaves the tail unspecified, so
            // the model must not be read before the erase below. Comparing with end() first tells
            // whether the panel should report a removal.
            const auto gone = std::remove_if(model.begin(), model.end(), [&](const Entry& e) {
                return std::get<2>(e) == holder && std::get<3>(e) == button;
            });
            EXPECT_EQ(gone != model.end() ? S_OK : S_FALSE,
                      panel.RemoveCodeMap(holder, button, CQ7Panel::CodeMapLevel));
            model.erase(gone, model.end());
        } else {
            // Several buttons may share the code, so this can drop more than one entry at a time.
            const auto gone = std::remove_if(model.begin(), model.end(), [&](const Entry& e) {
                return std::get<0>(e) == port && std::get<1>(e) == code;
            });
            EXPECT_EQ(gone != model.end() ? S_OK : S_FALSE,
                      panel.RemoveCodeMapsAt(port, code, CQ7Panel::CodeMapLevel));
            model.erase(gone, model.end());
        }

        // The comparisons are thinned out to save time: the listing is checked on 100 of the 400
        // steps, the searches on 20 of those.
        if (step % 4 != 0) continue;
        std::vector<CQXCodeMap> listed;
        ASSERT_EQ(S_OK, panel.GetLevelCodeMaps(&listed));
        std::vector<Entry> got;
        for (const CQXCodeMap& e : listed) got.emplace_back(e.Port(), e.Code(), e.PageId(), e.ButtonId());
        ASSERT_EQ(model, got);
        if (step % 20 != 0) continue;
        // The first code in use above a code: the next one the model lists.
        for (std::int32_t from = 1; from <= 5; ++from) {
            // Ports are picked from 1 to 4, so port 5 stays without entries and must give the
            // limit value for each bound. A bound of 0 lets code 1 itself be found, and above 600
            // there is nothing.
            for (std::int32_t above : {0, 1, 5, 597, 600}) {
                std::int32_t want = std::numeric_limits<std::int32_t>::max();
                for (const Entry& e : model)
                    if (std::get<0>(e) == from && std::get<1>(e) > above) {
                        want = std::get<1>(e);
                        break;
                    }
                ASSERT_EQ(want, panel.CodeMapList(CQ7Panel::CodeMapLevel)->FirstUsedAbove(from, above))
                    << "port " << from << " above " << above;
            }
        }
        for (std::int32_t from = 1; from <= 5; ++from) {
            for (std::int32_t start : {1, 5, 597, 600}) {
                // The pair with both flags on is left out, since both sides refuse it before any
                // search.
                for (const auto& [wrap, next] : {std::pair<std::int16_t, std::int16_t>{0, 0}, {-1, 0}, {0, -1}}) {
                    SCOPED_TRACE(::testing::Message() << "port " << from << " start " << start << " wrap " << wrap
                                                      << " next " << next);
                    // No search gives -7, so an output the panel fails to write under S_OK differs
                    // from the walk's result.
                    std::int32_t wantPort = -7, wantCode = -7, gotPort = -7, gotCode = -7;
                    // The 2 has to match the setup port set at the top of the test, or both sides
                    // would skip different ports.
                    const HRESULT want = WalkFreeCode(model, CQ7Panel::kHighestLevelCode, 2, from, start, wrap,
                                                      next, &wantPort, &wantCode);
                    ASSERT_EQ(want, panel.FindFreeCode(CQ7Panel::CodeMapLevel, from, start, wrap, next, &gotPort,
                                                       &gotCode));
                    if (want == S_OK) {
                        ASSERT_EQ(std::make_pair(wantPort, wantCode), std::make_pair(gotPort, gotCode));
                    }
                }
            }
        }
    }
}

// Records what the manager sends to its progress targets. The fields are copied into the tuple, so
// nothing of the notification is needed once the call returns.
class CReleaseLog : public CNotificationTarget {
public:
    std::int32_t Notify(ModelNotification* n) override
    {
        log.emplace_back(n->text, n->firstPosition, n->firstRange, n->secondPosition);
        return 0;
    }
    std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>> log;
};

TEST(CodeMapsTest, CloseReleasesEachPresentMapWithItsStageText)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    CQ7DocManager manager(store);
    CReleaseLog log;
    manager.AddProgressTarget(&log);
    // Declared outside the block so that the action outlives the panel whose entry refers to it.
    CQ8Action command(5);
    {
        // The block makes the panel's destructor run while the log is still registered and can be
        // read afterwards.
        CQ7Panel panel(&manager);
        ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 1, 3, 1, "P", "B"));
        ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 2, 3, 2, "P", "B"));
        ASSERT_EQ(S_OK, panel.AddCommandActionCodeMap(1, 3, 3, "P", "B", 0, &command));
        // Drops what came in while filing, so the log holds just the messages of the panel's
        // destruction.
        log.log.clear();
    }
    std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>> codeStages;
    // Other stages of closing report too and are passed over. "String" also matches the text for
    // command strings.
    for (const auto& entry : log.log)
        if (std::get<0>(entry).find("Channel") != std::string::npos ||
            std::get<0>(entry).find("Address") != std::string::npos ||
            std::get<0>(entry).find("Level") != std::string::npos ||
            std::get<0>(entry).find("String") != std::string::npos)
            codeStages.push_back(entry);
    // Each map sends one message per entry, with a position from 0 and the entry count as range:
    // two channels give 0 and 1 of 2. Empty maps send nothing, so no address, level or string
    // output stage appears.
    const std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>> expected = {
        {"Releasing Channel Data...", 0, 2, 16},
        {"Releasing Channel Data...", 1, 2, 16},
        {"Releasing Command Strings...", 0, 1, 48},
    };
    EXPECT_EQ(expected, codeStages);
    // The log is declared after the manager and is destroyed before it, so it has to be taken off
    // the target list while it still exists.
    manager.RemoveProgressTarget(&log);
}

}  // namespace

namespace {

// Builds an ordinary, not yet filed entry. The names are fixed since the list test below looks
// only at port, code, holder and button.
std::unique_ptr<CQXCodeMap> Entry(std::int32_t port, std::int32_t code, std::int32_t holder, std::int32_t button)
{
    return std::make_unique<CQXCodeMap>(port, code, nullptr, holder, button, "Page", "Button", VARIANT_FALSE, 0,
                                        CQXCodeMap::kNoEvent, 0);
}

// Gives the codes in the order in which the list returns the button's entries; an empty result
// means that the button has none.
std::vector<std::int32_t> CodesOf(const CQ7CodeMapList& list, std::int32_t holder, std::int32_t button)
{
    std::vector<std::int32_t> codes;
    for (const CQXCodeMap* e : list.EntriesOf(holder, button)) codes.push_back(e->Code());
    return codes;
}

}  // namespace

// A rebuild empties the object entries within a batch and files every button
// again: what it filed since (also a button filed twice) is found, removed and
// placed as without the batch, and the panel's own entries stay.
TEST(CodeMapsTest, ABatchAfterTheObjectEntriesWentFindsWhatItFiledSince)
{
    CQ7CodeMapList list;
    list.Insert(Entry(9, 99, 0, 0));
    list.Insert(Entry(1, 11, 1, 1));
    list.Insert(Entry(1, 12, 1, 2));
    list.BeginBatch();
    // Counts the two entries of holder 1. The one with holder 0 belongs to the panel itself and
    // stays.
    EXPECT_EQ(list.EraseObjectEntries(), 2u);
    EXPECT_TRUE(CodesOf(list, 1, 1).empty());
    // The pointer must stay good across the next Insert, because it is used further down to erase
    // exactly this entry.
    CQXCodeMap* first = list.Insert(Entry(1, 15, 1, 1));
    EXPECT_EQ(CodesOf(list, 1, 1), std::vector<std::int32_t>{15});
    list.Insert(Entry(1, 16, 1, 1));
    // The list itself allows two entries for one button; replacing the old one is up to the
    // panel's filing calls.
    EXPECT_EQ(CodesOf(list, 1, 1), (std::vector<std::int32_t>{15, 16}));
    EXPECT_TRUE(list.Erase(first));
    EXPECT_EQ(CodesOf(list, 1, 1), std::vector<std::int32_t>{16});
    // Button 2 of holder 1 was erased and not filed again, so no trace of its old code 12 may turn
    // up.
    EXPECT_TRUE(CodesOf(list, 1, 2).empty());
    EXPECT_EQ(CodesOf(list, 0, 0), std::vector<std::int32_t>{99});
    // Enough buttons that their marks share bits: each finds only its own.
    constexpr std::int32_t kButtons = 40000;
    for (std::int32_t b = 1; b <= kButtons; ++b) list.Insert(Entry(2, b, 2, b));
    // Runs to twice the number of buttons, so about half of the lookups are for buttons that were
    // not filed and must come back empty. The step of 7 keeps the number of lookups down.
    for (std::int32_t b = 1; b <= 2 * kButtons; b += 7) {
        SCOPED_TRACE(b);
        const std::vector<std::int32_t> codes = CodesOf(list, 2, b);
        if (b <= kButtons) EXPECT_EQ(codes, std::vector<std::int32_t>{b});
        else EXPECT_TRUE(codes.empty());
    }
    list.Insert(Entry(1, 17, 3, 1));
    list.EndBatch();
    // The 40000 buttons plus the codes 99, 16 and 17; code 15 was erased by pointer.
    ASSERT_EQ(list.Size(), static_cast<std::size_t>(kButtons) + 3);
    std::vector<Triple> order;
    for (const auto& [key, entry] : list.All()) order.emplace_back(entry.Port(), entry.Code(), entry.PageId());
    // Codes 16 and 17 of port 1 were filed before and after the large run on port 2, so the order
    // after the batch cannot come from the order of filing.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(order.front(), Triple(1, 16, 1));
    EXPECT_EQ(order[1], Triple(1, 17, 3));
    EXPECT_EQ(order.back(), Triple(9, 99, 0));
    // The list knows no highest code: with 1 to 40000 in use it answers 40001, and the limit is
    // left to the panel's search.
    EXPECT_EQ(list.FirstUnusedFrom(2, 1), kButtons + 1);
    // Lookup by button has to go on working once the batch is closed.
    EXPECT_EQ(CodesOf(list, 2, 5), std::vector<std::int32_t>{5});
}
