// The Qt clipboard adapter hands Qt the whole format set on every change.
#include "model/clipboard/Clipboard.h"
#include "ui/shell/CQtClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the clipboard adapter through its open, empty, set and close calls and checks the outcome
// on Qt's own clipboard, then goes the other way with text set through Qt. Both tests use the
// application's one clipboard, so each sets its own contents before reading.
TEST(QtClipboard, EveryChangePublishesTheWholeSet)
{
    CQtClipboard clipboard;
    const std::uint32_t page = RegisterClipboardFormatA("Q7Page");
    const std::uint32_t file = RegisterClipboardFormatA("Q7File");
    EXPECT_EQ(clipboard.SetData(page, "x"), E_ACCESSDENIED);  // not open
    ASSERT_EQ(clipboard.Open(), S_OK);
    EXPECT_EQ(clipboard.Open(), E_ACCESSDENIED);  // one opener at a time
    ASSERT_EQ(clipboard.Empty(), S_OK);
    // The explicit length 5 keeps the closing zero byte; built from the literal alone, the string
    // would stop at 4.
    ASSERT_EQ(clipboard.SetData(page, std::string("page\0", 5)), S_OK);
    ASSERT_EQ(clipboard.SetData(file, std::string("file\0", 5)), S_OK);
    std::string text;
    ASSERT_EQ(MakeClipboardTextBlock("caf\xE9", &text), S_OK);  // Windows-1252
    ASSERT_EQ(clipboard.SetData(CF_TEXT, text), S_OK);
    // Qt holds all three, not only the last one set.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromStdString(CQtClipboard::MimeTypeOf(page))));
    EXPECT_TRUE(data->hasFormat(QString::fromStdString(CQtClipboard::MimeTypeOf(file))));
    // The single byte E9 set above must come out as the UTF-8 pair C3 A9.
    EXPECT_EQ(data->text(), QString::fromUtf8("caf\xC3\xA9"));
    std::string block;
    ASSERT_EQ(clipboard.GetData(page, &block), S_OK);
    EXPECT_EQ(block, std::string("page\0", 5));
    // Replacing one format keeps the others.
    ASSERT_EQ(clipboard.SetData(page, std::string("new\0", 4)), S_OK);
    // The mime data is fetched anew, because publishing a change may have deleted the object the
    // earlier pointer refers to.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QString::fromStdString(CQtClipboard::MimeTypeOf(file))));
    ASSERT_EQ(clipboard.Empty(), S_OK);
    EXPECT_FALSE(clipboard.IsFormatAvailable(page));
    EXPECT_EQ(clipboard.GetData(file, &block), S_FALSE);
    EXPECT_EQ(clipboard.Close(), S_OK);
    EXPECT_EQ(clipboard.Close(), S_FALSE);
}

TEST(QtClipboard, ReadsAnotherProgramsText)
{
    // Set through Qt directly, so the adapter has no stored block of its own to answer from.
    QApplication::clipboard()->setText(QString::fromUtf8("na\xC3\xAFve"));
    CQtClipboard clipboard;
    ASSERT_EQ(clipboard.Open(), S_OK);
    std::string block, text;
    ASSERT_EQ(clipboard.GetData(CF_TEXT, &block), S_OK);
    ASSERT_EQ(ParseClipboardTextBlock(block, &text), S_OK);
    // The two UTF-8 bytes C3 AF have become the one Windows-1252 byte EF.
    EXPECT_EQ(text, "na\xEFve");
    clipboard.Close();
}

}  // namespace
