// The Layout commands of the arrange tools offscreen through the real main
// window: buttons selected in the page's design view, the menu entry
// triggered, the model and the design view moved, one undo step.
#include "ProgramFixture.h"
#include "ModalScript.h"
#include "ui/tools/arrange/CAlignmentSizingDialog.h"
#include "ui/tools/arrange/CPowerAssignDlg.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support-libs/fggraphics/CFGView.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

namespace {

// Drives the Layout commands and the power assign window through the running main window and
// checks the result in the model and, in some tests, in the design view or the properties pane. A
// test creates buttons through the fixture's commands, selects them, and fires a menu entry, which
// works on the current selection, so selecting must come first. The first button selected is the
// reference that the others are aligned, sized or placed by. Messages the program shows collect in
// prompt.messages, where tests look for an expected refusal or for silence.
class ArrangeCommandsTest : public AppTest::ProgramFixture<> {
protected:
    ArrangeCommandsTest()
    {
        Start();
        // Drops whatever was recorded while the program started, so a test can expect an empty
        // list or exactly one message.
        prompt.messages.clear();
    }

    // Reads a button's property from the model, not from a view. It gives -1 both for a failed
    // read and for a value that is neither a 16-bit nor a 32-bit integer, so a stored -1 could not
    // be told from a failure.
    std::int32_t Int(std::int32_t property, std::int32_t button)
    {
        VARIANT v;
        if (dm->GetProperty(property, &v, panelId, pageId, button, 0, -1, 0) != S_OK) return -1;
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    void Set(std::int32_t button, std::int32_t property, std::int16_t value)
    {
        SetButton(button, property, VARIANT::I2(value));
    }
    // Creates a button on the fixture's page and gives it its size first, then its position. The
    // arguments come in the order left, top, width, height.
    std::int32_t Button(std::int16_t l, std::int16_t t, std::int16_t w, std::int16_t h)
    {
        const std::int32_t id = CreateButton();
        Set(id, kPropButtonWidth, w);
        Set(id, kPropButtonHeight, h);
        Set(id, kPropButtonLeft, l);
        Set(id, kPropButtonTop, t);
        return id;
    }
    // Selects the buttons in order as the design view does.
    void Select(const std::vector<std::int32_t>& buttons)
    {
        vc->SetSelectionSource(0);
        std::vector<CTargID> targets;
        for (std::int32_t b : buttons) targets.push_back(CTargID(panelId, pageId, b));
        // A failing ASSERT leaves only this helper, not the calling test, which runs on with
        // whatever selection there is.
        ASSERT_EQ(S_OK, vc->ChangeSelections(&targets, false, nullptr));
        // Lets a test look at an entry's isEnabled() straight after selecting, without going
        // through Trigger().
        frame->UpdateCommandStates();
    }
    // Fires a menu entry as a user could: a missing or disabled entry gives false, where
    // QAction::trigger() alone would silently do nothing. True means only that the command was
    // started; a request the program then refuses with a message still gives true.
    bool Trigger(std::uint32_t id)
    {
        // The states follow the last command at once, not on the next idle pass.
        frame->UpdateCommandStates();
        QAction* action = frame->Command(id);
        if (action == nullptr || !action->isEnabled()) return false;
        action->trigger();
        // Runs the events the command has posted, so that views and windows have caught up before
        // the test looks at them.
        QCoreApplication::processEvents();
        return true;
    }
    // The button's left edge as the design view draws it.
    std::int32_t ViewLeft(std::int32_t button)
    {
        CFGView* view = app->GetPageViewController()->GetView(panelId, pageId);
        RECT r{};
        if (view == nullptr || view->GetButtonRect(button, &r) != S_OK) return -1;
        return r.left;
    }
};

TEST_F(ArrangeCommandsTest, AlignLeftFromTheMenuMovesModelAndViewInOneUndoStep)
{
    // The lefts lie on both sides of the reference: aligning to 100 moves b right by 80 and c left
    // by 100.
    const std::int32_t a = Button(100, 10, 40, 20);
    const std::int32_t b = Button(20, 60, 40, 20);
    const std::int32_t c = Button(200, 120, 40, 20);
    Select({a});
    // One selected button is not enough to align.
    EXPECT_FALSE(frame->Command(ID_LAYOUT_ALIGN_LEFT)->isEnabled());
    Select({a, b, c});
    ASSERT_TRUE(Trigger(ID_LAYOUT_ALIGN_LEFT));
    EXPECT_EQ(100, Int(kPropButtonLeft, b));
    EXPECT_EQ(100, Int(kPropButtonLeft, c));
    const std::int32_t viewA = ViewLeft(a);
    EXPECT_EQ(viewA, ViewLeft(b));
    EXPECT_EQ(viewA, ViewLeft(c));
    // Reports each unexpected message with its text, which says more than a failed check for an
    // empty list.
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    // A single undo has to bring back both b and c; with one step per button, one of them would
    // still be at 100.
    ASSERT_TRUE(Trigger(ID_EDIT_UNDO));
    EXPECT_EQ(20, Int(kPropButtonLeft, b));
    EXPECT_EQ(200, Int(kPropButtonLeft, c));
    EXPECT_NE(viewA, ViewLeft(c));
    ASSERT_TRUE(Trigger(ID_EDIT_REDO));
    EXPECT_EQ(100, Int(kPropButtonLeft, c));
    // Aligning again changes nothing and says nothing.
    ASSERT_TRUE(Trigger(ID_LAYOUT_ALIGN_LEFT));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ArrangeCommandsTest, SizeSpaceAndOrderCommandsRunFromTheirEntries)
{
    const std::int32_t a = Button(0, 0, 50, 20);
    const std::int32_t b = Button(100, 40, 80, 30);
    const std::int32_t c = Button(300, 80, 30, 10);
    Select({a, b, c});
    ASSERT_TRUE(Trigger(ID_LAYOUT_MAKE_SAME_SIZE_BOTH));
    EXPECT_EQ(50, Int(kPropButtonWidth, b));
    EXPECT_EQ(20, Int(kPropButtonHeight, c));
    // Depends on the sizing before it: a now covers 0 to 50 and b is 50 wide, so b goes to 50 and
    // c to 100. With b still 80 wide, c would land at 130.
    ASSERT_TRUE(Trigger(ID_LAYOUT_HORIZONTAL_SPACING_REMOVE));
    EXPECT_EQ(50, Int(kPropButtonLeft, b));
    EXPECT_EQ(100, Int(kPropButtonLeft, c));
    // Bring To Front of two selected buttons keeps both, in their order.
    const std::int32_t za = Int(kPropButtonZOrder, a), zb = Int(kPropButtonZOrder, b), zc = Int(kPropButtonZOrder, c);
    // The checks after the command mean something only if c starts out above a and b.
    ASSERT_LT(za, zb);
    ASSERT_LT(zb, zc);
    Select({a, b});
    ASSERT_TRUE(Trigger(ID_LAYOUT_BRING_TO_FRONT));
    EXPECT_GT(Int(kPropButtonZOrder, a), Int(kPropButtonZOrder, c));
    EXPECT_GT(Int(kPropButtonZOrder, b), Int(kPropButtonZOrder, a));
    ASSERT_TRUE(Trigger(ID_EDIT_UNDO));
    EXPECT_EQ(za, Int(kPropButtonZOrder, a));
    EXPECT_EQ(zb, Int(kPropButtonZOrder, b));
    // c was not selected, but it is compared as well, so a renumbering that undo failed to take
    // back would show.
    EXPECT_EQ(zc, Int(kPropButtonZOrder, c));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ArrangeCommandsTest, AFailedRequestShowsItsMessageAndChangesNothing)
{
    VARIANT width;
    ASSERT_EQ(S_OK, dm->GetProperty(kPropPageWidth, &width, panelId, pageId, 0, 0, -1, 0));
    // The position of b is derived from the real page width, so the test does not depend on the
    // default page size.
    const std::int16_t W = width.iVal();
    const std::int32_t wide = Button(0, 0, 300, 20);
    // The right edge of b is at W - 10. Taking over the width 300 would put it at W + 250, so the
    // request has to be refused.
    const std::int32_t b = Button(static_cast<std::int16_t>(W - 50), 100, 40, 20);
    Select({wide, b});
    ASSERT_TRUE(Trigger(ID_LAYOUT_MAKE_SAME_SIZE_WIDTH));
    EXPECT_EQ(40, Int(kPropButtonWidth, b));
    ASSERT_EQ(1u, prompt.messages.size());
    EXPECT_EQ("Button sizing action aborted.\n\n Completion of the request would have moved one or more of the "
              "selected buttons off the page.\n\nRequest cancelled",
              prompt.messages.front().text);
}

TEST_F(ArrangeCommandsTest, AlignmentAndSizingPlacesItemsRightOfTheFirstAndRemembersItsSettings)
{
    const std::int32_t a = Button(10, 10, 40, 20);
    const std::int32_t b = Button(100, 100, 30, 20);
    const std::int32_t c = Button(200, 200, 30, 20);
    Select({a, b, c});
    // Left edges to right with an incremental offset of 5, and the same
    // width 10 wider each time.
    const bool ran = AppTest::WithModal<CAlignmentSizingDialog>(
        [&] { ASSERT_TRUE(Trigger(ID_LAYOUT_ALIGNMENT_SIZING)); },
        [](CAlignmentSizingDialog& d) {
            d.Horizontal()->setCurrentIndex(6);
            d.HorizontalOffset()->setValue(5);
            // Entry 1 lets the amount grow from button to button, here 5 for b and 10 for c. Entry
            // 0, used for the popup page further down, applies the same amount each time.
            d.HorizontalOffsetType()->setCurrentIndex(1);
            d.SameWidth()->setChecked(true);
            d.WidthChange()->setValue(10);
            d.WidthChangeType()->setCurrentIndex(1);
            d.accept();
        });
    // The ASSERT inside the callback leaves only that callback, so the outcome is checked again
    // here before the positions are.
    ASSERT_TRUE(ran);
    // b: width 40 + 10, left at a's right edge 50 + 5; c: width 40 + 20, at
    // b's right edge 105 + 10.
    EXPECT_EQ(55, Int(kPropButtonLeft, b));
    EXPECT_EQ(50, Int(kPropButtonWidth, b));
    EXPECT_EQ(115, Int(kPropButtonLeft, c));
    EXPECT_EQ(60, Int(kPropButtonWidth, c));
    // Only horizontal settings were made, so the vertical position must be untouched.
    EXPECT_EQ(200, Int(kPropButtonTop, c));
    // One undo step restores everything.
    ASSERT_TRUE(Trigger(ID_EDIT_UNDO));
    EXPECT_EQ(100, Int(kPropButtonLeft, b));
    EXPECT_EQ(30, Int(kPropButtonWidth, c));
    EXPECT_EQ(200, Int(kPropButtonLeft, c));
    // The settings come back on the next opening.
    const bool again = AppTest::WithModal<CAlignmentSizingDialog>(
        [&] { ASSERT_TRUE(Trigger(ID_LAYOUT_ALIGNMENT_SIZING)); },
        [](CAlignmentSizingDialog& d) {
            EXPECT_EQ(6, d.Horizontal()->currentIndex());
            EXPECT_EQ(5, d.HorizontalOffset()->value());
            EXPECT_TRUE(d.SameWidth()->isChecked());
            // Too small (40 - 38 = 2 pixels): the message, and the dialog
            // stays open.
            d.Horizontal()->setCurrentIndex(0);
            d.WidthChangeType()->setCurrentIndex(0);
            d.WidthChange()->setValue(-38);
            d.accept();
            EXPECT_TRUE(d.isVisible());
        });
    ASSERT_TRUE(again);
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(CAlignmentSizingPlan::kTooSmall, prompt.messages.back().text);
}

TEST_F(ArrangeCommandsTest, PowerAssignWindowAssignsChannelCodesAndUndoesInOneStep)
{
    const std::int32_t a = Button(10, 10, 40, 20);
    const std::int32_t b = Button(100, 100, 30, 20);
    Select({a, b});
    ASSERT_TRUE(Trigger(ID_POWER_ASSIGN));
    // This window does not block: Trigger() returns while it is open, so it is looked up among the
    // frame's children instead of being scripted through WithModal.
    auto* dialog = qobject_cast<CPowerAssignDlg*>(frame->findChild<CPowerAssignDlg*>());
    ASSERT_NE(nullptr, dialog);
    // Nothing refreshes the states explicitly here, so the entry must be disabled by the time
    // Trigger() has run the pending events. This keeps a second window from being opened beside
    // the first.
    EXPECT_FALSE(frame->Command(ID_POWER_ASSIGN)->isEnabled());
    // First use: Channel is chosen.
    EXPECT_TRUE(dialog->Channel()->isChecked());
    // click() also emits clicked(), which setChecked() does not, so handlers run as they would for
    // a user.
    dialog->AssignAction()->click();
    dialog->BeginAt()->click();
    dialog->StartPort()->setValue(2);
    dialog->StartCode()->setValue(30);
    // Port 101 is refused with its message.
    dialog->StartPort()->setValue(101);
    EXPECT_FALSE(dialog->OnOK());
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ("The valid range for port values is from 1 to 100.\n\nPlease adjust your value accordingly.",
              prompt.messages.back().text);
    dialog->StartPort()->setValue(2);
    ASSERT_TRUE(dialog->OnOK());
    EXPECT_EQ(2, Int(kPropButtonChannelPort, a));
    EXPECT_EQ(30, Int(kPropButtonChannelCode, a));
    // Codes count up in selection order from the start code: 30 for a, 31 for b.
    EXPECT_EQ(31, Int(kPropButtonChannelCode, b));
    // The undo is triggered from the main window while the assign window is still open.
    ASSERT_TRUE(Trigger(ID_EDIT_UNDO));
    EXPECT_EQ(0, Int(kPropButtonChannelCode, a));
    EXPECT_EQ(0, Int(kPropButtonChannelCode, b));
    // Closing frees the slot and keeps the settings.
    dialog->reject();
    QCoreApplication::processEvents();
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(ID_POWER_ASSIGN)->isEnabled());
    ASSERT_TRUE(Trigger(ID_POWER_ASSIGN));
    auto* reopened = frame->findChild<CPowerAssignDlg*>();
    ASSERT_NE(nullptr, reopened);
    EXPECT_TRUE(reopened->AssignAction()->isChecked());
    EXPECT_TRUE(reopened->BeginAt()->isChecked());
    // The undo reset the buttons' codes to 0 but not the window's settings, which keep the 30 that
    // was entered.
    EXPECT_EQ(30, reopened->StartCode()->value());
}

TEST_F(ArrangeCommandsTest, ThePropertiesPaneShowsTheNewLeftAfterAlignLeft)
{
    frame->show();
    const std::int32_t a = Button(100, 10, 40, 20);
    const std::int32_t b = Button(20, 60, 40, 20);
    // The pane shows both buttons as a selection in the design view gives it.
    vc->SetApplyToAll(1, false);
    vc->SetSelectionSource(0);
    CViewController::Targets targets{CTargID(panelId, pageId, a), CTargID(panelId, pageId, b)};
    vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
    QCoreApplication::processEvents();
    ASSERT_NE(nullptr, frame->PropertiesBar());
    CGeneralPropListCtrl* general = frame->PropertiesBar()->GeneralList();
    ASSERT_NE(nullptr, general);
    // Makes sure the pane really holds both buttons; otherwise the -1 expected below could simply
    // come from an empty pane.
    ASSERT_EQ(2u, general->Targets().size());
    // Gives -1 for a missing row as well as for a row without an integer value. The row is looked
    // up anew on each call, so no pointer is kept across a command that may rebuild the list.
    const auto shownLeft = [&]() -> std::int64_t {
        CPropertyItemBase* row = general->FindRowOrRelated(kPropButtonLeft);
        std::int64_t n = -1;
        return row != nullptr && row->GetValue().GetInteger(n) ? n : -1;
    };
    // Two different lefts: the row shows no single value.
    EXPECT_EQ(-1, shownLeft());
    ASSERT_TRUE(Trigger(ID_LAYOUT_ALIGN_LEFT));
    ASSERT_EQ(100, Int(kPropButtonLeft, b));
    EXPECT_EQ(100, shownLeft());
    ASSERT_TRUE(Trigger(ID_EDIT_UNDO));
    EXPECT_EQ(-1, shownLeft());
}

}  // namespace

namespace {

TEST_F(ArrangeCommandsTest, ThePowerAssignWindowOpensAgainWhereItWasClosedAtItsSize)
{
    frame->show();
    Select({Button(10, 10, 40, 20)});
    const auto open = [&]() -> CPowerAssignDlg* {
        if (!Trigger(ID_POWER_ASSIGN)) return nullptr;
        QCoreApplication::processEvents();
        return frame->findChild<CPowerAssignDlg*>();
    };
    // The frame destroys the window once its message arrives: the next
    // opening makes a new one, which has only the settings to go by.
    const auto close = [&](CPowerAssignDlg* dialog) -> bool {
        dialog->reject();
        for (int i = 0; i < 5 && frame->findChild<CPowerAssignDlg*>() != nullptr; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return frame->findChild<CPowerAssignDlg*>() == nullptr;
    };
    CPowerAssignDlg* dialog = open();
    ASSERT_NE(nullptr, dialog);
    const QPoint corner = frame->frameGeometry().topLeft() + QPoint(120, 90);
    dialog->move(corner);
    // The user made it larger than its layout would.
    const QSize grown = dialog->size() + QSize(60, 40);
    dialog->resize(grown);
    QCoreApplication::processEvents();
    ASSERT_EQ(grown, dialog->size());
    const QRect placed = dialog->frameGeometry();
    // move() places the outer frame while resize() sets the size without it, so the position is
    // compared through frameGeometry() and the size through size().
    ASSERT_EQ(corner, placed.topLeft());
    ASSERT_TRUE(close(dialog));
    // Each opening finds the frame where the last one left it, no larger.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        dialog = open();
        ASSERT_NE(nullptr, dialog);
        // Compared with the first placement and not with the previous round, so even a small shift
        // or growth per opening, such as the frame's margins being added each time, would be
        // caught.
        EXPECT_EQ(placed, dialog->frameGeometry());
        EXPECT_EQ(grown, dialog->size());
        ASSERT_TRUE(close(dialog));
    }
}

}  // namespace

namespace {

TEST_F(ArrangeCommandsTest, AlignmentAndSizingKeepsTheButtonsOfAPopupPageInItsOwnWindowInsideThatPopup)
{
    // A popup page of 300 x 200 edited in its own window, with three
    // buttons 50 wide at Left 20.
    CQ8Command makePopup(CA_Create, CT_PopupPage, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(S_OK, vc->ProcessCommand(&makePopup, CViewController::kModeNormal));
    // The command carries the new page's ID only after it has been processed.
    const std::int32_t popup = makePopup.PopupPageID();
    for (const auto& [id, value] : {std::pair{kPropPageWidth, 300}, std::pair{kPropPageHeight, 200}})
        Run(CQ8Command(CA_SetValue, CT_PopupPage, VARIANT::I4(id), VARIANT::I2(static_cast<std::int16_t>(value)),
                       panelId, popup, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    std::vector<std::int32_t> buttons;
    // With a height of 40 the buttons cover 30 to 70, 80 to 120 and 130 to 170, so they neither
    // overlap nor leave the 200 high popup.
    for (std::int16_t top : {30, 80, 130}) {
        CQ8Command make(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, popup, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(S_OK, vc->ProcessCommand(&make, CViewController::kModeNormal));
        buttons.push_back(make.ButtonID());
        // The values are spelled as std::int16_t because all pairs in the list must have the same
        // type as the one holding top.
        for (const auto& [id, value] : {std::pair{kPropButtonWidth, std::int16_t{50}},
                                        std::pair{kPropButtonHeight, std::int16_t{40}},
                                        std::pair{kPropButtonLeft, std::int16_t{20}}, std::pair{kPropButtonTop, top}})
            Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(id), VARIANT::I2(value), panelId, popup,
                           make.ButtonID(), 0, 0, 0, 0, 0, 0, 0, 0, 0));
    }
    // Select() and Int() are tied to the fixture's main page, so this test opens the popup,
    // selects on it and reads from it by its own means.
    ASSERT_EQ(S_OK, vc->OpenPage(CTargID(panelId, popup, 0), nullptr));
    vc->SetSelectionSource(0);
    CViewController::Targets targets;
    for (std::int32_t b : buttons) targets.emplace_back(panelId, popup, b);
    vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
    const auto left = [&](std::int32_t button) {
        VARIANT v;
        return dm->GetProperty(kPropButtonLeft, &v, panelId, popup, button, 0, -1, 0) == S_OK ? v.iVal() : -1;
    };
    struct Row {
        std::int32_t offset;
        bool fits;
        std::int32_t second, third;
    };
    // Left to right spacing: the second at 70 + offset, the third at the
    // second's right edge + offset; past 300 - 50 the third leaves the popup.
    const Row rows[] = {{100, false, 20, 20}, {30, true, 100, 180}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        prompt.messages.clear();
        bool stayed = false;
        const bool ran = AppTest::WithModal<CAlignmentSizingDialog>(
            [&] { ASSERT_TRUE(Trigger(ID_LAYOUT_ALIGNMENT_SIZING)); },
            [&](CAlignmentSizingDialog& d) {
                d.Horizontal()->setCurrentIndex(6);
                d.HorizontalOffset()->setValue(row.offset);
                d.HorizontalOffsetType()->setCurrentIndex(0);
                d.accept();
                // Has to be read inside the callback, right after accept(), while a refused dialog
                // is still open.
                stayed = d.isVisible();
            });
        ASSERT_TRUE(ran);
        EXPECT_EQ(!row.fits, stayed);
        if (row.fits) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(1u, prompt.messages.size());
            EXPECT_EQ(CAlignmentSizingPlan::kOffPage, prompt.messages.front().text);
        }
        EXPECT_EQ(20, left(buttons[0]));
        // A refusal covers the whole request: with offset 100 the second button would fit at 170
        // to 220, yet it stays at 20 because the third does not fit.
        EXPECT_EQ(row.second, left(buttons[1]));
        EXPECT_EQ(row.third, left(buttons[2]));
    }
}

}  // namespace
