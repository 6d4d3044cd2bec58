// The list row's drop-down and edit box in a shown window: where the frame
// lies and how many rows it shows (growing to the left near the right edge,
// opening upward at the bottom of the screen), the mouse and keys in the
// list, the editable styles' completion and number filter, Up and Down,
// Alt with the mnemonic, commits on leaving, the arrow button that closes
// and commits, and one in-place edit in the whole process.
#include "RowsTestSupport.h"

#include "ui/properties/rows/CDropDownFrame.h"
#include "ui/properties/rows/CListDropDown.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/DropDownLayout.h"

#include <QStyle>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RowsTest;

namespace {

// Checks the drop-down in two ways: one test hands plain numbers to LayOutDropDown, the others
// send keys and mouse events to a shown grid and read back the frame, the list, the edit box and
// the row's value. The fixture's tests share the one CListDropDown from Get(), so the destructor
// hides an open frame and resets the desktop rectangle before the next test. Positions are only
// meaningful once the window is shown and settled, which Focus sees to. Rows are of a class that
// counts OnListButton calls, so a test can tell the row's action from a commit.
class CButtonRow : public CListPropertyItem {
public:
    using CListPropertyItem::CListPropertyItem;
    void OnListButton() override { ++listButtons; }
    int listButtons = 0;
};

class ListDropDownTest : public ::testing::Test {
protected:
    // A fixed desktop rectangle keeps the layout independent of the real screen. Tests that need
    // an edge nearby replace it after the window has its place.
    ListDropDownTest() { SetDropDownDesktop(QRect(0, 0, 1000, 800)); }
    // The body runs before the members are destroyed, so the grid and its rows still exist while
    // the frame is hidden. Frame(false) can be null when no frame was made.
    ~ListDropDownTest() override
    {
        if (CDropDownFrame* f = dd.Frame(false)) f->HideQuietly();
        SetDropDownDesktop(QRect());
    }
    // Entry i has the text "entry i" and the value i, so a list row index can be compared directly
    // with the row's value. With entries set to 0 the row starts with an empty list.
    CButtonRow* Add(int style, VARTYPE type, int entries)
    {
        auto* row = new CButtonRow("list", style, type, 0);
        for (int i = 0; i < entries; ++i) row->AddEntry("entry " + std::to_string(i), VARIANT::I4(i), 0);
        w.grid->InsertPropertyItem(row);
        return row;
    }
    // The window is shown first, then the row selected and the grid focused. Settle comes last, so
    // that mapToGlobal and typed keys meet a finished window.
    void Focus(CPropertyItemBase* row)
    {
        w.Show();
        w.grid->SelectPropertyItem(row);
        w.grid->setFocus();
        Settle();
    }
    CListPropertyList* List() const { return dd.List(); }
    // An empty rectangle stands for "no frame yet", so a failed opening shows up as a failed
    // comparison and not as a null access.
    QRect Frame() const { return dd.Frame(false) ? dd.Frame(false)->geometry() : QRect(); }
    std::string EditText() const { return dd.Edit(false) ? dd.Edit(false)->text().toStdString() : std::string(); }
    CListDropDown& dd = CListDropDown::Get();
    CGridWindow w;
};

}  // namespace

// Coordinates here are left or top plus size, not QRect::right() or bottom(). A row at x 100 with
// width 300 and nameRight 199 has a value cell of 200 pixels from x 200, and the border on both
// sides makes the frame 202 wide.
TEST(DropDownLayout, RowsWidthAndSideFollowTheRoomOnTheScreen)
{
    struct Row {
        const char* what;
        QRect row;
        // A maxRows of 0 means no limit; a count of 0 still gives one row, so that the frame never
        // collapses.
        int nameRight, count, maxRows, content;
        int rows;
        // scrolls is expected when fewer rows are shown than there are entries, whether the limit
        // or the screen cuts them off. With 50 entries and the row at y 60, the frame starts at
        // 79; 820 - 79 - 4 leaves 737 pixels, which is 36 rows of 20.
        bool upward, scrolls;
        // A frame that grows to the left keeps its right end 2 pixels past the row's: in the wide
        // case 750 + 252 = 1002 for a row ending at 1000. Near the left edge there is no room for
        // that, so the left side stays at nameRight + 1 and the frame grows to the right.
        int left, width;  // of the frame
    };
    // Item height 20, no band, border 1, scroll bar 16, screen 1000 by 820.
    const std::vector<Row> rows = {
        {"five of thirty rows, with a scroll bar", QRect(100, 100, 300, 20), 199, 30, 5, 50, 5, false, true, 200, 202},
        {"all rows when the limit is 0", QRect(100, 100, 300, 20), 199, 30, 0, 50, 30, false, false, 200, 202},
        {"at least one row", QRect(100, 100, 300, 20), 199, 0, 5, 50, 1, false, false, 200, 202},
        {"wide entries grow the frame to the left", QRect(700, 100, 300, 20), 899, 3, 5, 250, 3, false, false, 750, 252},
        {"near the left edge it grows to the right", QRect(0, 100, 60, 20), 9, 3, 5, 250, 3, false, false, 10, 252},
        {"never wider than the screen, and on it", QRect(100, 100, 300, 20), 199, 3, 5, 99999, 3, false, false, 0, 1000},
        {"a row at the bottom opens upward", QRect(100, 790, 300, 20), 199, 30, 5, 50, 5, true, true, 200, 202},
        {"down while more fit below", QRect(100, 60, 300, 20), 199, 50, 0, 50, 36, false, true, 200, 202},
        {"up only as far as the top", QRect(100, 700, 300, 20), 199, 50, 0, 50, 34, true, true, 200, 202},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CDropDownRequest request;
        request.row = r.row;
        request.nameRight = r.nameRight;
        request.desktop = QRect(0, 0, 1000, 820);
        request.itemHeight = 20;
        request.count = r.count;
        request.maxVisibleRows = r.maxRows;
        request.contentWidth = r.content;
        request.scrollBarWidth = 16;
        const CDropDownLayout layout = LayOutDropDown(request);
        EXPECT_EQ(layout.rows, r.rows);
        EXPECT_EQ(layout.upward, r.upward);
        EXPECT_EQ(layout.scrolls, r.scrolls);
        // Five rows of 20 give 104: 100 for the rows and 4 for the edges around them.
        EXPECT_EQ(layout.frame.height(), r.rows * 20 + 2 + 2);
        EXPECT_EQ(layout.frame.left(), r.left);
        EXPECT_EQ(layout.frame.width(), r.width);
        // The frame overlaps the row by one pixel on either side. For the row at y 790 an upward
        // frame ends at 791; for the one at y 100 a downward frame starts at 119.
        if (r.upward) EXPECT_EQ(layout.frame.top() + layout.frame.height(), r.row.top() + 1);
        else EXPECT_EQ(layout.frame.top(), r.row.top() + r.row.height() - 1);
    }
    // The list button's band comes on top of the rows.
    CDropDownRequest banded;
    banded.row = QRect(100, 100, 300, 20);
    banded.nameRight = 199;
    banded.desktop = QRect(0, 0, 1000, 820);
    banded.itemHeight = 20;
    banded.band = 22;
    banded.count = 3;
    // The band adds its full height to the frame: 60 + 2 + 22 + 2 = 86.
    EXPECT_EQ(LayOutDropDown(banded).frame.height(), 3 * 20 + 2 + 22 + 2);
}

TEST_F(ListDropDownTest, SpaceDropsTheListUnderTheRowAndAClickChooses)
{
    // Thirty entries are more than the frame shows at once, so the height and the scroll bar
    // policy can both be checked below.
    CButtonRow* row = Add(CListPropertyItem::kFixedList, VT_I4, 30);
    Focus(row);
    Type(w.grid, " ");
    ASSERT_TRUE(row->IsDroppedDown());
    const QRect frame = Frame();
    const QRect rowRect = w.grid->GetRowRect(0);
    const QPoint rowTop = w.View()->mapToGlobal(rowRect.topLeft());
    EXPECT_EQ(frame.top(), rowTop.y() + rowRect.height() - 1);
    EXPECT_EQ(frame.left(), w.View()->mapToGlobal(w.grid->GetNameCell(0).topRight()).x() + 1);
    const int itemHeight = List()->sizeHintForRow(0);
    // No limit was set on the row, so this also pins its default of five visible rows.
    EXPECT_EQ(frame.height(), 5 * itemHeight + 4);
    EXPECT_EQ(List()->count(), 30);
    EXPECT_EQ(List()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The mouse selects the item under it; the release takes it.
    const QRect third = List()->visualItemRect(List()->item(2));
    // A move with no button held is enough to change the list's current row. The row's value
    // changes only with the release that follows.
    Mouse(List()->viewport(), QEvent::MouseMove, third.center(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(List()->currentRow(), 2);
    Release(List()->viewport(), third.center());
    EXPECT_FALSE(row->IsDroppedDown());
    EXPECT_EQ(row->GetValue(), VARIANT::I4(2));
    // Open again with the arrow button: the current entry is selected;
    // Down and Enter take the next one; Escape leaves.
    ASSERT_NE(dd.Arrow(false), nullptr);
    Settle();
    row->OnButtonDown(CListPropertyItem::kArrowButtonId);
    ASSERT_TRUE(row->IsDroppedDown());
    // The list opens on the entry with the row's value, so Down goes from 2 to 3 and not from the
    // top.
    EXPECT_EQ(List()->currentRow(), 2);
    QTest::keyClick(List(), Qt::Key_Down);
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(row->GetValue(), VARIANT::I4(3));
    row->OnButtonDown(CListPropertyItem::kArrowButtonId);
    // Down moves on from entry 3, but Escape must not carry that move into the row's value.
    QTest::keyClick(List(), Qt::Key_Down);
    QTest::keyClick(List(), Qt::Key_Escape);
    EXPECT_FALSE(row->IsDroppedDown());
    EXPECT_EQ(row->GetValue(), VARIANT::I4(3));
}

TEST_F(ListDropDownTest, ARowAtTheBottomOfTheScreenOpensUpwardAndCanBeChosenWithTheMouse)
{
    CButtonRow* row = Add(CListPropertyItem::kFixedList, VT_I4, 8);
    w.window.window->move(0, 400);
    Focus(row);
    const QRect rowRect = w.grid->GetRowRect(0);
    const QPoint rowTop = w.View()->mapToGlobal(rowRect.topLeft());
    // The desktop is cut off exactly at the row's lower edge, leaving no room below. This has to
    // follow Focus, because the row's global position is known only then.
    SetDropDownDesktop(QRect(0, 0, 1000, rowTop.y() + rowRect.height()));
    ASSERT_TRUE(row->ShowDropDown(true));
    const QRect frame = Frame();
    EXPECT_EQ(frame.top() + frame.height(), rowTop.y() + 1);
    EXPECT_EQ(frame.height(), 5 * List()->sizeHintForRow(0) + 4);
    Settle();
    const QRect first = List()->visualItemRect(List()->item(0));
    // If the first item lay outside the viewport, the mouse events below would go to a point where
    // the user could not click.
    EXPECT_TRUE(List()->viewport()->rect().contains(first.center()));
    Mouse(List()->viewport(), QEvent::MouseMove, first.center(), Qt::NoButton, Qt::NoButton);
    Release(List()->viewport(), first.center());
    EXPECT_EQ(row->GetValue(), VARIANT::I4(0));
}

TEST_F(ListDropDownTest, NearTheRightEdgeANarrowCellGrowsTheFrameToTheLeft)
{
    auto* row = new CButtonRow("list", CListPropertyItem::kFixedList, VT_I4, 0);
    // Sixty wide letters make the entry wider than the value cell, so the frame has to outgrow it.
    row->AddEntry(std::string(60, 'W'), VARIANT::I4(1), 0);
    w.grid->InsertPropertyItem(row);
    w.window.window->move(600, 0);
    Focus(row);
    const QRect rowRect = w.grid->GetRowRect(0);
    const int rowRight = w.View()->mapToGlobal(rowRect.topLeft()).x() + rowRect.width();
    // The desktop ends 2 pixels past the row, just where a frame aligned with the row's right side
    // ends, so any growth has to go to the left.
    SetDropDownDesktop(QRect(0, 0, rowRight + 2, 800));
    ASSERT_TRUE(row->ShowDropDown(true));
    const QFontMetrics metrics(w.grid->font());
    // The wanted width is the text plus the advance of one "0" and 2 pixels. The frame's own
    // border adds 2 more in the last check.
    const int wanted = metrics.horizontalAdvance(QString(60, 'W')) + metrics.horizontalAdvance("0") + 2;
    EXPECT_EQ(Frame().left() + Frame().width() - 2, rowRight);
    EXPECT_EQ(Frame().width(), wanted + 2);
}

TEST_F(ListDropDownTest, EditableTextCompletesFromTheEntriesAndCommitsOnLeaving)
{
    auto* row = new CButtonRow("list", CListPropertyItem::kEditableText, VT_BSTR, 0);
    for (const char* t : {"Kitchen", "Kids room", "Hall"}) row->AddValue(VARIANT::Bstr(t), 0);
    w.grid->InsertPropertyItem(row);
    w.grid->InsertPropertyItem(new CTextPropertyItem("other", VARIANT::Bstr("o"), CTextPropertyItem::kText, VT_BSTR, 0));
    Focus(row);
    // Matching ignores case, but the typed "k" stays as typed and only the rest of "Kitchen" is
    // added. That rest is selected, so the next letter replaces it.
    Type(w.grid, "k");
    ASSERT_TRUE(row->IsEditing());
    ASSERT_TRUE(row->IsDroppedDown());
    EXPECT_EQ(EditText(), "kitchen");
    EXPECT_EQ(dd.Edit(false)->selectedText().toStdString(), "itchen");
    EXPECT_EQ(List()->currentRow(), 0);
    // After "i" the first match is still "Kitchen"; "d" makes the prefix "kid", which only "Kids
    // room" fits, so the list moves to row 1.
    Type(w.grid, "id");
    EXPECT_EQ(EditText(), "kids room");
    EXPECT_EQ(List()->currentRow(), 1);
    // Backspace completes nothing; the list shows what still matches.
    Key(w.grid, Qt::Key_Backspace);
    EXPECT_EQ(EditText(), "kid");
    // Up and Down take the entries' values.
    Key(w.grid, Qt::Key_Down);
    // Down steps from "Kids room" to "Hall" although the text is "kid". The entry's own spelling
    // replaces the text and is selected as a whole.
    EXPECT_EQ(EditText(), "Hall");
    EXPECT_EQ(dd.Edit(false)->selectedText(), QStringLiteral("Hall"));
    Key(w.grid, Qt::Key_Up);
    EXPECT_EQ(EditText(), "Kids room");
    // A click on another row commits.
    Click(w.View(), w.grid->GetValueCell(1).center());
    EXPECT_FALSE(row->IsEditing());
    EXPECT_FALSE(row->IsDroppedDown());
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("Kids room"));
    // Escape drops the typing; without completion the text stays as typed.
    row->SetAutoComplete(false);
    Focus(row);
    Type(w.grid, "Ha");
    EXPECT_EQ(EditText(), "Ha");
    EXPECT_EQ(List()->currentRow(), 2);
    Key(w.grid, Qt::Key_Escape);
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("Kids room"));
    Type(w.grid, "New");
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("New"));
    // "New" matched none of the three entries, so committing it added a fourth.
    EXPECT_EQ(row->GetEntryCount(), 4u);
}

TEST_F(ListDropDownTest, TheNumberStyleFiltersTypingAndRefusesALoneMinus)
{
    CButtonRow* row = Add(CListPropertyItem::kEditableNumber, VT_UI1, 0);
    VARIANT start = VARIANT::UI1(25);
    row->SetValue(start);
    Focus(row);
    Key(w.grid, Qt::Key_Return);
    ASSERT_TRUE(row->IsEditing());
    EXPECT_EQ(EditText(), "25");
    // Puts the cursor after "25" without a selection, so the next digit is appended and does not
    // replace the text.
    dd.Edit(false)->end(false);
    Type(w.grid, "3");
    EXPECT_EQ(EditText(), "253");
    // "3" would make 2533, beyond the 255 a VT_UI1 can hold, while "x" and "." cannot be part of a
    // whole number. All three keys are dropped and the text stays 253.
    Type(w.grid, "3x.");
    EXPECT_EQ(EditText(), "253");
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(row->GetValue(), VARIANT::UI1(253));
    // "-" alone while typing, refused on commit: the text comes back.
    CButtonRow* signedRow = Add(CListPropertyItem::kEditableNumber, VT_I2, 0);
    Focus(signedRow);
    Type(w.grid, "-");
    EXPECT_EQ(EditText(), "-");
    // A lone "-" has to pass while typing, as it may begin a negative number, but it is no value.
    // The commit fails and the text goes back to the row's empty value.
    EXPECT_FALSE(signedRow->CommitEditText());
    EXPECT_EQ(EditText(), "");
    // The minus is refused after a digit and accepted at the start, hence "7" here and "-7" once
    // Home has moved the cursor.
    Type(w.grid, "7-");
    EXPECT_EQ(EditText(), "7");
    Key(w.grid, Qt::Key_Home);
    Type(w.grid, "-");
    EXPECT_EQ(EditText(), "-7");
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(signedRow->GetValue(), VARIANT::I2(-7));
    // Delete begins the edit at 0.
    Focus(signedRow);
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(EditText(), "0");
}

TEST_F(ListDropDownTest, TheArrowButtonClosesAnOpenDropDownAndCommits)
{
    auto* row = new CButtonRow("list", CListPropertyItem::kEditableText, VT_BSTR, 0);
    row->AddValue(VARIANT::Bstr("a"), 0);
    w.grid->InsertPropertyItem(row);
    Focus(row);
    row->OnButtonDown(CListPropertyItem::kArrowButtonId);
    ASSERT_TRUE(row->IsEditing());
    ASSERT_TRUE(row->IsDroppedDown());
    // Sets the text without key events, so the value checked at the end can only come from the
    // commit made by the second press of the arrow button.
    dd.Edit(false)->setText(QStringLiteral("typed"));
    row->OnButtonDown(CListPropertyItem::kArrowButtonId);
    EXPECT_FALSE(row->IsDroppedDown());
    EXPECT_FALSE(row->IsEditing());
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("typed"));
}

TEST_F(ListDropDownTest, TheListButtonAndAltWithItsMnemonicRunTheRowsActionWithoutCommitting)
{
    auto* row = new CButtonRow("list", CListPropertyItem::kEditableText, VT_BSTR, 0);
    row->AddValue(VARIANT::Bstr("a"), 0);
    // The single "&" marks the mnemonic, which is reported in lower case; "&&" stands for a
    // literal ampersand and marks nothing. Caption() keeps the markers.
    row->SetListButtonText("&More && more...");
    EXPECT_EQ(row->GetMnemonic(), 'm');
    w.grid->InsertPropertyItem(row);
    Focus(row);
    Type(w.grid, "zz");
    ASSERT_TRUE(row->IsDroppedDown());
    CListButton* button = dd.Button();
    ASSERT_TRUE(button && !button->isHidden());
    EXPECT_EQ(button->Caption(), QStringLiteral("&More && more..."));
    // One entry, plus a band that is an item's height and 2 pixels: with items of 20 pixels that
    // is 20 + 2 + 22 + 2 = 46.
    EXPECT_EQ(Frame().height(), 1 * List()->sizeHintForRow(0) + 2 + (List()->sizeHintForRow(0) + 2) + 2);
    Mouse(button, QEvent::MouseMove, button->rect().center(), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(button->IsHot());
    Release(button, button->rect().center());
    EXPECT_EQ(row->listButtons, 1);
    EXPECT_FALSE(row->IsDroppedDown());
    EXPECT_FALSE(row->IsEditing());
    // The typed "zz" is discarded: the button ends the edit and the row still has no value.
    EXPECT_TRUE(row->GetValue().IsEmpty());
    Focus(row);
    Type(w.grid, "q");
    ASSERT_TRUE(row->IsEditing());
    // With Alt held the letter goes to the list button and not into the open edit box, and "q" is
    // dropped just as "zz" was.
    Key(w.grid, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(row->listButtons, 2);
    EXPECT_FALSE(row->IsEditing());
    EXPECT_TRUE(row->GetValue().IsEmpty());
    // On the closed row too.
    Focus(row);
    Key(w.grid, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(row->listButtons, 3);
}

TEST_F(ListDropDownTest, OnlyOneInPlaceEditIsOpenInTheProcess)
{
    auto* text = new CTextPropertyItem("text", VARIANT::Bstr("old"), CTextPropertyItem::kText, VT_BSTR, 0);
    w.grid->InsertPropertyItem(text);
    // The rows sit in two grids, so selecting the second row leaves the first grid's selection
    // alone. It is StartEdit that has to end the other edit.
    auto* second = w.window.AddGrid(0, QRect(0, 210, 300, 80), 101);
    auto* row = new CButtonRow("list", CListPropertyItem::kEditableText, VT_BSTR, 0);
    second->InsertPropertyItem(row);
    Focus(text);
    Type(w.grid, "new");
    ASSERT_TRUE(CTextPropertyEdit::TextEditor(false)->IsEditing(text));
    second->SelectPropertyItem(row);
    row->StartEdit();
    EXPECT_TRUE(row->IsEditing());
    // The text row and the list row use different editor objects, so each must close the other.
    // Closing commits, which is why the text row now holds "new".
    EXPECT_FALSE(CTextPropertyEdit::TextEditor(false)->IsEditing(text));
    EXPECT_EQ(text->GetValue(), VARIANT::Bstr("new"));
    // And back: the list row's edit ends with commit.
    dd.Edit(false)->setText(QStringLiteral("listed"));
    w.grid->SelectPropertyItem(text);
    text->StartEdit();
    EXPECT_FALSE(row->IsEditing());
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("listed"));
}

TEST_F(ListDropDownTest, TenThousandEntriesAndLongTextsDropDown)
{
    CButtonRow* row = Add(CListPropertyItem::kFixedList, VT_I4, 10000);
    // This text has 1,048,576 characters, far wider than any screen; the frame must stop at the
    // desktop's 1000 pixels. Its value -1 and the empty text's -2 avoid the values 0 to 9999
    // already in use.
    row->AddEntry(std::string(1 << 20, 'L'), VARIANT::I4(-1), 0);
    row->AddEntry("", VARIANT::I4(-2), 0);
    Focus(row);
    ASSERT_TRUE(row->ShowDropDown(true));
    EXPECT_EQ(List()->count(), 10002);
    EXPECT_LE(Frame().width(), 1000);
    // Neither the number of entries nor the huge text changes the height, which stays at five rows
    // of the first item's size.
    EXPECT_EQ(Frame().height(), 5 * List()->sizeHintForRow(0) + 4);
}
