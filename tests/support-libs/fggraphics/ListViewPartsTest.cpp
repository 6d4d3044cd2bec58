// The geometry of list-view sample items and their placeholder colours.
#include "support-libs/fggraphics/CFGListViewLayout.h"

#include <gtest/gtest.h>

using namespace FGGraphics;

namespace {

using Parts = std::map<std::int32_t, CFGRect>;

std::string Text(const Parts& parts)
{
    std::string out;
    for (const auto& [k, r] : parts)
        out += std::to_string(k) + ":(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
               std::to_string(r.right) + "," + std::to_string(r.bottom) + ") ";
    return out;
}

}  // namespace

TEST(ListViewPartsTest, ComponentsPerLayoutAndPartition)
{
    struct Row {
        const char* name;
        CFGRect row;
        int components, layout, primary, secondary;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"primary only", CFGRect(10, 20, 109, 39), 2, 1, 50, 0, "3:(12,22)-(107,37) "},
        {"image only, centred", CFGRect(0, 0, 99, 19), 0, 1, 50, 0, "2:(46,6)-(54,13) "},
        {"image only whatever bit 0", CFGRect(0, 0, 99, 19), 1, 1, 50, 0, "2:(46,6)-(54,13) "},
        // 70 % image column, mirrored to the right.
        {"image right", CFGRect(0, 0, 199, 39), 3, 2, 30, 0, "2:(109,6)-(137,33) 3:(2,2)-(56,37) "},
        {"image bottom", CFGRect(0, 0, 59, 99), 3, 5, 50, 0, "2:(10,55)-(49,93) 3:(2,2)-(57,46) "},
        {"two texts halved", CFGRect(0, 0, 99, 39), 6, 1, 50, 0, "3:(2,2)-(97,19) 4:(2,22)-(97,37) "},
        {"two texts split", CFGRect(0, 0, 99, 39), 6, 1, 50, 25, "3:(2,2)-(97,9) 4:(2,13)-(97,37) "},
        {"image and two texts", CFGRect(0, 0, 199, 39), 7, 1, 20, 0,
         "2:(12,6)-(40,33) 3:(43,0)-(197,19) 4:(43,24)-(197,35) "},
        // Vertical without a secondary partition: the text area split in half.
        {"vertical halved", CFGRect(0, 0, 59, 99), 7, 4, 40, 0,
         "2:(15,6)-(44,34) 3:(2,41)-(57,70) 4:(2,72)-(57,97) "},
        {"vertical split", CFGRect(0, 0, 59, 99), 7, 4, 40, 60,
         "2:(15,6)-(44,34) 3:(2,41)-(57,60) 4:(2,62)-(57,97) "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Parts parts;
        ASSERT_EQ(LayoutItemComponents(row.row, row.components, row.layout, row.primary, row.secondary, &parts), S_OK);
        MirrorItemComponents(row.row, row.layout, &parts);
        EXPECT_EQ(Text(parts), row.expected);
        // Every part lies inside its row.
        for (const auto& [kind, r] : parts) {
            EXPECT_GE(r.left, row.row.left) << kind;
            EXPECT_LE(r.right, row.row.right) << kind;
            EXPECT_GE(r.top, row.row.top) << kind;
            EXPECT_LE(r.bottom, row.row.bottom) << kind;
        }
    }
    Parts parts;
    EXPECT_EQ(LayoutItemComponents(CFGRect(0, 0, 99, 19), 2, 1, 50, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(LayoutItemComponents(CFGRect(5, 5, 4, 19), 2, 1, 50, 0, &parts), E_INVALIDARG);
    EXPECT_EQ(LayoutItemComponents(CFGRect(5, 5, 9, 4), 2, 1, 50, 0, &parts), E_INVALIDARG);
    // Extreme partitions and rows stay in range.
    EXPECT_EQ(LayoutItemComponents(CFGRect(INT32_MIN / 2, 0, INT32_MAX / 2, 10), 7, 4, 32767, 32767, &parts), S_OK);
}

TEST(ListViewPartsTest, PlaceholderFillsAndColourTexts)
{
    struct Row {
        int item;
        const char* fill;
    };
    for (const Row& row : std::vector<Row>{{1, "#8FBC8Fff"}, {3, "#C67171ff"}, {6, "#778899ff"}, {7, "#8FBC8Fff"},
                                           {0, "Transparent"}, {-4, "Transparent"}}) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(ListImageFillColor(row.item), row.fill);
    }
    EXPECT_EQ(ColorValueToText(0x80112233u), "#11223380");
    EXPECT_EQ(ColorValueToText(0xFFFFFFFFu), "#FFFFFFFF");
    EXPECT_EQ(ColorValueToText(0), "#00000000");
}
