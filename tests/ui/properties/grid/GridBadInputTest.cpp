// What the grid survives: texts of a megabyte, ten thousand rows under one
// category, values of every type, empty names, and rows removed or the
// grid emptied from inside the hooks the grid is calling (run under ASan,
// any use of a freed row fails the test).
#include "GridTestSupport.h"

#include "ui/properties/grid/CPLCDragData.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace GridTest;

namespace {

// Puts one grid in a shown window under contents and callbacks that it has to survive. The fixture
// adds the grid to the window before showing it, which is why the window member stands above the
// grid pointer that is initialized from it. The first test fills the grid with extreme rows, draws
// them and checks counts, cut texts and scrolling. The second runs a table of cases that pair a
// hook with the action that sets it off, so that rows vanish while the grid is still inside a call
// about them. The last does the same to the target row in the middle of a drop.
class GridBadInputTest : public ::testing::Test {
protected:
    GridBadInputTest() { window.Show(); }
    CTestWindow window;
    CRecordingGrid* grid = window.AddGrid(CPropertyListCtrl::kRememberSplitter, QRect(0, 0, 300, 200));
};

}  // namespace

TEST_F(GridBadInputTest, HugeTextsManyRowsEveryTypeAndEmptyNamesDrawWithEllipses)
{
    const std::string huge(1024 * 1024, 'W');
    // Rows are made with new and handed to the grid; the test never deletes them itself.
    auto* big = new CPropertyItemBase(huge, VT_BSTR, 0);
    VARIANT value = VARIANT::Bstr(huge);
    big->SetValue(value);
    grid->InsertPropertyItem(big);
    grid->InsertPropertyItem(new CPropertyItemBase("", VT_BSTR, 0));
    const std::vector<VARIANT> values = {VARIANT::I1(-1), VARIANT::I2(2),     VARIANT::I4(3),    VARIANT::I8(4),
                                         VARIANT::UI1(5), VARIANT::UI2(6),    VARIANT::UI4(7),   VARIANT::UI8(8),
                                         VARIANT::Int(9), VARIANT::UInt(10),  VARIANT::R4(1.5f), VARIANT::R8(2.5),
                                         VARIANT::Bool(true), VARIANT::Error(E_FAIL), VARIANT::Null(),
                                         VARIANT::Array(SAFEARRAY(VT_I4, {{3, 0}}))};
    for (const VARIANT& v : values) {
        // Made with type 0, the row has to accept a value of each type in the list.
        auto* row = new CPropertyItemBase("typed", 0, 0);
        // The loop variable is const, so SetValue gets a copy of its own.
        VARIANT copy = v;
        EXPECT_TRUE(row->SetValue(copy));
        grid->InsertPropertyItem(row);
    }
    auto* many = new CPropertyCategory("many", 0);
    // The children are attached while the category is still outside the grid, so the one insertion
    // below brings in all 10000.
    for (int i = 0; i < 10000; ++i) grid->AddChildItem(many, new CPropertyItemBase("r" + std::to_string(i), VT_I4, 0));
    grid->InsertPropertyItem(many, false, false, true);
    // Two text rows, 16 typed rows, the category and its children: 2 + 16 + 1 + 10000 = 10019. The
    // children count only because the category went in expanded.
    EXPECT_EQ(grid->GetRowCount(), 2 + static_cast<int>(values.size()) + 1 + 10000);
    // Expanded into view, the category scrolled the first rows away.
    EXPECT_GT(grid->GetTopRow(), 0);
    // Row 0 holds the megabyte texts; it has to be back in view and drawn before its cut flags and
    // its tip are read.
    grid->verticalScrollBar()->setValue(0);
    Grab(*grid);
    EXPECT_TRUE(big->IsNameTruncated());
    EXPECT_TRUE(big->IsValueTruncated());
    const QString tip = grid->GetToolTipAt(grid->GetNameCell(0).center(), nullptr);
    EXPECT_FALSE(tip.isEmpty());
    // The name has 1048576 characters, so the tip must be shortened as well as the cell.
    EXPECT_LT(tip.size(), 10000);
    // The last of the many rows, scrolled to and drawn.
    ASSERT_TRUE(grid->SelectRow(grid->GetRowCount() - 1));
    Grab(*grid);
    // The bar counts in rows: with the last row in view, the top row equals the bar's maximum.
    EXPECT_EQ(grid->GetTopRow(), grid->verticalScrollBar()->maximum());
    // The selected row is one of the children that this hides, so the collapse also has to cope
    // with a selection that leaves the view. The count falls back to 19.
    ASSERT_TRUE(grid->Collapse(many));
    EXPECT_EQ(grid->GetRowCount(), 2 + static_cast<int>(values.size()) + 1);
    // Empties the grid while the 10000 children are hidden, so they are reached through their
    // category and not through the visible rows.
    grid->ResetContent();
}

TEST_F(GridBadInputTest, RowsRemovedOrTheGridEmptiedFromInsideItsHooks)
{
    struct Case {
        const char* what;
        // Sets the hook and whatever state the action needs; nothing is removed yet.
        std::function<void(CEditingRow*)> arrange;
        // Sets off the hook, which removes rows while this call is still running.
        std::function<void(CEditingRow*)> act;
    };
    // The result is dropped: whether the change was taken does not matter here, only that the call
    // returns after its row has gone.
    const auto setTo = [](CEditingRow* row) {
        VARIANT v = VARIANT::I4(99);
        (void)row->SetValue(v);
    };
    const std::vector<Case> cases = {
        {"removed while its change is asked",
         [this](CEditingRow*) { grid->onValueChanging = [this](CPropertyItemBase* r) { grid->RemovePropertyItem(r); }; },
         setTo},
        {"emptied while a change is asked",
         [this](CEditingRow*) { grid->onValueChanging = [this](CPropertyItemBase*) { grid->ResetContent(); }; }, setTo},
        {"removed when told of the change",
         [this](CEditingRow*) { grid->onValueChanged = [this](CPropertyItemBase* r) { grid->RemovePropertyItem(r); }; },
         setTo},
        {"emptied when its edit ends on removal",
         [this](CEditingRow* row) {
             // The edit must be open first: removing the row ends it, and the hook then empties
             // the grid while RemovePropertyItem is still busy with that row.
             row->StartEdit();
             grid->onEndEdit = [this](CPropertyItemBase*) { grid->ResetContent(); };
         },
         [this](CEditingRow* row) { grid->RemovePropertyItem(row); }},
        {"emptied when its edit ends on emptying",
         [this](CEditingRow* row) {
             // Here ResetContent is entered a second time from within itself, by way of the edit
             // it ends.
             row->StartEdit();
             grid->onEndEdit = [this](CPropertyItemBase*) { grid->ResetContent(); };
         },
         [this](CEditingRow*) { grid->ResetContent(); }},
        {"removed when its edit ends on a scroll",
         [this](CEditingRow* row) {
             // The bar was put at 0 before each case, so moving it to 5 is a real change and
             // reaches the scrolling code that ends the edit.
             row->StartEdit();
             grid->onEndEdit = [this](CPropertyItemBase* r) { grid->RemovePropertyItem(r); };
         },
         [this](CEditingRow*) { grid->verticalScrollBar()->setValue(5); }},
        {"removed when its edit ends on a check-box click",
         [this](CEditingRow* row) {
             // The check box is laid out before the edit starts; the click then aims at row 1,
             // since "before" takes row 0.
             row->SetCheckBox(true);
             Settle();
             row->StartEdit();
             grid->onEndEdit = [this](CPropertyItemBase* r) { grid->RemovePropertyItem(r); };
         },
         [this](CEditingRow*) { Click(grid->viewport(), grid->GetCheckBoxRect(1).center()); }},
        {"removed when its edit ends on a selection change",
         [this](CEditingRow* row) {
             row->StartEdit();
             grid->onEndEdit = [this](CPropertyItemBase* r) { grid->RemovePropertyItem(r); };
         },
         [this](CEditingRow*) { grid->SelectRow(3); }},
        {"removed by its button",
         [this](CEditingRow* row) {
             // The button exists only once its row is selected, the grid has the focus and a
             // drawing has run, so all of these come before the click.
             row->SetHasButton(true);
             grid->SelectPropertyItem(row);
             grid->setFocus();
             Grab(*grid);
             row->onClicked = [this, row] { grid->RemovePropertyItem(row); };
         },
         [](CEditingRow* row) {
             // A failed ASSERT leaves only this lambda, which is enough to keep the click from
             // using a null button.
             ASSERT_NE(row->GetButton(), nullptr);
             Click(row->GetButton(), QPoint(3, 3));
         }},
        {"emptied by its button",
         [this](CEditingRow* row) {
             row->SetHasButton(true);
             grid->SelectPropertyItem(row);
             grid->setFocus();
             Grab(*grid);
             // The button being clicked belongs to a row that its own click handler destroys.
             row->onClicked = [this] { grid->ResetContent(); };
         },
         [](CEditingRow* row) {
             ASSERT_NE(row->GetButton(), nullptr);
             Click(row->GetButton(), QPoint(3, 3));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the reset, so that clearing out the last case's rows cannot run its hook.
        grid->onValueChanging = grid->onValueChanged = grid->onEndEdit = nullptr;
        grid->ResetContent();
        grid->verticalScrollBar()->setValue(0);
        grid->InsertPropertyItem(new CPropertyItemBase("before", VT_I4, 0));
        auto* row = new CEditingRow("row", VT_I4, 0);
        grid->InsertPropertyItem(row);
        // These rows give the bar something to scroll and provide the row 3 that one case selects.
        for (int i = 0; i < 30; ++i) grid->InsertPropertyItem(new CPropertyItemBase("after", VT_I4, 0));
        Settle();
        c.arrange(row);
        // After this call the row may be freed, so nothing below uses the pointer.
        c.act(row);
        Settle();
        grid->onValueChanging = grid->onValueChanged = grid->onEndEdit = nullptr;
        // The grid is whole afterwards.
        for (int r = 0; r < grid->GetRowCount(); ++r) ASSERT_EQ(grid->GetItemAtRow(r)->GetRow(), r);
        // In the cases that empty the grid the loop above has no row to check, and this drawing is
        // what exercises the emptied grid.
        Grab(*grid);
    }
}

TEST_F(GridBadInputTest, ADropWhoseTargetEmptiesItsGridEndsCleanly)
{
    CTestWindow other;
    auto* source = other.AddGrid(0, QRect(0, 0, 200, 100), 5);
    auto* dragged = new CPropertyItemBase("dragged", VT_I4, 0);
    VARIANT v = VARIANT::I4(3);
    dragged->SetValue(v);
    source->InsertPropertyItem(dragged);
    grid->ModifyListStyle(0, CPropertyListCtrl::kDropTarget | CPropertyListCtrl::kHighlightDropRow);
    grid->InsertPropertyItem(new CPropertyItemBase("target", VT_I4, 0));
    Settle();
    // The target row goes away between the question whether it may change and the storing of the
    // value.
    grid->onValueChanging = [this](CPropertyItemBase*) { grid->ResetContent(); };
    CPLCDragData data;
    data.setData(QString::fromLatin1(CPLCDragData::kItemFormat), CPLCDragData::TokenFor(dragged));
    // Taken now, while row 0 still exists to give a cell.
    const QPoint at = grid->GetValueCell(0).center();
    CPLCDropTarget& t = grid->DropTarget();
    t.OnDragEnter(&data, source, MK_LBUTTON, at);
    // Hovering asks no hook, so the copy is still offered; the grid is emptied only during the
    // drop.
    EXPECT_EQ(t.OnDragOver(&data, MK_LBUTTON, at), DROPEFFECT_COPY);
    // The drop reports that nothing was copied, because its row went before it could take the
    // value.
    EXPECT_EQ(t.OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, at), DROPEFFECT_NONE);
    grid->onValueChanging = nullptr;
    EXPECT_EQ(grid->GetRowCount(), 0);
    // The highlight pointed at the target row and must not outlive it.
    EXPECT_EQ(grid->GetHighlightedItem(), nullptr);
}
