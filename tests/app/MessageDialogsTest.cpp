// The message and choice dialogs over the real main window: the message
// with details, Yes/Yes All/No/No All/Cancel (Escape is Cancel), the
// file-exists choice (a new name of at most 32 characters), the list dialog
// with its don't-show-again box, the report list base, and the choice of a
// folder, which trims, offers to create a missing folder and stays open on
// No or a failure.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/dialogs/CChooseStateDialog.h"
#include "ui/common/dialogs/CChoosedirDlg.h"
#include "ui/common/dialogs/CPasteControlsDlg.h"
#include "ui/common/dialogs/CFileExistsDlg.h"
#include "ui/common/dialogs/CListCtrlDialog.h"
#include "ui/common/dialogs/CMessageDlg.h"
#include "ui/common/dialogs/CVQListCtrl.h"
#include "ui/common/dialogs/CVQListCtrlEx.h"
#include "ui/common/dialogs/CYesNoAllCancelDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// Runs the real program on a temporary settings store and answers its modal windows from a 10 ms
// timer, because exec() blocks the test body until the dialog closes. A test fills the step queue,
// calls exec() and checks the outcome once it returns. On a tick the active modal window is
// offered to the front step, which leaves the queue only if it returns true. Steps therefore run
// strictly in order, and a window that the front step does not match stays open until one does or
// the run is stopped.
class MessageDialogsTest : public ::testing::Test {
protected:
    // One step: true when it dealt with the modal window. Steps that press
    // a button which opens a further dialog do it from the event loop, so
    // that this timer fires inside that dialog's loop too.
    using Step = std::function<bool(QWidget*)>;

    // The scripted prompt is installed before InitInstance, so that a question asked during
    // start-up already finds it. The frame pointer is fetched after InitInstance, and the timer
    // starts last, when the queue is still empty and a tick does nothing.
    MessageDialogsTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        watchdog.setInterval(10);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || steps.empty()) return;
            // The step is removed after it has returned, so it is still at the front while it
            // runs. A step must therefore not open a nested dialog itself; it queues the click or
            // accept() and lets the event loop open it.
            if (steps.front()(modal)) steps.pop_front();
        });
        watchdog.start();
    }
    // ExitInstance runs while the store, the prompt and the timer still exist; the members are
    // destroyed after this body.
    ~MessageDialogsTest() override { app->ExitInstance(); }

    // Wraps a handler for one dialog type as a step. For a window of another type it returns false
    // without touching it, which leaves the step waiting for its own dialog.
    template <typename T>
    static Step On(std::function<void(T&)> act)
    {
        return [act](QWidget* modal) {
            // dynamic_cast also recognizes a test subclass without Q_OBJECT, such as
            // ResourceListDialog, which qobject_cast cannot tell from its base.
            T* dialog = dynamic_cast<T*>(modal);
            if (dialog == nullptr) return false;
            act(*dialog);
            return true;
        };
    }
    // Posts the click instead of making it: the step returns, is taken off the queue, and the
    // click then runs from the dialog's own event loop. A message box opened by that click can so
    // be answered by the next step.
    static void Press(QPushButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }
    // Answers a message box with its button and keeps its text.
    Step Box(QMessageBox::StandardButton answer, std::string* text)
    {
        return On<QMessageBox>([answer, text](QMessageBox& box) {
            if (text != nullptr) *text = box.text().toStdString();
            // A box without the wanted button is rejected, so that exec() still returns and the
            // test can report wrong results instead of waiting.
            box.button(answer) != nullptr ? box.button(answer)->click() : box.reject();
        });
    }

    // The order of these members matters. The store lies in the folder, and the program uses both
    // the store and the prompt, so they are built before it and, in reverse order, destroyed after
    // it.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    QTimer watchdog;
    // Steps still to run. Tests assign a new list before an exec(), which also drops what an
    // earlier dialog left over.
    std::deque<Step> steps;
};

TEST_F(MessageDialogsTest, TheMessageDialogShowsItsTextsAndIconBeforeAndWhileItShows)
{
    CMessageDlg dialog(frame);
    dialog.SetMessage("Some files were renamed:");
    dialog.SetDetails("logo.png -> logo_1.png");
    dialog.SetIcon("IDI_INFORMATION");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ravlin5"));
    EXPECT_FALSE(dialog.IconLabel()->pixmap().isNull());
    steps = {On<CMessageDlg>([](CMessageDlg& d) {
        // The byte E9 is é in the Windows-1252 text the dialog takes; the check after exec()
        // expects the same name as Unicode, so a missing conversion would show up here.
        d.SetDetails("caf\xE9.png -> caf\xE9_1.png");
        d.SetIcon("IDI_WARNING");
        EXPECT_TRUE(d.Details()->isReadOnly());
        // Without a name, findChild returns the first button it finds; its click ends exec() with
        // 1.
        d.findChild<QPushButton*>()->click();
    })};
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.MessageLabel()->text(), QStringLiteral("Some files were renamed:"));
    EXPECT_EQ(dialog.Details()->toPlainText(), QString::fromUtf8("café.png -> café_1.png"));
    EXPECT_EQ(dialog.IconName(), "IDI_WARNING");
    // An unknown name empties the label instead of leaving the warning icon standing.
    dialog.SetIcon("no such icon");
    EXPECT_TRUE(dialog.IconLabel()->pixmap().isNull());
}

TEST_F(MessageDialogsTest, EachAnswerOfConfirmHasItsCodeAndEscapeIsCancel)
{
    // The number picks the button and is also the expected result of exec(). The code 2, last in
    // the list, is Cancel, and the Escape check below expects the same value.
    for (int code : {1, 3, 7, 8, 2}) {
        SCOPED_TRACE(code);
        CYesNoAllCancelDialog dialog(frame);
        // An empty caption keeps the default title Confirm; the dialog after the loop passes
        // Export and gets that instead.
        dialog.SetTexts("", "File logo.png already exists; overwrite?");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Confirm"));
        steps = {On<CYesNoAllCancelDialog>([code](CYesNoAllCancelDialog& d) { d.Button(code)->click(); })};
        EXPECT_EQ(dialog.exec(), code);
    }
    CYesNoAllCancelDialog dialog(frame);
    dialog.SetTexts("Export", "Overwrite?");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export"));
    EXPECT_EQ(dialog.MessageLabel()->text(), QStringLiteral("Overwrite?"));
    steps = {On<CYesNoAllCancelDialog>([](CYesNoAllCancelDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); })};
    EXPECT_EQ(dialog.exec(), 2) << "Escape is Cancel, not No";
}

TEST_F(MessageDialogsTest, FileExistsTakesANewNameOfAtMost32Characters)
{
    CFileExistsDlg dialog(frame);
    dialog.SetFileName("logo.png");
    std::string selected, warning;
    // One character over the limit of 32. The run is: 33 letters and OK bring up the warning, OK
    // closes it, the dialog is still there, and 32 letters are then accepted.
    const std::string longName(33, 'n');
    steps = {On<CFileExistsDlg>([&](CFileExistsDlg& d) {
                 EXPECT_EQ(d.OldNameLabel()->text(), QStringLiteral("logo.png"));
                 // The selection has to be read first, since setText below replaces the text and
                 // clears it.
                 selected = d.NewNameEdit()->selectedText().toStdString();
                 d.NewNameEdit()->setText(QString::fromStdString(longName));
                 Press(d.Button(1));
             }),
             Box(QMessageBox::Ok, &warning),
             On<CFileExistsDlg>([](CFileExistsDlg& d) {
                 d.NewNameEdit()->setText(QString(32, QLatin1Char('k')));
                 Press(d.Button(1));
             })};
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(selected, "logo.png") << "the whole new name is selected";
    EXPECT_EQ(warning, CFileExistsDlg::kTooLongText);
    // The 33-letter name left no trace: the result is the name accepted last.
    EXPECT_EQ(dialog.GetFileName(), std::string(32, 'k'));
    for (int code : {2, CFileExistsDlg::kOverwrite, CFileExistsDlg::kOverwriteAll}) {
        SCOPED_TRACE(code);
        CFileExistsDlg again(frame);
        again.SetFileName("logo.png");
        // These buttons open no further dialog, so they can be clicked directly from the step.
        // Each closes the dialog with its own code.
        steps = {On<CFileExistsDlg>([code](CFileExistsDlg& d) { d.Button(code)->click(); })};
        EXPECT_EQ(again.exec(), code);
    }
}

// A list dialog with one column and three rows.
class ResourceListDialog : public Ravlin5::CListCtrlDialog {
public:
    using Ravlin5::CListCtrlDialog::CListCtrlDialog;
    // The result decides whether the rows are filled: with -1 the dialog never calls FillList,
    // with 0 it does.
    int InitColumns() override
    {
        List()->SetColumns({QStringLiteral("Resource")});
        return columns;
    }
    void FillList() override
    {
        ++filled;
        // The third name holds the control character 01, which the list shows as a question mark:
        // door?.png.
        for (const char* name : {"logo.png", "beep.wav", "door\x01.png"}) List()->AppendRow({name});
    }
    int columns = 0;
    // Counts the calls of FillList, so that a test can tell one filling from none or from several.
    int filled = 0;
};

TEST_F(MessageDialogsTest, TheListDialogKeepsTheDontShowAgainAnswerOnOkAndCancel)
{
    struct Case {
        bool hide;
        bool check;
        bool ok;
    };
    // The three rows are: box hidden and OK, box shown and ticked with Cancel, box shown and
    // ticked with OK. The second shows that the answer is kept even when the dialog is cancelled.
    for (const Case& c : {Case{true, false, true}, Case{false, true, false}, Case{false, true, true}}) {
        SCOPED_TRACE(std::to_string(c.hide) + std::to_string(c.check) + std::to_string(c.ok));
        ResourceListDialog dialog(frame);
        dialog.m_caption = "Resources In Use";
        dialog.m_message = "These resources are in use:";
        dialog.m_hideCheckBox = c.hide;
        bool visible = !c.hide;
        steps = {On<ResourceListDialog>([&](ResourceListDialog& d) {
            // Visibility has to be read while the dialog is open; once it has closed, isVisible()
            // is false for its children too.
            visible = d.CheckBox()->isVisible();
            d.CheckBox()->setChecked(c.check);
            c.ok ? d.accept() : d.reject();
        })};
        // Cancel ends this dialog with 2, not with the 0 that QDialog::reject() gives by default.
        EXPECT_EQ(dialog.exec(), c.ok ? 1 : 2);
        EXPECT_EQ(visible, !c.hide);
        EXPECT_EQ(dialog.GetDontShowAgain(), c.check);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Resources In Use"));
        EXPECT_EQ(dialog.MessageLabel()->text(), QStringLiteral("These resources are in use:"));
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 3);
        EXPECT_EQ(dialog.List()->Text(2), "door?.png") << "control characters are not shown";
        EXPECT_EQ(dialog.filled, 1);
    }
    // Columns that fail leave the list unfilled.
    ResourceListDialog failing(frame);
    failing.columns = -1;
    // The dialog still opens when its columns fail, so a step has to close it.
    steps = {On<ResourceListDialog>([](ResourceListDialog& d) { d.reject(); })};
    failing.exec();
    EXPECT_EQ(failing.filled, 0);
}

TEST_F(MessageDialogsTest, TheReportListFillsItsWidthWithoutAHorizontalBar)
{
    CVQListCtrlEx list(frame);
    list.SetColumns({QStringLiteral("Resource")});
    list.resize(200, 120);
    // Far more rows than 120 pixels can show, with texts wider than the 200 pixels of the list.
    // Both scroll bars would have a reason to appear, and the horizontal one must not.
    for (int i = 0; i < 10000; ++i) list.AppendRow({std::string(80, 'a') + std::to_string(i)});
    list.show();
    // Item views lay themselves out from posted events, so the bars and the column width are
    // settled only after these have run.
    QApplication::processEvents();
    EXPECT_EQ(list.topLevelItemCount(), 10000);
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_TRUE(list.header()->stretchLastSection());
    EXPECT_EQ(list.header()->sectionSize(0), list.viewport()->width()) << "the column fills what the bar leaves";
    // Without a selection the result is -1; otherwise it is the row's index, here 7.
    EXPECT_EQ(list.GetFirstSelectedItem(), -1);
    list.topLevelItem(7)->setSelected(true);
    EXPECT_EQ(list.GetFirstSelectedItem(), 7);
}

TEST_F(MessageDialogsTest, TheStretchedColumnMakesRoomForTheVerticalBarOnceAndTakesItBack)
{
    Ravlin5::CVQListCtrl list(frame);
    list.setColumnCount(2);
    list.resize(300, 120);
    list.show();
    // Column 1 is given 180 pixels as its width without a vertical bar; this is the width it has
    // to return to.
    list.SetStretchedColumn(1, 180);
    QApplication::processEvents();
    EXPECT_FALSE(list.IsAdjusted());
    EXPECT_EQ(list.columnWidth(1), 180);
    // The bar's width depends on the style, so it is asked for and not written as a number. With a
    // bar of 16 pixels, for example, column 1 shrinks from 180 to 164.
    const int bar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    // An item built with the list as its parent is appended to it and owned by it. Forty rows do
    // not fit into 120 pixels, which brings the bar up.
    for (int i = 0; i < 40; ++i) new QTreeWidgetItem(&list, QStringList{QString::number(i), QStringLiteral("row")});
    QApplication::processEvents();
    EXPECT_TRUE(list.IsAdjusted());
    EXPECT_EQ(list.columnWidth(1), 180 - bar);
    // Further size calculations change nothing.
    list.resize(300, 110);
    QApplication::processEvents();
    // The bar is still shown here, so a second adjustment must not subtract it again: with 16
    // pixels the column stays at 164 and does not fall to 148.
    list.AdjustStretchedColumn();
    EXPECT_EQ(list.columnWidth(1), 180 - bar);
    // Without rows the bar goes away, and the column gets its full 180 pixels back.
    list.clear();
    QApplication::processEvents();
    EXPECT_FALSE(list.IsAdjusted());
    EXPECT_EQ(list.columnWidth(1), 180);
}

TEST_F(MessageDialogsTest, ChooseDirectoryTrimsCreatesOnYesAndStaysOpenOnNoOrAFailure)
{
    char before[4096];
    // The working folder is noted here and compared at the end, since trying out a folder must not
    // move the process into it.
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    const std::string existing = folder.File("exports");
    std::filesystem::create_directory(existing);
    {
        CChoosedirDlg dialog(frame);
        dialog.SetDirectory("  " + existing + "\t ");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose directory"));
        std::string selected;
        steps = {On<CChoosedirDlg>([&](CChoosedirDlg& d) {
            selected = d.Edit()->selectedText().toStdString();
            // The folder exists, so no question opens and accept() can be called directly. The
            // edit keeps the blanks and the tab; GetDirectory() returns the path without them.
            d.accept();
        })};
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_EQ(selected, "  " + existing + "\t ") << "the whole text is selected on opening";
        EXPECT_EQ(dialog.GetDirectory(), existing);
    }
    // Missing: No keeps the dialog open with the text selected, Yes creates it.
    const std::string missing = folder.File("new");
    {
        CChoosedirDlg dialog(frame);
        dialog.SetDirectory(missing);
        std::string question, selected;
        // accept() is queued because it opens the question box. In the ticks before that box
        // appears, the front step waits for a message box and leaves this dialog alone. After No,
        // the third step finds the dialog open again and accepts a second time, and Yes then
        // creates the folder.
        steps = {On<CChoosedirDlg>([](CChoosedirDlg& d) { QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection); }),
                 Box(QMessageBox::No, &question),
                 On<CChoosedirDlg>([&](CChoosedirDlg& d) {
                     selected = d.Edit()->selectedText().toStdString();
                     QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection);
                 }),
                 Box(QMessageBox::Yes, nullptr)};
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_EQ(question, CChoosedirDlg::kCreateQuestion);
        EXPECT_EQ(selected, missing);
        EXPECT_TRUE(std::filesystem::is_directory(missing));
    }
    // Failures: a missing parent (one level only) and a file in the way.
    const std::string file = folder.File("plain.txt");
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // dialog looks at it.
    std::ofstream(file) << "x";
    struct Case {
        std::string path;
        bool asks;
        const char* reason;
    };
    // For a/b the path does not exist, so the question comes first and creating b then fails for
    // want of a. The plain file does exist, so there is no question, only the error.
    for (const Case& c : {Case{folder.File("a/b"), true, "No such file or directory"},
                          Case{file, false, "Not a directory"}}) {
        SCOPED_TRACE(c.path);
        CChoosedirDlg dialog(frame);
        dialog.SetDirectory(c.path);
        std::string error;
        bool stayed = false;
        steps = {On<CChoosedirDlg>([](CChoosedirDlg& d) { QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection); })};
        if (c.asks) steps.push_back(Box(QMessageBox::Yes, nullptr));
        steps.push_back(Box(QMessageBox::Ok, &error));
        // This step can run only if the dialog outlived the error box. It then closes it with 2.
        steps.push_back(On<CChoosedirDlg>([&](CChoosedirDlg& d) {
            stayed = true;
            d.reject();
        }));
        EXPECT_EQ(dialog.exec(), 2);
        EXPECT_EQ(error, std::string("The following error occurred: ") + c.reason);
        EXPECT_TRUE(stayed);
        // The failed attempt must not have created the parent either.
        EXPECT_FALSE(std::filesystem::exists(folder.File("a")));
    }
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after) << "the working folder stays";
}

// The main window's side of context help, recording what was asked.
class HelpHost : public IContextHelpHost {
public:
    std::uint32_t GetContextHelpId() const override { return id; }
    void SetContextHelpId(std::uint32_t value) override { id = value; }
    // Stores the help id in force at the moment of the command, which is how the test sees the
    // dialog's id although it is put back afterwards.
    void SendCommand(std::uint32_t command) override { asked.emplace_back(command, id); }
    std::uint32_t id = 5;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;  // command, help id at the time
};

TEST_F(MessageDialogsTest, F1AsksForEachDialogsOwnHelpAndShiftLeavesItAlone)
{
    HelpHost host;
    CContextHelp::SetHost(&host);
    CChoosedirDlg folderDialog(frame);
    // Null pointers are enough here, as the dialogs are only shown and sent a key.
    CChooseStateDialog stateDialog(nullptr, nullptr, nullptr, frame);
    CPasteControlsDlg pasteDialog(false, nullptr, nullptr, frame);
    CYesNoAllCancelDialog confirm(frame);
    struct Case {
        QWidget* dialog;
        std::uint32_t helpId;
    };
    // For the folder dialog the id goes from 5 to 16, the command is recorded with 16, and the id
    // returns to 5. The confirm dialog brings no id of its own, so its request carries the host's
    // 5.
    for (const Case& c : {Case{&folderDialog, 16}, Case{&stateDialog, 17}, Case{&pasteDialog, 57}, Case{&confirm, 5}}) {
        SCOPED_TRACE(c.helpId);
        host.asked.clear();
        c.dialog->show();
        QTest::keyClick(c.dialog, Qt::Key_F1);
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked.front(), std::make_pair(CContextHelp::kHelpCommand, c.helpId));
        EXPECT_EQ(host.id, 5u) << "the old id comes back";
        if (c.helpId != 5) {
            // With Shift held the key makes no second request, so the count stays at 1.
            QTest::keyClick(c.dialog, Qt::Key_F1, Qt::ShiftModifier);
            EXPECT_EQ(host.asked.size(), 1u);
        }
        c.dialog->hide();
    }
    // The host is a local of this test, so the pointer to it is cleared before it goes out of
    // scope.
    CContextHelp::SetHost(nullptr);
}

}  // namespace
