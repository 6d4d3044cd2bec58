#include "model/panel/PageFlipOrigins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PageFlipOrigins, DefaultsFixednessAndValidOrigins)
{
    struct Row {
        std::int32_t animation;
        std::int32_t defaultOrigin;
        bool fixed;
        std::vector<std::int32_t> valid;  // of the origins 0..9
    };
    const std::vector<std::int32_t> edges = {2, 3, 4, 5};
    const std::vector<std::int32_t> center = {1};
    const std::vector<Row> rows = {
        {0, 0, false, center},  // none: no default origin, yet only the center passes
        {1, 5, false, edges},   {2, 5, false, edges}, {3, 1, true, center}, {4, 5, false, edges},
        {5, 5, false, edges},   {6, 1, true, center}, {7, 1, true, center}, {8, 1, true, center},
        {9, 1, true, center},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("animation " + std::to_string(row.animation));
        EXPECT_EQ(row.defaultOrigin, GetDefaultPageFlipOrigin(row.animation));
        EXPECT_EQ(row.fixed ? 2 : 0, IsPageFlipOriginFixed(row.animation));
        std::vector<std::int32_t> valid;
        for (std::int32_t origin = -1; origin <= 10; ++origin)
            if (IsPageFlipOriginValid(row.animation, origin)) valid.push_back(origin);
        EXPECT_EQ(row.valid, valid);
    }
}

TEST(PageFlipOrigins, AnimationsOutsideTheTableAreTreatedAsCentred)
{
    for (std::int32_t animation : {-1, 10, 1000}) {
        SCOPED_TRACE(animation);
        EXPECT_EQ(1, GetDefaultPageFlipOrigin(animation));
        EXPECT_NE(0, IsPageFlipOriginFixed(animation));
        EXPECT_TRUE(IsPageFlipOriginValid(animation, 1));
        EXPECT_FALSE(IsPageFlipOriginValid(animation, 5));
    }
}
