// Save and Save As through the frame against real projects: a read-only
// file, a path another open project holds, the name rules and the
// generated-names flag.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// Both ids go through CMainFrame::RunCommand, which answers whether the command ran, not whether a
// file was written; a refused Save As still returns true below.
constexpr std::uint32_t kSave = 57603, kSaveAs = 57604;

std::string Bytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file, so a test
    // that compares contents has to rule out emptiness first.
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class SaveCommandsTest : public ::testing::Test {
protected:
    SaveCommandsTest() : store(folder.File("settings"))
    {
        // The prompt is set before InitInstance and the job name before OnFileNew, because both
        // calls may need them. The checks are EXPECT since the ASSERT macros return from the
        // function, which a constructor does not allow.
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        // The chooser reads the member when it is called, so a test sets the name just before the
        // command that asks for it.
        app->SetSaveFileChooser([this](const std::string&) {
            ++asked;
            return chosen;
        });
    }
    ~SaveCommandsTest() override { app->ExitInstance(); }

    void Edit(std::int32_t panel)
    {
        // The counter starts at 1 and is raised before use, so the first page made is "Page 2" and
        // no name repeats within a test.
        CQ8Command c(CA_Create, CT_Page, VARIANT::I4(517), VARIANT::Bstr("Page " + std::to_string(++pages)), panel, 0,
                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
    }
    bool Flag(std::int32_t property)
    {
        VARIANT v;
        // A failed read counts as false, and so does any type other than VT_BOOL and VT_I2.
        if (dm->GetProperty(property, &v, panelId, 0, 0, 0, -1, 0) != S_OK) return false;
        return (v.vt() == VT_BOOL && v.boolVal() != 0) || (v.vt() == VT_I2 && v.iVal() != 0);
    }
    std::string Text(std::int32_t property, std::int32_t panel)
    {
        VARIANT v;
        if (dm->GetProperty(property, &v, panel, 0, 0, 0, -1, 0) != S_OK || v.vt() != VT_BSTR) return {};
        return v.bstrVal();
    }

    // Members are destroyed in reverse order: the program goes before the prompt and the settings
    // it was given, and the folder that holds the files goes last. Keep this order.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panelId = 0;
    std::string chosen;
    int asked = 0;
    int pages = 1;
};

TEST_F(SaveCommandsTest, AReadOnlyFileIsSaidAndTheProjectGoesUnderTheNameThenGiven)
{
    const std::string first = folder.File("Lobby.ZU5"), second = folder.File("Lobby copy.ZU5");
    chosen = first;
    // A new project has no file yet, so a plain Save asks for a name, which takes the count to 1.
    ASSERT_TRUE(frame->RunCommand(kSave));
    ASSERT_EQ(asked, 1);
    ASSERT_EQ(::chmod(first.c_str(), 0444), 0);
    const std::string kept = Bytes(first);

    // The edit gives the second Save something to write, so leaving the first file's bytes alone
    // is a real result.
    Edit(panelId);
    prompt.messages.clear();
    chosen = second;
    // One command covers the whole path: the message, the second question to the chooser and the
    // write under the new name.
    ASSERT_TRUE(frame->RunCommand(kSave));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "The file is read only.  Please change permissions or choose a different file name.");
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, static_cast<unsigned>(MB_ICONINFORMATION));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Bytes(first), kept);
    EXPECT_TRUE(Exists(second));
    EXPECT_EQ(Text(287, panelId), "Lobby copy.ZU5");
    EXPECT_FALSE(Flag(259));
}

TEST_F(SaveCommandsTest, APathAnotherOpenProjectHoldsIsRefused)
{
    const std::string held = folder.File("Hall.ZU5");
    chosen = held;
    ASSERT_TRUE(frame->RunCommand(kSave));
    const std::string kept = Bytes(held);
    // Without this, a first save that wrote nothing would let the later comparisons pass, empty
    // against empty.
    ASSERT_FALSE(kept.empty());

    ASSERT_TRUE(app->OnFileNew());
    const std::int32_t other = vc->GetOpenPanelIDs().back();
    ASSERT_NE(other, panelId);
    // SavePanel is given the panel id, but RunCommand further down takes a command id alone, so
    // the new project has to be the selected one.
    vc->SetSingleSelection(CTargID(other, 0, 0));
    prompt.messages.clear();
    // The other letter case names the same project.
    chosen = folder.File("HALL.zu5");
    // The empty path leaves the name to the chooser; the message quotes the chooser's spelling,
    // HALL.zu5, and not the Hall.ZU5 already held.
    EXPECT_FALSE(frame->SavePanel({}, other, true));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "The project\n\n" + chosen +
                                           "\n\nis currently in use. You will have to close the existing project "
                                           "before it can be overwritten.");
    EXPECT_EQ(Bytes(held), kept);
    // It starts as false, so the true expected below has to come from the call.
    VARIANT_BOOL untitled = VARIANT_FALSE;
    dm->GetUntitledState(other, &untitled);
    EXPECT_EQ(untitled, VARIANT_TRUE) << "not saved";
    // Save As of the command runs the same refusal.
    prompt.messages.clear();
    ASSERT_TRUE(frame->RunCommand(kSaveAs));
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(Bytes(held), kept);
}

TEST_F(SaveCommandsTest, TheExtensionRuleKeepsFolderDotsAndANewNameEndsGeneratedNames)
{
    // Called twice, because the first Save As below takes the flag off again. The ASSERT lines
    // leave just this lambda, not the test.
    const auto markGenerated = [&] {
        CQ8Command set(CA_SetValue, CT_Panel, VARIANT::I4(327), VARIANT::Bool(true), panelId, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0);
        set.SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(vc->ProcessCommand(&set, CViewController::kModeNormal), S_OK);
        ASSERT_TRUE(Flag(327));
    };
    // Both the folder and the file name contain a dot. "v1.2/Hall.old" has to become
    // "v1.2/Hall_old.ZU5": the dot in the file name turns into an underscore and the one in the
    // folder stays.
    const std::string dotted = folder.File("v1.2");
    ASSERT_EQ(::mkdir(dotted.c_str(), 0700), 0);
    markGenerated();
    chosen = dotted + "/Hall.old";
    ASSERT_TRUE(frame->RunCommand(kSaveAs));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    EXPECT_TRUE(Exists(dotted + "/Hall_old.ZU5"));
    EXPECT_EQ(Text(287, panelId), "Hall_old.ZU5");
    EXPECT_FALSE(Flag(327)) << "a name of the user's own";

    // Saved under the name it generates: the flag stays.
    markGenerated();
    // Read after the flag is set, so this is the name the project reports while its name counts as
    // generated.
    const std::string generated = Text(287, panelId);
    ASSERT_FALSE(generated.empty());
    chosen = dotted + "/" + generated;
    ASSERT_TRUE(frame->RunCommand(kSaveAs));
    EXPECT_TRUE(Exists(chosen));
    EXPECT_TRUE(Flag(327));
    EXPECT_FALSE(Flag(259));
}

}  // namespace
