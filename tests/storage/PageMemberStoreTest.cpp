// Page and popup-page members through a temporary archive with the real
// transport: pages of every kind saved, the project opened again and each
// page read on demand under its list entry's name and id, written again and
// compared; the page-list cases; a file name taken twice in the list still
// loads its page from the original member; member names from outside stay
// plain; a transfer save writes the transfer folder's file.
#include "PanelInfoFixture.h"

#include "../model/panel/PageMemberFixture.h"
#include "../model/panel/TestCommands.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/CQ7State.h"
#include "model/hosts/IProjectStorage.h"
#include "model/panel/CQ7PopupPage.h"
#include "storage/CPageMemberStore.h"
#include "storage/CPanelArchiveHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace PanelInfo;

namespace {

// Property under which an open command carries the name of the page or popup page it asks for.
constexpr std::int32_t kNameProperty = 0x205;
// Marks a page's own external button as replacing the template's button with the same id. The
// first test sets it together with a new name and expects that name back after a reload.
constexpr std::int32_t kOverride = 0x306;

// The project storage of these tests: the page-member calls go to the store.
class StoreOnly : public IProjectStorage {
public:
    // The members are built before the body runs, so the store is ready by the time this object
    // becomes the current project storage. The destructor sets null again, which keeps the pointer
    // from outliving the fixture that holds this object.
    explicit StoreOnly(CTransportController& controller) : store(controller) { SetProjectStorage(this); }
    ~StoreOnly() override { SetProjectStorage(nullptr); }
    // The whole-project calls answer E_NOTIMPL, so a path that came to depend on one of them would
    // show up as an error result and not pass as a success.
    HRESULT ReadPanel(const VARIANT&, CQ7Panel**, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT ReadProjectData(const VARIANT&) override { return E_NOTIMPL; }
    HRESULT WriteProject(const VARIANT&, CQ7Panel*) override { return E_NOTIMPL; }
    HRESULT WriteProjectWithTemplate(const VARIANT&, CQ7Panel*, std::int32_t, std::int32_t) override
    {
        return E_NOTIMPL;
    }
    HRESULT CloseArchive(CQ7Panel*) override { return E_NOTIMPL; }
    HRESULT SuspendArchive(CQ7Panel*) override { return E_NOTIMPL; }
    HRESULT ReopenArchive(CQ7Panel*) override { return E_NOTIMPL; }
    HRESULT ReadPageMember(CQ7Panel* panel, const std::string& name, const std::string& member,
                           std::unique_ptr<CQ7Page>* page) override
    {
        // Logged before the store is asked, so a read that fails is in the log too. Tests use the
        // log to see whether an open went to the archive at all, and for which member.
        reads.push_back(member);
        return store.ReadPageMember(panel, name, member, page);
    }
    HRESULT ReadPopupPageMember(CQ7Panel* panel, const std::string& name, const std::string& member,
                                std::unique_ptr<CQ7PopupPage>* popup) override
    {
        reads.push_back(member);
        return store.ReadPopupPageMember(panel, name, member, popup);
    }
    HRESULT WritePageMember(CQ7Panel* panel, const VARIANT& target, CQ7Page* page, VARIANT_BOOL flag) override
    {
        // Writes are forwarded without being logged; tests check them by looking into the archive.
        return store.WritePageMember(panel, target, page, flag);
    }
    HRESULT WritePopupPageMember(CQ7Panel* panel, const VARIANT& target, CQ7PopupPage* popup,
                                 VARIANT_BOOL flag) override
    {
        return store.WritePopupPageMember(panel, target, popup, flag);
    }

    // Public so that a test can call it directly, past both the panel and the log, as the cases
    // with refused or unlisted names do.
    CPageMemberStore store;
    // Member names in the order they were asked for. Nothing clears it during a test, so checks
    // compare with a size taken earlier or look at the last element.
    std::vector<std::string> reads;
};

class PageMemberStoreTest : public PanelInfoFixture {
protected:
    void SetUp() override
    {
        PanelInfoFixture::SetUp();
        // Set before the panel opens its archive and cleared in TearDown. GoogleTest runs TearDown
        // before it destroys the fixture, so archiveHost is still alive whenever the global
        // pointer refers to it.
        SetPanelArchiveHost(&archiveHost);
        archive = tmp.File("job.TP5");
        panel = NewPanel();
        ASSERT_NE(panel, nullptr);
        // The last argument is false here, where the archive does not exist yet; the tests pass
        // true when they open the same file again.
        ASSERT_EQ(S_OK, panel->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, false));
    }
    void TearDown() override
    {
        SetPanelArchiveHost(nullptr);
        PanelInfoFixture::TearDown();
    }

    // A button of the type with states, texts and (for types with actions)
    // an event action.
    static std::unique_ptr<CQ7Button> MakeButton(CQ7Panel& owner, std::int32_t type, std::int32_t states,
                                                 std::int32_t seed)
    {
        auto b = std::make_unique<CQ7Button>(owner.ButtonServices());
        // A new button already has a type, so ChangeType runs, and has to succeed, only when
        // another one is wanted.
        if (type != b->GetTypeValue()) {
            EXPECT_EQ(S_OK, b->ChangeType(VARIANT::I2(static_cast<std::int16_t>(type))));
        }
        // Adds states until the button has the number asked for: one that starts with a single
        // state and wants three gets passes for n = 2 and n = 3. The insert position is taken from
        // StateCount() anew in each pass, so every new state goes to the end. A button that
        // already has enough states is left as it is.
        for (std::int32_t n = b->StateCount() + 1; n <= states; ++n) {
            auto* s = new CQ7State(owner.ButtonServices());
            s->SetOwnerButton(b.get());
            EXPECT_EQ(S_OK, b->SetStateAt(b->StateCount() + 1, s, 1));
        }
        // The seed keeps the buttons of a page apart. Seed 3 gives the name B3, 30 for 0x30a and
        // 103 for 0x32d, so two buttons swapped or mixed up on the way through the archive change
        // the text that the tests compare.
        b->SetProperty(0x307, VARIANT::Bstr("B" + std::to_string(seed)));
        b->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(10 * seed)));
        b->SetProperty(0x30c, VARIANT::I2(80));
        b->SetProperty(0x30d, VARIANT::I2(40));
        b->SetProperty(0x32d, VARIANT::I4(100 + seed));
        // Only the first button of a filled page gets the flag. It gives the feature check in the
        // first test something to count.
        if (seed == 1) b->SetAbovePopupsFlag(VARIANT_TRUE);  // a firmware feature on a page
        // The loop goes up to the capacity, not the count, so it can meet slots without a state.
        // Those are skipped by checking both the result and the pointer.
        for (std::int32_t n = 1; n <= b->StateCapacity(); ++n) {
            CQ7State* s = nullptr;
            if (b->GetState(n, &s) != S_OK || !s) continue;
            s->SetText(VARIANT::Bstr("S" + std::to_string(n) + "/" + std::to_string(seed)));
            s->SetColorFill(VARIANT::Bstr("#10203040"));
        }
        // The event is looked up by type, so that each button's action hangs on an event its own
        // type has.
        if (ButtonTypeHasActions(type) && b->GetActionContainer())
            PageMember::AddAction(*b->GetActionContainer(), PageMember::FirstEvent(type), "press " + std::to_string(seed));
        return b;
    }
    template <class Object>
    static void Fill(CQ7Panel& owner, Object& object)
    {
        // Pairs of button type and number of states. The running id doubles as the seed: the pair
        // {1, 3} becomes button 2, named B2, with three states. A filled page therefore has four
        // buttons, which is the count that later tests expect after a load.
        const std::vector<std::pair<std::int32_t, std::int32_t>> kinds = {{0, 2}, {1, 3}, {2, 2}, {9, 2}};
        std::int32_t id = 1;
        for (const auto& [type, states] : kinds) {
            auto b = MakeButton(owner, type, states, id);
            // AddButton gets the address of the unique_ptr so that it can take the button over; b
            // is not used afterwards. A failing ASSERT leaves Fill only, and the calling test runs
            // on, already marked as failed.
            ASSERT_EQ(S_OK, object.AddButton(&b, id, CQ7Page::kAddLoad)) << type;
            ++id;
        }
        object.SetDescription(VARIANT::Bstr("described"));
        if (auto* actions = object.GetActionContainer()) PageMember::AddAction(*actions, 0x710, "shown");
    }
    // The template of external buttons 1 and 2.
    static void AddTemplate(CQ7Panel& owner)
    {
        // The map is filled completely before it is moved into the panel, because the local
        // pointer is empty after the move.
        auto map = std::make_unique<CQ7ExternalButtonMap>(owner.ButtonServices(), 0, "template");
        for (std::int32_t id : {1, 2}) {
            auto b = std::make_unique<CQ7Button>(owner.ButtonServices());
            ASSERT_EQ(S_OK, b->ChangeType(VARIANT::I2(12)));
            b->CQ7DMBase::SetID(id);
            b->SetProperty(0x305, VARIANT::I2(static_cast<std::int16_t>(id)));  // the key's class
            b->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
            // The map's AddButton takes a raw pointer, so the unique_ptr gives up ownership with
            // release() in the same call.
            ASSERT_EQ(S_OK, map->AddButton(b.release()));
        }
        ASSERT_EQ(S_OK, owner.AddExternalButtonMap(std::move(map)));
    }
    CQ7Page* AddPage(CQ7Panel& owner, std::int32_t id, const std::string& name)
    {
        // The list entry and the page share id and name, so the panel's list and its loaded pages
        // agree from the start. The page name Main gives the file name Main.xml.
        AddEntry(owner, false, id, name);
        auto page = std::make_unique<CQ7Page>(&owner);
        page->CQ7DMBase::SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        page->SetFileName(VARIANT::Bstr(name + ".xml"));
        page->GetOwnState()->SetNumber(1);
        // Taken before AddPage, which gets the unique_ptr's address and can empty it. The caller
        // receives a plain pointer to a page that the panel owns.
        CQ7Page* raw = page.get();
        EXPECT_EQ(S_OK, owner.AddPage(&page, id));
        return raw;
    }
    CQ7PopupPage* AddPopup(CQ7Panel& owner, std::int32_t id, const std::string& name, std::int16_t type,
                           const std::string& group)
    {
        AddEntry(owner, true, id, name, group, type);
        auto popup = std::make_unique<CQ7PopupPage>(&owner);
        popup->CQ7DMBase::SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        popup->SetFileName(VARIANT::Bstr(name + ".xml"));
        popup->GetOwnState()->SetNumber(1);
        EXPECT_EQ(S_OK, popup->SetPopupType(VARIANT::I2(type)));
        EXPECT_EQ(S_OK, popup->CQ7DMBase::SetWidth(VARIANT::I2(400)));
        EXPECT_EQ(S_OK, popup->CQ7DMBase::SetHeight(VARIANT::I2(300)));
        // Without a group the property stays untouched. The test about an unknown group relies on
        // this: it adds the popup page with none and names one afterwards.
        if (!group.empty()) {
            EXPECT_EQ(S_OK, popup->SetGroup(VARIANT::Bstr(group)));
        }
        CQ7PopupPage* raw = popup.get();
        EXPECT_EQ(S_OK, owner.AddPopupPage(&popup, id));
        return raw;
    }
    // What a save of the object writes, as text.
    std::string Written(CQ7Page& page)
    {
        // A fresh root for each call, so the text holds this one object and nothing else.
        // Comparing that text checks the whole object at once, where single getters would cover
        // only the properties somebody thought of.
        CQ7DataModelItem root;
        EXPECT_EQ(S_OK, page.WritePageData(&root, 2, 1, 1, -1, 0, 0));
        return Text(&root);
    }
    std::string Written(CQ7PopupPage& popup)
    {
        CQ7DataModelItem root;
        EXPECT_EQ(S_OK, popup.WritePopupPageData(&root, 2, 1, 1, 0, 0));
        return Text(&root);
    }
    HRESULT Open(CQ7Panel& owner, bool popup, const std::string& name)
    {
        // The command names the page by its name property alone; the numbers after the panel id
        // are zero. The same S_OK comes back whether the page had to be read or was already in
        // memory, so a test that cares about the difference has to look at the read log.
        auto open = PanelTest::MakeCommand(popup ? CT_PopupPage : CT_Page, CA_Open, owner.ID(), 0, 0, 0,
                                           kNameProperty, VARIANT::Bstr(name));
        return manager->Execute(open.get());
    }
    // The member's tree as the archive holds it; null when it is missing.
    std::unique_ptr<CQ7DataModelItem> Member(const std::string& name, CQ7Panel* owner = nullptr)
    {
        std::unique_ptr<CQ7DataModelItem> tree;
        // The result of the parse is dropped because callers test the returned pointer. The handle
        // has to belong to a panel that has the archive open: once Reopen() has run, that is the
        // new panel, which must then be passed as owner.
        controller.DoOpenAndParse((owner ? owner : panel)->ArchiveHandle(), name, &tree, nullptr);
        return tree;
    }
    // A new panel for the project once the first has let go of the archive.
    CQ7Panel* Reopen()
    {
        // Closing comes first so that two panels never hold the archive together. The panel
        // returned is not bound to the archive yet; the caller does that with OpenArchive. The
        // fixture's own panel member still points to the first, now closed, panel.
        panel->CloseArchive();
        return NewPanel();
    }
    // The text a tree has once it went through the transport and back.
    std::string Normal(const std::string& text)
    {
        // Text written from an object in memory can differ in form from text that was parsed once,
        // so memory-side text goes through here before it is compared. Text that does not parse
        // gives an empty string.
        auto tree = Parse(text);
        return tree ? Text(tree.get()) : std::string();
    }

    // Host and store are built on the base fixture's one controller, so an archive handle obtained
    // by the panel is valid for the store's calls and for Member() too.
    CPanelArchiveHost archiveHost{controller};
    StoreOnly storage{controller};
    std::string archive;
    // The panel that writes. It has the archive open from SetUp until Reopen() closes it.
    CQ7Panel* panel = nullptr;
};

// The expected text of each object is taken before it is saved, so it describes the object in
// memory and owes nothing to the archive. Each reloaded object is then written once more and
// compared as a whole, which makes a property lost in either the write or the read visible.
TEST_F(PageMemberStoreTest, PagesAndPopupPagesComeBackFromTheArchiveOnDemand)
{
    // Has to be there before CopyExternalButtonTemplate below, which makes the page's own buttons
    // out of it.
    AddTemplate(*panel);
    CQ7Page* main = AddPage(*panel, 3, "Main");
    Fill(*panel, *main);
    // The page's own external buttons: a copy of the template, one overriding.
    ASSERT_EQ(S_OK, panel->CopyExternalButtonTemplate(3, "Main"));
    CQ7Button* key = nullptr;
    ASSERT_EQ(S_OK, panel->GetExternalButton(3, 2, &key));
    // Only button 2 is changed; button 1 stays as copied. The reopened panel gets a template that
    // calls this button Key 2, so reading Own key there proves that the value came from the page
    // member.
    ASSERT_EQ(S_OK, key->SetProperty(kOverride, VARIANT::Bool(true)));
    ASSERT_EQ(S_OK, key->SetProperty(0x307, VARIANT::Bstr("Own key")));
    struct PopupRow {
        std::int32_t id;
        const char* name;
        std::int16_t type;
    };
    // One popup page for each of the types 1, 2 and 3, since the type has to survive the trip as
    // well.
    const std::vector<PopupRow> popups = {{502, "Menu", 1}, {503, "Strip", 2}, {504, "Window", 3}};
    std::map<std::string, std::string> expected;
    expected["Main"] = Written(*main);
    ASSERT_EQ(S_OK, panel->SavePageFile(VARIANT::Bstr("Main.xml"), main, -1));
    for (const PopupRow& row : popups) {
        CQ7PopupPage* popup = AddPopup(*panel, row.id, row.name, row.type, "");
        Fill(*panel, *popup);
        expected[row.name] = Written(*popup);
        ASSERT_EQ(S_OK, panel->SavePopupPageFile(VARIANT::Bstr(std::string(row.name) + ".xml"), popup, -1));
    }
    // The page member holds the page's own external buttons.
    auto member = Member("Main.xml");
    ASSERT_TRUE(member);
    EXPECT_NE(nullptr, PageMember::Child(*member, 0x165));
    for (auto& [name, text] : expected) text = Normal(text);

    // The project opened again: the lists name the members, nothing is loaded.
    CQ7Panel* reopened = Reopen();
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(S_OK, reopened->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, true));
    // Nothing here reads the project's panel member, so the new panel knows no template and no
    // pages after OpenArchive. Both are set up by hand, and the entries have to exist before the
    // open commands, which find the member through them.
    AddTemplate(*reopened);
    AddEntry(*reopened, false, 3, "Main");
    for (const PopupRow& row : popups) AddEntry(*reopened, true, row.id, row.name, "", row.type);

    // The features a loaded page uses are the panel's list's business: the
    // read itself counts none.
    std::vector<std::int32_t> before, after;
    // Taken after the entries are added, so that anything they contribute is in both snapshots and
    // only the open command can make a difference.
    ASSERT_EQ(S_OK, reopened->GetUsedFeatures(&before));
    ASSERT_EQ(S_OK, Open(*reopened, false, "Main"));
    ASSERT_EQ(S_OK, reopened->GetUsedFeatures(&after));
    EXPECT_EQ(before, after);
    {
        // The same member read while the panel counts does count a feature.
        auto tree = Member("Main.xml", reopened);
        ASSERT_TRUE(tree);
        // The equality above would also hold if the page used no counted feature. Reading the same
        // tree straight into a page, past the store, shows that it does use one. This changes the
        // panel's own count, so it has to come after the before and after lists are compared.
        CQ7Page probe(reopened);
        probe.ReadPageData(tree.get(), nullptr, 0, 0, 0, 0);
        std::vector<std::int32_t> counted;
        ASSERT_EQ(S_OK, reopened->GetUsedFeatures(&counted));
        EXPECT_NE(before, counted);
    }
    CQ7Page* loaded = nullptr;
    ASSERT_EQ(S_OK, reopened->GetPage(3, &loaded));
    EXPECT_EQ("Main", loaded->Name());
    EXPECT_EQ("Main.xml", loaded->FileName());
    EXPECT_EQ(expected["Main"], Normal(Written(*loaded)));
    CQ7Button* own = nullptr;
    ASSERT_EQ(S_OK, reopened->GetExternalButton(3, 2, &own));
    std::string ownName;
    own->GetNameText(&ownName);
    EXPECT_EQ("Own key", ownName);
    for (const PopupRow& row : popups) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(S_OK, Open(*reopened, true, row.name));
        CQ7PopupPage* back = nullptr;
        ASSERT_EQ(S_OK, reopened->GetPopupPage(row.id, &back));
        EXPECT_EQ(row.type, back->PopupType());
        EXPECT_EQ(expected[row.name], Normal(Written(*back)));
    }
    // Loaded once: a second open uses the page in memory.
    const std::size_t reads = storage.reads.size();
    ASSERT_EQ(S_OK, Open(*reopened, false, "Main"));
    EXPECT_EQ(reads, storage.reads.size());
}

// The list decides what a loaded page is called and where it is filed, not the member: the page
// saved as Old name with id 2 comes back as Lobby with id 7.
TEST_F(PageMemberStoreTest, AMemberIsLoadedUnderItsListEntrysNameAndId)
{
    CQ7Page* page = AddPage(*panel, 2, "Old name");
    Fill(*panel, *page);
    // Saved under a name unlike the page's own Old name.xml, so that page name, file name and list
    // name all differ and each check can tell which one was used.
    ASSERT_EQ(S_OK, panel->SavePageFile(VARIANT::Bstr("Kept.xml"), page, -1));
    CQ7PopupPage* popup = AddPopup(*panel, 510, "Tools", 1, "");
    // Set on the popup page alone and after it was added, so the reopened panel can learn of the
    // group only from the member.
    ASSERT_EQ(S_OK, popup->SetGroup(VARIANT::Bstr("Nowhere")));
    ASSERT_EQ(S_OK, panel->SavePopupPageFile(VARIANT::Bstr("Tools.xml"), popup, -1));

    CQ7Panel* reopened = Reopen();
    ASSERT_EQ(S_OK, reopened->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, true));
    // Built by hand because the entry's name and its file have to differ here.
    auto entry = std::make_unique<CPageFileList>(std::int16_t{-1});
    entry->SetName(VARIANT::Bstr("Lobby"));
    entry->SetFile(VARIANT::Bstr("Kept.xml"));
    ASSERT_EQ(S_OK, reopened->AddPageFileEntry(&entry, 7));
    ASSERT_EQ(S_OK, Open(*reopened, false, "Lobby"));
    CQ7Page* loaded = nullptr;
    ASSERT_EQ(S_OK, reopened->GetPage(7, &loaded));
    EXPECT_EQ("Lobby", loaded->Name());
    // The page keeps the member it is listed with, so that the list and the
    // page agree on the member a later rename or save moves.
    EXPECT_EQ("Kept.xml", loaded->FileName());
    // The four buttons from Fill show that the contents did come from Kept.xml, although name and
    // id were taken from the list.
    EXPECT_EQ(4, loaded->ButtonCount());

    // A popup page naming a group the panel lacks is attached, and the group
    // it names is made for it with the popup page as a member.
    AddEntry(*reopened, true, 520, "Tools");
    CQ7PopupPage* back = nullptr;
    // The panel's call attaches the popup page and hands out a plain pointer, hence the comparison
    // with GetPopupPage. The store's call further down fills a unique_ptr and leaves the page to
    // the caller.
    EXPECT_EQ(S_OK, reopened->ReadPopupPageMember("Tools", "Tools.xml", &back));
    ASSERT_NE(nullptr, back);
    CQ7PopupPage* attached = nullptr;
    EXPECT_EQ(S_OK, reopened->GetPopupPage(520, &attached));
    EXPECT_EQ(back, attached);
    CQ7PopupGroup* group = nullptr;
    // The popup page names the group Nowhere; finding it as nowhere shows that the lookup ignores
    // case.
    ASSERT_EQ(S_OK, reopened->FindPopupGroup(VARIANT::Bstr("nowhere"), &group));
    EXPECT_TRUE(group->HasMember("Tools"));

    // Members that are not there, or not plain names.
    const struct {
        const char* member;
        HRESULT result;
    } rows[] = {{"Missing.xml", S_FALSE}, {"../Kept.xml", E_ACCESSDENIED}, {"a/Kept.xml", E_ACCESSDENIED}};
    // The page has to be listed, otherwise the reads below would end at the missing entry and
    // never test the member name.
    AddEntry(*reopened, false, 9, "Other");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member);
        std::unique_ptr<CQ7Page> none;
        const HRESULT hr = storage.store.ReadPageMember(reopened, "Other", row.member, &none);
        // The exact code is required for refused names only. For Missing.xml any result other than
        // S_OK will do.
        if (row.result == E_ACCESSDENIED)
            EXPECT_EQ(E_ACCESSDENIED, hr);
        else
            EXPECT_NE(S_OK, hr);
        EXPECT_EQ(nullptr, none);
    }
    // A member whose name is in no list is not handed out.
    std::unique_ptr<CQ7Page> stray;
    // Kept.xml exists and was read above, so the S_FALSE comes from the unlisted page name and not
    // from the member.
    EXPECT_EQ(S_FALSE, storage.store.ReadPageMember(reopened, "Unlisted", "Kept.xml", &stray));
    EXPECT_EQ(nullptr, stray);
}

TEST_F(PageMemberStoreTest, SavesRefuseBadNamesAndFollowTheTransferMode)
{
    CQ7Page* page = AddPage(*panel, 1, "Main");
    Fill(*panel, *page);
    // A value that is not a string is an invalid argument; a string that is empty or has a path in
    // it is denied. Each is tried on the panel's save and on the store's own write, so the rule
    // also holds for a caller that does not come through the panel.
    const std::vector<std::pair<VARIANT, HRESULT>> refused = {
        {VARIANT::I4(5), E_INVALIDARG}, {VARIANT::Bstr("../Main.xml"), E_ACCESSDENIED},
        {VARIANT::Bstr("sub/Main.xml"), E_ACCESSDENIED}, {VARIANT::Bstr(""), E_ACCESSDENIED}};
    for (const auto& [name, result] : refused) {
        EXPECT_EQ(result, panel->SavePageFile(name, page, -1));
        EXPECT_EQ(result, storage.store.WritePageMember(panel, name, page, VARIANT_TRUE));
    }
    // A refused name must not be cut down to its last part and written after all: ../Main.xml may
    // not end up as Main.xml.
    EXPECT_EQ(S_FALSE, controller.MemberExists(panel->ArchiveHandle(), "Main.xml", 0, nullptr));

    // The save command names the member.
    auto save = PanelTest::MakeCommand(CT_Page, CA_Save, panel->ID(), 1, 0, 0, 0x141, VARIANT::Bstr("Main.xml"));
    ASSERT_EQ(S_OK, manager->Execute(save.get()));
    EXPECT_EQ(S_OK, controller.MemberExists(panel->ArchiveHandle(), "Main.xml", 0, nullptr));

    // In transfer mode the page goes into a file of the transfer folder.
    const std::string transfer = tmp.File("transfer");
    ASSERT_EQ(0, ::mkdir(transfer.c_str(), 0700));
    panel->SetTransferFolder(transfer + "/");
    // Switched on for this one save and off again right after it, so the text written for the
    // comparison at the end is made in normal mode.
    panel->SetWritingForTransfer(VARIANT_TRUE);
    ASSERT_EQ(S_OK, panel->SavePageFile(VARIANT::Bstr("Sent.xml"), page, -1));
    panel->SetWritingForTransfer(VARIANT_FALSE);
    EXPECT_EQ(S_FALSE, controller.MemberExists(panel->ArchiveHandle(), "Sent.xml", 0, nullptr));
    std::unique_ptr<CQ7DataModelItem> file;
    // Opened by its path in the folder and not through the archive handle, as the check before it
    // has shown that the archive did not get this member.
    ASSERT_EQ(S_OK, controller.OpenAndParse(kFormatKindXml, transfer + "/Sent.xml", &file, nullptr));
    ASSERT_TRUE(file);
    EXPECT_EQ(Normal(Written(*page)), Text(file.get()));
}

// The page-list element of the project's panel member, as entries.
struct ListRow {
    // Shown in failure messages. The loop below also compares it with the text of the 501st popup
    // page row, so that wording has to be changed in both places.
    const char* what;
    std::string xml;
    // What ReadPageList itself returns. S_OK does not mean that every entry was taken: invalid and
    // surplus entries are left out and the result is still S_OK.
    HRESULT result;
    std::vector<std::string> pages;   // names, in list order
    std::vector<std::string> popups;  // names
    // Runs parallel to popups, one type for each name; empty for rows that list pages.
    std::vector<std::int16_t> popupTypes;
};

std::string Entry(const std::string& name, const std::string& extra = "")
{
    // The texts go in unescaped, so they must not contain markup characters, except for extra,
    // which is meant to hold whole elements. Entry("P1") names the page P1 and its file P1.xml.
    return "<pageEntry><name>" + name + "</name><file>" + name + ".xml</file>" + extra + "</pageEntry>";
}

std::string List(const std::string& type, const std::string& entries)
{
    // The list is the root's only child, which is why callers pass ChildAt(0) to ReadPageList.
    return "<root><pageList type=\"" + type + "\">" + entries + "</pageList></root>";
}

TEST_F(PageMemberStoreTest, PageListCases)
{
    std::string full;
    std::vector<std::string> fullNames;
    // One entry more than the list takes. P501 goes into the XML but not into the names expected
    // back.
    for (int n = 1; n <= 501; ++n) {
        full += Entry("P" + std::to_string(n));
        if (n <= 500) fullNames.push_back("P" + std::to_string(n));
    }
    std::string fullPopups;
    for (int n = 1; n <= 501; ++n) fullPopups += Entry("Q" + std::to_string(n));
    // The type attribute is matched by exact spelling: page and subpage are accepted, while Page
    // has an error code of its own. An empty type and a missing one are told apart, the first
    // being an invalid argument and the second S_FALSE.
    const std::vector<ListRow> rows = {
        {"duplicate names", List("page", Entry("Main") + "<pageEntry><name>Main</name><file>Other.xml</file></pageEntry>"),
         S_OK, {"Main", "DUPLICATE Main"}, {}, {}},
        {"isValid 0 is not filed", List("page", Entry("Main") + Entry("Gone", "<isValid>0</isValid>")), S_OK, {"Main"},
         {}, {}},
        {"popup type 0 or absent is 1",
         List("subpage", Entry("A", "<popupType>0</popupType>") + Entry("B") + Entry("C", "<popupType>2</popupType>")),
         S_OK, {}, {"A", "B", "C"}, {1, 1, 2}},
        {"501st page dropped", List("page", full), S_OK, fullNames, {}, {}},
        {"501st popup page dropped", List("subpage", fullPopups), S_OK, {}, {}, {}},
        {"type Page", List("Page", Entry("Main")), MakeHResult(0xF0000800u), {}, {}, {}},
        {"empty type", List("", Entry("Main")), E_INVALIDARG, {}, {}, {}},
        {"no type first", "<root><pageList>" + Entry("Main") + "</pageList></root>", S_FALSE, {}, {}, {}},
    };
    for (const ListRow& row : rows) {
        SCOPED_TRACE(row.what);
        // A new panel for each row, as entries left from one case would count as duplicates or
        // towards the limit in the next.
        CQ7Panel* fresh = NewPanel();
        ASSERT_NE(fresh, nullptr);
        auto tree = Parse(row.xml);
        ASSERT_TRUE(tree);
        ASSERT_GT(tree->ChildCount(), 0);
        bool named = false;
        EXPECT_EQ(row.result, fresh->ReadPageList(tree->ChildAt(0), &named, 100, 0, 100));
        // Both lists are fetched for every row, so an entry filed on the wrong side fails the case
        // as well.
        std::vector<CPageFileList> pages, popups;
        fresh->GetPageFileEntries(&pages);
        fresh->GetPopupPageFileEntries(&popups, VARIANT_FALSE, VARIANT_FALSE);
        std::vector<std::string> pageNames, popupNames;
        std::vector<std::int16_t> types;
        for (const auto& e : pages) pageNames.push_back(e.EntryName());
        for (const auto& e : popups) {
            popupNames.push_back(e.EntryName());
            types.push_back(static_cast<std::int16_t>(e.PopupType()));
        }
        EXPECT_EQ(row.pages, pageNames);
        // For this row only the number of entries is compared; its expected names and types are
        // left empty.
        if (std::string(row.what) == "501st popup page dropped") {
            EXPECT_EQ(500u, popupNames.size());
        } else {
            EXPECT_EQ(row.popups, popupNames);
            EXPECT_EQ(row.popupTypes, types);
        }
    }
}

// Follows a renamed entry through its stages: read from the original member, listed under the new
// file name once loaded, and read from its own member once saved.
TEST_F(PageMemberStoreTest, ADuplicateFileNameLoadsTheOriginalMemberAndSavesUnderTheNewName)
{
    CQ7Page* page = AddPage(*panel, 1, "Main");
    Fill(*panel, *page);
    ASSERT_EQ(S_OK, panel->SavePageFile(VARIANT::Bstr("Main.xml"), page, -1));
    // Kept for the last check, which shows that saving the copy did not touch the original member.
    const std::string original = Written(*page);

    // Two entries of the same name and file: the second is renamed.
    CQ7Panel* reopened = Reopen();
    ASSERT_EQ(S_OK, reopened->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, true));
    auto tree = Parse(List("page", Entry("Main") + Entry("Main")));
    bool named = false;
    ASSERT_EQ(S_OK, reopened->ReadPageList(tree->ChildAt(0), &named, 100, 0, 100));
    CPageFileList* twin = nullptr;
    ASSERT_EQ(S_OK, reopened->FindPageFileEntry("DUPLICATE Main", &twin));
    // The entry keeps two names: the file that the copy will be saved as, and the member that
    // holds its contents now. They stay different until the save below makes them the same.
    EXPECT_EQ("DUPLICATE Main.xml", twin->EntryFile());
    EXPECT_EQ("Main.xml", twin->MemberToRead());

    // Until the copy is loaded (and so saved with the project) the list
    // names the member that holds it.
    auto listedFile = [&]() {
        CQ7DataModelItem info;
        EXPECT_EQ(S_OK, reopened->WritePanelInfo(&info, 0));
        const std::string text = Text(&info);
        const std::string entry = "<name>DUPLICATE Main</name>";
        const std::size_t at = text.find(entry);
        // If the name is not found, at is npos and this search gives npos too, so both are tested
        // before text is cut. The 6 is the length of the opening file tag; substr wants a length,
        // hence the position of the closing tag less file and less 6.
        const std::size_t file = text.find("<file>", at);
        return at == std::string::npos || file == std::string::npos
                   ? std::string()
                   : text.substr(file + 6, text.find("</file>", file) - file - 6);
    };
    EXPECT_EQ("Main.xml", listedFile());
    ASSERT_EQ(S_OK, Open(*reopened, false, "DUPLICATE Main"));
    EXPECT_EQ("Main.xml", storage.reads.back());
    // Opening the copy is enough to change the listed name; nothing has been saved yet.
    EXPECT_EQ("DUPLICATE Main.xml", listedFile());
    CQ7Page* copy = nullptr;
    ASSERT_EQ(S_OK, reopened->FindPageByName(VARIANT::Bstr("DUPLICATE Main"), &copy));
    EXPECT_EQ(4, copy->ButtonCount());
    EXPECT_EQ("DUPLICATE Main.xml", copy->FileName());
    // The original entry must still open after its member was used for the copy.
    ASSERT_EQ(S_OK, Open(*reopened, false, "Main"));

    // Saved under its new file name, the copy is read from there next time.
    ASSERT_EQ(S_OK, reopened->SavePageFile(VARIANT::Bstr(copy->FileName()), copy, -1));
    // Looked up again, not reused, since the open and the save in between work on the list.
    ASSERT_EQ(S_OK, reopened->FindPageFileEntry("DUPLICATE Main", &twin));
    EXPECT_EQ("DUPLICATE Main.xml", twin->MemberToRead());
    auto saved = Member("DUPLICATE Main.xml", reopened);
    ASSERT_TRUE(saved);
    // The original member still holds the first page.
    auto first = Member("Main.xml", reopened);
    ASSERT_TRUE(first);
    EXPECT_EQ(Normal(original), Text(first.get()));
}

}  // namespace
