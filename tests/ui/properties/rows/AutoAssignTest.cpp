// The next free code of Auto-Assign: used and reserved codes are both
// skipped, in whatever order they interleave, up to the kind's last code.
#include "ui/properties/rows/CQ7FnCodePropertyItem.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(AutoAssign, NextFreeCodeSkipsUsedAndReservedCodesAlike)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> used;
        std::set<std::int32_t> reserved;
        std::int32_t max;
        std::int32_t expected;
    };
    std::vector<std::int32_t> all600;
    for (std::int32_t c = 1; c <= 600; ++c) all600.push_back(c);
    const std::vector<Case> cases = {
        {"empty port", {}, {}, 4000, 1},
        {"1, 2 and 4 used", {1, 2, 4}, {}, 4000, 3},
        {"1 reserved, 2 used", {2}, {1}, 4000, 3},
        // After the used codes a reserved one, then a used one again: the
        // code must be neither.
        {"used and reserved interleave", {1, 3, 5}, {2, 4}, 4000, 6},
        {"reserved after the walk lands on a used code", {1, 2, 4}, {3}, 4000, 5},
        {"the none entry and codes above the gap", {0, 1, 7}, {}, 4000, 2},
        {"every level code used", all600, {}, 600, 0},
        {"the last code is free", {1, 2}, {}, 3, 3},
        {"all used or reserved", {1, 3}, {2}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reserved = [&](std::int32_t code) { return c.reserved.count(code) != 0; };
        EXPECT_EQ(CQ7FnCodePropertyItem::NextFreeCode(c.used, reserved, c.max), c.expected);
    }
}
