// A code map filed in a batch shows every reader what the same filing shows
// without one: the entries asked for per button while the batch holds them
// back, entries deleted before they were placed, and codes in use that a
// deleted placed entry shared with a held-back one.
#include "model/panel/CQ7CodeMapList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Entry = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string>;

std::unique_ptr<CQXCodeMap> Made(std::int32_t port, std::int32_t code, std::int32_t holder, std::int32_t button,
                                 const std::string& name)
{
    return std::make_unique<CQXCodeMap>(port, code, nullptr, holder, button, "page", name, VARIANT_FALSE, 0, 22, 0);
}

Entry Of(const CQXCodeMap& e) { return {e.Port(), e.Code(), e.PageId(), e.ButtonId(), e.ButtonName()}; }

std::vector<Entry> Listed(const std::vector<CQXCodeMap*>& entries)
{
    std::vector<Entry> out;
    for (const CQXCodeMap* e : entries) out.push_back(Of(*e));
    return out;
}

std::vector<Entry> All(const CQ7CodeMapList& map)
{
    std::vector<Entry> out;
    for (const auto& [key, e] : map.All()) out.push_back(Of(e));
    return out;
}

// What a reader sees of the map after a page read: each button filed with
// its code, then filed again under its name (the read renames the button
// last), a button whose code goes, and one moved to another code.
struct Seen {
    std::vector<std::vector<Entry>> perButton;  // asked for while filing
    std::vector<Entry> all;
    std::vector<std::int32_t> firstUnused;
    bool hasPort3 = false;
};

Seen FileAPage(CQ7CodeMapList& map, bool batch)
{
    Seen seen;
    // Entries already there, as an opened project's map holds them.
    map.Insert(Made(1, 5, 2, 1, "old"));
    map.Insert(Made(1, 7, 2, 2, "old"));
    map.Insert(Made(3, 1, 2, 3, "old"));
    if (batch) map.BeginBatch();
    const std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> buttons = {
        {1, 5, 1}, {1, 2, 2}, {3, 1, 3}, {1, 5, 4}, {2, 9, 5}};
    for (const auto& [port, code, button] : buttons) {
        // The button's code: what it had goes first.
        for (CQXCodeMap* old : map.EntriesOf(2, button)) map.Erase(old);
        map.Insert(Made(port, code, 2, button, ""));
        // Its name: the entry is filed again with it.
        const std::vector<CQXCodeMap*> filed = map.EntriesOf(2, button);
        seen.perButton.push_back(Listed(filed));
        for (CQXCodeMap* old : filed) map.Erase(old);
        map.Insert(Made(port, code, 2, button, "Button " + std::to_string(button)));
        seen.perButton.push_back(Listed(map.EntriesOf(2, button)));
    }
    // Button 3's code goes (port 3 is then unused), button 4 moves.
    for (CQXCodeMap* old : map.EntriesOf(2, 3)) map.Erase(old);
    for (CQXCodeMap* old : map.EntriesOf(2, 4)) map.Erase(old);
    map.Insert(Made(1, 6, 2, 4, "Button 4"));
    seen.perButton.push_back(Listed(map.EntriesOf(2, 4)));
    if (batch) map.EndBatch();
    seen.all = All(map);
    for (const std::int32_t from : {1, 2, 5, 6, 7}) seen.firstUnused.push_back(map.FirstUnusedFrom(1, from));
    seen.hasPort3 = map.HasPort(3);
    return seen;
}

TEST(CodeMapListBatch, ReadersSeeWhatTheSameFilingShowsWithoutABatch)
{
    CQ7CodeMapList plain;
    CQ7CodeMapList batched;
    const Seen expected = FileAPage(plain, false);
    const Seen got = FileAPage(batched, true);
    EXPECT_EQ(got.perButton, expected.perButton);
    EXPECT_EQ(got.all, expected.all);
    EXPECT_EQ(got.firstUnused, expected.firstUnused);
    EXPECT_EQ(got.hasPort3, expected.hasPort3);
    // The rules themselves: map order by port, code, holder, button; each
    // button once, under its name; port 3 emptied; codes 2, 5, 6 in use on
    // port 1.
    const std::vector<Entry> order = {{1, 2, 2, 2, "Button 2"}, {1, 5, 2, 1, "Button 1"}, {1, 6, 2, 4, "Button 4"},
                                      {2, 9, 2, 5, "Button 5"}};
    EXPECT_EQ(got.all, order);
    EXPECT_EQ(got.firstUnused, (std::vector<std::int32_t>{1, 3, 7, 7, 7}));
    EXPECT_FALSE(got.hasPort3);
}

TEST(CodeMapListBatch, AHeldBackEntryDeletedBeforeTheBatchEndsIsNeverPlaced)
{
    CQ7CodeMapList map;
    map.BeginBatch();
    CQXCodeMap* held = map.Insert(Made(4, 10, 1, 1, "a"));
    map.Insert(Made(4, 11, 1, 2, "b"));
    ASSERT_EQ(map.EntriesOf(1, 1).size(), 1u);
    EXPECT_TRUE(map.Erase(held));
    EXPECT_TRUE(map.EntriesOf(1, 1).empty());
    // The entry filed last goes too, and is filed again (a button renamed
    // right after its code was set).
    CQXCodeMap* last = map.Insert(Made(4, 11, 1, 2, "b"));
    EXPECT_EQ(map.EntriesOf(1, 2).size(), 2u);
    EXPECT_TRUE(map.Erase(last));
    ASSERT_EQ(map.EntriesOf(1, 2).size(), 1u);
    // Its node takes the next entry filed.
    map.Insert(Made(4, 12, 1, 3, "c"));
    map.EndBatch();
    EXPECT_EQ(All(map), (std::vector<Entry>{{4, 11, 1, 2, "b"}, {4, 12, 1, 3, "c"}}));
    EXPECT_EQ(map.FirstUnusedFrom(4, 10), 10);
    EXPECT_EQ(map.FirstUnusedFrom(4, 11), 13);
}

TEST(CodeMapListBatch, RowsRefiledTogetherGiveEachButtonItsOneNewEntry)
{
    CQ7CodeMapList map;
    // A foreign entry, a button with two entries, one with a code that
    // moves below the others, and one listed twice (the later row holds).
    map.Insert(Made(1, 3, 9, 1, "other"));
    map.Insert(Made(1, 4, 2, 1, "Button 1"));
    map.Insert(Made(1, 8, 2, 1, "Button 1"));
    map.Insert(Made(1, 9, 2, 2, "Button 2"));
    const std::string page = "page", one = "Button 1", two = "Button 2", three = "Button 3";
    const std::vector<CQ7CodeMapList::Refiling> rows = {{1, 10, 2, 1, &page, &one},
                                                        {1, 2, 2, 2, &page, &two},
                                                        {1, 11, 2, 3, &page, &three},
                                                        {1, 12, 2, 3, &page, &three}};
    EXPECT_EQ(map.RefileRows(rows.data(), rows.size()), 0u);
    EXPECT_EQ(All(map), (std::vector<Entry>{{1, 2, 2, 2, "Button 2"},
                                            {1, 3, 9, 1, "other"},
                                            {1, 10, 2, 1, "Button 1"},
                                            {1, 12, 2, 3, "Button 3"}}));
    EXPECT_EQ(Listed(map.EntriesOf(2, 1)), (std::vector<Entry>{{1, 10, 2, 1, "Button 1"}}));
    EXPECT_EQ(Listed(map.EntriesOf(2, 3)), (std::vector<Entry>{{1, 12, 2, 3, "Button 3"}}));
    // Codes 4, 8, 9 and 11 are free again; 2, 3, 10 and 12 in use.
    EXPECT_EQ(map.FirstUnusedFrom(1, 2), 4);
    EXPECT_EQ(map.FirstUnusedFrom(1, 8), 8);
    EXPECT_EQ(map.FirstUnusedFrom(1, 10), 11);
    EXPECT_EQ(map.FirstUnusedFrom(1, 12), 13);
}

TEST(CodeMapListBatch, RowsOfButtonsWhoseEntriesWentTakeTheirNodesAndJoinTheRunsOfCodes)
{
    CQ7CodeMapList map;
    // A foreign entry at 10 and four buttons at 20 to 23, whose entries then
    // go (as an undone power assign takes them): their lists stay, empty.
    map.Insert(Made(1, 10, 9, 1, "other"));
    for (std::int32_t b = 1; b <= 4; ++b) map.Insert(Made(1, 19 + b, 2, b, "old"));
    for (std::int32_t b = 1; b <= 4; ++b)
        for (CQXCodeMap* e : map.EntriesOf(2, b)) EXPECT_TRUE(map.Erase(e));
    const std::string page = "page", n1 = "B1", n2 = "B2", n3 = "B3", n4 = "B4";
    // Ascending, then past the foreign code, then back below it: 7 to 11
    // become one run of codes in use.
    const std::vector<CQ7CodeMapList::Refiling> rows = {
        {1, 7, 2, 1, &page, &n1}, {1, 8, 2, 2, &page, &n2}, {1, 11, 2, 3, &page, &n3}, {1, 9, 2, 4, &page, &n4}};
    EXPECT_EQ(map.RefileRows(rows.data(), rows.size()), 0u);
    EXPECT_EQ(All(map), (std::vector<Entry>{{1, 7, 2, 1, "B1"},
                                            {1, 8, 2, 2, "B2"},
                                            {1, 9, 2, 4, "B4"},
                                            {1, 10, 9, 1, "other"},
                                            {1, 11, 2, 3, "B3"}}));
    for (std::int32_t b = 1; b <= 4; ++b) EXPECT_EQ(map.EntriesOf(2, b).size(), 1u) << b;
    EXPECT_EQ(map.FirstUnusedFrom(1, 7), 12);
    EXPECT_EQ(map.FirstUsedAbove(1, 6), 7);
    EXPECT_EQ(map.FirstUsedAbove(1, 11), std::numeric_limits<std::int32_t>::max());  // 20 to 23 went

    // A run grown while another follows it, then the code between them:
    // the two runs become one, and the one after it grows it on.
    CQ7CodeMapList runs;
    runs.Insert(Made(2, 5, 9, 1, "other"));
    for (std::int32_t code = 1; code <= 3; ++code) runs.Insert(Made(2, code, 9, 10 + code, "other"));
    const std::vector<CQ7CodeMapList::Refiling> between = {{2, 4, 2, 1, &page, &n1}, {2, 6, 2, 2, &page, &n2}};
    EXPECT_EQ(runs.RefileRows(between.data(), between.size()), 0u);
    EXPECT_EQ(runs.FirstUnusedFrom(2, 1), 7);
    EXPECT_EQ(runs.FirstUsedAbove(2, 0), 1);
    EXPECT_EQ(runs.FirstUsedAbove(2, 6), std::numeric_limits<std::int32_t>::max());
}

// Rows filed together, in every state a button's index can be in (never
// filed, its entries gone and its node kept, still filed with one or two
// entries), against the same filing one button at a time: erase its entries,
// insert the new one. Button ids below, at and above the holder's dense range
// and negative ones; two holders whose rows interleave; a button listed
// twice, and a holder's first rows at the end of the rows; then the
// buttons' entries go together (as an undo takes them) against one by one,
// and they are filed again under new names, on codes above, within and
// below the others.
TEST(CodeMapListBatch, RowsFiledTogetherShowEveryReaderWhatOneByOneFilingShows)
{
    using Named = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string, std::string>;
    const auto named = [](const CQXCodeMap& e) -> Named {
        return {e.Port(), e.Code(), e.PageId(), e.ButtonId(), e.PageName(), e.ButtonName()};
    };
    const auto allOf = [&](const CQ7CodeMapList& map) {
        std::vector<Named> out;
        for (const auto& [key, e] : map.All()) out.push_back(named(e));
        return out;
    };
    const auto listed = [&](const std::vector<CQXCodeMap*>& entries) {
        std::vector<Named> out;
        for (const CQXCodeMap* e : entries) out.push_back(named(*e));
        return out;
    };
    const std::vector<std::pair<std::int32_t, std::int32_t>> buttons = {
        {2, 1}, {2, 2}, {2, 2047}, {2, 2048}, {7, 3}, {7, 1}, {2, 5000}, {2, -4}, {2, 3}, {8, 1}};
    CQ7CodeMapList together, alone;
    for (CQ7CodeMapList* map : {&together, &alone}) {
        map->Insert(Made(1, 4, 9, 1, "other"));
        map->Insert(Made(1, 30, 9, 2, "other"));
        // Button 2 of holder 2 has two entries, button 3 one.
        map->Insert(Made(1, 6, 2, 2, "old"));
        map->Insert(Made(1, 8, 2, 2, "old"));
        map->Insert(Made(1, 9, 2, 3, "old"));
    }
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(allOf(together), allOf(alone));
        for (const auto& [holder, button] : buttons)
            EXPECT_EQ(listed(together.EntriesOf(holder, button)), listed(alone.EntriesOf(holder, button)))
                << holder << "/" << button;
        for (std::int32_t code = 0; code <= 61; ++code) {
            EXPECT_EQ(listed(together.EntriesAt(1, code)), listed(alone.EntriesAt(1, code))) << code;
            EXPECT_EQ(together.FirstUnusedFrom(1, code), alone.FirstUnusedFrom(1, code)) << code;
            EXPECT_EQ(together.FirstUsedAbove(1, code), alone.FirstUsedAbove(1, code)) << code;
        }
        EXPECT_EQ(together.HighestCodeBelowPort(2, false), alone.HighestCodeBelowPort(2, false));
    };
    // Each round's codes: ascending above everything, then within and
    // below the others' codes.
    const std::vector<std::vector<std::int32_t>> rounds = {{31, 32, 33, 34, 35, 36, 37, 38, 39, 43},
                                                           {10, 11, 12, 40, 41, 42, 5, 3, 2, 1},
                                                           {50, 51, 52, 53, 54, 55, 56, 57, 58, 61}};
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE(round);
        const std::string pages[] = {"Page 2 (" + std::to_string(round) + ")", "Page 7"};
        std::vector<std::string> names;
        for (const auto& [holder, button] : buttons)
            names.push_back("B" + std::to_string(button) + (round == 1 ? " renamed" : ""));
        std::vector<CQ7CodeMapList::Refiling> rows;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            rows.push_back({1, rounds[round][i], buttons[i].first, buttons[i].second,
                            &pages[buttons[i].first == 2 ? 0 : 1], &names[i]});
            // A button of the second holder again within its holder's rows,
            // on a code of its own: the later row holds.
            if (i == 5) rows.push_back({1, 60, 7, 3, &pages[1], &names[4]});
        }
        // The last rows: a holder never filed before, its button twice.
        rows.push_back({1, 59, 8, 1, &pages[1], &names[9]});
        EXPECT_EQ(together.RefileRows(rows.data(), rows.size()), 0u);
        for (const CQ7CodeMapList::Refiling& row : rows) {
            for (CQXCodeMap* e : alone.EntriesOf(row.holderId, row.buttonId)) EXPECT_TRUE(alone.Erase(e));
            alone.Insert(std::make_unique<CQXCodeMap>(row.port, row.code, nullptr, row.holderId, row.buttonId,
                                                      *row.holderName, *row.buttonName, VARIANT_FALSE, 0,
                                                      CQXCodeMap::kNoEvent, 0));
        }
        compare("filed");
        // The buttons' entries go (one button with a second entry, on a
        // code another shares), all rows at once in one map and entry by
        // entry in the other; the next round files them again.
        for (CQ7CodeMapList* map : {&together, &alone}) map->Insert(Made(1, rounds[round][3], 2, 1, "second"));
        compare("second entry");
        std::vector<CQ7CodeMapList::Refiling> taken;
        for (const auto& [holder, button] : buttons) taken.push_back({1, 0, holder, button, nullptr, nullptr});
        EXPECT_EQ(together.EraseButtonEntries(taken.data(), taken.size()), buttons.size() + 1);
        for (const auto& [holder, button] : buttons)
            for (CQXCodeMap* e : alone.EntriesOf(holder, button)) EXPECT_TRUE(alone.Erase(e));
        compare("taken");
    }
}

// A button's entry filed again in the store it kept takes names of the
// same length that differ in one character only, wherever it stands, and
// keeps names that are the same.
TEST(CodeMapListBatch, AKeptEntryFiledAgainTakesNamesThatDifferInOneCharacter)
{
    CQ7CodeMapList map;
    std::int32_t code = 1;
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            SCOPED_TRACE(std::to_string(length) + "/" + std::to_string(at));
            const std::string page(length, 'p'), button(length, 'b');
            std::string otherPage = page, otherButton = button;
            otherPage[at] = 'q';
            otherButton[at] = 'c';
            const std::vector<CQ7CodeMapList::Refiling> first = {{1, code++, 2, 1, &page, &button}};
            const std::vector<CQ7CodeMapList::Refiling> second = {{1, code++, 2, 1, &otherPage, &otherButton}};
            const std::vector<CQ7CodeMapList::Refiling> third = {{1, code++, 2, 1, &otherPage, &button}};
            for (const auto* rows : {&first, &second, &third, &third}) {
                EXPECT_EQ(map.RefileRows(rows->data(), rows->size()), 0u);
                const std::vector<CQXCodeMap*> filed = map.EntriesOf(2, 1);
                ASSERT_EQ(filed.size(), 1u);
                EXPECT_EQ(filed[0]->PageName(), *rows->front().holderName);
                EXPECT_EQ(filed[0]->ButtonName(), *rows->front().buttonName);
                // Its entry goes: the button keeps the store for the next.
                EXPECT_TRUE(map.Erase(filed[0]));
            }
        }
    }
}

// Rows whose entries go to the end of the map, filed together (the
// buttons' kept stores appended a block at a time) against the same rows
// filed one by one: enough rows to fill the last run of entries and start
// new ones; among them a button listed twice, one never filed, one still
// filed with two entries, rows equal to the entry before them in all but
// the button, a row below the others and ascending rows after it; then
// the same rows again on codes that leave gaps and ones within the runs of
// codes in use.
TEST(CodeMapListBatch, RowsAppendedTogetherShowEveryReaderWhatOneByOneFilingShows)
{
    using Named = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string, std::string>;
    const auto named = [](const CQXCodeMap& e) -> Named {
        return {e.Port(), e.Code(), e.PageId(), e.ButtonId(), e.PageName(), e.ButtonName()};
    };
    const auto listed = [&](const std::vector<CQXCodeMap*>& entries) {
        std::vector<Named> out;
        for (const CQXCodeMap* e : entries) out.push_back(named(*e));
        return out;
    };
    constexpr std::int32_t kButtons = 700;
    CQ7CodeMapList together, alone;
    for (CQ7CodeMapList* map : {&together, &alone}) {
        // Foreign entries that leave the last run part full.
        for (std::int32_t code = 1; code <= 300; ++code) map->Insert(Made(1, code, 9, code, "other"));
        // Every button but 650 filed once, its entry then gone: it keeps
        // the store. Button 400 is filed again with two entries besides the
        // store it kept. They stand below the codes filed, so that the rows
        // are appended from the first round.
        for (std::int32_t b = 1; b <= kButtons; ++b)
            if (b != 650) map->Insert(Made(1, 300 + b, 3, b, "old"));
        for (std::int32_t b = 1; b <= kButtons; ++b)
            for (CQXCodeMap* e : map->EntriesOf(3, b)) EXPECT_TRUE(map->Erase(e));
        map->Insert(Made(1, 700, 3, 400, "old"));
        map->Insert(Made(1, 900, 3, 400, "old"));
    }
    const std::string page = "Page 3";
    std::vector<std::string> names;
    for (std::int32_t b = 0; b <= kButtons; ++b) names.push_back("Button " + std::to_string(b));
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<Named> a, b;
        for (const auto& [key, e] : together.All()) a.push_back(named(e));
        for (const auto& [key, e] : alone.All()) b.push_back(named(e));
        EXPECT_EQ(a, b);
        for (std::int32_t button = 1; button <= kButtons; ++button)
            EXPECT_EQ(listed(together.EntriesOf(3, button)), listed(alone.EntriesOf(3, button))) << button;
        for (std::int32_t code = 0; code <= 2100; ++code) {
            EXPECT_EQ(together.FirstUnusedFrom(1, code), alone.FirstUnusedFrom(1, code)) << code;
            EXPECT_EQ(together.FirstUsedAbove(1, code), alone.FirstUsedAbove(1, code)) << code;
        }
        EXPECT_EQ(listed(together.EntriesAt(1, 1000)), listed(alone.EntriesAt(1, 1000)));
    };
    // Code of button b in each round: contiguous above everything; then
    // every other code from 301 on, and buttons 200 to 299 back among the
    // foreign codes.
    const auto codeOf = [](int round, std::int32_t b) {
        if (round == 0) return 1000 + b;
        return b >= 200 && b < 300 ? b - 150 : 301 + 2 * b;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<CQ7CodeMapList::Refiling> rows;
        for (std::int32_t b = 1; b <= kButtons; ++b) {
            rows.push_back({1, codeOf(round, b), 3, b, &page, &names[b]});
            // Button 100 on the code of the row before it, button 120 again
            // right after itself (in that order: the row listed twice ends
            // the block), button 121 below it (the rows after it take the
            // long road).
            if (b == 99) {
                rows.push_back({1, codeOf(round, b), 3, 100, &page, &names[100]});
                ++b;
            }
            if (b == 120) rows.push_back({1, codeOf(round, b) + 1, 3, b, &page, &names[b]});
            if (b == 500) rows.push_back({1, 2, 3, 121, &page, &names[121]});
        }
        // In blocks, as the power assign files them.
        for (std::size_t at = 0; at < rows.size(); at += 128)
            EXPECT_EQ(together.RefileRows(rows.data() + at, std::min<std::size_t>(128, rows.size() - at)), 0u);
        for (const CQ7CodeMapList::Refiling& row : rows) {
            for (CQXCodeMap* e : alone.EntriesOf(row.holderId, row.buttonId)) EXPECT_TRUE(alone.Erase(e));
            alone.Insert(std::make_unique<CQXCodeMap>(row.port, row.code, nullptr, row.holderId, row.buttonId,
                                                      *row.holderName, *row.buttonName, VARIANT_FALSE, 0,
                                                      CQXCodeMap::kNoEvent, 0));
        }
        compare("filed");
        // The rule itself: each button once, on its row's code (the later
        // row of a button listed twice).
        for (std::int32_t b : {1, 100, 120, 121, 400, 650, kButtons}) {
            const std::vector<CQXCodeMap*> filed = together.EntriesOf(3, b);
            ASSERT_EQ(filed.size(), 1u) << b;
            const std::int32_t expected = b == 120 ? codeOf(round, b) + 1 : b == 100 ? codeOf(round, 99)
                                          : b == 121                     ? 2
                                                                         : codeOf(round, b);
            EXPECT_EQ(filed[0]->Code(), expected) << b;
            EXPECT_EQ(filed[0]->ButtonName(), names[b]);
        }
        // Their entries go, all at once in one map and one by one in the
        // other, and the next round files them again.
        std::vector<CQ7CodeMapList::Refiling> taken;
        for (std::int32_t b = 1; b <= kButtons; ++b) taken.push_back({1, 0, 3, b, nullptr, nullptr});
        together.EraseButtonEntries(taken.data(), taken.size());
        for (std::int32_t b = 1; b <= kButtons; ++b)
            for (CQXCodeMap* e : alone.EntriesOf(3, b)) EXPECT_TRUE(alone.Erase(e));
        compare("taken");
    }
}

}  // namespace

TEST(CodeMapListBatch, ManyEntriesInMixedOrderStandInMapOrderAcrossRuns)
{
    // Enough entries for several runs, filed in mixed order with many equal
    // keys, then thinned entry by entry, by a test and by a walk, and filed
    // again below, between and above the others: every reader follows the
    // order the keys and the filing give.
    CQ7CodeMapList map;
    struct Filed {
        std::int32_t port, code, holder, button;
        std::uint64_t order;
        std::string name;
    };
    std::vector<Filed> reference;
    std::uint64_t order = 0;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % below);
    };
    const auto file = [&](std::int32_t port, std::int32_t code, std::int32_t holder, std::int32_t button) {
        const std::string name = "e" + std::to_string(order);
        ASSERT_NE(map.Insert(Made(port, code, holder, button, name)), nullptr);
        reference.push_back({port, code, holder, button, order++, name});
    };
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        std::vector<Filed> sorted = reference;
        std::sort(sorted.begin(), sorted.end(), [](const Filed& a, const Filed& b) {
            return std::tie(a.port, a.code, a.holder, a.button, a.order) <
                   std::tie(b.port, b.code, b.holder, b.button, b.order);
        });
        std::vector<std::string> expected, forward, backward;
        for (const Filed& f : sorted) expected.push_back(f.name);
        for (const auto& [key, e] : map.All()) forward.push_back(e.ButtonName());
        const CQ7CodeMapList& reading = map;
        for (auto it = reading.All().rbegin(); it != reading.All().rend(); ++it) backward.push_back(it->second.ButtonName());
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(forward, expected);
        EXPECT_EQ(backward, expected);
        EXPECT_EQ(map.Size(), expected.size());
        if (!sorted.empty()) {
            EXPECT_EQ(reading.All().rbegin()->second.ButtonName(), sorted.back().name);
        }
        // The entries a look-up lists, and those of the sorted ones it picks.
        using Names = std::vector<std::string>;
        const auto listedAndPicked = [&](const std::vector<CQXCodeMap*>& listed, auto picks) {
            std::pair<Names, Names> both;
            for (const CQXCodeMap* e : listed) both.first.push_back(e->ButtonName());
            for (const Filed& f : sorted)
                if (picks(f)) both.second.push_back(f.name);
            return both;
        };
        for (std::int32_t port = 1; port <= 3; ++port)
            for (std::int32_t code = 0; code < 300; code += 7) {
                const auto [got, want] = listedAndPicked(
                    map.EntriesAt(port, code), [&](const Filed& f) { return f.port == port && f.code == code; });
                EXPECT_EQ(got, want) << port << "/" << code;
            }
        for (std::int32_t holder = 1; holder <= 9; ++holder)
            for (std::int32_t button = 0; button < 30; button += 5) {
                const auto [got, want] = listedAndPicked(
                    map.EntriesOf(holder, button), [&](const Filed& f) { return f.holder == holder && f.button == button; });
                EXPECT_EQ(got, want) << holder << "/" << button;
            }
    };
    for (int i = 0; i < 1500; ++i) file(1 + next(3), next(300), 1 + next(4), next(30));
    check("filed in mixed order");

    // Every third entry in map order, one by one.
    std::vector<const CQXCodeMap*> picked;
    int at = 0;
    for (const auto& [key, e] : map.All())
        if (at++ % 3 == 0) picked.push_back(&e);
    for (const CQXCodeMap* e : picked) {
        const std::string name = e->ButtonName();
        ASSERT_TRUE(map.Erase(e));
        reference.erase(std::find_if(reference.begin(), reference.end(), [&](const Filed& f) { return f.name == name; }));
    }
    check("every third erased");

    // A whole port, which spans runs, by a test.
    EXPECT_GT(map.EraseIf([](const CQXCodeMap& e) { return e.Port() == 2; }), 0u);
    reference.erase(std::remove_if(reference.begin(), reference.end(), [](const Filed& f) { return f.port == 2; }),
                    reference.end());
    check("port 2 erased");

    // The codes from 100 to 199 of port 1 by a walk that erases as it goes.
    for (auto it = map.All().begin(); it != map.All().end();)
        it = it->second.Port() == 1 && it->second.Code() >= 100 && it->second.Code() < 200 ? map.Erase(it) : std::next(it);
    reference.erase(std::remove_if(reference.begin(), reference.end(),
                                   [](const Filed& f) { return f.port == 1 && f.code >= 100 && f.code < 200; }),
                    reference.end());
    check("a range walked away");

    // Filed again: below everything, into the gaps, and above everything.
    for (std::int32_t code = 299; code >= 0; code -= 3) file(1, code, 1 + code % 4, code % 30);
    for (std::int32_t code = 0; code < 300; code += 2) file(2, code, 2, code % 30);
    for (std::int32_t code = 0; code < 400; ++code) file(3, 300 + code, 3, code % 30);
    check("filed again");

    // Rows filed anew together, each its button's only entry: buttons with
    // entries and without, a holder first met in the middle of the rows, a
    // button listed twice, codes above everything and among the others.
    const std::string holderName = "page";
    std::vector<std::string> names;
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>> wanted;
    for (std::int32_t i = 0; i < 40; ++i) {
        // Row 31 lists the button of row 7 again.
        const std::int32_t holder = i == 17 || i == 18 || i == 25 ? 9 : i == 31 ? 4 : 1 + i % 4;
        const std::int32_t button = i == 31 ? 7 : i % 30;
        wanted.emplace_back(i < 20 ? 1 : 3, i < 20 ? 1000 + i : 5 * i, holder, button);
    }
    names.reserve(wanted.size());
    std::vector<CQ7CodeMapList::Refiling> rows;
    for (const auto& [port, code, holder, button] : wanted) {
        names.push_back("e" + std::to_string(order));
        rows.push_back({port, code, holder, button, &holderName, &names.back()});
        reference.erase(std::remove_if(reference.begin(), reference.end(),
                                       [&](const Filed& f) { return f.holder == holder && f.button == button; }),
                        reference.end());
        reference.push_back({port, code, holder, button, order++, names.back()});
    }
    EXPECT_EQ(map.RefileRows(rows.data(), rows.size()), 0u);
    check("rows filed anew");

    map.Clear();
    reference.clear();
    check("cleared");
}
