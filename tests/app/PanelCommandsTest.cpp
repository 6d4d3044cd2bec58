// Add Page and Add Popup Page through the frame: the proposed name, the
// popup page's defaults held to the screen, and the pages made.
#include "AppTestSupport.h"
#include "ModalScript.h"
#include "app/CMainFrame.h"
#include "app/CPanelCommands.h"
#include "app/CRavlin5.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/dialogs/CAddPageContainerDlg.h"
#include "ui/dialogs/CAddPopupPageDlg.h"
#include "ui/shell/CChildFrame.h"
#include "ui/viewctl/CViewController.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/ViewHints.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// HoldToScreen corrects the four values in place. An extent that is zero or larger than the screen
// becomes half the screen, and only then is the position moved in, so the move depends on the
// corrected size. In the first row width 0 becomes 800 / 2 = 400, and left 700 then drops to 800 -
// 400 = 400.
TEST(PanelCommandsRules, PopupDefaultsAreHeldToTheScreen)
{
    // Columns run in this order: the screen's size, the rectangle handed in, the rectangle wanted
    // back. Rows are filled by position, so a new field has to go into every row as well.
    struct Row {
        std::int32_t w, h, left, top, width, height;
        std::int32_t wantLeft, wantTop, wantWidth, wantHeight;
    };
    const std::vector<Row> rows = {
        {800, 480, 700, 10, 0, 100, 400, 10, 400, 100},   // no width: half the screen, moved in
        {800, 480, 10, 400, 100, 200, 10, 280, 100, 200},  // too low: moved up
        {800, 480, 0, 0, 900, 500, 0, 0, 400, 240},        // larger than the screen: half of it
        {800, 480, 100, 100, 300, 200, 100, 100, 300, 200}, // fits: unchanged
        {801, 481, 0, 0, 0, 0, 0, 0, 400, 240},             // integer halves
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top));
        // Copies, because HoldToScreen writes through its pointers and the rows are const.
        std::int32_t left = r.left, top = r.top, width = r.width, height = r.height;
        CPanelCommands::HoldToScreen(r.w, r.h, &left, &top, &width, &height);
        EXPECT_EQ(left, r.wantLeft);
        EXPECT_EQ(top, r.wantTop);
        EXPECT_EQ(width, r.wantWidth);
        EXPECT_EQ(height, r.wantHeight);
    }
}

// Runs a whole application on a temporary settings folder with one new project open. Dialogs meant
// for the user go to the scripted prompt, whose messages the tests read back.
class PanelCommandsTest : public ::testing::Test {
protected:
    // The store's path comes from the folder, so folder must stay declared before store.
    PanelCommandsTest() : store(folder.File("settings")) {}
    ~PanelCommandsTest() override
    {
        // A failed assertion in SetUp still leads here, hence the null check. The store and the
        // prompt are still alive at this point, as members are destroyed only after this body, app
        // before both of them.
        if (app) app->ExitInstance();
    }
    void SetUp() override
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // Set before InitInstance, so that messages raised during startup reach the script too.
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        // The scripted job name has to be in place before OnFileNew runs.
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        // front() needs a non-empty list, so this relies on the new project having opened its
        // panel.
        panelId = app->GetViewController()->GetOpenPanelIDs().front();
    }
    // Reads an integer property of the panel or of one of its pages; page 0 addresses the panel
    // itself. A value that is neither VT_I2 nor VT_I4 gives -1, so callers can test for a positive
    // number to see whether something is there.
    std::int32_t Read(std::int32_t id, std::int32_t page)
    {
        VARIANT v;
        app->GetDocManager()->GetProperty(id, &v, panelId, page, 0, 0, -1, 0);
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    std::int32_t panelId = 0;
};

TEST_F(PanelCommandsTest, AddPageProposesAFreeNameAndOpensThePageMade)
{
    std::string proposed;
    // The first callable runs the command that opens the dialog, the second works the dialog while
    // it is up. The inner ASSERT_TRUE leaves only its lambda, so the outer one is needed to end
    // the test.
    ASSERT_TRUE(AppTest::WithModal<CAddPageContainerDlg>([&] { ASSERT_TRUE(frame->RunCommand(32823)); },
                                                         [&](CAddPageContainerDlg& dialog) {
                                                             EXPECT_EQ(dialog.windowTitle(), "Add Page");
                                                             auto* name = AppTest::Child<QLineEdit>(dialog, "pageName");
                                                             // Must be read before the next line overwrites the
                                                             // proposal.
                                                             proposed = name->text().toStdString();
                                                             name->setText("Foyer");
                                                             AppTest::Child<QPushButton>(dialog, "ok")->click();
                                                         }));
    // A message raised by the command is turned into a failure that shows its text.
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    EXPECT_FALSE(proposed.empty());
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->GetTitle().find("Foyer"), std::string::npos) << child->GetTitle();
    // One window from the project made in SetUp and one for the new page.
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 2);

    // Cancel makes nothing.
    ASSERT_TRUE(AppTest::WithModal<CAddPageContainerDlg>([&] { ASSERT_TRUE(frame->RunCommand(32823)); },
                                                         [](CAddPageContainerDlg& dialog) { dialog.reject(); }));
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 2);
}

TEST_F(PanelCommandsTest, AddPopupPageWithoutAFocusTakesTheDefaultsHeldToTheScreen)
{
    const std::int32_t w = Read(305, 0), h = Read(306, 0);
    // Rejects the -1 of a failed read and keeps w - 20 below a usable left edge.
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    // Left near the right edge and no width: half the screen, moved in.
    CPreferences* preferences = app->GetPreferences();
    preferences->SetPopupPageLeft(w - 20);
    preferences->SetPopupPageTop(10);
    preferences->SetPopupPageWidth(0);
    // Taller than the screen, so the height is halved while top 10 still fits and stays. On an 800
    // x 480 panel the preset would be left 400, top 10, width 400, height 240.
    preferences->SetPopupPageHeight(h + 5);
    const CPanelCommands::PopupPreset preset = frame->PanelCommands()->ComputePopupPreset(panelId);
    // Nothing has been selected yet, so the values come from the preferences.
    EXPECT_FALSE(preset.fromEditFocus);
    EXPECT_EQ(preset.width, w / 2);
    EXPECT_EQ(preset.left, w - w / 2);
    EXPECT_EQ(preset.height, h / 2);
    EXPECT_EQ(preset.top, 10);

    ASSERT_TRUE(AppTest::WithModal<CAddPopupPageDlg>([&] { ASSERT_TRUE(frame->RunCommand(32825)); },
                                                     [](CAddPopupPageDlg& dialog) {
                                                         EXPECT_EQ(dialog.windowTitle(), "Add Popup Page");
                                                         AppTest::Child<QLineEdit>(dialog, "popupName")->setText("Volume");
                                                         AppTest::Child<QPushButton>(dialog, "ok")->click();
                                                     }));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    // The panel's one popup page is the new one.
    std::int32_t popup = 0;
    // Finds the page by probing ids: a missing page reads as -1, a real one has a positive width.
    // The scan stops at the first hit and leaves popup at 0 if there is none.
    for (std::int32_t id = 502; id <= 1001 && popup == 0; ++id)
        if (Read(522, id) > 0) popup = id;
    VARIANT name;
    app->GetDocManager()->GetProperty(517, &name, panelId, popup, 0, 0, -1, 0);
    ASSERT_EQ(name.vt(), VT_BSTR);
    EXPECT_EQ(name.bstrVal(), "Volume");
    ASSERT_NE(popup, 0);
    // The page made must carry the same rectangle as the preset computed above.
    EXPECT_EQ(Read(520, popup), w - w / 2);
    EXPECT_EQ(Read(521, popup), 10);
    EXPECT_EQ(Read(522, popup), w / 2);
    EXPECT_EQ(Read(523, popup), h / 2);
}

TEST_F(PanelCommandsTest, AddPopupPageStartsFromTheButtonWithTheEditFocusOnAPlacedPopupPage)
{
    CViewController* vc = app->GetViewController();
    // Sends one set-value command through the view controller. It checks both the return code and
    // the result stored in the command, and names the property id on failure.
    const auto set = [&](std::int32_t type, std::int32_t id, const VARIANT& value, std::int32_t page,
                         std::int32_t button, std::int32_t state) {
        CQ8Command c(CA_SetValue, type, VARIANT::I4(id), value, panelId, page, button, state, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        std::int32_t result = 0;
        c.GetResult(&result);
        EXPECT_EQ(result, 0) << id;
    };
    CQ8Command makePopup(CA_Create, CT_PopupPage, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&makePopup, CViewController::kModeNormal), S_OK);
    // The command object carries the new page's id back once it has been processed.
    const std::int32_t popup = makePopup.PopupPageID();
    ASSERT_GE(popup, 502);
    set(CT_PopupPage, 520, VARIANT::I2(100), popup, 0, 0);
    set(CT_PopupPage, 521, VARIANT::I2(50), popup, 0, 0);
    set(CT_PopupPage, 522, VARIANT::I2(300), popup, 0, 0);
    set(CT_PopupPage, 523, VARIANT::I2(200), popup, 0, 0);
    CQ8Command makeButton(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, popup, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&makeButton, CViewController::kModeNormal), S_OK);
    const std::int32_t button = makeButton.ButtonID();
    ASSERT_GT(button, 0);
    // A button 10 wide at 20, 30 on the 300 x 200 popup page.
    for (const auto& [id, value] : {std::pair{778, 20}, std::pair{779, 30}, std::pair{780, 10}, std::pair{781, 40}})
        set(CT_Button, id, VARIANT::I2(static_cast<std::int16_t>(value)), popup, button, 0);
    set(CT_State, 1034, VARIANT::Bstr("#102030"), popup, button, 1);

    // The page is opened before the button on it is selected; the selection request then gives the
    // button the edit focus.
    ASSERT_EQ(vc->OpenPage(CTargID(panelId, popup, 0), nullptr), S_OK);
    vc->SetSelectionSource(0);
    vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {CTargID(panelId, popup, button)}, 0, 0);
    // Guards the checks below: without exactly one focus item the preset would not be shown to
    // come from this button.
    ASSERT_EQ(vc->GetEditFocusItems().size(), 1u);

    const CPanelCommands::PopupPreset preset = frame->PanelCommands()->ComputePopupPreset(panelId);
    EXPECT_TRUE(preset.fromEditFocus);
    // The button's position is relative to its popup page, so the page's own offset is added: 100
    // + 20 = 120 across and 50 + 30 = 80 down.
    EXPECT_EQ(preset.left, 100 + 20);
    EXPECT_EQ(preset.top, 50 + 30);
    EXPECT_EQ(preset.width, 15) << "at least 15";
    EXPECT_EQ(preset.height, 40);
    EXPECT_EQ(preset.fillColor, std::optional<std::string>("#102030"));
    // The screen is the panel's, not the 300 wide popup page that holds the button.
    EXPECT_EQ(preset.screenWidth, Read(305, 0));
}

}  // namespace
