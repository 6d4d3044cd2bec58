// Painting probed on a grab of the list: frames, focus mark, labels, grid
// lines, the empty text, group buttons and mosaics, and partial repaints.
#include "TestThumbList.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The probes compare exact values, so the list colours here all differ and a probe that lands on
// the wrong part reads a different one. White for the background also gives the focus test its
// reference: the inverse of white is black, which it counts along the outline.
const COLORREF kBack = TLCRgb(255, 255, 255);
const COLORREF kFrameSel = TLCRgb(0, 0, 200);
const COLORREF kFrameSelNoFocus = TLCRgb(150, 150, 150);
const COLORREF kLabelBack = TLCRgb(250, 250, 210);
const COLORREF kLabelBackSel = TLCRgb(0, 120, 0);
const COLORREF kLabelBackSelNoFocus = TLCRgb(90, 90, 90);
const COLORREF kGrid = TLCRgb(255, 0, 255);

// Call this after MakeList and before the grab. It leaves m_clrHot alone; the hot thumbnail test
// sets that itself.
void SetColours(CThumbListCtrl& list)
{
    list.m_clrBackground = kBack;
    list.m_clrFrameSelected = kFrameSel;
    list.m_clrFrameSelectedNoFocus = kFrameSelNoFocus;
    list.m_clrLabelBackground = kLabelBack;
    list.m_clrLabelBackgroundSelected = kLabelBackSel;
    list.m_clrLabelBackgroundSelectedNoFocus = kLabelBackSelNoFocus;
    list.m_clrGridLines = kGrid;
}

// Positions in the widget serve directly as pixels of the grabbed image, which needs a device
// pixel ratio of 1. The conversion to COLORREF lets the result be compared with the constants
// above.
COLORREF At(const QImage& image, int x, int y) { return TLCColorRef(image.pixelColor(x, y)); }

// A point inside the frame (left of the image) and inside the label.
QPoint FramePoint(const CThumbListCtrl& list, int index)
{
    const QRect image = list.GetImageRectAt(index);
    // The frame is a band 6 wide around the image, so 3 to the left is its middle. The rectangle
    // is used as it comes from GetImageRectAt, without ContentToClient, so the helper fits layouts
    // where content and client positions agree.
    return QPoint(image.left() - 3, image.top() + image.height() / 2);
}
QPoint LabelPoint(const CThumbListCtrl& list, int index)
{
    const QRect image = list.GetImageRectAt(index);
    // Downwards this passes the 6 of the frame and the 3 in which the separator line runs, then
    // goes 2 into the label. An image with top 10 and height 100 gives 10 + 100 + 6 + 3 + 2 = 121.
    return QPoint(image.left() - 4, image.top() + image.height() + 6 + 3 + 2);
}

bool Focus(CThumbListCtrl& list)
{
    list.activateWindow();
    list.setFocus();
    // The window becomes active and the focus moves through events, so they must be delivered
    // before hasFocus can give a final answer. The result is false where the platform refuses
    // activation, which is why callers assert on it.
    QApplication::processEvents();
    return list.hasFocus();
}

}  // namespace

TEST(ThumbListPaint, FrameAndLabelColoursFollowSelectionAndFocus)
{
    struct Row {
        bool focused;
        std::uint32_t style;
        COLORREF frame;
        COLORREF label;
    };
    // The selected thumbnail has three looks: focused list, unfocused list that keeps showing its
    // selection, and unfocused list without TLCS_SHOWSELALWAYS, where a selected thumbnail must
    // look like an unselected one.
    const Row rows[] = {
        {true, 0, kFrameSel, kLabelBackSel},
        {false, TLCS_SHOWSELALWAYS, kFrameSelNoFocus, kLabelBackSelNoFocus},
        {false, 0, kBack, kLabelBack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "focused " << row.focused << " style " << row.style);
        // A new list for each row keeps focus, style and selection from carrying over to the next.
        auto list = MakeList(3, QSize(500, 300), row.style);
        SetColours(*list);
        list->SelectThumbnail(list->GetThumbnail(1), true);
        // The assertion macro is built to stand in an unbraced if, so the else below belongs to
        // the test of row.focused. A failed assertion leaves the whole test, not just this row.
        if (row.focused) ASSERT_TRUE(Focus(*list));
        else list->clearFocus();
        const QImage shot = list->grab().toImage();
        const QPoint frame = FramePoint(*list, 1);
        EXPECT_EQ(At(shot, frame.x(), frame.y()), row.frame);
        const QPoint label = LabelPoint(*list, 1);
        EXPECT_EQ(At(shot, label.x(), label.y()), row.label);
        // The unselected neighbour keeps the normal colours.
        const QPoint other = FramePoint(*list, 2);
        EXPECT_EQ(At(shot, other.x(), other.y()), kBack);
        const QPoint otherLabel = LabelPoint(*list, 2);
        EXPECT_EQ(At(shot, otherLabel.x(), otherLabel.y()), kLabelBack);
    }
}

TEST(ThumbListPaint, FocusThumbnailHasADottedOutlineInTheInverseColour)
{
    auto list = MakeList(3, QSize(500, 300));
    SetColours(*list);
    list->FocusThumbnail(list->GetThumbnail(0));
    ASSERT_TRUE(Focus(*list));
    const QImage shot = list->grab().toImage();
    // Widening the image by 6 on each side gives the outer edge of the frame, so frame0.left() is
    // the column in which the outline is drawn.
    const QRect frame0 = list->GetImageRectAt(0).adjusted(-6, -6, 6, 6);
    const QRect frame1 = list->GetImageRectAt(1).adjusted(-6, -6, 6, 6);
    int inverse = 0;
    int plain = 0;
    for (int y = frame0.top(); y < frame0.top() + frame0.height(); ++y) {
        const COLORREF c = At(shot, frame0.left(), y);
        if (c == TLCRgb(0, 0, 0)) ++inverse;  // the inverse of white
        else if (c == kBack) ++plain;
    }
    // A quarter of the edge must be black: a frame 112 high needs more than 28 such pixels. The
    // loose limit leaves the exact dot pattern open, while the next check rules out a solid line.
    EXPECT_GT(inverse, frame0.height() / 4);
    EXPECT_GT(plain, 0);  // dotted, not solid
    for (int y = frame1.top(); y < frame1.top() + frame1.height(); ++y) EXPECT_EQ(At(shot, frame1.left(), y), kBack);
    // Without the list focus the mark shows only with TLCS_SHOWFOCUSALWAYS.
    list->clearFocus();
    QImage unfocused = list->grab().toImage();
    EXPECT_EQ(At(unfocused, frame0.left(), frame0.top() + 2), kBack);
    // The style is added to the list as it stands, still without focus, so the difference between
    // the two grabs comes from this flag alone.
    list->ModifyListStyle(0, TLCS_SHOWFOCUSALWAYS);
    unfocused = list->grab().toImage();
    int marks = 0;
    // Black is 0 as a COLORREF, and each comparison adds 0 or 1 to the count.
    for (int y = frame0.top(); y < frame0.top() + frame0.height(); ++y) marks += At(unfocused, frame0.left(), y) == 0;
    EXPECT_GT(marks, 0);
}

TEST(ThumbListPaint, GridLinesPerMode)
{
    for (int mode : {TLCV_ROWS, TLCV_COLUMNS, TLCV_SINGLECOLUMN, TLCV_SINGLEROW}) {
        SCOPED_TRACE(mode);
        auto list = MakeList(2, QSize(600, 600), TLCS_GRIDLINES | TLCS_LABELSEPARATOR);
        list->SetViewMode(mode);
        SetColours(*list);
        const QImage shot = list->grab().toImage();
        // The single column and row are centred: rectangles to the client.
        const QRect content = list->GetImageRectAt(0);
        // Only the corner is moved, since the shift from content to client leaves the size as it
        // is.
        const QRect image(list->ContentToClient(content.topLeft()), content.size());
        const int labelArea = list->GetLabelArea();
        // Integer division makes 3 / 2 equal 1, so the line is expected 7 beyond left + width.
        // With left 9 and width 100 that is column 116.
        const int right = image.left() + image.width() + 6 + 3 / 2;
        const int bottom = image.top() + image.height() + 6 + labelArea + 3 / 2;
        // The extra 1 keeps both sides symmetric: left + width is already the first column outside
        // the image, while image.left() is still inside it. With left 9 the line is at column 1, 8
        // away from the image just as on the right.
        const int left = image.left() - 6 - 3 / 2 - 1;
        const int top = image.top() - 6 - 3 / 2 - 1;
        // Probing 20 in from the image's corner keeps clear of the points where horizontal and
        // vertical lines cross, so each probe can hit one line only.
        const int midY = image.top() + 20;
        const int midX = image.left() + 20;
        EXPECT_EQ(At(shot, right, midY), kGrid);
        EXPECT_EQ(At(shot, left, midY), kGrid);
        EXPECT_EQ(At(shot, midX, top), kGrid);
        EXPECT_EQ(At(shot, midX, bottom), kGrid);
        // The same sum as for the bottom line but without the label area, because the separator
        // runs between frame and label.
        const int separator = image.top() + image.height() + 6 + 3 / 2;
        EXPECT_EQ(At(shot, midX, separator), kGrid);
        // Inside the image there is no line.
        EXPECT_NE(At(shot, midX, midY), kGrid);
    }
}

TEST(ThumbListPaint, EmptyListShowsOnlyTheBackgroundOrTheEmptyText)
{
    auto list = MakeList(0, QSize(300, 200));
    SetColours(*list);
    QImage shot = list->grab().toImage();
    // The flag is also in both loop conditions, so the scan ends at the first pixel of another
    // colour.
    bool onlyBackground = true;
    for (int y = 0; y < shot.height() && onlyBackground; ++y)
        for (int x = 0; x < shot.width() && onlyBackground; ++x) onlyBackground = At(shot, x, y) == kBack;
    EXPECT_TRUE(onlyBackground);
    list->SetEmptyText("There are no states to show.");
    shot = list->grab().toImage();
    int ink = 0;
    int inkOutsideMiddle = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (At(shot, x, y) != kBack) {
                // Every pixel that is not exactly the background counts, smoothed glyph edges
                // included.
                ++ink;
                // The list is 200 high with its middle at 100, so the text may use 30 rows on
                // either side of it.
                if (y < 70 || y > 130) ++inkOutsideMiddle;
            }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(inkOutsideMiddle, 0);  // centred vertically
}

TEST(ThumbListPaint, GroupButtonsAndTheGroupMosaic)
{
    auto list = MakeList(0, QSize(600, 400));
    SetColours(*list);
    auto* group = new CTestThumbnail("G");
    const QColor colours[7] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::darkRed};
    // The colours are all different, so the colour found in a quarter of the mosaic tells which
    // child was drawn there.
    for (int i = 0; i < 7; ++i) group->AppendChild(std::make_unique<CTestThumbnail>("c" + std::to_string(i), colours[i]));
    auto* small = new CTestThumbnail("S");
    for (int i = 0; i < 3; ++i) small->AppendChild(std::make_unique<CTestThumbnail>("s", colours[i]));
    list->AddThumbnail(group);
    list->AddThumbnail(small);
    QImage shot = list->grab().toImage();
    // Children 0, 7/3 = 2, 14/3 = 4 and 6 in the four quarters.
    const QRect image = list->GetImageRectAt(0);
    const int hw = image.width() / 2;
    const int hh = image.height() / 2;
    // The probes sit in the middle of each quarter, away from the seams, where rounding could
    // decide which child is seen.
    const QPoint centres[4] = {image.topLeft() + QPoint(hw / 2, hh / 2), image.topLeft() + QPoint(hw + hw / 2, hh / 2),
                               image.topLeft() + QPoint(hw / 2, hh + hh / 2),
                               image.topLeft() + QPoint(hw + hw / 2, hh + hh / 2)};
    // Stepping by 7/3 would give 21/3 = 7 for the last quarter, one past the end, so the last
    // child, 6, is expected there.
    const int shown[4] = {0, 2, 4, 6};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(shot.pixelColor(centres[k]), colours[shown[k]]) << k;
    // Three children: the fourth quarter stays in the frame colour.
    const QRect image2 = list->GetImageRectAt(1);
    // The half sizes of the first image are reused, which relies on both thumbnails having images
    // of one size.
    EXPECT_EQ(shot.pixelColor(image2.topLeft() + QPoint(hw + hw / 2, hh + hh / 2)), TLCColor(kBack));
    // With no more than four children there is no stepping: the lower left quarter shows child 2,
    // the third one.
    EXPECT_EQ(shot.pixelColor(image2.topLeft() + QPoint(hw / 2, hh + hh / 2)), colours[2]);
    // The group button at the label's left, in the button face colour.
    const QRect button = group->GetGroupButtonRect();
    // Asserted, because the probes below would mean nothing with an empty rectangle.
    ASSERT_EQ(button.width(), CThumbListCtrl::kGroupButtonWidth);
    EXPECT_EQ(button.left(), image.left() - 6);
    EXPECT_EQ(shot.pixelColor(button.left() + 2, button.top() + 2), list->palette().color(QPalette::Button));
    // HitTest reports the part through this pointer; starting at -1 shows that it was written.
    int part = -1;
    EXPECT_EQ(list->HitTest(button.left() + 3, button.top() + 3, &part), group);
    EXPECT_EQ(part, TLCHT_GROUPBUTTON);
    // Expanded: the first child's button at the left, the last child's at the right.
    list->ExpandGroup(group);
    shot = list->grab().toImage();
    EXPECT_EQ(group->GetChild(0)->GetGroupButtonRect().left(), list->GetImageRectAt(0).left() - 6);
    const QRect lastImage = list->GetImageRectAt(6);
    const QRect lastButton = group->GetChild(6)->GetGroupButtonRect();
    // The right edges are compared as left + width because QRect::right() is one less than that.
    EXPECT_EQ(lastButton.left() + lastButton.width(), lastImage.left() + lastImage.width() + 6);
    EXPECT_TRUE(group->GetChild(3)->GetGroupButtonRect().isEmpty());
}

TEST(ThumbListPaint, InvalidatingOneThumbnailRepaintsThatCellOnly)
{
    auto list = MakeList(12, QSize(560, 500));
    QApplication::processEvents();
    // Paint events left over from showing the list are used up here, before the counters are read,
    // so that they cannot be mistaken for the repaint under test.
    list->viewport()->repaint();
    auto* five = static_cast<CTestThumbnail*>(list->GetThumbnail(5));
    auto* six = static_cast<CTestThumbnail*>(list->GetThumbnail(6));
    const int fiveBefore = five->draws;
    const int sixBefore = six->draws;
    list->cellsDrawn = 0;
    ASSERT_TRUE(list->InvalidateThumbnail(five));
    // The invalidation only requests a repaint; the paint event arrives when events are processed.
    QApplication::processEvents();
    EXPECT_EQ(list->cellsDrawn, 1);
    EXPECT_EQ(five->draws, fiveBefore + 1);
    EXPECT_EQ(six->draws, sixBefore);
    // Under the redraw switch the cell is painted when the switch opens.
    list->SetRedraw(false);
    list->InvalidateThumbnail(five);
    EXPECT_EQ(five->draws, fiveBefore + 1);
    list->SetRedraw(true);
    // No events are processed in between, so SetRedraw(true) must do the pending painting itself
    // before it returns.
    EXPECT_EQ(five->draws, fiveBefore + 2);
    // The counter was reset once, before the first invalidation, so 2 stands for one cell in each
    // of the two repaints.
    EXPECT_EQ(list->cellsDrawn, 2);
}

TEST(ThumbListPaint, LongCaptionsAndManyThumbnailsPaint)
{
    auto list = MakeList(0, QSize(400, 300));
    // This caption has no place to break, while the one below has a single space between two runs
    // that are each far too long for a line.
    list->AddThumbnail(new CTestThumbnail(std::string(10000, 'W')));
    list->SetLabelLines(3);
    list->SetLabelWordWrap(true);
    list->AddThumbnail(new CTestThumbnail(std::string(5000, 'a') + " " + std::string(5000, 'b')));
    // The adds pass false and one RecalcLayout follows the loop, so the layout is worked out once
    // at the end and not for each of the 10000.
    for (int i = 0; i < 10000; ++i) list->AddThumbnail(new CTestThumbnail("T" + std::to_string(i)), false);
    list->RecalcLayout();
    EXPECT_FALSE(list->grab().isNull());
    EXPECT_EQ(list->GetItemCount(), 10002);
    // Both long captions were shortened: they have label tips.
    EXPECT_FALSE(list->GetThumbnail(0)->GetLabelTipRect().isEmpty());
    list->DeleteAllThumbnails();
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST(ThumbListPaint, HotThumbnailAndColourLookupThroughGroupThumbnailAndList)
{
    auto list = MakeList(2, QSize(600, 400), TLCS_DROPHILITE);
    SetColours(*list);
    // Neither thumbnail is selected, so the hot colour competes only with the normal ones. It is
    // expected on both frame and label.
    list->m_clrHot = TLCRgb(255, 160, 0);
    list->SetHotThumbnail(list->GetThumbnail(0));
    QImage shot = list->grab().toImage();
    QPoint frame = FramePoint(*list, 0);
    QPoint label = LabelPoint(*list, 0);
    EXPECT_EQ(At(shot, frame.x(), frame.y()), list->m_clrHot);
    EXPECT_EQ(At(shot, label.x(), label.y()), list->m_clrHot);
    // A thumbnail's own colour wins over the list's.
    list->GetThumbnail(1)->m_labelBackColor = TLCRgb(10, 20, 30);
    shot = list->grab().toImage();
    label = LabelPoint(*list, 1);
    EXPECT_EQ(At(shot, label.x(), label.y()), TLCRgb(10, 20, 30));

    // A child takes its group's colour where the group sets one, unless it
    // does not use the group's colours.
    auto groups = MakeList(0, QSize(600, 400));
    SetColours(*groups);
    CTestThumbnail* group = MakeGroup("G", 2, "g");
    group->m_labelBackColor = TLCRgb(0, 90, 180);
    // Child 1 has a colour of its own and opts out of the group's, while child 0 sets nothing, so
    // the two labels show both ways of the lookup.
    group->GetChild(1)->m_labelBackColor = TLCRgb(200, 0, 0);
    group->GetChild(1)->SetUseGroupColors(false);
    groups->AddThumbnail(group);
    groups->ExpandGroup(group);
    shot = groups->grab().toImage();
    // The first child's group button takes the label's left: probe its right.
    label = LabelPoint(*groups, 0) + QPoint(100, 0);
    EXPECT_EQ(At(shot, label.x(), label.y()), TLCRgb(0, 90, 180));
    label = LabelPoint(*groups, 1);
    EXPECT_EQ(At(shot, label.x(), label.y()), TLCRgb(200, 0, 0));
    frame = FramePoint(*groups, 0);
    EXPECT_EQ(At(shot, frame.x(), frame.y()), kBack);  // the group sets no frame colour
}
