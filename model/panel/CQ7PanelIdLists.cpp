// The id lists' rules: ids are range-checked before they are turned into
// slots, so that an id from a project file never reaches outside a table;
// the name and member-file indexes follow every entry added or removed.
#include "model/panel/CQ7PanelIdLists.h"

#include "model/core/TextCompare.h"
#include "platform/Trace.h"

#include <algorithm>

namespace CQ7PanelIdListsDetail {

// Rounds a slot up to a table size in steps of 100: 100 stays 100, 101 gives 200, and anything
// above 400 gives the full kMaxSlots. A slot beyond the limit also gets kMaxSlots, so callers must
// still compare their slot with the capacity.
std::int32_t StepCapacity(std::int32_t slot)
{
    if (slot <= 100) return 100;
    if (slot <= 200) return 200;
    if (slot <= 300) return 300;
    if (slot <= 400) return 400;
    return CQ7PanelIdLists::kMaxSlots;
}

}  // namespace CQ7PanelIdListsDetail

// Slot 0 is never used, as 0 stands for an automatic id. A full list gives the slot just past its
// end, for instance 101 at capacity 100, and an unallocated one gives 1. The result may thus lie
// outside the table, and callers must grow it before indexing.
std::int32_t CQ7PanelIdLists::LowestFreeSlot(const IdTable<CPageFileList>& list)
{
    for (std::int32_t slot = 1; slot <= list.capacity; ++slot)
        if (!list.slots[slot]) return slot;
    return list.capacity + 1;
}

void CQ7PanelIdLists::ListFileName(bool popup, const std::string& lower)
{
    (popup ? m_popupFileNames : m_pageFileNames).push_back(lower);
    // The index counts how often a file is listed, because two entries may share one; a new key
    // starts from 0.
    ++(popup ? m_popupFileIndex : m_pageFileIndex)[lower];
}

// Takes one listing away. With a file listed twice the count goes from 2 to 1 and IsFileListed
// still finds it; at 0 the key is erased, since IsFileListed tests for the key and not for its
// count.
void CQ7PanelIdLists::UnlistFileName(bool popup, const std::string& lower)
{
    auto& files = popup ? m_popupFileNames : m_pageFileNames;
    auto it = std::find(files.begin(), files.end(), lower);
    // A file missing from the list leaves the index alone too, so the two stay in step.
    if (it == files.end()) return;
    files.erase(it);
    auto& index = popup ? m_popupFileIndex : m_pageFileIndex;
    auto counted = index.find(lower);
    if (counted != index.end() && --counted->second <= 0) index.erase(counted);
}

// Renames one listing in place, so the order of the list is kept. Both names must come already
// lower-cased, as the search is exact.
void CQ7PanelIdLists::ReplaceListedFile(bool popup, const std::string& oldLower, const std::string& newLower)
{
    auto& files = popup ? m_popupFileNames : m_pageFileNames;
    auto it = std::find(files.begin(), files.end(), oldLower);
    if (it == files.end()) return;
    *it = newLower;
    auto& index = popup ? m_popupFileIndex : m_pageFileIndex;
    auto counted = index.find(oldLower);
    if (counted != index.end() && --counted->second <= 0) index.erase(counted);
    // Counted up after the old name was counted down, so equal old and new names end with the
    // count they began with.
    ++index[newLower];
}

// The same exchange for entry names, on which CheckListedName relies. An unknown old name changes
// nothing, and the new name is not added then.
void CQ7PanelIdLists::ReplaceListedName(bool popup, const std::string& oldLower, const std::string& newLower)
{
    auto& names = popup ? m_popupNames : m_pageNames;
    auto it = std::find(names.begin(), names.end(), oldLower);
    if (it == names.end()) return;
    *it = newLower;
    auto& index = popup ? m_popupNameIndex : m_pageNameIndex;
    auto old = index.find(oldLower);
    if (old != index.end() && --old->second <= 0) index.erase(old);
    ++index[newLower];
}

bool CQ7PanelIdLists::IsFileListed(bool popup, const std::string& lower) const
{
    return (popup ? m_popupFileIndex : m_pageFileIndex).count(lower) > 0;
}

namespace {

constexpr std::int32_t kMaxSlots = CQ7PanelIdLists::kMaxSlots;
constexpr std::int32_t kFirstPopupID = CQ7PanelIdLists::kFirstPopupID;
constexpr std::int32_t kLastPopupID = CQ7PanelIdLists::kLastPopupID;
constexpr std::int32_t kPopupSlotOffset = CQ7PanelIdLists::kPopupSlotOffset;
// Returned both for a full table and for a requested id outside its range.
constexpr HRESULT kTooManyPages = MakeHResult(0xF0000805u);
constexpr HRESULT kNameUsedByPage = MakeHResult(0xF000080Bu);
constexpr HRESULT kNameUsedByPopupPage = MakeHResult(0xF000080Cu);
// Starting values of the removers' out parameter. They remain there when the object is not found;
// success overwrites them with 1.
constexpr std::int32_t kRemovingEntry = -600;
constexpr std::int32_t kRemovingPage = -200;
constexpr std::int32_t kRemovingPopupPage = -300;

// Erases one occurrence only, so an equal name or file belonging to another entry stays listed.
void EraseFirst(std::vector<std::string>& list, const std::string& text)
{
    auto it = std::find(list.begin(), list.end(), text);
    if (it != list.end()) list.erase(it);
}

void TraceForcedIdTaken(std::int32_t id)
{
    RVL_TRACE_WHERE();
    TraceMessage("ERROR: We are trying to force an ID that already exists ->%d<-\n", id);
}

void TraceLimit(bool popup)
{
    RVL_TRACE_WHERE();
    TraceMessage("%s", popup ? "INFO: Exceeded maximum number of popup pages for this panel\n"
                             : "INFO: Exceeded maximum number of pages for this panel\n");
}

// The slot of a requested id: 0 for an automatic id, -1 for an id outside
// the table's range (pages 1..500, popup pages 502..1001).
std::int32_t RequestedSlot(std::int32_t requestedId, bool popup)
{
    // Zero and negative ids both ask for an automatic one.
    if (requestedId <= 0) return 0;
    if (!popup) return requestedId <= kMaxSlots ? requestedId : -1;
    if (requestedId < kFirstPopupID || requestedId > kLastPopupID) return -1;
    // Popup ids 502..1001 map to slots 1..500, so 502 becomes slot 1. The range check above has to
    // come first, or a lower id would give 0, which means automatic.
    return requestedId - kPopupSlotOffset;
}

// Undoes the mapping of RequestedSlot: popup slot 1 is id 502, while a page's slot is its id.
std::int32_t IdOfSlot(std::int32_t slot, bool popup) { return popup ? slot + kPopupSlotOffset : slot; }

}  // namespace

// ---- Collections ----------------------------------------------------------

namespace {

// The automatic id of a collection: the list decides, as it knows the
// pages that are not loaded, but a page loaded without a list entry holds
// its slot too and is never replaced.
template <typename List, typename Table>
std::int32_t LowestSlotFreeInBoth(const List& list, const Table& table)
{
    // With list entries in slots 1 and 3 and a page loaded into slot 2 without an entry, the
    // result is 4.
    std::int32_t slot = 1;
    // A slot past a table's end counts as free. That ends the search and keeps it from reading
    // outside the smaller table, as the two may differ in capacity.
    auto taken = [](const auto& t, std::int32_t s) { return s <= t.capacity && t.slots[s]; };
    while (taken(list, slot) || taken(table, slot)) ++slot;
    return slot;
}

// What the page and popup collections share: the assignment of an id.
template <typename Table, typename Object, typename Grower, typename FirstFree>
HRESULT AssignCollectionID(Table& table, Object* object, std::int32_t requestedId, bool popup, Grower grow,
                           FirstFree firstFree)
{
    // The id is chosen in three stages: turn the request into a slot, grow the table if needed,
    // then check that the slot is free. The object gets its id only after every check has passed,
    // so a refusal leaves it and the hint unchanged.
    const std::int32_t requested = RequestedSlot(requestedId, popup);
    if (requested < 0) {
        // An id outside the range never names a slot.
        TraceLimit(popup);
        return kTooManyPages;
    }
    HRESULT growth = S_OK;
    // Grows for a requested slot outside the table, and also ahead of need when the last id given
    // was at its end: a hint of 100 at capacity 100 asks for slot 101.
    if (requested > table.capacity || table.hint >= table.capacity)
        growth = grow(std::max(requested, table.hint + 1));
    // A failed growth matters only if the requested slot is still outside the table. This must
    // precede the slot access below.
    if (requested > 0 && requested > table.capacity) return E_OUTOFMEMORY;
    std::int32_t slot = requested;
    if (requested > 0) {
        if (table.slots[requested]) {
            TraceForcedIdTaken(requestedId);
            // A taken popup id is reported as S_FALSE and a taken page id as an error, so callers
            // must test for S_OK rather than use FAILED.
            if (popup) return S_FALSE;
            return FAILED(growth) ? E_OUTOFMEMORY : E_INVALIDARG;
        }
    } else {
        slot = firstFree();
        // The slot can be free in the list yet beyond this table, for example 150 with a table of
        // 100.
        if (slot > table.capacity && slot <= kMaxSlots) {
            if (FAILED(grow(slot))) return E_OUTOFMEMORY;
        }
    }
    // Slot 501 arrives here when all 500 are taken, as the growth above is not tried for it.
    if (table.count >= kMaxSlots || slot > kMaxSlots) {
        TraceLimit(popup);
        return kTooManyPages;
    }
    object->SetID(VARIANT::I4(IdOfSlot(slot, popup)));
    // The hint holds a slot, also for popup pages, and is compared with the capacity on the next
    // call.
    table.hint = slot;
    return S_OK;
}

}  // namespace

HRESULT CQ7PanelIdLists::AssignPageID(CQ7Page* page, std::int32_t requestedId)
{
    if (!page) return E_INVALIDARG;
    // The two callbacks tie the shared routine to the page tables: one grows the page table, the
    // other looks for a slot free in both the list and the table.
    return AssignCollectionID(
        m_pages, page, requestedId, false, [this](std::int32_t s) { return Grow(m_pages, s); },
        [this] { return LowestSlotFreeInBoth(m_pageList, m_pages); });
}

HRESULT CQ7PanelIdLists::AssignPopupPageID(CQ7PopupPage* popupPage, std::int32_t requestedId)
{
    if (!popupPage) return E_INVALIDARG;
    return AssignCollectionID(
        m_popups, popupPage, requestedId, true, [this](std::int32_t s) { return Grow(m_popups, s); },
        [this] { return LowestSlotFreeInBoth(m_popupList, m_popups); });
}

HRESULT CQ7PanelIdLists::AddPage(std::unique_ptr<CQ7Page>* page, std::int32_t requestedId, IQ7ButtonPanel* services)
{
    if (!page || !*page) return E_INVALIDARG;
    HRESULT hr = AssignPageID(page->get(), requestedId);
    // Anything but S_OK counts as refused, including the S_FALSE of a taken popup id in the popup
    // version. The page is deleted so that the caller never keeps one that belongs to no table.
    if (hr != S_OK) {
        page->reset();
        return hr;
    }
    // A page's id is its slot. AssignPageID has made sure that the slot exists and is empty, so
    // the move below replaces no page.
    const std::int32_t slot = (*page)->ID();
    // A page made without the panel takes the panel's button services.
    if (!(*page)->ButtonPanel()) (*page)->SetButtonPanel(services);
    ++m_pages.count;
    m_pages.slots[slot] = std::move(*page);
    return S_OK;
}

HRESULT CQ7PanelIdLists::AddPopupPage(std::unique_ptr<CQ7PopupPage>* popupPage, std::int32_t requestedId,
                                      IQ7ButtonPanel* services)
{
    if (!popupPage || !*popupPage) return E_INVALIDARG;
    HRESULT hr = AssignPopupPageID(popupPage->get(), requestedId);
    if (hr != S_OK) {
        popupPage->reset();
        return hr;
    }
    // The table is indexed by slot, so the offset is taken off the id just assigned.
    const std::int32_t slot = (*popupPage)->ID() - kPopupSlotOffset;
    // A popup page made without the panel takes the panel's button services.
    if (!(*popupPage)->ButtonPanel()) (*popupPage)->SetButtonPanel(services);
    ++m_popups.count;
    m_popups.slots[slot] = std::move(*popupPage);
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetPage(std::int32_t id, CQ7Page** out) const
{
    if (!out) return E_INVALIDARG;
    // The range is tested before the slot is read, so any id may be passed in. The test uses the
    // capacity and not the count, because removed pages leave gaps.
    if (m_pages.count == 0 || id < 1 || id > m_pages.capacity || !m_pages.slots[id]) return S_FALSE;
    *out = m_pages.slots[id].get();
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetPopupPage(std::int32_t id, CQ7PopupPage** out) const
{
    if (!out) return E_INVALIDARG;
    // With smaller ids turned away here, the slot below is at least 1.
    if (m_popups.count == 0 || id < kFirstPopupID) return S_FALSE;
    const std::int32_t slot = id - kPopupSlotOffset;
    if (slot > m_popups.capacity || !m_popups.slots[slot]) return S_FALSE;
    *out = m_popups.slots[slot].get();
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetPageByIndex(std::int32_t n, CQ7Page** out) const
{
    if (!out) return E_INVALIDARG;
    if (n < 1 || n > m_pages.count) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_pages.capacity; ++slot) {
        // Only occupied slots count n down. With pages in slots 2, 5 and 9, index 2 passes slot 2
        // and stops at slot 5.
        if (m_pages.slots[slot] && --n == 0) {
            *out = m_pages.slots[slot].get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::GetPopupPageByIndex(std::int32_t n, CQ7PopupPage** out) const
{
    if (!out) return E_INVALIDARG;
    if (n < 1 || n > m_popups.count) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_popups.capacity; ++slot) {
        if (m_popups.slots[slot] && --n == 0) {
            *out = m_popups.slots[slot].get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::FindPageByName(const VARIANT& name, CQ7Page** out) const
{
    // The type is checked first because bstrVal is meaningful only for a VT_BSTR value.
    if (!out || name.vt() != VT_BSTR) return E_INVALIDARG;
    if (m_pages.count == 0) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_pages.capacity; ++slot) {
        const auto& page = m_pages.slots[slot];
        if (page && TextCompare::EqualsNoCase(page->Name(), name.bstrVal())) {
            *out = page.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::FindPopupPageByName(const VARIANT& name, CQ7PopupPage** out) const
{
    if (!out || name.vt() != VT_BSTR) return E_INVALIDARG;
    if (m_popups.count == 0) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_popups.capacity; ++slot) {
        const auto& popup = m_popups.slots[slot];
        // Popup page names are compared exactly, case included.
        if (popup && popup->Name() == name.bstrVal()) {
            *out = popup.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::GetNextFreePageID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = LowestFreeSlot(m_pageList);
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetNextFreePopupPageID(std::int32_t* out) const
{
    // The slot is turned into a popup id. A full list gives the id after its last slot, so the
    // result is a proposal that AssignPopupPageID still has to check.
    if (!out) return E_INVALIDARG;
    *out = LowestFreeSlot(m_popupList) + kPopupSlotOffset;
    return S_OK;
}

HRESULT CQ7PanelIdLists::RemovePage(CQ7Page* page, std::int32_t* removed)
{
    if (!page || !removed) return E_INVALIDARG;
    *removed = kRemovingPage;
    for (std::int32_t slot = 1; slot <= m_pages.capacity; ++slot) {
        // Found by address, so a page that is not in this table is left alone and gives S_FALSE.
        if (m_pages.slots[slot].get() != page) continue;
        // The table owns the page: the caller's pointer is invalid from here on.
        m_pages.slots[slot].reset();
        --m_pages.count;
        // Unless the hint is to be kept, it moves to the lowest slot free in the page list. The
        // list entry of the removed page still holds its slot, so this need not be the slot just
        // emptied.
        if (m_keepIdHint != VARIANT_TRUE) {
            std::int32_t next = 0;
            GetNextFreePageID(&next);
            m_pages.hint = next;
        }
        *removed = 1;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::RemovePopupPage(CQ7PopupPage* popupPage, std::int32_t* removed)
{
    if (!popupPage || !removed) return E_INVALIDARG;
    *removed = kRemovingPopupPage;
    for (std::int32_t slot = 1; slot <= m_popups.capacity; ++slot) {
        if (m_popups.slots[slot].get() != popupPage) continue;
        // The type has to be read before the reset below deletes the popup page.
        if (popupPage->PopupType() == CQ7Page::kPopupTypeSubPage) --m_subPageCount;
        m_popups.slots[slot].reset();
        --m_popups.count;
        if (m_keepIdHint != VARIANT_TRUE) {
            std::int32_t next = 0;
            GetNextFreePopupPageID(&next);
            // The hint is a slot, whereas the free id just fetched includes the popup offset.
            m_popups.hint = next - kPopupSlotOffset;
        }
        *removed = 1;
        return S_OK;
    }
    return S_FALSE;
}

// ---- Page lists -----------------------------------------------------------

template <typename T>
HRESULT CQ7PanelIdLists::AssignEntryID(IdTable<CPageFileList>& list, T* entry, std::int32_t requestedId, bool popup)
{
    // Follows the same stages as AssignCollectionID, but only the list decides which slot is free,
    // and the number of entries is not tested.
    const std::int32_t requested = RequestedSlot(requestedId, popup);
    if (requested < 0) {
        TraceLimit(popup);
        return kTooManyPages;
    }
    HRESULT growth = S_OK;
    if (requested > list.capacity) growth = Grow(list, requested);
    // Growing ahead of need may fail without harm here; whether the wanted slot exists is tested
    // separately.
    if (list.hint >= list.capacity) Grow(list, list.hint + 1);
    if (requested > list.capacity) return E_OUTOFMEMORY;
    std::int32_t slot = requested;
    if (requested > 0) {
        if (list.slots[requested]) {
            TraceForcedIdTaken(requestedId);
            if (FAILED(growth)) return E_OUTOFMEMORY;
            return popup ? S_FALSE : E_INVALIDARG;
        }
    } else {
        // A full table below the limit grows to hold the next id rather than
        // refusing a page the project may still have.
        slot = LowestFreeSlot(list);
        if (slot > list.capacity && slot <= kMaxSlots && FAILED(Grow(list, slot))) return E_OUTOFMEMORY;
    }
    // Reached with 501 when all 500 slots hold entries, since the growth above stops at the limit.
    if (slot > kMaxSlots) {
        TraceLimit(popup);
        return kTooManyPages;
    }
    entry->SetPageID(IdOfSlot(slot, popup));
    list.hint = slot;
    return S_OK;
}

HRESULT CQ7PanelIdLists::AssignPageFileID(CPageFileList* entry, std::int32_t requestedId)
{
    if (!entry) return E_INVALIDARG;
    return AssignEntryID(m_pageList, entry, requestedId, false);
}

HRESULT CQ7PanelIdLists::AssignPopupPageFileID(CPageFileList* entry, std::int32_t requestedId)
{
    if (!entry) return E_INVALIDARG;
    return AssignEntryID(m_popupList, entry, requestedId, true);
}

HRESULT CQ7PanelIdLists::AddEntry(IdTable<CPageFileList>& list, std::unique_ptr<CPageFileList>* entry,
                                  std::int32_t requestedId, bool popup, IQ7PagePanel* owner)
{
    if (!entry || !*entry) return E_INVALIDARG;
    // Assigning comes first, because the slot below is derived from the id it sets and a refused
    // entry must not reach the name and file indexes.
    HRESULT hr = AssignEntryID(list, entry->get(), requestedId, popup);
    if (hr != S_OK) {
        entry->reset();
        return hr;
    }
    ++list.count;
    const std::string name = TextCompare::ToLower((*entry)->EntryName());
    const std::string file = TextCompare::ToLower((*entry)->EntryFile());
    auto& names = popup ? m_popupNames : m_pageNames;
    auto& removedFiles = popup ? m_removedPopupFiles : m_removedPageFiles;
    // Name and file go into a list and a counting index each, lower-cased. RemoveEntry takes back
    // exactly these, so a step added here needs its counterpart there.
    names.push_back(name);
    ++(popup ? m_popupNameIndex : m_pageNameIndex)[name];
    ListFileName(popup, file);
    // A file that is listed again no longer counts as removed.
    EraseFirst(removedFiles, file);
    // Worked out before the move below, after which *entry is empty.
    const std::int32_t slot = (*entry)->EntryPageID() - (popup ? kPopupSlotOffset : 0);
    (*entry)->AttachToPanel(owner);
    list.slots[slot] = std::move(*entry);
    return S_OK;
}

HRESULT CQ7PanelIdLists::AddPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId,
                                          IQ7PagePanel* owner)
{
    return AddEntry(m_pageList, entry, requestedId, false, owner);
}

HRESULT CQ7PanelIdLists::AddPopupPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId,
                                               IQ7PagePanel* owner)
{
    return AddEntry(m_popupList, entry, requestedId, true, owner);
}

HRESULT CQ7PanelIdLists::RemoveEntry(IdTable<CPageFileList>& list, CPageFileList* entry, std::int32_t* removed,
                                     bool popup)
{
    if (!entry || !removed) return E_INVALIDARG;
    *removed = kRemovingEntry;
    for (std::int32_t slot = 1; slot <= list.capacity; ++slot) {
        if (list.slots[slot].get() != entry) continue;
        // Name and file are copied while the entry exists, as the reset further down deletes it.
        // They must still match what was listed: a rename has to pass through ReplaceListedName or
        // ReplaceListedFile, or the old text stays behind.
        const std::string name = TextCompare::ToLower(entry->EntryName());
        const std::string file = TextCompare::ToLower(entry->EntryFile());
        EraseFirst(popup ? m_popupNames : m_pageNames, name);
        auto& index = popup ? m_popupNameIndex : m_pageNameIndex;
        auto it = index.find(name);
        if (it != index.end() && --it->second <= 0) index.erase(it);
        UnlistFileName(popup, file);
        (popup ? m_removedPopupFiles : m_removedPageFiles).push_back(file);
        list.slots[slot].reset();
        --list.count;
        // The freed slot becomes the hint if it is now the lowest free one. Unlike the removal of
        // loaded pages, this does not consult m_keepIdHint.
        list.hint = LowestFreeSlot(list);
        *removed = 1;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::RemovePageFileEntry(CPageFileList* entry, std::int32_t* removed)
{
    return RemoveEntry(m_pageList, entry, removed, false);
}

HRESULT CQ7PanelIdLists::RemovePopupPageFileEntry(CPageFileList* entry, std::int32_t* removed)
{
    return RemoveEntry(m_popupList, entry, removed, true);
}

HRESULT CQ7PanelIdLists::GetPageFileEntry(std::int32_t id, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    // An entry may exist for a page that is not loaded, so success here does not mean that GetPage
    // finds the id.
    if (m_pageList.count == 0 || id < 1 || id > m_pageList.capacity || !m_pageList.slots[id]) return S_FALSE;
    *out = m_pageList.slots[id].get();
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetPopupPageFileEntry(std::int32_t id, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    if (m_popupList.count == 0 || id < kFirstPopupID) return S_FALSE;
    // Slot 1 or higher, thanks to the test above; the upper end is checked next, before the
    // access.
    const std::int32_t slot = id - kPopupSlotOffset;
    if (slot > m_popupList.capacity || !m_popupList.slots[slot]) return S_FALSE;
    *out = m_popupList.slots[slot].get();
    return S_OK;
}

namespace {

// Fills only the values asked for. The entry must not be null, which the callers ensure by going
// on only after S_OK.
HRESULT EntryInfo(const CPageFileList* entry, std::string* name, std::int32_t* pageId, std::int16_t* isValid)
{
    if (name) entry->GetName(name);
    if (pageId) entry->GetPageID(pageId);
    if (isValid) entry->GetIsValid(isValid);
    return S_OK;
}

}  // namespace

HRESULT CQ7PanelIdLists::GetPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                  std::int16_t* isValid) const
{
    CPageFileList* entry = nullptr;
    // An unknown id leaves name, pageId and isValid untouched.
    if (GetPageFileEntry(id, &entry) != S_OK) return S_FALSE;
    return EntryInfo(entry, name, pageId, isValid);
}

HRESULT CQ7PanelIdLists::GetPopupPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                       std::int16_t* isValid) const
{
    CPageFileList* entry = nullptr;
    if (GetPopupPageFileEntry(id, &entry) != S_OK) return S_FALSE;
    return EntryInfo(entry, name, pageId, isValid);
}

HRESULT CQ7PanelIdLists::GetPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    if (n < 1 || n > m_pageList.count) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_pageList.capacity; ++slot) {
        // The index runs over entries in slot order and skips gaps, so removing an entry shifts
        // the index of those after it while their ids stay.
        if (m_pageList.slots[slot] && --n == 0) {
            *out = m_pageList.slots[slot].get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::GetPopupPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    if (n < 1 || n > m_popupList.count) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_popupList.capacity; ++slot) {
        if (m_popupList.slots[slot] && --n == 0) {
            *out = m_popupList.slots[slot].get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::FindPageFileEntry(const std::string& name, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    for (std::int32_t slot = 1; slot <= m_pageList.capacity; ++slot) {
        const auto& entry = m_pageList.slots[slot];
        // Page entries are matched exactly, so "Main" does not find "main".
        if (entry && entry->EntryName() == name) {
            *out = entry.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::FindPopupPageFileEntry(const std::string& name, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    for (std::int32_t slot = 1; slot <= m_popupList.capacity; ++slot) {
        const auto& entry = m_popupList.slots[slot];
        // Popup entries are matched ignoring case; with several matches the lowest slot wins.
        if (entry && TextCompare::EqualsNoCase(entry->EntryName(), name)) {
            *out = entry.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelIdLists::GetFirstFreePageFileID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = LowestFreeSlot(m_pageList);
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetFirstFreePopupPageFileID(std::int32_t* out) const
{
    // Reserves nothing: until an entry is added, a repeated call gives the same id.
    if (!out) return E_INVALIDARG;
    *out = LowestFreeSlot(m_popupList) + kPopupSlotOffset;
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetPageFileEntries(std::vector<CPageFileList>* out) const
{
    // S_FALSE means that no table was allocated yet, and the vector is left as it was. An
    // allocated list without entries gives S_OK and an empty vector.
    if (!out || m_pageList.slots.empty()) return S_FALSE;
    out->clear();
    for (std::int32_t slot = 1; slot <= m_pageList.capacity; ++slot)
        if (m_pageList.slots[slot]) out->push_back(*m_pageList.slots[slot]);
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetPopupPageFileEntries(std::vector<CPageFileList>* out, VARIANT_BOOL leaveOutSubPages,
                                          VARIANT_BOOL leaveOutAppWindows) const
{
    if (!out) return S_FALSE;
    out->clear();
    for (std::int32_t slot = 1; slot <= m_popupList.capacity; ++slot) {
        const auto& entry = m_popupList.slots[slot];
        if (!entry) continue;
        const std::int32_t type = entry->PopupType();
        // Any nonzero flag leaves the type out. With both flags set, neither subpages nor app
        // windows are returned.
        if (leaveOutSubPages && type == CQ7Page::kPopupTypeSubPage) continue;
        if (leaveOutAppWindows && type == CQ7Page::kPopupTypeAppWindow) continue;
        out->push_back(*entry);
    }
    // The vector has been cleared by now, so S_FALSE comes with an empty result and no stale
    // entries.
    return out->empty() ? S_FALSE : S_OK;
}

HRESULT CQ7PanelIdLists::GetAppWindowFileEntries(std::vector<CPageFileList>* out) const
{
    if (!out) return S_FALSE;
    out->clear();
    for (std::int32_t slot = 1; slot <= m_popupList.capacity; ++slot) {
        const auto& entry = m_popupList.slots[slot];
        if (entry && entry->PopupType() == CQ7Page::kPopupTypeAppWindow) out->push_back(*entry);
    }
    // Finding no app window is S_FALSE, not an error.
    return out->empty() ? S_FALSE : S_OK;
}

HRESULT CQ7PanelIdLists::GetPageCount(std::int32_t* out) const
{
    // The count functions report a null pointer as S_FALSE, where the lookups use E_INVALIDARG.
    if (!out) return S_FALSE;
    *out = m_pageList.count;
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetPopupPageCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_popupList.count;
    return S_OK;
}

HRESULT CQ7PanelIdLists::GetSubPageCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_subPageCount;
    return S_OK;
}

// ---- Name checks ----------------------------------------------------------

HRESULT CQ7PanelIdLists::CheckListedName(const std::string& name) const
{
    const std::string lower = TextCompare::ToLower(name);
    // Pages and popup pages share one set of names. Pages are asked first, so a name listed in
    // both is reported as used by a page.
    if (m_pageNameIndex.count(lower)) return kNameUsedByPage;
    if (m_popupNameIndex.count(lower)) return kNameUsedByPopupPage;
    return S_OK;
}

bool CQ7PanelIdLists::IsFileNameInUse(const std::string& fileName) const
{
    const std::string lower = TextCompare::ToLower(fileName);
    // Lower-cased once for both lists, whose keys are stored that way; a file listed for either
    // kind is in use.
    return IsFileListed(false, lower) || IsFileListed(true, lower);
}
