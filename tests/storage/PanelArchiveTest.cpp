// The panel's resource files between its folders, the archive and a transfer
// folder: the purge before a save and the transfer-folder cleaning delete
// exactly the members and files the removed lists name (never by pattern,
// also not when the image or sound map is empty); names from the project
// are plain and stay in their folder; a font copy refused with
// E_ACCESSDENIED is tried again.
#include "PanelInfoFixture.h"

#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "storage/CPanelArchiveHost.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>
#include <unistd.h>

using namespace PanelInfo;

namespace {

// An archive of member names; imports fail with the queued results first.
class FakeArchive : public IPanelArchiveHost {
public:
    FakeArchive() { SetPanelArchiveHost(this); }
    ~FakeArchive() override { SetPanelArchiveHost(nullptr); }

    HRESULT RegisterDocument(std::int32_t, std::int32_t, const std::string&, bool, std::int32_t* key) override
    {
        *key = 7;
        return S_OK;
    }
    void UnregisterDocument(std::int32_t key) override { unregistered.push_back(key); }
    HRESULT MemberExists(std::int32_t, const std::string& member) override
    {
        return members.count(member) ? S_OK : S_FALSE;
    }
    HRESULT ImportFile(const std::string& path, std::int32_t, const std::string& member, bool) override
    {
        imports.push_back(path);
        if (refusals > 0) {
            --refusals;
            return E_ACCESSDENIED;
        }
        members.insert(member);
        return S_OK;
    }
    HRESULT CopyPlainFile(const std::string& source, const std::string& destination) override
    {
        copies.push_back(source + " > " + destination);
        return S_OK;
    }
    HRESULT RemoveMember(std::int32_t, const std::string& member) override
    {
        removals.push_back(member);
        return members.erase(member) ? S_OK : S_FALSE;
    }
    HRESULT ListMembers(std::int32_t, const std::string&, std::vector<ArchiveMemberEntry>* out) override
    {
        for (const std::string& m : members) out->push_back({m, 10, 10});
        return S_OK;
    }
    HRESULT ExtractMember(std::int32_t, const std::string& member, const std::string&) override
    {
        return members.count(member) ? E_NOTIMPL : S_FALSE;
    }

    std::set<std::string> members;
    std::vector<std::string> imports, copies, removals;
    std::vector<std::int32_t> unregistered;
    int refusals = 0;
};

std::set<std::string> FolderEntries(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        ::closedir(dir);
    }
    return names;
}

class PanelArchiveTest : public PanelInfoFixture {
protected:
    void SetUp() override
    {
        PanelInfoFixture::SetUp();
        panel = NewPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(S_OK, panel->OpenArchive(1, 1, tmp.File("job.TP5"), false));
        ASSERT_EQ(panel->ArchiveHandle(), 7);
    }
    void Remove(bool popup, const std::string& name)
    {
        CPageFileList* entry = nullptr;
        ASSERT_EQ(S_OK, popup ? panel->FindPopupPageFileEntry(name, &entry) : panel->FindPageFileEntry(name, &entry));
        std::int32_t removed = 0;
        ASSERT_EQ(S_OK, popup ? panel->RemovePopupPageFileEntry(entry, &removed)
                              : panel->RemovePageFileEntry(entry, &removed));
    }
    // The removed lists: pages Old and Main (Main named again since), popup
    // Menu, and resources of which two are no plain member names.
    void FillRemovedLists()
    {
        AddEntry(*panel, false, 1, "Main");
        AddEntry(*panel, false, 2, "Old");
        AddEntry(*panel, true, 502, "Menu");
        Remove(false, "Old");
        Remove(false, "Main");
        Remove(true, "Menu");
        auto again = std::make_unique<CPageFileList>();
        again->SetName(VARIANT::Bstr("Main"));
        again->SetFile(VARIANT::Bstr("Main again.xml"));
        ASSERT_EQ(S_OK, panel->AddPageFileEntry(&again, 3));
        for (const char* name : {"gone.png", "pal_002.xma", "../outside.png", "*.wav"}) panel->AddRemovedResource(name);
    }

    FakeArchive archive;
    CQ7Panel* panel = nullptr;
};

TEST_F(PanelArchiveTest, PurgeDeletesOnlyTheNamedMembers)
{
    FillRemovedLists();
    archive.members = {"main.xml", "old.xml", "menu.xml", "Main again.xml", "gone.png", "pal_002.xma",
                       "a.png",    "b.jpg",   "c.wav",    "d.mp3",          "prj.xma"};
    // The image and sound maps are empty: that alone deletes nothing.
    ASSERT_TRUE(panel->ImageCollection()->GetImageList().empty());
    panel->PurgeArchiveMembers();
    // The page named Main again lives in "Main again.xml": no page uses the
    // member of its old name any more.
    EXPECT_EQ(archive.members, (std::set<std::string>{"Main again.xml", "a.png", "b.jpg", "c.wav", "d.mp3", "prj.xma"}));
    for (const std::string& name : archive.removals) EXPECT_EQ(name.find_first_of("*?/"), std::string::npos) << name;

    // Without a document the purge does nothing.
    archive.removals.clear();
    ASSERT_EQ(S_OK, panel->CloseArchive());
    EXPECT_EQ(archive.unregistered, std::vector<std::int32_t>{7});
    EXPECT_EQ(panel->PurgeArchiveMembers(), S_FALSE);
    EXPECT_TRUE(archive.removals.empty());
}

TEST_F(PanelArchiveTest, TransferFolderCleaningDeletesOnlyTheNamedFiles)
{
    FillRemovedLists();
    const std::string folder = tmp.File("transfer");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    for (const char* name : {"old.xml", "menu.xml", "main.xml", "gone.png", "a.png", "b.jpg", "c.wav", "notes.txt"})
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder + "/" + name, "x"));
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(tmp.File("outside.png"), "keep"));
    panel->SetTransferFolder(folder + "/");
    EXPECT_EQ(panel->CleanTransferFolder(), S_FALSE);
    // The page Main was named again, but a transfer folder is written whole,
    // so its old file goes with the other named ones.
    EXPECT_EQ(FolderEntries(folder), (std::set<std::string>{"a.png", "b.jpg", "c.wav", "notes.txt"}));
    EXPECT_TRUE(RavlinTestSupport::FileExists(tmp.File("outside.png")));
}

TEST_F(PanelArchiveTest, RemovedNamesTheProjectUsesAgainAreKept)
{
    // An image and a sound were removed, then taken back (an undo, or added
    // anew under another letter case): their names are still in the removed
    // list, but the members and files belong to the project again.
    panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 0, 0, 0, 24, panel));
    panel->SoundCollection()->InsertSound(CQ7Sound("beep.wav", 0, panel));
    for (const char* name : {"Logo.png", "beep.wav", "gone.png"}) panel->AddRemovedResource(name);

    archive.members = {"Logo.png", "beep.wav", "gone.png", "prj.xma"};
    panel->PurgeArchiveMembers();
    EXPECT_EQ(archive.members, (std::set<std::string>{"Logo.png", "beep.wav", "prj.xma"}));

    const std::string folder = tmp.File("transfer");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    for (const char* name : {"Logo.png", "beep.wav", "gone.png"})
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder + "/" + name, "x"));
    panel->SetTransferFolder(folder + "/");
    EXPECT_EQ(panel->CleanTransferFolder(), S_FALSE);
    EXPECT_EQ(FolderEntries(folder), (std::set<std::string>{"Logo.png", "beep.wav"}));
}

TEST_F(PanelArchiveTest, RemovedPageMembersAPageStillUsesAreKept)
{
    // "old.xml" still holds the page "Twin" (listed under another file, not
    // saved there yet); "moved.xml" is the listed member of the page
    // "Lobby". Both stand in the removed lists, under any letter case; the
    // one no page uses goes, and only it is asked for.
    AddEntry(*panel, false, 1, "Old");
    Remove(false, "Old");
    auto twin = std::make_unique<CPageFileList>();
    twin->SetName(VARIANT::Bstr("Twin"));
    twin->SetFile(VARIANT::Bstr("Twin.xml"));
    twin->SetStoredFile("Old.xml");
    ASSERT_EQ(S_OK, panel->AddPageFileEntry(&twin, 2));
    auto lobby = std::make_unique<CPageFileList>();
    lobby->SetName(VARIANT::Bstr("Lobby"));
    lobby->SetFile(VARIANT::Bstr("Moved.xml"));
    ASSERT_EQ(S_OK, panel->AddPopupPageFileEntry(&lobby, 502));
    panel->IdLists().RemovedPopupFiles().push_back("moved.xml");
    panel->IdLists().RemovedPageFiles().push_back("unused.xml");

    archive.members = {"old.xml", "moved.xml", "unused.xml", "prj.xma"};
    panel->PurgeArchiveMembers();
    EXPECT_EQ(archive.removals, std::vector<std::string>{"unused.xml"});
    EXPECT_EQ(archive.members, (std::set<std::string>{"old.xml", "moved.xml", "prj.xma"}));

    const std::string folder = tmp.File("transfer");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    for (const char* name : {"old.xml", "moved.xml", "unused.xml"})
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder + "/" + name, "x"));
    panel->SetTransferFolder(folder + "/");
    panel->CleanTransferFolder();
    EXPECT_EQ(FolderEntries(folder), (std::set<std::string>{"old.xml", "moved.xml"}));
}

TEST_F(PanelArchiveTest, TransferFolderSweepsOnlyWhenTheMapKnowsAFileThere)
{
    // A map that names none of the folder's files (damaged, unread, or only
    // records of no file such as dynamic images) sweeps nothing; a map that
    // names one of them sweeps the files it does not name.
    struct Row {
        const char* what;
        std::vector<std::string> images;
        std::vector<std::string> sounds;
        std::set<std::string> left;
    };
    const std::vector<Row> rows = {
        {"maps empty", {}, {}, {"a.png", "b.jpg", "c.wav", "d.mp3"}},
        {"images of no file here", {std::string("\x04") + "Camera", "elsewhere.png"}, {"elsewhere.wav"},
         {"a.png", "b.jpg", "c.wav", "d.mp3"}},
        {"one image and one sound known", {"A.png"}, {"c.wav"}, {"a.png", "c.wav"}},
    };
    int round = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CQ7Panel* fresh = NewPanel();
        ASSERT_NE(fresh, nullptr);
        for (const std::string& name : row.images) fresh->ImageCollection()->InsertImage(CQ7Image(name, 0, 0, 0, 24, fresh));
        for (const std::string& name : row.sounds) fresh->SoundCollection()->InsertSound(CQ7Sound(name, 0, fresh));
        const std::string folder = tmp.File("sweep" + std::to_string(++round));
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
        for (const char* name : {"a.png", "b.jpg", "c.wav", "d.mp3"})
            ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder + "/" + name, "x"));
        fresh->SetTransferFolder(folder + "/");
        EXPECT_EQ(fresh->CleanTransferFolder(), S_FALSE);
        EXPECT_EQ(FolderEntries(folder), row.left);
    }
}

TEST_F(PanelArchiveTest, FontCopyIsRetriedWhileAccessIsRefused)
{
    const std::string fonts = tmp.File("fonts");
    ASSERT_EQ(0, ::mkdir(fonts.c_str(), 0700));
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(fonts + "/Face.ttf", "font"));
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(tmp.File("secret.ttf"), "not a project font"));
    ASSERT_EQ(0, ::symlink(tmp.File("secret.ttf").c_str(), (fonts + "/Link.ttf").c_str()));
    struct Row {
        const char* what;
        std::string name;
        int refusals;
        bool present;
        HRESULT result;
        std::size_t imports;
    };
    const std::vector<Row> rows = {
        {"copied at once", "Face.ttf", 0, false, S_OK, 1},
        {"refused twice, then copied", "Face.ttf", 2, false, S_OK, 3},
        {"refused five more times", "Face.ttf", 6, false, E_ACCESSDENIED, 6},
        {"member there already", "Face.ttf", 0, true, S_OK, 0},
        {"empty name", "", 0, false, S_FALSE, 0},
        {"name with a folder", "../secret.ttf", 0, false, E_ACCESSDENIED, 0},
        {"link out of the folder", "Link.ttf", 0, false, E_ACCESSDENIED, 0},
        {"missing file", "None.ttf", 0, false, E_ACCESSDENIED, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        archive.members.clear();
        if (row.present) archive.members.insert(row.name);
        archive.imports.clear();
        archive.refusals = row.refusals;
        EXPECT_EQ(panel->AddFontFileToProject(row.name, fonts), row.result);
        EXPECT_EQ(archive.imports.size(), row.imports);
        for (const std::string& path : archive.imports) EXPECT_EQ(path.rfind(fonts, 0), 0u) << path;
    }
}

TEST_F(PanelArchiveTest, ListingGathersPatternsIntoOneMap)
{
    archive.members = {"A.ttf", "b.ttc"};
    std::map<std::string, ArchiveMemberEntry> map;
    EXPECT_EQ(panel->ListArchiveMembers("*.ttf", &map, true), S_OK);
    EXPECT_EQ(panel->ListArchiveMembers("*.ttc", &map, false), S_FALSE) << "the fake lists all; nothing new";
    EXPECT_EQ(map.count("a.ttf"), 1u);
    EXPECT_EQ(map.at("a.ttf").name, "A.ttf");
    EXPECT_EQ(map.count("b.ttc"), 1u);
    panel->SetArchiveHandle(-1);
    EXPECT_EQ(panel->ListArchiveMembers("*.ttf", &map, true), E_POINTER);
}

}  // namespace

namespace {

// The same through the storage host on a real project archive: the member
// written as "prj.xma" reads back into a fresh panel, the purge leaves
// exactly the members the removed lists do not name, and two listings
// gather into one map.
class PanelArchiveFileTest : public PanelInfoFixture {
protected:
    void SetUp() override
    {
        PanelInfoFixture::SetUp();
        SetPanelArchiveHost(&archiveHost);
    }
    void TearDown() override
    {
        SetPanelArchiveHost(nullptr);
        PanelInfoFixture::TearDown();
    }
    std::set<std::string> Members(CQ7Panel& panel)
    {
        std::map<std::string, ArchiveMemberEntry> map;
        panel.ListArchiveMembers("*", &map, true);
        std::set<std::string> names;
        for (const auto& [key, entry] : map) names.insert(entry.name);
        return names;
    }

    CPanelArchiveHost archiveHost{controller};
};

TEST_F(PanelArchiveFileTest, MemberAndPurgeOnARealArchive)
{
    CQ7Panel* panel = NewPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(S_OK, panel->OpenArchive(kFormatKindXml, kArchiveKindContainer, tmp.File("job.TP5"), false));
    ASSERT_NE(panel->ArchiveHandle(), -1);
    const std::string files = tmp.File("files");
    ASSERT_EQ(0, ::mkdir(files.c_str(), 0700));
    for (const char* name : {"main.xml", "old.xml", "gone.png", "a.png", "b.ttf", "c.ttc", "s.wav"}) {
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(files + "/" + name, name));
        ASSERT_EQ(S_OK, archiveHost.ImportFile(files + "/" + name, panel->ArchiveHandle(), name, false)) << name;
    }
    ASSERT_EQ(S_OK, panel->SetPanelType(VARIANT::Bstr("Touch 7")));
    AddEntry(*panel, false, 1, "Main");
    AddEntry(*panel, false, 2, "Old");
    std::int32_t removed = 0;
    CPageFileList* entry = nullptr;
    ASSERT_EQ(S_OK, panel->FindPageFileEntry("Old", &entry));
    ASSERT_EQ(S_OK, panel->RemovePageFileEntry(entry, &removed));
    panel->AddRemovedResource("gone.png");
    panel->AddRemovedResource("*.ttf");

    CQ7DataModelItem root;
    ASSERT_EQ(S_OK, panel->WritePanelInfo(&root, 1));
    ASSERT_EQ(S_OK, controller.DoWrite(panel->ArchiveHandle(), "prj.xma", &root, nullptr));
    panel->PurgeArchiveMembers();
    EXPECT_EQ(Members(*panel), (std::set<std::string>{"main.xml", "a.png", "b.ttf", "c.ttc", "s.wav", "prj.xma"}));

    std::map<std::string, ArchiveMemberEntry> fonts;
    EXPECT_EQ(S_OK, panel->ListArchiveMembers("*.ttf", &fonts, false));
    EXPECT_EQ(S_OK, panel->ListArchiveMembers("*.ttc", &fonts, false));
    EXPECT_EQ(fonts.size(), 2u);

    std::unique_ptr<CQ7DataModelItem> back;
    ASSERT_EQ(S_OK, controller.DoOpenAndParse(panel->ArchiveHandle(), "prj.xma", &back, nullptr));
    CQ7Panel* copy = NewPanel();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(S_OK, copy->ReadPanelInfo(back.get(), 0, 100, 0, 100));
    EXPECT_EQ(Member(*copy), Member(*panel));
    ASSERT_EQ(S_OK, panel->CloseArchive());
    EXPECT_EQ(panel->ArchiveHandle(), -1);
}

}  // namespace
