// Page and popup-page commands run end to end through the document manager:
// create, remove, rename, cut, copy, paste, open, save and close, with their
// undo and redo and the bookkeeping of the panel's page lists.
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include "PanelExecuteFixture.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/ITextTransport.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "support/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace PanelTest;
using RavlinTestSupport::MemoryClipboard;

namespace {

// The results of a refused page name. Names are compared without regard to letter case, and pages
// and popup pages share them: a page cannot take a popup page's name.
constexpr HRESULT kPageNameTaken = MakeHResult(0xF0000811u);
constexpr HRESULT kInvalidCharacters = MakeHResult(0xF0000813u);

// A transport that keeps every formatted tree and hands back a copy of it
// for its text, so that snapshots and clipboard texts round-trip exactly.
class CTreeTransport : public ITextTransport {
public:
    // Stores a deep snapshot and gives back its key as the text. Trees are not removed from the
    // map, so its size gives a new key for each call: tree:0, tree:1 and so on.
    HRESULT FormatText(std::int32_t, VARIANT* text, CQ7DataModelItem* tree, std::int32_t) override
    {
        if (!text || !tree) return E_INVALIDARG;
        const std::string key = "tree:" + std::to_string(m_trees.size());
        // The tree is copied, so later changes to the caller's tree do not reach the snapshot.
        m_trees[key] = std::make_unique<CQ7DataModelItem>(*tree);
        *text = VARIANT::Bstr(key);
        return S_OK;
    }
    // Gives a new copy on each call, so one text can be parsed many times, as repeated pastes
    // need. Text that names no stored tree gives E_FAIL and leaves the output alone.
    HRESULT ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t) override
    {
        if (!text || !tree || text->vt() != VT_BSTR) return E_INVALIDARG;
        // A local copy, so that trimming the end does not change the caller's text.
        std::string key = text->bstrVal();
        // Clipboard blocks may carry their terminating zero.
        while (!key.empty() && key.back() == '\0') key.pop_back();
        auto it = m_trees.find(key);
        if (it == m_trees.end()) return E_FAIL;
        *tree = std::make_unique<CQ7DataModelItem>(*it->second);
        return S_OK;
    }

private:
    std::map<std::string, std::unique_ptr<CQ7DataModelItem>> m_trees;
};

// Adds page helpers, a transport and a clipboard to the shared panel fixture, from which the
// manager, the panel and the storage come. Most tests execute a command, look at the panel's lists
// and then step through undo and redo.
class PageCommandsTest : public PanelExecuteFixture {
protected:
    // The members below are already constructed when this body runs, so the panel can be given the
    // transport's address. The clipboard formats are registered before the panel opens.
    PageCommandsTest()
    {
        const std::string folder = tmp.Path();
        const std::string version = "1.0";
        RegisterModelClipboardFormats(&folder, &version);
        OpenPanel(&transport);
    }

    // The registration is made through a free function and not through an object of the fixture,
    // so it has to be taken back before the next test.
    ~PageCommandsTest() override { ResetModelClipboardFormats(); }

    // Builds a command without running it, for tests that read its id, name or result afterwards.
    // Commands are undoable unless the caller says otherwise.
    std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t id = 0,
                                        std::int32_t propertyId = 0, const VARIANT& value = VARIANT(),
                                        bool undoable = true)
    {
        // A popup page's id travels in a field of its own, and the page id is then 0. Mixing up
        // the two would address a page instead of a popup page.
        const bool popup = type == CT_PopupPage || type == CT_DynSetupPopupPage;
        auto c = MakeCommand(type, action, panelId, popup ? 0 : id, 0, 0, propertyId, value);
        if (popup) c->SetPopupPageID(id);
        c->SetUndoable(undoable ? VARIANT_TRUE : VARIANT_FALSE);
        return c;
    }

    // For tests that need just the result: the command is gone when this returns. Where its name,
    // id or stored result matters, Command and manager.Execute are used separately.
    HRESULT Run(std::int32_t type, std::int32_t action, std::int32_t id = 0, std::int32_t propertyId = 0,
                const VARIANT& value = VARIANT())
    {
        auto c = Command(type, action, id, propertyId, value);
        return manager.Execute(c.get());
    }

    // A page saved in the project: its list entry (member name.xml, in the
    // archive) and, when loaded, the page itself.
    std::int32_t AddPage(const std::string& name, bool loaded = true, bool popup = false)
    {
        auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
        entry->SetName(VARIANT::Bstr(name));
        entry->SetFile(VARIANT::Bstr(name + ".xml"));
        // Adding takes the address of the unique_ptr and may empty it, so the entry is kept as a
        // plain pointer to read the id the panel gave it.
        CPageFileList* raw = entry.get();
        // Id 0 leaves the choice to the panel: the first page gets 1, the next 2. The entry was
        // built with -1, which is not its final id.
        EXPECT_EQ(S_OK, popup ? panel->AddPopupPageFileEntry(&entry, 0) : panel->AddPageFileEntry(&entry, 0));
        const std::int32_t id = raw->EntryPageID();
        // An unloaded page has its list entry and nothing else, which is the state the open tests
        // start from.
        if (!loaded) return id;
        if (popup) {
            auto page = std::make_unique<CQ7PopupPage>(panel);
            page->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            page->SetFileName(VARIANT::Bstr(name + ".xml"));
            // The object goes in under its entry's id, because commands expect to find both by the
            // same number.
            EXPECT_EQ(S_OK, panel->AddPopupPage(&page, id));
        } else {
            auto page = std::make_unique<CQ7Page>(panel);
            page->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            page->SetFileName(VARIANT::Bstr(name + ".xml"));
            EXPECT_EQ(S_OK, panel->AddPage(&page, id));
        }
        return id;
    }

    // Gives null when the page is not in memory. The lookup does not load it: a page that has just
    // a list entry gives null until a command opens it.
    CQ7Page* Loaded(std::int32_t id)
    {
        CQ7Page* page = nullptr;
        return panel->GetPage(id, &page) == S_OK ? page : nullptr;
    }
    CQ7PopupPage* LoadedPopup(std::int32_t id)
    {
        CQ7PopupPage* popup = nullptr;
        return panel->GetPopupPage(id, &popup) == S_OK ? popup : nullptr;
    }
    // The name lists hold lower-case text, so a page called Main is expected as main.
    std::vector<std::string> PageNames() const { return panel->PageNameList(); }
    std::vector<std::string> PopupNames() const { return panel->PopupNameList(); }
    // Compares exactly, so the text must be given in lower case for the panel's name and file
    // lists.
    static bool Has(const std::vector<std::string>& list, const std::string& text)
    {
        return std::find(list.begin(), list.end(), text) != list.end();
    }

    CTreeTransport transport;
    MemoryClipboard clipboard;
};

}  // namespace

// ---- Create ----

TEST_F(PageCommandsTest, CreatePageWithUndoAndRedo)
{
    AddPage("Main");
    auto create = Command(CT_Page, CA_Create);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    // The manager writes the new page's id into the command. Main has 1, so this page gets 2.
    const std::int32_t id = create->PageID();
    EXPECT_EQ(2, id);
    ASSERT_NE(nullptr, Loaded(id));
    EXPECT_EQ("Page", Loaded(id)->Name());
    // The file name is the page's name with .xml added, and the list entry must agree with the
    // page on both.
    EXPECT_EQ("Page.xml", Loaded(id)->FileName());
    CPageFileList* entry = nullptr;
    ASSERT_EQ(S_OK, panel->GetPageFileEntry(id, &entry));
    EXPECT_EQ("Page", entry->EntryName());
    EXPECT_EQ("Page.xml", entry->EntryFile());
    EXPECT_EQ("Page Create", create->Name());
    // The command now names the page it made.
    ASSERT_NE(nullptr, create->DataItem());
    EXPECT_EQ(kPropPageName, create->DataItem()->PropertyId());
    EXPECT_EQ("Page", create->DataItem()->Value().bstrVal());

    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(nullptr, Loaded(id));
    // Undo has to remove the list entry along with the page; the name list shows that.
    EXPECT_FALSE(Has(PageNames(), "page"));
    ASSERT_EQ(S_OK, Redo());
    ASSERT_TRUE(Has(PageNames(), "page"));
    // The page is looked up by name, so the test does not depend on the id it gets on redo.
    CQ7Page* again = nullptr;
    ASSERT_EQ(S_OK, panel->FindPageByName(VARIANT::Bstr("Page"), &again));
    EXPECT_EQ("Page.xml", again->FileName());
}

TEST_F(PageCommandsTest, CreateChecksTheNameItBrings)
{
    AddPage("Main");
    AddPage("Menu", true, true);
    struct Row {
        std::string name;
        HRESULT result;
    };
    // The rows run in order on one panel, and the accepted name comes last. The refused ones
    // before it must leave no page and no entry behind.
    const std::vector<Row> rows = {
        {"mENU", kPageNameTaken},       // a popup page's, other letter case
        {"MAIN", kPageNameTaken},       // a page's
        {"A:B", kInvalidCharacters},
        {"Lobby", S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto c = Command(CT_Page, CA_Create, 0, kPropPageName, VARIANT::Bstr(row.name));
        EXPECT_EQ(row.result, manager.Execute(c.get()));
        // The result is returned and is also stored in the command, and the two must agree.
        EXPECT_EQ(row.result, Result(*c));
    }
    EXPECT_EQ((std::vector<std::string>{"main", "lobby"}), PageNames());
    // Main and Lobby are counted; the popup page Menu is not part of this collection.
    EXPECT_EQ(2, panel->PageCollectionCount());
}

TEST_F(PageCommandsTest, NonUndoableCreateTakesTheRequestedId)
{
    AddPage("Main");
    // Not undoable, with a requested id of 7. The page and its list entry must both get that id,
    // though 2 is the next free one.
    auto c = Command(CT_Page, CA_Create, 7, 0, VARIANT(), false);
    ASSERT_EQ(S_OK, manager.Execute(c.get()));
    EXPECT_EQ(7, c->PageID());
    ASSERT_NE(nullptr, Loaded(7));
    CPageFileList* entry = nullptr;
    EXPECT_EQ(S_OK, panel->GetPageFileEntry(7, &entry));
    // An undoable create takes the next free id whatever it carries.
    auto undoable = Command(CT_Page, CA_Create, 9);
    ASSERT_EQ(S_OK, manager.Execute(undoable.get()));
    // With 1 and 7 taken, the next free id is 2: the gap is filled, and the requested 9 is
    // ignored.
    EXPECT_EQ(2, undoable->PageID());
}

// A popup page cannot be created while the panel has no page. The same command is refused first
// and succeeds once Main exists.
TEST_F(PageCommandsTest, PopupPageCreateNeedsAPage)
{
    auto refused = Command(CT_PopupPage, CA_Create);
    EXPECT_EQ(S_FALSE, manager.Execute(refused.get()));
    EXPECT_EQ(S_FALSE, Result(*refused));
    EXPECT_TRUE(PopupNames().empty());

    AddPage("Main");
    auto create = Command(CT_PopupPage, CA_Create);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    const std::int32_t id = create->PopupPageID();
    // Popup pages are numbered from a start value of their own, apart from the pages.
    EXPECT_EQ(CQ7Panel::kFirstPopupPageID, id);
    ASSERT_NE(nullptr, LoadedPopup(id));
    EXPECT_EQ("Popup Page", LoadedPopup(id)->Name());
    EXPECT_EQ("Popup Page Create", create->Name());
    EXPECT_EQ(kPropPagePopupName, create->DataItem()->PropertyId());
    EXPECT_EQ((std::vector<std::string>{"popup page"}), PopupNames());

    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(nullptr, LoadedPopup(id));
    EXPECT_TRUE(PopupNames().empty());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string>{"popup page"}), PopupNames());
}

// ---- Remove ----

TEST_F(PageCommandsTest, TheOnlyPageIsNotRemoved)
{
    const std::int32_t id = AddPage("Main");
    auto c = Command(CT_Page, CA_Destroy, id);
    EXPECT_EQ(S_FALSE, manager.Execute(c.get()));
    EXPECT_EQ(S_FALSE, Result(*c));
    EXPECT_NE(nullptr, Loaded(id));
    EXPECT_EQ((std::vector<std::string>{"main"}), PageNames());
    // A refused command leaves nothing on the undo list. AddPage works on the panel directly and
    // records nothing either.
    EXPECT_NE(S_OK, Undo());
}

TEST_F(PageCommandsTest, RemovingThePowerUpPageMovesItToTheLowestPage)
{
    AddPage("Main");
    const std::int32_t second = AddPage("Second");
    AddPage("Third");
    // The two roles are spelled differently from each other and from the page's name. This shows
    // that the match ignores letter case, and that undo restores the text as it was set and not
    // the page's name.
    panel->SetPowerUpPage(VARIANT::Bstr("SECOND"));
    panel->SetIdlePage(VARIANT::Bstr("second"));

    auto remove = Command(CT_Page, CA_Destroy, second);
    ASSERT_EQ(S_OK, manager.Execute(remove.get()));
    EXPECT_EQ("Page Remove", remove->Name());
    EXPECT_EQ(nullptr, Loaded(second));
    EXPECT_EQ((std::vector<std::string>{"main", "third"}), PageNames());
    // The power-up role moves to the remaining page with the lowest id, Main, while the idle role
    // is cleared.
    EXPECT_EQ("Main", panel->PowerUpPageText());
    EXPECT_EQ("", panel->IdlePageText());

    // One undo brings the page back with its power-up and idle roles.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_TRUE(Has(PageNames(), "second"));
    CQ7Page* restored = nullptr;
    EXPECT_EQ(S_OK, panel->FindPageByName(VARIANT::Bstr("Second"), &restored));
    EXPECT_EQ("SECOND", panel->PowerUpPageText());
    EXPECT_EQ("second", panel->IdlePageText());

    ASSERT_EQ(S_OK, Redo());
    EXPECT_FALSE(Has(PageNames(), "second"));
    EXPECT_EQ("Main", panel->PowerUpPageText());
    EXPECT_EQ("", panel->IdlePageText());
}

TEST_F(PageCommandsTest, RemovingAnUnloadedPageTakesItsEntry)
{
    AddPage("Main");
    const std::int32_t id = AddPage("Stored", false);
    // The panel must start unchanged; otherwise the dirty check at the end would not prove that
    // the removal caused it.
    ASSERT_FALSE(panel->IsDirty());
    // Id 0 with a name: the page is found by its list entry, since no object is loaded.
    auto c = Command(CT_Page, CA_Destroy, 0, kPropPageName, VARIANT::Bstr("Stored"));
    ASSERT_EQ(S_OK, manager.Execute(c.get()));
    CPageFileList* entry = nullptr;
    EXPECT_EQ(S_FALSE, panel->GetPageFileEntry(id, &entry));
    // The member is still in the archive, so it is queued for removal, in lower case like the
    // other lists.
    EXPECT_TRUE(Has(panel->RemovedPageFileList(), "stored.xml"));
    EXPECT_TRUE(panel->IsDirty());
}

TEST_F(PageCommandsTest, RemovePopupPageWithUndoAndRedo)
{
    AddPage("Main");
    const std::int32_t id = AddPage("Menu", true, true);
    auto c = Command(CT_PopupPage, CA_Destroy, id);
    // Unlike the only page, the only popup page can be removed.
    ASSERT_EQ(S_OK, manager.Execute(c.get()));
    EXPECT_EQ("Popup Page Remove", c->Name());
    EXPECT_EQ(nullptr, LoadedPopup(id));
    EXPECT_TRUE(PopupNames().empty());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string>{"menu"}), PopupNames());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_TRUE(PopupNames().empty());
}

// ---- Rename ----

TEST_F(PageCommandsTest, RenamingASavedPageQueuesItsOldMember)
{
    const std::int32_t id = AddPage("Main");
    AddPage("Second");
    ASSERT_EQ(S_OK, Run(CT_Page, CA_SetValue, id, kPropPageName, VARIANT::Bstr("Lobby")));
    EXPECT_EQ("Lobby", Loaded(id)->Name());
    EXPECT_EQ((std::vector<std::string>{"lobby", "second"}), PageNames());
    // The rename must move the file name too: the new one is taken, the old one is free, and the
    // old member waits for removal.
    EXPECT_TRUE(panel->IsFileNameInUse("Lobby.xml"));
    EXPECT_FALSE(panel->IsFileNameInUse("Main.xml"));
    EXPECT_TRUE(Has(panel->RemovedPageFileList(), "main.xml"));
    CPageFileList* entry = nullptr;
    ASSERT_EQ(S_OK, panel->GetPageFileEntry(id, &entry));
    EXPECT_EQ("Lobby", entry->EntryName());
    EXPECT_EQ("Lobby.xml", entry->EntryFile());
    // S_OK means that the name is free, so another page could now be called Main.
    EXPECT_EQ(S_OK, panel->CheckNameInUse("Main", -1));

    // Undo renames it back: the old member is wanted again.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ("Main", Loaded(id)->Name());
    EXPECT_EQ((std::vector<std::string>{"main", "second"}), PageNames());
    EXPECT_FALSE(Has(panel->RemovedPageFileList(), "main.xml"));
    ASSERT_EQ(S_OK, panel->GetPageFileEntry(id, &entry));
    EXPECT_EQ("Main.xml", entry->EntryFile());

    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ("Lobby", Loaded(id)->Name());
    EXPECT_TRUE(Has(panel->RemovedPageFileList(), "main.xml"));
}

TEST_F(PageCommandsTest, RefusedRenameLeavesTheLists)
{
    const std::int32_t id = AddPage("Main");
    AddPage("Second");
    // The name differs from the second page's in letter case alone, which still counts as taken.
    auto c = Command(CT_Page, CA_SetValue, id, kPropPageName, VARIANT::Bstr("second"));
    manager.Execute(c.get());
    // The refusal is read from the command's stored result; the test does not look at what Execute
    // returned.
    EXPECT_NE(0, Result(*c));
    EXPECT_EQ("Main", Loaded(id)->Name());
    EXPECT_EQ((std::vector<std::string>{"main", "second"}), PageNames());
    // A refused rename must not queue the page's file, because the page is still saved under that
    // name.
    EXPECT_TRUE(panel->RemovedPageFileList().empty());
}

// ---- Cut, copy, paste ----

TEST_F(PageCommandsTest, CopyAndPastePageWithUndoAndRedo)
{
    const std::int32_t id = AddPage("Main");
    auto copy = Command(CT_Page, CA_Copy, id);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    // Copying changes nothing in the panel; the page list gains its entry with the paste.
    EXPECT_EQ((std::vector<std::string>{"main"}), PageNames());

    auto paste = Command(CT_Page, CA_Paste);
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    EXPECT_EQ("Page Paste", paste->Name());
    // Main still exists, so the pasted page gets a suffix to keep the names distinct. After a cut
    // the name is free and no suffix is needed.
    EXPECT_EQ((std::vector<std::string>{"main", "main - copy"}), PageNames());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string>{"main"}), PageNames());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string>{"main", "main - copy"}), PageNames());
}

TEST_F(PageCommandsTest, CutPageWithUndoAndRedo)
{
    AddPage("Main");
    const std::int32_t id = AddPage("Second");
    auto cut = Command(CT_Page, CA_Cut, id);
    ASSERT_EQ(S_OK, manager.Execute(cut.get()));
    EXPECT_EQ("Page Cut", cut->Name());
    EXPECT_EQ(nullptr, Loaded(id));
    // The cut removes the list entry as well as the loaded page.
    EXPECT_EQ((std::vector<std::string>{"main"}), PageNames());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string>{"main", "second"}), PageNames());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string>{"main"}), PageNames());

    // The cut page pastes back under its own name.
    ASSERT_EQ(S_OK, Run(CT_Page, CA_Paste));
    EXPECT_EQ((std::vector<std::string>{"main", "second"}), PageNames());
}

TEST_F(PageCommandsTest, CutThatCannotReachTheClipboardKeepsThePage)
{
    AddPage("Main");
    const std::int32_t id = AddPage("Second");
    // The clipboard refuses to open from here on. A cut must get the page onto the clipboard
    // before removing it, so the failure leaves the page and its entry in place.
    clipboard.refuseOpen = true;
    auto cut = Command(CT_Page, CA_Cut, id);
    EXPECT_EQ(MakeHResult(0xF0000803u), manager.Execute(cut.get()));
    EXPECT_NE(nullptr, Loaded(id));
    EXPECT_EQ((std::vector<std::string>{"main", "second"}), PageNames());
}

TEST_F(PageCommandsTest, CopyAndPastePopupPage)
{
    AddPage("Main");
    const std::int32_t id = AddPage("Menu", true, true);
    ASSERT_EQ(S_OK, Run(CT_PopupPage, CA_Copy, id));
    auto paste = Command(CT_PopupPage, CA_Paste);
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    EXPECT_EQ("Popup Page Paste", paste->Name());
    // A copied popup page gets the same suffix as a copied page.
    EXPECT_EQ((std::vector<std::string>{"menu", "menu - copy"}), PopupNames());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string>{"menu"}), PopupNames());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string>{"menu", "menu - copy"}), PopupNames());
}

// ---- Open, save, close ----

TEST_F(PageCommandsTest, OpenReadsAPageOnDemand)
{
    AddPage("Main");
    const std::int32_t id = AddPage("Stored", false);
    auto unknown = Command(CT_Page, CA_Open, 0, kPropPageName, VARIANT::Bstr("Nowhere"));
    // A name without a list entry gives S_FALSE, and no page is loaded.
    EXPECT_EQ(S_FALSE, manager.Execute(unknown.get()));

    auto open = Command(CT_Page, CA_Open, 0, kPropPageName, VARIANT::Bstr("Stored"));
    // The count is taken before the open, so the checks below measure the reads of this test's own
    // commands.
    const int reads = storage.pageReads;
    ASSERT_EQ(S_OK, manager.Execute(open.get()));
    EXPECT_EQ(reads + 1, storage.pageReads);
    // The command carried a name and no id; opening fills in the id it found.
    EXPECT_EQ(id, open->PageID());
    ASSERT_NE(nullptr, Loaded(id));
    EXPECT_EQ("Stored", Loaded(id)->Name());
    // A loaded page is used as it is; opening leaves nothing to undo.
    ASSERT_EQ(S_OK, Run(CT_Page, CA_Open, 0, kPropPageName, VARIANT::Bstr("Stored")));
    EXPECT_EQ(reads + 1, storage.pageReads);
    EXPECT_NE(S_OK, Undo());

    // A member that cannot be read leaves its entry listed (the save keeps
    // the member) and is named among the damaged members; it is not read
    // again.
    const std::int32_t broken = AddPage("Broken", false);
    storage.broken.insert("Broken.xml");
    EXPECT_EQ(E_FAIL, Run(CT_Page, CA_Open, 0, kPropPageName, VARIANT::Bstr("Broken")));
    // Starts at 0, so the -1 below must come from the panel, which marks the entry after the
    // failed read.
    std::int16_t valid = 0;
    panel->GetPageFileInfo(broken, nullptr, nullptr, &valid);
    EXPECT_EQ(-1, valid);
    const std::vector<CMemberDamage> damaged = panel->GetDamagedMembers();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].object, "Broken");
    // The second open must still fail, but from the mark on the entry, without going to the
    // storage again.
    const std::int32_t readsBefore = storage.pageReads;
    EXPECT_EQ(E_FAIL, Run(CT_Page, CA_Open, 0, kPropPageName, VARIANT::Bstr("Broken")));
    EXPECT_EQ(readsBefore, storage.pageReads);
}

TEST_F(PageCommandsTest, OpenPopupPage)
{
    AddPage("Main");
    // Listed but not loaded, so the popup page seen at the end must come from the open command.
    const std::int32_t id = AddPage("Menu", false, true);
    auto open = Command(CT_PopupPage, CA_Open, 0, kPropPagePopupName, VARIANT::Bstr("Menu"));
    ASSERT_EQ(S_OK, manager.Execute(open.get()));
    EXPECT_EQ(id, open->PopupPageID());
    EXPECT_NE(nullptr, LoadedPopup(id));
}

TEST_F(PageCommandsTest, SaveWritesTheMember)
{
    const std::int32_t id = AddPage("Main");
    const std::int32_t popupId = AddPage("Menu", true, true);
    // For a save, the name property carries the member's file name and not the page's name.
    ASSERT_EQ(S_OK, Run(CT_Page, CA_Save, id, kPropPageName, VARIANT::Bstr("Main.xml")));
    ASSERT_EQ(S_OK, Run(CT_PopupPage, CA_Save, popupId, kPropPagePopupName, VARIANT::Bstr("Menu.xml")));
    // The log holds the kind and the member name of each write in order, so it also shows that the
    // popup page was not written as a page.
    EXPECT_EQ((std::vector<std::string>{"page Main.xml", "popup Menu.xml"}), storage.memberWrites);
    // Saving changes nothing in the model, so there is nothing to undo.
    EXPECT_NE(S_OK, Undo());
    // A failed write must reach the caller unchanged, so that it does not pass for a finished
    // save.
    storage.writeResult = E_FAIL;
    EXPECT_EQ(E_FAIL, Run(CT_Page, CA_Save, id, kPropPageName, VARIANT::Bstr("Main.xml")));
}

TEST_F(PageCommandsTest, CloseUnloadsOnlyAnUnchangedProject)
{
    const std::int32_t id = AddPage("Main");
    const std::int32_t popupId = AddPage("Menu", true, true);
    // Closing is allowed here because the panel is unchanged: the archive still holds all that the
    // page has, and it can be read again.
    ASSERT_FALSE(panel->IsDirty());
    auto close = Command(CT_Page, CA_Close, id);
    ASSERT_EQ(S_OK, manager.Execute(close.get()));
    EXPECT_EQ(nullptr, Loaded(id));
    // Closing drops the object but keeps the list entry, unlike a removal.
    EXPECT_EQ((std::vector<std::string>{"main"}), PageNames());
    ASSERT_EQ(S_OK, Run(CT_PopupPage, CA_Close, popupId));
    EXPECT_EQ(nullptr, LoadedPopup(popupId));
    EXPECT_EQ((std::vector<std::string>{"menu"}), PopupNames());
    EXPECT_NE(S_OK, Undo());

    // The next command reads the page again.
    ASSERT_EQ(S_OK, Run(CT_Page, CA_Open, 0, kPropPageName, VARIANT::Bstr("Main")));
    ASSERT_NE(nullptr, Loaded(id));

    // From here on the panel counts as changed, and the same close is refused with S_FALSE and
    // leaves the page loaded.
    panel->SetModifiedFlag();
    auto refused = Command(CT_Page, CA_Close, id);
    EXPECT_EQ(S_FALSE, manager.Execute(refused.get()));
    EXPECT_EQ(S_FALSE, Result(*refused));
    EXPECT_NE(nullptr, Loaded(id));
}

TEST_F(PageCommandsTest, RenamingAPopupPageKeepsThePopupLists)
{
    AddPage("Main");
    const std::int32_t id = AddPage("Menu", true, true);
    ASSERT_EQ(S_OK, Run(CT_PopupPage, CA_SetValue, id, kPropPagePopupName, VARIANT::Bstr("Lights")));
    EXPECT_EQ("Lights", LoadedPopup(id)->Name());
    EXPECT_EQ((std::vector<std::string>{"lights"}), PopupNames());
    // Popup pages have a removal list of their own; the old member must go there and not into the
    // pages' list.
    EXPECT_TRUE(Has(panel->RemovedPopupFileList(), "menu.xml"));
    EXPECT_TRUE(panel->IsFileNameInUse("lights.xml"));
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string>{"menu"}), PopupNames());
    // Undo must take the member off the removal list again, or the next save would drop a file
    // that is in use.
    EXPECT_FALSE(Has(panel->RemovedPopupFileList(), "menu.xml"));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string>{"lights"}), PopupNames());
}

TEST_F(PageCommandsTest, UndoOfARenameBringsBackANameWithAControlCharacterThatAFileGave)
{
    // A project file may name a page with a tab or line break; a rename of
    // it is taken back by undo and made again by redo, while a new name
    // with a control character stays refused.
    AddPage("Main");
    for (const bool popup : {false, true}) {
        const std::string old = popup ? "Me\nnu" : "Ha\tll";
        SCOPED_TRACE(old);
        // AddPage sets the name on the object directly and not by a command, so the check on
        // control characters does not apply, just as for a name read from a file.
        const std::int32_t id = AddPage(old, true, popup);
        const std::int32_t type = popup ? CT_PopupPage : CT_Page;
        const std::int32_t property = popup ? kPropPagePopupName : kPropPageName;
        // Looks the page up on each call, because undo and redo may replace the object. It uses
        // the old id, so it also relies on a restored page getting that id back.
        auto name = [&] { return popup ? LoadedPopup(id)->Name() : Loaded(id)->Name(); };
        auto refused = Command(type, CA_SetValue, id, property, VARIANT::Bstr("Ne\tw"));
        manager.Execute(refused.get());
        // HRESULT is signed and the literal is unsigned; the cast lets the two compare as bit
        // patterns.
        EXPECT_EQ(0xF0000813u, static_cast<std::uint32_t>(Result(*refused)));
        ASSERT_EQ(S_OK, Run(type, CA_SetValue, id, property, VARIANT::Bstr(popup ? "Menu" : "Hall")));
        EXPECT_EQ(popup ? "Menu" : "Hall", name());
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(old, name());
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(popup ? "Menu" : "Hall", name());
        // This further undo puts the old name back, so that the removal below starts from a page
        // with a control character in its name.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(old, name());
        // Deleted and brought back by undo, the page keeps that name too.
        ASSERT_EQ(S_OK, Run(type, CA_Destroy, id));
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(old, name());
    }
}

TEST_F(PageCommandsTest, ApplicationWindowsAreNamedAsSuch)
{
    AddPage("Main");
    auto create = Command(CT_PopupPage, CA_Create);
    // The subcommand sets the popup type while the page is being created. The command's title
    // depends on that type, so it reads App Window and not Popup Page.
    create->AddSubCommand(Command(CT_PopupPage, CA_SetValue, 0, 0x204, VARIANT::I2(3)));
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    EXPECT_EQ("App Window Create", create->Name());
    const std::int32_t id = create->PopupPageID();
    ASSERT_NE(nullptr, LoadedPopup(id));
    EXPECT_EQ(CQ7Page::kPopupTypeAppWindow, LoadedPopup(id)->PopupType());

    auto remove = Command(CT_PopupPage, CA_Destroy, id);
    ASSERT_EQ(S_OK, manager.Execute(remove.get()));
    // The removal takes its title from the type of the existing page, since this command carries
    // no type.
    EXPECT_EQ("App Window Remove", remove->Name());
    EXPECT_TRUE(PopupNames().empty());
}

TEST_F(PageCommandsTest, PagesTakeAndLeaveTheirExternalButtons)
{
    AddPage("Main");
    // A template with no buttons is enough: the panel then gives each new page a map of its own,
    // under the page's id.
    ASSERT_EQ(S_OK, panel->AddExternalButtonMap(
                        std::make_unique<CQ7ExternalButtonMap>(panel->ButtonServices(), 0, "Template")));
    auto create = Command(CT_Page, CA_Create);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    const std::int32_t id = create->PageID();
    EXPECT_TRUE(panel->HasExternalButtonMap(id));

    ASSERT_EQ(S_OK, Run(CT_Page, CA_Destroy, id));
    // The map must leave with the page, or it would stay behind without an owner.
    EXPECT_FALSE(panel->HasExternalButtonMap(id));
    // The page that the undo brings back gets its external buttons again.
    ASSERT_EQ(S_OK, Undo());
    CQ7Page* restored = nullptr;
    ASSERT_EQ(S_OK, panel->FindPageByName(VARIANT::Bstr("Page"), &restored));
    // The restored page's own id is used here, not the earlier one, because the map has to match
    // the page as it is now.
    EXPECT_TRUE(panel->HasExternalButtonMap(restored->ID()));
}
// The new page's own state takes its defaults without undo records of its
// own: undoing the creation only removes the page.
TEST_F(PageCommandsTest, CreateRecordsOnlyTheRemoval)
{
    AddPage("Main");
    // The page comes first and the popup page second; Main is there already, so the popup page is
    // not refused.
    for (std::int32_t type : {CT_Page, CT_PopupPage}) {
        SCOPED_TRACE(type);
        auto create = Command(type, CA_Create);
        ASSERT_EQ(S_OK, manager.Execute(create.get()));
        // Borrowed from the undo list: peeking leaves the command there, so it must not be deleted
        // here.
        CQ8Command* stored = nullptr;
        ASSERT_EQ(S_OK, panel->PeekUndoCommand(&stored));
        // The stored command is the inverse of the one that ran, a removal for a creation. Default
        // values recorded on the way would show up as subcommands.
        EXPECT_EQ(CA_Destroy, stored->Action());
        EXPECT_EQ(0, stored->SubCommandCount());
    }
}

TEST_F(PageCommandsTest, ActionsOutsideTheTypesTableAreRefused)
{
    const std::int32_t id = AddPage("Main");
    struct Row {
        std::int32_t type;
        std::int32_t action;
        HRESULT result;
    };
    const std::vector<Row> rows = {
        {CT_DynSetupPage, CA_Copy, S_FALSE},
        {CT_DynSetupPopupPage, CA_Create, S_FALSE},
        {CT_Page, CA_MoveUp, S_FALSE},
        {CT_Page, CA_Align, S_FALSE},             // an arrange request without its mode
        {CT_Page, CA_PaintProperties, E_INVALIDARG},  // a paint command without its item
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.action));
        auto c = Command(row.type, row.action, id);
        // The command goes straight to the panel and not through the manager, so the test fills in
        // the page and the panel itself.
        c->SetPage(Loaded(id));
        c->SetPanel(panel);
        EXPECT_EQ(row.result, panel->ExecuteCommand(c.get()));
    }
    // None of the refused commands may have added, copied or removed a page.
    EXPECT_EQ((std::vector<std::string>{"main"}), PageNames());
}

// A page or popup page loaded without a list entry (a create whose entry
// could not be made leaves one) holds its id: the next create takes another
// id instead of replacing it.
TEST_F(PageCommandsTest, AutomaticIdsNeverReplaceALoadedPage)
{
    AddPage("Main");
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup page" : "page");
        CQ7Page* loose = nullptr;
        if (popup) {
            auto object = std::make_unique<CQ7PopupPage>(panel);
            object->SetName(VARIANT::Bstr("Loose Popup"), VARIANT_FALSE);
            // A plain pointer is kept because adding takes over the object; it later proves that
            // the same page is still there.
            loose = object.get();
            // Id 0 lets the panel choose an id, and no list entry is made. A search for a free id
            // that looked at the entries alone would hand this id out again.
            ASSERT_EQ(S_OK, panel->AddPopupPage(&object, 0));
        } else {
            auto object = std::make_unique<CQ7Page>(panel);
            object->SetName(VARIANT::Bstr("Loose"), VARIANT_FALSE);
            loose = object.get();
            ASSERT_EQ(S_OK, panel->AddPage(&object, 0));
        }
        const std::int32_t looseId = loose->ID();
        auto create = Command(popup ? CT_PopupPage : CT_Page, CA_Create);
        ASSERT_EQ(S_OK, manager.Execute(create.get()));
        const std::int32_t id = popup ? create->PopupPageID() : create->PageID();
        EXPECT_NE(looseId, id);
        // Both arms of the conditional need one type, hence the cast. Comparing addresses shows
        // that the page was kept, not replaced by another under the same id.
        CQ7Page* kept = popup ? static_cast<CQ7Page*>(LoadedPopup(looseId)) : Loaded(looseId);
        EXPECT_EQ(loose, kept);
        CQ7Page* created = popup ? static_cast<CQ7Page*>(LoadedPopup(id)) : Loaded(id);
        ASSERT_NE(nullptr, created);
        CPageFileList* entry = nullptr;
        ASSERT_EQ(S_OK, popup ? panel->GetPopupPageFileEntry(id, &entry) : panel->GetPageFileEntry(id, &entry));
        // The new entry must describe the created page and not the loose one.
        EXPECT_EQ(created->Name(), entry->EntryName());
    }
    // Main, Loose and the created page make three; the popup pages are not counted here.
    EXPECT_EQ(3, panel->PageCollectionCount());
}

// The external buttons of a page name it by id: 1002 plus the page's id
// opens that page; 1002 itself names no page and opens nothing.
TEST_F(PageCommandsTest, OpenByExternalHolderId)
{
    AddPage("Main");
    // Main has id 1 and this page id 2, so its holder id is 1002 + 2 = 1004.
    const std::int32_t id = AddPage("Stored", false);
    struct Row {
        std::int32_t pageId;
        HRESULT result;
        bool loaded;
    };
    // The row that loads the page comes last, because a loaded page stays loaded and would spoil
    // the check of the rows before it. The base id alone gives S_OK although nothing is opened,
    // while a holder of an unlisted page gives S_FALSE.
    const std::vector<Row> rows = {
        {kExternalHolderBase, S_OK, false},
        {kExternalHolderBase + 40, S_FALSE, false},  // no entry of id 40
        {kExternalHolderBase + id, S_OK, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pageId);
        auto open = Command(CT_Page, CA_Open, row.pageId);
        open->SetPanel(panel);
        EXPECT_EQ(row.result, panel->ExecuteCommand(open.get()));
        // Looks at the stored page in each row, so a wrong row that opened it would be noticed.
        EXPECT_EQ(row.loaded, Loaded(id) != nullptr);
    }
}
