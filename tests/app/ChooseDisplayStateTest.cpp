// Button > Choose Display State...: the dialog lists the states of the
// selected buttons by their kind, preselects the state they all show (the
// first entry when they differ) and, on OK, shows the chosen state on the
// selected buttons in the design view. Without buttons to show the list is
// empty and OK acts as Cancel.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support-libs/fggraphics/CFGView.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/CChooseStateDialog.h"
#include "ui/common/dialogs/CDisplayStateChoices.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using RavlinTestSupport::ScopedTempFolder;

constexpr std::uint32_t kChooseDisplayState = 33055;

// Starts the whole program with a new project and works on its first page. Commands go through the
// view controller as in normal use, while questions and the dialog are answered by the test.
class ChooseDisplayStateTest : public ::testing::Test {
protected:
    // folder is declared before store and so exists when the settings path is taken from it.
    ChooseDisplayStateTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // Set before InitInstance, so that a question asked during the start already goes to the
        // scripted prompt.
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        // The name has to be there before OnFileNew, which asks the prompt for it.
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        pageId = vc->GetIndicated(0).PageID();
    }
    // Runs while all members are still alive. Afterwards app is destroyed before the prompt, the
    // store and the folder, which are declared ahead of it.
    ~ChooseDisplayStateTest() override { app->ExitInstance(); }

    // A failed assertion returns from this helper only; the test that called it continues.
    void Run(CQ8Command&& command) { ASSERT_EQ(vc->ProcessCommand(&command, CViewController::kModeNormal), S_OK); }
    std::int32_t CreateButton(std::int16_t left)
    {
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        // The command was built with button 0, and the number of the new button is read from it
        // after it has run.
        const std::int32_t button = c.ButtonID();
        SetButton(button, kPropButtonLeft, VARIANT::I2(left));
        SetButton(button, kPropButtonTop, VARIANT::I2(20));
        SetButton(button, kPropButtonWidth, VARIANT::I2(60));
        SetButton(button, kPropButtonHeight, VARIANT::I2(40));
        return button;
    }
    void SetButton(std::int32_t button, std::int32_t property, const VARIANT& value)
    {
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), value, panelId, pageId, button, 0, 0, 0, 0, 0, 0,
                       0, 0, 0));
    }
    void SetFill(std::int32_t button, std::int32_t state, const char* colour)
    {
        Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr(colour), panelId, pageId,
                       button, state, 0, 0, 0, 0, 0, 0, 0, 0));
    }
    // The type change leaves two states, so the loop adds states - 2 of them: for 4 it creates
    // two.
    void MakeMultiState(std::int32_t button, int states)
    {
        SetButton(button, kPropButtonType, VARIANT::I2(1));
        for (int i = 2; i < states; ++i)
            Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0,
                           0, 0, 0, 0, 0, 0, 0, 0));
    }
    void Select(const std::vector<std::int32_t>& buttons)
    {
        vc->SetSelectionSource(0);
        CViewController::Targets targets;
        for (std::int32_t b : buttons) targets.emplace_back(panelId, pageId, b);
        vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
        // Confirms that all the buttons were accepted, since the dialog builds its list from this
        // selection.
        ASSERT_EQ(vc->GetSelection().size(), buttons.size());
    }
    // Looks for the window of the fixture's page. A child without a design view is passed over
    // before its page is asked for, and null means that no window shows the page.
    CChildFrame* Window()
    {
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            if (auto* child = dynamic_cast<CChildFrame*>(w); child && child->GetDesignView() &&
                                                              child->GetDesignView()->GetPageId() == pageId)
                return child;
        return nullptr;
    }
    CFGView* View() { return app->GetPageViewController()->GetViewOfTarget(CTargID(panelId, pageId, 0)); }
    std::int32_t Shown(std::int32_t button)
    {
        // -1 stands for a missing view or button and cannot be mistaken for a state, as those
        // count from 1.
        CFGButton* drawn = View() != nullptr ? View()->FindButton(button) : nullptr;
        return drawn != nullptr ? CDisplayStateChoices::DisplayedState(*drawn) : -1;
    }
    // The colour at the middle of the button in the page window.
    QRgb Middle(std::int16_t left)
    {
        CChildFrame* window = Window();
        // 0 is black, which none of the tests expects, so a missing window shows up as a wrong
        // colour.
        if (window == nullptr) return 0;
        // Fits the buttons of CreateButton: 60 wide and 40 high with their top at 20, so the
        // middle is at left + 30 and 20 + 20 = 40. The page point is then converted to the view.
        const POINT at = window->GetDesignView()->PointToView(POINT{left + 30, 40});
        const QImage image = window->GetDesignViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The mask removes the alpha, so an opaque blue pixel 0xFF0000FF compares as 0x0000FF.
        return image.pixel(at.x, at.y) & 0xFFFFFFu;
    }
    // Runs the menu command with the answer given to the dialog.
    void Choose(const std::function<void(CChooseStateDialog&)>& answer)
    {
        bool answered = false;
        // Queued before the command runs, because RunCommand does not return while the modal
        // dialog is open. The timer fires inside the dialog's own event loop. The answer has to
        // close the dialog, or the command would never come back.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CChooseStateDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answered = true;
            answer(*dialog);
        });
        EXPECT_TRUE(frame->RunCommand(kChooseDisplayState));
        // Fails when no dialog of this kind was open, since the assertion in the timer leaves
        // before answered is set.
        EXPECT_TRUE(answered);
    }
    static QStringList Entries(const CChooseStateDialog& dialog)
    {
        QStringList list;
        for (int i = 0; i < dialog.List()->count(); ++i) list << dialog.List()->item(i)->text();
        return list;
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panelId = 0, pageId = 0;
};

TEST_F(ChooseDisplayStateTest, TheChosenStateShowsOnTheSelectedButtons)
{
    const std::int32_t general = CreateButton(20), multi = CreateButton(120);
    MakeMultiState(multi, 4);
    // Blue for state 1 and red for state 2 let a single pixel tell which state is drawn.
    for (std::int32_t b : {general, multi}) {
        SetFill(b, 1, "#0000FFFF");
        SetFill(b, 2, "#FF0000FF");
    }
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Middle(20), 0x0000FFu) << "state 1 shows before";
    Select({general, multi});
    // Brings the commands up to date with the new selection before the enabled state is checked.
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Command(kChooseDisplayState)->isEnabled());

    QStringList entries;
    // A list without a current row reports -1, so -2 can only mean that the answer never ran.
    int preselected = -2;
    Choose([&](CChooseStateDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose Display State"));
        entries = Entries(dialog);
        preselected = dialog.List()->currentRow();
        // Rows count from 0 and states from 1, so row 1 is state 2.
        dialog.List()->setCurrentRow(1);
        dialog.accept();
    });
    EXPECT_EQ(entries, (QStringList{"Off/State 1", "On/State 2"})) << "the smaller state count of a mixed selection";
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(Shown(general), 2);
    EXPECT_EQ(Shown(multi), 2);
    QApplication::processEvents();
    EXPECT_EQ(Middle(20), 0xFF0000u) << "state 2 is drawn";
    EXPECT_EQ(Middle(120), 0xFF0000u);

    // The common state is preselected; a double click chooses.
    Select({multi});
    Choose([&](CChooseStateDialog& dialog) {
        entries = Entries(dialog);
        preselected = dialog.List()->currentRow();
        QListWidgetItem* fourth = dialog.List()->item(3);
        dialog.List()->setCurrentItem(fourth);
        // Only the signal is sent, without accept(), so the dialog itself has to take the double
        // click as OK; otherwise it would stay open.
        emit dialog.List()->itemDoubleClicked(fourth);
    });
    EXPECT_EQ(entries, (QStringList{"State 1", "State 2", "State 3", "State 4"}));
    // The first choice left this button at state 2, which is row 1.
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(Shown(multi), 4);
    EXPECT_EQ(Shown(general), 2) << "only the selection changes";

    // Cancel changes nothing.
    Choose([](CChooseStateDialog& dialog) {
        // Another row than the one shown, so a choice applied despite the cancel would turn state
        // 4 into state 1.
        dialog.List()->setCurrentRow(0);
        dialog.reject();
    });
    EXPECT_EQ(Shown(multi), 4);
}

TEST_F(ChooseDisplayStateTest, WithoutButtonsToShowTheListIsEmptyAndOkIsCancel)
{
    const std::int32_t button = CreateButton(20);
    Select({button});
    // The button goes while it is selected.
    Run(CQ8Command(CA_Destroy, CT_Button, VARIANT(), VARIANT(), panelId, pageId, button, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // Built directly instead of through the menu command, so it is never run modally and accept()
    // can be called on it at once.
    CChooseStateDialog dialog(vc, app->GetPageViewController(), dm, frame);
    EXPECT_EQ(dialog.List()->count(), 0);
    dialog.accept();
    // An accepted QDialog would have the result 1; the 2 shows that OK was turned into Cancel. The
    // state 0 below means none was chosen.
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_EQ(dialog.GetState(), 0);
    // No view at all.
    CChooseStateDialog alone(vc, nullptr, dm, frame);
    EXPECT_EQ(alone.List()->count(), 0);
}

}  // namespace
