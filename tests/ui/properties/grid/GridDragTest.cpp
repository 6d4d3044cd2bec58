// Dragging values between two grids of one window: what the target row can
// take is copied, anything else is refused; the drag's data names its row
// by a token of this process, so data from anywhere else, or a row that
// went during the drag, drops nothing. Hovering expands, the bands scroll,
// and the source hears of the drag's end.
#include "GridTestSupport.h"

#include "ui/properties/grid/CPLCDragData.h"

#include <QDrag>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace GridTest;

namespace {

// Runs drags from one grid to another without the window system. The fixture gives the source grid
// a drag loop of its own, which hands the drag's data straight to the target's drop target, so the
// mouse events of DragRow carry a drag through to its drop. The loop records what it saw at the
// hover, because that state is gone once the drag ends. Tests about foreign data, hovering and
// scrolling skip the mouse and call the drop target directly. Values are compared as type number
// and text: a VT_I4 of 42 reads "3:42", the text 42 reads "8:42".
std::string Describe(const VARIANT& v)
{
    VARIANT text;
    return std::to_string(v.vt()) + ":" + (VariantChangeType(&text, &v, 0, VT_BSTR) == S_OK ? text.bstrVal() : "?");
}

class GridDragTest : public ::testing::Test {
protected:
    GridDragTest()
    {
        // Only this grid lets its rows be dragged and only the other takes drops, so a value can
        // travel in one direction alone.
        source = window.AddGrid(CPropertyListCtrl::kDraggableRows, QRect(0, 0, 300, 140), 1);
        target = window.AddGrid(CPropertyListCtrl::kDropTarget | CPropertyListCtrl::kHighlightDropRow,
                                QRect(0, 150, 300, 140), 2);
        window.Show();
        // The window system's drag loop, as far as a drop on the target.
        source->DropSource().SetDragLoop([this](QDrag& drag, Qt::DropActions allowed) {
            // Counts the drags that really started, since the loop is entered only then.
            ++drags;
            // Runs when the data already names its row but the target has not seen it, the moment
            // at which a test can delete that row.
            if (beforeDrop) beforeDrop();
            CPLCDropTarget& t = target->DropTarget();
            t.OnDragEnter(drag.mimeData(), drag.source(), MK_LBUTTON, dropPoint);
            overEffect = t.OnDragOver(drag.mimeData(), MK_LBUTTON, dropPoint);
            // Read before the leave or the drop, both of which take the image and the highlight
            // away.
            imageShown = t.IsDragImageShown();
            highlighted = target->GetHighlightedItem();
            // As in a real drag, a refused hover ends in a leave and OnDrop is never called.
            if (overEffect == DROPEFFECT_NONE) {
                t.OnDragLeave();
                return Qt::IgnoreAction;
            }
            // The cast holds because copy, move and link have the same numbers, 1, 2 and 4, as
            // DROPEFFECT and as Qt::DropAction.
            return static_cast<Qt::DropAction>(t.OnDrop(drag.mimeData(), overEffect, static_cast<int>(allowed), dropPoint));
        });
    }
    // Leaves the source with this row alone, at row 0 where DragRow presses. The pointer is good
    // until the next reset or removal.
    CEditingRow* SourceRow(VARTYPE type, VARIANT value)
    {
        source->ResetContent();
        auto* row = new CEditingRow("dragged", type, 0);
        row->SetValue(value);
        source->InsertPropertyItem(row);
        return row;
    }
    // Makes the given row the only one of the target and aims the drop at its value cell, which is
    // measured only after the layout has settled.
    CPropertyItemBase* TargetRow(CPropertyItemBase* row)
    {
        target->ResetContent();
        target->InsertPropertyItem(row);
        Settle();
        dropPoint = target->GetValueCell(0).center();
        return row;
    }
    // Presses on the row's name and moves the mouse far enough to drag.
    void DragRow()
    {
        QWidget* view = source->viewport();
        const QPoint at = source->GetNameCell(0).center();
        Click(view, at);
        Press(view, at);
        // Two pixels across and one down stay below the threshold. The check that follows needs
        // drags to be 0 on entry, so a test that drags again after a success must reset it.
        MoveHeld(view, at + QPoint(2, 1));
        EXPECT_EQ(drags, 0) << "a drag starts only past the threshold";
        // Exactly the threshold, straight down from the press, is already enough to start the
        // drag.
        MoveHeld(view, at + QPoint(0, CPropertyListCtrl::kDragThreshold));
        // Released whether or not a drag began, so that no button stays held for the next call.
        Release(view, at);
        Settle();
    }
    CTestWindow window;
    CRecordingGrid* source = nullptr;
    CRecordingGrid* target = nullptr;
    QPoint dropPoint;
    int drags = 0;
    // Starts at -1, which no effect uses, so a hover that never happened differs from one that was
    // refused (0).
    int overEffect = -1;
    bool imageShown = false;
    // Kept for comparison only; the row may be gone by the time a test looks at it.
    CPropertyItemBase* highlighted = nullptr;
    std::function<void()> beforeDrop;
};

}  // namespace

TEST_F(GridDragTest, AValueTheTargetRowCanTakeIsCopiedAndOthersAreRefused)
{
    struct Case {
        const char* what;
        VARTYPE from;
        VARIANT value;
        VARTYPE to;
        bool readOnly, category;
        bool copied;
        VARIANT after;
    };
    // The last column is what the target holds afterwards: "17" turns into the number 17, while
    // "abc" has no number and leaves the 5 that was there.
    const std::vector<Case> cases = {
        {"number onto text", VT_I4, VARIANT::I4(42), VT_BSTR, false, false, true, VARIANT::Bstr("42")},
        {"number text onto a number", VT_BSTR, VARIANT::Bstr("17"), VT_I4, false, false, true, VARIANT::I4(17)},
        {"other text onto a number", VT_BSTR, VARIANT::Bstr("abc"), VT_I4, false, false, false, VARIANT::I4(5)},
        {"onto a read-only row", VT_I4, VARIANT::I4(42), VT_I4, true, false, false, VARIANT::I4(5)},
        {"onto a category", VT_I4, VARIANT::I4(42), VT_NULL, false, true, false, VARIANT()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEditingRow* dragged = SourceRow(c.from, c.value);
        CPropertyItemBase* row = c.category ? static_cast<CPropertyItemBase*>(new CPropertyCategory("target", 0))
                                            : new CPropertyItemBase("target", c.to, 0);
        // A category is given no value, so its expected value afterwards is the empty VARIANT.
        if (!c.category) {
            VARIANT start = VARIANT::I4(5);
            row->SetValue(start);
        }
        // Set after the starting value, so that the 5 is stored before the row refuses changes.
        row->SetReadOnly(c.readOnly);
        TargetRow(row);
        drags = 0;
        // Setting up the rows may already have logged calls; only those of the drag are to be
        // counted.
        source->calls.clear();
        target->calls.clear();
        DragRow();
        EXPECT_EQ(drags, 1);
        EXPECT_EQ(overEffect, c.copied ? DROPEFFECT_COPY : DROPEFFECT_NONE);
        EXPECT_EQ(Describe(row->GetValue()), Describe(c.after));
        // A refusal is settled while hovering, so the target is never even asked about the change.
        EXPECT_EQ(target->Calls("OnValueChanging").size(), c.copied ? 1u : 0u);
        // The source hears of the end, the grid and the row.
        EXPECT_EQ(source->Calls("OnEndDrag"), (std::vector<std::string>{"OnEndDrag(dragged)"}));
        EXPECT_EQ(dragged->log, (std::vector<std::string>{"end drag"}));
        EXPECT_EQ(imageShown, c.copied);
        // The row under the mouse is highlighted even when it refuses the value.
        EXPECT_EQ(highlighted, row);
        EXPECT_EQ(target->GetHighlightedItem(), nullptr);
        EXPECT_FALSE(CPLCDragData::HasDragImage());
    }
}

TEST_F(GridDragTest, RowsWithoutAValueAreNotDragged)
{
    // An empty VARIANT: the row has a type but nothing to drag.
    SourceRow(VT_I4, VARIANT());
    TargetRow(new CPropertyItemBase("target", VT_I4, 0));
    DragRow();
    EXPECT_EQ(drags, 0);
    source->ResetContent();
    source->InsertPropertyItem(new CPropertyCategory("category", 0));
    // The same mouse movement on a category, which has no value either; drags stays at 0 through
    // both calls.
    DragRow();
    EXPECT_EQ(drags, 0);
}

TEST_F(GridDragTest, ARowDeletedDuringTheDragIsNotReachedByTheDrop)
{
    CEditingRow* dragged = SourceRow(VT_I4, VARIANT::I4(42));
    CPropertyItemBase* row = TargetRow(new CPropertyItemBase("target", VT_BSTR, 0));
    // The source row is freed inside the drag loop, after the drag's data was built from it.
    beforeDrop = [&] { source->RemovePropertyItem(dragged); };
    DragRow();
    EXPECT_EQ(drags, 1);
    // The token no longer leads to a row, so the hover is refused and no drop follows.
    EXPECT_EQ(overEffect, DROPEFFECT_NONE);
    EXPECT_TRUE(row->GetValue().IsEmpty());
    EXPECT_TRUE(target->Calls("OnValueChanging").empty());
    // The grid still hears that the drag ended, but with no row to name.
    EXPECT_EQ(source->Calls("OnEndDrag"), (std::vector<std::string>{"OnEndDrag(none)"}));
}

TEST_F(GridDragTest, DataOfTheRowFormatsFromAnywhereElseIsIgnored)
{
    auto* dragged = new CPropertyItemBase("dragged", VT_I4, 0);
    VARIANT v = VARIANT::I4(42);
    dragged->SetValue(v);
    source->InsertPropertyItem(dragged);
    CPropertyItemBase* row = TargetRow(new CPropertyItemBase("target", VT_BSTR, 0));
    // A real token of a living row, so that the first three cases can fail only because of the
    // data's kind or its source.
    const QByteArray token = CPLCDragData::TokenFor(dragged);
    // The row's address, as four bytes and as eight.
    const auto address = reinterpret_cast<std::uintptr_t>(dragged);
    QByteArray address4(4, '\0'), address8(8, '\0');
    // Bytes that are a row's address must be looked up like any other token and found unknown,
    // never used as a pointer.
    std::memcpy(address4.data(), &address, 4);
    std::memcpy(address8.data(), &address, 8);
    struct Case {
        const char* what;
        bool ourData;
        bool fromThisProcess;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"another program's data with a real token", false, false, token},
        {"plain data of this process with a real token", false, true, token},
        {"our data without a source", true, false, token},
        {"a four-byte address", true, true, address4},
        {"an eight-byte address", true, true, address8},
        {"an unknown token", true, true, QByteArray("\x7f\x7f\x7f\x7f", 4)},
        {"no bytes", true, true, QByteArray()},
    };
    CPLCDropTarget& t = target->DropTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What makes the data ours is the class of the object, not the format names, which are the
        // same in each case.
        std::unique_ptr<QMimeData> data = c.ourData ? std::make_unique<CPLCDragData>() : std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(CPLCDragData::kItemFormat), c.bytes);
        // The length is given because the bytes contain zeros, at which a plain string would end.
        data->setData(QString::fromLatin1(CPLCDragData::kImageFormat), QByteArray("\x01\0\0\0", 4));
        // Qt gives a drag from another program no source object, which a null pointer stands for
        // here.
        QObject* from = c.fromThisProcess ? static_cast<QObject*>(source) : nullptr;
        t.OnDragEnter(data.get(), from, MK_LBUTTON, dropPoint);
        // The image marker too counts only in our data from this process.
        EXPECT_EQ(t.GetDragImageMarker(), c.ourData && c.fromThisProcess ? 1u : 0u);
        EXPECT_EQ(target->GetDraggedItem(), nullptr);
        EXPECT_EQ(t.OnDragOver(data.get(), MK_LBUTTON, dropPoint), DROPEFFECT_NONE);
        // Called although the hover was refused: the drop has to check the data by itself and not
        // rely on the hover before it.
        EXPECT_EQ(t.OnDrop(data.get(), DROPEFFECT_COPY, DROPEFFECT_COPY, dropPoint), DROPEFFECT_NONE);
        EXPECT_TRUE(row->GetValue().IsEmpty());
    }
    // The same token in our own data from this process does reach the row.
    auto own = std::make_unique<CPLCDragData>();
    // The counterpart to the cases above: with the right class, source and bytes together the
    // token is accepted, so the refusals were not due to the token.
    own->setData(QString::fromLatin1(CPLCDragData::kItemFormat), token);
    t.OnDragEnter(own.get(), source, MK_LBUTTON, dropPoint);
    EXPECT_EQ(target->GetDraggedItem(), dragged);
    EXPECT_EQ(t.OnDrop(own.get(), DROPEFFECT_COPY, DROPEFFECT_COPY, dropPoint), DROPEFFECT_COPY);
    // The number arrives as text, since the target row is of type VT_BSTR.
    EXPECT_EQ(row->GetValueText(), "42");
    // Deleted, the row leaves the table.
    source->RemovePropertyItem(dragged);
    // The token bytes outlive the row; looking them up gives null and not a stale pointer.
    EXPECT_EQ(CPLCDragData::ItemOf(token), nullptr);
}

TEST_F(GridDragTest, HoveringOverACollapsedCategoryExpandsIt)
{
    target->ResetContent();
    auto* category = new CPropertyCategory("category", 0);
    target->AddChildItem(category, new CPropertyItemBase("child", VT_I4, 0));
    target->InsertPropertyItem(category);
    Settle();
    // The data names no row at all: expanding on hover does not depend on having something to
    // drop.
    auto data = std::make_unique<CPLCDragData>();
    CPLCDropTarget& t = target->DropTarget();
    const QPoint over = target->GetNameCell(0).center();
    t.OnDragEnter(data.get(), source, MK_LBUTTON, over);
    t.OnDragOver(data.get(), MK_LBUTTON, over);
    // Entering and moving over the row only start the wait; the category is still closed right
    // after.
    EXPECT_FALSE(category->IsExpanded());
    // Holding still keeps the timer; it expands the row once it fires.
    t.OnDragOver(data.get(), MK_LBUTTON, over);
    EXPECT_TRUE(WaitFor([&] { return category->IsExpanded(); }));
    t.OnDragLeave();
    // The category and its child: the row stays open after the drag has left.
    EXPECT_EQ(target->GetRowCount(), 2);
}

TEST_F(GridDragTest, TheBandsAtTheTopAndTheBottomScroll)
{
    target->ResetContent();
    for (int i = 0; i < 40; ++i) target->InsertPropertyItem(new CPropertyItemBase("row", VT_I4, 0));
    Settle();
    auto data = std::make_unique<CPLCDragData>();
    CPLCDropTarget& t = target->DropTarget();
    const int height = target->viewport()->height();
    t.OnDragEnter(data.get(), source, MK_LBUTTON, QPoint(50, height / 2));
    // Three pixels above the bottom edge, inside the band that scrolls down.
    t.OnDragOver(data.get(), MK_LBUTTON, QPoint(50, height - 3));
    EXPECT_TRUE(t.IsScrollTimerRunning());
    // No further mouse movement is sent, so the timer alone has to keep the rows moving.
    EXPECT_TRUE(WaitFor([&] { return target->GetTopRow() >= 2; }));
    t.OnDragOver(data.get(), MK_LBUTTON, QPoint(50, height / 2));
    EXPECT_FALSE(t.IsScrollTimerRunning());
    // Taken once the timer has stopped; otherwise the top row could still change under the
    // comparison.
    const int top = target->GetTopRow();
    t.OnDragOver(data.get(), MK_LBUTTON, QPoint(50, 3));
    EXPECT_TRUE(WaitFor([&] { return target->GetTopRow() < top; }));
    // Leaves while still in the upper band, so it is the leave and not a move to the middle that
    // must stop the timer.
    t.OnDragLeave();
    EXPECT_FALSE(t.IsScrollTimerRunning());
}
