// Drag and drop of thumbnails (payload, drag image, drop target, auto
// scroll) and the two tool tips.
#include "TestThumbList.h"

#include "ui/navigator/CTLCDragData.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

namespace {

// Runs drags and tool tips without a real pointer or a second program. For the drag source, a
// press and a short move start the drag, and a function given to SetDragLoop takes the place of
// the blocking loop, so a test can inspect or change things while the drag is in progress. The
// drop side is driven by calls on the drop target or by Qt drop events sent to the viewport. Tips
// need a painted list first, hence the calls to grab, and are then asked for with help events.
void DragFrom(CThumbListCtrl& list, int index)
{
    const QPoint at = list.ContentToClient(list.GetImageRectAt(index).center());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), list.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    const QPoint to = at + QPoint(10, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), list.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
}

}  // namespace

TEST(ThumbListDrag, PayloadNamesTheSelectedThumbnailsByIndexUnderAToken)
{
    auto list = MakeList(5, QSize(600, 400), TLCS_DRAGSOURCE);
    // The drag below starts on 2, one of the selected, so the whole selection goes along.
    for (int i : {0, 2, 3}) list->SelectThumbnail(list->GetThumbnail(i), true);
    QByteArray block;
    std::vector<CThumbnailBase*> resolved;
    bool image = false;
    QPoint hotSpot;
    QSize pixmap;
    list->DropSource().SetDragLoop([&](QDrag& drag, Qt::DropActions allowed) {
        // EXPECT rather than ASSERT in here: ASSERT returns without a value, and this function has
        // to return an action.
        EXPECT_EQ(allowed, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        // Copied out, because the drag's data is to be compared after the drag has ended.
        block = drag.mimeData()->data(CTLCDragData::kItemFormat);
        image = CTLCDragData::UnpackImageMarker(drag.mimeData()->data(CTLCDragData::kImageFormat)) != 0;
        EXPECT_TRUE(list->ResolveDragData(drag.mimeData(), drag.source(), resolved));
        // Data that does not come from a drag of this process names nothing.
        std::vector<CThumbnailBase*> foreign;
        EXPECT_FALSE(list->ResolveDragData(drag.mimeData(), nullptr, foreign));
        EXPECT_TRUE(foreign.empty());
        hotSpot = drag.hotSpot();
        pixmap = drag.pixmap().size();
        return Qt::IgnoreAction;
    });
    DragFrom(*list, 2);
    // Token, count, three indexes: 20 bytes.
    ASSERT_EQ(block.size(), 20);
    std::uint32_t token = 0;
    std::vector<int> indexes;
    ASSERT_TRUE(CTLCDragData::UnpackItems(block, &token, &indexes));
    EXPECT_NE(token, 0u);
    EXPECT_EQ(indexes, (std::vector<int>{0, 2, 3}));
    ASSERT_EQ(resolved.size(), 3u);
    EXPECT_EQ(resolved[1], list->GetThumbnail(2));
    EXPECT_TRUE(image);
    // A negative hot spot puts the picture 4 pixels to the right of the pointer and 8 below it.
    EXPECT_EQ(hotSpot, QPoint(-4, -8));
    EXPECT_EQ(pixmap, QSize(100, 100));  // the mosaic of several
    EXPECT_EQ(list->endDragThumbs.size(), 3u);
    EXPECT_FALSE(list->IsDragInProgress());
    // After the drag the block names nothing any more.
    QMimeData stale;
    // The same bytes with the right source list: what makes them invalid is that the token's drag
    // is over.
    stale.setData(CTLCDragData::kItemFormat, block);
    EXPECT_FALSE(list->ResolveDragData(&stale, list.get(), resolved));
}

TEST(ThumbListDrag, DragImageOfOneThumbnailCarriesItsLabel)
{
    auto list = MakeList(2, QSize(600, 400), TLCS_DRAGSOURCE);
    list->SelectThumbnail(list->GetThumbnail(1), true);
    std::vector<CThumbnailBase*> one{list->GetThumbnail(1)};
    QPoint hot(-4, -8);
    const std::unique_ptr<QPixmap> image = list->CreateDragImage(one, &hot);
    ASSERT_TRUE(image);
    // The thumbnail starts at the top edge, so the frame of 6 counts twice across but once down,
    // followed by 3 and the label. The width is 112.
    EXPECT_EQ(image->size(), QSize(100 + 2 * 6, 100 + 6 + 3 + list->GetLabelHeight()));
    // The image shows the thumbnail's colour at (frame, 0).
    EXPECT_EQ(image->toImage().pixelColor(6 + 50, 50), QColor(200, 30, 30));
    // The first argument takes styles away and the second adds them.
    list->ModifyListStyle(0, TLCS_NOLABELS);
    list->RecalcLayout();
    EXPECT_EQ(list->CreateDragImage(one, &hot)->size(), QSize(100, 100));
    // The mosaic's dividing lines are transparent.
    std::vector<CThumbnailBase*> two{list->GetThumbnail(0), list->GetThumbnail(1)};
    // The lines cross at the middle of the 100 x 100 picture: (50, 20) is on the upright one, (20,
    // 50) on the level one and (20, 20) inside the first tile.
    const QImage mosaic = list->CreateDragImage(two, &hot)->toImage();
    EXPECT_EQ(mosaic.pixelColor(50, 20).alpha(), 0);
    EXPECT_EQ(mosaic.pixelColor(20, 50).alpha(), 0);
    EXPECT_EQ(mosaic.pixelColor(20, 20), QColor(200, 30, 30));
    // With nothing to draw there is no image.
    EXPECT_FALSE(list->CreateDragImage({}, &hot));
}

TEST(ThumbListDrag, ThumbnailDeletedWhileDraggedLeavesNoStalePointer)
{
    int deaths = 0;
    auto list = MakeList(0, QSize(600, 400), TLCS_DRAGSOURCE);
    for (int i = 0; i < 4; ++i) list->AddThumbnail(new CTestThumbnail("T" + std::to_string(i), Qt::red, &deaths));
    list->SelectAll();
    // Starts as true, so the test fails if the drag loop is not run.
    bool resolvedAfter = true;
    list->DropSource().SetDragLoop([&](QDrag& drag, Qt::DropActions) {
        // Deletes a thumbnail that the payload still names, in the middle of the drag.
        list->RemoveThumbnail(list->GetThumbnail(2));
        std::vector<CThumbnailBase*> out;
        resolvedAfter = list->ResolveDragData(drag.mimeData(), drag.source(), out);
        return Qt::IgnoreAction;
    });
    DragFrom(*list, 1);
    EXPECT_EQ(deaths, 1);
    // One name that no longer holds makes the whole payload invalid, rather than giving the other
    // three.
    EXPECT_FALSE(resolvedAfter);
    ASSERT_EQ(list->endDragThumbs.size(), 3u);
    // Reads through each pointer, so the deleted thumbnail must have been taken out of the list's
    // own record of the drag.
    for (CThumbnailBase* t : list->endDragThumbs) EXPECT_NE(t->GetCaption(), "T2");
}

TEST(ThumbListDrag, DropTargetHighlightsHidesAndShowsTheImageAndDrops)
{
    // Serves only as a source that is not null, which marks the drag as one of this process.
    auto source = MakeList(3, QSize(600, 400));
    auto target = MakeList(3, QSize(600, 400), TLCS_DROPTARGET | TLCS_DROPHILITE);
    QMimeData data;
    data.setData(CTLCDragData::kImageFormat, CTLCDragData::PackImageMarker(1));
    CTLCDropTarget& drop = target->DropTarget();
    const QPoint over0 = target->ContentToClient(target->GetImageRectAt(0).center());
    const QPoint over1 = target->ContentToClient(target->GetImageRectAt(1).center());
    EXPECT_EQ(drop.OnDragEnter(&data, source.get(), TLC_MK_LBUTTON, over0), TLC_DROPEFFECT_NONE);
    EXPECT_TRUE(drop.IsDragImagePresent());
    EXPECT_TRUE(drop.IsDragImageShown());
    // With no drop allowed the image is hidden but stays present, so it can return. The highlight
    // follows the pointer all the same.
    target->dragOverAnswer = TLC_DROPEFFECT_NONE;
    EXPECT_EQ(drop.OnDragOver(&data, TLC_MK_LBUTTON, over0), TLC_DROPEFFECT_NONE);
    EXPECT_FALSE(drop.IsDragImageShown());
    EXPECT_EQ(target->GetHotThumbnail(), target->GetThumbnail(0));
    EXPECT_EQ(target->lastDragOver, target->GetThumbnail(0));
    target->dragOverAnswer = TLC_DROPEFFECT_COPY;
    // Moving on must take the highlight from thumbnail 0 before thumbnail 1 has it: only one is
    // hot at a time.
    EXPECT_EQ(drop.OnDragOver(&data, TLC_MK_LBUTTON, over1), TLC_DROPEFFECT_COPY);
    EXPECT_TRUE(drop.IsDragImageShown());
    EXPECT_EQ(drop.GetDragImagePoint(), over1);
    EXPECT_TRUE(target->GetThumbnail(1)->IsHot());
    EXPECT_FALSE(target->GetThumbnail(0)->IsHot());
    // -1 means not handled, as in MFC, and leaves the drop to OnDrop.
    EXPECT_EQ(drop.OnDropEx(&data, TLC_DROPEFFECT_COPY, TLC_DROPEFFECT_COPY, over1), -1);
    EXPECT_TRUE(drop.OnDrop(&data, TLC_DROPEFFECT_COPY, over1));
    EXPECT_EQ(target->droppedOn, target->GetThumbnail(1));
    // The drop ends the drag, so the highlight and the image go without a call of OnDragLeave.
    EXPECT_EQ(target->GetHotThumbnail(), nullptr);
    EXPECT_FALSE(drop.IsDragImagePresent());

    // From another process (no source): the image marker is not read.
    drop.OnDragEnter(&data, nullptr, TLC_MK_LBUTTON, over0);
    EXPECT_FALSE(drop.IsDragImagePresent());
    drop.OnDragLeave();
}

TEST(ThumbListDrag, HoldingADragNearTheRightEdgeScrollsBySixthsOfALineToTheEnd)
{
    auto target = MakeList(0, QSize(400, 200), TLCS_DROPTARGET);
    // In a single row the ten thumbnails run past the right edge of a client about 400 wide, so
    // there is something to scroll.
    target->SetViewMode(TLCV_SINGLEROW);
    for (int i = 0; i < 10; ++i) target->AddThumbnail(new CTestThumbnail("T"), false);
    target->RecalcLayout();
    QMimeData data;
    CTLCDropTarget& drop = target->DropTarget();
    const QRect client = target->GetClientRect();
    const QPoint nearRight(client.width() - 5, client.height() / 2);
    drop.OnDragEnter(&data, nullptr, TLC_MK_LBUTTON, nearRight);
    const int step = target->GetLineStep().width() / 6;
    const int end = target->GetContentExtent().width() - client.width();
    // Makes sure that the first step is a full one and not cut short by the end.
    ASSERT_GT(end, step);
    drop.OnDragOver(&data, TLC_MK_LBUTTON, nearRight);
    EXPECT_EQ(target->GetScrollPosition().x(), step);
    // Each call scrolls once. The bound of 1000 ends the test with a failure if the position stops
    // advancing.
    for (int i = 0; i < 1000 && target->GetScrollPosition().x() < end; ++i) drop.OnDragOver(&data, TLC_MK_LBUTTON, nearRight);
    // The last step may be shorter than a sixth: the position stops exactly at the end.
    EXPECT_EQ(target->GetScrollPosition().x(), end);
    // Away from the edges nothing scrolls.
    drop.OnDragOver(&data, TLC_MK_LBUTTON, QPoint(client.width() / 2, client.height() / 2));
    EXPECT_EQ(target->GetScrollPosition().x(), end);
    // Three pixels from the left edge scrolls the other way, one full step back.
    drop.OnDragOver(&data, TLC_MK_LBUTTON, QPoint(3, client.height() / 2));
    EXPECT_EQ(target->GetScrollPosition().x(), end - step);
    drop.OnDragLeave();
}

TEST(ThumbListDrag, ItemBlocksAreBoundsChecked)
{
    const QByteArray good = CTLCDragData::PackItems(7, {1, 2});
    std::uint32_t token = 0;
    std::vector<int> indexes{9};
    struct Row {
        QByteArray block;
        bool ok;
    };
    // The token takes bytes 0 to 3 and the count bytes 4 to 7, lowest byte first. This count
    // becomes 2147483647 with no index behind it; multiplied by 4 it does not fit in 32 bits, so
    // the length check must not overflow.
    QByteArray huge = CTLCDragData::PackItems(7, {});
    huge[4] = '\xFF';
    huge[5] = '\xFF';
    huge[6] = '\xFF';
    huge[7] = '\x7F';
    QByteArray negative = CTLCDragData::PackItems(7, {0});
    // Byte 11 is the highest of the first index, so index 0 turns into -2147483648.
    negative[11] = '\x80';
    // The good block has 4 + 4 + 2 * 4 = 16 bytes. Cut to 11 it ends inside the first index, and
    // one byte too many is refused too: the length must match the count exactly. A count of 0 is
    // valid.
    const Row rows[] = {{good, true}, {good.left(11), false}, {good + "x", false}, {QByteArray(), false},
                        {huge, false}, {negative, false}, {CTLCDragData::PackItems(3, {}), true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block.toHex().toStdString());
        indexes = {9};
        EXPECT_EQ(CTLCDragData::UnpackItems(row.block, &token, &indexes), row.ok);
        // A refused block must leave the caller's vector as it was, which the 9 shows.
        if (!row.ok) EXPECT_EQ(indexes, (std::vector<int>{9}));
    }
    ASSERT_TRUE(CTLCDragData::UnpackItems(good, &token, &indexes));
    EXPECT_EQ(token, 7u);
    EXPECT_EQ(indexes, (std::vector<int>{1, 2}));
    // Two bytes are too few for a marker, and 0 stands for none.
    EXPECT_EQ(CTLCDragData::UnpackImageMarker(QByteArray("ab")), 0u);
}

TEST(ThumbListTips, LabelTipOnlyForAShortenedCaptionCentredAndPadded)
{
    auto list = MakeList(0, QSize(600, 400));
    list->AddThumbnail(new CTestThumbnail("Shortish"));
    // Painting works out whether a caption is shortened, so the tip's rectangle can be checked
    // only after this.
    list->grab();
    EXPECT_TRUE(list->GetThumbnail(0)->GetLabelTipRect().isEmpty());
    EXPECT_EQ(list->GetLabelTip()->GetToolCount(), 0);
    ASSERT_TRUE(list->SetThumbnailSize(30, 30));
    list->grab();
    // Eight characters do not fit thirty pixels less the frame's share.
    const QFontMetrics fm(list->font());
    // Confirms the premise with the font in use: the caption needs more than 42 pixels, so it must
    // be cut.
    ASSERT_GT(fm.horizontalAdvance(QStringLiteral("Shortish")), 30 + 12);
    CThumbnailBase* thumb = list->GetThumbnail(0);
    ASSERT_FALSE(thumb->GetLabelTipRect().isEmpty());
    EXPECT_EQ(list->GetLabelTip()->ToolTextAt(thumb->GetLabelTipRect().center()), QStringLiteral("<center>Shortish</center>"));
    list->SetLabelLines(3);
    list->RecalcLayout();
    list->grab();
    // The caption fills one of three lines, and two line ends pad the rest.
    EXPECT_EQ(list->GetLabelTip()->ToolTextAt(thumb->GetLabelTipRect().center()),
              QStringLiteral("<center>Shortish\n\n</center>"));

    // Shown at the label's bottom-left corner.
    const QRect label = thumb->GetLabelRect();
    const QPoint at = list->ContentToClient(label.center());
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_TRUE(list->GetLabelTip()->IsShowing());
    // Label rectangles are in content coordinates and need both conversions. Top plus height is
    // used because QRect::bottom() is one pixel less.
    EXPECT_EQ(list->GetLabelTip()->GetShownPoint(),
              list->viewport()->mapToGlobal(list->ContentToClient(QPoint(label.left(), label.top() + label.height()))));
}

TEST(ThumbListTips, ImageTipWrapsItsTextToTheTipWidth)
{
    auto list = MakeList(0, QSize(600, 400));
    auto* thumb = new CTestThumbnail("A");
    // The line ends and blanks around the text must not reach the tip: the expected text below has
    // none.
    const std::string text = "\nThe quick brown fox jumps over the lazy dog and keeps running far away  \n";
    thumb->SetTipText(text);
    list->SetTipWidth(120);
    list->AddThumbnail(thumb);
    list->grab();
    // The lines an edit box of 120 pixels makes: words while they fit.
    const QFontMetrics fm(list->font());
    // Wrapped here with the same font metrics, so the expected lines fit whichever font is
    // actually used.
    QStringList words = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running far away").split(' ');
    QStringList expected;
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        // A word is kept on an empty line even if it is too wide, so no empty line is produced.
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > 120) {
            expected << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // The loop stores a line only when the next one begins, so the last is still open.
    expected << line;
    // Without a real wrap the comparison below would prove little.
    ASSERT_GT(expected.size(), 2);
    EXPECT_EQ(QString::fromStdString(thumb->GetWrappedTipText()), expected.join('\n'));
    EXPECT_EQ(thumb->GetImageTipRect(), thumb->GetImageRect());
    const QPoint at = list->ContentToClient(thumb->GetImageRect().center());
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_TRUE(list->GetImageTip()->IsShowing());
    // Unlike the label's tip, this one appears at the pointer.
    EXPECT_EQ(list->GetImageTip()->GetShownPoint(), list->viewport()->mapToGlobal(at));
    EXPECT_TRUE(list->GetImageTip()->ToHtml(list->GetImageTip()->GetShownText()).contains(QStringLiteral("<br>")));
    // The style sheet of the list's font.
    EXPECT_EQ(list->GetStyleSheet(), QStringLiteral("body {font-size: 13px; color:black; font-family:DejaVu Sans}"));
    // Removing the thumbnail removes its tools.
    list->RemoveThumbnail(thumb);
    EXPECT_EQ(list->GetImageTip()->GetToolCount(), 0);
}

TEST(ThumbListDrag, DropEventsReachTheListOnlyAsADropTarget)
{
    auto target = MakeList(3, QSize(600, 400));
    QMimeData data;
    data.setData(CTLCDragData::kItemFormat, CTLCDragData::PackItems(1, {0}));
    const QPoint over = target->ContentToClient(target->GetImageRectAt(2).center());
    // Builds a new event for each call, so that an earlier acceptance cannot carry over.
    auto enter = [&]() {
        QDragEnterEvent event(over, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(target->viewport()->acceptDrops());
    // Sent straight to the viewport, the event arrives even though drops are off, so the list
    // itself has to turn it down.
    EXPECT_FALSE(enter());
    target->ModifyListStyle(0, TLCS_DROPTARGET);
    EXPECT_TRUE(target->viewport()->acceptDrops());
    EXPECT_TRUE(enter());
    target->dragOverAnswer = TLC_DROPEFFECT_COPY;
    QDragMoveEvent move(over, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    // The source offers copy and move; the hook's answer picks one of them.
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    EXPECT_EQ(target->lastDragOver, target->GetThumbnail(2));
    QDropEvent drop(QPointF(over), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(target->droppedOn, target->GetThumbnail(2));
    // Not from a drag of this process: the data names no thumbnail.
    std::vector<CThumbnailBase*> named;
    EXPECT_FALSE(target->ResolveDragData(target->dropData, nullptr, named));
    // As the first argument the style is removed, and the viewport must follow at once.
    target->ModifyListStyle(TLCS_DROPTARGET, 0);
    EXPECT_FALSE(target->viewport()->acceptDrops());
}
