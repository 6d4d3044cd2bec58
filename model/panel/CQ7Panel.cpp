// The panel object: construction, initialisation, its own small rules (unique
// id, generated file name, dirty state, feature counting, format upgrade),
// demand loading of pages and the undo history's lookups.
#include "model/panel/CQ7Panel.h"

#include "model/actions/CQ8ActionContainer.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/CQ7UndoPreferences.h"
#include "model/hosts/IProjectStorage.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PanelUndoTargetAccess.h"
#include "platform/Trace.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Result of UpgradeProjectFormat for a project whose format is above kCurrentFormatVersion.
constexpr HRESULT kNewerFormat = MakeHResult(0xF0000848u);
// Size a panel starts with; Initialize sets it.
constexpr std::int32_t kScreenWidth = 640;
constexpr std::int32_t kScreenHeight = 480;

// One storage shared by all panels and not owned here. It is null until SetProjectStorage is
// called, so the loading code checks it before each use.
IProjectStorage* g_storage = nullptr;

}  // namespace

void SetProjectStorage(IProjectStorage* storage) { g_storage = storage; }
IProjectStorage* GetProjectStorage() { return g_storage; }

// Builds a usable panel or throws std::bad_alloc. With a host it also takes over the host's
// transport and the installed version numbers; without one those steps are skipped.
CQ7Panel::CQ7Panel(IQ7PanelDocHost* docManager) : CQ7DMBase(Q7ObjectClass::Panel), m_docManager(docManager)
{
    m_left = 0;
    m_top = 0;
    // The services of buttons and states come first: pages made from here
    // on take them.
    m_buttonServices = std::make_unique<CQ7PanelButtonServices>(static_cast<IQ7ButtonServicesHost&>(*this));
    // The lambda captures nothing and only converts the panel to its undo interface, so
    // registering it again for each new panel changes nothing.
    RegisterPanelUndoTargetAccess([](CQ7Panel* panel) -> IQ7UndoPanel* { return panel; });
    // A throw here means ~CQ7Panel does not run, so ReleaseContents is not called; the members
    // built so far are destroyed by the language rules. Create turns the exception into a null
    // pointer.
    if (!Initialize()) throw std::bad_alloc();
    if (docManager) {
        SetTransport(docManager->GetTransport());
        // The values already in the settings are the fallback. Each is replaced only when its
        // query returns S_OK, so one failed query does not disturb the other value.
        std::int32_t graphics = m_settings.GraphicsVersion();
        std::int32_t apps = m_settings.Q8appsVersion();
        std::int32_t version = 0;
        if (docManager->GetSystemGraphicsVersion(1, &version) == S_OK) graphics = version;
        if (docManager->GetAppsCatalogueVersion(&version) == S_OK) apps = version;
        m_settings.StoreInstalledVersions(graphics, apps);
    }
}

// The contents are released while all members are still alive, before the language destroys them
// in reverse order of declaration.
CQ7Panel::~CQ7Panel() { ReleaseContents(); }

IQ7ButtonPanel* CQ7Panel::ButtonServices() const { return m_buttonServices.get(); }

// Returns null when memory runs out, whether for the panel object itself or inside its
// constructor. Other exceptions pass through to the caller.
std::unique_ptr<CQ7Panel> CQ7Panel::Create(IQ7PanelDocHost* docManager)
{
    try {
        return std::make_unique<CQ7Panel>(docManager);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Sets the starting size and creates the parts the other methods rely on, such as the undo history
// that IsDirty reads without a null check. Returns false when memory runs out inside the try
// block.
bool CQ7Panel::Initialize()
{
    m_width = kScreenWidth;
    m_height = kScreenHeight;
    // The panel's own event actions: a container without events. Without
    // memory for it the panel goes on without one.
    m_panelActionOwner.reset(new (std::nothrow) CQ7PanelActionOwner(*this));
    // The container is given a raw pointer to the action owner, so it is made only when that owner
    // exists.
    if (m_panelActionOwner)
        m_panelActions.reset(new (std::nothrow) Q8DataModel::CQ8ActionContainer(m_panelActionOwner.get(), 0));
    // The four id tables start with room for 50 ids (slots 0..50).
    const char* step = "ERROR: Page Collection Allocation Failure\n";
    // Before each allocation step is set to the message for it, so the handler can trace which one
    // failed. The loops over these tables run from slot 1 to capacity inclusive, hence the one
    // extra slot: a capacity of 50 needs 51. Capacity is set after the resize, so a throw cannot
    // leave it larger than the table.
    try {
        m_idLists.Pages().slots.resize(kInitialCapacity + 1);
        m_idLists.Pages().capacity = kInitialCapacity;
        step = "ERROR: Page List Allocation Failure\n";
        m_idLists.PageList().slots.resize(kInitialCapacity + 1);
        m_idLists.PageList().capacity = kInitialCapacity;
        step = "ERROR: Popup Page Collection Allocation Failure\n";
        m_idLists.Popups().slots.resize(kInitialCapacity + 1);
        m_idLists.Popups().capacity = kInitialCapacity;
        step = "ERROR: Popup Page List Allocation Failure\n";
        m_idLists.PopupList().slots.resize(kInitialCapacity + 1);
        m_idLists.PopupList().capacity = kInitialCapacity;
        step = "ERROR: Palette Creation Failure\n";
        // Palette 1 is the active palette of every new panel.
        m_activePalette = 1;
        m_colorFile = "Palette 1";
        InitializePalettes();
        step = "ERROR: Undo History Allocation Failure\n";
        // Only a host can supply preferences. Without one the history below receives a null
        // pointer, and with one the preferences must exist first, because the history is given
        // their raw pointer.
        if (m_docManager) m_undoPreferences = std::make_unique<CQ7UndoPreferences>(m_docManager->GetPreferences());
        m_undoHistory = std::make_unique<CQ7UndoHistory>(this, m_undoPreferences.get());
        step = "ERROR: Image Collection Allocation Failure\n";
        m_images = std::make_unique<CQ7ColImageMap>(this);
        step = "ERROR: Sound Collection Allocation Failure\n";
        m_sounds = std::make_unique<CQ7ColSoundMap>(this);
    } catch (const std::bad_alloc&) {
        TraceText(step);
        // Emptying all four tables also sets aside those that were already sized, so no half-built
        // set is left behind.
        m_idLists.Pages() = {};
        m_idLists.PageList() = {};
        m_idLists.Popups() = {};
        m_idLists.PopupList() = {};
        return false;
    }
    return true;
}

HRESULT CQ7Panel::GetDocManager(IQ7PanelDocHost** out) const
{
    // A null out gives S_FALSE. A panel without a host gives S_OK and a null pointer, so the
    // caller has to check the pointer as well.
    if (!out) return S_FALSE;
    *out = m_docManager;
    return S_OK;
}

HRESULT CQ7Panel::SetPanelID(const VARIANT& id)
{
    // Only a VT_I4 from 0 to 65535 is taken. Another type, or a value such as 65536, is refused
    // with S_FALSE and changes nothing.
    if (id.vt() != VT_I4 || id.lVal() < 0 || id.lVal() > 65535) return S_FALSE;
    // Setting the id it already has records no undo step, so it does not make the panel dirty.
    if (id.lVal() == m_id) return S_OK;
    const VARIANT old = VARIANT::I4(m_id);
    // The old value has to be recorded before m_id is overwritten.
    RecordUndo(&old);
    m_id = id.lVal();
    return S_OK;
}

HRESULT CQ7Panel::GetProjectFolder(std::string* out) const
{
    if (!out) return S_FALSE;
    *out = m_settings.ProjectFolder();
    return S_OK;
}

HRESULT CQ7Panel::GetFileName(std::string* out) const
{
    if (!out) return S_FALSE;
    *out = m_settings.FileName();
    return S_OK;
}

void CQ7Panel::SetDefaultUniqueID()
{
    m_settings.SetDefaultUniqueID(m_id);
}

HRESULT CQ7Panel::GenerateFileName()
{
    m_settings.GenerateFileName();
    return S_OK;
}

// A panel is dirty when the modified flag is set or the undo history has moved away from its saved
// index. With the saved index at 3, a current index of 4 is dirty and a return to 3 is clean
// again, unless the flag is set.
bool CQ7Panel::IsDirty() const
{
    return m_modified == VARIANT_TRUE || m_undoHistory->GetCurrentIndex() != m_undoHistory->GetSavedIndex();
}

HRESULT CQ7Panel::GetDirty(VARIANT_BOOL* out) const
{
    if (out) *out = IsDirty() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_FALSE;
}

// Both sources that IsDirty looks at are reset together; leaving out either could keep the panel
// dirty after a save.
void CQ7Panel::MarkSaved()
{
    m_undoHistory->MarkSaved();
    m_modified = VARIANT_FALSE;
}

void CQ7Panel::AddFeatureUse(std::int32_t feature, std::int32_t n)
{
    // Counting is switched off while a page read from the project is added, so calls made during
    // that time leave the counts alone.
    if (m_featureCounting != VARIANT_TRUE) return;
    // A feature not yet in the map starts at 0 here.
    m_featureUse[feature] += n;
}

void CQ7Panel::RemoveFeatureUse(std::int32_t feature, std::int32_t n)
{
    if (m_featureCounting != VARIANT_TRUE) return;
    auto it = m_featureUse.find(feature);
    if (it == m_featureUse.end()) return;
    // The entry goes once nothing is left, so the count never ends up negative here: from 3,
    // removing 2 leaves 1, while removing 3 or more erases it. A feature that was never counted is
    // ignored.
    const std::int32_t left = it->second - n;
    if (left > 0)
        it->second = left;
    else
        m_featureUse.erase(it);
}

HRESULT CQ7Panel::GetUsedFeatures(std::vector<std::int32_t>* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    // AddFeatureUse stores whatever sum its n gives, so a total of 0 or below can be in the map
    // and is passed over.
    for (const auto& [feature, count] : m_featureUse)
        if (count > 0) out->push_back(feature);
    return S_OK;
}

std::int32_t CQ7Panel::GetFeatureUseCount(std::int32_t feature) const
{
    // A lookup with find adds no entry for a feature that is not used.
    auto it = m_featureUse.find(feature);
    return it == m_featureUse.end() ? 0 : it->second;
}

// Brings an older project to kCurrentFormatVersion. The current format returns at once without
// touching the panel, a newer one is refused, and so are older formats up to 20. Format 21 takes
// the additional pass over the popup pages before the common steps.
HRESULT CQ7Panel::UpgradeProjectFormat()
{
    const std::int16_t format = m_settings.FormatVersion();
    if (format == kCurrentFormatVersion) return S_OK;
    if (format > kCurrentFormatVersion) return kNewerFormat;
    if (format <= 20) return E_UNEXPECTED;
    if (format == 21) ConvertAppWindowIDs();
    DemandLoadPages();
    // This method records no undo step for the upgrade, so the flag is what makes IsDirty report
    // it.
    m_modified = VARIANT_TRUE;
    m_settings.SetFormatVersion(VARIANT::I2(kCurrentFormatVersion));
    return S_OK;
}

HRESULT CQ7Panel::ConvertAppWindowIDs()
{
    // The popup pages are brought into memory first, because the loop below asks GetPopupPage
    // directly and does not load on its own.
    DemandLoadPages();
    HRESULT result = S_OK;
    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PopupList().slots[slot].get();
        if (!entry) continue;
        CQ7PopupPage* popup = nullptr;
        if (GetPopupPage(entry->EntryPageID(), &popup) != S_OK) {
            result = S_FALSE;
            continue;
        }
        VARIANT type;
        if (popup->GetPopupType(&type, 0) != S_OK || type.vt() != VT_I2) {
            result = S_FALSE;
            continue;
        }
        // Application windows of such projects keep their ids until the popup
        // page carries its application parameters.
        result = S_OK;
    }
    return result;
}

void CQ7Panel::NotifyProgress(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                              const std::string& text)
{
    // Without a host the progress report is dropped.
    if (m_docManager) m_docManager->NotifyProgress(a, b, c, d, text);
}

namespace {

// The storage's read-ahead of the page and popup-page members that
// DemandLoadPages reads (those of the pages not in memory whose members are
// not known to be damaged), for as long as it runs.
class PageMemberReads {
public:
    // Gathers the members to read and hands them to the storage in one call. Without a storage, or
    // with an archive handle of -1, nothing begins and the destructor has nothing to end.
    explicit PageMemberReads(CQ7Panel& panel) : m_panel(panel), m_storage(GetProjectStorage())
    {
        if (!m_storage || panel.ArchiveHandle() == -1) return;
        std::vector<std::string> members;
        try {
            const CQ7PanelIdLists& lists = panel.IdLists();
            // Pages first, then popup pages, each by rising slot: the same order in which
            // DemandLoadPages asks for them. The two must stay in step.
            for (std::int32_t slot = 1; slot <= lists.PageList().capacity; ++slot) {
                const CPageFileList* entry = lists.PageList().slots[slot].get();
                CQ7Page* page = nullptr;
                // The page pointer is not used; the call only tests whether the page is already in
                // memory. Members with a damage text are left out because the loading code does
                // not read them again.
                if (entry && entry->Damage().empty() && panel.GetPage(entry->EntryPageID(), &page) != S_OK)
                    members.push_back(entry->MemberToRead());
            }
            for (std::int32_t slot = 1; slot <= lists.PopupList().capacity; ++slot) {
                const CPageFileList* entry = lists.PopupList().slots[slot].get();
                CQ7PopupPage* popup = nullptr;
                if (entry && entry->Damage().empty() && panel.GetPopupPage(entry->EntryPageID(), &popup) != S_OK)
                    members.push_back(entry->MemberToRead());
            }
        } catch (const std::bad_alloc&) {
            return;  // read one by one
        }
        m_begun = m_storage->BeginPageMemberReads(&panel, members);
    }
    ~PageMemberReads()
    {
        // Ends only what was begun. The object is a local of DemandLoadPages, so this also runs if
        // an exception leaves that method.
        if (m_begun) m_storage->EndPageMemberReads(&m_panel);
    }
    // A copy would end the same reads a second time.
    PageMemberReads(const PageMemberReads&) = delete;
    PageMemberReads& operator=(const PageMemberReads&) = delete;

private:
    CQ7Panel& m_panel;
    IProjectStorage* m_storage;
    bool m_begun = false;
};

}  // namespace

// Loads every listed page and popup page that is not yet in memory by sending one reused command
// through ResolveReference for each entry. A page that fails does not stop the loop.
HRESULT CQ7Panel::DemandLoadPages()
{
    std::unique_ptr<CQ8Command> command;
    try {
        command = std::make_unique<CQ8Command>();
    } catch (const std::bad_alloc&) {
    }
    const std::int32_t total = m_idLists.PageList().count + m_idLists.PopupList().count;
    // Each entry is worth an equal share of 100, and an empty project avoids the division by zero.
    // With four entries the step is 25 and the reports are 0, 25, 50 and 75, since the position
    // moves on after each report.
    const float step = total > 0 ? 100.0f / static_cast<float>(total) : 0.0f;
    float position = 0.0f;
    HRESULT result = S_OK;
    if (!command) return result;
    // The codes of every button read are filed in one pass at the end (or
    // when something reads a map in between): the pages come in holder
    // order, so their entries land all over each map one by one.
    CQ7PanelCodeMaps::BatchScope batch(m_codeMaps);
    // The members of the pages read below, in their order, for the storage
    // to read ahead while each page before them is built.
    const PageMemberReads reads(*this);
    const char* text = "Demand Loading Pages...";
    for (std::int32_t slot = 1; slot <= m_idLists.PageList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PageList().slots[slot].get();
        if (!entry) continue;
        // ResolveReference sets the page only on success, so the one from the previous round is
        // cleared first; otherwise a failed entry would leave the command pointing at the wrong
        // page.
        command->SetPage(nullptr);
        command->SetPageID(entry->EntryPageID());
        command->SetType(CT_Page);
        result = ResolveReference(command.get());
        NotifyProgress(0, 0, static_cast<std::int32_t>(position), 100, text);
        position += step;
    }
    // The progress position carries on from the pages. The page id left in the command does no
    // harm, because for CT_PopupPage ResolveReference looks only at the popup page id.
    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PopupList().slots[slot].get();
        if (!entry) continue;
        command->SetPopupPage(nullptr);
        command->SetPopupPageID(entry->EntryPageID());
        command->SetType(CT_PopupPage);
        result = ResolveReference(command.get());
        NotifyProgress(0, 0, static_cast<std::int32_t>(position), 100, text);
        position += step;
    }
    return result;
}

HRESULT CQ7Panel::RenamePowerUpPopup(const std::string& oldName, const std::string& newName)
{
    m_settings.RenamePowerUpPopup(oldName, newName);
    return S_OK;
}

// ---- Demand loading -------------------------------------------------------

HRESULT CQ7Panel::NoteUnreadMember(IProjectStorage& storage, CPageFileList& entry, bool popup, HRESULT result)
{
    // The page stays listed with its member, codes and maps as they are: the
    // open names it among the damaged members, the save keeps its member.
    if (!FAILED(result)) result = E_FAIL;
    const std::string reason = storage.PageMemberFailure(this, entry.MemberToRead(), popup);
    // The damage text must not be empty, since an empty text is how an entry counts as undamaged
    // and the member would then be read again. A result that was no failure, such as S_FALSE, has
    // become E_FAIL by this point.
    entry.SetDamage(reason.empty() ? std::string("it cannot be read") : reason, result);
    return result;
}

// Reads a listed page from the storage, adds it to the panel and returns it through out.
// ResolveReference calls it after GetPage has failed. An id that is not in the page list ends with
// the result of GetPageFileEntry.
HRESULT CQ7Panel::LoadPageFromProject(std::int32_t pageId, CQ7Page** out)
{
    CPageFileList* entry = nullptr;
    HRESULT hr = GetPageFileEntry(pageId, &entry);
    if (hr != S_OK) return hr;
    IProjectStorage* storage = GetProjectStorage();
    if (!storage) {
        TraceText("ERROR: No project storage to read the page from");
        return E_FAIL;
    }
    // A member found damaged is not read again; one that fails now is noted.
    if (!entry->Damage().empty()) return FAILED(entry->DamageResult()) ? entry->DamageResult() : E_FAIL;
    std::unique_ptr<CQ7Page> page;
    hr = storage->ReadPageMember(this, entry->EntryName(), entry->MemberToRead(), &page);
    // S_OK without a page object counts as a failed read, so the null pointer never reaches
    // AddPage.
    if (hr == S_OK && !page) hr = E_FAIL;
    if (hr != S_OK) return NoteUnreadMember(*storage, *entry, false, hr);
    // Adding a page that was merely loaded must not alter the feature counts. Counting is switched
    // on again before the result is checked, so a failed add does not leave it off.
    m_featureCounting = VARIANT_FALSE;
    hr = AddPage(&page, pageId);
    m_featureCounting = VARIANT_TRUE;
    if (hr != S_OK) return hr;
    // AddPage gets the address of the owning pointer and may empty it, so the page is looked up
    // again by id.
    return GetPage(pageId, out);
}

// Works as LoadPageFromProject does, on the popup page list. A change to the order of the damage
// check, the counting switch or the final lookup belongs in both.
HRESULT CQ7Panel::LoadPopupPageFromProject(std::int32_t popupId, CQ7PopupPage** out)
{
    CPageFileList* entry = nullptr;
    HRESULT hr = GetPopupPageFileEntry(popupId, &entry);
    if (hr != S_OK) return hr;
    IProjectStorage* storage = GetProjectStorage();
    if (!storage) {
        TraceText("ERROR: No project storage to read the popup page from");
        return E_FAIL;
    }
    if (!entry->Damage().empty()) return FAILED(entry->DamageResult()) ? entry->DamageResult() : E_FAIL;
    std::unique_ptr<CQ7PopupPage> popup;
    hr = storage->ReadPopupPageMember(this, entry->EntryName(), entry->MemberToRead(), &popup);
    if (hr == S_OK && !popup) hr = E_FAIL;
    // The true tells the storage, when asked for the reason, that the member is a popup page.
    if (hr != S_OK) return NoteUnreadMember(*storage, *entry, true, hr);
    m_featureCounting = VARIANT_FALSE;
    hr = AddPopupPage(&popup, popupId);
    m_featureCounting = VARIANT_TRUE;
    if (hr != S_OK) return hr;
    return GetPopupPage(popupId, out);
}

// Puts the page or popup page that a command refers to into the command, from memory if it is
// there and otherwise from the project. S_FALSE means the command names no such holder; a failed
// load returns its own result. In both cases the command is not changed.
HRESULT CQ7Panel::ResolveReference(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    const std::int32_t type = command->Type();
    // Commands on what a page or popup page holds address their holder:
    // the page when a page id is given, else the popup page. External
    // buttons' holders (1002 and up) are not pages.
    static constexpr std::int32_t kHeldTypes[] = {CT_Button,      CT_State,           CT_BitmapEntry, CT_ListBox,
                                                  CT_AddressedButton, CT_MultiButton, CT_MultiState,  CT_EventAction,
                                                  CT_AppWindow,   CT_PreviousButtonState};
    if (std::find(std::begin(kHeldTypes), std::end(kHeldTypes), type) != std::end(kHeldTypes)) {
        const std::int32_t pageId = command->PageID();
        const std::int32_t popupId = command->PopupPageID();
        // Page ids run from 1 to 501 and popup page ids from 502 to 1001. A button command with
        // page id 0 and popup page id 600 gets popup page 600.
        if (pageId >= 1 && pageId <= 501) {
            CQ7Page* page = nullptr;
            HRESULT hr = GetPage(pageId, &page);
            if (hr != S_OK) hr = LoadPageFromProject(pageId, &page);
            if (hr != S_OK) return hr;
            command->SetPage(page);
            return S_OK;
        }
        // The popup page id counts only when no page id is given. With page id 1002 and popup page
        // id 600 the result is S_FALSE, not popup page 600.
        if (pageId < 1 && popupId >= 502 && popupId <= 1001) {
            CQ7PopupPage* popup = nullptr;
            HRESULT hr = GetPopupPage(popupId, &popup);
            if (hr != S_OK) hr = LoadPopupPageFromProject(popupId, &popup);
            if (hr != S_OK) return hr;
            command->SetPopupPage(popup);
            return S_OK;
        }
        return S_FALSE;
    }
    // Here the id has no upper limit; one that is not listed fails in LoadPageFromProject.
    if (type == CT_Page && command->PageID() > 0) {
        CQ7Page* page = nullptr;
        HRESULT hr = GetPage(command->PageID(), &page);
        if (hr != S_OK) hr = LoadPageFromProject(command->PageID(), &page);
        if (hr != S_OK) return hr;
        command->SetPage(page);
        command->SetPageID(page->ID());
        return S_OK;
    }
    if (type == CT_PopupPage && command->PopupPageID() > 0) {
        CQ7PopupPage* popup = nullptr;
        HRESULT hr = GetPopupPage(command->PopupPageID(), &popup);
        if (hr != S_OK) hr = LoadPopupPageFromProject(command->PopupPageID(), &popup);
        if (hr != S_OK) return hr;
        command->SetPopupPage(popup);
        command->SetPopupPageID(popup->ID());
        return S_OK;
    }
    return S_FALSE;
}

// ---- Undo history ---------------------------------------------------------

HRESULT CQ7Panel::PushUndo(CQ8Command* command)
{
    // The pasted files have to be folded in before the command is handed to the history.
    FoldPastedFilesIntoUndo(command);
    return m_undoHistory->PushUndo(command);
}
HRESULT CQ7Panel::PeekUndoCommand(CQ8Command** out) { return m_undoHistory->PeekUndoCommand(out); }
HRESULT CQ7Panel::PopUndoCommand(CQ8Command** out) { return m_undoHistory->PopUndoCommand(out); }
HRESULT CQ7Panel::PeekRedoCommand(CQ8Command** out) { return m_undoHistory->PeekRedoCommand(out); }
HRESULT CQ7Panel::PopRedoCommand(CQ8Command** out) { return m_undoHistory->PopRedoCommand(out); }

HRESULT CQ7Panel::FindOpenPanel(std::int32_t panelId, CQ7Panel** out)
{
    if (!out) return E_INVALIDARG;
    // Without a host there is no list of panels to search, so the only one that can be found is
    // this panel itself.
    if (!m_docManager) {
        if (panelId != m_id) return S_FALSE;
        *out = this;
        return S_OK;
    }
    IDocumentPanel* found = nullptr;
    HRESULT hr = m_docManager->FindPanel(panelId, &found);
    if (hr != S_OK) return hr;
    // The host returns a general document interface. A document of another kind, or a null
    // pointer, fails the cast and gives S_FALSE.
    auto* panel = dynamic_cast<CQ7Panel*>(found);
    if (!panel) return S_FALSE;
    *out = panel;
    return S_OK;
}

// Finds a page by id through a temporary command, so the lookup takes the same path as a real one
// and may load the page from the project.
HRESULT CQ7Panel::FindPage(CQ7Panel* panel, std::int32_t pageId, CQ7Page** out)
{
    if (!panel) return E_INVALIDARG;
    CQ8Command probe;
    probe.SetType(CT_Page);
    probe.SetPageID(pageId);
    HRESULT hr = panel->ResolveReference(&probe);
    if (hr != S_OK) return hr;
    return probe.GetPage(out);
}

// The same lookup for popup pages, with the same possible load.
HRESULT CQ7Panel::FindPopupPage(CQ7Panel* panel, std::int32_t popupPageId, CQ7PopupPage** out)
{
    if (!panel) return E_INVALIDARG;
    CQ8Command probe;
    probe.SetType(CT_PopupPage);
    probe.SetPopupPageID(popupPageId);
    HRESULT hr = panel->ResolveReference(&probe);
    if (hr != S_OK) return hr;
    return probe.GetPopupPage(out);
}

HRESULT CQ7Panel::FindButtonOnPage(CQ7Page* page, std::int32_t buttonId, CQ7Button** out)
{
    // Searches only the page it is given and loads nothing, so the page has to be resolved first,
    // for example with FindPage.
    if (!page || !out) return E_INVALIDARG;
    return page->GetButton(buttonId, out);
}

HRESULT CQ7Panel::FindButtonOnPopupPage(CQ7PopupPage* popupPage, std::int32_t buttonId, CQ7Button** out)
{
    if (!popupPage || !out) return E_INVALIDARG;
    return popupPage->GetButton(buttonId, out);
}
