// "Enter Text..." and the one-cell rich edit: the Unicode Send Command
// Value, the preview font and its "UseFontCheck" preference, the character
// map's insertion as one undo step, the minimum size; the field's notices
// for changes, Enter, Escape and focus loss, and its reset; the text base
// drawing scripts as QTextLayout lays them out.
#include "RowsTestSupport.h"

#include "ui/common/controls/CUniscribeBase.h"
#include "ui/common/dialogs/CCharacterMapDlg.h"
#include "ui/common/dialogs/CRichEditDlg.h"
#include "ui/common/dialogs/CVQRichEditCtrl.h"
#include "ui/common/dialogs/CVQRichEditField.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace RowsTest;
using Ravlin5::CRichEditDlg;

namespace {

// Copies by length rather than up to a terminator, so lone surrogates and embedded zeros come
// through unchanged. The cast only changes the pointer type, as both sides are 16-bit code units.
std::u16string U(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

}  // namespace

TEST(RichEditDialog, ShowsTheCodeUnitsAndKeepsThePreviewFontChoice)
{
    CTestProfile profile;
    // Each UTF-16 code unit becomes four upper-case hex digits with no separator: A is 0041 and B
    // is 0042. A line break is kept as 000A.
    EXPECT_EQ(CRichEditDlg::UnicodeSendValue(u"AB"), "00410042");
    EXPECT_EQ(CRichEditDlg::UnicodeSendValue(u"A\nB"), "0041000A0042");
    EXPECT_EQ(CRichEditDlg::UnicodeSendValue(u""), "");
    // An unpaired surrogate cannot be written as a universal character name in a literal, so the
    // string is built from the number. It is printed as it stands, not replaced.
    EXPECT_EQ(CRichEditDlg::UnicodeSendValue(std::u16string(1, char16_t(0xD800))), "D800");
    {
        CRichEditDlg dialog(nullptr);
        const QFont font(QStringLiteral("DejaVu Serif"), 20);
        const std::u16string text = u"x";
        // The two null arguments are told apart: a missing text gives E_POINTER, a missing font
        // E_INVALIDARG.
        EXPECT_EQ(dialog.SetText(nullptr, &font), E_POINTER);
        EXPECT_EQ(dialog.SetText(&text, nullptr), E_INVALIDARG);
    }
    // Stored before the dialog is created, so that it comes up with the check off although a
    // usable preview font is passed.
    ASSERT_EQ(profile.store.SetDword(SettingsHive::CurrentUser, CRichEditDlg::kPreferencesKey,
                                     CRichEditDlg::kUseFontValue, 0),
              S_OK);
    const QFont preview(QStringLiteral("DejaVu Serif"), 20);
    const std::u16string text = U(QStringLiteral("A\u20ACB"));
    CRichEditDlg dialog(nullptr);
    ASSERT_EQ(dialog.SetText(&text, &preview), S_OK);
    // Each flag starts at the opposite of what is expected later, so the test fails if the action
    // never runs.
    bool checked = true, visible = false, previewUsed = true, ownLater = false;
    std::string value;
    // Scheduled before exec, which blocks until the action accepts the dialog from inside its
    // event loop.
    WhenModal(&dialog, [&](QWidget*) {
        value = dialog.ValueEdit()->toPlainText().toStdString();
        checked = dialog.FontCheck()->isChecked();
        visible = dialog.FontCheck()->isVisible();
        previewUsed = dialog.Editor()->font().family() == preview.family();
        // The click switches the editor's font at once, while the dialog is open, and is also what
        // turns the stored preference into 1.
        dialog.FontCheck()->click();
        ownLater = dialog.Editor()->font().family() == preview.family() && dialog.UsesPreviewFont();
        // Never smaller than the minimum.
        dialog.resize(100, 50);
        QApplication::processEvents();
        EXPECT_GE(dialog.width(), CRichEditDlg::kMinWidth);
        EXPECT_GE(dialog.height(), CRichEditDlg::kMinHeight);
        dialog.Editor()->selectAll();
        // Replaces the selected text. The line break must come back from GetText as a single
        // newline, not as a paragraph separator or a carriage return pair.
        dialog.Editor()->insertPlainText(QStringLiteral("ok\nthen"));
        dialog.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(value, "004120AC0042");
    EXPECT_FALSE(checked);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(previewUsed);
    EXPECT_TRUE(ownLater);
    EXPECT_EQ(dialog.GetText(), u"ok\nthen");
    // Neither 0 nor 1, so a read that leaves the variable untouched cannot pass for a stored
    // preference.
    std::uint32_t stored = 7;
    ASSERT_EQ(profile.store.GetDword(SettingsHive::CurrentUser, CRichEditDlg::kPreferencesKey,
                                     CRichEditDlg::kUseFontValue, &stored),
              S_OK);
    EXPECT_EQ(stored, 1u);
}

TEST(RichEditDialog, WithoutAPreviewFontTheCheckIsHiddenAndCancelKeepsTheText)
{
    CTestProfile profile;
    // A font with an empty family stands for no preview font. It is still a valid pointer, so
    // SetText succeeds where a null font would fail.
    const QFont none{QString()};
    const std::u16string text = u"keep";
    CRichEditDlg dialog(nullptr);
    ASSERT_EQ(dialog.SetText(&text, &none), S_OK);
    bool hidden = false;
    QString hex;
    WhenModal(&dialog, [&](QWidget*) {
        hidden = dialog.FontCheck()->isHidden();
        // The map inserts its 8-bit character over the selection, undone in
        // one step.
        dialog.CharacterMapButton()->click();
        ASSERT_NE(dialog.CharacterMap(), nullptr);
        EXPECT_TRUE(dialog.CharacterMap()->isVisible());
        QTextCursor cursor = dialog.Editor()->textCursor();
        // Selects positions 1 to 3, the two letters ee of keep, which the inserted character has
        // to replace.
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        dialog.Editor()->setTextCursor(cursor);
        dialog.CharacterMap()->Insert();  // row 1, column 1: code 17
        QApplication::processEvents();
        const QString afterFirst = dialog.Editor()->toPlainText();
        // Row 1, column 1 gives 1 * 16 + 1 = 17, or U+0011, between the remaining k and p.
        EXPECT_EQ(afterFirst, QStringLiteral("k\u0011p"));
        // A single undo must bring back the removed letters as well as take out the new character;
        // two separate steps would leave the text as kp here.
        dialog.Editor()->undo();
        EXPECT_EQ(dialog.Editor()->toPlainText(), QStringLiteral("keep"));
        // The signal carries a signed byte, so 0x80 arrives as -128. It has to be read as the
        // Windows-1252 code 0x80, the euro sign U+20AC, and not be sign-extended.
        emit dialog.CharacterMap()->InsertCharacter(static_cast<std::int8_t>(0x80));
        QApplication::processEvents();
        hex = dialog.ValueEdit()->toPlainText();
        dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(hex.contains(QStringLiteral("20AC"))) << hex.toStdString();
    // The editor held an extra character when it was rejected, but GetText still returns the text
    // given to SetText.
    EXPECT_EQ(dialog.GetText(), u"keep");
    // The character map does not outlive the dialog's run.
    EXPECT_EQ(dialog.CharacterMap(), nullptr);
}

TEST(RichEditField, SendsItsNoticesAndResets)
{
    // A real QDialog as parent, because an Escape the field does not take must travel up and
    // reject it.
    QDialog holder;
    auto* field = new Ravlin5::CVQRichEditField(&holder);
    holder.resize(200, 60);
    field->setGeometry(0, 0, 200, 30);
    auto* other = new QPushButton(QStringLiteral("other"), &holder);
    other->setGeometry(0, 30, 100, 30);
    holder.show();
    (void)QTest::qWaitForWindowExposed(&holder);
    QSignalSpy changed(field, &Ravlin5::CVQRichEditField::TextChangedNotice);
    QSignalSpy enter(field, &Ravlin5::CVQRichEditField::EnterNotice);
    QSignalSpy escape(field, &Ravlin5::CVQRichEditField::EscapeNotice);
    QSignalSpy lost(field, &Ravlin5::CVQRichEditField::FocusLostNotice);
    QSignalSpy rejected(&holder, &QDialog::rejected);
    field->setFocus();
    // Gives the field a cell other than -1, so that the reset further down has something to clear.
    field->SetCell(2, 1);
    QTest::keyClicks(field, QStringLiteral("ab"));
    // One notice for each typed character, not one for the whole word.
    EXPECT_EQ(changed.count(), 2);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);
    // With Ctrl held, Return sends no notice and adds no line break either, which the unchanged
    // text confirms.
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("ab"));
    std::u16string text;
    ASSERT_EQ(field->GetText(&text), S_OK);
    EXPECT_EQ(text, u"ab");
    EXPECT_EQ(field->GetText(nullptr), E_INVALIDARG);
    // Escape while inactive is the dialog's; once clicked, the field's.
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    EXPECT_TRUE(field->IsPollingActive());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1);
    EXPECT_EQ(rejected.count(), 0);
    // Inactive again before the focus moves: the focus notice is still sent, and the next Escape
    // falls to the dialog.
    field->SetPollingActive(false);
    other->setFocus();
    EXPECT_EQ(lost.count(), 1);
    field->setFocus();
    // The field has the focus but was not clicked again, so its own count stays at 1 and the
    // dialog is rejected for the first time.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1);
    EXPECT_EQ(rejected.count(), 1);
    field->ResetEdit();
    EXPECT_EQ(field->GetRow(), -1);
    EXPECT_EQ(field->GetColumn(), -1);
    EXPECT_FALSE(field->IsPollingActive());
    // The variable still holds ab from the earlier read, so this also shows that GetText
    // overwrites it with an empty result.
    ASSERT_EQ(field->GetText(&text), S_OK);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(field->toPlainText().isEmpty());
    // A line break set from code is kept, although the Return key cannot type one into the field.
    ASSERT_EQ(field->SetUnicodeText(u"line1\nline2"), S_OK);
    ASSERT_EQ(field->GetUnicodeText(&text), S_OK);
    EXPECT_EQ(text, u"line1\nline2");
}

TEST(RichEditCtrl, RestrictedPasteTakesOnlyTheNamedFormats)
{
    Ravlin5::CVQRichEditCtrl edit;
    EXPECT_EQ(edit.AcceptedFormats(), (std::set<std::string>{"Rich Text Format", "Text"}));
    EXPECT_FALSE(edit.IsRestricted());
    QMimeData html;
    html.setHtml(QStringLiteral("<b>bold</b>"));
    QMimeData plain;
    plain.setText(QStringLiteral("plain"));
    edit.SetRestricted(true);
    QApplication::clipboard()->setMimeData(new QMimeData);
    edit.insertPlainText(QString());
    auto paste = [&](const QMimeData& data) {
        // The clipboard takes ownership of what it is given, so it gets a heap copy; the originals
        // live on the stack and are only read.
        auto* copy = new QMimeData;
        for (const QString& f : data.formats()) copy->setData(f, data.data(f));
        QApplication::clipboard()->setMimeData(copy);
        edit.paste();
    };
    // setHtml offers text/html alone, which is neither of the two accepted formats, so the paste
    // must leave the editor empty. The plain text that follows counts as Text.
    paste(html);
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    paste(plain);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("plain"));
}

TEST(UniscribeBase, MeasuresAndDrawsAsTheTextLayoutLaysOut)
{
    Ravlin5::CUniscribeBase base;
    EXPECT_EQ(base.AnalysisFlags(), Ravlin5::CUniscribeBase::kGlyphs);
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    painter.setPen(Qt::black);
    // Starts non-zero, so the checks prove that an empty and a null string both set the size to
    // zero rather than leave it alone.
    QSize size(5, 5);
    base.MeasureString(size, painter, u"");
    EXPECT_EQ(size, QSize(0, 0));
    base.MeasureString(size, painter, nullptr);
    EXPECT_EQ(size, QSize(0, 0));
    // The length decides, not the string: with 0 nothing may be drawn, so the pixels must all stay
    // white.
    base.DrawString(painter, 0, 0, image.rect(), u"text", 0);
    // Painting has to end before the pixels of the image are read.
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));

    // Latin, Hebrew and Arabic cover both directions and joined letters. The last sample has a
    // lone surrogate and a right-to-left override, input that must neither fail nor be laid out
    // differently.
    const std::vector<QString> samples = {QStringLiteral("Latin text"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD"),
                                          QStringLiteral("\u0645\u0631\u062D\u0628\u0627"),
                                          QString(QChar(0xD800)) + QStringLiteral("x\u202E")};
    for (const QString& sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        const std::u16string wide = U(sample);
        QImage ours(400, 40, QImage::Format_RGB32), theirs(400, 40, QImage::Format_RGB32);
        ours.fill(Qt::white);
        theirs.fill(Qt::white);
        const QFont font(QStringLiteral("DejaVu Sans"), 14);
        {
            QPainter p(&ours);
            p.setFont(font);
            p.setPen(Qt::black);
            QSize measured;
            // Measuring takes no length and so depends on the terminator, while drawing is given
            // the count of code units.
            base.MeasureString(measured, p, wide.c_str());
            EXPECT_GT(measured.width(), 0);
            EXPECT_GT(measured.height(), 0);
            base.DrawString(p, 5, 5, QRect(0, 0, 400, 40), wide.c_str(), static_cast<int>(wide.size()));
        }
        {
            QPainter p(&theirs);
            p.setPen(Qt::black);
            // The image is passed as the paint device so that the reference layout uses the
            // metrics of the same resolution as the drawing above.
            QTextLayout layout(sample, font, &theirs);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            // Wide enough for each sample to fit on the one line created; only that line is
            // compared.
            line.setLineWidth(350);
            layout.endLayout();
            // The same point as in DrawString, whose coordinates therefore mean the top left
            // corner of the line and not its baseline.
            layout.draw(&p, QPointF(5, 5));
        }
        int dark = 0, differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 400; ++x) {
                dark += qGray(ours.pixel(x, y)) < 128;
                differing += ours.pixel(x, y) != theirs.pixel(x, y);
            }
        // Without this check two blank images would count as equal.
        EXPECT_GT(dark, 10);
        EXPECT_EQ(differing, 0);
    }
    // Clipped to the rectangle.
    QImage clipped(400, 40, QImage::Format_RGB32);
    clipped.fill(Qt::white);
    {
        QPainter p(&clipped);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        // Ten wide letters run far past 30 pixels. The rectangle covers columns 0 to 29, so the
        // check begins at column 30.
        base.DrawString(p, 0, 5, QRect(0, 0, 30, 40), u"WWWWWWWWWW", 10);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 400; ++x) ASSERT_EQ(clipped.pixel(x, y), qRgb(255, 255, 255));
}
