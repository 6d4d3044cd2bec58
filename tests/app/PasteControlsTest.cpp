// Edit > Paste Controls (F9): the tool window opens once, while a project
// that is not locked is current; each click changes the next paste at once
// (a pasted button keeps or drops its channel code); the overwrite boxes
// follow their retain boxes; the boxes and the window's rectangle are kept
// under the user's "Paste Controls" key and come back on the next open,
// the rectangle only when it lies inside the main window.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/CPasteControlsDlg.h"
#include "ui/viewctl/CViewController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using RavlinTestSupport::ScopedTempFolder;

constexpr std::uint32_t kPasteControls = 32990;
constexpr std::uint32_t kCopy = 57634;
constexpr std::uint32_t kPaste = 57637;
const std::string kKey = CQ7DocManager::kPasteControlsKey;

class PasteControlsTest : public ::testing::Test {
protected:
    PasteControlsTest() : store(folder.File("settings")) {}
    // ExitInstance runs in the destructor body, while the store, the prompt and the folder are all
    // still alive. The null check covers a test that ends before Start has made the application.
    ~PasteControlsTest() override
    {
        if (app) app->ExitInstance();
    }
    // A method that tests call themselves, not SetUp, so that a test can write to the store before
    // the application exists, as AStoredValueOfTheWrongTypeCountsAsNone does. A failed ASSERT in
    // here returns from Start alone; the calling test goes on.
    void Start()
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        panel = vc->GetOpenPanelIDs().front();
    }
    bool Enabled(std::uint32_t id)
    {
        // isEnabled only reports the state the action was last given, so the states are recomputed
        // before it is read.
        frame->UpdateCommandStates();
        return frame->Command(id)->isEnabled();
    }
    CPasteControlsDlg* Open()
    {
        EXPECT_TRUE(Enabled(kPasteControls));
        EXPECT_TRUE(frame->RunCommand(kPasteControls));
        // The cast gives null when the slot is empty or holds another kind of window, so callers
        // check the result before using it.
        return qobject_cast<CPasteControlsDlg*>(frame->ResultsSlots().Get(EResultsSlot::PasteControls));
    }
    void Close(CPasteControlsDlg* dialog)
    {
        dialog->findChild<QPushButton*>(QStringLiteral("Close"))->click();
        QApplication::processEvents();
        // processEvents does not deliver DeferredDelete events, so a window waiting on deleteLater
        // is destroyed here. The caller's dialog pointer must not be used after Close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::uint32_t Stored(const char* name)
    {
        // The result of GetDword is not checked. The odd starting value makes a read that wrote
        // nothing stand out, where 0 could pass for real settings.
        std::uint32_t value = 0xDEADBEEF;
        store.GetDword(SettingsHive::CurrentUser, kKey, name, &value);
        return value;
    }
    std::int32_t Channel(std::int32_t page, std::int32_t button)
    {
        VARIANT v;
        // -1 stands for a failed read or a value that is no integer, which keeps it apart from 0,
        // the code of a button without one.
        if (dm->GetProperty(kPropButtonChannelCode, &v, panel, page, button, 0, -1, 0) != S_OK) return -1;
        return v.vt() == VT_I4 ? v.lVal() : v.vt() == VT_I2 ? v.iVal() : -1;
    }

    // Declaration order matters: members are destroyed in reverse, so app goes before the prompt
    // and store it was given, and the store goes before the folder that holds its file.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panel = 0;
};

TEST_F(PasteControlsTest, TheEditMenuOpensTheWindowOnceAndCloseFreesItsSlot)
{
    Start();
    QAction* action = frame->Command(kPasteControls);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Paste &Controls"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F9));
    const auto* edit = frame->menuBar()->findChild<QMenu*>(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->actions().contains(action));

    CPasteControlsDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Paste Controls"));
    EXPECT_FALSE(Enabled(kPasteControls)) << "one window at a time";
    // Runs the command although it is disabled. The return value does not matter here; the slot
    // must still hold the same dialog and not a second one.
    frame->RunCommand(kPasteControls);
    EXPECT_EQ(frame->ResultsSlots().Get(EResultsSlot::PasteControls), dialog);
    Close(dialog);
    EXPECT_FALSE(frame->ResultsSlots().IsOccupied(EResultsSlot::PasteControls));
    EXPECT_TRUE(Enabled(kPasteControls));

    // The window is closed and its slot free at this point, so only the lock can account for the
    // command being disabled.
    CQ8Command lock(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelLockEdits), VARIANT::Bool(true), panel, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&lock, CViewController::kModeNormal), S_OK);
    EXPECT_FALSE(Enabled(kPasteControls)) << "a locked project takes no pastes";
}

TEST_F(PasteControlsTest, WithNothingStoredTheBoxesShowTheOptionsAndEachClickChangesOneOption)
{
    Start();
    CPasteControlsDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Retain boxes on, overwrite boxes off: what the next paste does.
    const std::uint32_t defaults = 0x001 | 0x002 | 0x004 | 0x008 | 0x080 | 0x200 | 0x400;
    // The dialog and the document manager use the same bit layout, so one constant, 0x68F, checks
    // both.
    EXPECT_EQ(dialog->CheckedBits(), defaults);
    EXPECT_EQ(dm->GetPasteControlBits(), defaults);
    // Overwrite image names: checked, then its retain box unchecked.
    dialog->Box(OverwriteImageNames)->click();
    EXPECT_EQ(dm->GetPasteControl(OverwriteImageNames), VARIANT_TRUE);
    EXPECT_EQ(dm->GetPasteControlBits(), defaults | 0x010) << "only the clicked option changed";
    dialog->Box(RetainImageReferences)->click();
    EXPECT_FALSE(dialog->Box(OverwriteImageNames)->isEnabled());
    EXPECT_TRUE(dialog->Box(OverwriteImageNames)->isChecked());
    // 0x018 covers the pair: 0x008 for the retain box, now off, and 0x010 for the overwrite box,
    // still on though disabled.
    EXPECT_EQ(Stored(CPasteControlsDlg::kSettingsValue) & 0x018, 0x010u) << "the disabled box keeps its bit";
    // Checked again so that the loop below can work: click does nothing on a disabled box. For the
    // same reason the loop unchecks OverwriteImageNames before its retain box.
    dialog->Box(RetainImageReferences)->click();
    EXPECT_TRUE(dialog->Box(OverwriteImageNames)->isEnabled());
    // Only the three function-code boxes left checked.
    for (PasteControl c : {OverwriteImageNames, RetainImageReferences, RetainSoundReferences,
                           RetainPageFlipReferences, RetainDynamicDataReferences})
        dialog->Box(c)->click();
    // The bits stood at 0x69F; the loop clears 0x010, 0x008, 0x080, 0x200 and 0x400, together
    // 0x698, which leaves 0x007.
    EXPECT_EQ(Stored(CPasteControlsDlg::kSettingsValue), 0x007u);
    EXPECT_EQ(dm->GetPasteControlBits(), 0x007u);
    for (PasteControl c : {OverwriteImageNames, OverwriteSounds, OverwriteDynamicData})
        EXPECT_FALSE(dialog->Box(c)->isEnabled()) << c;
}

TEST_F(PasteControlsTest, EachClickChangesTheNextPaste)
{
    Start();
    const std::int32_t page = vc->GetIndicated(0).PageID();
    CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), panel, page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
    // The command was built with button 0, so the new button's id can be read from it only after
    // ProcessCommand.
    const std::int32_t button = create.ButtonID();
    CQ8Command code(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonChannelCode), VARIANT::I4(50), panel, page, button,
                    0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&code, CViewController::kModeNormal), S_OK);
    ASSERT_EQ(Channel(page, button), 50);
    vc->SetSelectionSource(0);
    vc->SetSingleSelection(CTargID(panel, page, button));
    // Copied once, before any box is clicked. Both pastes below use this one copy, so a difference
    // between them comes from the option at paste time.
    ASSERT_TRUE(frame->RunCommand(kCopy));

    CPasteControlsDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Selects the page (button 0) so that the paste lands there, then reads the code of the one
    // button the paste leaves selected. With nothing selected it gives -1, which matches neither
    // expected code.
    const auto pasted = [&]() {
        vc->SetSingleSelection(CTargID(panel, page, 0));
        EXPECT_TRUE(frame->RunCommand(kPaste));
        const CViewController::Targets selection = vc->GetSelection();
        EXPECT_EQ(selection.size(), 1u);
        return selection.empty() ? -1 : Channel(page, selection.front().ButtonID());
    };
    dialog->Box(RetainChannelCodes)->click();
    EXPECT_EQ(pasted(), 0) << "the channel code is dropped";
    dialog->Box(RetainChannelCodes)->click();
    EXPECT_EQ(pasted(), 50) << "the channel code is kept";
}

TEST_F(PasteControlsTest, SettingsAndTheRectangleComeBackOnlyInsideTheMainWindow)
{
    Start();
    // The main window as it stands, on the screen.
    frame->showNormal();
    // Positive coordinates are needed because the stored corners pack x and y into 16 bits each; a
    // negative y would spill into the half that holds x.
    frame->setGeometry(10, 10, 780, 580);
    QApplication::processEvents();
    const QRect main = frame->frameGeometry();
    ASSERT_GT(main.width(), 300);
    ASSERT_GT(main.height(), 300);
    CPasteControlsDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const QPoint inside = main.topLeft() + QPoint(30, 40);
    dialog->move(inside);
    dialog->Box(RetainLevelCodes)->click();
    const QRect at = dialog->frameGeometry();
    // x goes in the high 16 bits and y in the low ones: a corner at (40, 50) is stored as
    // 0x00280032. The second corner is x + width and y + height, one past QRect's right() and
    // bottom().
    EXPECT_EQ(Stored(CPasteControlsDlg::kTopLeftValue),
              (static_cast<std::uint32_t>(at.x()) << 16) | static_cast<std::uint32_t>(at.y()));
    EXPECT_EQ(Stored(CPasteControlsDlg::kBottomRightValue),
              (static_cast<std::uint32_t>(at.x() + at.width()) << 16) |
                  static_cast<std::uint32_t>(at.y() + at.height()));
    Close(dialog);

    // The next window takes both back; the options follow the stored bits.
    dm->SetRetainLevelCodes(VARIANT_TRUE);
    // The option was just switched on while the store still has it off. Opening the window must
    // let the store win, in the box and in the document manager.
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->Box(RetainLevelCodes)->isChecked());
    EXPECT_EQ(dm->GetPasteControl(RetainLevelCodes), VARIANT_FALSE);
    EXPECT_EQ(dialog->frameGeometry().topLeft(), at.topLeft());

    // Dragged partly below and right of the main window: stored moved back inside.
    const QPoint outside(main.x() + main.width() - at.width() / 2, main.y() + main.height() - at.height() / 2);
    // Half the dialog hangs over each edge. With a main window at x 10, 780 wide, and a dialog 200
    // wide, it moves to x 690 and ends at 890; the stored right edge must be 790.
    dialog->move(outside);
    dialog->Box(RetainLevelCodes)->click();
    const std::uint32_t bottomRight = Stored(CPasteControlsDlg::kBottomRightValue);
    EXPECT_EQ(static_cast<int>(bottomRight >> 16), main.x() + main.width());
    EXPECT_EQ(static_cast<int>(bottomRight & 0xFFFF), main.y() + main.height());
    Close(dialog);

    // A rectangle with a zero edge, or outside the main window, is ignored.
    struct Case {
        const char* what;
        std::uint32_t topLeft, bottomRight;
    };
    // Where the window opens when no stored rectangle is usable: 40 right of and 80 below the main
    // window's corner.
    const QPoint home = main.topLeft() + QPoint(40, 80);
    for (const Case& c : {Case{"left edge 0", (0u << 16) | 50u, (200u << 16) | 200u},
                          Case{"beyond the main window", (5000u << 16) | 5000u, (5200u << 16) | 5200u}}) {
        SCOPED_TRACE(c.what);
        store.SetDword(SettingsHive::CurrentUser, kKey, CPasteControlsDlg::kTopLeftValue, c.topLeft);
        store.SetDword(SettingsHive::CurrentUser, kKey, CPasteControlsDlg::kBottomRightValue, c.bottomRight);
        dialog = Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->pos(), home);
        // The slot must be free again before the next round, or the Enabled check in Open fails.
        frame->ResultsSlots().Empty(EResultsSlot::PasteControls);
    }
}

TEST_F(PasteControlsTest, AStoredValueOfTheWrongTypeCountsAsNone)
{
    ASSERT_EQ(store.SetText(SettingsHive::CurrentUser, kKey, CPasteControlsDlg::kSettingsValue, "all"), S_OK);
    Start();
    // Sounds are not overwritten by default, so a checked box below shows that the dialog took the
    // live options and neither the bad value nor the defaults.
    dm->SetOverwriteSounds(VARIANT_TRUE);
    CPasteControlsDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->CheckedBits(), dm->GetPasteControlBits());
    EXPECT_TRUE(dialog->Box(OverwriteSounds)->isChecked());
}

}  // namespace
