// A project saved under a folder and file name beyond ASCII, through the
// running program offscreen: paths are the system's own bytes (UTF-8), the
// program's texts Windows-1252. The title, the recent files and the prompts
// show the name as its characters, and the recent entry opens the file again,
// also after a restart.
#include "ProgramFixture.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/Q7ResourceCommands.h"
#include "support/ImageFileFixtures.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

// File > Save As, Edit > Undo and Redo.
constexpr std::uint32_t kSaveAs = 57604, kUndo = 57643, kRedo = 57644;

using AppTest::WriteWave;

class NativeFileNamesTest : public AppTest::ProgramFixture<> {
protected:
    std::string FileName()
    {
        VARIANT v;
        const std::int32_t id = vc->GetIndicated(0).PanelID();
        if (dm->GetProperty(kPropPanelFileName, &v, id, 0, 0, 0, -1, 0) != S_OK || v.vt() != VT_BSTR) return {};
        return v.bstrVal();
    }
    // The File menu's recent-file entries as the menu shows them.
    std::vector<QAction*> RecentEntries()
    {
        frame->RefreshRecentFileMenu();
        std::vector<QAction*> entries;
        for (QMenu* menu : frame->findChildren<QMenu*>()) {
            if (menu->title().remove(QLatin1Char('&')) != QStringLiteral("File")) continue;
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QStringLiteral("&1 "))) entries.push_back(a);
        }
        return entries;
    }
};

TEST_F(NativeFileNamesTest, SaveAsUnderANonAsciiFolderShowsTheNameAndReopensFromTheRecentFiles)
{
    Start();
    const std::string office = folder.File("B\xC3\xBCro");  // "Büro", UTF-8 on disk
    ASSERT_EQ(::mkdir(office.c_str(), 0700), 0);
    const std::string path = office + "/K\xC3\xBC" "che.ZU5";  // "Küche.ZU5"
    const QString shownPath = QString::fromUtf8(path.c_str());
    app->SetSaveFileChooser([&](const std::string&) { return path; });
    ASSERT_TRUE(frame->RunCommand(kSaveAs));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << "the file keeps its native name";
    EXPECT_EQ(FileName(), "K\xC3\xBC" "che.ZU5") << "the stored name keeps its bytes";
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Ravlin5 - K\u00FCche.ZU5"));
    ASSERT_FALSE(app->GetRecentFiles().empty());
    EXPECT_EQ(app->GetRecentFiles().front(), path);
    std::vector<QAction*> recent = RecentEntries();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent.front()->text(), QStringLiteral("&1 ") + shownPath);

    // A change, then Close: the question names the file in the prompt's own
    // code page; the change is left unsaved.
    CreateButton();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Ravlin5 - K\u00FCche.ZU5 *"));
    prompt.answers.push_back(IDNO);
    ASSERT_TRUE(frame->OnFileClose());
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().text, "Save changes to Lobby (K\xFC" "che.ZU5)?");
    EXPECT_TRUE(vc->GetOpenPanelIDs().empty());
    prompt.messages.clear();

    // The recent entry opens it again, in this run and after a restart.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "same run" : "after a restart");
        if (run == 1) {
            ASSERT_TRUE(frame->OnFileClose());
            Stop();
            Start(false);
        }
        recent = RecentEntries();
        ASSERT_EQ(recent.size(), 1u);
        EXPECT_EQ(recent.front()->text(), QStringLiteral("&1 ") + shownPath);
        recent.front()->trigger();
        for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
        ASSERT_EQ(vc->GetOpenPanelIDs().size(), 1u);
        EXPECT_EQ(FileName(), "K\xC3\xBC" "che.ZU5");
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Ravlin5 - K\u00FCche.ZU5"));
        EXPECT_EQ(app->GetRecentFiles().front(), path);
    }
}

// A project not saved yet is named after its job, which is Windows-1252
// text; its file name is a native name like every other: the title, the
// close question and the name offered to the save chooser show "Küche.ZU5",
// and saving under the offered name keeps it on the disk.
TEST_F(NativeFileNamesTest, ANewProjectsFileNameIsItsJobNameAsANativeName)
{
    Start(false);
    prompt.newProjectJob = "K\xFC" "che";
    ASSERT_TRUE(app->OnFileNew());
    panelId = vc->GetOpenPanelIDs().front();
    pageId = vc->GetIndicated(0).PageID();
    EXPECT_EQ(FileName(), "K\xC3\xBC" "che.ZU5");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Ravlin5 - K\u00FCche.ZU5"));

    // Save As, cancelled in the chooser, then Close with Yes.
    std::vector<std::string> offered;
    std::string answer;
    app->SetSaveFileChooser([&](const std::string& proposal) {
        offered.push_back(proposal);
        return answer;
    });
    frame->RunCommand(kSaveAs);
    EXPECT_EQ(FileName(), "K\xC3\xBC" "che.ZU5");
    CreateButton();
    prompt.answers.push_back(IDYES);
    ASSERT_FALSE(offered.empty());
    answer = folder.File(offered.front());
    ASSERT_TRUE(frame->OnFileClose());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages.front().text, "Save changes to K\xFC" "che (K\xFC" "che.ZU5)?");
    EXPECT_EQ(offered, (std::vector<std::string>{"K\xC3\xBC" "che.ZU5", "K\xC3\xBC" "che.ZU5"}));
    struct stat st {};
    EXPECT_EQ(::stat(folder.File("K\xC3\xBC" "che.ZU5").c_str(), &st), 0) << "the file keeps its native name";
    EXPECT_TRUE(vc->GetOpenPanelIDs().empty());
}

TEST_F(NativeFileNamesTest, AFailedOpenNamesThePathInThePromptsCodePage)
{
    // "Büro/Ωmega.ZU5": ü has a Windows-1252 byte, Ω has none and becomes '?'.
    Start(false);
    const std::string missing = folder.File("B\xC3\xBCro/\xCE\xA9mega.ZU5");
    app->AddToRecentFiles(missing);
    app->OnOpenRecentFile(ID_FILE_MRU_FILE1);
    ASSERT_EQ(prompt.messages.size(), 1u);
    const std::string& text = prompt.messages.front().text;
    const std::string shown = folder.File("B\xFCro/?mega.ZU5");
    EXPECT_NE(text.find("File: " + shown), std::string::npos) << text;
}

// Files from the disk, named in UTF-8, join the project under Windows-1252
// names when the code page holds every character, and under their own bytes
// otherwise; the copies in the working folder keep the files' bytes through
// undo, redo, save, reopen and delete.
TEST_F(NativeFileNamesTest, ImportedFilesTakeTheirNamesInTheProjectsCodePage)
{
    Start();
    using ImageFileFixtures::ReadBytes;
    struct Case {
        std::string disk, name;  // the file's native name, the resource name
        std::int32_t kind;
    };
    const std::vector<Case> cases = {
        {"Caf\xC3\xA9 \xE2\x82\xAC.png", "Caf\xE9 \x80.png", CT_Image},  // "Café €.png"
        {"\xE4\xB8\xAD.png", "\xE4\xB8\xAD.png", CT_Image},              // no Windows-1252 byte for it
        {"Gr\xF6\xDF" "e.png", "Gr\xF6\xDF" "e.png", CT_Image},            // already Windows-1252
        {"K\xC3\xBC" "che.wav", "K\xFC" "che.wav", CT_Sound},
    };
    std::vector<std::string> images, sounds;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string path = folder.File(cases[i].disk);
        if (cases[i].kind == CT_Image) {
            ASSERT_TRUE(ImageFileFixtures::WritePng(path, 4 + static_cast<int>(i), 4, 3,
                                                    std::vector<std::uint8_t>((4 + i) * 4 * 3, 70)));
            images.push_back(path);
        } else {
            WriteWave(path);
            sounds.push_back(path);
        }
        EXPECT_EQ(ResourceNameOfImportedFile(path), cases[i].name);
    }
    for (const auto& [files, kind] : {std::pair{images, CT_Image}, std::pair{sounds, CT_Sound}}) {
        std::unique_ptr<CQ8Command> import;
        ASSERT_EQ(dm->CreateImportCommand(files, kind, VARIANT_FALSE, &import, panelId), S_OK);
        ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    }
    const auto names = [&] {
        std::set<std::string> all;
        std::vector<CQ7Image> imageList;
        std::vector<CQ7Sound> soundList;
        dm->GetImageList(panelId, &imageList, VARIANT_FALSE);
        dm->GetSoundList(panelId, &soundList);
        for (const CQ7Image& image : imageList) all.insert(image.FileName());
        for (const CQ7Sound& sound : soundList) all.insert(sound.FileName());
        return all;
    };
    const auto workFolder = [&] {
        VARIANT v;
        EXPECT_EQ(dm->GetProperty(kPropMapResourceLocation, &v, panelId, 0, 0, 0, -1, 0), S_OK);
        std::string text = v.vt() == VT_BSTR ? v.bstrVal() : std::string();
        if (!text.empty() && text.back() != '/') text += '/';
        return text;
    };
    std::set<std::string> expected;
    for (const Case& c : cases) expected.insert(c.name);
    // Each resource's working copy has the disk file's bytes.
    const auto checkCopies = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(names(), expected);
        for (const Case& c : cases) {
            const std::vector<std::uint8_t> copy = ReadBytes(workFolder() + c.name);
            EXPECT_FALSE(copy.empty()) << c.name;
            EXPECT_EQ(copy, ReadBytes(folder.File(c.disk))) << c.name;
        }
    };
    checkCopies("imported");

    // The sound import is the last step: undo takes it and its copy, redo brings both back.
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(names().count("K\xFC" "che.wav"), 0u);
    EXPECT_TRUE(ReadBytes(workFolder() + "K\xFC" "che.wav").empty());
    ASSERT_TRUE(frame->RunCommand(kRedo));
    checkCopies("undone and redone");

    const std::string project = folder.File("Lobby.ZU5");
    app->SetSaveFileChooser([&](const std::string&) { return project; });
    ASSERT_TRUE(frame->RunCommand(kSaveAs));
    std::map<std::string, std::vector<std::uint8_t>> saved;
    for (const Case& c : cases) saved[c.name] = ReadBytes(workFolder() + c.name);
    ASSERT_TRUE(frame->OnFileClose());
    ASSERT_TRUE(app->OpenProjectFromShell(project));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    panelId = vc->GetOpenPanelIDs().front();
    checkCopies("reopened");
    for (const Case& c : cases) EXPECT_EQ(ReadBytes(workFolder() + c.name), saved[c.name]) << c.name;

    // Deleting one by its name takes its copy; undo brings it back.
    CQ8Command erase(CA_Destroy, CT_Image, VARIANT::I4(0), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    erase.SetValueList(MakeBstrArray({cases[0].name}));
    ASSERT_EQ(vc->ProcessCommand(&erase, CViewController::kModeNormal), S_OK);
    EXPECT_EQ(names().count(cases[0].name), 0u);
    ASSERT_TRUE(frame->RunCommand(kUndo));
    checkCopies("deleted and undone");
    EXPECT_EQ(ReadBytes(workFolder() + cases[0].name), saved[cases[0].name]);
}

}  // namespace
