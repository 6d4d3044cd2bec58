// Typing into the text rows of a grid in a shown window: numbers kept
// inside their type's range character by character, the "-" and "."
// rules, commits that restore the text, pasted text that is no number,
// the maximum length of text rows, and the multi-line rows' Ctrl+Enter.
#include "RowsTestSupport.h"

#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/NumberTyping.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace RowsTest;

namespace {

class TextRowTypingTest : public ::testing::Test {
protected:
    // An empty value picks the constructor without a value. The row is selected and the grid
    // focused on return, so keys sent to the grid straight afterwards reach this row.
    CTextPropertyItem* AddRow(int mode, VARTYPE type, const VARIANT& value = VARIANT())
    {
        auto* row = value.IsEmpty() ? new CTextPropertyItem("value", mode, type, 0)
                                    : new CTextPropertyItem("value", value, mode, type, 0);
        w.grid->InsertPropertyItem(row);
        Settle();
        w.grid->SelectPropertyItem(row);
        w.grid->setFocus();
        return row;
    }
    CGridWindow w;
};

}  // namespace

TEST_F(TextRowTypingTest, NumberRowsTakeOnlyWhatKeepsTheTextInsideTheTypesRange)
{
    w.Show();
    struct Row {
        const char* what;
        VARTYPE type;
        const char* keys;
        const char* text;  // the editor's text after the keys
        VARIANT value;     // after Enter; empty: unchanged
    };
    // Each key is judged by the text it would lead to. For I1 "-129" the "-" and "-12" are fine,
    // but the 9 would give -129, below -128, so it is dropped and Enter commits -12. For R8
    // "1.5.2" only the second point is dropped, and the 2 after it still goes in. A lone "-"
    // passes even in an unsigned row as an unfinished text, and Enter then leaves the value alone.
    const std::vector<Row> rows = {
        {"UI1 725 stops at 72", VT_UI1, "725", "72", VARIANT::UI1(72)},
        {"UI1 top", VT_UI1, "255", "255", VARIANT::UI1(255)},
        {"UI1 takes no minus that leads below 0", VT_UI1, "-5", "-", VARIANT()},
        {"I1 bottom", VT_I1, "-128", "-128", VARIANT::I1(-128)},
        {"I1 below the bottom", VT_I1, "-129", "-12", VARIANT::I1(-12)},
        {"I1 above the top", VT_I1, "128", "12", VARIANT::I1(12)},
        {"I2 bottom", VT_I2, "-32768", "-32768", VARIANT::I2(-32768)},
        {"I2 above the top", VT_I2, "32768", "3276", VARIANT::I2(3276)},
        {"UI2 top", VT_UI2, "65535", "65535", VARIANT::UI2(65535)},
        {"UI2 above the top", VT_UI2, "65536", "6553", VARIANT::UI2(6553)},
        {"UI4 top", VT_UI4, "4294967295", "4294967295", VARIANT::UI4(4294967295u)},
        {"UI4 above the top", VT_UI4, "4294967296", "429496729", VARIANT::UI4(429496729u)},
        {"UINT top", VT_UINT, "4294967295", "4294967295", VARIANT::UInt(4294967295u)},
        {"I4 bottom", VT_I4, "-2147483648", "-2147483648", VARIANT::I4(std::numeric_limits<std::int32_t>::min())},
        {"I4 above the top", VT_I4, "2147483648", "214748364", VARIANT::I4(214748364)},
        {"I4 takes no point", VT_I4, "1.5", "15", VARIANT::I4(15)},
        {"I4 takes a minus only first", VT_I4, "5-", "5", VARIANT::I4(5)},
        {"R8 takes one point", VT_R8, "1.5.2", "1.52", VARIANT::R8(1.52)},
        {"R4 takes a point", VT_R4, "2.5", "2.5", VARIANT::R4(2.5f)},
        {"letters are not typed", VT_I4, "a7b", "7", VARIANT::I4(7)},
        {"a lone minus is no value", VT_I4, "-", "-", VARIANT()},
        {"a lone point is no value", VT_R8, ".", ".", VARIANT()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // 9 fits every type in the table and is no row's expected result, so a value that failed
        // to change cannot pass for a committed one.
        const VARIANT before = row.type == VT_R8 || row.type == VT_R4 ? VARIANT::R8(9) : VARIANT::I4(9);
        CTextPropertyItem* item = AddRow(CTextPropertyItem::kNumber, row.type, before);
        // Read back from the row rather than taken from "before", so that the comparison uses the
        // value as the row holds it.
        const VARIANT start = item->GetValue();
        Type(w.grid, row.keys);
        EXPECT_EQ(EditorText(), row.text);
        Key(w.grid, Qt::Key_Return);
        // Enter must close the edit and return the focus to the grid even when the text was no
        // number and nothing was committed.
        EXPECT_TRUE(w.grid->hasFocus());
        EXPECT_EQ(item->GetValue(), row.value.IsEmpty() ? start : row.value);
        // Takes the row out again so that the next case starts with an empty grid.
        w.grid->RemovePropertyItem(item);
    }
}

TEST_F(TextRowTypingTest, CommittingNoNumberPutsTheValueTextBack)
{
    w.Show();
    CTextPropertyItem* item = AddRow(CTextPropertyItem::kNumber, VT_R8, VARIANT::R8(4));
    for (const char* typed : {"-", ".", ""}) {
        SCOPED_TRACE(typed);
        Key(w.grid, Qt::Key_Return);  // opens the editor with the value
        CTextPropertyEdit* editor = CTextPropertyEdit::TextEditor(false);
        ASSERT_TRUE(editor && editor->IsEditing(item));
        // Sets the text as a whole instead of key by key, so the commit itself has to deal with
        // it.
        editor->setText(QString::fromLatin1(typed));
        // A failed commit keeps the editor open with the value's text in place of the bad one;
        // Escape then closes it without touching the value. An empty text fails too, unlike in a
        // text row.
        EXPECT_FALSE(item->CommitEdit());
        EXPECT_EQ(EditorText(), "4");
        Key(w.grid, Qt::Key_Escape);
        EXPECT_EQ(item->GetValue(), VARIANT::R8(4));
    }
}

TEST_F(TextRowTypingTest, TextPastedIntoANumberRowIsRefusedUnlessItIsANumberBeingTyped)
{
    w.Show();
    CTextPropertyItem* item = AddRow(CTextPropertyItem::kNumber, VT_I4, VARIANT::I4(1));
    Key(w.grid, Qt::Key_Return);
    CTextPropertyEdit* editor = CTextPropertyEdit::TextEditor(false);
    ASSERT_TRUE(editor && editor->IsEditing(item));
    editor->clear();
    // Three hundred nines are far beyond 64 bits, both for the paste and for the reading of typed
    // integers at the end.
    const std::string digits300(300, '9');
    struct Row {
        QString pasted;
        const char* text;
    };
    // A paste is taken whole or not at all: "1e9" leaves nothing behind, whereas typing "1.5" into
    // an I4 row keeps the 15. Leading spaces and digits other than ASCII ones are refused as well.
    const std::vector<Row> rows = {
        {QStringLiteral("1e9"), ""},
        {QStringLiteral("0x10"), ""},
        {QStringLiteral("  12"), ""},
        {QString::fromStdString(digits300), ""},
        {QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92"), ""},  // full-width 1 and 2
        {QStringLiteral("-42"), "-42"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pasted.toStdString().substr(0, 20));
        // Every paste must meet an empty editor, or the result would depend on the row before.
        editor->clear();
        QGuiApplication::clipboard()->setText(row.pasted);
        editor->paste();
        EXPECT_EQ(EditorText(), row.text);
    }
    // Commits what the last row of the table left in the editor, so "-42" has to stay last.
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(item->GetValue(), VARIANT::I4(-42));
    // A number too long for 64 bits reads beyond every range, never wrapped round.
    EXPECT_EQ(ReadTypedInteger(digits300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ReadTypedInteger("-" + digits300), std::numeric_limits<std::int64_t>::min());
    // This is 2 to the power of 64 plus 1, which would read as 1 if it wrapped round. It must come
    // out as the largest value instead.
    EXPECT_EQ(ReadTypedInteger("18446744073709551617"), std::numeric_limits<std::int64_t>::max());
}

TEST_F(TextRowTypingTest, TypingOnATextRowReplacesTheValueAndKeepsTheMaximumLength)
{
    w.Show();
    CTextPropertyItem* item = AddRow(CTextPropertyItem::kText, VT_BSTR, VARIANT::Bstr("old"));
    // With room for one character "x" goes in, and "y" and "z" are dropped without replacing it.
    item->SetMaxLength(1);
    Type(w.grid, "xyz");
    EXPECT_EQ(EditorText(), "x");
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(item->GetValue(), VARIANT::Bstr("x"));
    // Escape leaves the value; a click elsewhere commits.
    Type(w.grid, "q");
    Key(w.grid, Qt::Key_Escape);
    EXPECT_EQ(item->GetValue(), VARIANT::Bstr("x"));
    // 0 lifts the limit, so all four letters of "long" fit.
    item->SetMaxLength(0);
    Type(w.grid, "long");
    EXPECT_EQ(EditorText(), "long");
    // Forty pixels below the only row, where the view has no row to click; leaving the editor this
    // way commits like Enter.
    Click(w.View(), QPoint(5, w.grid->GetRowRect(0).bottom() + 40));
    EXPECT_EQ(item->GetValue(), VARIANT::Bstr("long"));
    // Delete begins the edit with an empty text.
    w.grid->SelectPropertyItem(item);
    // Delete only opens the editor with no text; the value becomes empty with the Enter that
    // follows. In a text row an empty string is a proper value.
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(EditorText(), "");
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(item->GetValue(), VARIANT::Bstr(""));
}

TEST_F(TextRowTypingTest, CtrlEnterPutsALineFeedIntoAMultiLineRow)
{
    w.Show();
    CTextPropertyItem* item = AddRow(CTextPropertyItem::kMultiLine, VT_BSTR, VARIANT::Bstr("a"));
    EXPECT_TRUE(item->HasButton());
    Key(w.grid, Qt::Key_Return);
    CTextPropertyEdit* editor = CTextPropertyEdit::TextEditor(false);
    ASSERT_TRUE(editor && editor->IsEditing(item));
    // With Ctrl held, Enter adds a line break and the edit goes on; the plain Enter below commits.
    // The result "a\nb" also shows that the break goes in behind the old text, not in its place.
    Key(w.grid, Qt::Key_Return, Qt::ControlModifier);
    Type(w.grid, "b");
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(item->GetValue(), VARIANT::Bstr("a\nb"));
}
