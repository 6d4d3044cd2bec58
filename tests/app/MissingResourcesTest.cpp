// A project whose file lacks an image and a sound that a button's state uses,
// opened through the program's own open road with its Qt dialogs: the
// missing-resources dialog lists both names; OK removes the references and
// opens the project, Cancel gives the opening up.
#include "AppTestSupport.h"
#include "ArchiveMembers.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/CVQListCtrlEx.h"
#include "ui/shell/CMissingResourceDlg.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// The ids by which the tests reach a button state: the sound is set by command and read back by
// Sound(), the bitmap id creates the image entry, and the count is read by Bitmaps().
constexpr std::int32_t kPropStateSound = 0x425;
constexpr std::int32_t kPropBitmap = 0x501;
constexpr std::int32_t kPropBitmapCount = 1048;

using AppTest::WriteWave;

// Builds a sound project, saves and closes it, takes resources out of the saved file and opens it
// again. The timer answers whatever dialog that brings up and records what it showed, so a test
// can check the rows and messages after the call returns. The ids in panel, page and button are
// shared by the helpers; panel has to be renewed after reopening, while page and button are used
// as they were before the save.
class MissingResourcesTest : public ::testing::Test {
protected:
    MissingResourcesTest() : store(folder.File("settings")) {}
    ~MissingResourcesTest() override
    {
        // The program is created by Start() and not by the constructor, so there may be none to
        // end.
        if (app) app->ExitInstance();
    }

    // The program with its own Qt dialogs; whatever dialog opens is answered.
    void Start()
    {
        // No scripted prompt is installed here, unlike in the other dialog tests; the questions
        // come up as real Qt dialogs.
        app = std::make_unique<CRavlin5>(store, nullptr);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        vc = app->GetViewController();
        dm = app->GetDocManager();
        watchdog.setInterval(20);
        QObject::connect(&watchdog, &QTimer::timeout, [this] { Answer(); });
        watchdog.start();
    }
    void Answer()
    {
        // Without a modal window both casts give null and the tick does nothing.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CMissingResourceDlg*>(modal)) {
            // Cleared first, so that listed holds the rows of one dialog, the last one answered.
            listed.clear();
            for (int i = 0; i < dialog->List()->topLevelItemCount(); ++i) listed.push_back(dialog->List()->Text(i));
            accept ? dialog->accept() : dialog->reject();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.push_back(box->text().toStdString());
            // An unexpected message box is noted and closed, so that it cannot block the run; a
            // test can then require messages to be empty.
            box->close();
        }
    }
    // Runs one command on the current panel and returns the button id the command holds
    // afterwards. For a create command on a button that is the new button's id; other callers
    // ignore it.
    std::int32_t Run(std::int32_t action, std::int32_t type, const VARIANT& property, const VARIANT& value,
                     std::int32_t page = 0, std::int32_t button = 0, std::int32_t state = 0)
    {
        CQ8Command c(action, type, property, value, panel, page, button, state, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        return c.ButtonID();
    }
    // The document manager only builds the import command; the files enter the project when the
    // view controller processes it.
    void Import(const std::string& file, std::int32_t kind)
    {
        std::unique_ptr<CQ8Command> import;
        ASSERT_EQ(dm->CreateImportCommand({file}, kind, VARIANT_FALSE, &import, panel), S_OK);
        ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    }
    // A saved project whose button state shows logo.png (unless without
    // the image) and plays beep.wav, both then taken out of its file.
    std::string BrokenProject(bool withImage = true)
    {
        const std::vector<std::string> missing =
            withImage ? std::vector<std::string>{"logo.png", "beep.wav"} : std::vector<std::string>{"beep.wav"};
        const std::vector<CNewProjectChoice> choices = app->GetNewProjectChoices();
        EXPECT_FALSE(choices.empty());
        CViewController::PanelDescription description;
        description.jobName = "Lobby";
        description.firstPageName = "Main";
        description.panelTypeName = choices.front().panelTypeName;
        // The first panel type offered and its first resolution are used, so the test does not
        // depend on a particular model.
        description.screenWidth = static_cast<std::int16_t>(choices.front().resolutions.front().first);
        description.screenHeight = static_cast<std::int16_t>(choices.front().resolutions.front().second);
        EXPECT_EQ(vc->CreatePanel(description), S_OK);
        panel = vc->GetOpenPanelIDs().front();
        page = vc->GetIndicated(0).PageID();
        // 4 by 4 pixels with 3 bytes each make the 48 bytes of image data.
        EXPECT_TRUE(ImageFileFixtures::WritePng(folder.File("logo.png"), 4, 4, 3, std::vector<std::uint8_t>(48, 200)));
        WriteWave(folder.File("beep.wav"), 800);
        if (withImage) Import(folder.File("logo.png"), CT_Image);
        Import(folder.File("beep.wav"), CT_Sound);
        button = Run(CA_Create, CT_Button, VARIANT(), VARIANT(), page);
        if (withImage)
            Run(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmap), VARIANT::Bstr("logo.png"), page, button, 1);
        Run(CA_SetValue, CT_State, VARIANT::I4(kPropStateSound), VARIANT::Bstr("beep.wav"), page, button, 1);
        // Makes sure the references work before the save. Otherwise the zero count and the empty
        // sound after reopening would prove nothing.
        EXPECT_EQ(Bitmaps(), withImage ? 1 : 0);
        EXPECT_EQ(Sound(), "beep.wav");
        std::string path = folder.File("lobby.zu5");
        EXPECT_TRUE(app->GetMainFrame()->SaveToPath(&path, panel));
        // The project is closed before its file is changed, so that the later opening has to read
        // the file.
        Run(CA_Close, CT_Panel, VARIANT(), VARIANT());
        std::vector<std::string> dropped;
        // Reads the members of the saved file except the missing ones, whose names go to dropped.
        // Writing the rest back leaves a project that still refers to logo.png and beep.wav but no
        // longer holds them.
        const AppTest::MemberTexts members = AppTest::ReadMembers(path, missing, &dropped);
        EXPECT_EQ(dropped.size(), missing.size()) << "the saved project holds the files";
        AppTest::WriteMembers(path, members);
        return path;
    }
    // Returns 0 when no project is open, which is what the tests expect after closing and after
    // Cancel.
    std::int32_t OpenedPanel()
    {
        const std::vector<std::int32_t> open = vc->GetOpenPanelIDs();
        return open.empty() ? 0 : open.front();
    }
    // Returns -1 if the count cannot be read, so that a failure is not mistaken for a state
    // without images.
    std::int32_t Bitmaps()
    {
        VARIANT v;
        if (dm->GetProperty(kPropBitmapCount, &v, panel, page, button, 1, -1, 0) != S_OK) return -1;
        return v.vt() == VT_I2 ? v.iVal() : -1;
    }
    std::string Sound()
    {
        VARIANT v;
        dm->GetProperty(kPropStateSound, &v, panel, page, button, 1, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string("<none>");
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    std::unique_ptr<CRavlin5> app;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    QTimer watchdog;
    // The answer given to the missing-resources dialog: true is OK, false is Cancel.
    bool accept = true;
    std::vector<std::string> listed, messages;
    std::int32_t panel = 0, page = 0, button = 0;
};

TEST_F(MissingResourcesTest, TheDialogListsTheMissingImageAndSoundAndOkRemovesTheirReferences)
{
    Start();
    const std::string path = BrokenProject();
    ASSERT_EQ(OpenedPanel(), 0);
    EXPECT_TRUE(app->OpenProjectFromShell(path));
    // Images are listed before sounds.
    EXPECT_EQ(listed, (std::vector<std::string>{"logo.png", "beep.wav"}));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    panel = OpenedPanel();
    ASSERT_GT(panel, 0);
    // The state shows and plays nothing any more, and nothing is missing now.
    EXPECT_EQ(Bitmaps(), 0);
    EXPECT_EQ(Sound(), "");
    std::vector<std::string> names;
    // S_FALSE is the answer when nothing is missing.
    EXPECT_EQ(dm->GetMissingImages(panel, &names), S_FALSE);
    EXPECT_EQ(dm->GetMissingSounds(panel, &names), S_FALSE);
    VARIANT dirty;
    ASSERT_EQ(dm->GetProperty(259, &dirty, panel, 0, 0, 0, -1, 0), S_OK);
    // The flag may arrive as a boolean or as a 16-bit integer; either way true is -1, as in
    // VARIANT_TRUE. Another type counts as 0 and fails the check.
    EXPECT_EQ(dirty.vt() == VT_BOOL ? dirty.boolVal() : dirty.vt() == VT_I2 ? dirty.iVal() : 0, -1)
        << "the clean-up is a change to save";
}

TEST_F(MissingResourcesTest, CancelGivesTheOpeningUp)
{
    Start();
    const std::string path = BrokenProject();
    accept = false;
    // The call returns true even though the user cancels, so the outcome is seen from the list of
    // open panels.
    EXPECT_TRUE(app->OpenProjectFromShell(path));
    EXPECT_EQ(listed, (std::vector<std::string>{"logo.png", "beep.wav"}));
    EXPECT_EQ(OpenedPanel(), 0);
}

TEST_F(MissingResourcesTest, AProjectMissingOnlyASoundListsItAndRemovesItsReference)
{
    Start();
    // The project never had an image, so the dialog must come up for the sound alone.
    const std::string path = BrokenProject(false);
    EXPECT_TRUE(app->OpenProjectFromShell(path));
    EXPECT_EQ(listed, (std::vector<std::string>{"beep.wav"}));
    panel = OpenedPanel();
    ASSERT_GT(panel, 0);
    EXPECT_EQ(Sound(), "");
    std::vector<std::string> names;
    EXPECT_EQ(dm->GetMissingSounds(panel, &names), S_FALSE);
}

TEST_F(MissingResourcesTest, WithoutAPanelTheOneColumnListStaysEmptyAndNoFlagIsSet)
{
    Start();
    // Panel id 0 stands for no panel. The dialog is never shown, so the title, the column and the
    // empty list are already there after construction.
    CMissingResourceDlg dialog(dm, 0, app->GetMainFrame());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Missing or Corrupted Resources"));
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0) << "no panel, no rows";
    EXPECT_FALSE(dialog.ImagesListed());
    EXPECT_FALSE(dialog.SoundsListed());
    EXPECT_EQ(dialog.List()->headerItem()->text(0), QStringLiteral("Resource"));
    EXPECT_EQ(dialog.List()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

}  // namespace
