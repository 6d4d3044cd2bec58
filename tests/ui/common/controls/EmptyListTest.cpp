// The empty-text list draws its text, wrapped and centred, only while it
// has no rows.
#include "ui/common/controls/CEmptyListCtrl.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The rows of the grab holding a pixel other than the corner's.
std::pair<int, int> InkedRows(CEmptyListCtrl& list)
{
    list.viewport()->repaint();
    const QImage image = list.viewport()->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(EmptyListTest, TheTextShowsCentredAndWrappedOnlyWithoutRows)
{
    CEmptyListCtrl list;
    list.setHeaderHidden(true);
    list.resize(200, 200);
    list.show();
    EXPECT_EQ(InkedRows(list).first, -1);  // no text yet

    list.SetEmptyText("--- No Compatible Devices Online --- and a few more words that cannot fit one line");
    const QRect area = list.viewport()->rect();
    const QRect placed = list.EmptyTextRect(area);
    const int line = QFontMetrics(list.font()).height();
    EXPECT_GE(placed.height(), 2 * line);  // wrapped onto several lines
    EXPECT_EQ(placed.left(), CEmptyListCtrl::kInset);
    EXPECT_EQ(placed.right(), area.right() - CEmptyListCtrl::kInset);
    EXPECT_LE(std::abs((placed.top() - area.top()) - (area.bottom() - placed.bottom())), 1);
    const auto [first, last] = InkedRows(list);
    ASSERT_GE(first, 0);
    EXPECT_GE(first, placed.top());
    EXPECT_LE(last, placed.bottom());
    EXPECT_GT(last - first, line);

    auto* row = new QTreeWidgetItem(&list, {QStringLiteral("")});
    EXPECT_TRUE(list.EmptyTextRect(area).isEmpty());
    EXPECT_EQ(InkedRows(list).first, -1);
    delete row;
    EXPECT_GE(InkedRows(list).first, 0);
}

}  // namespace
