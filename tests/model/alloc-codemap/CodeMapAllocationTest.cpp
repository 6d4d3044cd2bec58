// The codes in use of a code map under failing allocations: every
// allocation of a filing or an erase is made to fail in turn, and the codes
// the map then reports in use must be those of the entries it holds.
//
// The executable replaces the global allocation functions
// (support/alloc/AllocationFailure.h), so it holds only these tests.
#include "model/panel/CQ7CodeMapList.h"

#include "support/alloc/AllocationFailure.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CQXCodeMap> Made(std::int32_t code, std::int32_t button)
{
    return std::make_unique<CQXCodeMap>(1, code, nullptr, 2, button, "page", "B", VARIANT_FALSE, 0, 22, 0);
}

// The codes of port 1 the map reports in use, read through its searches.
std::set<std::int32_t> Reported(const CQ7CodeMapList& map)
{
    std::set<std::int32_t> used;
    for (std::int32_t code = 1; code <= 12; ++code)
        if (map.FirstUnusedFrom(1, code) != code) used.insert(code);
    return used;
}

std::set<std::int32_t> Held(const CQ7CodeMapList& map)
{
    std::set<std::int32_t> held;
    for (const auto& [key, entry] : map.All()) held.insert(entry.Code());
    return held;
}

struct Case {
    const char* what;
    std::vector<std::int32_t> before;  // codes filed first, one button each
    std::int32_t code;                 // filed (or, when erase, erased) under failures
    bool erase;
};

}  // namespace

TEST(CodeMapAllocationTest, TheCodesInUseFollowTheEntriesWhateverAllocationFails)
{
    const Case cases[] = {
        {"joins the run above only", {1, 5, 6, 7}, 4, false},
        {"joins the run below only", {1, 2, 3, 9}, 4, false},
        {"joins both runs", {1, 2, 3, 5, 6}, 4, false},
        {"stands alone", {1, 9}, 5, false},
        {"on a new port's first code", {}, 5, false},
        {"splits a run", {1, 2, 3, 4, 5}, 3, true},
        {"ends a run", {1, 2, 3}, 3, true},
        {"was a run of its own", {1, 5, 9}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CQ7CodeMapList> map;
        CQXCodeMap* target = nullptr;
        const int failures = RavlinTestSupport::FailEachAllocationInTurn({
            .prepare =
                [&] {
                    map = std::make_unique<CQ7CodeMapList>();
                    std::int32_t button = 1;
                    for (std::int32_t code : c.before) {
                        CQXCodeMap* e = map->Insert(Made(code, button++));
                        if (code == c.code) target = e;
                    }
                },
            .attempt =
                [&]() -> HRESULT {
                    try {
                        if (c.erase) return map->Erase(target) ? S_OK : E_FAIL;
                        return map->Insert(Made(c.code, 99)) ? S_OK : E_FAIL;
                    } catch (const std::bad_alloc&) {
                        return E_OUTOFMEMORY;
                    }
                },
            .failed = [&](HRESULT) { EXPECT_EQ(Reported(*map), Held(*map)); },
        });
        EXPECT_EQ(Reported(*map), Held(*map));
        if (!c.erase) EXPECT_GT(failures, 0);
    }
}

// Rows appended together under failing allocations (long names copied
// into the kept stores, a code that needs a run of codes of its own): a
// row that fails leaves its button without entries, the others are filed,
// and the codes reported in use are those of the entries held.
TEST(CodeMapAllocationTest, RowsAppendedTogetherLeaveNoEntryHalfFiledWhateverAllocationFails)
{
    std::unique_ptr<CQ7CodeMapList> map;
    const std::string page = "a page name too long to stand within the string";
    std::vector<std::string> names;
    for (std::int32_t b = 1; b <= 4; ++b) names.push_back("a button name too long to stand within it " + std::to_string(b));
    // Codes 5 and 6 join the run of 1 to 4; 9 and 11 stand alone.
    const std::vector<CQ7CodeMapList::Refiling> rows = {
        {1, 5, 2, 1, &page, &names[0]}, {1, 6, 2, 2, &page, &names[1]}, {1, 9, 2, 3, &page, &names[2]},
        {1, 11, 2, 4, &page, &names[3]}};
    std::size_t failedRows = 0;
    const int failures = RavlinTestSupport::FailEachAllocationInTurn({
        .prepare =
            [&] {
                map = std::make_unique<CQ7CodeMapList>();
                for (std::int32_t code = 1; code <= 4; ++code) map->Insert(Made(code, 10 + code));
                // The buttons keep the stores of their entries gone.
                for (std::int32_t b = 1; b <= 4; ++b) map->Erase(map->Insert(Made(11 + b, b)));
            },
        .attempt =
            [&]() -> HRESULT {
                failedRows = map->RefileRows(rows.data(), rows.size());
                return failedRows == 0 ? S_OK : E_OUTOFMEMORY;
            },
        .failed =
            [&](HRESULT) {
                EXPECT_EQ(Reported(*map), Held(*map));
                std::size_t filed = 0;
                for (const CQ7CodeMapList::Refiling& row : rows) {
                    const std::vector<CQXCodeMap*> entries = map->EntriesOf(2, row.buttonId);
                    ASSERT_LE(entries.size(), 1u);
                    if (entries.empty()) continue;
                    ++filed;
                    EXPECT_EQ(entries[0]->Code(), row.code);
                    EXPECT_EQ(entries[0]->ButtonName(), *row.buttonName);
                    EXPECT_EQ(entries[0]->PageName(), page);
                }
                EXPECT_EQ(filed + failedRows, rows.size());
            },
    });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(failedRows, 0u);
    EXPECT_EQ(Reported(*map), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 9, 11}));
    EXPECT_EQ(map->Size(), 8u);
}
