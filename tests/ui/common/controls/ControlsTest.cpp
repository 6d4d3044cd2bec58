// The IP address field: dotted texts in and out; the folder browser.
#include "support/QtTestEnvironment.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/controls/CDirDialog.h"
#include "ui/common/controls/CORVIPAddressCtrl.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    RavlinTestSupport::AddQtTestEnvironment("test_ui_controls");

TEST(ORVIPAddressCtrlTest, SetsAndReadsDottedAddresses)
{
    CORVIPAddressCtrl control;
    std::string text;
    // An empty control reads as the null address.
    EXPECT_EQ(control.GetAddressText(&text), 1);
    EXPECT_EQ(text, "0.0.0.0");
    ASSERT_TRUE(control.SetAddressText("192.168.1.2"));
    const char* fields[] = {"192", "168", "1", "2"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(control.Field(i)->text().toStdString(), fields[i]);
    // Texts that are no address leave the fields as they were.
    for (const char* bad : {"192168", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "1..2.3", "-1.2.3.4", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(control.SetAddressText(bad));
        EXPECT_EQ(control.GetAddressText(&text), 1);
        EXPECT_EQ(text, "192.168.1.2");
    }
    // Each field takes 0 to 255 only.
    control.Field(3)->clear();
    EXPECT_EQ(control.GetAddressText(&text), 1);
    EXPECT_EQ(text, "192.168.1.0");
    EXPECT_EQ(control.GetAddressText(nullptr), 0);
}

// The folder browser opens in its initial folder: accepted there, that
// folder is the path; cancelled, nothing is chosen.
TEST(DirDialogTest, GivesTheChosenFolderAndNothingWhenCancelled)
{
    RavlinTestSupport::ScopedTempFolder folder;
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        CDirDialog dialog;
        dialog.SetTitle("Choose panel directory");
        dialog.SetInitialDir(folder.Path());
        QString title;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            title = box->windowTitle();
            accept ? static_cast<QDialog*>(box)->accept() : box->reject();
        });
        EXPECT_EQ(dialog.DoBrowse(nullptr), accept);
        EXPECT_EQ(title.toStdString(), "Choose panel directory");
        EXPECT_EQ(std::string(dialog.GetPath()), accept ? folder.Path() : std::string());
    }
}
