// Saves that fail or die half way: every write, flush and rename of every
// save variant is failed in turn through the file layer's fault hook, and a
// child process saving a large project is killed at points spread over the
// save. Each time the project file holds either its old or its new content
// exactly, no temporary file is left beside it after a failure, and the
// panel keeps its old names and registration.
#include "ProjectStorageFixture.h"

#include "platform/workdir/CWorkFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace ProjectStorageTest;

namespace {

enum class Variant { firstSave, inPlace, newName, saveAs, templateSave, transfer };

class ProjectSaveFaultTest : public ProjectStorageFixture {
protected:
    std::string Path(const std::string& name) { return projects + "/" + name; }

    // The panel of one round, saved as the variant needs before the save
    // under test.
    CQ7Panel* Prepare(Variant variant)
    {
        std::filesystem::remove_all(projects);
        std::filesystem::create_directory(projects);
        for (CQ7Panel* open : OpenPanels()) PanelCommand(CA_Close, open->GetPanelID());
        if (variant == Variant::newName || variant == Variant::saveAs || variant == Variant::templateSave) {
            CQ7Panel* other = NewProject("Other");
            AddPage(other, "Elsewhere", 2);
            EXPECT_EQ(S_OK, storage->WriteProjectWithTemplate(VARIANT::Bstr(Path("b.ZU5")), other, 0, 0));
            PanelCommand(CA_Close, other->GetPanelID());
        }
        CQ7Panel* panel = NewProject();
        // Every round writes the same project, whatever panel id it gets.
        panel->SetUniqueID(VARIANT::Bstr("fault round"));
        for (auto set : {&CQ7Panel::SetCreationDate, &CQ7Panel::SetRevisionDate, &CQ7Panel::SetLastSaveDate})
            (panel->*set)(VARIANT::Bstr("Sat Dec 19 08:00:00 2026"));
        AddPage(panel, "Main", 6);
        AddPage(panel, "Lights", 3);
        AddPage(panel, "Volume", 4, true);
        if (variant != Variant::firstSave) {
            EXPECT_EQ(S_OK, storage->WriteProjectWithTemplate(VARIANT::Bstr(Path("a.ZU5")), panel, 0, 0));
        }
        AddPage(panel, "Added", 2);
        return panel;
    }

    HRESULT Save(Variant variant, CQ7Panel* panel)
    {
        switch (variant) {
        case Variant::firstSave:
        case Variant::inPlace:
            return storage->WriteProjectWithTemplate(VARIANT::Bstr(Path("a.ZU5")), panel, 0, 0);
        case Variant::newName: return storage->WriteProjectWithTemplate(VARIANT::Bstr(Path("b.ZU5")), panel, 0, 0);
        case Variant::saveAs: return storage->WriteProject(VARIANT::Bstr(Path("b.ZU5")), panel);
        case Variant::templateSave:
            return storage->WriteProjectWithTemplate(VARIANT::Bstr(Path("b.ZU5")), panel, 1, 2);
        case Variant::transfer: {
            std::filesystem::remove_all(transferFolder);
            std::filesystem::create_directory(transferFolder);
            panel->SetWritingForTransfer(VARIANT_TRUE);
            const HRESULT hr = storage->WriteProjectWithTemplate(VARIANT::Bstr(transferFolder), panel, 0, 0);
            panel->SetWritingForTransfer(VARIANT_FALSE);
            return hr;
        }
        }
        return E_FAIL;
    }

    struct Binding {
        std::string folder;
        std::string fileName;
        std::string source;
        std::int32_t handle = -1;
        VARIANT_BOOL hasFile = VARIANT_FALSE;
        bool operator==(const Binding&) const = default;
    };
    static Binding BindingOf(CQ7Panel* panel)
    {
        Binding b;
        panel->GetProjectFolder(&b.folder);
        b.fileName = panel->FileNameText();
        VARIANT source;
        panel->GetSourceFileName(&source);
        b.source = source.bstrVal();
        b.handle = panel->ArchiveHandle();
        b.hasFile = panel->GetHasFile();
        return b;
    }

    std::string transferFolder;
};

TEST_F(ProjectSaveFaultTest, EveryFailingFileStepKeepsTheOldProject)
{
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    ASSERT_EQ(S_OK, work.Create());
    transferFolder = work.Path() + "transfer-fault-test";
    const std::vector<std::pair<const char*, Variant>> variants = {{"first save", Variant::firstSave},
                                                                   {"in place", Variant::inPlace},
                                                                   {"new name", Variant::newName},
                                                                   {"save as", Variant::saveAs},
                                                                   {"template", Variant::templateSave},
                                                                   {"transfer", Variant::transfer}};
    const std::vector<std::pair<const char*, CFileFaults::Kind>> kinds = {
        {"write", CFileFaults::write}, {"flush", CFileFaults::flush}, {"rename", CFileFaults::rename}};
    for (const auto& [variantName, variant] : variants) {
        // The files as a successful save leaves them.
        CQ7Panel* panel = Prepare(variant);
        const Binding boundBefore = BindingOf(panel);
        CFileFaults::Arm(CFileFaults::write, 0);
        ASSERT_EQ(S_OK, Save(variant, panel)) << variantName;
        CFileFaults::Disarm();
        const MemberTexts newA = Members(Path("a.ZU5"));
        const MemberTexts newB = Members(Path("b.ZU5"));
        for (const auto& [kindName, kind] : kinds) {
            panel = Prepare(variant);
            CFileFaults::Arm(kind, 0);
            ASSERT_EQ(S_OK, Save(variant, panel));
            const std::uint64_t calls = CFileFaults::Calls(kind);
            CFileFaults::Disarm();
            for (std::uint64_t n = 1; n <= calls; ++n) {
                SCOPED_TRACE(std::string(variantName) + ", failing " + kindName + " " + std::to_string(n) + " of " +
                             std::to_string(calls));
                panel = Prepare(variant);
                const MemberTexts oldA = Members(Path("a.ZU5"));
                const MemberTexts oldB = Members(Path("b.ZU5"));
                const std::vector<std::string> oldEntries = FolderEntries(projects);
                const Binding before = BindingOf(panel);
                CFileFaults::Arm(kind, n);
                const HRESULT hr = Save(variant, panel);
                CFileFaults::Disarm();
                if (hr == S_OK) {
                    // The failure hit a step the save can do without (a
                    // compaction, a best-effort flush): the new project is whole.
                    EXPECT_EQ(newA, Members(Path("a.ZU5")));
                    EXPECT_EQ(newB, Members(Path("b.ZU5")));
                    continue;
                }
                EXPECT_EQ(oldA, Members(Path("a.ZU5")));
                EXPECT_EQ(oldB, Members(Path("b.ZU5")));
                EXPECT_EQ(oldEntries, FolderEntries(projects));
                EXPECT_EQ(before, BindingOf(panel));
                if (panel->ArchiveHandle() != -1) {
                    // The old registration still reads the old file.
                    std::unique_ptr<CQ7DataModelItem> tree;
                    EXPECT_EQ(S_OK, controller.DoOpenAndParse(panel->ArchiveHandle(), "prj.xma", &tree, nullptr));
                }
                // Nothing but the registrations of the open panels is left.
                EXPECT_EQ(panel->ArchiveHandle() == -1 ? 3 : 4, NextFreeKey());
            }
        }
        (void)boundBefore;
    }
}

TEST_F(ProjectSaveFaultTest, KilledSaveLeavesTheOldOrTheNewProject)
{
    CQ7Panel* panel = NewProject();
    for (int p = 1; p <= 30; ++p) AddPage(panel, "Page " + std::to_string(p), 50);
    const std::string file = Path("a.ZU5");
    ASSERT_EQ(S_OK, storage->WriteProjectWithTemplate(VARIANT::Bstr(file), panel, 0, 0));
    const MemberTexts oldProject = Members(file);
    const std::string oldBytes = RavlinTestSupport::ReadTextFile(file);
    for (int p = 31; p <= 40; ++p) AddPage(panel, "Page " + std::to_string(p), 50);
    panel->SetJobName(VARIANT::Bstr("Changed"));
    // The parent lets go of the file, so that the children can read it.
    ASSERT_EQ(S_OK, storage->SuspendArchive(panel));

    auto runChild = [&](std::chrono::microseconds killAfter, bool kill) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const HRESULT hr = storage->WriteProjectWithTemplate(VARIANT::Bstr(file), panel, 0, 0);
            ::_exit(hr == S_OK ? 0 : 1);
        }
        // A failed fork has no child: killing "-1" would signal every
        // process of the user.
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return -1;
        }
        if (kill) {
            std::this_thread::sleep_for(killAfter);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    };
    auto restoreOld = [&] {
        const std::string copy = Path("old.copy");
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(copy, oldBytes));
        ASSERT_EQ(0, ::rename(copy.c_str(), file.c_str()));
    };

    const auto start = std::chrono::steady_clock::now();
    const int status = runChild({}, false);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const MemberTexts newProject = Members(file);
    ASSERT_NE(oldProject, newProject);

    // The points run from the start to a little past the time a whole save
    // took, so that the last ones find the save done.
    constexpr int kKills = 16;
    int sawOld = 0;
    int sawNew = 0;
    for (int k = 1; k <= kKills; ++k) {
        SCOPED_TRACE(k);
        restoreOld();
        runChild(whole * k * 5 / (kKills * 4), true);
        const MemberTexts now = Members(file);
        const bool isOld = now == oldProject;
        const bool isNew = now == newProject;
        EXPECT_TRUE(isOld || isNew);
        sawOld += isOld;
        sawNew += isNew;
    }
    // On a loaded machine the killed saves may all take longer than the
    // measured one: later points, until one finds the save done.
    for (auto late = whole * 2; sawNew == 0 && late <= whole * 64; late *= 2) {
        restoreOld();
        runChild(late, true);
        const MemberTexts now = Members(file);
        EXPECT_TRUE(now == oldProject || now == newProject);
        sawOld += now == oldProject;
        sawNew += now == newProject;
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    // Leftovers of killed saves hide nothing: the project opens and saves.
    ASSERT_EQ(S_OK, storage->ReopenArchive(panel));
    EXPECT_EQ(S_OK, storage->WriteProjectWithTemplate(VARIANT::Bstr(file), panel, 0, 0));
    EXPECT_EQ(newProject, Members(file));
}

}  // namespace
