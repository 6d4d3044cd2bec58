// The main window's small commands offscreen through the running program:
// GoTo moves the focus into each pane (shown first when hidden), the
// toolbar context menu, the colour-depth warning, a font installed while
// the program runs, Help Contents and F1, and the keyboard map.
#include "ProgramFixture.h"

#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "ui/common/controls/CMagnifier.h"
#include "ui/common/controls/CVQFontComboBox.h"
#include "ui/common/controls/CVQToolbarFontCombo.h"
#include "ui/common/dialogs/CHelpWindow.h"
#include "ui/common/dialogs/CKeyMapDlg.h"
#include "ui/navigator/tree/CWorkspaceBar.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/statebrowser/CStateBrowser.h"
#include "ui/viewctl/preview/pane/CButtonPreviewWnd.h"
#include "ui/viewctl/preview/pane/CButtonPreview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace AppTest;

namespace {

class FrameCommandsTest : public ProgramFixture<> {
protected:
    // Null until help has first been opened, as qobject_cast passes a null pointer through. The F1
    // test relies on that to tell "never opened" from "hidden".
    CHelpWindow* Help() const { return qobject_cast<CHelpWindow*>(frame->HelpWindow()); }
};

TEST_F(FrameCommandsTest, GoToShowsEachPaneAndFocusesItsControl)
{
    Start();
    frame->show();
    struct Row {
        std::uint32_t command, pane;
        // A callable, not a pointer, because the right widget is known only after the command has
        // run: ActiveList() and the workspace's currentWidget() depend on the tab then chosen.
        std::function<QWidget*()> target;
        int propertiesTab;  // -1: no tab
    };
    // Five commands lead to three panes of their own kind of target, and the three property rows
    // share one pane with tabs 0, 1 and 2. Plain ID_VIEW_GOTO_PROPERTIES has -1, so its tab is
    // left unchecked.
    const std::vector<Row> rows = {
        {ID_VIEW_GOTO_WORKSPACE, ID_VIEW_WORKSPACE, [&] { return frame->WorkspaceBar()->Tabs()->currentWidget(); }, -1},
        {ID_VIEW_GOTO_PROPERTIES, ID_VIEW_PROPERTIES, [&] { return frame->PropertiesBar()->ActiveList(); }, -1},
        {ID_VIEW_GOTO_GENERAL_PROPERTIES, ID_VIEW_PROPERTIES, [&] { return frame->PropertiesBar()->ActiveList(); }, 0},
        {ID_VIEW_GOTO_PROGRAMMING_PROPERTIES, ID_VIEW_PROPERTIES, [&] { return frame->PropertiesBar()->ActiveList(); },
         1},
        {ID_VIEW_GOTO_STATE_PROPERTIES, ID_VIEW_PROPERTIES, [&] { return frame->PropertiesBar()->ActiveList(); }, 2},
        {ID_VIEW_GOTO_STATE_MANAGER, ID_VIEW_STATE_MANAGER, [&] { return frame->StateBrowser()->List(); }, -1},
        {ID_VIEW_GOTO_BUTTON_PREVIEW, ID_VIEW_BUTTON_PREVIEW, [&] { return frame->ButtonPreview()->Window(); }, -1},
        {ID_VIEW_GOTO_MAGNIFIER, ID_VIEW_MAGNIFIER, [&] { return frame->Magnifier()->Control(); }, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        QDockWidget* pane = frame->Pane(r.pane);
        ASSERT_NE(pane, nullptr);
        // Hidden first, so that the visibility checked below can only come from the command.
        pane->hide();
        ASSERT_TRUE(frame->RunCommand(r.command));
        EXPECT_TRUE(pane->isVisible()) << "a hidden pane is shown";
        // Asked for after the command: for ID_VIEW_GOTO_STATE_PROPERTIES tab 2 must be current
        // before ActiveList() can give that tab's list.
        QWidget* target = r.target();
        ASSERT_NE(target, nullptr);
        if (r.propertiesTab >= 0) EXPECT_EQ(frame->PropertiesBar()->Tabs()->currentIndex(), r.propertiesTab);
        // The control is its window's focus widget (the floating panes are
        // windows of their own).
        EXPECT_TRUE(QTest::qWaitFor([&] { return target->window()->focusWidget() == target; }, 2000));
        // The same command again, now with the pane already visible: a plain show/hide toggle
        // would pass the first run and fail here.
        ASSERT_TRUE(frame->RunCommand(r.command));
        EXPECT_TRUE(pane->isVisible()) << "GoTo never hides";
    }
}

TEST_F(FrameCommandsTest, TheToolbarMenuTogglesBarsPanesAndTheStatusBarAndComesOnTheEmptyPageArea)
{
    Start(false);
    frame->show();
    // The caller owns the menu that createPopupMenu() builds, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(frame->createPopupMenu());
    // Each entry carries its command id as the action's data. Separators have none to compare and
    // are left out.
    std::vector<std::uint32_t> ids;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) ids.push_back(a->data().toUInt());
    const std::vector<std::uint32_t> expected = {
        ID_VIEW_TOOLBAR, ID_VIEW_TOOLBARS_TRANSFER_TOOLBAR, ID_VIEW_TOOLBARS_VIEW_TOOLBAR,
        ID_VIEW_TOOLBARS_SELECTION_DRAWING_TOOLS, ID_VIEW_TOOLBARS_BUTTON_DISPLAY, ID_VIEW_TOOLBARS_ZOOM_TOOLBAR,
        ID_VIEW_TOOLBARS_DRAWING_TOOLBAR, ID_VIEW_TOOLBARS_ORDER_ASSIST_TOOLBAR,
        ID_VIEW_TOOLBARS_POSITION_ASSIST_TOOLBAR, ID_VIEW_TOOLBARS_SIZE_ASSIST_TOOLBAR, ID_VIEW_WORKSPACE,
        ID_VIEW_PROPERTIES, ID_VIEW_STATE_MANAGER, ID_VIEW_TRANSFER_STATUS, ID_VIEW_BUTTON_PREVIEW, ID_VIEW_MAGNIFIER,
        ID_VIEW_STATUS_BAR, ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS, ID_VIEW_MDI_PAGE_TABS,
        ID_VIEW_TOOLBARS_CUSTOMIZE};
    // Comparing the vectors checks the order and the number of entries as well as the ids.
    EXPECT_EQ(ids, expected);

    // Its entries are the View menu's own: checked by visibility, and they toggle.
    const auto entry = [&](std::uint32_t id) {
        // Looks through whatever menu holds at the time of the call, as it is captured by
        // reference; after the reset below the same lambda searches the new menu.
        for (QAction* a : menu->actions())
            if (a->data().toUInt() == id) return a;
        // The cast gives both returns the type QAction*, which the deduced return type of the
        // lambda needs.
        return static_cast<QAction*>(nullptr);
    };
    // The same pointer, not just an equal state: menu and View menu share one action, so their
    // check marks cannot drift apart.
    EXPECT_EQ(entry(ID_VIEW_WORKSPACE), frame->Command(ID_VIEW_WORKSPACE));
    EXPECT_TRUE(entry(ID_VIEW_WORKSPACE)->isChecked());
    EXPECT_FALSE(entry(ID_VIEW_MAGNIFIER)->isChecked());
    ASSERT_TRUE(frame->statusBar()->isVisible());
    EXPECT_TRUE(entry(ID_VIEW_STATUS_BAR)->isChecked());
    entry(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(frame->statusBar()->isVisible());
    // Built anew after the toggle, so the check mark read next is that of a freshly opened menu.
    menu.reset(frame->createPopupMenu());
    EXPECT_FALSE(entry(ID_VIEW_STATUS_BAR)->isChecked());
    entry(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(frame->statusBar()->isVisible());
    // Triggered twice, off and on, so the toolbar ends as visible as it began.
    entry(ID_VIEW_TOOLBARS_ZOOM_TOOLBAR)->trigger();
    EXPECT_FALSE(frame->ToolBar("Zoom")->isVisible());
    entry(ID_VIEW_TOOLBARS_ZOOM_TOOLBAR)->trigger();
    EXPECT_TRUE(frame->ToolBar("Zoom")->isVisible());

    // A right click on the empty page-window area shows the same menu.
    QWidget* area = frame->MdiArea()->viewport();
    // The event carries the point twice, in the viewport's coordinates and in the screen's, as a
    // real right click would.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), area->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(area, &click);
    // Counted before the menu is destroyed on the next line. With that one gone, the search by
    // name below cannot find it in place of the menu the click opened.
    const qsizetype entries = menu->actions().size();
    menu.reset();
    QMenu* shown = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Searched for on each poll, since the menu need not exist yet when sendEvent()
            // returns.
            shown = frame->findChild<QMenu*>(QStringLiteral("Menu 329"));
            return shown != nullptr && shown->isVisible();
        },
        2000));
    if (shown != nullptr) EXPECT_EQ(shown->actions().size(), entries);
    if (shown != nullptr) shown->close();
}

TEST_F(FrameCommandsTest, ADisplayOfAtMostEightBitsPerPixelIsWarnedAbout)
{
    Start(false);
    const std::string warning =
        "Ravlin5 requires display to be set to greater than 256 colors.\nPlease restore the color depth to prevent "
        "drawing issues.";
    struct Row {
        int bitsPerPixel;
        bool warned;
    };
    // The limit lies between 8 and 16: 8 bits give 2^8 = 256 colours, which is not "greater than
    // 256", so 8 still warns, while 16 gives 65536 and stays silent.
    for (const Row& r : {Row{8, true}, Row{4, true}, Row{16, false}, Row{24, false}, Row{32, false}}) {
        SCOPED_TRACE(r.bitsPerPixel);
        // Emptied for each row, so that the single message expected belongs to this depth and not
        // to the row before.
        prompt.messages.clear();
        frame->OnDisplayChange(r.bitsPerPixel);
        if (!r.warned) {
            EXPECT_TRUE(prompt.messages.empty());
            continue;
        }
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, warning);
        EXPECT_EQ(prompt.messages[0].style, MB_ICONWARNING);
    }
}

TEST_F(FrameCommandsTest, TheFontsReplacedNoticeShowsItsText)
{
    Start(false);
    EXPECT_EQ(frame->OnFontsReplacedMessage(), 1);
    ASSERT_EQ(prompt.messages.size(), 1u);
    // The whole text is compared, including the blank before each line break and the one at the
    // end.
    EXPECT_EQ(prompt.messages[0].text,
              "Ravlin5 has enocuntered one or more instances of a font that is no longer supported. \nThese instances "
              "have been replaced with an appropriate replacement font. \nPlease see the ReadMe.txt for more "
              "information. ");
    EXPECT_EQ(prompt.messages[0].style, MB_ICONINFORMATION);
}

// The font configuration compares modification times in whole seconds with
// its last look, and takes times in the future for a clock fault: a change
// is seen only once a second has passed.
void WaitForTheNextSecond() { QTest::qWait(1100); }

TEST_F(FrameCommandsTest, AFontInstalledWhileTheProgramRunsIsListedOnceTheWindowIsActiveAgain)
{
    // The user's font folder of this run, there before the fonts are first listed.
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    const std::string fonts = std::string(data) + "/fonts";
    std::filesystem::create_directories(fonts);
    // Set before Start(), so that the font cache written in this run goes to the fixture's folder.
    // The last argument replaces a value already set.
    setenv("XDG_CACHE_HOME", folder.File("cache").c_str(), 1);
    const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "no DejaVu Sans";
    Start(false);
    frame->show();
    // Reads the catalogue afresh on each call, so it can be polled while the fonts are being taken
    // in.
    const auto listed = [&](const std::string& path) {
        for (const CSystemFontInfo& record : dm->SystemFonts())
            if (record.path == path) return true;
        return false;
    };
    // The folder may be newer than a configuration another test of this
    // process loaded: taken in once, then nothing has changed.
    (void)frame->CheckInstalledFonts();
    ASSERT_FALSE(frame->CheckInstalledFonts()) << "nothing changed since";
    // Baselines for the catalogue and the font box, taken once nothing is pending. Later checks
    // compare only the change by one, so the two counts need not be equal.
    const std::size_t before = dm->SystemFonts().size();
    ASSERT_GT(before, 0u);
    const int boxBefore = frame->FontBox()->Combo()->count();

    const std::string added = fonts + "/AddedWhileRunning.ttf";
    // Puts the folder's new modification time into a later whole second than the last look.
    // Waiting 1100 ms is enough from any start: from 10.0 it ends at 11.1, from 10.95 at 12.05.
    WaitForTheNextSecond();
    std::filesystem::copy_file(source, added);
    // Another window is active, then the frame again: the fonts are taken in.
    QWidget other;
    // The frame must lose activation before it can gain it again; activating a window that is
    // already active would bring no change to react to.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The test does not call CheckInstalledFonts() here, so the listing must come from the
    // activation itself. It may follow a little later, hence the polling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(added); }, 5000));
    EXPECT_EQ(dm->SystemFonts().size(), before + 1);
    EXPECT_EQ(frame->FontBox()->Combo()->count(), boxBefore + 1) << "the font box lists the new file";
    EXPECT_FALSE(frame->CheckInstalledFonts()) << "taken in once";

    // Removed again: gone from the catalogue and the box.
    WaitForTheNextSecond();
    std::filesystem::remove(added);
    // This time the check is called directly, without a change of windows; true means that it
    // found a change and took it in.
    EXPECT_TRUE(frame->CheckInstalledFonts());
    EXPECT_FALSE(listed(added));
    EXPECT_EQ(dm->SystemFonts().size(), before);
    EXPECT_EQ(frame->FontBox()->Combo()->count(), boxBefore);
}

TEST_F(FrameCommandsTest, HelpContentsAndF1OpenTheShippedHelpAndF1WithAModifierDoesNothing)
{
    Start(false);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // These keys come before the plain F1: once help has been opened Help() stays non-null, and
    // the null check could no longer show that a key did nothing.
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(frame, Qt::Key_F1, modifier);
        EXPECT_EQ(Help(), nullptr) << "no help with " << modifier;
    }
    QTest::keyClick(frame, Qt::Key_F1);
    ASSERT_NE(Help(), nullptr);
    EXPECT_TRUE(Help()->isVisible());
    EXPECT_EQ(Help()->ShownTopic(), 129u) << "the main window's own topic";
    EXPECT_TRUE(Help()->ErrorText().isEmpty());

    // Hidden, so that being visible again below is the work of the Contents command.
    Help()->hide();
    ASSERT_TRUE(frame->Command(ID_HELP_CONTENTS)->isEnabled());
    frame->Command(ID_HELP_CONTENTS)->trigger();
    EXPECT_TRUE(Help()->isVisible());
    // The contents page counts as topic 0, whereas F1 on the main window gave 129.
    EXPECT_EQ(Help()->ShownTopic(), 0u);
    EXPECT_TRUE(Help()->Browser()->source().toLocalFile().endsWith(QStringLiteral("/Help/Ravlin5_Help.html")));
    EXPECT_EQ(Help()->Browser()->documentTitle(), QStringLiteral("Ravlin5 Help"));
    EXPECT_TRUE(Help()->Browser()->toPlainText().contains(QStringLiteral("Contents")));
    // A link to another place is not followed.
    const QUrl shown = Help()->Browser()->source();
    // Emitting the browser's signal stands in for a click on a link. Both a web address and a
    // local file outside the help folder must leave the shown page as it is.
    emit Help()->Browser()->anchorClicked(QUrl(QStringLiteral("https://example.invalid/")));
    emit Help()->Browser()->anchorClicked(QUrl::fromLocalFile(QStringLiteral("/etc/passwd")));
    EXPECT_EQ(Help()->Browser()->source(), shown);
}

TEST_F(FrameCommandsTest, EachHelpIdShowsThePageOfItsTopic)
{
    Start(false);
    struct Row {
        std::uint32_t helpId, topic;
        const char* title;
    };
    // Ids are mapped to topics before a page is chosen: 181 becomes topic 55 and shows
    // topic55.html, while 83 and 144 keep their number. 0x20000 + 375 is 131447 and becomes 60.
    const std::vector<Row> rows = {
        {0, 129, "The main window"},
        {107, 61, "Application"},
        {181, 55, "New Project Wizard - Step 1"},
        {236, 56, "New Project Wizard - Step 2"},
        {0x20000 + 375, 60, "Appearance"},
        {301, 7, "Animation Wizard - Assign Frames (Step 4 of 6)"},
        {83, 83, "Save as Different Panel Type"},
        {144, 144, "Edit Event Actions"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.helpId);
        frame->ShowHelpTopic(r.helpId);
        ASSERT_NE(Help(), nullptr);
        EXPECT_EQ(Help()->ShownTopic(), r.topic);
        EXPECT_TRUE(Help()->ErrorText().isEmpty());
        EXPECT_TRUE(Help()->Browser()->source().toLocalFile().endsWith(QStringLiteral("/Help/topic%1.html").arg(r.topic)));
        EXPECT_EQ(Help()->Browser()->documentTitle(), QString::fromLatin1(r.title));
    }
    // A topic without a page: the contents.
    frame->ShowHelpTopic(4242);
    // The topic asked for is still reported although the contents page stands in for it, so
    // ShownTopic() alone does not tell which page is on view.
    EXPECT_EQ(Help()->ShownTopic(), 4242u);
    EXPECT_TRUE(Help()->Browser()->source().toLocalFile().endsWith(QStringLiteral("/Help/Ravlin5_Help.html")));

    // The help ids the program's windows and dialogs carry: each has its page.
    const QString helpFile = QCoreApplication::applicationDirPath() + QStringLiteral("/Help/Ravlin5_Help.html");
    // Each id goes through HelpTopicOf() first, so for 181 the file looked for is that of topic
    // 55, and for 0 that of topic 129.
    for (std::uint32_t id : {0u,   1u,   2u,   3u,   6u,   7u,   8u,   9u,   10u,  11u,  16u,  17u,  18u,  19u,
                             24u,  27u,  38u,  52u,  54u,  57u,  59u,  60u,  61u,  62u,  63u,  65u,  68u,  73u,
                             78u,  79u,  80u,  82u,  83u,  85u,  93u,  105u, 106u, 110u, 141u, 144u, 149u, 161u,
                             162u, 163u, 164u, 167u, 181u, 236u, 37u,  46u,  47u,  166u})
        EXPECT_TRUE(QFileInfo(CHelpWindow::TopicFile(helpFile, CMainFrame::HelpTopicOf(id))).isFile()) << id;

    // The contents link every page, and each page links back.
    QFile contents(helpFile);
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(contents.readAll());
    // The entries are bare file names, as the links in the contents are. The pattern leaves out
    // the contents page itself.
    const QStringList pages = QDir(QFileInfo(helpFile).absolutePath()).entryList({QStringLiteral("topic*.html")});
    // Without a lower bound an empty folder would pass, as the loop below would have nothing to
    // check.
    EXPECT_GE(pages.size(), 40);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("href=\"%1\"").arg(page)));
    }
    frame->ShowHelpContents();
    // A relative link within the help folder is followed, unlike the two outside links in the F1
    // test.
    emit Help()->Browser()->anchorClicked(QUrl(QStringLiteral("topic93.html")));
    EXPECT_EQ(Help()->Browser()->documentTitle(), QStringLiteral("Workspace"));
    emit Help()->Browser()->anchorClicked(QUrl(QStringLiteral("Ravlin5_Help.html")));
    EXPECT_EQ(Help()->Browser()->documentTitle(), QStringLiteral("Ravlin5 Help"));
}

TEST(HelpTopics, DialogsWithPagesOfTheirOwnMapToThemAndTheRestKeepTheirNumber)
{
    struct Row {
        std::uint32_t helpId, topic;
    };
    // HelpTopicOf() is static, so no program has to be started. 215, 83 and 97 come back
    // unchanged, 107 becomes 61, and 0 becomes the main window's 129.
    for (const Row& r : {Row{107, 61}, Row{181, 55}, Row{215, 215}, Row{301, 7}, Row{415, 63}, Row{0x20000 + 343, 69},
                         Row{83, 83}, Row{97, 97}, Row{0, 129}}) {
        SCOPED_TRACE(r.helpId);
        EXPECT_EQ(CMainFrame::HelpTopicOf(r.helpId), r.topic);
    }
}

TEST(HelpWindow, AMissingHelpFileSaysSo)
{
    // A window of its own, without a frame: the failure has to show both in the return value and
    // in an error text that names the path tried.
    CHelpWindow window;
    EXPECT_FALSE(window.ShowContents(QStringLiteral("/nonexistent/Help/Ravlin5_Help.html")));
    EXPECT_TRUE(window.ErrorText().contains(QStringLiteral("/nonexistent/Help/Ravlin5_Help.html")));
}

TEST_F(FrameCommandsTest, TheKeyboardMapListsTheCommandsWithTheirKeysByMenu)
{
    Start(false);
    bool ran = false;
    // Queued before the command runs, because RunCommand() does not return while the modal dialog
    // is open. The dialog's own event loop fires the timer, and the locals captured by reference
    // are still alive then.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CKeyMapDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Keyboard Map"));
        EXPECT_TRUE(dialog->PrintButton()->isVisibleTo(dialog)) << "printing allowed";
        QComboBox* categories = dialog->Categories();
        EXPECT_EQ(categories->itemText(0), QStringLiteral("All Commands"));
        // findText() gives -1 for a missing entry and index 0 is "All Commands", so at least 1
        // means the menu is present as a category of its own.
        for (const char* menu : {"File", "Edit", "View", "Help"})
            EXPECT_GE(categories->findText(QString::fromLatin1(menu)), 1) << menu;
        // Reads the table as it is now, so after a change of category it finds only the rows still
        // listed; -1 means not listed.
        const auto rowOf = [&](const QString& command) {
            QTableWidget* table = dialog->Table();
            for (int r = 0; r < table->rowCount(); ++r)
                if (table->item(r, 0)->text() == command) return r;
            return -1;
        };
        const int save = rowOf(QStringLiteral("Save"));
        ASSERT_GE(save, 0);
        // Both sides are in the platform's native notation, so the check does not depend on how
        // Ctrl is written there.
        EXPECT_EQ(dialog->Table()->item(save, 1)->text(), QKeySequence(QStringLiteral("Ctrl+S")).toString(QKeySequence::NativeText));
        // In action texts a single ampersand marks the access key and a doubled one stands for the
        // character itself, so exactly one must be left in the listed name.
        EXPECT_GE(rowOf(QStringLiteral("Find & Replace...")), 0) << "a doubled ampersand stays";
        // Taken while all commands are listed, as the measure for the shorter Help list.
        const int all = dialog->Table()->rowCount();
        categories->setCurrentIndex(categories->findText(QStringLiteral("Help")));
        EXPECT_LT(dialog->Table()->rowCount(), all);
        EXPECT_GE(rowOf(QStringLiteral("Keyboard Map...")), 0);
        EXPECT_EQ(rowOf(QStringLiteral("Save")), -1);
        dialog->CopyToClipboard();
        const QString copied = QApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith(QStringLiteral("Command\tKeys\tDescription\n")));
        EXPECT_TRUE(copied.contains(QStringLiteral("Keyboard Map...\t")));
        // Closes the dialog, which lets the RunCommand() call below return.
        dialog->accept();
    });
    ASSERT_TRUE(frame->Command(ID_HELP_KEYBOARD_MAP)->isEnabled());
    ASSERT_TRUE(frame->RunCommand(ID_HELP_KEYBOARD_MAP));
    // Without this the test could pass with none of the dialog checks made, if the timer found no
    // keyboard map open.
    EXPECT_TRUE(ran);
}

}  // namespace
