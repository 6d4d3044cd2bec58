// Pages that an older project file named with a control character (a tab
// or line break; such names are refused when typed now): the page keeps
// its name through an open, a delete or rename and its undo, and a save,
// and comes back with its name and its buttons when the file is opened
// again; no other page's member is written over on the way. A project of
// names as typed keeps its page members and page list through the same
// roads.
#include "ProjectStorageFixture.h"

#include "RawArchive.h"
#include "platform/file/FilePaths.h"
#include "storage/CFSFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>

using namespace ProjectStorageTest;

namespace {

constexpr unsigned kEdit = CFile::modeReadWrite | CFile::shareExclusive;

class OldPageNameTest : public ProjectStorageFixture {
protected:
    void SetUp() override
    {
        ProjectStorageFixture::SetUp();
        EnableUndo();
    }

    static CPageFileList* Entry(CQ7Panel* panel, bool popup, const std::string& name)
    {
        CPageFileList* entry = nullptr;
        const HRESULT hr = popup ? panel->FindPopupPageFileEntry(name, &entry) : panel->FindPageFileEntry(name, &entry);
        return hr == S_OK ? entry : nullptr;
    }

    // A page (popup page) command by the page's id, recorded for undo.
    HRESULT Run(CQ7Panel* panel, bool popup, std::int32_t action, std::int32_t id, std::int32_t propertyId = 0,
                const VARIANT& value = VARIANT())
    {
        CQ8Command c;
        c.SetType(popup ? CT_PopupPage : CT_Page);
        c.SetAction(action);
        c.SetPanelID(panel->GetPanelID());
        if (popup)
            c.SetPopupPageID(id);
        else
            c.SetPageID(id);
        if (propertyId) {
            VARIANT v = value;
            c.SetDataItem(std::make_unique<CQ7DataModelItem>(propertyId, &v));
        }
        c.SetUndoable(VARIANT_TRUE);
        const HRESULT hr = manager->Execute(&c);
        std::int32_t result = 0;
        c.GetResult(&result);
        return hr != S_OK ? hr : result;
    }

    // The page read into memory, as when it is shown (a popup page: opened).
    void Load(CQ7Panel* p, bool popup, const std::string& name)
    {
        if (popup)
            ASSERT_EQ(S_OK, Run(p, popup, CA_Open, 0, kPropPopupNameId, VARIANT::Bstr(name)));
        else
            ASSERT_NE(nullptr, ShownPage(p, name));
    }

    // A road a listed page (popup page) of the open project takes before the
    // project is saved again, by the page's name and id.
    struct Road {
        const char* what;
        std::function<void(CQ7Panel*, bool popup, const std::string& name, std::int32_t id)> run;
    };

    // The first roads of every table: the page saved as it was read, and the
    // page opened by its command; then the table's own.
    std::vector<Road> Roads(std::vector<Road> more)
    {
        std::vector<Road> roads = {
            {"saved as read", [](CQ7Panel*, bool, const std::string&, std::int32_t) {}},
            {"opened by its command",
             [this](CQ7Panel* p, bool popup, const std::string& name, std::int32_t) {
                 ASSERT_EQ(S_OK, Run(p, popup, CA_Open, 0, popup ? kPropPopupNameId : kPropPageNameId,
                                     VARIANT::Bstr(name)));
             }},
        };
        roads.insert(roads.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        return roads;
    }

    // A saved project of the pages "Main" and "Hall" and the popup page
    // "Menu", whose list an older program wrote with "Ha<tab>ll" and
    // "Me<line break>nu" for the names of the last two; their members keep
    // their names.
    // A hall of another name ("Hallways") is listed as "Ha<tab>llways".
    std::string OldProject(const std::string& hall = "Hall")
    {
        CQ7Panel* panel = NewProject();
        AddPage(panel, "Main", 1);
        AddPage(panel, hall, 3);
        AddPage(panel, "Menu", 2, true);
        const std::string file = Path("old.ZU5");
        EXPECT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        std::string prj = Members(file).at("prj.xma");
        for (const auto& [from, to] : {std::pair{"<name>" + hall + "</name>", "<name>Ha\t" + hall.substr(2) + "</name>"},
                                       std::pair{std::string("<name>Menu</name>"), std::string("<name>Me\nnu</name>")}}) {
            const std::size_t at = prj.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) prj.replace(at, from.size(), to);
        }
        CFSFile f;
        EXPECT_TRUE(f.Open(file, kEdit));
        EXPECT_TRUE(f.AddData("prj.xma", reinterpret_cast<const std::uint8_t*>(prj.data()), prj.size()));
        return file;
    }

    // Every page's and popup page's text and the panel's lists of them
    // (names and ids), as the open project holds them.
    MemberTexts Pages(CQ7Panel* panel)
    {
        MemberTexts texts = Written(panel);
        for (auto it = texts.begin(); it != texts.end();)
            it = it->first.rfind("page ", 0) == 0 || it->first.rfind("popup ", 0) == 0 ? std::next(it) : texts.erase(it);
        std::string list;
        std::vector<CPageFileList> entries;
        panel->GetPageFileEntries(&entries);
        for (const CPageFileList& e : entries) list += e.EntryName() + "=" + std::to_string(e.EntryPageID()) + ";";
        panel->GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
        for (const CPageFileList& e : entries) list += e.EntryName() + "=" + std::to_string(e.EntryPageID()) + ";";
        texts["list"] = list;
        return texts;
    }

    // Every page's and popup page's member, as the lists name them.
    static std::set<std::string> ListedMembers(CQ7Panel* panel)
    {
        std::set<std::string> files;
        std::vector<CPageFileList> entries;
        panel->GetPageFileEntries(&entries);
        for (const CPageFileList& e : entries) files.insert(e.EntryFile());
        panel->GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
        for (const CPageFileList& e : entries) files.insert(e.EntryFile());
        return files;
    }

    // Saves and closes the project, opens it again and compares: every
    // member a plain name, the page members exactly those the lists name
    // (none missing, none left over), and every page whole. The project
    // stays closed.
    void SaveAndCompare(CQ7Panel* panel, const std::string& file)
    {
        const MemberTexts expected = Pages(panel);
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        std::set<std::string> pageMembers;
        for (const auto& [member, text] : Members(file)) {
            EXPECT_TRUE(IsPlainName(member)) << member;
            if (member.size() > 4 && member.compare(member.size() - 4, 4, ".xml") == 0) pageMembers.insert(member);
        }
        CQ7Panel* again = Open(file);
        ASSERT_NE(nullptr, again);
        EXPECT_TRUE(again->GetDamagedMembers().empty());
        EXPECT_EQ(ListedMembers(again), pageMembers);
        EXPECT_EQ(expected, Pages(again));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
    }
};

TEST_F(OldPageNameTest, APageNamedWithAControlCharacterSavesAndReopensAfterEveryRoad)
{
    const std::string file = OldProject();
    const std::vector<std::uint8_t> old = RawArchiveLayout::ReadAll(file);
    CQ7Panel* first = Open(file);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->GetDamagedMembers().empty());
    const MemberTexts expected = Pages(first);
    ASSERT_EQ(expected.count("page Ha\tll"), 1u);
    ASSERT_EQ(expected.count("popup Me\nnu"), 1u);
    ASSERT_EQ(S_OK, PanelCommand(CA_Close, first->GetPanelID()));

    const std::vector<Road> roads = Roads({
        {"deleted and brought back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             Load(p, popup, name);
             ASSERT_EQ(S_OK, Run(p, popup, CA_Destroy, id));
             ASSERT_EQ(nullptr, Entry(p, popup, name));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
        {"deleted unread and brought back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_Destroy, id));
             ASSERT_EQ(nullptr, Entry(p, popup, name));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
        {"deleted, undone, redone and undone again",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_Destroy, id));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Redo));
             ASSERT_EQ(nullptr, Entry(p, popup, name));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
        {"renamed and named back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             Load(p, popup, name);
             ASSERT_EQ(S_OK, Run(p, popup, CA_SetValue, id, popup ? kPropPopupNameId : kPropPageNameId,
                                 VARIANT::Bstr(popup ? "Menu Two" : "Hall Two")));
             ASSERT_EQ(nullptr, Entry(p, popup, name));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
    });
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        RawArchiveLayout::WriteAll(file, old);
        CQ7Panel* panel = Open(file);
        ASSERT_NE(nullptr, panel);
        for (const bool popup : {false, true}) {
            const std::string name = popup ? "Me\nnu" : "Ha\tll";
            CPageFileList* entry = Entry(panel, popup, name);
            ASSERT_NE(nullptr, entry);
            road.run(panel, popup, name, entry->EntryPageID());
            ASSERT_NE(nullptr, Entry(panel, popup, name)) << popup;
        }
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        // Every member is a plain name, and the project comes back whole.
        const MemberTexts members = Members(file);
        for (const auto& [member, text] : members) EXPECT_TRUE(IsPlainName(member)) << member;
        CQ7Panel* again = Open(file);
        ASSERT_NE(nullptr, again);
        EXPECT_TRUE(again->GetDamagedMembers().empty());
        EXPECT_EQ(expected, Pages(again));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
    }
}

TEST_F(OldPageNameTest, APageRenamedAfterTheMemberOfAnotherGetsAMemberOfItsOwn)
{
    // "Ha<tab>ll" lives in the member "Hall.xml", before and after its
    // delete is undone; "Main" renamed "Hall" must not write over it.
    const std::string file = OldProject();
    const std::vector<std::uint8_t> old = RawArchiveLayout::ReadAll(file);
    for (const bool undone : {false, true}) {
        SCOPED_TRACE(undone);
        RawArchiveLayout::WriteAll(file, old);
        CQ7Panel* panel = Open(file);
        ASSERT_NE(nullptr, panel);
        CPageFileList* hall = Entry(panel, false, "Ha\tll");
        ASSERT_NE(nullptr, hall);
        if (undone) {
            ASSERT_EQ(S_OK, Run(panel, false, CA_Destroy, hall->EntryPageID()));
            ASSERT_EQ(S_OK, PanelStep(panel, CA_Undo));
            ASSERT_NE(nullptr, Entry(panel, false, "Ha\tll"));
        }
        CPageFileList* main = Entry(panel, false, "Main");
        ASSERT_NE(nullptr, main);
        ASSERT_NE(nullptr, ShownPage(panel, "Main"));
        ASSERT_EQ(S_OK, Run(panel, false, CA_SetValue, main->EntryPageID(), kPropPageNameId, VARIANT::Bstr("Hall")));
        const MemberTexts expected = Pages(panel);
        ASSERT_EQ(expected.count("page Hall"), 1u);
        ASSERT_EQ(expected.count("page Ha\tll"), 1u);
        ASSERT_NE(expected.at("page Hall"), expected.at("page Ha\tll"));
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        CQ7Panel* again = Open(file);
        ASSERT_NE(nullptr, again);
        EXPECT_TRUE(again->GetDamagedMembers().empty());
        EXPECT_EQ(expected, Pages(again));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
    }
}

TEST_F(OldPageNameTest, APageAddedUnderANameWhoseMemberIsTakenGetsAMemberOfItsOwn)
{
    // A rename or its undo can leave a member that no page's name gives:
    // a page made next under that name still gets made, with a member of
    // its own.
    const std::string file = OldProject();
    const std::vector<std::uint8_t> old = RawArchiveLayout::ReadAll(file);
    struct Row {
        const char* what;
        bool popup;
        std::function<void(CQ7Panel*)> before;
        const char* added;
        const char* addedAs;
    };
    const std::vector<Row> rows = {
        {"after a rename to the name of the old page's member", false,
         [&](CQ7Panel* p) {
             ASSERT_NE(nullptr, ShownPage(p, "Main"));
             ASSERT_EQ(S_OK, Run(p, false, CA_SetValue, Entry(p, false, "Main")->EntryPageID(), kPropPageNameId,
                                 VARIANT::Bstr("Hall")));
             ASSERT_EQ("Hall (2).xml", Entry(p, false, "Hall")->EntryFile());
         },
         "Hall (2)", "Hall (2)"},
        {"after an undone rename of the old page", false,
         [&](CQ7Panel* p) {
             ASSERT_NE(nullptr, ShownPage(p, "Ha\tll"));
             ASSERT_EQ(S_OK, Run(p, false, CA_SetValue, Entry(p, false, "Ha\tll")->EntryPageID(), kPropPageNameId,
                                 VARIANT::Bstr("Hall Two")));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
             ASSERT_EQ("Hall Two.xml", Entry(p, false, "Ha\tll")->EntryFile());
         },
         "Hall Two", "Hall Two"},
        {"after an undone rename of the old popup page", true,
         [&](CQ7Panel* p) {
             ASSERT_EQ(S_OK, Run(p, true, CA_Open, 0, kPropPopupNameId, VARIANT::Bstr("Me\nnu")));
             ASSERT_EQ(S_OK, Run(p, true, CA_SetValue, Entry(p, true, "Me\nnu")->EntryPageID(), kPropPopupNameId,
                                 VARIANT::Bstr("Menu Two")));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
             ASSERT_EQ("Menu Two.xml", Entry(p, true, "Me\nnu")->EntryFile());
         },
         "Menu Two", "Menu Two"},
        {"beside the old popup page's member", true, [](CQ7Panel*) {}, "Menu", "Menu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RawArchiveLayout::WriteAll(file, old);
        CQ7Panel* panel = Open(file);
        ASSERT_NE(nullptr, panel);
        row.before(panel);
        if (HasFatalFailure()) return;
        const std::set<std::string> before = ListedMembers(panel);
        ASSERT_EQ(S_OK, Run(panel, row.popup, CA_Create, 0, row.popup ? kPropPopupNameId : kPropPageNameId,
                            VARIANT::Bstr(row.added)));
        CPageFileList* added = Entry(panel, row.popup, row.addedAs);
        ASSERT_NE(nullptr, added);
        EXPECT_TRUE(IsPlainName(added->EntryFile())) << added->EntryFile();
        EXPECT_EQ(0u, before.count(added->EntryFile())) << added->EntryFile();
        SaveAndCompare(panel, file);
    }
}

TEST_F(OldPageNameTest, APageListedWithAMemberOtherThanItsNameKeepsThatMember)
{
    // "Hall" and "Menu" are listed with "Hall (2).xml" and "Menu (2).xml"
    // once the old pages whose members have their names are deleted; read
    // by any road and renamed, each keeps to its own member and leaves no
    // member behind.
    const std::string file = OldProject();
    {
        CQ7Panel* panel = Open(file);
        ASSERT_NE(nullptr, panel);
        ASSERT_NE(nullptr, ShownPage(panel, "Main"));
        ASSERT_EQ(S_OK, Run(panel, false, CA_SetValue, Entry(panel, false, "Main")->EntryPageID(), kPropPageNameId,
                            VARIANT::Bstr("Hall")));
        ASSERT_EQ(S_OK, Run(panel, true, CA_Create, 0, kPropPopupNameId, VARIANT::Bstr("Menu")));
        ASSERT_EQ(S_OK, Run(panel, false, CA_Destroy, Entry(panel, false, "Ha\tll")->EntryPageID()));
        ASSERT_EQ(S_OK, Run(panel, true, CA_Destroy, Entry(panel, true, "Me\nnu")->EntryPageID()));
        SaveAndCompare(panel, file);
        if (HasFatalFailure()) return;
    }
    const std::vector<std::uint8_t> saved = RawArchiveLayout::ReadAll(file);
    struct Road {
        const char* what;
        std::function<void(CQ7Panel*, bool popup, const std::string& name)> run;
    };
    const std::vector<Road> roads = {
        {"opened by its command",
         [&](CQ7Panel* p, bool popup, const std::string& name) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_Open, 0, popup ? kPropPopupNameId : kPropPageNameId, VARIANT::Bstr(name)));
         }},
        {"read when shown, then renamed",
         [&](CQ7Panel* p, bool popup, const std::string& name) {
             if (popup)
                 ASSERT_EQ(S_OK, Run(p, popup, CA_Open, 0, kPropPopupNameId, VARIANT::Bstr(name)));
             else
                 ASSERT_NE(nullptr, ShownPage(p, name));
             ASSERT_EQ(S_OK, Run(p, popup, CA_SetValue, Entry(p, popup, name)->EntryPageID(),
                                 popup ? kPropPopupNameId : kPropPageNameId, VARIANT::Bstr("Lobby " + name)));
         }},
        {"opened by its command, renamed and named back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_Open, 0, popup ? kPropPopupNameId : kPropPageNameId, VARIANT::Bstr(name)));
             ASSERT_EQ(S_OK, Run(p, popup, CA_SetValue, Entry(p, popup, name)->EntryPageID(),
                                 popup ? kPropPopupNameId : kPropPageNameId, VARIANT::Bstr("Lobby " + name)));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        RawArchiveLayout::WriteAll(file, saved);
        CQ7Panel* panel = Open(file);
        ASSERT_NE(nullptr, panel);
        for (const bool popup : {false, true}) {
            const std::string name = popup ? "Menu" : "Hall";
            CPageFileList* entry = Entry(panel, popup, name);
            ASSERT_NE(nullptr, entry);
            ASSERT_EQ(name + " (2).xml", entry->EntryFile());
            road.run(panel, popup, name);
        }
        SaveAndCompare(panel, file);
    }
}

TEST_F(OldPageNameTest, ANumberedMemberKeepsToThePanelTypesFileNameLimit)
{
    // A panel type whose file names hold 8 characters at most.
    std::string types = PanelInfo::kPanelTypeFile;
    const std::string device = "<deviceClass>panel</deviceClass>";
    types.insert(types.find(device) + device.size(),
                 "<hasFilenameLimit>true</hasFilenameLimit><filenameLimit>8</filenameLimit>");
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/PPF.xml", types));
    ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/PPF.xml")));

    const std::string file = OldProject("Hallways");
    CQ7Panel* panel = Open(file);
    ASSERT_NE(nullptr, panel);
    ASSERT_EQ(8, panel->GetNameLimit());
    ASSERT_NE(nullptr, ShownPage(panel, "Main"));
    ASSERT_EQ(S_OK, Run(panel, false, CA_SetValue, Entry(panel, false, "Main")->EntryPageID(), kPropPageNameId,
                        VARIANT::Bstr("Hallways")));
    EXPECT_EQ("Hall (2).xml", Entry(panel, false, "Hallways")->EntryFile());
    // A page added as "Hall (2)" finds its member taken.
    ASSERT_EQ(S_OK, Run(panel, false, CA_Create, 0, kPropPageNameId, VARIANT::Bstr("Hall (2)")));
    CPageFileList* added = Entry(panel, false, "Hall (2)");
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("Hall (3).xml", added->EntryFile());
    for (const std::string& member : ListedMembers(panel)) EXPECT_LE(member.size(), 8u + 4u) << member;
    SaveAndCompare(panel, file);
}

TEST_F(OldPageNameTest, AProjectOfTypedNamesKeepsItsPageMembersAndListOnEveryRoad)
{
    // Pages and popup pages named as typed, in mixed case: read by any road
    // and saved again, the project names the same page members and writes
    // the same page list, byte for byte, as its first save did. Where the
    // list writes two of the member files in other letter case, each page
    // read keeps its name followed by ".xml", and the members and list stay
    // the same but for letter case.
    CQ7Panel* first = NewProject();
    const std::vector<std::pair<std::string, bool>> pages = {
        {"Home", false},     {"foyer", false},    {"Main Hall", false}, {"AUDIO zone", false},
        {"Video-2", false},  {"Menu", true},      {"volume Up", true},  {"KEYPAD 3", true},
    };
    for (std::size_t i = 0; i < pages.size(); ++i)
        AddPage(first, pages[i].first, static_cast<std::int32_t>(i % 3 + 1), pages[i].second);
    const std::string file = Path("typed.ZU5");
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, first->GetPanelID(), file));
    ASSERT_EQ(S_OK, PanelCommand(CA_Close, first->GetPanelID()));
    const std::vector<std::uint8_t> saved = RawArchiveLayout::ReadAll(file);

    // The page members, name and text, and the page lists the project
    // member writes (the rest of it holds the date of the save); the member
    // names and the lists folded to lower case when asked.
    auto golden = [&](bool folded = false) {
        auto fold = [&](std::string text) {
            if (folded)
                std::transform(text.begin(), text.end(), text.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return text;
        };
        MemberTexts out;
        for (const auto& [member, text] : Members(file)) {
            if (member.size() > 4 && member.compare(member.size() - 4, 4, ".xml") == 0) out[fold(member)] = text;
            if (member != "prj.xma") continue;
            const std::size_t from = text.find("<pageList");
            const std::size_t to = text.rfind("</pageList>");
            out[member] = fold(from == std::string::npos || to == std::string::npos ? text : text.substr(from, to - from));
        }
        return out;
    };
    ASSERT_EQ(golden().size(), pages.size() + 1);
    for (const auto& [name, popup] : pages) EXPECT_EQ(golden().count(name + ".xml"), 1u) << name;

    std::string prj = Members(file).at("prj.xma");
    for (const auto& [from, to] : {std::pair{"<file>Home.xml</file>", "<file>home.xml</file>"},
                                   std::pair{"<file>Menu.xml</file>", "<file>menu.xml</file>"}}) {
        const std::size_t at = prj.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        prj.replace(at, std::strlen(from), to);
    }
    {
        CFSFile f;
        ASSERT_TRUE(f.Open(file, kEdit));
        ASSERT_TRUE(f.AddData("prj.xma", reinterpret_cast<const std::uint8_t*>(prj.data()), prj.size()));
    }
    const std::vector<std::uint8_t> lowered = RawArchiveLayout::ReadAll(file);

    const std::vector<Road> roads = Roads({
        {"shown",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             Load(p, popup, name);
             // Its member file is its name followed by ".xml", in whatever
             // letter case the list writes it.
             CQ7Page* page = nullptr;
             if (popup) {
                 CQ7PopupPage* found = nullptr;
                 p->GetPopupPage(id, &found);
                 page = found;
             } else {
                 p->GetPage(id, &page);
             }
             ASSERT_NE(nullptr, page);
             EXPECT_EQ(name + ".xml", page->FileName());
         }},
        {"renamed and named back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             Load(p, popup, name);
             ASSERT_EQ(S_OK, Run(p, popup, CA_SetValue, id, popup ? kPropPopupNameId : kPropPageNameId,
                                 VARIANT::Bstr(name + " Two")));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
        {"renamed unread and named back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_SetValue, id, popup ? kPropPopupNameId : kPropPageNameId,
                                 VARIANT::Bstr(name + " Two")));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
        {"deleted and brought back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             Load(p, popup, name);
             ASSERT_EQ(S_OK, Run(p, popup, CA_Destroy, id));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
        {"deleted unread and brought back by undo",
         [&](CQ7Panel* p, bool popup, const std::string&, std::int32_t id) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_Destroy, id));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         }},
    });
    // The project as read, before any road.
    auto readBack = [&]() {
        CQ7Panel* again = Open(file);
        EXPECT_NE(nullptr, again);
        if (!again) return MemberTexts();
        EXPECT_TRUE(again->GetDamagedMembers().empty());
        const MemberTexts pagesRead = Pages(again);
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
        return pagesRead;
    };
    for (const auto* project : {&saved, &lowered}) {
        const bool asSaved = project == &saved;
        SCOPED_TRACE(asSaved ? "as saved" : "listed in other letter case");
        RawArchiveLayout::WriteAll(file, *project);
        const MemberTexts expected = golden(!asSaved);
        const MemberTexts expectedPages = readBack();
        for (const Road& road : roads) {
            SCOPED_TRACE(road.what);
            RawArchiveLayout::WriteAll(file, *project);
            CQ7Panel* panel = Open(file);
            ASSERT_NE(nullptr, panel);
            for (const auto& [name, popup] : pages) {
                SCOPED_TRACE(name);
                CPageFileList* entry = Entry(panel, popup, name);
                ASSERT_NE(nullptr, entry);
                road.run(panel, popup, name, entry->EntryPageID());
                if (HasFatalFailure()) return;
                ASSERT_NE(nullptr, Entry(panel, popup, name));
            }
            ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
            ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
            // A list in other letter case may be written as the member is
            // named or the other way round (the roads differ there): those
            // names are compared without regard to case.
            EXPECT_EQ(expected, golden(!asSaved));
            EXPECT_EQ(expectedPages, readBack());
        }
    }
}

}  // namespace
