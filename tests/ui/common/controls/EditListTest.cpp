// The edit list, offscreen: in-place edits with their commit and cancel
// rules and number formats, the gestures by their switches, and rows that
// expand and collapse as a tree.
#include "ui/common/controls/CVQEditListCtrl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Ravlin5::CVQEditListCtrl;

class EditListTest : public ::testing::Test {
protected:
    EditListTest()
    {
        list.InsertColumn(0, QStringLiteral("Name"), 120);
        list.InsertColumn(1, QStringLiteral("Value"), 80);
        list.resize(300, 400);
        // The list is shown and its events are run before a test begins, so that the viewport has
        // its real size when a click position is reckoned from it.
        list.show();
        QApplication::processEvents();
    }
    // Types a text into a cell and presses Enter.
    void Type(int row, int column, const QString& text)
    {
        list.BeginEdit(row, column);
        // Without an open edit there is no box to type into. The ASSERT leaves only this helper,
        // not the calling test, which goes on with its own checks.
        ASSERT_TRUE(list.IsEditing());
        list.EditBox()->setText(text);
        QTest::keyClick(list.EditBox(), Qt::Key_Return);
    }
    // Reads the first column from top to bottom. Expanded children are counted here too, since the
    // list keeps every shown row as a top-level item and tells depth by NestingLevel.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i) rows << list.CellText(i, 0);
        return rows;
    }
    CVQEditListCtrl list;
};

TEST_F(EditListTest, CommittedCellsFollowTheirColumnsFormatAndTheOwnerHearsOfThem)
{
    // Numeric stays on for column 1 while the loop below switches integer on and off. With both
    // on, integer decides: "12abc" keeps its leading 12, and "abc", which has no leading digits,
    // becomes 0.
    list.SetColumnFormat(1, CVQEditListCtrl::kFormatNumeric, true);
    EXPECT_EQ(list.SetColumnFormat(1, 3, true), E_INVALIDARG);
    std::vector<std::pair<int, int>> heard;
    list.cellCommitted = [&](int row, int column) { heard.emplace_back(row, column); };
    list.InsertRow(0, QStringLiteral("Port"));
    struct Row {
        const char* typed;
        bool integer;
        const char* written;
    };
    // The order matters beyond the loop: the last row leaves "0" in the cell, and the validator
    // and empty-text checks further down expect to find that value unchanged.
    const Row rows[] = {{"1.50", false, "1.50"}, {"2", false, "2"},        {"0.1", false, "0.1"},
                        {" 3.25 ", false, "3.25"}, {"12abc", true, "12"}, {"abc", true, "0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        list.SetColumnFormat(1, CVQEditListCtrl::kFormatInteger, r.integer);
        Type(0, 1, QString::fromLatin1(r.typed));
        EXPECT_EQ(list.CellText(0, 1), QString::fromLatin1(r.written));
        EXPECT_FALSE(list.IsEditing());
    }
    // Each of the six commits gives exactly one notice, including those whose text was rewritten
    // by the format.
    EXPECT_EQ(heard.size(), std::size(rows));
    // The first column is the row's own text: no notice.
    Type(0, 0, QStringLiteral("Relay"));
    EXPECT_EQ(list.CellText(0, 0), QStringLiteral("Relay"));
    EXPECT_EQ(list.Record(0)->text, QStringLiteral("Relay"));
    EXPECT_EQ(heard.size(), std::size(rows));

    // A validator that refuses keeps the old text and selects the row again.
    list.validator = [](const QString& text) { return text != QStringLiteral("7"); };
    Type(0, 1, QStringLiteral("7"));
    EXPECT_EQ(list.CellText(0, 1), QStringLiteral("0"));
    EXPECT_TRUE(list.topLevelItem(0)->isSelected());

    // Empty: the other columns keep their text, the first column deletes the row.
    Type(0, 1, QString());
    EXPECT_EQ(list.CellText(0, 1), QStringLiteral("0"));
    Type(0, 0, QString());
    EXPECT_EQ(list.topLevelItemCount(), 0);

    // A locked column does not edit; Escape leaves the text.
    list.InsertRow(0, QStringLiteral("Kept"));
    // The lock is on column 1 alone, so the first column of the same row still opens for editing
    // below.
    list.LockColumn(1);
    list.BeginEdit(0, 1);
    EXPECT_FALSE(list.IsEditing());
    list.BeginEdit(0, 0);
    list.EditBox()->setText(QStringLiteral("Changed"));
    QTest::keyClick(list.EditBox(), Qt::Key_Escape);
    EXPECT_EQ(list.CellText(0, 0), QStringLiteral("Kept"));
}

TEST_F(EditListTest, GesturesFollowTheirSwitches)
{
    for (int i = 0; i < 3; ++i) list.InsertRow(i, QStringLiteral("Row %1").arg(i));
    // Five pixels above the bottom edge of a list 400 high, well under its few rows, so a double
    // click there hits no row.
    const QPoint below(20, list.viewport()->height() - 5);

    list.gestures = 0;
    list.topLevelItem(1)->setSelected(true);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(list.topLevelItemCount(), 3) << "Delete only beeps";
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(list.topLevelItemCount(), 3) << "a double click below only beeps";

    list.gestures = CVQEditListCtrl::kDeleteKeyDeletes | CVQEditListCtrl::kDoubleClickBelowAdds;
    list.clearSelection();
    // The two selected rows are not neighbours. Once row 0 is gone the old row 2 sits at index 1,
    // so a deletion that went on with the old indexes would take the wrong row or none.
    list.topLevelItem(0)->setSelected(true);
    list.topLevelItem(2)->setSelected(true);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Row 1")});
    // A row added below and left empty goes again; one given a name stays.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, below);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_TRUE(list.IsEditing());
    list.CancelEdit();
    EXPECT_EQ(list.topLevelItemCount(), 1);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, below);
    list.EditBox()->setText(QStringLiteral("Added"));
    QTest::keyClick(list.EditBox(), Qt::Key_Return);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Row 1"), QStringLiteral("Added")}));

    // A row deleted during its own edit ends the edit.
    list.BeginEdit(1, 0);
    EXPECT_TRUE(list.DeleteRow(1));
    EXPECT_FALSE(list.IsEditing());
    // With no edit open there is nothing to commit, and the answer is -1.
    EXPECT_EQ(list.CommitEdit(), -1);
}

TEST_F(EditListTest, RowsExpandToTheirDirectChildrenAndCollapseWithTheirOpenDescendants)
{
    const int row = list.InsertRow(0, QStringLiteral("Parent"));
    // Ids stay with their records while row numbers shift as the tree opens and closes, so
    // AddChild, Expand and Collapse are given ids, and DeleteRow and NestingLevel rows.
    const std::int32_t parent = list.Record(row)->id;
    const std::int32_t a = list.AddChild(parent, QStringLiteral("A"));
    const std::int32_t b = list.AddChild(parent, QStringLiteral("B"));
    const std::int32_t a1 = list.AddChild(a, QStringLiteral("A1"));
    EXPECT_EQ(b, a + 1) << "one counter";
    EXPECT_EQ(a1, b + 1);
    // An id that belongs to no record is answered with 0 and changes nothing.
    EXPECT_EQ(list.Expand(12345678), 0);

    EXPECT_EQ(list.Expand(parent), 1);
    // A goes in directly below the parent first, then B takes that same place and pushes A down,
    // so the children appear in the reverse of the order they were added.
    EXPECT_EQ(Rows(), (QStringList{"Parent", "B", "A"})) << "each child directly below the parent";
    EXPECT_EQ(list.Expand(a), 1);
    EXPECT_EQ(Rows(), (QStringList{"Parent", "B", "A", "A1"}));
    // Row 3 is A1: the parent is at level 0, A at 1 and A1 at 2.
    EXPECT_EQ(list.NestingLevel(3), 2);
    // The result is a yes or no, not a count: 1 comes back although three rows disappear.
    EXPECT_EQ(list.Collapse(parent), 1);
    EXPECT_EQ(Rows(), QStringList{"Parent"});
    EXPECT_EQ(list.Expand(parent), 1);
    EXPECT_EQ(Rows(), (QStringList{"Parent", "B", "A"})) << "only the direct children come back";
    EXPECT_EQ(list.Collapse(a1), 0) << "not shown";

    // Deleting the parent takes its whole subtree; the records go too.
    EXPECT_TRUE(list.DeleteRow(0));
    EXPECT_EQ(list.topLevelItemCount(), 0);
    // A1 had no row when the parent was deleted, so its record can only have gone by following the
    // records down from the parent, not the shown rows.
    EXPECT_EQ(list.RecordById(a1), nullptr);
    EXPECT_EQ(list.GetItemUserData(0), 0u);

    // Many children and DeleteAllRows.
    const std::int32_t big = list.Record(list.InsertRow(0, QStringLiteral("Big")))->id;
    for (int i = 0; i < 10000; ++i) list.AddChild(big, QString::number(i));
    EXPECT_EQ(list.Expand(big), 1);
    // AddChild makes records without rows; the 10000 children become rows only on Expand, which
    // with their parent gives 10001.
    EXPECT_EQ(list.topLevelItemCount(), 10001);
    list.SetItemUserData(5, 77);
    EXPECT_EQ(list.GetItemUserData(5), 77u);
    list.DeleteAllRows();
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(list.RecordById(big), nullptr);
}

}  // namespace

// The sub-page list over a set manager that answers from a table.
#include "ui/common/controls/CPopupPageListCtrl.h"
#include "platform/Variant.h"

namespace {

// Stands in for the set manager. Property 0x20A answers twice the page id and any other property
// the id itself, so page 530 gives 1060 and 530 and a swap of width and height would show.
class TablePages : public Ravlin5::ISubPageSource {
public:
    HRESULT GetCandidatePages(std::vector<std::pair<std::int32_t, std::string>>* out, std::int32_t argument) override
    {
        lastArgument = argument;
        *out = pages;
        return S_OK;
    }
    HRESULT GetPageProperty(std::int32_t page, std::int32_t property, VARIANT* value) override
    {
        // The failure is tied to one page and one property, so the width of that page can still be
        // read. The default 0 matches none of the pages used here.
        if (page == unreadableHeight && property == 0x20B) return E_FAIL;
        *value = VARIANT::I2(static_cast<std::int16_t>(property == 0x20A ? page * 2 : page));
        return S_OK;
    }
    std::vector<std::pair<std::int32_t, std::string>> pages;
    std::int32_t lastArgument = -1;
    std::int32_t unreadableHeight = 0;
};

TEST(PopupPageList, ShowsSubPagesInPageIdOrderAndKeepsHiddenOnesOut)
{
    Ravlin5::CPopupPageListCtrl list;
    // Load needs a manager first; without one it reports E_POINTER.
    EXPECT_EQ(list.Load(), E_POINTER);
    TablePages source;
    // Given out of order on purpose: the rows must come out as 510, 520, 530, which is why row 0
    // below is Alpha with width 1020.
    source.pages = {{530, "Zone"}, {510, "Alpha"}, {520, "Mid"}};
    list.SetManager(&source, 7);
    list.resize(300, 200);
    list.InitColumns();
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Sub-Page"));
    EXPECT_EQ(list.headerItem()->text(2), QStringLiteral("Height"));
    ASSERT_EQ(list.Load(), S_OK);
    EXPECT_EQ(source.lastArgument, 7);
    list.Refresh(true);
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("Alpha"));
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("1020"));
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(list.GetSize(2, &w, &h), S_OK);
    EXPECT_EQ(w, 1060);
    EXPECT_EQ(h, 530);
    EXPECT_EQ(list.GetSize(3, &w, &h), E_INVALIDARG);

    EXPECT_EQ(list.SetShown(520, false), S_OK);
    // Hiding a page that is already hidden still succeeds, but answers 1 to say that nothing
    // changed.
    EXPECT_EQ(list.SetShown(520, false), 1);
    EXPECT_EQ(list.SetShown(999, false), E_INVALIDARG);
    list.topLevelItem(2)->setSelected(true);
    list.clearSelection();
    // SetShown has not touched the rows yet, so row 1 is still Mid here. After Refresh(false) Mid
    // is gone and the selection comes back on row 1, which is now Zone.
    list.topLevelItem(1)->setSelected(true);
    EXPECT_EQ(list.RememberSelection(), S_OK);
    list.Refresh(false);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("Zone"));
    EXPECT_TRUE(list.topLevelItem(1)->isSelected()) << "the remembered row";
    list.ShowAll(true, true);
    EXPECT_EQ(list.topLevelItemCount(), 3);
    EXPECT_TRUE(list.topLevelItem(0)->isSelected());

    // A height that cannot be read ends the loading with its error.
    Ravlin5::CPopupPageListCtrl failing;
    source.unreadableHeight = 520;
    failing.SetManager(&source, 0);
    EXPECT_EQ(failing.Load(), E_FAIL);
}

}  // namespace
