// Whole projects end to end through Execute and the real storage: create,
// save, close and reopen by every save route; the file identity of the
// bound project; bad archives; the protection probe; progress and the
// permission bits of saved files.
#include "ProjectStorageFixture.h"

#include "platform/workdir/CWorkFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace ProjectStorageTest;
using RavlinTestSupport::FileExists;

namespace {

// Member by member, so that a difference names its member.
void ExpectSameMembers(const MemberTexts& expected, const MemberTexts& actual)
{
    // Both maps iterate in key order, so the two name lists are equal exactly when the same names
    // are on both sides, whatever order the members were added in.
    std::vector<std::string> a, b;
    for (const auto& [k, v] : expected) a.push_back(k);
    for (const auto& [k, v] : actual) b.push_back(k);
    EXPECT_EQ(a, b);
    // Only names on both sides have their texts compared. A member missing from the actual side
    // has already been reported by the list check, and at() would throw for it and end the test
    // before the remaining members were looked at.
    for (const auto& [k, v] : expected)
        if (actual.count(k)) {
            EXPECT_EQ(v, actual.at(k)) << k;
        }
}

// What opening gives for a project saved with its format version set to 29. It differs from
// kInvalidFile, so BadArchivesOpenNothing can tell a project that is too new from a file that is
// damaged.
constexpr HRESULT kNewerFormat = MakeHResult(0xF0000848u);

// GoogleTest makes a new fixture object for each test, and SetUp gives it an empty projects
// folder, so every test can use the name a.ZU5 for its own file.
class ProjectRoundTripTest : public ProjectStorageFixture {
protected:
    // Two pages and a popup page with buttons.
    CQ7Panel* SampleProject()
    {
        // Several tests depend on these amounts. The two pages give the progress steps 12 and 18
        // and two entries in the permission test's watcher, the palette gives the palette step,
        // and the four buttons of Main give the text "Main button 4" that is looked for after a
        // reopen. Change them only together with those expectations.
        CQ7Panel* panel = NewProject();
        AddPage(panel, "Main", 4);
        AddPage(panel, "Lights", 2);
        AddPage(panel, "Volume", 3, true);
        std::int32_t palette = 0;
        EXPECT_EQ(S_OK, panel->CreatePalette(&palette, "Warm", true));
        return panel;
    }
    std::string Path(const std::string& name) { return projects + "/" + name; }
};

// Each route starts from a new sample project and ends with the name of the file to reopen. The
// panel's texts are taken before it is closed and held against those of the project read back from
// that file, then the reopened project is written once more and the two files are compared member
// by member.
TEST_F(ProjectRoundTripTest, EverySaveRouteReopensEqual)
{
    struct Route {
        const char* name;
        // Saves the panel; gives the file to reopen.
        std::function<std::string(CQ7Panel*)> save;
    };
    const std::vector<Route> routes = {
        {"first save",
         [this](CQ7Panel* p) {
             EXPECT_EQ(S_OK, PanelCommand(CA_Save, p->GetPanelID(), Path("a.ZU5")));
             return Path("a.ZU5");
         }},
        {"save in place twice",
         [this](CQ7Panel* p) {
             EXPECT_EQ(S_OK, PanelCommand(CA_Save, p->GetPanelID(), Path("a.ZU5")));
             // The page added between the two saves makes the second one write something the file
             // does not hold yet, so a save in place that kept the old content would show as a
             // missing page.
             AddPage(p, "Later", 2);
             EXPECT_EQ(S_OK, PanelCommand(CA_Save, p->GetPanelID(), Path("a.ZU5")));
             return Path("a.ZU5");
         }},
        {"save under a new name",
         [this](CQ7Panel* p) {
             EXPECT_EQ(S_OK, PanelCommand(CA_Save, p->GetPanelID(), Path("a.ZU5")));
             // Unlike CA_SaveAs, a CA_Save with another path moves the panel to the new file: the
             // folder stays the same and the file name becomes b.ZU5.
             EXPECT_EQ(S_OK, PanelCommand(CA_Save, p->GetPanelID(), Path("b.ZU5")));
             EXPECT_EQ(projects + "/", [&] { std::string f; p->GetProjectFolder(&f); return f; }());
             EXPECT_EQ("b.ZU5", p->FileNameText());
             return Path("b.ZU5");
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        CQ7Panel* panel = SampleProject();
        ASSERT_NE(nullptr, panel);
        const std::string file = route.save(panel);
        // Taken after the save, so that what the save changed in the panel, such as its file name,
        // is part of the expected text. It must also come before the close, after which the panel
        // pointer is not used again.
        const MemberTexts saved = Written(panel);
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        std::int32_t openedId = 0;
        ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, file, &openedId));
        CQ7Panel* opened = Panel(openedId);
        ASSERT_NE(nullptr, opened);
        ExpectSameMembers(saved, Written(opened));
        // Written again, the reopened project gives the same members.
        ASSERT_EQ(S_OK, storage->WriteProject(VARIANT::Bstr(Path("again.ZU5")), opened));
        // The two files have different names and the panel member records its own, so the file
        // name is cut out of both sides. Every other part of every member has to be equal.
        ExpectSameMembers(MembersBesideName(file), MembersBesideName(Path("again.ZU5")));
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, openedId));
        EXPECT_EQ(3, NextFreeKey());
        // The routes reuse a.ZU5 and again.ZU5. With files left from the previous route, the
        // "first save" kind of write would meet an existing target and test something else.
        std::filesystem::remove_all(projects);
        std::filesystem::create_directory(projects);
    }
}

TEST_F(ProjectRoundTripTest, PagesNeverLoadedCarryOverToANewFile)
{
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    const MemberTexts saved = Written(panel);
    PanelCommand(CA_Close, panel->GetPanelID());

    // The panel member is left out because it records the file name, which changes from a.ZU5 to
    // b.ZU5 on the way. Pages, popup pages and palettes stay in the comparison.
    MemberTexts expected = saved;
    expected.erase("prj");
    // Opened and saved at once: no page is in memory when it is written.
    const std::vector<std::pair<const char*, const char*>> steps = {{"a.ZU5", "b.ZU5"}, {"b.ZU5", "b.ZU5"}};
    // The first step copies unloaded pages from one archive into another. The second saves b.ZU5
    // over itself, so the pages come from the same file that is being replaced. The order matters,
    // as the second step opens the file the first one made.
    for (const auto& [from, to] : steps) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        std::int32_t id = 0;
        ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, Path(from), &id));
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, id, Path(to)));
        PanelCommand(CA_Close, id);
        ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, Path(to), &id));
        // Written loads every page, so it may be called only here, on the project opened again.
        // Called between the open and the save above, it would bring the pages into memory and the
        // carrying over would no longer be tested.
        MemberTexts reopened = Written(Panel(id));
        reopened.erase("prj");
        ExpectSameMembers(expected, reopened);
        PanelCommand(CA_Close, id);
    }
}

TEST_F(ProjectRoundTripTest, SaveAsWritesACopyAndLeavesThePanelBound)
{
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    const MemberTexts before = Members(Path("a.ZU5"));
    // Name, handle and the members of a.ZU5 are noted before the command and checked after it.
    // Together they show that the panel still belongs to a.ZU5 and that the copy left that file
    // alone.
    const std::int32_t handle = panel->ArchiveHandle();
    ASSERT_EQ(S_OK, PanelCommand(CA_SaveAs, panel->GetPanelID(), Path("copy.ZU5")));
    EXPECT_EQ("a.ZU5", panel->FileNameText());
    EXPECT_EQ(handle, panel->ArchiveHandle());
    EXPECT_EQ(before, Members(Path("a.ZU5")));
    MemberTexts pages = Written(panel);
    pages.erase("prj");

    std::int32_t copyId = 0;
    // The original panel is still open here. The copy opens beside it with S_OK, not kAlreadyOpen,
    // because it is a different file.
    ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, Path("copy.ZU5"), &copyId));
    CQ7Panel* copy = Panel(copyId);
    EXPECT_EQ("copy.ZU5", copy->FileNameText());
    MemberTexts copied = Written(copy);
    copied.erase("prj");
    ExpectSameMembers(pages, copied);
}

TEST_F(ProjectRoundTripTest, SavedMembersAndSupportFileProperties)
{
    struct Case {
        const char* what;
        bool pages;
        const char* mapFile;
    };
    // The panel type reserves a channel code, so every project of it has a
    // map; one without pages still has its panel, font and catalogue members.
    for (const Case& c : std::vector<Case>{{"sample", true, "map.xma"}, {"no pages", false, "map.xma"}}) {
        SCOPED_TRACE(c.what);
        CQ7Panel* panel = c.pages ? SampleProject() : NewProject();
        const std::string file = Path(std::string(c.what) + ".ZU5");
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        const MemberTexts members = Members(file);
        std::vector<std::string> names;
        for (const auto& [name, text] : members) names.push_back(name);
        // These three members are expected even in a project without pages. The map, the palettes
        // and the page files are added below from what the panel itself reports, so the list
        // follows the panel.
        std::vector<std::string> expected = {"prj.xma", "fonts.xma", "Q8Apps.xma"};
        if (*c.mapFile) expected.push_back(c.mapFile);
        for (const std::int32_t number : panel->Palettes().Numbers()) {
            // Sixteen characters hold names with numbers of up to seven digits: "pal_" and ".xma"
            // take eight, the end mark one. Palette 7 becomes pal_007.xma, as the number is filled
            // with zeros to three digits.
            char name[16];
            std::snprintf(name, sizeof name, "pal_%03d.xma", number);
            expected.push_back(name);
        }
        std::vector<CPageFileList> entries;
        panel->GetPageFileEntries(&entries);
        for (const CPageFileList& e : entries) expected.push_back(e.EntryFile());
        panel->GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
        for (const CPageFileList& e : entries) expected.push_back(e.EntryFile());
        // The expected names were gathered kind by kind, so both lists are put in one order before
        // they are compared. The names from the archive come from a map and are unique, so a file
        // name reported twice by the panel would show as a difference.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, names);
        // Each pair is a getter of the panel and the name it must give. The sample has no external
        // buttons, so that getter must give an empty text.
        const std::vector<std::pair<HRESULT (CQ7Panel::*)(VARIANT*) const, std::string>> properties = {
            {&CQ7Panel::GetMapFile, c.mapFile},
            {&CQ7Panel::GetFontFile, "fonts.xma"},
            {&CQ7Panel::GetAppFile, "Q8Apps.xma"},
            {&CQ7Panel::GetExternalButtonFile, ""}};
        for (const auto& [getter, value] : properties) {
            VARIANT v;
            (panel->*getter)(&v);
            EXPECT_EQ(value, v.bstrVal());
            // The panel member records the same names.
            const std::string element = value.empty() ? std::string() : ">" + value + "<";
            // The brackets make the search match a whole element text: ">map.xma<" is not found in
            // an element that holds a longer name ending in map.xma. An empty value has no name to
            // search for and is skipped.
            if (!element.empty()) {
                EXPECT_NE(std::string::npos, members.at("prj.xma").find(element)) << value;
            }
        }
        EXPECT_EQ(RavlinTestSupport::ReadTextFile(support + "Q8Apps/Q8Apps.xma"), members.at("Q8Apps.xma"));
    }
}

TEST_F(ProjectRoundTripTest, ProgressOfOpenAndSave)
{
    CQ7Panel* panel = SampleProject();
    ProgressRecorder progress;
    manager->AddProgressTarget(&progress);
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    // The recorder takes every text the manager sends. Only the texts in this set are compared, so
    // other notifications do not disturb the expected sequence.
    const std::set<std::string> known = {"Writing panel data...", "Writing Page Data...",
                                         "Writing Popup Page Data...", "Writing Apps Data...",
                                         "Writing Map Data...", "Writing Font Data...",
                                         "Writing Palette Data...",
                                         "Panel Write Complete", "Reading panel data...",
                                         "Reading Font Data...", "Panel Read Complete",
                                         "Reading External Button Data..."};
    // Texts and positions are recorded side by side, so one index serves both. Clearing them at
    // the end makes the second call return the steps of the open alone. For the save, two pages
    // sharing 12 points get 6 each, hence 12 and 18.
    auto steps = [&] {
        std::vector<std::pair<std::string, std::int32_t>> out;
        for (std::size_t i = 0; i < progress.texts.size(); ++i)
            if (known.count(progress.texts[i])) out.emplace_back(progress.texts[i], progress.seconds[i]);
        progress.texts.clear();
        progress.seconds.clear();
        return out;
    };
    // Two pages share 12 points from 12 on, one popup page 12 from 24.
    EXPECT_EQ((std::vector<std::pair<std::string, std::int32_t>>{{"Writing panel data...", 5},
                                                                 {"Writing Page Data...", 12},
                                                                 {"Writing Page Data...", 18},
                                                                 {"Writing Popup Page Data...", 24},
                                                                 {"Writing Map Data...", 36},
                                                                 {"Writing Palette Data...", 72},
                                                                 {"Writing Font Data...", 84},
                                                                 {"Writing Apps Data...", 87},
                                                                 {"Panel Write Complete", 100}}),
              steps());
    PanelCommand(CA_Close, panel->GetPanelID());
    ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, Path("a.ZU5")));
    EXPECT_EQ((std::vector<std::pair<std::string, std::int32_t>>{
                  {"Reading panel data...", 0}, {"Reading Font Data...", 60}, {"Panel Read Complete", 100}}),
              steps());
    // The recorder is a local of this test while the manager lives on until TearDown, so it has to
    // be taken off the manager before it goes out of scope.
    manager->RemoveProgressTarget(&progress);
}

TEST_F(ProjectRoundTripTest, PermissionBitsAreKeptAndTheTemporaryFileIsPrivate)
{
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    struct stat st {};
    ASSERT_EQ(0, ::stat(Path("a.ZU5").c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    // 0640 differs both from the 0644 of the first save and from the 0600 of the temporary file,
    // so the check at the end can tell kept bits from a default and from bits left over from the
    // temporary file.
    ASSERT_EQ(0, ::chmod(Path("a.ZU5").c_str(), 0640));

    // While pages are written the new archive is a hidden file beside the
    // target that only its owner can read.
    struct Watcher : ProgressRecorder {
        std::string folder;
        std::vector<unsigned> modes;
        // Runs in the middle of the save, once for each of the two pages, and notes the mode of
        // every hidden entry in the folder. Two values of 0600 therefore mean exactly one hidden
        // file at each of the two moments. The target a.ZU5 does not begin with a dot and is
        // passed over.
        std::int32_t Notify(ModelNotification* n) override
        {
            if (std::string(n->text) == "Writing Page Data...")
                for (const std::string& name : ProjectStorageFixture::FolderEntries(folder)) {
                    struct stat s {};
                    if (name[0] == '.' && ::stat((folder + "/" + name).c_str(), &s) == 0)
                        modes.push_back(s.st_mode & 07777);
                }
            return 0;
        }
    } watcher;
    watcher.folder = projects;
    manager->AddProgressTarget(&watcher);
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    manager->RemoveProgressTarget(&watcher);
    EXPECT_EQ((std::vector<unsigned>{0600u, 0600u}), watcher.modes);
    ASSERT_EQ(0, ::stat(Path("a.ZU5").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    // After the save the target is the sole entry, hidden names included, so the temporary file is
    // gone.
    EXPECT_EQ((std::vector<std::string>{"a.ZU5"}), FolderEntries(projects));
}

// ---------------------------------------------------------------- identity

TEST_F(ProjectRoundTripTest, AnotherSpellingOfTheBoundFileIsASaveInPlace)
{
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    ASSERT_EQ(0, ::symlink(Path("a.ZU5").c_str(), Path("link.ZU5").c_str()));
    // The folder must exist for the "dot dot" spelling: the system looks up sub before it goes
    // back up, and the path would fail without it.
    ASSERT_EQ(0, ::mkdir(Path("sub").c_str(), 0700));
    char cwd[PATH_MAX];
    ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
    // The result is worked out from the text of the two paths alone. With a working folder
    // /home/u/build, the file /tmp/x/a.ZU5 becomes ../../../tmp/x/a.ZU5. The projects path was
    // resolved in SetUp, so no link in it can lead the upward steps astray.
    const std::string relative = std::filesystem::path(Path("a.ZU5")).lexically_relative(cwd).string();
    const std::string folder = projects + "/";
    const std::vector<std::pair<const char*, std::string>> spellings = {
        {"relative", relative},
        {"dot", projects + "/./a.ZU5"},
        {"dot dot", projects + "/sub/../a.ZU5"},
        {"doubled separators", projects + "//a.ZU5"},
        {"link to the file", Path("link.ZU5")},
    };
    for (const auto& [what, spelling] : spellings) {
        SCOPED_TRACE(what);
        // Every other spelling of the open file is the open project.
        std::int32_t found = 0;
        // The open is refused, yet PanelCommand still hands back the command's panel id, which
        // must be that of the panel already open.
        EXPECT_EQ(kAlreadyOpen, PanelCommand(CA_Open, 0, spelling, &found));
        EXPECT_EQ(panel->GetPanelID(), found);

        // A new page named after the spelling shows below that this very save reached a.ZU5, and
        // not only an earlier round's.
        AddPage(panel, std::string("Page ") + what, 1);
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), spelling));
        std::string now;
        panel->GetProjectFolder(&now);
        EXPECT_EQ(folder, now);
        EXPECT_EQ("a.ZU5", panel->FileNameText());
        EXPECT_EQ((std::vector<std::string>{"a.ZU5", "link.ZU5", "sub"}), FolderEntries(projects));
        struct stat st {};
        // lstat looks at the link itself, where stat would follow it to a.ZU5. A save that put its
        // new file in place of the spelled path would turn the link into a regular file and fail
        // here.
        ASSERT_EQ(0, ::lstat(Path("link.ZU5").c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        // The page's member may have either extension, and the sum of 1 asks for exactly one of
        // them, for example "Page dot dot.xma" or "Page dot dot.xml".
        EXPECT_EQ(1u, Members(Path("a.ZU5")).count(std::string("Page ") + what + ".xml") +
                          Members(Path("a.ZU5")).count(std::string("Page ") + what + ".xma"));
    }
    EXPECT_EQ(1, manager->GetPanelCount());
}

TEST_F(ProjectRoundTripTest, NamesDifferingInLetterCaseAreTwoProjects)
{
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    const MemberTexts lower = Members(Path("a.ZU5"));
    // Without this page the two files could have equal pages. It makes sure that the save under
    // the capital name is seen in A.ZU5 and not in a.ZU5. The test needs a file system that tells
    // letter case apart.
    AddPage(panel, "Upper only", 1);
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("A.ZU5")));
    EXPECT_EQ("A.ZU5", panel->FileNameText());
    EXPECT_EQ(lower, Members(Path("a.ZU5")));
    EXPECT_NE(lower, Members(Path("A.ZU5")));
    std::int32_t other = 0;
    EXPECT_EQ(S_OK, PanelCommand(CA_Open, 0, Path("a.ZU5"), &other));
    EXPECT_NE(panel->GetPanelID(), other);
    EXPECT_EQ(2, manager->GetPanelCount());
}

// ---------------------------------------------------------------- bad input

TEST_F(ProjectRoundTripTest, BadArchivesOpenNothing)
{
    // A good project to take members from.
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("good.ZU5")));
    const std::string pageMember = [&] {
        CPageFileList* e = nullptr;
        panel->GetPageFileEntryByIndex(1, &e);
        return e->EntryFile();
    }();
    // Set only after good.ZU5 was written, and saved as a copy, so that good.ZU5 keeps its usual
    // version and can still supply the members for the other archives.
    panel->SetFormatVersion(VARIANT::I2(29));
    ASSERT_EQ(S_OK, PanelCommand(CA_SaveAs, panel->GetPanelID(), Path("newer.ZU5")));
    const MemberTexts good = Members(Path("good.ZU5"));
    PanelCommand(CA_Close, panel->GetPanelID());

    // Writes an archive of the given members through a controller of its own, so the fixture's
    // controller gets no registration from it and the check for key 3 below still counts only what
    // the opens leave behind.
    auto archive = [&](const std::string& name, const MemberTexts& members) {
        CTransportController writer;
        const CTransportDocument record(0, kArchiveKindContainer, Path(name), kFormatKindXml);
        std::int32_t key = -1;
        EXPECT_EQ(S_OK, writer.RegisterDocument(&record, false, &key));
        for (const auto& [member, text] : members)
            EXPECT_EQ(S_OK, writer.GetDocumentTransport(key)->WriteMember(&record, member, VARIANT::Bstr(text),
                                                                          nullptr));
        writer.UnregisterDocument(key);
        return Path(name);
    };
    MemberTexts noPanel = good;
    noPanel.erase("prj.xma");
    MemberTexts damaged = good;
    // Half of the text leaves an XML document that breaks off before its closing tags, while the
    // archive around it is still well formed. The fault is thus met when the member is parsed and
    // not when the file is opened.
    damaged["prj.xma"] = damaged["prj.xma"].substr(0, damaged["prj.xma"].size() / 2);
    MemberTexts wrongKind = good;
    wrongKind["prj.xma"] = good.at(pageMember);
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(Path("text.ZU5"), "<?xml version=\"1.0\"?><prj/>"));
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(Path("empty.ZU5"), ""));

    struct Case {
        const char* what;
        std::string path;
        HRESULT result;
    };
    const std::vector<Case> cases = {
        {"missing file", Path("none.ZU5"), CProjectStorage::kFileNotFound},
        {"not an archive", Path("text.ZU5"), CProjectStorage::kInvalidFile},
        {"empty file", Path("empty.ZU5"), CProjectStorage::kInvalidFile},
        {"no panel member", archive("nopanel.ZU5", noPanel), CProjectStorage::kInvalidFile},
        {"damaged panel member", archive("damaged.ZU5", damaged), CProjectStorage::kInvalidFile},
        {"newer format", Path("newer.ZU5"), kNewerFormat},
    };
    // Each failed open has to undo everything it began: no panel stays in the manager and no
    // document stays registered with the controller.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, PanelCommand(CA_Open, 0, c.path));
        EXPECT_EQ(0, manager->GetPanelCount());
        EXPECT_EQ(3, NextFreeKey());
    }
    // A member of another kind in place of the panel's: refused, nothing open.
    EXPECT_NE(S_OK, PanelCommand(CA_Open, 0, archive("wrong.ZU5", wrongKind)));
    EXPECT_EQ(0, manager->GetPanelCount());
    EXPECT_EQ(3, NextFreeKey());
}

TEST_F(ProjectRoundTripTest, ProbeRecordsTheProtection)
{
    struct Case {
        std::int16_t level;
        HRESULT result;
        std::int32_t accessGranted;
    };
    for (const Case& c : std::vector<Case>{{0, S_OK, 1}, {1, CProjectStorage::kReadOnlyProject, 0},
                                           {2, CProjectStorage::kLockedProject, 0}}) {
        SCOPED_TRACE(c.level);
        CQ7Panel* panel = NewProject("Job " + std::to_string(c.level));
        panel->SetProtection(VARIANT::I2(c.level));
        // The password is set at every level, 0 included. That the digest does not match at level
        // 0 therefore comes from the level and not from a password that was never given.
        panel->SetPassword(VARIANT::Bstr("open sesame"));
        const std::string file = Path("p" + std::to_string(c.level) + ".ZU5");
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        PanelCommand(CA_Close, panel->GetPanelID());
        // The probe's own result tells the protection, and the record fetched next holds the
        // details: the level, whether access is granted, the file name and the job name. The
        // project was closed before, and the count of 0 below shows that probing opens no panel.
        EXPECT_EQ(c.result, PanelCommand(CA_ProbeProject, 0, file));
        CQ7ProjectFileInfo info;
        ASSERT_EQ(S_OK, manager->FetchProjectFileInfo(file, &info, VARIANT_TRUE));
        EXPECT_EQ(c.level, info.number1);
        EXPECT_EQ(c.accessGranted, info.number2);
        EXPECT_EQ(0, info.number3);
        EXPECT_EQ("p" + std::to_string(c.level) + ".ZU5", info.text1);
        EXPECT_EQ("Job " + std::to_string(c.level), info.text2);
        // Only a protected project's password is kept, and only as its digest.
        EXPECT_EQ("", info.text3);
        EXPECT_EQ(c.level != 0, info.passwordDigest.Matches("open sesame"));
        EXPECT_EQ(0, manager->GetPanelCount());
        EXPECT_EQ(3, NextFreeKey());
    }
}

TEST_F(ProjectRoundTripTest, OpensThatTellWhatIsMissingKeepThePanelAndItsRegistration)
{
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("good.ZU5")));
    const MemberTexts good = Members(Path("good.ZU5"));
    PanelCommand(CA_Close, panel->GetPanelID());
    // Builds a variant of the good project by replacing the first occurrence of a text in the
    // panel member and, if asked, dropping one member. In the map case both texts are the same, so
    // the replacement changes nothing and only proves that the panel member does name map.xma.
    auto edited = [&](const std::string& name, const std::string& from, const std::string& to,
                      const char* drop = nullptr) {
        MemberTexts members = good;
        if (drop) members.erase(drop);
        std::string& prj = members["prj.xma"];
        const std::size_t at = prj.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos) prj.replace(at, from.size(), to);
        CTransportController writer;
        const CTransportDocument record(0, kArchiveKindContainer, Path(name), kFormatKindXml);
        std::int32_t key = -1;
        EXPECT_EQ(S_OK, writer.RegisterDocument(&record, false, &key));
        const CTransportDocument registered(key, kArchiveKindContainer, Path(name), kFormatKindXml);
        for (const auto& [member, text] : members)
            EXPECT_EQ(S_OK, writer.GetDocumentTransport(key)->WriteMember(&registered, member, VARIANT::Bstr(text),
                                                                          nullptr));
        writer.UnregisterDocument(key);
        return Path(name);
    };
    struct Case {
        const char* what;
        std::string path;
        HRESULT result;
    };
    const std::vector<Case> cases = {
        // The user is told that the maps could not be read.
        {"map member named but missing",
         edited("nomap.ZU5", "<mapFile>map.xma</mapFile>", "<mapFile>map.xma</mapFile>", "map.xma"),
         CProjectStorage::kResourcesMissing},
        // No resolution of the panel's size: opened without external buttons.
        {"no resolution of its size",
         edited("size.ZU5", "<screenWidth>800</screenWidth>", "<screenWidth>640</screenWidth>"), S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t id = 0;
        // kResourcesMissing is not a refusal: the id is still filled in, the panel exists and it
        // has its archive handle. The list of missing files is empty exactly in the case that
        // gives S_OK.
        EXPECT_EQ(c.result, PanelCommand(CA_Open, 0, c.path, &id));
        CQ7Panel* opened = Panel(id);
        ASSERT_NE(nullptr, opened);
        EXPECT_NE(-1, opened->ArchiveHandle());
        std::vector<std::string> missing;
        opened->GetMissingImages(&missing);
        EXPECT_EQ(c.result == S_OK ? std::vector<std::string>{} : std::vector<std::string>{"map.xma"}, missing);
        // Its pages still come from the file.
        const MemberTexts written = Written(opened);
        // The text of the fourth and last button of Main can only be there if the page was read
        // from the edited archive.
        EXPECT_NE(std::string::npos, written.at("page Main").find("Main button 4"));
        PanelCommand(CA_Close, id);
        EXPECT_EQ(3, NextFreeKey());
    }
}

TEST_F(ProjectRoundTripTest, TransferSaveFillsItsFolderAndLeavesTheProjectAlone)
{
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    const MemberTexts before = Members(Path("a.ZU5"));
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    ASSERT_EQ(S_OK, work.Create());
    const std::string folder = work.Path() + "transfer-test";
    const std::int32_t handle = panel->ArchiveHandle();
    ASSERT_EQ(S_OK, PanelCommand(CA_TransferSave, panel->GetPanelID(), folder));
    // The transfer writes one file for each member of the saved project, under the member's name,
    // so the folder's listing must equal the member names and contain nothing more.
    std::vector<std::string> expected;
    for (const auto& [name, text] : before) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, FolderEntries(folder));
    EXPECT_EQ(before, Members(Path("a.ZU5")));
    EXPECT_EQ(handle, panel->ArchiveHandle());
    EXPECT_EQ("a.ZU5", panel->FileNameText());

    // Without the application catalogue the transfer would send an
    // incomplete project: it fails, and the folder goes.
    ASSERT_EQ(0, ::unlink((support + "Q8Apps/Q8Apps.xma").c_str()));
    // The folder is still there from the first transfer, so the check after this shows that a
    // failed transfer also removes what an earlier one had put in it.
    EXPECT_NE(S_OK, PanelCommand(CA_TransferSave, panel->GetPanelID(), folder));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_EQ(before, Members(Path("a.ZU5")));
    EXPECT_EQ(handle, panel->ArchiveHandle());
}

// Needs no fixture, as the mapping is a static function of the error number. Missing permission, a
// read-only file system and a full disk or quota each have their own code, and the last two rows
// show other errors falling back to E_FAIL.
TEST(ProjectStorageCodes, SystemErrorsOfASave)
{
    const std::vector<std::pair<int, HRESULT>> cases = {
        {EACCES, MakeHResult(0xF0000819u)}, {EPERM, MakeHResult(0xF0000819u)}, {EROFS, MakeHResult(0xF0000817u)},
        {ENOSPC, MakeHResult(0xF0000818u)}, {EDQUOT, MakeHResult(0xF0000818u)}, {EIO, E_FAIL},
        {ENOENT, E_FAIL},
    };
    for (const auto& [error, code] : cases) {
        SCOPED_TRACE(error);
        EXPECT_EQ(code, CProjectStorage::SaveErrorCode(error));
    }
}

TEST_F(ProjectRoundTripTest, BackupCopiesTheProjectAndItsArchiveStaysOpen)
{
    CQ7Panel* panel = SampleProject();
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("a.ZU5")));
    const std::string backups = projects + "/backups";
    ASSERT_EQ(0, ::mkdir(backups.c_str(), 0700));
    // The backup command is given no path, so its target comes from this preference, which has to
    // be set first. The copy keeps the project's file name inside that folder.
    manager->GetPreferences().SetBackupDirectory(VARIANT::Bstr(backups));
    const std::int32_t handle = panel->ArchiveHandle();
    ASSERT_EQ(S_OK, PanelCommand(CA_Backup, panel->GetPanelID()));
    EXPECT_EQ(Members(Path("a.ZU5")), Members(backups + "/a.ZU5"));
    // The project's file was let go for the copy and is read again after it.
    EXPECT_EQ(handle, panel->ArchiveHandle());
    std::unique_ptr<CQ7DataModelItem> tree;
    // Members, called above, closes the documents of the open panels. Parsing through the old
    // handle therefore shows that the registration is still valid and that the file is opened
    // again under it.
    EXPECT_EQ(S_OK, controller.DoOpenAndParse(handle, "prj.xma", &tree, nullptr));
}

}  // namespace
