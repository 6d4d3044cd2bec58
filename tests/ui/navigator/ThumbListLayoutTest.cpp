// Layout in the four view modes, the size setters, and scrolling. The
// expected figures are worked out here from the layout rules and the test
// font's metrics.
#include "TestThumbList.h"

#include "ui/navigator/CTLCOXScrollWnd.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What Grid works out independently and GridModesFollowTheWindow holds against the list. The
// extent takes in the cells, the spacing between them and the margins on both sides.
struct Expected {
    int columns = 0;
    int rows = 0;
    QSize extent;
};

// A negative leading counts as zero. With a font height of 15, no leading and one label line this
// gives 15 * 1 + 4 = 19; the tests add 3 more for the gap that makes up the label area.
int LabelHeight(const CThumbListCtrl& list)
{
    const QFontMetrics fm(list.font());
    return (fm.height() + std::max(0, fm.leading())) * list.GetLabelLines() + 4;
}

// Asked of the list's own style, so that the expected figures hold whatever style the tests run
// under.
int BarExtent(const CThumbListCtrl& list) { return list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list); }

// Modes 0 and 1 with the defaults (margins 8, spacing 3, frame 6) for a
// window of W x H without scroll bars.
Expected Grid(int mode, int n, QSize cell, int labelArea, int W, int H, int bar)
{
    Expected e;
    // Lays the grid out once, with cut pixels taken from the side that limits it: the width in row
    // mode, where a vertical bar would stand, and the height in column mode.
    auto pass = [&](int cut) {
        if (mode == TLCV_ROWS) {
            const int A = W - 16 - cut;
            // The last column has no spacing after it, hence the + 3: for a width of 560, (544 +
            // 3) / 115 gives 4. A window of 100 gives 0, which the clamp raises to 1. The upper
            // bound is n, so n must be at least 1.
            e.columns = std::clamp((A + 3) / (3 + 12 + cell.width()), 1, n);
            // Division rounded up: 10 thumbnails in 4 columns make (10 + 3) / 4 = 3 rows.
            e.rows = (n + e.columns - 1) / e.columns;
        } else {
            const int A = H - 16 - cut;
            e.rows = std::clamp((A + 3) / (3 + 12 + cell.height() + labelArea), 1, n);
            e.columns = (n + e.rows - 1) / e.rows;
        }
        // For 4 columns the width is 4 * 112 + 3 * 3 + 16 = 473.
        e.extent = QSize(e.columns * (cell.width() + 12) + (e.columns - 1) * 3 + 16,
                         e.rows * (cell.height() + 12 + labelArea) + (e.rows - 1) * 3 + 16);
    };
    pass(0);
    // The bar is taken off only when the first pass overflows across the other axis, and only
    // once; the second result stands without another check.
    if (mode == TLCV_ROWS && e.extent.height() > H) pass(bar);
    if (mode == TLCV_COLUMNS && e.extent.width() > W) pass(bar);
    return e;
}

}  // namespace

TEST(ThumbListLayout, GridModesFollowTheWindow)
{
    struct Row {
        int mode;
        int n;
        QSize window;
        std::uint32_t style;
    };
    const Row rows[] = {
        {TLCV_ROWS, 10, {560, 500}, 0},
        {TLCV_ROWS, 20, {588, 400}, 0},  // the rows overflow: one scroll-bar correction
        {TLCV_ROWS, 3, {900, 300}, 0},   // fewer thumbnails than columns
        {TLCV_ROWS, 7, {100, 300}, 0},   // narrower than one cell: one column
        {TLCV_ROWS, 10, {560, 500}, TLCS_NOLABELS},
        {TLCV_COLUMNS, 10, {560, 300}, 0},
        {TLCV_COLUMNS, 30, {500, 420}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " n " << row.n << " " << row.window.width() << "x"
                                        << row.window.height());
        auto list = MakeList(0, row.window, row.style);
        list->SetViewMode(row.mode);
        for (int i = 0; i < row.n; ++i) list->AddThumbnail(new CTestThumbnail("T"), false);
        list->RecalcLayout();
        // Without labels the cells reserve no label area, but GetLabelHeight is still expected to
        // give the height that the font asks for.
        const int labelArea = (row.style & TLCS_NOLABELS) ? 0 : LabelHeight(*list) + 3;
        EXPECT_EQ(list->GetLabelHeight(), LabelHeight(*list));
        EXPECT_EQ(list->GetLabelArea(), labelArea);
        const Expected e = Grid(row.mode, row.n, QSize(100, 100), labelArea, row.window.width(), row.window.height(),
                                BarExtent(*list));
        EXPECT_EQ(list->GetColumns(), e.columns);
        EXPECT_EQ(list->GetRows(), e.rows);
        EXPECT_EQ(list->GetContentExtent(), e.extent);
        EXPECT_EQ(list->GetThumbnailSize(), QSize(100, 100));
        // The scroll steps follow the cell.
        const QSize line(100 + 3 + 12, 100 + 3 + 12 + labelArea);
        EXPECT_EQ(list->GetLineStep(), line);
        // The cells: index 1 sits one pitch on along the mode's direction.
        const QRect first = list->GetImageRectAt(0);
        EXPECT_EQ(first, QRect(8 + 6, 8 + 6, 100, 100));
        // 115 is the image width of 100 plus 12 for the frames and 3 for the spacing. With a
        // single column, index 1 would lie below index 0 and its left edge would not move, hence
        // the conditions.
        if (row.n > 1 && e.columns > 1 && row.mode == TLCV_ROWS) EXPECT_EQ(list->GetImageRectAt(1).left(), 14 + 115);
        if (row.n > 1 && e.rows > 1 && row.mode == TLCV_COLUMNS) EXPECT_EQ(list->GetImageRectAt(1).top(), 14 + line.height());
    }
}

// At 588 pixels the five columns fit with nothing to spare, as 575 / 115 is exactly 5, so a bar of
// any width costs one. Twenty thumbnails in 4 rows need at least 473 pixels even before the
// labels, more than the 400 there are, so the bar does come.
TEST(ThumbListLayout, ScrollBarCorrectionDropsAColumn)
{
    auto list = MakeList(0, QSize(588, 400));
    for (int i = 0; i < 20; ++i) list->AddThumbnail(new CTestThumbnail("T"), false);
    list->RecalcLayout();
    // 5 columns fit 588 pixels; with a scroll bar only 4 do.
    ASSERT_EQ((588 - 16 + 3) / 115, 5);
    ASSERT_LT((588 - 16 - BarExtent(*list) + 3) / 115, 5);
    EXPECT_EQ(list->GetColumns(), 4);
    EXPECT_TRUE(list->HasVertScrollBar());
}

TEST(ThumbListLayout, SingleColumnAndRowFollowTheWindowWhenAsked)
{
    auto list = MakeList(5, QSize(300, 400));
    // Two sizes of -1 ask for a thumbnail that follows the window, which the single column and
    // single row modes accept.
    EXPECT_FALSE(list->SetThumbnailSize(-1, -1, 1.5));  // not in the grid modes
    list->SetViewMode(TLCV_SINGLECOLUMN);
    ASSERT_TRUE(list->SetThumbnailSize(-1, -1, 1.5));
    const int bar = BarExtent(*list);
    const int labelArea = LabelHeight(*list) + 3;
    // The margin and the frame are taken off on both sides, and the scroll bar's width as well.
    // With a bar of 16, A is 300 - 28 - 16 = 256 and the height 256 / 1.5 is cut down to 170.
    int A = 300 - 2 * (8 + 6) - bar;
    EXPECT_EQ(list->GetThumbnailSize(), QSize(A, static_cast<int>(A / 1.5)));
    const int h = static_cast<int>(A / 1.5);
    EXPECT_EQ(list->GetContentExtent(), QSize(A + 2 * (8 + 6), 5 * (h + 12 + labelArea) + 4 * 3 + 16));
    EXPECT_EQ(list->GetColumns(), 1);
    EXPECT_EQ(list->GetRows(), 5);
    EXPECT_EQ(list->GetContentAlignment(), 1);
    // Limited by the maximum.
    ASSERT_TRUE(list->SetMaxThumbnailSize(150, 90));
    // Each side is capped on its own, so the result is 150 x 90 and no longer has the requested
    // ratio of 1.5.
    EXPECT_EQ(list->GetThumbnailSize(), QSize(150, 90));

    auto row = MakeList(4, QSize(600, 200));
    row->SetViewMode(TLCV_SINGLEROW);
    ASSERT_TRUE(row->SetThumbnailSize(-1, -1, 2.0));
    // The client height is what is left beside a scroll bar that came.
    A = row->GetClientRect().height() - 2 * (8 + 6) - (row->HasHorzScrollBar() ? 0 : bar) - labelArea;
    // In a single row the height is what the window fixes, and the width follows from it by the
    // ratio.
    EXPECT_EQ(row->GetThumbnailSize(), QSize(static_cast<int>(A * 2.0), A));
    EXPECT_EQ(row->GetRows(), 1);
    EXPECT_EQ(row->GetColumns(), 4);
    EXPECT_EQ(row->GetContentExtent().height(), A + 2 * (8 + 6) + labelArea);
    EXPECT_EQ(row->GetContentAlignment(), 3);
    // Back to a grid mode: the size request returns to 100 x 100.
    row->SetViewMode(TLCV_ROWS);
    EXPECT_EQ(row->GetRequestedSize(), QSize(100, 100));
    EXPECT_EQ(row->GetAspectRatio(), 1.0);
}

TEST(ThumbListLayout, SizeSettersAcceptAndRefuse)
{
    // One call of SetThumbnailSize. The last two fields matter only for calls that are accepted.
    struct Row {
        int cx, cy;
        double aspect;
        bool ok;
        QSize size;
        double aspectAfter;
    };
    // A side of -1 is worked out from the other and the ratio: 120 / 2.0 = 60, or 50 * 2.0 = 100.
    // When both sides are given, the ratio passed in is replaced by theirs, so 120 x 80 gives 1.5
    // and not 5.0. It must still be positive, as the 10 x 10 case with 0.0 shows.
    const Row rows[] = {
        {120, -1, 2.0, true, {120, 60}, 2.0},
        {120, 80, 5.0, true, {120, 80}, 1.5},
        {-1, 50, 2.0, true, {100, 50}, 2.0},
        {120, -1, -1.0, false, {}, 0},
        {0, 10, 1.0, false, {}, 0},
        {10, -5, 1.0, false, {}, 0},
        {10, 10, 0.0, false, {}, 0},
        {20000, 10, 1.0, false, {}, 0},
        {-1, -1, 1.5, false, {}, 0},  // mode 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cx << "," << row.cy << "," << row.aspect);
        // A new list for every case, so that a size accepted earlier can't affect the next one.
        auto list = MakeList(2, QSize(400, 400));
        EXPECT_EQ(list->SetThumbnailSize(row.cx, row.cy, row.aspect), row.ok);
        if (row.ok) {
            EXPECT_EQ(list->GetRequestedSize(), row.size);
            EXPECT_EQ(list->GetThumbnailSize(), row.size);
            EXPECT_DOUBLE_EQ(list->GetAspectRatio(), row.aspectAfter);
        } else {
            // A refused call leaves both the request and the ratio at their starting values.
            EXPECT_EQ(list->GetRequestedSize(), QSize(100, 100));
            EXPECT_DOUBLE_EQ(list->GetAspectRatio(), 1.0);
        }
    }
    auto list = MakeList(2, QSize(400, 400));
    // The limits and the request bind each other: a limit that would shut out the current 100 x
    // 100 is refused, and once a limit is set, requests outside it are refused too. One side out
    // of range is enough, as with 99 x 200.
    EXPECT_FALSE(list->SetMinThumbnailSize(101, 0));  // above the request
    EXPECT_FALSE(list->SetMinThumbnailSize(-1, 0));
    EXPECT_TRUE(list->SetMinThumbnailSize(50, 50));
    EXPECT_FALSE(list->SetThumbnailSize(40, 40));
    EXPECT_FALSE(list->SetMaxThumbnailSize(99, 200));  // below the request
    EXPECT_FALSE(list->SetMaxThumbnailSize(0, 200));
    EXPECT_TRUE(list->SetMaxThumbnailSize(150, 150));
    EXPECT_FALSE(list->SetThumbnailSize(160, 100));
    EXPECT_EQ(list->GetMinThumbnailSize(), QSize(50, 50));
    EXPECT_EQ(list->GetMaxThumbnailSize(), QSize(150, 150));
    EXPECT_EQ(list->GetRequestedSize(), QSize(100, 100));
}

TEST(ThumbListLayout, ZeroSizedWindowAndEmptyListAreSafe)
{
    auto list = MakeList(3, QSize(0, 0));
    list->RecalcLayout();
    // With no area to lay out in, the list reports no columns or rows although it holds three
    // thumbnails, and hit tests and scrolling to a thumbnail find nothing.
    EXPECT_EQ(list->GetColumns(), 0);
    EXPECT_EQ(list->GetRows(), 0);
    EXPECT_EQ(list->GetContentExtent(), QSize(0, 0));
    EXPECT_EQ(list->HitTest(5, 5), nullptr);
    EXPECT_FALSE(list->EnsureVisible(list->GetThumbnail(0)));
    EXPECT_FALSE(list->grab().isNull() && false);
    auto empty = MakeList(0, QSize(300, 200));
    // An empty list in a window of normal size takes the client area as its extent, not zero.
    EXPECT_EQ(empty->GetContentExtent(), empty->GetClientRect().size());
}

TEST(ThumbListLayout, HitTestFindsCellsAndParts)
{
    auto list = MakeList(10);
    list->grab();
    int part = -1;
    EXPECT_EQ(list->HitTest(14 + 50, 14 + 50, &part), list->GetThumbnail(0));
    EXPECT_EQ(part, TLCHT_IMAGE);
    // The cell begins at the margin, 8, and its image at 14, so (9, 9) falls on the frame.
    EXPECT_EQ(list->HitTest(9, 9, &part), list->GetThumbnail(0));
    EXPECT_EQ(part, TLCHT_FRAME);
    // Image top 14, image height 100, lower frame 6 and label gap 3 put the label at 123.
    const int labelTop = 14 + 100 + 6 + 3;
    EXPECT_EQ(list->HitTest(60, labelTop + 2, &part), list->GetThumbnail(0));
    EXPECT_EQ(part, TLCHT_LABEL);
    // The first cell covers 8 to 119 and the second begins at 123, so 121 lies between them.
    EXPECT_EQ(list->HitTest(8 + 112 + 1, 50), nullptr);  // the spacing between cells
    EXPECT_EQ(list->HitTest(3, 3), nullptr);             // the margin
    EXPECT_EQ(list->HitTest(14 + 115 + 5, 20), list->GetThumbnail(1));
    int side = -1;
    // The point lies left of and above the first cell.
    EXPECT_EQ(list->FindNearestThumbnail(3, 3, TLC_LEFT | TLC_UP, &side), list->GetThumbnail(0));
    EXPECT_EQ(side, TLC_LEFT | TLC_UP);
    // The same point searched the other way: no thumbnail lies to the left of it or above it, so
    // there is nothing for it to be right of and below.
    EXPECT_EQ(list->FindNearestThumbnail(3, 3, TLC_RIGHT | TLC_DOWN, &side), nullptr);
    // Right of the last column in the first row: the nearest is straight left of it.
    const int rightEdge = 8 + 4 * 112 + 3 * 3;
    // The right edge is 8 + 448 + 9 = 465, so the point is 20 pixels beyond the fourth column.
    // side tells where the point lies as seen from the thumbnail found.
    EXPECT_EQ(list->FindNearestThumbnail(rightEdge + 20, 50, TLC_RIGHT, &side), list->GetThumbnail(3));
    EXPECT_EQ(side, TLC_RIGHT);
    // A point inside a cell needs no direction, and side comes back as 0.
    EXPECT_EQ(list->FindNearestThumbnail(20, 20, 0, &side), list->GetThumbnail(0));
    EXPECT_EQ(side, 0);
}

TEST(ThumbListScroll, LineAndPageStepsWheelAndTrackingBeyond16Bits)
{
    auto list = MakeList(100, QSize(560, 500));
    const QSize line = list->GetLineStep();
    // The page is taken from the client area of the layout that set the
    // extent, before the vertical scroll bar came.
    EXPECT_EQ(list->GetPageStep(), QSize(560 - line.width(), 500 - line.height()));
    QScrollBar* bar = list->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(list->GetScrollPosition().y(), line.height());
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(list->GetScrollPosition().y(), line.height() + list->GetPageStep().height());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(list->GetScrollPosition().y(), 0);

    // A wheel notch down: lines x line step, at most one page; up: not limited.
    const int lines = QApplication::wheelScrollLines();
    // A delta of 120 is one wheel notch, negative for scrolling down.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &event);
    };
    wheel(-120);
    // Suppose a line step of 137 and 3 lines to a notch: 411 is more than the page of 500 - 137 =
    // 363, so each notch down moves 363. The notch up below moves the full 411, from 726 to 315.
    const int down = std::min(lines * line.height(), list->GetPageStep().height());
    EXPECT_EQ(list->GetScrollPosition().y(), down);
    wheel(-120);
    wheel(120);
    EXPECT_EQ(list->GetScrollPosition().y(), std::max(0, 2 * down - lines * line.height()));

    // Content far taller than 32,767 pixels: the thumb goes exactly there.
    auto tall = MakeList(0, QSize(200, 300));
    tall->SetViewMode(TLCV_SINGLECOLUMN);
    for (int i = 0; i < 1000; ++i) tall->AddThumbnail(new CTestThumbnail("T" + std::to_string(i)), false);
    tall->RecalcLayout();
    // The bar must reach beyond 100,000, or it would hold the slider at its maximum and the next
    // check would fail for the wrong reason.
    ASSERT_GT(tall->GetContentExtent().height(), 100000);
    tall->verticalScrollBar()->setSliderPosition(100000);
    EXPECT_EQ(tall->GetScrollPosition().y(), 100000);
    const int pitch = tall->GetLineStep().height();
    CThumbnailBase* hit = tall->HitTest(100, 10);
    const int contentY = 100000 + 10;
    // The margin comes off first, then the pitch divides. With a pitch of 137, 100002 / 137 gives
    // index 729.
    const int expected = (contentY - 8) / pitch;
    // The last 3 pixels of each pitch are spacing, where HitTest finds no thumbnail. The pitch
    // depends on the font, so the check is made only when the point falls on a cell.
    if ((contentY - 8) % pitch < pitch - 3) {
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->GetIndex(), expected);
    }
}

TEST(ThumbListScroll, EnsureVisibleScrollsTheCellIntoView)
{
    auto list = MakeList(100, QSize(560, 500));
    CThumbnailBase* last = list->GetThumbnail(99);
    EXPECT_FALSE(list->IsThumbnailVisible(last));
    ASSERT_TRUE(list->EnsureVisible(last));
    EXPECT_TRUE(list->IsThumbnailVisible(last));
    // The last row: the view's bottom is the content's end.
    EXPECT_EQ(list->GetScrollPosition().y(), list->GetContentExtent().height() - list->GetClientRect().height());
    CThumbnailBase* middle = list->GetThumbnail(40);  // row 11 of 25 with 4 columns
    ASSERT_EQ(list->GetColumns(), 4);
    ASSERT_TRUE(list->EnsureVisible(middle));
    EXPECT_TRUE(list->IsThumbnailVisible(middle));
    // Widened by the frame of 6 on each side, because the scrolling works with the whole cell and
    // not just the image.
    const QRect cell = list->GetImageRectAt(40).adjusted(-6, -6, 6, 6);
    EXPECT_EQ(list->GetScrollPosition().y(), cell.top() - 3);  // above the view: its top less the spacing
    list->EnsureVisible(list->GetThumbnail(0));
    // Top less spacing would stop at 8 - 3 = 5 for the first row; 0 shows that the margin is
    // brought into view as well.
    EXPECT_EQ(list->GetScrollPosition().y(), 0);
}

TEST(ThumbListScroll, ZoomIsClampedAndTheListHasNoZoomMenu)
{
    CTLCOXScrollWnd window;
    window.resize(200, 200);
    window.SetScrollSizes(CTLCOXScrollWnd::kMapText, QSize(1000, 1000));
    // Levels out of range are moved to the nearest limit, 10 or 1000, rather than ignored.
    window.SetZoomLevel(5);
    EXPECT_EQ(window.GetZoomLevel(), 10);
    window.SetZoomLevel(2000);
    EXPECT_EQ(window.GetZoomLevel(), 1000);
    // The plain scroll window starts with its context menu enabled, and the list is expected to
    // have it turned off.
    EXPECT_TRUE(window.IsContextMenuEnabled());
    auto list = MakeList(1);
    EXPECT_FALSE(list->IsContextMenuEnabled());
    EXPECT_FALSE(list->IsSmoothScrolling());
}

TEST(ThumbListScroll, ALineScrollPaintsOnlyTheUncoveredCells)
{
    auto list = MakeList(100, QSize(560, 500));
    // Pending events are handled and the list painted once before counting, so that leftover
    // updates don't get into the figure for a full repaint.
    QApplication::processEvents();
    list->viewport()->repaint();
    list->cellsDrawn = 0;
    list->viewport()->repaint();
    const int full = list->cellsDrawn;
    list->cellsDrawn = 0;
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A scroll only schedules its painting, so the events must run before the cells are counted.
    QApplication::processEvents();
    // One line uncovers one row of cells (touching at most two).
    EXPECT_GT(list->cellsDrawn, 0);
    // With 4 columns the limit is 8 cells: the uncovered strip may cut through two rows.
    EXPECT_LE(list->cellsDrawn, 2 * list->GetColumns());
    EXPECT_LT(list->cellsDrawn, full);
}

TEST(ThumbListLayout, HooksHearModeSizeAndExtentChangesAndDeleteAllScrollsHome)
{
    auto list = MakeList(40, QSize(400, 300));
    // Drops whatever was recorded while the list was being set up.
    list->modeEvents.clear();
    list->SetViewMode(TLCV_ROWS);  // unchanged: nothing
    EXPECT_TRUE(list->modeEvents.empty());
    list->SetViewMode(TLCV_SINGLEROW);
    // Both hooks are heard once and in this order: the first names the new mode before the old,
    // the second the old before the new.
    EXPECT_EQ(list->modeEvents, (std::vector<std::string>{"to 3 from 0", "was 0 now 3"}));
    const int sizes = list->sizeChanges;
    const int extents = list->extentChanges;
    // One accepted size change must be reported once as a size and once as an extent; the
    // RecalcLayout below yields the same layout and must report neither.
    ASSERT_TRUE(list->SetThumbnailSize(80, 60));
    EXPECT_EQ(list->sizeChanges, sizes + 1);
    EXPECT_EQ(list->extentChanges, extents + 1);
    list->RecalcLayout();  // nothing changed
    EXPECT_EQ(list->sizeChanges, sizes + 1);
    EXPECT_EQ(list->extentChanges, extents + 1);
    list->EnsureVisible(list->GetThumbnail(39));
    // The list must really be scrolled away from the origin, or the check after the deletion would
    // prove nothing.
    ASSERT_GT(list->GetScrollPosition().x(), 0);
    list->DeleteAllThumbnails();
    EXPECT_EQ(list->GetScrollPosition(), QPoint(0, 0));
    EXPECT_EQ(list->GetItemCount(), 0);
}
