// A code map filed in a batch shows every reader what the same filing shows
// without one: the entries asked for per button while the batch holds them
// back, entries deleted before they were placed, and codes in use that a
// deleted placed entry shared with a held-back one.
#include "model/panel/CQ7CodeMapList.h"

#include <gtest/gtest.h>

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

}  // namespace
