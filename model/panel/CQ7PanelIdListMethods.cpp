// The panel's four id-indexed tables: the loaded pages and popup pages, and
// the page lists that know every page of the project. Ids are range-checked
// before they are turned into slots, so that an id from a project file never
// reaches outside a table.
#include "model/panel/CQ7Panel.h"

#include "model/core/TextCompare.h"
#include "platform/Trace.h"

#include <algorithm>

static_assert(CQ7PanelIdLists::kMaxSlots == CQ7Panel::kMaxPages, "the tables hold every page id");

namespace {

constexpr HRESULT kTooManyPages = MakeHResult(0xF0000805u);
constexpr std::int32_t kRemovingEntry = -600;
constexpr std::int32_t kRemovingPage = -200;
constexpr std::int32_t kRemovingPopupPage = -300;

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
    if (requestedId <= 0) return 0;
    if (!popup) return requestedId <= CQ7Panel::kMaxPages ? requestedId : -1;
    if (requestedId < CQ7Panel::kFirstPopupPageID || requestedId > CQ7Panel::kLastPopupPageID) return -1;
    return requestedId - CQ7Panel::kPopupSlotOffset;
}

std::int32_t IdOfSlot(std::int32_t slot, bool popup) { return popup ? slot + CQ7Panel::kPopupSlotOffset : slot; }

}  // namespace

HRESULT CQ7Panel::GrowPageCollection(std::int32_t slotNeeded) { return CQ7PanelIdLists::Grow(m_idLists.Pages(), slotNeeded); }
HRESULT CQ7Panel::GrowPopupPageCollection(std::int32_t slotNeeded) { return CQ7PanelIdLists::Grow(m_idLists.Popups(), slotNeeded); }
HRESULT CQ7Panel::GrowPageFileList(std::int32_t slotNeeded) { return CQ7PanelIdLists::Grow(m_idLists.PageList(), slotNeeded); }
HRESULT CQ7Panel::GrowPopupPageFileList(std::int32_t slotNeeded) { return CQ7PanelIdLists::Grow(m_idLists.PopupList(), slotNeeded); }

// ---- Collections ----------------------------------------------------------

namespace {

// The automatic id of a collection: the list decides, as it knows the
// pages that are not loaded, but a page loaded without a list entry holds
// its slot too and is never replaced.
template <typename List, typename Table>
std::int32_t LowestSlotFreeInBoth(const List& list, const Table& table)
{
    std::int32_t slot = 1;
    auto taken = [](const auto& t, std::int32_t s) { return s <= t.capacity && t.slots[s]; };
    while (taken(list, slot) || taken(table, slot)) ++slot;
    return slot;
}

// What the page and popup collections share: the assignment of an id.
template <typename Table, typename Object, typename Grower, typename FirstFree>
HRESULT AssignCollectionID(Table& table, Object* object, std::int32_t requestedId, bool popup, Grower grow,
                           FirstFree firstFree)
{
    const std::int32_t requested = RequestedSlot(requestedId, popup);
    if (requested < 0) {
        // An id outside the range never names a slot.
        TraceLimit(popup);
        return kTooManyPages;
    }
    HRESULT growth = S_OK;
    if (requested > table.capacity || table.hint >= table.capacity)
        growth = grow(std::max(requested, table.hint + 1));
    if (requested > 0 && requested > table.capacity) return E_OUTOFMEMORY;
    std::int32_t slot = requested;
    if (requested > 0) {
        if (table.slots[requested]) {
            TraceForcedIdTaken(requestedId);
            if (popup) return S_FALSE;
            return FAILED(growth) ? E_OUTOFMEMORY : E_INVALIDARG;
        }
    } else {
        slot = firstFree();
        if (slot > table.capacity && slot <= CQ7Panel::kMaxPages) {
            if (FAILED(grow(slot))) return E_OUTOFMEMORY;
        }
    }
    if (table.count >= CQ7Panel::kMaxPages || slot > CQ7Panel::kMaxPages) {
        TraceLimit(popup);
        return kTooManyPages;
    }
    object->SetID(VARIANT::I4(IdOfSlot(slot, popup)));
    table.hint = slot;
    return S_OK;
}

}  // namespace

HRESULT CQ7Panel::AssignPageID(CQ7Page* page, std::int32_t requestedId)
{
    if (!page) return E_INVALIDARG;
    return AssignCollectionID(
        m_idLists.Pages(), page, requestedId, false, [this](std::int32_t s) { return GrowPageCollection(s); },
        [this] { return LowestSlotFreeInBoth(m_idLists.PageList(), m_idLists.Pages()); });
}

HRESULT CQ7Panel::AssignPopupPageID(CQ7PopupPage* popupPage, std::int32_t requestedId)
{
    if (!popupPage) return E_INVALIDARG;
    return AssignCollectionID(
        m_idLists.Popups(), popupPage, requestedId, true, [this](std::int32_t s) { return GrowPopupPageCollection(s); },
        [this] { return LowestSlotFreeInBoth(m_idLists.PopupList(), m_idLists.Popups()); });
}

HRESULT CQ7Panel::AddPage(std::unique_ptr<CQ7Page>* page, std::int32_t requestedId)
{
    if (!page || !*page) return E_INVALIDARG;
    HRESULT hr = AssignPageID(page->get(), requestedId);
    if (hr != S_OK) {
        page->reset();
        return hr;
    }
    const std::int32_t slot = (*page)->ID();
    // A page made without the panel takes the panel's button services.
    if (!(*page)->ButtonPanel()) (*page)->SetButtonPanel(ButtonServices());
    ++m_idLists.Pages().count;
    m_idLists.Pages().slots[slot] = std::move(*page);
    return S_OK;
}

HRESULT CQ7Panel::AddPopupPage(std::unique_ptr<CQ7PopupPage>* popupPage, std::int32_t requestedId)
{
    if (!popupPage || !*popupPage) return E_INVALIDARG;
    HRESULT hr = AssignPopupPageID(popupPage->get(), requestedId);
    if (hr != S_OK) {
        popupPage->reset();
        return hr;
    }
    const std::int32_t slot = (*popupPage)->ID() - kPopupSlotOffset;
    // A popup page made without the panel takes the panel's button services.
    if (!(*popupPage)->ButtonPanel()) (*popupPage)->SetButtonPanel(ButtonServices());
    ++m_idLists.Popups().count;
    m_idLists.Popups().slots[slot] = std::move(*popupPage);
    return S_OK;
}

HRESULT CQ7Panel::GetPage(std::int32_t id, CQ7Page** out) const
{
    if (!out) return E_INVALIDARG;
    if (m_idLists.Pages().count == 0 || id < 1 || id > m_idLists.Pages().capacity || !m_idLists.Pages().slots[id]) return S_FALSE;
    *out = m_idLists.Pages().slots[id].get();
    return S_OK;
}

HRESULT CQ7Panel::GetPopupPage(std::int32_t id, CQ7PopupPage** out) const
{
    if (!out) return E_INVALIDARG;
    if (m_idLists.Popups().count == 0 || id < kFirstPopupPageID) return S_FALSE;
    const std::int32_t slot = id - kPopupSlotOffset;
    if (slot > m_idLists.Popups().capacity || !m_idLists.Popups().slots[slot]) return S_FALSE;
    *out = m_idLists.Popups().slots[slot].get();
    return S_OK;
}

HRESULT CQ7Panel::GetPageByIndex(std::int32_t n, CQ7Page** out) const
{
    if (!out) return E_INVALIDARG;
    if (n < 1 || n > m_idLists.Pages().count) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_idLists.Pages().capacity; ++slot) {
        if (m_idLists.Pages().slots[slot] && --n == 0) {
            *out = m_idLists.Pages().slots[slot].get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::GetPopupPageByIndex(std::int32_t n, CQ7PopupPage** out) const
{
    if (!out) return E_INVALIDARG;
    if (n < 1 || n > m_idLists.Popups().count) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_idLists.Popups().capacity; ++slot) {
        if (m_idLists.Popups().slots[slot] && --n == 0) {
            *out = m_idLists.Popups().slots[slot].get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::FindPageByName(const VARIANT& name, CQ7Page** out) const
{
    if (!out || name.vt() != VT_BSTR) return E_INVALIDARG;
    if (m_idLists.Pages().count == 0) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_idLists.Pages().capacity; ++slot) {
        const auto& page = m_idLists.Pages().slots[slot];
        if (page && TextCompare::EqualsNoCase(page->Name(), name.bstrVal())) {
            *out = page.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::FindPopupPageByName(const VARIANT& name, CQ7PopupPage** out) const
{
    if (!out || name.vt() != VT_BSTR) return E_INVALIDARG;
    if (m_idLists.Popups().count == 0) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_idLists.Popups().capacity; ++slot) {
        const auto& popup = m_idLists.Popups().slots[slot];
        if (popup && popup->Name() == name.bstrVal()) {
            *out = popup.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::GetNextFreePageID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = CQ7PanelIdLists::LowestFreeSlot(m_idLists.PageList());
    return S_OK;
}

HRESULT CQ7Panel::GetNextFreePopupPageID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = CQ7PanelIdLists::LowestFreeSlot(m_idLists.PopupList()) + kPopupSlotOffset;
    return S_OK;
}

HRESULT CQ7Panel::RemovePage(CQ7Page* page, std::int32_t* removed)
{
    if (!page || !removed) return E_INVALIDARG;
    *removed = kRemovingPage;
    for (std::int32_t slot = 1; slot <= m_idLists.Pages().capacity; ++slot) {
        if (m_idLists.Pages().slots[slot].get() != page) continue;
        m_idLists.Pages().slots[slot].reset();
        --m_idLists.Pages().count;
        if (m_keepIdHint != VARIANT_TRUE) {
            std::int32_t next = 0;
            GetNextFreePageID(&next);
            m_idLists.Pages().hint = next;
        }
        *removed = 1;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7Panel::RemovePopupPage(CQ7PopupPage* popupPage, std::int32_t* removed)
{
    if (!popupPage || !removed) return E_INVALIDARG;
    *removed = kRemovingPopupPage;
    for (std::int32_t slot = 1; slot <= m_idLists.Popups().capacity; ++slot) {
        if (m_idLists.Popups().slots[slot].get() != popupPage) continue;
        if (popupPage->PopupType() == CQ7Page::kPopupTypeSubPage) --m_idLists.SubPageCount();
        m_idLists.Popups().slots[slot].reset();
        --m_idLists.Popups().count;
        if (m_keepIdHint != VARIANT_TRUE) {
            std::int32_t next = 0;
            GetNextFreePopupPageID(&next);
            m_idLists.Popups().hint = next - kPopupSlotOffset;
        }
        *removed = 1;
        return S_OK;
    }
    return S_FALSE;
}

// ---- Page lists -----------------------------------------------------------

template <typename T>
HRESULT CQ7Panel::AssignEntryID(IdTable<CPageFileList>& list, T* entry, std::int32_t requestedId, bool popup)
{
    const std::int32_t requested = RequestedSlot(requestedId, popup);
    if (requested < 0) {
        TraceLimit(popup);
        return kTooManyPages;
    }
    HRESULT growth = S_OK;
    if (requested > list.capacity) growth = CQ7PanelIdLists::Grow(list, requested);
    if (list.hint >= list.capacity) CQ7PanelIdLists::Grow(list, list.hint + 1);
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
        slot = CQ7PanelIdLists::LowestFreeSlot(list);
        if (slot > list.capacity && slot <= kMaxPages && FAILED(CQ7PanelIdLists::Grow(list, slot))) return E_OUTOFMEMORY;
    }
    if (slot > kMaxPages) {
        TraceLimit(popup);
        return kTooManyPages;
    }
    entry->SetPageID(IdOfSlot(slot, popup));
    list.hint = slot;
    return S_OK;
}

HRESULT CQ7Panel::AssignPageFileID(CPageFileList* entry, std::int32_t requestedId)
{
    if (!entry) return E_INVALIDARG;
    return AssignEntryID(m_idLists.PageList(), entry, requestedId, false);
}

HRESULT CQ7Panel::AssignPopupPageFileID(CPageFileList* entry, std::int32_t requestedId)
{
    if (!entry) return E_INVALIDARG;
    return AssignEntryID(m_idLists.PopupList(), entry, requestedId, true);
}

HRESULT CQ7Panel::AddEntry(IdTable<CPageFileList>& list, std::unique_ptr<CPageFileList>* entry,
                           std::int32_t requestedId, bool popup)
{
    if (!entry || !*entry) return E_INVALIDARG;
    HRESULT hr = AssignEntryID(list, entry->get(), requestedId, popup);
    if (hr != S_OK) {
        entry->reset();
        return hr;
    }
    ++list.count;
    const std::string name = TextCompare::ToLower((*entry)->EntryName());
    const std::string file = TextCompare::ToLower((*entry)->EntryFile());
    auto& names = popup ? m_idLists.PopupNames() : m_idLists.PageNames();
    auto& removedFiles = popup ? m_idLists.RemovedPopupFiles() : m_idLists.RemovedPageFiles();
    names.push_back(name);
    ++(popup ? m_idLists.PopupNameIndex() : m_idLists.PageNameIndex())[name];
    m_idLists.ListFileName(popup, file);
    EraseFirst(removedFiles, file);
    const std::int32_t slot = (*entry)->EntryPageID() - (popup ? kPopupSlotOffset : 0);
    (*entry)->AttachToPanel(this);
    list.slots[slot] = std::move(*entry);
    return S_OK;
}

HRESULT CQ7Panel::AddPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId)
{
    return AddEntry(m_idLists.PageList(), entry, requestedId, false);
}

HRESULT CQ7Panel::AddPopupPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId)
{
    return AddEntry(m_idLists.PopupList(), entry, requestedId, true);
}

HRESULT CQ7Panel::RemoveEntry(IdTable<CPageFileList>& list, CPageFileList* entry, std::int32_t* removed,
                              bool popup)
{
    if (!entry || !removed) return E_INVALIDARG;
    *removed = kRemovingEntry;
    for (std::int32_t slot = 1; slot <= list.capacity; ++slot) {
        if (list.slots[slot].get() != entry) continue;
        const std::string name = TextCompare::ToLower(entry->EntryName());
        const std::string file = TextCompare::ToLower(entry->EntryFile());
        EraseFirst(popup ? m_idLists.PopupNames() : m_idLists.PageNames(), name);
        auto& index = popup ? m_idLists.PopupNameIndex() : m_idLists.PageNameIndex();
        auto it = index.find(name);
        if (it != index.end() && --it->second <= 0) index.erase(it);
        m_idLists.UnlistFileName(popup, file);
        (popup ? m_idLists.RemovedPopupFiles() : m_idLists.RemovedPageFiles()).push_back(file);
        list.slots[slot].reset();
        --list.count;
        list.hint = CQ7PanelIdLists::LowestFreeSlot(list);
        *removed = 1;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7Panel::RemovePageFileEntry(CPageFileList* entry, std::int32_t* removed)
{
    return RemoveEntry(m_idLists.PageList(), entry, removed, false);
}

HRESULT CQ7Panel::RemovePopupPageFileEntry(CPageFileList* entry, std::int32_t* removed)
{
    return RemoveEntry(m_idLists.PopupList(), entry, removed, true);
}

HRESULT CQ7Panel::GetPageFileEntry(std::int32_t id, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    if (m_idLists.PageList().count == 0 || id < 1 || id > m_idLists.PageList().capacity || !m_idLists.PageList().slots[id]) return S_FALSE;
    *out = m_idLists.PageList().slots[id].get();
    return S_OK;
}

HRESULT CQ7Panel::GetPopupPageFileEntry(std::int32_t id, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    if (m_idLists.PopupList().count == 0 || id < kFirstPopupPageID) return S_FALSE;
    const std::int32_t slot = id - kPopupSlotOffset;
    if (slot > m_idLists.PopupList().capacity || !m_idLists.PopupList().slots[slot]) return S_FALSE;
    *out = m_idLists.PopupList().slots[slot].get();
    return S_OK;
}

namespace {

HRESULT EntryInfo(const CPageFileList* entry, std::string* name, std::int32_t* pageId, std::int16_t* isValid)
{
    if (name) entry->GetName(name);
    if (pageId) entry->GetPageID(pageId);
    if (isValid) entry->GetIsValid(isValid);
    return S_OK;
}

}  // namespace

HRESULT CQ7Panel::GetPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                  std::int16_t* isValid) const
{
    CPageFileList* entry = nullptr;
    if (GetPageFileEntry(id, &entry) != S_OK) return S_FALSE;
    return EntryInfo(entry, name, pageId, isValid);
}

HRESULT CQ7Panel::GetPopupPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                       std::int16_t* isValid) const
{
    CPageFileList* entry = nullptr;
    if (GetPopupPageFileEntry(id, &entry) != S_OK) return S_FALSE;
    return EntryInfo(entry, name, pageId, isValid);
}

HRESULT CQ7Panel::GetPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    if (n < 1 || n > m_idLists.PageList().count) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_idLists.PageList().capacity; ++slot) {
        if (m_idLists.PageList().slots[slot] && --n == 0) {
            *out = m_idLists.PageList().slots[slot].get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::GetPopupPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    if (n < 1 || n > m_idLists.PopupList().count) return S_FALSE;
    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        if (m_idLists.PopupList().slots[slot] && --n == 0) {
            *out = m_idLists.PopupList().slots[slot].get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::FindPageFileEntry(const std::string& name, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    for (std::int32_t slot = 1; slot <= m_idLists.PageList().capacity; ++slot) {
        const auto& entry = m_idLists.PageList().slots[slot];
        if (entry && entry->EntryName() == name) {
            *out = entry.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::FindPopupPageFileEntry(const std::string& name, CPageFileList** out) const
{
    if (!out) return E_INVALIDARG;
    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        const auto& entry = m_idLists.PopupList().slots[slot];
        if (entry && TextCompare::EqualsNoCase(entry->EntryName(), name)) {
            *out = entry.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::GetFirstFreePageFileID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = CQ7PanelIdLists::LowestFreeSlot(m_idLists.PageList());
    return S_OK;
}

HRESULT CQ7Panel::GetFirstFreePopupPageFileID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = CQ7PanelIdLists::LowestFreeSlot(m_idLists.PopupList()) + kPopupSlotOffset;
    return S_OK;
}

HRESULT CQ7Panel::GetPageFileEntries(std::vector<CPageFileList>* out) const
{
    if (!out || m_idLists.PageList().slots.empty()) return S_FALSE;
    out->clear();
    for (std::int32_t slot = 1; slot <= m_idLists.PageList().capacity; ++slot)
        if (m_idLists.PageList().slots[slot]) out->push_back(*m_idLists.PageList().slots[slot]);
    return S_OK;
}

HRESULT CQ7Panel::GetPopupPageFileEntries(std::vector<CPageFileList>* out, VARIANT_BOOL leaveOutSubPages,
                                          VARIANT_BOOL leaveOutAppWindows) const
{
    if (!out) return S_FALSE;
    out->clear();
    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        const auto& entry = m_idLists.PopupList().slots[slot];
        if (!entry) continue;
        const std::int32_t type = entry->PopupType();
        if (leaveOutSubPages && type == CQ7Page::kPopupTypeSubPage) continue;
        if (leaveOutAppWindows && type == CQ7Page::kPopupTypeAppWindow) continue;
        out->push_back(*entry);
    }
    return out->empty() ? S_FALSE : S_OK;
}

HRESULT CQ7Panel::GetAppWindowFileEntries(std::vector<CPageFileList>* out) const
{
    if (!out) return S_FALSE;
    out->clear();
    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        const auto& entry = m_idLists.PopupList().slots[slot];
        if (entry && entry->PopupType() == CQ7Page::kPopupTypeAppWindow) out->push_back(*entry);
    }
    return out->empty() ? S_FALSE : S_OK;
}

HRESULT CQ7Panel::GetPageCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_idLists.PageList().count;
    return S_OK;
}

HRESULT CQ7Panel::GetPopupPageCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_idLists.PopupList().count;
    return S_OK;
}

HRESULT CQ7Panel::GetSubPageCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_idLists.SubPageCount();
    return S_OK;
}
