// The user's side of the grid, through mouse and key events on the cells
// the grid reports: the click that begins an edit, check boxes, Tab,
// arrows, Enter and Delete, the end of an open edit, the row button, and
// the splitter with its remembered position.
#include "GridTestSupport.h"

#include "platform/settings/CSettingsKey.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace GridTest;

namespace {

class GridInteractionTest : public ::testing::Test {
protected:
    GridInteractionTest()
    {
        other = new QLineEdit(window.window.get());
        other->setGeometry(310, 10, 80, 20);
    }
    QWidget* View() const { return grid->viewport(); }
    CEditingRow* AddRow(const std::string& name)
    {
        auto* row = new CEditingRow(name, VT_I4, 0);
        row->sharedLog = &log;
        grid->InsertPropertyItem(row);
        return row;
    }
    // Before the window: the rows write to it until they go.
    std::vector<std::string> log;
    CTestWindow window;
    CRecordingGrid* grid = window.AddGrid(0, QRect(0, 0, 300, 200));
    QLineEdit* other = nullptr;
};

}  // namespace

TEST_F(GridInteractionTest, ASecondClickOnTheCurrentRowsValueBeginsTheEdit)
{
    window.Show();
    AddRow("first");
    CEditingRow* second = AddRow("second");
    Settle();
    Click(View(), grid->GetValueCell(1).center());
    EXPECT_EQ(grid->GetCurrentItem(), second);
    EXPECT_TRUE(second->log.empty());
    EXPECT_TRUE(grid->hasFocus());
    // On the name of the current row nothing begins.
    Click(View(), grid->GetNameCell(1).center());
    EXPECT_TRUE(second->log.empty());
    Click(View(), grid->GetValueCell(1).center());
    EXPECT_EQ(second->log, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(second->editCell, grid->GetEditValueCell(1));
    EXPECT_EQ(second->editCell.left(), grid->GetColumnWidth(0) + grid->GetColumnWidth(1) + 1);
    EXPECT_EQ(grid->Calls("OnBeginEdit"), (std::vector<std::string>{"OnBeginEdit(second)"}));
    // A double click on a value reacts as Enter does.
    DoubleClick(View(), grid->GetValueCell(0).center());
    EXPECT_EQ(grid->GetItemAtRow(0), grid->GetCurrentItem());
    EXPECT_FALSE(static_cast<CEditingRow*>(grid->GetItemAtRow(0))->log.empty());
}

TEST_F(GridInteractionTest, ACheckBoxClickChecksAPartlyCheckedParentWithItsChildren)
{
    window.Show();
    auto* parent = new CPropertyCategory("parent", 0);
    parent->SetCheckBox(true);
    for (std::int32_t state : {1, 0, 1}) {
        auto* child = new CPropertyItemBase("child", VT_I4, 0);
        child->SetCheck(state);
        grid->AddChildItem(parent, child);
    }
    grid->InsertPropertyItem(parent, false, false, true);
    Settle();
    const QPoint box = grid->GetCheckBoxRect(0).center();
    Click(View(), box);
    EXPECT_EQ(parent->GetCheck(), 1);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(parent->GetChild(i)->GetCheck(), 1);
    EXPECT_EQ(grid->GetCurrentItem(), parent);
    Click(View(), box);
    EXPECT_EQ(parent->GetCheck(), 0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(parent->GetChild(i)->GetCheck(), 0);
    // A double click on the name of a row with a check box toggles it too
    // (its first click on the name selects only).
    DoubleClick(View(), grid->GetNameCell(0).center());
    EXPECT_EQ(parent->GetCheck(), 1);
}

TEST_F(GridInteractionTest, TabWrapsRoundTheRowsOrLeavesAGridThatIsATabStop)
{
    window.Show();
    for (const char* name : {"a", "b", "c"}) AddRow(name);
    grid->setFocus();
    grid->SelectRow(2);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_EQ(grid->GetCurrentRow(), 2);
    EXPECT_TRUE(grid->hasFocus());

    CTestWindow dialog;
    auto* stop = dialog.AddGrid(WS_TABSTOP, QRect(0, 0, 200, 100));
    auto* next = new QLineEdit(dialog.window.get());
    next->setGeometry(210, 10, 80, 20);
    stop->InsertPropertyItem(new CPropertyItemBase("row", VT_I4, 0));
    stop->InsertPropertyItem(new CPropertyItemBase("row", VT_I4, 0));
    dialog.Show();
    stop->setFocus();
    stop->SelectRow(0);
    QTest::keyClick(stop, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(stop->GetCurrentRow(), 0);
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(GridInteractionTest, ArrowsExpandAndCollapseAndEnterDeleteAndCharactersReachTheRow)
{
    window.Show();
    auto* category = new CPropertyCategory("category", 0);
    grid->AddChildItem(category, new CPropertyItemBase("child", VT_I4, 0));
    grid->InsertPropertyItem(category);
    CEditingRow* row = AddRow("row");
    grid->setFocus();
    grid->SelectPropertyItem(category);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_TRUE(category->IsExpanded());
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_FALSE(category->IsExpanded());
    // Space on a category toggles it.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(category->IsExpanded());
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetCurrentItem(), row);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_A);
    EXPECT_EQ(row->log, (std::vector<std::string>{"begin", "delete", "char 97"}));
    // Made read-only, the row drops its edit and takes no more keys.
    row->SetReadOnly(true);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(row->log, (std::vector<std::string>{"begin", "delete", "char 97", "drop"}));
}

TEST_F(GridInteractionTest, AnOpenEditEndsBeforeAScrollResizeHideClearOrRowChange)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* end;
    };
    const std::vector<Case> cases = {
        {"wheel",
         [this] {
             QWheelEvent wheel(QPointF(20, 20), QPointF(View()->mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(View(), &wheel);
         },
         "commit"},
        {"scroll bar", [this] { grid->verticalScrollBar()->setValue(3); }, "commit"},
        {"resize", [this] { grid->resize(280, 190); }, "commit"},
        {"hide", [this] { grid->hide(); }, "commit"},
        {"row change", [this] { QTest::keyClick(grid, Qt::Key_Down); }, "commit"},
        {"tab", [this] { QTest::keyClick(grid, Qt::Key_Tab); }, "commit"},
        {"another row clicked", [this] { Click(View(), grid->GetNameCell(0).center()); }, "commit"},
        {"clear", [this] { grid->ResetContent(); }, "drop"},
        {"removed", [this] { grid->RemovePropertyItem(grid->GetCurrentItem()); }, "drop"},
    };
    window.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->ResetContent();
        grid->show();
        grid->resize(300, 200);
        grid->verticalScrollBar()->setValue(0);
        for (int i = 0; i < 30; ++i) AddRow("row " + std::to_string(i));
        Settle();
        grid->setFocus();
        log.clear();
        ASSERT_TRUE(grid->GetItemAtRow(1)->StartEdit());
        c.act();
        Settle();
        EXPECT_EQ(log, (std::vector<std::string>{"begin", c.end}));
    }
}

TEST_F(GridInteractionTest, TheRowButtonsPressReleaseAndClickReachTheCurrentRow)
{
    window.Show();
    CEditingRow* row = AddRow("row");
    row->SetHasButton(true);
    grid->SelectPropertyItem(row);
    grid->setFocus();
    Grab(*grid);
    CPropertyButton* button = row->GetButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // The press and the release come from the window system one by one,
    // with the event loop running between them.
    const QPoint inside = button->rect().center();
    Press(button, inside);
    Settle();
    Release(button, inside);
    Settle();
    EXPECT_EQ(row->log, (std::vector<std::string>{"down 1000", "clicked 1000", "up 1000"}));
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(GridInteractionTest, AClickOnAnExpandOnClickRowTogglesItWhenTheButtonComesUp)
{
    window.Show();
    auto* category = new CPropertyCategory("category", 0);
    category->SetExpandOnClick(true);
    grid->AddChildItem(category, new CPropertyItemBase("child", VT_I4, 0));
    grid->InsertPropertyItem(category);
    Settle();
    Press(View(), grid->GetNameCell(0).center());
    EXPECT_FALSE(category->IsExpanded());
    EXPECT_EQ(grid->GetCurrentItem(), category);
    Release(View(), grid->GetNameCell(0).center());
    EXPECT_TRUE(category->IsExpanded());
    // The expand box toggles at once, without selecting.
    auto* plain = new CPropertyCategory("plain", 0);
    grid->AddChildItem(plain, new CPropertyItemBase("child", VT_I4, 0));
    grid->InsertPropertyItem(plain);
    Press(View(), grid->GetExpandBoxRect(plain->GetRow()).center());
    EXPECT_TRUE(plain->IsExpanded());
    EXPECT_EQ(grid->GetCurrentItem(), category);
}

namespace {

class SplitterTest : public ::testing::Test {
protected:
    CRecordingGrid* Make(int width = 300)
    {
        window = std::make_unique<CTestWindow>();
        grid = window->AddGrid(CPropertyListCtrl::kRememberSplitter, QRect(0, 0, width, 200), 42);
        grid->InsertPropertyItem(new CPropertyItemBase("row", VT_I4, 0));
        grid->InsertPropertyItem(new CPropertyItemBase("row", VT_I4, 0));
        window->Show();
        Grab(*grid);
        return grid;
    }
    std::uint32_t Stored()
    {
        std::uint32_t value = 12345;
        profile.store.GetDword(SettingsHive::CurrentUser, kKey, "ColumnDragPos", &value);
        return value;
    }
    static constexpr const char* kKey = "Software\\ORV Corp.\\Ravlin5\\PropertyListCtrl\\Control-42";
    CTestProfile profile;
    std::unique_ptr<CTestWindow> window;
    CRecordingGrid* grid = nullptr;
};

}  // namespace

TEST_F(SplitterTest, TheDragStopsShortOfEitherEndAndItsWidthIsRemembered)
{
    Make();
    QWidget* view = grid->viewport();
    const int client = view->width();
    EXPECT_TRUE(profile.store.KeyExists(SettingsHive::CurrentUser, kKey));
    EXPECT_EQ(grid->GetColumnWidth(1), client / 2);
    const QPoint boundary(grid->GetColumnWidth(0) + grid->GetColumnWidth(1), 3);
    Mouse(view, QEvent::MouseMove, boundary, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
    Press(view, boundary);
    EXPECT_TRUE(grid->IsSplitterDragging());
    MoveHeld(view, QPoint(100, 3));
    EXPECT_EQ(grid->GetColumnWidth(1), 100);
    EXPECT_EQ(grid->GetColumnWidth(2), client - 100);
    // 25 pixels from either end it stops following.
    for (int x : {25, 10, client - 25, client - 3}) {
        MoveHeld(view, QPoint(x, 3));
        EXPECT_EQ(grid->GetColumnWidth(1), 100) << x;
    }
    MoveHeld(view, QPoint(26, 3));
    EXPECT_EQ(grid->GetColumnWidth(1), 26);
    MoveHeld(view, QPoint(120, 3));
    Release(view, QPoint(120, 3));
    EXPECT_FALSE(grid->IsSplitterDragging());
    EXPECT_EQ(Stored(), 120u);

    // The width survives the grid.
    Make();
    EXPECT_EQ(grid->GetSavedSplitterPosition(), 120);
    EXPECT_EQ(grid->GetColumnWidth(1), 120);
    // A double click on the splitter returns to halves.
    const QPoint splitter(grid->GetColumnWidth(0) + grid->GetColumnWidth(1), 3);
    DoubleClick(grid->viewport(), splitter);
    Settle();
    EXPECT_EQ(grid->GetColumnWidth(1), grid->viewport()->width() / 2);
    EXPECT_EQ(Stored(), 0u);
    Make();
    EXPECT_EQ(grid->GetColumnWidth(1), grid->viewport()->width() / 2);
}

TEST_F(SplitterTest, StoredPositionsOutsideTheGridAreHeldInsideTheDragBand)
{
    struct Case {
        std::uint32_t stored;
        const char* what;
    };
    for (const Case& c : {Case{0xFFFFFFF6u, "negative"}, Case{100000u, "wider than the grid"}, Case{1u, "one pixel"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(profile.store.SetDword(SettingsHive::CurrentUser, kKey, "ColumnDragPos", c.stored), S_OK);
        Make();
        const int available = grid->viewport()->width() - grid->GetColumnWidth(0);
        EXPECT_GE(grid->GetColumnWidth(1), 26);
        EXPECT_LE(grid->GetColumnWidth(1), available - 26);
        EXPECT_EQ(grid->GetColumnWidth(1) + grid->GetColumnWidth(2), available);
    }
    // The option off forgets the position; a text value is not a position.
    grid->ModifyListStyle(CPropertyListCtrl::kRememberSplitter, 0);
    EXPECT_EQ(grid->GetSavedSplitterPosition(), 0);
    ASSERT_EQ(profile.store.SetText(SettingsHive::CurrentUser, kKey, "ColumnDragPos", "200"), S_OK);
    Make();
    EXPECT_EQ(grid->GetSavedSplitterPosition(), 0);
}

TEST_F(SplitterTest, AGridNoPixelsWideKeepsItsColumnsAndDrawsNothing)
{
    Make(0);
    EXPECT_EQ(grid->viewport()->width(), 0);
    EXPECT_EQ(grid->GetColumnWidth(1), 0);
    EXPECT_EQ(grid->GetColumnWidth(2), 0);
    auto* category = new CPropertyCategory("c", 0);
    grid->AddChildItem(category, new CPropertyItemBase("x", VT_I4, 0));
    grid->InsertPropertyItem(category, true, false, true);
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetColumnWidth(1) + grid->GetColumnWidth(2), 0);
    EXPECT_EQ(grid->HitTestItem(QPoint(CPropertyListCtrl::kExpandColumnWidth + 1, 0), nullptr), nullptr);
    Grab(*grid);
    grid->resize(300, 200);
    Settle();
    EXPECT_GT(grid->GetColumnWidth(1), 0);
}

TEST_F(GridInteractionTest, ARowsButtonMovesWithTheRowIntoAnotherGrid)
{
    window.Show();
    CEditingRow* row = AddRow("row");
    row->SetHasButton(true);
    grid->SelectPropertyItem(row);
    grid->setFocus();
    Grab(*grid);
    ASSERT_NE(row->GetButton(), nullptr);
    ASSERT_TRUE(grid->RemovePropertyItem(row, false));
    auto* second = window.AddGrid(0, QRect(0, 210, 300, 80), 101);
    second->InsertPropertyItem(row);
    second->SelectPropertyItem(row);
    second->setFocus();
    Grab(*second);
    CPropertyButton* button = row->GetButton();
    ASSERT_TRUE(row->IsButtonShown());
    EXPECT_EQ(button->parentWidget(), second->viewport());
    Press(button, QPoint(3, 3));
    Settle();
    Release(button, QPoint(3, 3));
    Settle();
    EXPECT_EQ(row->log, (std::vector<std::string>{"down 1000", "clicked 1000", "up 1000"}));
    EXPECT_TRUE(second->hasFocus());
}
