// The state text row: the state's font found by file name (installed or the
// panel's), sizes that fall back to the grid's font, the text drawn through
// the Unicode text base in that font and capped to the row, and wide text
// (a character beyond the 8-bit range) edited only in "Enter Text...";
// the validating row that asks before it takes a value.
#include "model/core/PropertyIds.h"
#include "model/resources/SystemFontCatalogue.h"

#include "RowsTestSupport.h"

#include "support/panels/CBatchPanel.h"
#include "ui/common/dialogs/CRichEditDlg.h"
#include "ui/common/dialogs/CVQRichEditCtrl.h"
#include "ui/properties/rows/CStateTextPropertyItem.h"
#include "ui/properties/rows/CTextPropertyDialog.h"
#include "ui/properties/rows/CValidatingTextPropertyItem.h"

#include <QFontInfo>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace RowsTest;
using RavlinTestSupport::CBatchPanel;

namespace {

// Gives each test a built project whose manager knows one font file. The file is read from a fixed
// path, so the tests need the DejaVu fonts installed there.
class StateTextRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.Built());
        CSystemFontInfoList catalogue;
        ASSERT_EQ(ReadFontFileInfo(&catalogue, "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"), 1);
        // The rows look fonts up by file name through this manager, so the font must be added
        // before a row is given a state font.
        project.Manager().AddSystemFonts(catalogue);
    }
    // Returns a bare pointer: a test either puts the row into a grid or has to hold and delete it
    // itself, as the first test does with unique_ptr.
    CStateTextPropertyItem* Row(const std::string& text)
    {
        return new CStateTextPropertyItem(project.panelId, "Text", VARIANT::Bstr(text), kPropStateText, &project.Manager());
    }
    CBatchPanel project;
};

}  // namespace

TEST_F(StateTextRow, TheStateFontIsFoundByFileAndBadSizesFallBack)
{
    std::unique_ptr<CStateTextPropertyItem> row(Row("Sample"));
    struct Case {
        const char* file;
        int size;
        bool found;
    };
    // The name matches whatever its case. Sizes 0, -5 and 10000 are refused even for the known
    // file, and so are an unknown, an empty or a relative path name. One row serves all cases, so
    // a refused one must also drop the font set before it.
    for (const Case& c : {Case{"DejaVuSerif-Bold.ttf", 12, true}, Case{"dejavuserif-bold.ttf", 30, true},
                          Case{"DejaVuSerif-Bold.ttf", 0, false}, Case{"DejaVuSerif-Bold.ttf", -5, false},
                          Case{"DejaVuSerif-Bold.ttf", 10000, false}, Case{"missing.ttf", 12, false},
                          Case{"../../../usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, false},
                          Case{"", 12, false}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.size));
        row->SetStateFont(c.file, c.size);
        EXPECT_EQ(row->HasStateFont(), c.found);
        if (c.found) {
            // QFontInfo reports the font really in use, so a silent substitute for the wanted
            // family would show here.
            EXPECT_EQ(QFontInfo(*row->GetPreviewRowFont()).family(), "DejaVu Serif");
            EXPECT_EQ(row->GetPreviewRowFont()->pointSize(), c.size);
            EXPECT_TRUE(row->GetPreviewRowFont()->bold());
        }
    }
    // Wide text follows every value.
    EXPECT_FALSE(row->IsWideText());
    // Byte 0x80 is the euro sign in Windows-1252, U+20AC, which lies above 0xFF and makes the text
    // wide. The 0xE9 used next is U+00E9, which still fits in 8 bits.
    VARIANT euro = VARIANT::Bstr("\x80 5");
    ASSERT_TRUE(row->SetValue(euro, false, false));
    EXPECT_TRUE(row->IsWideText());
    VARIANT latin = VARIANT::Bstr("caf\xE9");
    ASSERT_TRUE(row->SetValue(latin, false, false));
    EXPECT_FALSE(row->IsWideText());
    // Unlike IsWideText, this stays true for text that fits in 8 bits.
    EXPECT_TRUE(row->IsUnicodeEditing());
}

TEST_F(StateTextRow, TheTextIsDrawnInTheStateFontCappedToTheRow)
{
    CGridWindow w;
    // The first two rows hold the same text and differ only in the state font, so that their
    // pixels can be compared below.
    auto* plain = Row("Sample \x80");
    auto* fonted = Row("Sample \x80");
    auto* huge = Row("Sample \x80");
    auto* empty = Row("");
    // 65537 characters, one more than 65536, so a length kept in 16 bits would wrap round to 1 and
    // the text would seem to fit.
    auto* longText = Row(std::string(65536, 'x') + "\x80");
    fonted->SetStateFont("DejaVuSerif-Bold.ttf", 9);
    huge->SetStateFont("DejaVuSerif-Bold.ttf", 200);
    for (CPropertyItemBase* r : std::vector<CPropertyItemBase*>{plain, fonted, huge, empty, longText}) w.grid->InsertPropertyItem(r);
    w.Show();
    // Painting comes first, because the drawn font and the truncation flags checked below describe
    // what was painted.
    const QImage image = Grab(*w.grid);
    const int cell = w.grid->GetValueCell(0).height();
    ASSERT_NE(huge->GetDrawnRowFont(), nullptr);
    // The 200-point font is accepted but shrunk to the cell height less 4 pixels: a cell 20 pixels
    // high gives a 16-pixel font.
    EXPECT_EQ(QFontInfo(*huge->GetDrawnRowFont()).pixelSize(), cell - 4);
    // Takes only the first 120 columns of the value cell. Comparing two rows index by index relies
    // on their cells having the same height.
    auto cellPixels = [&](int row) {
        std::vector<QRgb> out;
        const QRect c = w.grid->GetValueCell(row);
        for (int y = c.top(); y <= c.bottom(); ++y)
            for (int x = c.left(); x < c.left() + 120; ++x) out.push_back(image.pixel(x, y));
        return out;
    };
    const auto a = cellPixels(0), b = cellPixels(1);
    int differing = 0, dark = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differing += a[i] != b[i];
        dark += qGray(b[i]) < 100;
    }
    // Dark pixels show that the row with the state font was drawn at all; the differing ones show
    // that its font is not the fallback.
    EXPECT_GT(dark, 20);
    EXPECT_GT(differing, 20);
    EXPECT_FALSE(empty->IsValueTruncated());
    EXPECT_TRUE(longText->IsValueTruncated());
}

TEST_F(StateTextRow, TheToolTipAndThePixelsFollowEachNewText)
{
    CGridWindow w;
    auto* row = Row("Fish & Chips");
    w.grid->InsertPropertyItem(row);
    w.Show();
    // Sets the text, repaints the grid and returns a copy of the value cell alone, so a changed
    // pixel elsewhere does not matter.
    const auto drawn = [&](const char* text) {
        VARIANT v = VARIANT::Bstr(text);
        EXPECT_TRUE(row->SetValue(v, false, true));
        const QImage image = Grab(*w.grid);
        return image.copy(w.grid->GetValueCell(0));
    };
    const QImage first = drawn("Fish & Chips");
    // The tip is escaped for rich text, where a bare ampersand would start an entity.
    EXPECT_EQ(row->GetToolTipText(), "Fish &amp; Chips");
    (void)drawn("");
    EXPECT_EQ(row->GetToolTipText(), "");
    // The same text again: the same tip and the same pixels as the first time.
    EXPECT_TRUE(drawn("Fish & Chips") == first);
    EXPECT_EQ(row->GetToolTipText(), "Fish &amp; Chips");
    EXPECT_FALSE(drawn("Fish & Chip") == first);
    EXPECT_EQ(row->GetToolTipText(), "Fish &amp; Chip");
    (void)drawn("");
    EXPECT_EQ(row->GetToolTipText(), "");
}

TEST_F(StateTextRow, WideTextBeepsInPlaceAndIsEditedInEnterText)
{
    CTestProfile profile;
    CGridWindow w;
    auto* wide = Row("A\x80");
    auto* narrow = Row("plain");
    wide->SetStateFont("DejaVuSerif-Bold.ttf", 12);
    w.grid->InsertPropertyItem(wide);
    w.grid->InsertPropertyItem(narrow);
    w.Show();
    w.grid->SelectPropertyItem(wide);
    w.grid->setFocus();
    // A click on the value would open the editor: it beeps instead.
    wide->BeginEdit(w.grid->GetValueCell(0));
    CTextPropertyEdit* editor = CTextPropertyEdit::TextEditor(false);
    // The shared editor may not exist yet, so a null pointer counts as not editing.
    EXPECT_FALSE(editor && editor->IsEditing(wide));
    // Enter opens the dialog on the text in UTF-16 with the state font.
    std::string hex, title;
    QString family;
    // Return below does not come back until the dialog closes, so the action is scheduled first
    // and leaves its findings in the locals.
    WhenModal(w.grid, [&](QWidget* modal) {
        auto* dialog = dynamic_cast<Ravlin5::CRichEditDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle().toStdString();
        hex = dialog->ValueEdit()->toPlainText().toStdString();
        family = QFontInfo(dialog->Editor()->font()).family();
        dialog->Editor()->selectAll();
        dialog->Editor()->insertPlainText(QStringLiteral("\u00C4rger \u20AC"));
        dialog->accept();
    });
    // Cleared so that the single OnValueChanged counted below can only come from accepting the
    // dialog.
    w.grid->calls.clear();
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(title, "Enter Text...");
    // The stored bytes 41 and 80 reach the dialog as U+0041 and U+20AC.
    EXPECT_EQ(hex, "004120AC");
    // No preference is stored in this test, and the editor is still expected to start in the state
    // font.
    EXPECT_EQ(family, "DejaVu Serif");
    // On the way back the UTF-16 text becomes single bytes again: U+00C4 is stored as C4 and
    // U+20AC as 80.
    EXPECT_EQ(wide->GetValue().bstrVal(), "\xC4rger \x80");
    EXPECT_EQ(w.grid->Calls("OnValueChanged").size(), 1u);
    // A printable character still opens the in-place editor with it.
    Type(w.grid, QStringLiteral("z"));
    editor = CTextPropertyEdit::TextEditor(false);
    ASSERT_TRUE(editor && editor->IsEditing(wide));
    // The typed character replaces the old text instead of being added to it, so no wide character
    // has to be shown in place.
    EXPECT_EQ(EditorText(), "z");
    // Escape drops the edit, so the row is idle and still holds its wide text when Delete is
    // pressed.
    Key(w.grid, Qt::Key_Escape);
    // Delete opens the editor empty, wide text or not.
    Key(w.grid, Qt::Key_Delete);
    editor = CTextPropertyEdit::TextEditor(false);
    ASSERT_TRUE(editor && editor->IsEditing(wide));
    EXPECT_EQ(EditorText(), "");
    Key(w.grid, Qt::Key_Escape);
    // Without wide text Enter edits in place.
    w.grid->SelectPropertyItem(narrow);
    w.grid->setFocus();
    Key(w.grid, Qt::Key_Return);
    editor = CTextPropertyEdit::TextEditor(false);
    EXPECT_TRUE(editor && editor->IsEditing(narrow));
    Key(w.grid, Qt::Key_Escape);
    // The row's button opens "Enter Text..." too; Cancel changes nothing.
    bool opened = false;
    WhenModal(w.grid, [&](QWidget* modal) {
        opened = dynamic_cast<Ravlin5::CRichEditDlg*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    // This row has no wide text, so the button leads to the dialog regardless of the text, unlike
    // Enter.
    narrow->OnButtonClicked(kRowButtonId);
    EXPECT_TRUE(opened);
    EXPECT_EQ(narrow->GetValue().bstrVal(), "plain");
}

TEST(ValidatingTextRow, TheFunctionIsAskedBeforeTheValueChanges)
{
    CGridWindow w;
    auto* row = new Ravlin5::CValidatingTextPropertyItem("Size", VARIANT::I2(10), CTextPropertyItem::kNumber, VT_I2, kPropStateFontSize);
    w.grid->InsertPropertyItem(row);
    w.Show();
    std::vector<int> asked;
    // A result of 1 lets the value in and 0 refuses it. Each value asked about is noted to show
    // how often and in what order the function runs.
    row->SetValidator([&](const VARIANT& v) {
        asked.push_back(v.iVal());
        return v.iVal() < 100 ? 1 : 0;
    });
    w.grid->calls.clear();
    VARIANT big = VARIANT::I2(500);
    EXPECT_FALSE(row->SetValue(big));
    EXPECT_EQ(row->GetValue().iVal(), 10);
    // The function is asked before the grid: a refused 500 reaches none of its hooks.
    EXPECT_TRUE(w.grid->calls.empty());
    VARIANT fine = VARIANT::I2(20);
    EXPECT_TRUE(row->SetValue(fine));
    EXPECT_EQ(row->GetValue().iVal(), 20);
    EXPECT_EQ(w.grid->Calls("OnValueChanged").size(), 1u);
    // One question for each SetValue, with the refused value included.
    EXPECT_EQ(asked, (std::vector<int>{500, 20}));
    // With a context the second function decides.
    row->SetContext(VARIANT::I4(30));
    row->SetContextValidator([](const VARIANT& v, const VARIANT& context) { return v.iVal() <= context.lVal() ? 1 : 0; });
    VARIANT over = VARIANT::I2(31), under = VARIANT::I2(29);
    EXPECT_FALSE(row->SetValue(over));
    EXPECT_TRUE(row->SetValue(under));
    // Still the two earlier questions: once the context function is set, the first one is no
    // longer asked.
    EXPECT_EQ(asked.size(), 2u);
    // Typed in the editor, a refusal keeps the old value too.
    w.grid->SelectPropertyItem(row);
    w.grid->setFocus();
    // 99 would satisfy the first function, which accepts values under 100, but not the limit of
    // 30, so keeping 29 shows that typed values go through the context function.
    Type(w.grid, QStringLiteral("99"));
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(row->GetValue().iVal(), 29);
}
