// The main window's extras, offscreen through the real frame: the undo
// drop-down's hover selection and its steps, the Magnifier pane and its
// factor commands, and Help > About.
#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CUndoButton.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/controls/CMagnifier.h"
#include "ui/common/dialogs/CAboutDlg.h"
#include "ui/common/dialogs/CPopupSelectionDlg.h"
#include "ui/shell/CQtUserPrompt.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CVCPanelInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/CViewControllerObserver.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// These tests work the main window's extras through the frame's own commands and widgets, with one
// fixture that starts and stops the program over a settings store. Modal dialogs are driven by
// zero-delay timers queued before the dialog opens, which then fire inside its event loop. The
// undo, magnifier and popup page tests compare what a widget shows with what the program does
// afterwards: the number of buttons, the painted pixels, the stored factor or the pages an
// observer is told to show. The magnifier's layout and two of the dialogs are also tested alone,
// without the program.
constexpr std::uint32_t kUndo = 57643, kRedo = 57644, kMagnifierPane = 33109, kAbout = 57664;
constexpr const char* kMagnifierKey = "Software\\ORV Corp.\\Ravlin5\\Magnifier";

// Asks for popup pages in the program's own dialog, driven by a script
// while it is open.
class DialogPrompt : public AppTest::ScriptedPrompt {
public:
    // The timer is queued first because the real prompt does not return until its dialog closes.
    // The script runs inside that dialog's loop, and the dialog is accepted right after it, so a
    // script just leaves the lists and selections as they should be on OK.
    bool AskPopupPages(const std::vector<std::pair<std::int32_t, std::string>>& pages,
                       std::vector<std::int32_t>* chosen) override
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<CPopupSelectionDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            if (drive) drive(*dialog);
            dialog->accept();
        });
        CQtUserPrompt real;
        return real.AskPopupPages(pages, chosen);
    }
    std::function<void(CPopupSelectionDlg&)> drive;
};

QStringList Names(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
}

// Clears first, so the given rows are the whole selection afterwards. The rows must exist, as an
// item is used without a check.
void Select(QListWidget* list, std::initializer_list<int> rows)
{
    list->clearSelection();
    for (int r : rows) list->item(r)->setSelected(true);
}

class MainFrameExtrasTest : public AppTest::ProgramFixture<DialogPrompt> {
protected:
    // Opens the button's drop-down; its list while open.
    CUndoBar* OpenDropDown(CUndoButton* button)
    {
        // popup returns at once, unlike exec, so the test goes on while the menu is open; the
        // events are processed to let it show.
        button->menu()->popup(frame->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        return button->OpenBar();
    }
    // Fetched anew at each use, since the tests stop and start the program and a kept pointer
    // would belong to the earlier window.
    Ravlin5::CMagnifierCtrl* Magnifier() const
    {
        return frame->Magnifier() != nullptr ? frame->Magnifier()->Control() : nullptr;
    }
};

TEST_F(MainFrameExtrasTest, TheUndoDropDownSelectsDownToTheHoveredEntryAndUndoesThatManyAtOnce)
{
    Start();
    // Thirty single commands, five more than the list shows, so the limit of 25 is really reached.
    for (int i = 0; i < 30; ++i) CreateButton();
    ASSERT_EQ(Buttons(), 30);
    CUndoButton* undo = frame->UndoButton(false);
    ASSERT_NE(undo, nullptr);
    CUndoBar* bar = OpenDropDown(undo);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->size(), QSize(160, 115));
    CUndoListBox* list = bar->List();
    ASSERT_EQ(list->count(), 25) << "at most 25 names";

    // Hovering the third entry selects the first three and says so.
    const QRect third = list->visualItemRect(list->item(2));
    QTest::mouseMove(list->viewport(), third.center());
    // Rows count from 0, so row 2 is the third entry and stands for three steps. The row is also
    // given directly, so the result does not hang on the mouse move alone.
    list->HoverRow(2);
    EXPECT_EQ(bar->Label(), QStringLiteral("Undo 3 Actions"));
    EXPECT_EQ(list->selectedItems().size(), 3);
    // Back up to the first: only it stays selected.
    list->HoverRow(0);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(bar->Label(), QStringLiteral("Undo 1 Actions"));

    // A click on the third undoes three commands in one go, once the menu has closed.
    list->HoverRow(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    // The undo runs after the menu has closed, so the count is polled for about a second, 100
    // times 10 ms. It returns the last count, which makes a failed comparison show the number
    // reached.
    const auto until = [&](int buttons) {
        for (int i = 0; i < 100 && Buttons() != buttons; ++i) QTest::qWait(10);
        return Buttons();
    };
    EXPECT_EQ(until(27), 27);
    EXPECT_FALSE(undo->menu()->isVisible());
    // Three steps were just taken, yet the count is back to 1; otherwise the plain click below
    // would take three again and leave 24 buttons, not 26.
    EXPECT_EQ(undo->StepCount(), 1);
    // The next plain click takes one step.
    undo->click();
    EXPECT_EQ(Buttons(), 26);

    // Redo offers what was undone, newest first.
    CUndoBar* redoBar = OpenDropDown(frame->UndoButton(true));
    ASSERT_NE(redoBar, nullptr);
    // Three steps from the list and one from the plain click make four to redo. Row 1 then redoes
    // two of them, from 26 buttons to 28.
    EXPECT_EQ(redoBar->List()->count(), 4);
    redoBar->List()->HoverRow(1);
    EXPECT_EQ(redoBar->Label(), QStringLiteral("Redo 2 Actions"));
    redoBar->List()->ClickRow(1);
    EXPECT_EQ(until(28), 28);
    (void)kUndo;
    (void)kRedo;
}

TEST_F(MainFrameExtrasTest, WithoutAProjectTheDropDownIsEmptyAndAClickBelowTheEntriesDoesNothing)
{
    Start(false);
    CUndoBar* bar = OpenDropDown(frame->UndoButton(false));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->List()->count(), 0);
    // With no entries at all, a point inside the list lies below the last one, so the click hits
    // no row.
    QTest::mouseClick(bar->List()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->Label().isEmpty());
}

// The source is the pane's size divided by the factor, rounded down, placed around the pointer and
// pushed back inside the desktop. For a 103 x 102 pane at 4x it is 25 x 25, starting at 500 - 12 =
// 488 and 400 - 12 = 388. Enlarged, it covers 100 x 100, which leaves strips of 3 and 2 pixels.
TEST(MagnifierLayout, SourceStaysOnTheDesktopAndTheRestIsBlack)
{
    using L = Ravlin5::CMagnifierCtrl;
    const QRect desktop(0, 0, 1024, 768);
    struct Row {
        const char* what;
        int factor;
        QPoint pointer;
        QRect pane;
        QRect source, destination;
        int rightStrip, bottomStrip;  // widths and heights, 0 for none
    };
    const Row rows[] = {
        {"centred", 4, {500, 400}, {0, 0, 400, 300}, {450, 363, 100, 75}, {0, 0, 400, 300}, 0, 0},
        {"at the bottom right corner", 2, {1023, 767}, {0, 0, 200, 100}, {924, 718, 100, 50}, {0, 0, 200, 100}, 0, 0},
        {"at the top left corner", 3, {0, 0}, {0, 0, 90, 90}, {0, 0, 30, 30}, {0, 0, 90, 90}, 0, 0},
        {"a 201 pixel wide pane at 2x", 2, {500, 400}, {0, 0, 201, 100}, {450, 375, 100, 50}, {0, 0, 200, 100}, 1, 0},
        {"odd sizes leave both strips", 4, {500, 400}, {0, 0, 103, 102}, {488, 388, 25, 25}, {0, 0, 100, 100}, 3, 2},
        {"a pointer off every screen", 2, {-500, 5000}, {0, 0, 100, 100}, {0, 718, 50, 50}, {0, 0, 100, 100}, 0, 0},
        {"a 1 x 1 pane", 2, {500, 400}, {0, 0, 1, 1}, {500, 400, 0, 0}, {0, 0, 0, 0}, 1, 1},
        {"a 0 x 0 pane", 2, {500, 400}, {0, 0, 0, 0}, {500, 400, 0, 0}, {0, 0, 0, 0}, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const L::Layout l = L::ComputeLayout(r.factor, desktop, r.pointer, r.pane);
        EXPECT_EQ(l.source, r.source);
        EXPECT_EQ(l.destination, r.destination);
        // An empty strip counts as 0 whatever its rectangle says, so the table needs just one
        // number for each strip.
        EXPECT_EQ(l.rightStrip.isEmpty() ? 0 : l.rightStrip.width(), r.rightStrip);
        EXPECT_EQ(l.bottomStrip.isEmpty() ? 0 : l.bottomStrip.height(), r.bottomStrip);
        // The second condition is for panes smaller than the factor: a 1 x 1 pane at 2x has a
        // source of 0 x 0, and an empty rectangle is not contained in any other.
        EXPECT_TRUE(desktop.contains(l.source) || l.source.isEmpty());
    }
}

TEST_F(MainFrameExtrasTest, TheMagnifierPaneEnlargesItsSourceAndTakesItsFactorFromTheFrameCommands)
{
    Start(false);
    ASSERT_NE(Magnifier(), nullptr);
    EXPECT_EQ(Magnifier()->Factor(), 2);
    QDockWidget* pane = frame->findChild<QDockWidget*>(QStringLiteral("Pane %1").arg(kMagnifierPane));
    ASSERT_EQ(pane, frame->Magnifier());
    EXPECT_FALSE(pane->isVisible());
    // A hidden pane does not repaint on its timer.
    const int before = Magnifier()->PaintCount();
    // Three refresh periods, so a timer that did repaint the hidden pane would show in the count.
    // The same wait serves further down for the visible pane.
    QTest::qWait(3 * Ravlin5::CMagnifierCtrl::kRefreshMs);
    EXPECT_EQ(Magnifier()->PaintCount(), before);

    // A picture for the desktop: left half red, right half blue.
    QImage desktop(200, 100, QImage::Format_RGB32);
    desktop.fill(Qt::red);
    QPainter(&desktop).fillRect(100, 0, 100, 100, Qt::blue);
    // A fixed picture and a fixed pointer at (100, 50), on the border of the two colours, make the
    // pixels below independent of the real screen and mouse.
    Magnifier()->SetSource(std::make_unique<Ravlin5::CImageMagnifierSource>(desktop, QPoint(0, 0), QPoint(100, 50)));
    ASSERT_TRUE(frame->RunCommand(kMagnifierPane));
    EXPECT_TRUE(pane->isVisible());
    Magnifier()->resize(81, 40);
    QTest::qWait(3 * Ravlin5::CMagnifierCtrl::kRefreshMs);
    EXPECT_GT(Magnifier()->PaintCount(), before) << "a visible pane follows the pointer";
    QImage shot(81, 40, QImage::Format_RGB32);
    QPainter painter(&shot);
    // Painted into an image of a given size, so the result does not depend on the size the dock
    // gives the control.
    Magnifier()->PaintInto(painter, shot.rect());
    painter.end();
    // 40 x 20 source pixels around the pointer, doubled; one black column.
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(70, 10), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(80, 10), QColor(Qt::black));

    // "&8x" through the frame: the factor, and the entry checked.
    ASSERT_TRUE(frame->RunCommand(33118));
    EXPECT_EQ(Magnifier()->Factor(), 8);
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(33118)->isChecked());
    EXPECT_FALSE(frame->Command(33112)->isChecked());
    EXPECT_TRUE(frame->Command(33112)->isEnabled());
    // Values just outside 2 to 8 are refused and leave the factor in use as it was, here 8.
    EXPECT_FALSE(Magnifier()->SetFactor(9));
    EXPECT_FALSE(Magnifier()->SetFactor(1));
    EXPECT_EQ(Magnifier()->Factor(), 8);

    // The factor is kept for the next start.
    Stop();
    std::uint32_t stored = 0;
    ASSERT_EQ(store.GetDword(SettingsHive::CurrentUser, kMagnifierKey, "Factor", &stored), S_OK);
    EXPECT_EQ(stored, 8u);
    Start(false);
    EXPECT_EQ(Magnifier()->Factor(), 8);
}

TEST_F(MainFrameExtrasTest, AStoredFactorOutsideTwoToEightOrOfAnotherTypeKeepsTwo)
{
    // The rows take the values next to the allowed range, 1 and 9, and a text whose digits would
    // be allowed: the type counts too, so "5" as text still gives 2.
    struct Row {
        const char* what;
        CSettingValue value;
        int factor;
    };
    const Row rows[] = {
        {"5", CSettingValue::Dword(5), 5}, {"0", CSettingValue::Dword(0), 2}, {"1", CSettingValue::Dword(1), 2},
        {"9", CSettingValue::Dword(9), 2}, {"a text", CSettingValue::Text("5"), 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(store.SetValue(SettingsHive::CurrentUser, kMagnifierKey, "Factor", r.value), S_OK);
        Start(false);
        EXPECT_EQ(Magnifier()->Factor(), r.factor);
        // Each row needs a start of its own, because the test is about the value the program takes
        // over when it starts.
        Stop();
    }
}

TEST_F(MainFrameExtrasTest, HelpAboutShowsTheVersionsAndTheCreditsScrollOnceEveryTenSeconds)
{
    Start(false);
    CAboutDlg* shown = nullptr;
    QString version, build, border;
    QSize size;
    // Queued before the command, which stays in the dialog until it is closed. The texts are
    // copied while the dialog is open; afterwards the pointer is compared with null and not
    // followed.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (shown == nullptr) return;
        version = shown->VersionText();
        build = shown->BuildText();
        border = shown->BorderText();
        size = shown->size();
        shown->reject();
    });
    ASSERT_TRUE(frame->RunCommand(kAbout));
    ASSERT_NE(shown, nullptr);
    // Two dots mean three numbers. The numbers themselves are left open, so the test need not
    // change with the program's version.
    EXPECT_TRUE(version.count(QLatin1Char('.')) == 2) << version.toStdString();
    EXPECT_TRUE(build.startsWith(QStringLiteral("Build "))) << build.toStdString();
    EXPECT_TRUE(border.startsWith(QStringLiteral("Border Version: "))) << border.toStdString();
    EXPECT_EQ(size, QSize(640, 200)) << "sized to its picture";

    // Without version information or a document manager the lines stay empty.
    CAboutDlg bare(std::nullopt, nullptr);
    EXPECT_TRUE(bare.VersionText().isEmpty());
    EXPECT_TRUE(bare.BuildText().isEmpty());
    EXPECT_TRUE(bare.BorderText().isEmpty());
    EXPECT_TRUE(bare.SupportFilesText().isEmpty());

    CAboutDlg about(CAboutDlg::Version{5, 2, 1, 345}, dm);
    EXPECT_EQ(about.VersionText(), QStringLiteral("5.2.1"));
    EXPECT_EQ(about.BuildText(), QStringLiteral("Build 345"));
    EXPECT_EQ(about.TimerInterval(), CAboutDlg::kShowMs);
    // Kept from before the scroll, to compare with the picture after it.
    const QImage texts = about.Render();
    // The test calls the timer's step itself, so it waits neither for the ten seconds nor for the
    // scroll.
    about.Tick();  // ten seconds on
    EXPECT_TRUE(about.IsScrolling());
    EXPECT_EQ(about.TimerInterval(), CAboutDlg::kScrollMs);
    // The bottom of a QRect is its last row inside, so one more is the first row beneath it: the
    // credits start just out of sight.
    EXPECT_EQ(about.ScrollPosition(), about.TextArea().bottom() + 1);
    int ticks = 0;
    // The limit turns a scroll that never ends into a failure instead of a hanging test.
    while (about.IsScrolling() && ticks < 10000) {
        about.Tick();
        ++ticks;
    }
    EXPECT_FALSE(about.IsScrolling());
    EXPECT_EQ(about.TimerInterval(), CAboutDlg::kShowMs) << "the next scroll starts ten seconds later";
    EXPECT_EQ(about.Render(), texts) << "the texts come back";
}

// The show requests the frame hands on.
class ShowRecorder : public CViewControllerObserver {
public:
    void OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t, std::int32_t) override
    {
        // Other hints and a missing list are passed over, so each entry of shown stands for one
        // show request, with its page ids in the order handed on.
        if (hint != VC_HINT_SHOW_POPUPS || targets == nullptr) return;
        std::vector<std::int32_t> ids;
        for (const CTargID& t : *targets) ids.push_back(t.PageID());
        shown.push_back(ids);
    }
    std::vector<std::vector<std::int32_t>> shown;
};

TEST_F(MainFrameExtrasTest, ShowPopupPagesShowsTheOrderedListInItsOrderElseTheSelectionOnTheLeft)
{
    Start();
    // Two commands make one page: the first creates it and carries the new id back, the second
    // sets its type through property 516. The second needs that id, so the order is fixed.
    const auto create = [&](std::int16_t type) {
        CQ8Command c(CA_Create, CT_PopupPage, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        CQ8Command t(CA_SetValue, CT_PopupPage, VARIANT::I4(516), VARIANT::I2(type), panelId, c.PopupPageID(), 0, 0,
                     0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&t, CViewController::kModeNormal), S_OK);
        return c.PopupPageID();
    };
    // The one page of type 3 is the application window, which the dialog must leave out. It sits
    // between the others by creation, so leaving it out also shows that the rest keep their order.
    const std::int32_t menu = create(1), clock = create(3), volume = create(1), lights = create(1);
    (void)clock;
    const auto name = [&](std::int32_t page) {
        VARIANT v;
        EXPECT_EQ(dm->GetProperty(517, &v, panelId, page, 0, 0, -1, 0), S_OK);
        return QString::fromStdString(v.vt() == VT_BSTR ? v.bstrVal() : std::string());
    };
    // Read before the dialog opens, because its lists are compared by name while the requests are
    // compared by id.
    const QString Menu = name(menu), Volume = name(volume), Lights = name(lights);
    vc->SetSelectionSource(0);
    vc->SetSingleSelection(CTargID(panelId, pageId, 0));
    ShowRecorder recorder;
    // Attached across all three commands, so the recorder ends with one list for each. It is a
    // local object and must be detached before it goes out of scope.
    vc->Attach(&recorder);

    // Ordered: Menu and Lights moved across, then Lights moved up.
    prompt.drive = [&](CPopupSelectionDlg& d) {
        EXPECT_EQ(Names(d.Pages()), (QStringList{Menu, Volume, Lights})) << "no application windows";
        EXPECT_FALSE(d.OrderedPages()->isVisible());
        d.ToggleOrder();
        EXPECT_TRUE(d.OrderedPages()->isVisible());
        EXPECT_EQ(d.OrderButton()->text(), QStringLiteral("<< Hide "));
        // Rows 0 and 2 are Menu and Lights. Moved across they keep that order, and moving row 1 up
        // puts Lights first, so the first request must be Lights, then Menu, and leave out Volume,
        // which stayed on the left.
        Select(d.Pages(), {0, 2});
        d.MoveRight();
        EXPECT_EQ(Names(d.OrderedPages()), (QStringList{Menu, Lights}));
        EXPECT_EQ(Names(d.Pages()), (QStringList{Volume}));
        EXPECT_FALSE(d.OrderButton()->isEnabled()) << "the order part stays while pages are ordered";
        Select(d.OrderedPages(), {1});
        d.MoveUp();
        d.MoveUp();  // at the top already
        EXPECT_EQ(Names(d.OrderedPages()), (QStringList{Lights, Menu}));
    };
    ASSERT_TRUE(frame->RunCommand(32984));

    // Moved across and back: each page returns to its place by page id.
    prompt.drive = [&](CPopupSelectionDlg& d) {
        d.ToggleOrder();
        Select(d.Pages(), {0, 1});
        d.MoveRight();
        Select(d.OrderedPages(), {0, 1});
        d.MoveLeft();
        // Menu and Volume came back ahead of Lights, which had never left, so they are not simply
        // added at the end. With nothing ordered any more, the button to close the order part
        // works again.
        EXPECT_EQ(Names(d.Pages()), (QStringList{Menu, Volume, Lights}));
        EXPECT_TRUE(d.OrderButton()->isEnabled());
        // Order part open but empty: the selection on the left counts.
        Select(d.Pages(), {1, 2});
    };
    ASSERT_TRUE(frame->RunCommand(32984));

    // Double clicks move only while the order part is open.
    prompt.drive = [&](CPopupSelectionDlg& d) {
        Select(d.Pages(), {1});
        // With the order part closed the double click moves nothing, which the empty ordered list
        // shows. The same selection and double click are repeated below with the part open.
        d.DoubleClickPages();
        EXPECT_EQ(d.OrderedPages()->count(), 0);
        d.ToggleOrder();
        Select(d.Pages(), {1});
        d.DoubleClickPages();
        EXPECT_EQ(Names(d.OrderedPages()), (QStringList{Volume}));
        ASSERT_EQ(d.Pages()->selectedItems().size(), 1);
        EXPECT_EQ(d.Pages()->selectedItems().front()->text(), Menu) << "the row before it";
        Select(d.OrderedPages(), {0});
        d.DoubleClickOrdered();
        EXPECT_EQ(Names(d.Pages()), (QStringList{Menu, Volume, Lights}));
        EXPECT_TRUE(d.OrderButton()->isEnabled());
        d.ToggleOrder();
        EXPECT_EQ(d.OrderButton()->text(), QStringLiteral("Order >>"));
        // Chosen with the order part closed again, so the last request must hold Volume alone.
        Select(d.Pages(), {1});
    };
    ASSERT_TRUE(frame->RunCommand(32984));
    vc->Detach(&recorder);
    ASSERT_EQ(recorder.shown.size(), 3u);
    EXPECT_EQ(recorder.shown[0], (std::vector<std::int32_t>{lights, menu}));
    EXPECT_EQ(recorder.shown[1], (std::vector<std::int32_t>{volume, lights}));
    EXPECT_EQ(recorder.shown[2], (std::vector<std::int32_t>{volume}));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(PopupSelectionDlg, WithoutPopupPagesBothListsAreEmptyAndOkChoosesNothing)
{
    CPopupSelectionDlg dialog({});
    EXPECT_EQ(dialog.Pages()->count(), 0);
    dialog.ToggleOrder();
    // Every move is called with nothing to move and nothing selected; none may fail or make up an
    // entry.
    dialog.MoveRight();
    dialog.MoveLeft();
    dialog.MoveUp();
    dialog.MoveDown();
    dialog.accept();
    EXPECT_TRUE(dialog.GetSelection().empty());

    // A thousand pages, some of one name: a second of a name is not ordered twice.
    std::vector<CPopupSelectionDlg::Page> pages;
    // The ids run from 502 to 1501. The 500 even indexes share one name and the 500 odd ones each
    // have their own, so there are 501 different names.
    for (int i = 0; i < 1000; ++i) pages.emplace_back(502 + i, i % 2 == 0 ? "Same" : "Page " + std::to_string(i));
    CPopupSelectionDlg many(pages);
    many.ToggleOrder();
    many.Pages()->selectAll();
    many.MoveRight();
    EXPECT_EQ(many.OrderedPages()->count(), 501);
    many.accept();
    EXPECT_EQ(many.GetSelection().size(), 501u);
    // Of the pages with the shared name the first one is taken, the page of index 0 with id 502.
    EXPECT_EQ(many.GetSelection().front(), 502);
}

}  // namespace
