// The toolbar machinery through the running program: Dock All Floating
// Windows puts floating toolbars and panes back where the start-up layout
// has them; Customize adds and removes commands, makes, renames, hides and
// deletes user toolbars and resets a toolbar; the customise button of each
// toolbar shows or hides single buttons.
#include "ProgramFixture.h"

#include "ModalScript.h"

#include "app/CToolbarCustomizeDlg.h"
#include "app/MenuCommandIds.h"
#include "ui/common/controls/CMagnifier.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace AppTest;

namespace {

// Runs the main window's toolbar and pane commands and checks the result on the Qt widgets
// themselves. A test starts the program, shows the frame where positions matter, and then acts
// through commands, through the customise menus or through the modal Customize dialog, whose steps
// are passed to WithModal as a function. The last test stops and starts the program to see what
// was saved. Pointers to bars and commands belong to one run, so they are looked up again after a
// restart.
class ToolbarCustomizeTest : public ProgramFixture<> {
protected:
    // The positions compared in these tests need a laid-out window, so this waits until the frame
    // is exposed. It must follow Start, which provides the frame.
    void ShowFrame()
    {
        frame->resize(1400, 900);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    // Floats a toolbar as a drag out of its dock would: a tool window of its own.
    static void Float(QToolBar* bar)
    {
        // Changing the window flags hides a widget in Qt, so the show() below is needed to have
        // the bar visible again.
        bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        bar->move(300, 300);
        bar->show();
        ASSERT_TRUE(bar->isFloating());
    }
    QToolBar* Bar(const char* title) const { return frame->ToolBar(title); }
    // Refreshes the command states first, as the enabled flag of an action may be out of date
    // otherwise. An id without a command counts as disabled.
    bool Enabled(std::uint32_t id)
    {
        frame->UpdateCommandStates();
        return frame->Command(id) != nullptr && frame->Command(id)->isEnabled();
    }
    // Compares the whole text and gives -1 when there is no such row, which the tests also use to
    // check that an entry is absent.
    static int RowOf(QListWidget* list, const QString& text)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) return i;
        return -1;
    }
};

// Floats two toolbars and three panes and leaves the Transfer toolbar docked as the reference for
// positions. The Magnifier covers the remaining case of a pane that floats while hidden.
TEST_F(ToolbarCustomizeTest, DockAllPutsFloatingToolbarsAndPanesBackInTheStartUpLayout)
{
    Start(false);
    ShowFrame();
    QToolBar* view = Bar("View");
    QToolBar* transfer = Bar("Transfer");
    QToolBar* drawing = Bar("Drawing tools");
    Float(view);
    Float(drawing);
    QDockWidget* workspace = frame->Pane(ID_VIEW_WORKSPACE);
    QDockWidget* properties = frame->Pane(ID_VIEW_PROPERTIES);
    QDockWidget* stateManager = frame->Pane(ID_VIEW_STATE_MANAGER);
    QDockWidget* magnifier = frame->Pane(ID_VIEW_MAGNIFIER);
    workspace->setFloating(true);
    properties->setFloating(true);
    // Shown before it floats, so the test can check that it is still visible once docked.
    stateManager->show();
    stateManager->setFloating(true);
    ASSERT_TRUE(magnifier->isFloating()) << "starts floating, hidden";
    ASSERT_TRUE(magnifier->isHidden());

    ASSERT_TRUE(Enabled(ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS));
    frame->Command(ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS)->trigger();
    // Gives the layout time to settle before positions are read.
    QTest::qWait(50);

    for (QToolBar* bar : {view, drawing}) {
        SCOPED_TRACE(bar->windowTitle().toStdString());
        EXPECT_FALSE(bar->isFloating());
        EXPECT_EQ(frame->toolBarArea(bar), Qt::TopToolBarArea);
        EXPECT_TRUE(bar->isVisible());
    }
    // The View toolbar is back left of the Transfer toolbar, on its line.
    EXPECT_EQ(view->y(), transfer->y());
    // The same height places both bars on one line, and this edge comparison gives their order
    // without depending on pixel widths.
    EXPECT_LT(view->geometry().right(), transfer->geometry().left());
    // The Drawing tools toolbar has its own line between the Selection row
    // and the assist tools.
    EXPECT_GT(drawing->y(), Bar("Selection/Drawing Tools")->y());
    // The bar has to be strictly below the Selection row and strictly above the Order tools; a bar
    // sharing a line with either would fail.
    EXPECT_LT(drawing->y(), Bar("Order Assist Tools")->y());
    EXPECT_NE(drawing->y(), Bar("Size Assist Tools")->y());

    // The panes: docked where they start, shown or hidden as they were.
    for (QDockWidget* pane : {workspace, properties, stateManager, magnifier}) {
        SCOPED_TRACE(pane->windowTitle().toStdString());
        // The hidden Magnifier is docked as well, so it would appear in its dock area when shown.
        EXPECT_FALSE(pane->isFloating());
    }
    EXPECT_EQ(frame->dockWidgetArea(workspace), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(properties), Qt::LeftDockWidgetArea);
    EXPECT_LT(workspace->y(), properties->y()) << "Properties below the Workspace";
    EXPECT_EQ(frame->dockWidgetArea(stateManager), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(stateManager->isVisible());
    EXPECT_TRUE(magnifier->isHidden()) << "a hidden pane stays hidden";

    // Nothing floating: nothing moves.
    const QRect before = view->geometry();
    frame->Command(ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS)->trigger();
    QTest::qWait(20);
    EXPECT_EQ(view->geometry(), before);
}


// The Button Preview and the Magnifier shown floating and docked by Dock All
// share the right column: the Magnifier asks for its default size there and
// is not left with its title alone.
TEST_F(ToolbarCustomizeTest, DockAllLeavesTheMagnifierRoomBesideTheButtonPreview)
{
    Start();
    ShowFrame();
    // Both panes are opened by their commands and come up floating, the state that Dock All is
    // meant to handle here.
    for (std::uint32_t id : {ID_VIEW_BUTTON_PREVIEW, ID_VIEW_MAGNIFIER}) ASSERT_TRUE(frame->RunCommand(id));
    QDockWidget* preview = frame->Pane(ID_VIEW_BUTTON_PREVIEW);
    QDockWidget* magnifier = frame->Pane(ID_VIEW_MAGNIFIER);
    ASSERT_TRUE(preview->isFloating() && magnifier->isFloating());
    frame->Command(ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS)->trigger();
    QTest::qWait(50);
    ASSERT_EQ(frame->dockWidgetArea(magnifier), Qt::RightDockWidgetArea);
    ASSERT_EQ(frame->dockWidgetArea(preview), Qt::RightDockWidgetArea);
    EXPECT_TRUE(magnifier->isVisible());
    // Half the default height is enough to pass, because two panes share the column and the exact
    // split is not fixed. A pane squeezed down to its title would fail.
    EXPECT_GE(frame->Magnifier()->Control()->height(), Ravlin5::CMagnifierCtrl::kDefaultHeight / 2);
    EXPECT_GT(preview->widget()->height(), 0);
}
// Follows one user toolbar through its life: made, filled, renamed, hidden, shown by its command,
// floated, docked and deleted. The Main toolbar serves as the built-in counterpart for remove and
// reset.
TEST_F(ToolbarCustomizeTest, CustomizeListsTheMenusAsCategoriesAndEditsToolbars)
{
    Start(false);
    ShowFrame();
    std::vector<QString> names = {QStringLiteral("Mine"), QStringLiteral("Renamed")};
    // Stands in for the prompt that asks for a toolbar name. New takes "Mine" and Rename takes
    // "Renamed"; a further request would get false and no name. The function refers to the local
    // list of names, which has to live as long as it is used.
    frame->SetToolBarNameEntry([&](const QString&, QString* name) {
        if (names.empty()) return false;
        *name = names.front();
        names.erase(names.begin());
        return true;
    });
    QToolBar* main = Bar("Main");
    // Kept in order, to compare with the toolbar after its reset.
    const QList<QAction*> mainButtons = frame->ToolBarButtons(main);
    QAction* save = frame->Command(ID_FILE_SAVE);
    ASSERT_TRUE(mainButtons.contains(save));
    ASSERT_EQ(frame->UserToolBar(0), nullptr);
    EXPECT_FALSE(Enabled(ID_USER_TOOLBAR_FIRST)) << "no user toolbar yet";

    ASSERT_TRUE(Enabled(ID_VIEW_TOOLBARS_CUSTOMIZE));
    // The first function opens the dialog and the second works on it while it is open. The result
    // is asserted afterwards, since without a dialog none of the checks inside would have run and
    // the test would pass unnoticed.
    const bool ran = WithModal<CToolbarCustomizeDlg>(
        [&] { frame->Command(ID_VIEW_TOOLBARS_CUSTOMIZE)->trigger(); },
        [&](CToolbarCustomizeDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Customize"));
            // The menus, then the extra categories and all commands.
            QListWidget* categories = dialog.Categories();
            for (const char* name : {"File", "Edit", "View", "Transfer", "Help", "GoTo", "Magnifier", "All Commands"})
                EXPECT_GE(RowOf(categories, QString::fromLatin1(name)), 0) << name;
            // Also shows that the extra categories come after those of the menus.
            EXPECT_LT(RowOf(categories, QStringLiteral("Help")), RowOf(categories, QStringLiteral("GoTo")));
            categories->setCurrentRow(RowOf(categories, QStringLiteral("GoTo")));
            // This count and the next are those of the commands in the category, so a command
            // added there changes them.
            EXPECT_EQ(dialog.Commands()->count(), 8);
            categories->setCurrentRow(RowOf(categories, QStringLiteral("Magnifier")));
            EXPECT_EQ(dialog.Commands()->count(), 7);
            EXPECT_EQ(dialog.Commands()->item(0)->text(), QStringLiteral("2x"));
            // Dock All waits while the bars are edited.
            EXPECT_TRUE(frame->IsLayoutSuspended());
            // Read while the dialog is open; the layout is suspended for that time and released
            // when the dialog closes.
            EXPECT_FALSE(Enabled(ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS));
            // Built-in toolbars can be reset, not renamed or deleted.
            dialog.ToolBarList()->setCurrentRow(RowOf(dialog.ToolBarList(), QStringLiteral("Main")));
            EXPECT_TRUE(dialog.ResetButton()->isEnabled());
            EXPECT_FALSE(dialog.RenameButton()->isEnabled());
            EXPECT_FALSE(dialog.DeleteButton()->isEnabled());

            // A new user toolbar with Save on it.
            dialog.NewButton()->click();
            QToolBar* mine = frame->UserToolBar(0);
            ASSERT_NE(mine, nullptr);
            EXPECT_EQ(mine->windowTitle(), QStringLiteral("Mine"));
            // The new toolbar becomes the target of Add at once, so the steps below need not
            // choose it.
            EXPECT_EQ(dialog.TargetToolBar()->currentText(), QStringLiteral("Mine"));
            // That Rename is enabled shows the new toolbar is also the current row of the toolbar
            // list, which the rename below relies on.
            EXPECT_TRUE(dialog.RenameButton()->isEnabled());
            categories->setCurrentRow(RowOf(categories, QStringLiteral("File")));
            dialog.Commands()->setCurrentRow(RowOf(dialog.Commands(), QStringLiteral("Save")));
            ASSERT_TRUE(dialog.AddButton()->isEnabled());
            dialog.AddButton()->click();
            // Comparing the action itself shows that the toolbar holds the existing Save command
            // and not a copy.
            EXPECT_EQ(frame->ToolBarButtons(mine), QList<QAction*>{save});
            EXPECT_FALSE(dialog.AddButton()->isEnabled()) << "once per toolbar";
            EXPECT_EQ(dialog.ToolBarButtons()->count(), 1);
            dialog.RenameButton()->click();
            EXPECT_EQ(mine->windowTitle(), QStringLiteral("Renamed"));
            // Unchecked: hidden.
            const int row = RowOf(dialog.ToolBarList(), QStringLiteral("Renamed"));
            ASSERT_GE(row, 0);
            // Changing the check mark acts at once, without the dialog being closed.
            dialog.ToolBarList()->item(row)->setCheckState(Qt::Unchecked);
            EXPECT_TRUE(mine->isHidden());

            // Save taken off the Main toolbar, then the toolbar reset.
            dialog.TargetToolBar()->setCurrentIndex(dialog.TargetToolBar()->findText(QStringLiteral("Main")));
            dialog.ToolBarButtons()->setCurrentRow(RowOf(dialog.ToolBarButtons(), QStringLiteral("Save")));
            dialog.RemoveButton()->click();
            EXPECT_FALSE(frame->ToolBarButtons(main).contains(save));
            EXPECT_TRUE(frame->Command(ID_FILE_SAVE) == save) << "the command stays";
            dialog.ToolBarList()->setCurrentRow(RowOf(dialog.ToolBarList(), QStringLiteral("Main")));
            dialog.ResetButton()->click();
            // Compares the full lists, so Save has to return to its old position and not merely to
            // the toolbar.
            EXPECT_EQ(frame->ToolBarButtons(main), mainButtons);
            // The Help button does nothing; the dialog stays.
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&Help")) b->click();
            EXPECT_TRUE(dialog.isVisible());
        });
    ASSERT_TRUE(ran);
    EXPECT_FALSE(frame->IsLayoutSuspended());

    // The user toolbar's command shows and hides it; checked while shown.
    QToolBar* mine = frame->UserToolBar(0);
    ASSERT_NE(mine, nullptr);
    QAction* toggle = frame->Command(ID_USER_TOOLBAR_FIRST);
    ASSERT_TRUE(Enabled(ID_USER_TOOLBAR_FIRST));
    // Unchecked because the toolbar was hidden in the dialog, so running the command below shows
    // it.
    EXPECT_FALSE(toggle->isChecked());
    ASSERT_TRUE(frame->RunCommand(ID_USER_TOOLBAR_FIRST));
    EXPECT_TRUE(mine->isVisible());
    // The check mark follows the toolbar when the command states are refreshed, so this comes
    // before it is read.
    frame->UpdateCommandStates();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(Enabled(ID_USER_TOOLBAR_FIRST + 1)) << "only the one that exists";
    // The toolbar menu lists it by its name after the frame's own toolbars.
    {
        // createPopupMenu hands the menu to its caller, so the unique_ptr deletes it at the end of
        // this block.
        std::unique_ptr<QMenu> menu(frame->createPopupMenu());
        const QList<QAction*> entries = menu->actions();
        const auto at = std::find(entries.begin(), entries.end(), toggle);
        ASSERT_NE(at, entries.end());
        EXPECT_EQ(toggle->text(), QStringLiteral("Renamed"));
        // The entry before it is the Size Assist Tools toolbar, which places the user toolbar
        // directly after that one.
        EXPECT_EQ(*(at - 1), frame->Command(ID_VIEW_TOOLBARS_SIZE_ASSIST_TOOLBAR));
    }
    // A floating user toolbar is docked by Dock All too.
    Float(mine);
    // Triggered after the dialog has closed, because the command is disabled while the dialog is
    // open.
    frame->Command(ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS)->trigger();
    EXPECT_FALSE(mine->isFloating());
    EXPECT_EQ(frame->toolBarArea(mine), Qt::TopToolBarArea);

    // Deleted: gone, and its command disabled.
    ASSERT_TRUE(WithModal<CToolbarCustomizeDlg>(
        [&] { frame->Command(ID_VIEW_TOOLBARS_CUSTOMIZE)->trigger(); },
        [&](CToolbarCustomizeDlg& dialog) {
            // Delete acts on the current row, so the toolbar is selected first.
            dialog.ToolBarList()->setCurrentRow(RowOf(dialog.ToolBarList(), QStringLiteral("Renamed")));
            dialog.DeleteButton()->click();
            EXPECT_EQ(RowOf(dialog.ToolBarList(), QStringLiteral("Renamed")), -1);
        }));
    EXPECT_EQ(frame->UserToolBar(0), nullptr);
    EXPECT_FALSE(Enabled(ID_USER_TOOLBAR_FIRST));

    // Ten user toolbars at most.
    for (int i = 0; i < CMainFrame::kUserToolBarCount; ++i)
        EXPECT_NE(frame->NewUserToolBar(QStringLiteral("T%1").arg(i)), nullptr);
    // The deletion above freed the first place, so the loop can fill all of them. One more request
    // gives null and makes no toolbar.
    EXPECT_EQ(frame->NewUserToolBar(QStringLiteral("One too many")), nullptr);
}

// Hides and shows a button through the customise menu of the Transfer toolbar, then removes
// another directly and resets the bar. Both ways must end with the action list the bar started
// with.
TEST_F(ToolbarCustomizeTest, EachToolbarsCustomiseButtonHidesAndShowsItsButtonsInPlace)
{
    Start(false);
    ShowFrame();
    for (const char* title : {"Main", "Selection/Drawing Tools", "Button Display", "Drawing tools", "Order Assist Tools",
                              "Position Assist Tools", "Size Assist Tools", "Zoom", "View", "Transfer"}) {
        SCOPED_TRACE(title);
        QToolButton* button = frame->CustomizeButton(Bar(title));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->text().isEmpty());
        // The last thing on the toolbar.
        EXPECT_EQ(Bar(title)->widgetForAction(Bar(title)->actions().back()), button);
    }
    EXPECT_NE(frame->CustomizeButton(frame->menuBar()), nullptr);
    EXPECT_EQ(frame->findChild<QToolBar*>(QStringLiteral("ToolBar DrawDropDown"))->findChild<QToolButton*>(
                  QStringLiteral("CustomizeButton")),
              nullptr)
        << "the draw drop-down has none";

    QToolBar* transfer = Bar("Transfer");
    // Holds all actions of the bar in order, including the one of its customise button, so an
    // equal list later proves the place as well as the presence.
    const QList<QAction*> before = transfer->actions();
    QMenu* menu = frame->CustomizeButton(transfer)->menu();
    ASSERT_NE(menu, nullptr);
    const auto entry = [&](const QString& text) -> QAction* {
        // Sends the signal that precedes opening the menu, so its entries are brought up to date
        // without a menu appearing on the screen.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->menu() != nullptr && a->text() == QStringLiteral("&Add or Remove Buttons"))
                for (QAction* e : a->menu()->actions())
                    if (e->text() == text) return e;
        return nullptr;
    };
    QAction* send = entry(QStringLiteral("Send to Panel..."));
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(send->isChecked());
    // Changing the check mark is enough to take the button off the bar; the entry does not have to
    // be triggered.
    send->setChecked(false);
    QAction* sendCommand = frame->Command(ID_TRANSFER_SEND_TO_PANEL);
    EXPECT_FALSE(transfer->actions().contains(sendCommand));
    // Looked up again instead of reusing the old pointer, because entry signals the menu anew and
    // its actions may be replaced.
    send = entry(QStringLiteral("Send to Panel..."));
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isChecked());
    send->setChecked(true);
    EXPECT_EQ(transfer->actions(), before) << "back at its own place";

    // Reset Toolbar, and Customize... from the same menu.
    frame->ToolBarButtons(transfer);
    // Taken off with Qt's own call and not through the menu, so the reset is tested on a change
    // the customise menu did not make.
    transfer->removeAction(frame->Command(ID_TRANSFER_CONNECT));
    QAction* reset = entry(QStringLiteral("&Reset Toolbar"));
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    EXPECT_EQ(transfer->actions(), before);
    // Customize... is a direct entry of this menu, while entry searches the submenu of buttons, so
    // it is looked for separately.
    emit menu->aboutToShow();
    QAction* customize = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("&Customize...")) customize = a;
    ASSERT_NE(customize, nullptr);
    // The script does nothing; a true result is enough to show that the dialog came up.
    EXPECT_TRUE(WithModal<CToolbarCustomizeDlg>([&] { customize->trigger(); }, [](CToolbarCustomizeDlg&) {}));
}

// Spans three runs of the program: the first makes the changes, the second finds them and undoes
// them, and the third checks that the deleted toolbar stays away.
TEST_F(ToolbarCustomizeTest, TheCustomisationComesBackInTheNextRun)
{
    Start(false);
    QToolBar* transfer = Bar("Transfer");
    QAction* connect = frame->Command(ID_TRANSFER_CONNECT);
    QAction* save = frame->Command(ID_FILE_SAVE);
    transfer->removeAction(connect);
    QToolBar* mine = frame->NewUserToolBar(QStringLiteral("Mine"));
    ASSERT_NE(mine, nullptr);
    frame->AddToolBarButton(mine, save);
    const QList<QAction*> transferButtons = frame->ToolBarButtons(transfer);
    // The frame is closed as a user would close it, and has to accept, before the program is
    // stopped.
    EXPECT_TRUE(frame->close());
    Stop();

    Start(false);
    const auto ids = [](const QList<QAction*>& actions) {
        std::vector<std::uint32_t> out;
        for (QAction* a : actions) out.push_back(a->data().toUInt());
        return out;
    };
    EXPECT_EQ(ids(frame->ToolBarButtons(Bar("Transfer"))), ids(transferButtons));
    // Both the toolbar and the command are fetched from the new frame, since those of the first
    // run are gone.
    EXPECT_FALSE(frame->ToolBarButtons(Bar("Transfer")).contains(frame->Command(ID_TRANSFER_CONNECT)));
    ASSERT_NE(frame->UserToolBar(0), nullptr);
    EXPECT_EQ(frame->UserToolBar(0)->windowTitle(), QStringLiteral("Mine"));
    // The user toolbar returns to the first place with its name and its single button.
    EXPECT_EQ(frame->ToolBarButtons(frame->UserToolBar(0)), QList<QAction*>{frame->Command(ID_FILE_SAVE)});
    // The customise button stays last, and a reset brings the buttons back.
    EXPECT_EQ(Bar("Transfer")->widgetForAction(Bar("Transfer")->actions().back()),
              frame->CustomizeButton(Bar("Transfer")));
    // The reset restores the built-in buttons and not those saved by the last run, so the removed
    // Connect command is back.
    frame->ResetToolBar(Bar("Transfer"));
    EXPECT_TRUE(frame->ToolBarButtons(Bar("Transfer")).contains(frame->Command(ID_TRANSFER_CONNECT)));

    // Deleted, it stays away in the run after.
    frame->DeleteUserToolBar(frame->UserToolBar(0));
    // The deletion is carried over by another full close and start, as the changes of the first
    // run were.
    EXPECT_TRUE(frame->close());
    Stop();
    Start(false);
    EXPECT_EQ(frame->UserToolBar(0), nullptr);
}

}  // namespace
