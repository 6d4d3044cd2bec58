// Pages that an older project file named with a control character (a tab
// or line break; such names are refused when typed now): the page keeps
// its name through an open, a delete or rename and its undo, and a save,
// and comes back with its name and its buttons when the file is opened
// again; no other page's member is written over on the way.
#include "ProjectStorageFixture.h"

#include "RawArchive.h"
#include "platform/file/FilePaths.h"
#include "storage/CFSFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace ProjectStorageTest;

namespace {

constexpr unsigned kEdit = CFile::modeReadWrite | CFile::shareExclusive;

class OldPageNameTest : public ProjectStorageFixture {
protected:
    void SetUp() override
    {
        ProjectStorageFixture::SetUp();
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    }

    std::string Path(const std::string& name) { return projects + "/" + name; }

    CQ7Panel* Open(const std::string& file)
    {
        std::int32_t id = 0;
        EXPECT_EQ(S_OK, PanelCommand(CA_Open, 0, file, &id));
        return Panel(id);
    }

    HRESULT Step(CQ7Panel* panel, std::int32_t action)
    {
        CQ8Command c;
        c.SetType(CT_Panel);
        c.SetAction(action);
        c.SetPanelID(panel->GetPanelID());
        c.SetUndoable(VARIANT_FALSE);
        return manager->Execute(&c);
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

    // A saved project of the pages "Main" and "Hall" and the popup page
    // "Menu", whose list an older program wrote with "Ha<tab>ll" and
    // "Me<line break>nu" for the names of the last two; their members keep
    // their names.
    std::string OldProject()
    {
        CQ7Panel* panel = NewProject();
        AddPage(panel, "Main", 1);
        AddPage(panel, "Hall", 3);
        AddPage(panel, "Menu", 2, true);
        const std::string file = Path("old.ZU5");
        EXPECT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        std::string prj = Members(file).at("prj.xma");
        for (const auto& [from, to] : {std::pair{"<name>Hall</name>", "<name>Ha\tll</name>"},
                                       std::pair{"<name>Menu</name>", "<name>Me\nnu</name>"}}) {
            const std::size_t at = prj.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) prj.replace(at, std::strlen(from), to);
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

    // The page read into memory, as when it is shown (a popup page: opened).
    auto load = [&](CQ7Panel* p, bool popup, const std::string& name) {
        if (popup) {
            EXPECT_EQ(S_OK, Run(p, popup, CA_Open, 0, kPropPopupNameId, VARIANT::Bstr(name)));
        } else {
            EXPECT_NE(nullptr, ShownPage(p, name));
        }
    };
    struct Road {
        const char* what;
        std::function<void(CQ7Panel*, bool popup, const std::string& name, std::int32_t id)> run;
    };
    const std::vector<Road> roads = {
        {"saved as read", [](CQ7Panel*, bool, const std::string&, std::int32_t) {}},
        {"opened by its command",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_Open, 0, popup ? kPropPopupNameId : kPropPageNameId,
                                 VARIANT::Bstr(name)));
         }},
        {"deleted and brought back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             load(p, popup, name);
             ASSERT_EQ(S_OK, Run(p, popup, CA_Destroy, id));
             ASSERT_EQ(nullptr, Entry(p, popup, name));
             ASSERT_EQ(S_OK, Step(p, CA_Undo));
         }},
        {"deleted unread and brought back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_Destroy, id));
             ASSERT_EQ(nullptr, Entry(p, popup, name));
             ASSERT_EQ(S_OK, Step(p, CA_Undo));
         }},
        {"deleted, undone, redone and undone again",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             ASSERT_EQ(S_OK, Run(p, popup, CA_Destroy, id));
             ASSERT_EQ(S_OK, Step(p, CA_Undo));
             ASSERT_EQ(S_OK, Step(p, CA_Redo));
             ASSERT_EQ(nullptr, Entry(p, popup, name));
             ASSERT_EQ(S_OK, Step(p, CA_Undo));
         }},
        {"renamed and named back by undo",
         [&](CQ7Panel* p, bool popup, const std::string& name, std::int32_t id) {
             load(p, popup, name);
             ASSERT_EQ(S_OK, Run(p, popup, CA_SetValue, id, popup ? kPropPopupNameId : kPropPageNameId,
                                 VARIANT::Bstr(popup ? "Menu Two" : "Hall Two")));
             ASSERT_EQ(nullptr, Entry(p, popup, name));
             ASSERT_EQ(S_OK, Step(p, CA_Undo));
         }},
    };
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
            ASSERT_EQ(S_OK, Step(panel, CA_Undo));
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

}  // namespace
