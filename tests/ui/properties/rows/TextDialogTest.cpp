// The multi-line text dialog and its character map: line breaks that come
// back as they went in, the edit box's limit, the preview font remembered
// in the grid's settings, and characters inserted from the map at the
// caret (the signed codes of the upper half, nothing for code 0); the
// character grid's hot cell, selection and notifications; and the "..."
// button of a multi-line row opening the dialog.
#include "RowsTestSupport.h"

#include "ui/properties/rows/CTextPropertyCharMapDialog.h"
#include "ui/properties/rows/CTextPropertyDialog.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/common/dialogs/CXCharGrid.h"
#include "ui/properties/rows/RowText.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RowsTest;

namespace {

// The members are built in the order they are declared and destroyed in reverse, so the profile
// exists before the grid window and outlives it. Keep that order when adding members.
class TextDialogTest : public ::testing::Test {
protected:
    // Runs after both members are built, so every test starts with the window already shown.
    TextDialogTest() { w.Show(); }
    CTestProfile profile;
    CGridWindow w{731};
};

// Qt joins the blocks of the box with "\n", so this shows what the box holds, not which kind of
// line break the text came in with.
std::string EditText(CTextPropertyDialog& d) { return RowText(d.EditBox()->toPlainText()); }

}  // namespace

TEST_F(TextDialogTest, LineBreaksComeBackAsTheyWentIn)
{
    // A lone line feed, a carriage return with line feed, and no text at all. The pair must count
    // as one break, so both two-line texts give 2 blocks, and an empty document still has 1.
    for (const std::string text : {std::string("one\ntwo"), std::string("one\r\ntwo"), std::string("")}) {
        SCOPED_TRACE(text);
        CTextPropertyDialog dialog(w.grid);
        dialog.SetText(text);
        EXPECT_EQ(dialog.EditBox()->blockCount(), text.empty() ? 1 : 2);
        dialog.accept();
        // Without an edit the text must return byte for byte. The box itself would only give "\n",
        // so a plain read of it would lose the "\r" of the second text.
        EXPECT_EQ(dialog.GetText(), text);
    }
    // An edited text leaves with "\n" breaks.
    CTextPropertyDialog dialog(w.grid);
    dialog.SetText("a\nb");
    // The caret stands at the start after SetText, so without this move the new line would go in
    // front of "a".
    dialog.EditBox()->moveCursor(QTextCursor::End);
    QTest::keyClick(dialog.EditBox(), Qt::Key_Return);
    QTest::keyClicks(dialog.EditBox(), "c");
    dialog.accept();
    EXPECT_EQ(dialog.GetText(), "a\nb\nc");
}

TEST_F(TextDialogTest, TheEditBoxTakesNoCharacterPastTheLimit)
{
    CTextPropertyDialog dialog(w.grid);
    // Twelve keys follow against a limit of ten, so "A" and "B" are the ones dropped and the first
    // ten stay as typed.
    dialog.SetMaxLength(10);
    dialog.SetText("");
    dialog.show();
    QTest::keyClicks(dialog.EditBox(), "0123456789AB");
    EXPECT_EQ(EditText(dialog), "0123456789");
    // Nor through the character map or a paste.
    dialog.OnInsertCharacter('x');
    EXPECT_EQ(EditText(dialog), "0123456789");
    // A megabyte goes in as far as the limit allows and no further.
    CTextPropertyDialog big(w.grid);
    // A limit of 0 does not mean that nothing fits: the "z" typed below still goes in, and it
    // replaces the whole selected megabyte.
    big.SetMaxLength(0);
    const std::string mib(1 << 20, 'm');
    big.SetText(mib);
    big.EditBox()->selectAll();
    QTest::keyClicks(big.EditBox(), "z");
    big.accept();
    EXPECT_EQ(big.GetText(), "z");
    // SetMaxLength is never called here, so this checks that the limit a new dialog starts with
    // lets all 1048576 characters through.
    CTextPropertyDialog untouched(w.grid);
    untouched.SetText(mib);
    untouched.accept();
    EXPECT_EQ(untouched.GetText().size(), mib.size());
}

TEST_F(TextDialogTest, ThePreviewChoiceChangesBothFontsAndIsRememberedPerGrid)
{
    {
        CTextPropertyDialog plain(w.grid);
        // The dialog is never shown, so isVisible() would be false for every child. isHidden()
        // tells whether the check box itself was hidden, which is the case while there is no
        // preview font.
        EXPECT_TRUE(plain.PreviewCheck()->isHidden());
        ASSERT_NE(plain.CharacterMap()->GetMapFont(), nullptr);
        EXPECT_EQ(plain.CharacterMap()->GetMapFont()->family(), w.grid->font().family());
    }
    QFont preview(QStringLiteral("DejaVu Serif"));
    // A size unlike the map's own, so that a copied size would be noticed: the map takes the
    // family of the preview font but stays at 11 pixels.
    preview.setPixelSize(20);
    {
        CTextPropertyDialog dialog(w.grid);
        dialog.SetPreviewFont(&preview);
        EXPECT_FALSE(dialog.PreviewCheck()->isHidden());
        EXPECT_TRUE(dialog.PreviewCheck()->isChecked());
        EXPECT_EQ(dialog.EditBox()->font().family(), preview.family());
        EXPECT_EQ(dialog.CharacterMap()->GetMapFont()->family(), preview.family());
        EXPECT_EQ(dialog.CharacterMap()->GetMapFont()->pixelSize(), 11);
        // The dialog is not accepted afterwards, so the choice has to reach the grid's settings
        // without accept().
        dialog.PreviewCheck()->click();
        EXPECT_FALSE(dialog.UsesPreview());
        EXPECT_NE(dialog.EditBox()->font().family(), preview.family());
        EXPECT_NE(dialog.CharacterMap()->GetMapFont()->family(), preview.family());
    }
    // Starts at a value that is neither choice, so reading 0 proves that the query really filled
    // it in.
    std::uint32_t saved = 7;
    EXPECT_EQ(w.grid->GetRegistryKey().QueryDword(CTextPropertyDialog::kUseFontValue, &saved), S_OK);
    EXPECT_EQ(saved, 0u);
    CTextPropertyDialog next(w.grid);
    next.SetPreviewFont(&preview);
    EXPECT_FALSE(next.PreviewCheck()->isChecked());
    // Another grid keeps its own choice.
    auto* other = w.window.AddGrid(0, QRect(0, 210, 300, 80), 732);
    CTextPropertyDialog elsewhere(other);
    elsewhere.SetPreviewFont(&preview);
    EXPECT_TRUE(elsewhere.PreviewCheck()->isChecked());
}

TEST_F(TextDialogTest, TheCharacterMapInsertsAtTheCaretReplacingTheSelectionAsOneUndoStep)
{
    CTextPropertyDialog dialog(w.grid);
    dialog.SetText("abcdef");
    dialog.show();
    QTest::mouseClick(dialog.CharacterMapButton(), Qt::LeftButton);
    CTextPropertyCharMapDialog* map = dialog.CharacterMap();
    ASSERT_FALSE(map->isHidden());
    EXPECT_FALSE(map->isModal());
    QSignalSpy inserted(map, &CTextPropertyCharMapDialog::InsertCharacter);
    // Before any click Insert gives row 1, column 1.
    map->InsertButton()->click();
    // QSignalSpy::wait() succeeds only for a signal that arrives while it waits. The code must
    // therefore come from the event loop after click() has returned; an emit inside the click
    // would make this fail.
    ASSERT_TRUE(inserted.wait(1000));
    // Sixteen cells to a row: row 1, column 1 is 1 × 16 + 1 = 17, which is "\x11" in the text
    // below.
    EXPECT_EQ(inserted.takeFirst().at(0).toInt(), 17);
    // It went in at the caret (the start).
    Settle();
    // The literal is split because "a" to "f" are hex digits and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(EditText(dialog), "\x11" "abcdef");
    // Select "cd", then choose "A" (row 4, column 1) and insert it.
    QTextCursor cursor = dialog.EditBox()->textCursor();
    // The inserted character moved everything by one: "c" is now at 3 and "d" at 4, so 3 to 5
    // selects "cd".
    cursor.setPosition(3);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    dialog.EditBox()->setTextCursor(cursor);
    CXCharGrid* grid = map->Grid();
    Mouse(grid, QEvent::MouseMove, grid->CellCentre(4, 1), Qt::NoButton, Qt::NoButton);
    Click(grid, grid->CellCentre(4, 1));
    // CellCentre takes row then column, while the selected cell is a point with the column as x
    // and the row as y. Row 4, column 1 is code 4 × 16 + 1 = 65.
    EXPECT_EQ(grid->GetSelectedCell(), QPoint(1, 4));
    map->InsertButton()->click();
    ASSERT_TRUE(inserted.wait(1000));
    EXPECT_EQ(inserted.takeFirst().at(0).toInt(), 65);
    Settle();
    EXPECT_EQ(EditText(dialog), "\x11" "abAef");
    // One undo step takes back the whole replacement.
    dialog.EditBox()->undo();
    // "cd" is back and "A" is gone in a single step, while the first insertion stays because it is
    // a step of its own.
    EXPECT_EQ(EditText(dialog), "\x11" "abcdef");
    EXPECT_TRUE(map->isVisible());
}

TEST_F(TextDialogTest, CodesOfTheUpperHalfArriveSignedAndInsertTheirCharacter)
{
    CTextPropertyDialog dialog(w.grid);
    dialog.SetText("");
    struct Row {
        int code;
        const char* utf8;
    };
    // As signed characters 0x80 is -128, 0xE9 is -23 and 0xFF is -1. The euro sign at 0x80 belongs
    // to Windows-1252; in Latin-1 that code is a control character.
    const std::vector<Row> rows = {
        {static_cast<signed char>(0x80), "\xE2\x82\xAC"},  // euro sign
        {static_cast<signed char>(0xE9), "\xC3\xA9"},      // e acute
        {static_cast<signed char>(0xFF), "\xC3\xBF"},      // y diaeresis
        {0, ""},
        {'Z', "Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        dialog.EditBox()->clear();
        dialog.OnInsertCharacter(row.code);
        EXPECT_EQ(dialog.EditBox()->toPlainText().toStdString(), row.utf8);
    }
    // The map reports the upper half as negative codes.
    CTextPropertyCharMapDialog map(nullptr);
    QSignalSpy inserted(&map, &CTextPropertyCharMapDialog::InsertCharacter);
    map.show();
    CXCharGrid* grid = map.Grid();
    // Row 14, column 9 is 14 × 16 + 9 = 233, or 0xE9, which the signal carries as 233 - 256 = -23.
    // The double click inserts without the Insert button.
    Mouse(grid, QEvent::MouseMove, grid->CellCentre(14, 9), Qt::NoButton, Qt::NoButton);
    DoubleClick(grid, grid->CellCentre(14, 9));
    ASSERT_TRUE(inserted.wait(1000));
    EXPECT_EQ(inserted.takeFirst().at(0).toInt(), static_cast<signed char>(0xE9));
}

TEST_F(TextDialogTest, TheGridTracksOneHotCellAndTellsItsParent)
{
    CXCharGrid grid(1, 1);
    ASSERT_TRUE(grid.CreateGrid(6, 6, w.window.window.get(), 20));
    EXPECT_EQ(grid.size(), QSize(16 * 24, 16 * 24));
    QSignalSpy notified(&grid, &CXCharGrid::Notify);
    // Points of column and row. The repeated {5, 3} is a move within the hot cell and must not
    // notify again, so five moves give four notifications.
    const std::vector<QPoint> cells = {{0, 0}, {5, 3}, {5, 3}, {15, 15}, {2, 9}};
    int expected = 0;
    // Lies outside the grid, so the first move counts as a change.
    QPoint last(-1, -1);
    for (const QPoint& c : cells) {
        Mouse(&grid, QEvent::MouseMove, grid.CellCentre(c.y(), c.x()), Qt::NoButton, Qt::NoButton);
        if (c != last) ++expected;
        last = c;
        EXPECT_EQ(grid.GetHotCell(), c);
    }
    ASSERT_EQ(notified.count(), expected);
    for (const auto& n : notified) EXPECT_EQ(n.at(0).toInt(), CXCharGrid::kHotCellChanged);
    notified.clear();
    // Released outside the grid: reported, not selected.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-5, -5), QPointF(grid.mapToGlobal(QPoint(-5, -5))),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &release);
    ASSERT_EQ(notified.count(), 1);
    EXPECT_EQ(notified.at(0).at(0).toInt(), CXCharGrid::kReleasedOutside);
    EXPECT_EQ(grid.GetSelectedCell(), QPoint(-1, -1));
    // The code still follows the hot cell left by the last move, {2, 9}: 9 × 16 + 2 = 146. It is
    // positive here; the map dialog's signal is what carries such codes as negative.
    EXPECT_EQ(grid.GetReportedCode(), 9 * 16 + 2);
    // The hot cell is drawn raised, the others flat: one cell differs.
    const QImage image = grid.grab().toImage();
    // Eleven pixels up and left of the centre of a 24 pixel cell reaches its edge, where raised
    // and flat differ. The neighbour in column 3 is sampled at the same spot.
    const QColor hotEdge = image.pixelColor(grid.CellCentre(9, 2) - QPoint(11, 11));
    const QColor plainEdge = image.pixelColor(grid.CellCentre(9, 3) - QPoint(11, 11));
    EXPECT_NE(hotEdge, plainEdge);
}

TEST_F(TextDialogTest, TheButtonOfAMultiLineRowOpensTheDialogAndTakesItsText)
{
    auto* row = new CTextPropertyItem("Text", VARIANT::Bstr("x\ny"), CTextPropertyItem::kMultiLine, VT_BSTR, 0);
    row->SetDialogCaption("Edit Text");
    w.grid->InsertPropertyItem(row);
    w.grid->SelectPropertyItem(row);
    Settle();
    QString caption;
    std::string shown;
    // Has to be set up before the click, since it acts on the modal dialog which that click opens.
    WhenModal(w.grid, [&](QWidget* modal) {
        auto* dialog = qobject_cast<CTextPropertyDialog*>(modal);
        // A fatal failure leaves only this callback, not the test. The caption and text then stay
        // empty and the checks after the click fail as well.
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        shown = RowText(dialog->EditBox()->toPlainText());
        dialog->EditBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog->EditBox(), "z");
        dialog->accept();
    });
    ASSERT_TRUE(row->IsButtonShown());
    QTest::mouseClick(row->GetButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(caption, QStringLiteral("Edit Text"));
    EXPECT_EQ(shown, "x\ny");
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("x\nyz"));
    // The focus must come back to the grid and not stay on the button, so that the keyboard goes
    // on working in the rows.
    EXPECT_EQ(w.window.window->focusWidget(), w.grid);
}
