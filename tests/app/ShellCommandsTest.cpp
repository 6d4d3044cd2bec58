// The program's remaining shell pieces, offscreen against real projects:
// a resource edited outside the program taken back through the file watch,
// the step count of the undo button, the display-state list of the Button
// Display toolbar, and Close with its save question.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "AppTestSupport.h"
#include "app/CButtonDisplayBar.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CResourceEditLink.h"
#include "app/CUndoButton.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7ResourceFile.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

namespace {

// Answers the folder browser from a script as well.
class ScriptedPrompt : public AppTest::ScriptedPrompt {
public:
    bool AskFolder(const std::string& caption, const std::string&, std::string* folder) override
    {
        // The caption is recorded before the answer is looked at, so a cancelled browser is
        // counted too. An empty answer means cancel and leaves the caller's folder as it was.
        folderCaptions.push_back(caption);
        if (folderAnswer.empty()) return false;
        *folder = folderAnswer;
        return true;
    }
    std::vector<std::string> folderCaptions;
    std::string folderAnswer;
};
using RavlinTestSupport::ScopedTempFolder;

constexpr std::uint32_t kUndo = 57643, kRedo = 57644, kClose = 57602;

class ShellCommandsTest : public ::testing::Test {
protected:
    ShellCommandsTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        pageId = vc->GetIndicated(0).PageID();
        // Whatever start-up and the new project had to say is dropped, so a test sees just the
        // messages it causes.
        prompt.messages.clear();
    }
    ~ShellCommandsTest() override { app->ExitInstance(); }

    CQ7Panel* Panel()
    {
        IDocumentPanel* document = nullptr;
        // Null both when the panel is not found and when the document is of another class, so
        // callers check it before use.
        return dm->FindPanel(panelId, &document) == S_OK ? dynamic_cast<CQ7Panel*>(document) : nullptr;
    }
    std::size_t UndoDepth()
    {
        std::vector<std::string> list;
        dm->GetUndoDescriptions(panelId, &list, 100);
        return list.size();
    }
    std::int32_t CreateButton()
    {
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        // The id of the new button is written into the command while it is processed, so it can be
        // read only afterwards.
        return c.ButtonID();
    }
    std::int32_t Buttons()
    {
        VARIANT v;
        dm->GetProperty(542, &v, panelId, pageId, 0, 0, -1, 0);
        // The count may come as either integer type. Anything else gives -1, which no expected
        // count can equal.
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    // Taking an rvalue lets a caller pass a temporary, while ProcessCommand still gets the address
    // of a named object. A failure ends this helper, not the calling test.
    void Run(CQ8Command&& command) { ASSERT_EQ(vc->ProcessCommand(&command, CViewController::kModeNormal), S_OK); }
    // Changing the kind already gives the button two states, so the loop adds the rest: for 4 it
    // runs with i = 2 and 3 and creates two. A count below 2 still leaves two states.
    void MakeMultiState(std::int32_t button, int states)
    {
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(772), VARIANT::I2(1), panelId, pageId, button, 0, 0, 0, 0, 0,
                       0, 0, 0, 0));
        for (int i = 2; i < states; ++i)
            Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(0x401), VARIANT(), panelId, pageId, button, 0, 0, 0, 0, 0,
                           0, 0, 0, 0));
    }
    // As a click in the design view does: the selection and the edit focus change.
    void Select(const std::vector<std::int32_t>& buttons)
    {
        vc->SetSelectionSource(0);
        CViewController::Targets targets;
        for (std::int32_t b : buttons) targets.emplace_back(panelId, pageId, b);
        vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
        // Comparing the sizes catches a target that the controller did not take into the
        // selection.
        ASSERT_EQ(vc->GetSelection().size(), buttons.size());
    }
    QStringList Entries()
    {
        QStringList list;
        const QComboBox* combo = frame->ButtonDisplayBar()->Combo();
        for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
        return list;
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panelId = 0, pageId = 0;
};

TEST_F(ShellCommandsTest, AWriteOfTheEditedCopyReplacesTheImageThroughTheEventLoop)
{
    CQ7Panel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    const std::string source = panel->ResourceFolder() + "/logo.png";
    const auto picture = [](const std::string& path, int w, int h) {
        // Three bytes for each pixel, all of one value: a 4 by 4 picture needs 48. The size is
        // what tells one version of a picture from another in this test.
        return ImageFileFixtures::WritePng(path, w, h, 3, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 3), 90));
    };
    ASSERT_TRUE(picture(source, 4, 4));
    // The image is put straight into the collection without a command. The undo depth is read
    // later, after StartEdit, so that neither step is counted.
    panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 4, 4, 100, 24, panel));
    CResourceEditLink* edits = frame->ResourceEdits();
    ASSERT_NE(edits, nullptr);
    // The test does not fetch notices itself, so the link has to be draining them already or the
    // wait below would run to its limit.
    ASSERT_TRUE(edits->IsDraining());
    std::string copy;
    // StartEdit hands back the path of the copy to edit. The test writes there and leaves the
    // source file to the program.
    ASSERT_EQ(edits->StartEdit(panelId, "logo.png", CQ7ResourceFile::kImage, 0, &copy), S_OK);
    const std::size_t depth = UndoDepth();

    // The outside editor saves a larger picture; nothing but the event loop
    // brings the notice in.
    ASSERT_TRUE(picture(copy, 8, 6));
    // The image is looked up anew on every call, so no pointer is held to an entry that the update
    // may replace.
    const auto width = [panel] { return panel->ImageCollection()->FindImage("logo.png")->Width(); };
    // The limit is there for a notice that does not come; the loop ends as soon as the width is 8.
    // QTest::qWait runs the event loop between the looks, which a plain sleep would not do.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (width() != 8 && std::chrono::steady_clock::now() < end) QTest::qWait(20);
    EXPECT_EQ(width(), 8);
    EXPECT_EQ(ImageFileFixtures::ReadBytes(source), ImageFileFixtures::ReadBytes(copy));
    // A user's command: undoable, and the caption shows the change.
    EXPECT_EQ(UndoDepth(), depth + 1);
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" *"))) << frame->windowTitle().toStdString();
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;

    // A watched file that no record names changes nothing. A second image's
    // edit, watched later in the same folder and written after, shows when
    // the first notice has come through: the watch tells them in order.
    ASSERT_TRUE(panel->RemoveResourceFile(source));
    ASSERT_TRUE(picture(panel->ResourceFolder() + "/mark.png", 4, 4));
    panel->ImageCollection()->InsertImage(CQ7Image("mark.png", 4, 4, 100, 24, panel));
    std::string markCopy;
    ASSERT_EQ(edits->StartEdit(panelId, "mark.png", CQ7ResourceFile::kImage, 0, &markCopy), S_OK);
    // The order of these two writes matters: once the later one has shown its effect, the earlier
    // one has been dealt with, and an unchanged width is then a result and not just a notice still
    // on its way.
    ASSERT_TRUE(picture(copy, 2, 2));
    ASSERT_TRUE(picture(markCopy, 6, 6));
    const auto markWidth = [panel] { return panel->ImageCollection()->FindImage("mark.png")->Width(); };
    const auto markEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (markWidth() != 6 && std::chrono::steady_clock::now() < markEnd) QTest::qWait(20);
    // This has to be an ASSERT: if the second notice did not arrive, the checks below would say
    // nothing about the first.
    ASSERT_EQ(markWidth(), 6);
    EXPECT_EQ(width(), 8);
    // One step for the first update of logo.png and one for mark.png; the ignored write adds none,
    // and neither does starting an edit.
    EXPECT_EQ(UndoDepth(), depth + 2);
}

TEST_F(ShellCommandsTest, UndoTakesTheStepsChosenInTheButtonListThenOneAgain)
{
    // The button count follows the steps: 4 buttons, three undone leave 1, the menu's Undo leaves
    // 0, two redone give 2 and one more gives 3.
    for (int i = 0; i < 4; ++i) CreateButton();
    ASSERT_EQ(Buttons(), 4);
    CUndoButton* undo = frame->UndoButton(false);
    CUndoButton* redo = frame->UndoButton(true);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->Descriptions().size(), UndoDepth());
    // Out of range: nothing runs.
    EXPECT_FALSE(undo->ChooseSteps(0));
    EXPECT_FALSE(undo->ChooseSteps(static_cast<int>(UndoDepth()) + 1));
    EXPECT_EQ(Buttons(), 4);

    ASSERT_TRUE(undo->ChooseSteps(3));
    EXPECT_EQ(Buttons(), 1);
    // The chosen count lasts for one run. If it stayed at 3, the next plain undo could take more
    // than one step.
    EXPECT_EQ(undo->StepCount(), 1);
    // The menu's Undo takes one step.
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Buttons(), 0);
    ASSERT_TRUE(redo->ChooseSteps(2));
    EXPECT_EQ(Buttons(), 2);
    ASSERT_TRUE(frame->RunCommand(kRedo));
    EXPECT_EQ(Buttons(), 3);
    EXPECT_EQ(redo->StepCount(), 1);
}

TEST_F(ShellCommandsTest, TheDisplayStateListOffersTheSelectedButtonsStates)
{
    const std::int32_t general = CreateButton(), multi = CreateButton();
    MakeMultiState(multi, 4);
    ASSERT_NE(frame->ButtonDisplayBar(), nullptr);
    struct Row {
        const char* what;
        std::vector<std::int32_t> buttons;
        QStringList entries;
    };
    // With both buttons selected the list pairs their states by position and stops at the shorter
    // one: two states against four give two entries.
    const std::vector<Row> rows = {
        {"a general button", {general}, {"Off", "On"}},
        {"a multi-state button", {multi}, {"State 1", "State 2", "State 3", "State 4"}},
        {"both", {general, multi}, {"Off/State 1", "On/State 2"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Select(r.buttons);
        EXPECT_EQ(Entries(), r.entries);
        EXPECT_EQ(frame->ButtonDisplayBar()->Combo()->currentIndex(), 0);
    }
    // Choosing an entry displays that state; the next state follows.
    Select({multi});
    // The index counts from zero, so 2 is "State 3", and the command that follows moves on to 3,
    // "State 4".
    frame->ButtonDisplayBar()->OnEntryChosen(2);
    EXPECT_EQ(frame->ButtonDisplayBar()->Combo()->currentIndex(), 2);
    ASSERT_TRUE(frame->RunCommand(33050));
    EXPECT_EQ(frame->ButtonDisplayBar()->Combo()->currentIndex(), 3);
    // Command states are worked out on request, so they are refreshed before being read. At index
    // 3 of four entries there is no next state.
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Command(33050)->isEnabled()) << "the last state is displayed";
    EXPECT_TRUE(frame->Command(33049)->isEnabled());
    // A state added to the shown button rebuilds the list.
    Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(0x401), VARIANT(), panelId, pageId, multi, 0, 0, 0, 0, 0, 0, 0, 0,
                   0));
    // The four states made above and the new one, without selecting the button again.
    EXPECT_EQ(Entries().size(), 5);
}

TEST_F(ShellCommandsTest, CloseAsksForUnsavedChangesAndCancelKeepsTheProject)
{
    // The new button is the unsaved change that makes Close ask.
    CreateButton();
    struct Row {
        const char* what;
        int answer;
        bool closed;
    };
    // Yes on a project without a file asks for a name; the test's chooser cancels it.
    app->SetSaveFileChooser([](const std::string&) { return std::string(); });
    // The order of the rows matters: the first two leave the project open for the next, and "no"
    // comes last because it closes it. A yes whose name is then cancelled must not close, or the
    // change would be lost.
    for (const Row& r : std::vector<Row>{{"cancel", IDCANCEL, false}, {"yes, name cancelled", IDYES, false},
                                         {"no", IDNO, true}}) {
        SCOPED_TRACE(r.what);
        prompt.messages.clear();
        prompt.answers = {r.answer};
        EXPECT_EQ(frame->OnFileClose(), r.closed);
        ASSERT_FALSE(prompt.messages.empty());
        const std::string& asked = prompt.messages[0].text;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the text. What stands between the brackets is left open.
        EXPECT_EQ(asked.rfind("Save changes to Lobby (", 0), 0u) << asked;
        EXPECT_EQ(asked.substr(asked.size() - 2), ")?") << asked;
        EXPECT_EQ(vc->GetOpenPanelIDs().empty(), r.closed);
        // Once closed there is no project whose buttons could be counted.
        if (r.closed) break;
        EXPECT_EQ(Buttons(), 1);
    }
}

TEST_F(ShellCommandsTest, CloseOfAnUnchangedProjectAsksNothing)
{
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Command(kClose)->isEnabled());
    ASSERT_TRUE(frame->RunCommand(kClose));
    // The constructor emptied the list, so an empty list here means that Close itself asked
    // nothing.
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(vc->GetOpenPanelIDs().empty());
}

TEST_F(ShellCommandsTest, DeleteClearsAChosenCodeButDeletesForAnyOtherTag)
{
    constexpr std::int32_t kChannelCode = 813, kAddressCode = 811, kFillColour = 1034;
    // The two results are separate because there is a third outcome: with a tag that is no code in
    // the function map, Delete neither removes the button nor clears its value.
    struct Row {
        const char* what;
        std::int32_t source, tag;
        bool deleted, cleared;
    };
    const std::vector<Row> rows = {
        {"the channel code in the design view", 0, kChannelCode, false, true},
        {"no code", 0, 0, true, false},
        {"a tag that is no code", 0, kFillColour, true, false},
        {"the address code in the function map", 2, kAddressCode, false, true},
        {"a tag that is no code in the function map", 2, kFillColour, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::int32_t button = CreateButton();
        // The code set to 25 and read back is the one the tag names. For rows whose tag is no code
        // it is the channel code, which shows whether Delete touched it.
        const std::int32_t code = r.tag == kAddressCode ? kAddressCode : kChannelCode;
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(code), VARIANT::I4(25), panelId, pageId, button, 0, 0, 0,
                       0, 0, 0, 0, 0, 0));
        const auto value = [&] {
            VARIANT v;
            // A failed read gives -1, which differs from both a cleared code, 0, and a kept one,
            // 25.
            if (dm->GetProperty(code, &v, panelId, pageId, button, 0, -1, 0) != S_OK) return -1;
            return v.vt() == VT_I2 ? static_cast<int>(v.iVal()) : v.vt() == VT_I4 ? static_cast<int>(v.lVal()) : -1;
        };
        ASSERT_EQ(value(), 25);
        const std::int32_t before = Buttons();
        Select({button});
        // This must follow Select, which sets the source back to 0 itself.
        vc->SetSelectionSource(r.source);
        CTargID tagged(panelId, pageId, button);
        tagged.SetExtraTag(r.tag);
        // The tag sits on the indicated target; the selection made above holds the same button
        // without one.
        ASSERT_EQ(vc->SetIndicated({tagged}, 0), S_OK);
        prompt.messages.clear();
        ASSERT_TRUE(frame->RunCommand(32836));
        for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
        EXPECT_EQ(Buttons(), r.deleted ? before - 1 : before);
        // A deleted button has no value left to read.
        if (!r.deleted) {
            EXPECT_EQ(value(), r.cleared ? 0 : 25);
        }
        vc->SetSelectionSource(0);
    }
}

TEST_F(ShellCommandsTest, TheKeptSelectionSummaryFollowsAChangedButtonKind)
{
    const std::int32_t button = CreateButton();
    Select({button});
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Command(57634)->isEnabled());
    // The selection stays; the button becomes a list box, which is not copied.
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(772), VARIANT::I2(10), panelId, pageId, button, 0, 0, 0, 0, 0,
                   0, 0, 0, 0));
    // The selection is the same as at the first check, so a summary renewed only on a selection
    // change would still report the old kind.
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Command(57634)->isEnabled());
    // This command stays enabled, which shows that the button still counts as selected and that
    // just the other one is refused.
    EXPECT_TRUE(frame->Command(57635)->isEnabled());
}

TEST_F(ShellCommandsTest, SaveKeepsABackupOfThePreviousFileAndSavesEvenWithoutOne)
{
    const std::string project = folder.File("Lobby.ZU5"), backups = folder.File("backups");
    ASSERT_EQ(::mkdir(backups.c_str(), 0700), 0);
    CPreferences* preferences = app->GetPreferences();
    preferences->SetCreateBackup(true);
    preferences->SetBackupDirectory(backups);
    app->SetSaveFileChooser([&](const std::string&) { return project; });
    // Creating a button turns this true and a finished save turns it false, which lets the rows
    // below tell a completed save from one given up for lack of a backup.
    const auto modified = [&] {
        VARIANT v;
        dm->GetProperty(259, &v, panelId, 0, 0, 0, -1, 0);
        return (v.vt() == VT_BOOL && v.boolVal() != 0) || (v.vt() == VT_I2 && v.iVal() != 0);
    };
    // The first save has no earlier file to keep.
    ASSERT_TRUE(frame->RunCommand(57603));
    const std::vector<std::uint8_t> first = ImageFileFixtures::ReadBytes(project);
    ASSERT_FALSE(first.empty());
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;

    // Without a change the second save could write the same bytes, and the backup could not be
    // told from the new file.
    CreateButton();
    ASSERT_TRUE(frame->RunCommand(57603));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    // The backup has to hold the bytes from before this save, so the copy must be made before the
    // project file is overwritten; made after, it would equal the new file.
    EXPECT_EQ(ImageFileFixtures::ReadBytes(backups + "/Lobby.ZU5"), first);
    EXPECT_NE(ImageFileFixtures::ReadBytes(project), first);
    EXPECT_FALSE(modified());

    // A missing backup folder: declined, or the browser cancelled; the
    // project is saved all the same.
    struct Row {
        const char* what;
        int answer;
        std::size_t browsed;
    };
    preferences->SetBackupDirectory(folder.File("gone"));
    // Declining leaves the browser closed, so no caption is recorded. Agreeing opens it once, and
    // as folderAnswer is still empty it counts as cancelled. Both ways end in the same second
    // message.
    for (const Row& r : std::vector<Row>{{"declined", IDNO, 0}, {"browser cancelled", IDYES, 1}}) {
        SCOPED_TRACE(r.what);
        // The save before has cleared the modified state, so every row needs a change of its own.
        CreateButton();
        ASSERT_TRUE(modified());
        prompt.messages.clear();
        prompt.folderCaptions.clear();
        prompt.answers = {r.answer};
        ASSERT_TRUE(frame->RunCommand(57603));
        ASSERT_EQ(prompt.messages.size(), 2u);
        EXPECT_EQ(prompt.messages[0].text, "The preferences backup folder...\n\n" + folder.File("gone") +
                                               "\n\ndoes not exist.\n\nWould you like to choose another backup folder?");
        EXPECT_EQ(prompt.messages[1].text, "No backup copies created.");
        EXPECT_EQ(prompt.messages[1].style & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(prompt.folderCaptions.size(), r.browsed);
        EXPECT_FALSE(modified()) << "the project was saved";
    }
    // A folder chosen in the browser is kept for the next saves, and stored
    // with the other folders.
    const std::string chosen = folder.File("chosen");
    ASSERT_EQ(::mkdir(chosen.c_str(), 0700), 0);
    // With a folder to answer, the same yes now leads to a backup there instead of the error
    // message.
    prompt.folderAnswer = chosen;
    prompt.answers = {IDYES};
    CreateButton();
    ASSERT_TRUE(frame->RunCommand(57603));
    EXPECT_FALSE(ImageFileFixtures::ReadBytes(chosen + "/Lobby.ZU5").empty());
    EXPECT_EQ(preferences->GetBackupDirectory(), chosen);
    std::string kept;
    store.GetText(SettingsHive::CurrentUser, CPreferences::kKey, "User selected backup directory", &kept);
    EXPECT_EQ(kept, chosen);
    // A second store opened on the same path sees what is on disk, while the first might answer
    // from memory.
    CSettingsStore reread(store.FilePath());
    // Emptied so that the value left from the first read cannot pass for the second.
    kept.clear();
    reread.GetText(SettingsHive::CurrentUser, CPreferences::kKey, "User selected backup directory", &kept);
    EXPECT_EQ(kept, chosen) << "saved to the file";
}

}  // namespace
