// A project saved under a folder and file name beyond ASCII, through the
// running program offscreen: paths are the system's own bytes (UTF-8), the
// program's texts Windows-1252. The title, the recent files and the prompts
// show the name as its characters, and the recent entry opens the file again,
// also after a restart.
#include "ProgramFixture.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// File > Save As.
constexpr std::uint32_t kSaveAs = 57604;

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

}  // namespace
