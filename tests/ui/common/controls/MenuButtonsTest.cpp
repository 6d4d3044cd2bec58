// The menu and split buttons, the property sheet control and the docking
// pane base, offscreen: a chosen command reaches the parent as a click,
// dismissing chooses nothing, an empty split button is a plain button.
#include "ui/common/controls/CMenuButton.h"
#include "ui/common/controls/CRVLPropertyPage.h"
#include "ui/common/controls/CRVLPropertySheetCtrl.h"
#include "ui/common/controls/CSplitBtn.h"
#include "ui/common/controls/CVQDockingControlBar.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Works on the popup menu once it is open: picks the action with the
// command, or closes the menu (command 0).
void AnswerMenu(int command, bool* opened)
{
    // The timer must be set before the click or key that opens the menu, because that call returns
    // only after the menu has closed. The menu's own event loop then runs this answer. The flag is
    // written through a pointer, so it has to live until the timer has fired.
    QTimer::singleShot(0, [command, opened] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup open the flag stays false, which is how the tests prove that a click
        // opened nothing.
        if (menu == nullptr) return;
        *opened = true;
        for (QAction* a : menu->actions())
            if (command != 0 && a->data().toInt() == command) {
                menu->setActiveAction(a);
                // The action is chosen by keyboard, as a user would do it, so the menu closes
                // itself and reports the choice along its normal path.
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // Reached for command 0 and also when no action carries the wanted command, so the blocked
        // click returns in either case.
        menu->close();
    });
}

// A parent window with a click counter. Buttons made as children of the parent are deleted with
// it, which is why the tests create them with new and never delete them.
struct ButtonHost {
    QWidget parent;
    int clicks = 0;
    ButtonHost() { parent.resize(300, 100); }
    void Count(QAbstractButton* b)
    {
        // The parent is the context of the connection, so the connection ends when the parent is
        // destroyed. The lambda holds this, so the host must stay where it is.
        QObject::connect(b, &QAbstractButton::clicked, &parent, [this] { ++clicks; });
    }
};

}  // namespace

TEST(MenuButtonTest, AChosenCommandIsAClickAndDismissingChoosesNothing)
{
    ButtonHost host;
    auto* button = new CMenuButton(&host.parent);
    button->setGeometry(10, 10, 100, 24);
    host.Count(button);
    host.parent.show();
    // No menu: a click does nothing at all.
    QTest::mouseClick(button, Qt::LeftButton);
    // Lets queued events run first; without this a click delivered late would escape the check for
    // 0.
    QApplication::processEvents();
    EXPECT_EQ(host.clicks, 0);
    EXPECT_EQ(button->GetChosenCommand(), 0);

    QMenu menu;
    menu.addAction(QStringLiteral("Color Grid"))->setData(1);
    menu.addAction(QStringLiteral("Details"))->setData(2);
    button->SetMenu(&menu);
    bool opened = false;
    AnswerMenu(2, &opened);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(button->GetChosenCommand(), 2);
    // Choosing an entry gives exactly one click. The mouse press that opened the menu adds none of
    // its own.
    EXPECT_EQ(host.clicks, 1);
    EXPECT_FALSE(button->IsMenuShowing());

    opened = false;
    AnswerMenu(0, &opened);
    QTest::keyClick(button, Qt::Key_Down);
    EXPECT_TRUE(opened);
    // Dismissing the menu sets the command back from 2 to 0, so an old choice cannot be taken for
    // a new one.
    EXPECT_EQ(button->GetChosenCommand(), 0);
    EXPECT_EQ(host.clicks, 1);
    // Space opens it too.
    opened = false;
    AnswerMenu(1, &opened);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(button->GetChosenCommand(), 1);
    EXPECT_EQ(host.clicks, 2);
}

TEST(SplitBtnTest, TheRightSixteenPixelsOpenTheMenuAndTheRestClicks)
{
    ButtonHost host;
    auto* button = new CSplitBtn(&host.parent);
    button->setText(QStringLiteral("&Edit"));
    button->setGeometry(10, 10, 120, 26);
    host.Count(button);
    host.parent.show();
    // The button is 120 wide, so the drop part covers x = 104 to 119. The point at 115 lies inside
    // it and the point at 20 well outside.
    const QPoint right(120 - 5, 13), left(20, 13);
    // Never filled: the right edge is part of a plain button.
    EXPECT_FALSE(button->HitTestDropPart(right));
    // Sized to its content, the button has room for its arrow.
    const QSize plain = QPushButton(button->text()).sizeHint();
    EXPECT_EQ(button->SizeToContent(true).width(), plain.width() + CMenuButton::kArrowWidth);
    // SizeToContent(true) only reports the size; the button keeps the width it was given.
    EXPECT_EQ(button->width(), 120);
    bool opened = false;
    AnswerMenu(0, &opened);
    QTest::mouseClick(button, Qt::LeftButton, {}, right);
    // No menu opened, so the timer of AnswerMenu is still waiting. Running it here keeps it from
    // answering the next menu.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(host.clicks, 1);

    EXPECT_EQ(button->AddMenuItem(101, QStringLiteral("Paint"), CSplitBtn::kEnabled), 1);
    EXPECT_EQ(button->AddMenuItem(102, QStringLiteral("Viewer"), CSplitBtn::kEnabled), 1);
    // The entry is named by its command 101 here, not by its position, as false says.
    EXPECT_EQ(button->SetDefaultMenuItem(101, false), 1);
    EXPECT_EQ(button->GetMenu()->defaultAction()->data().toInt(), 101);
    EXPECT_TRUE(button->IsMenuUsed());
    EXPECT_TRUE(button->HitTestDropPart(right));
    // Checks the edge exactly: x = 104 is the first pixel of the drop part and x = 103 the last of
    // the plain part.
    EXPECT_TRUE(button->HitTestDropPart(QPoint(120 - 16, 13)));
    EXPECT_FALSE(button->HitTestDropPart(QPoint(120 - 17, 13)));

    opened = false;
    AnswerMenu(102, &opened);
    QTest::mouseClick(button, Qt::LeftButton, {}, right);
    EXPECT_TRUE(opened);
    EXPECT_EQ(button->GetChosenCommand(), 102);
    EXPECT_EQ(host.clicks, 2);
    // The pressed look must end with the menu, otherwise the drop part would stay drawn as held
    // down.
    EXPECT_FALSE(button->IsDropPartPressed());
    // Dismissed: no command, no click.
    opened = false;
    AnswerMenu(0, &opened);
    QTest::mouseClick(button, Qt::LeftButton, {}, right);
    EXPECT_TRUE(opened);
    EXPECT_EQ(button->GetChosenCommand(), 0);
    EXPECT_EQ(host.clicks, 2);
    // The left part is a normal click and opens nothing.
    opened = false;
    AnswerMenu(0, &opened);
    QTest::mouseClick(button, Qt::LeftButton, {}, left);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(host.clicks, 3);
    QApplication::closeAllWindows();

    // A grayed entry cannot be chosen; removing the entries by position.
    EXPECT_EQ(button->EnableMenuItem(102, QString(), CSplitBtn::kGrayed), static_cast<int>(CSplitBtn::kEnabled));
    // Command 102 was added second and so stands at position 1. The call before gave back the
    // entry's former state, enabled.
    EXPECT_FALSE(button->GetMenu()->actions().at(1)->isEnabled());
    EXPECT_EQ(button->RemoveMenuItem(0, QString(), CSplitBtn::kByPosition), 1);
    EXPECT_EQ(button->GetMenu()->actions().size(), 1);
}

TEST(SplitBtnTest, ADisabledButtonDrawsNoFocusRectangle)
{
    ButtonHost host;
    auto* button = new CSplitBtn(&host.parent);
    button->setGeometry(10, 10, 120, 26);
    host.parent.show();
    // A widget has focus only in the active window, so the window is made active before setFocus.
    QApplication::setActiveWindow(&host.parent);
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_TRUE(button->DrawsFocus());
    button->setEnabled(false);
    EXPECT_FALSE(button->DrawsFocus());
}

namespace {

// Counts the two hooks of a page: the one-time setup and each activation.
class CountingPage : public CRVLPropertyPage {
public:
    int inits = 0, activations = 0;

protected:
    void OnInitDialog() override { ++inits; }
    void OnSetActive() override { ++activations; }
};

}  // namespace

TEST(PropertySheetCtrlTest, PagesAreSetUpOnFirstShowAndFillTheSheetWithoutTabs)
{
    QWidget host;
    host.resize(400, 300);
    auto* sheet = new CRVLPropertySheetCtrl(QString(), &host, 1);
    CountingPage* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new CountingPage;
        sheet->AddPage(pages[i], QStringLiteral("Page %1").arg(i));
    }
    // Adding a page sets nothing up; the work waits until the page is first shown.
    EXPECT_EQ(pages[1]->inits, 0);
    sheet->Create();
    // The last constructor argument is the index of the page to start with, so page 1 is shown
    // first and page 0 stays untouched.
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(pages[1]->inits, 1);
    EXPECT_EQ(pages[1]->activations, 1);
    EXPECT_EQ(pages[0]->inits, 0);
    // Three pages have the indexes 0 to 2; 3 is refused.
    EXPECT_FALSE(sheet->SetActivePage(3));
    EXPECT_TRUE(sheet->SetActivePage(0));
    EXPECT_TRUE(sheet->SetActivePage(1));
    EXPECT_EQ(pages[0]->inits, 1);
    EXPECT_EQ(pages[1]->inits, 1);
    // Going from page 1 to 0 and back activates page 1 again but does not set it up again.
    EXPECT_EQ(pages[1]->activations, 2);
    EXPECT_EQ(pages[2]->inits, 0);

    sheet->SetTabsVisible(false);
    host.show();
    sheet->setGeometry(0, 0, 400, 300);
    QApplication::processEvents();
    // Without tabs the shown page fills the sheet; resizing keeps it so.
    const QSize before = pages[1]->size();
    // The page may lose up to 20 pixels each way to the sheet's frame. The same allowance applies
    // after the resize, with 180 of 200 in height.
    EXPECT_GE(before.width(), 380);
    EXPECT_GE(before.height(), 280);
    sheet->setGeometry(0, 0, 300, 200);
    QApplication::processEvents();
    EXPECT_LT(pages[1]->width(), before.width());
    EXPECT_GE(pages[1]->height(), 180);
}

TEST(DockingControlBarTest, RepaintNeedsTheWindow)
{
    QMainWindow frame;
    auto* pane = new Ravlin5::CVQDockingControlBar(QStringLiteral("Magnifier"), &frame);
    pane->setWidget(new QLabel(QStringLiteral("x")));
    frame.addDockWidget(Qt::LeftDockWidgetArea, pane);
    // Repaint reports 0 as long as the frame has not been shown, and 1 once the pane is on screen.
    EXPECT_EQ(pane->Repaint(), 0);
    frame.show();
    EXPECT_EQ(pane->Repaint(), 1);
}
