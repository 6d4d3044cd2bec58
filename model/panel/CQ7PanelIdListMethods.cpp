// The panel's page and popup-page tables and page lists: the ids, entries and
// lookups are the id lists' (CQ7PanelIdLists); the panel's methods forward.
#include "model/panel/CQ7Panel.h"

// The panel and its id lists each declare these limits. The build stops here when one side changes
// alone, since an id valid for the panel could then miss its slot in the tables.
static_assert(CQ7PanelIdLists::kMaxSlots == CQ7Panel::kMaxPages, "the tables hold every page id");
static_assert(CQ7PanelIdLists::kFirstPopupID == CQ7Panel::kFirstPopupPageID);
static_assert(CQ7PanelIdLists::kLastPopupID == CQ7Panel::kLastPopupPageID);
static_assert(CQ7PanelIdLists::kPopupSlotOffset == CQ7Panel::kPopupSlotOffset);

// The four growers differ only in the table they pass. The argument is a slot, not an id: for the
// popup tables the popup offset must already be taken off.
HRESULT CQ7Panel::GrowPageCollection(std::int32_t slotNeeded) { return CQ7PanelIdLists::Grow(m_idLists.Pages(), slotNeeded); }
HRESULT CQ7Panel::GrowPopupPageCollection(std::int32_t slotNeeded) { return CQ7PanelIdLists::Grow(m_idLists.Popups(), slotNeeded); }
HRESULT CQ7Panel::GrowPageFileList(std::int32_t slotNeeded) { return CQ7PanelIdLists::Grow(m_idLists.PageList(), slotNeeded); }
HRESULT CQ7Panel::GrowPopupPageFileList(std::int32_t slotNeeded) { return CQ7PanelIdLists::Grow(m_idLists.PopupList(), slotNeeded); }

// ---- Collections ----

HRESULT CQ7Panel::AssignPageID(CQ7Page* page, std::int32_t requestedId)
{
    // Gives the page its id without filing it. Until AddPage stores a page there the slot stays
    // free, and a second automatic request would get the same id.
    return m_idLists.AssignPageID(page, requestedId);
}

HRESULT CQ7Panel::AssignPopupPageID(CQ7PopupPage* popupPage, std::int32_t requestedId)
{
    return m_idLists.AssignPopupPageID(popupPage, requestedId);
}

HRESULT CQ7Panel::AddPage(std::unique_ptr<CQ7Page>* page, std::int32_t requestedId)
{
    // The caller's pointer is empty afterwards in either case: the page has moved into the table,
    // or it was refused and deleted. The button services are handed along for a page that has none
    // yet.
    return m_idLists.AddPage(page, requestedId, ButtonServices());
}

HRESULT CQ7Panel::AddPopupPage(std::unique_ptr<CQ7PopupPage>* popupPage, std::int32_t requestedId)
{
    return m_idLists.AddPopupPage(popupPage, requestedId, ButtonServices());
}

// The tables keep ownership; the pointer is good until the page is removed. A miss is S_FALSE,
// which SUCCEEDED accepts, and leaves *out unset, so compare with S_OK.
HRESULT CQ7Panel::GetPage(std::int32_t id, CQ7Page** out) const { return m_idLists.GetPage(id, out); }
HRESULT CQ7Panel::GetPopupPage(std::int32_t id, CQ7PopupPage** out) const { return m_idLists.GetPopupPage(id, out); }
// Counts from 1 over the loaded pages in id order, so the index is not the id.
HRESULT CQ7Panel::GetPageByIndex(std::int32_t n, CQ7Page** out) const { return m_idLists.GetPageByIndex(n, out); }

HRESULT CQ7Panel::GetPopupPageByIndex(std::int32_t n, CQ7PopupPage** out) const
{
    return m_idLists.GetPopupPageByIndex(n, out);
}

HRESULT CQ7Panel::FindPageByName(const VARIANT& name, CQ7Page** out) const
{
    return m_idLists.FindPageByName(name, out);
}

HRESULT CQ7Panel::FindPopupPageByName(const VARIANT& name, CQ7PopupPage** out) const
{
    return m_idLists.FindPopupPageByName(name, out);
}

// Answers from the page list alone. AssignPageID also looks at the loaded pages and may therefore
// choose a higher id.
HRESULT CQ7Panel::GetNextFreePageID(std::int32_t* out) const { return m_idLists.GetNextFreePageID(out); }
HRESULT CQ7Panel::GetNextFreePopupPageID(std::int32_t* out) const { return m_idLists.GetNextFreePopupPageID(out); }
// Deletes the loaded page only. Its page list entry remains and keeps the id taken until
// RemovePageFileEntry.
HRESULT CQ7Panel::RemovePage(CQ7Page* page, std::int32_t* removed) { return m_idLists.RemovePage(page, removed); }

HRESULT CQ7Panel::RemovePopupPage(CQ7PopupPage* popupPage, std::int32_t* removed)
{
    return m_idLists.RemovePopupPage(popupPage, removed);
}

// ---- Page lists ----

HRESULT CQ7Panel::AssignPageFileID(CPageFileList* entry, std::int32_t requestedId)
{
    return m_idLists.AssignPageFileID(entry, requestedId);
}

HRESULT CQ7Panel::AssignPopupPageFileID(CPageFileList* entry, std::int32_t requestedId)
{
    return m_idLists.AssignPopupPageFileID(entry, requestedId);
}

HRESULT CQ7Panel::AddPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId)
{
    // The panel passes itself as the owner the entry is attached to.
    return m_idLists.AddPageFileEntry(entry, requestedId, this);
}

HRESULT CQ7Panel::AddPopupPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId)
{
    return m_idLists.AddPopupPageFileEntry(entry, requestedId, this);
}

HRESULT CQ7Panel::RemovePageFileEntry(CPageFileList* entry, std::int32_t* removed)
{
    // Drops the list entry and leaves a loaded page of the same id in its table.
    return m_idLists.RemovePageFileEntry(entry, removed);
}

HRESULT CQ7Panel::RemovePopupPageFileEntry(CPageFileList* entry, std::int32_t* removed)
{
    return m_idLists.RemovePopupPageFileEntry(entry, removed);
}

HRESULT CQ7Panel::GetPageFileEntry(std::int32_t id, CPageFileList** out) const
{
    return m_idLists.GetPageFileEntry(id, out);
}

HRESULT CQ7Panel::GetPopupPageFileEntry(std::int32_t id, CPageFileList** out) const
{
    return m_idLists.GetPopupPageFileEntry(id, out);
}

HRESULT CQ7Panel::GetPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                  std::int16_t* isValid) const
{
    // Any of the three out pointers may be null when that value is not wanted.
    return m_idLists.GetPageFileInfo(id, name, pageId, isValid);
}

HRESULT CQ7Panel::GetPopupPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                       std::int16_t* isValid) const
{
    return m_idLists.GetPopupPageFileInfo(id, name, pageId, isValid);
}

HRESULT CQ7Panel::GetPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const
{
    return m_idLists.GetPageFileEntryByIndex(n, out);
}

HRESULT CQ7Panel::GetPopupPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const
{
    return m_idLists.GetPopupPageFileEntryByIndex(n, out);
}

HRESULT CQ7Panel::FindPageFileEntry(const std::string& name, CPageFileList** out) const
{
    // This lookup respects case; the popup one below ignores it.
    return m_idLists.FindPageFileEntry(name, out);
}

HRESULT CQ7Panel::FindPopupPageFileEntry(const std::string& name, CPageFileList** out) const
{
    return m_idLists.FindPopupPageFileEntry(name, out);
}

HRESULT CQ7Panel::GetFirstFreePageFileID(std::int32_t* out) const { return m_idLists.GetFirstFreePageFileID(out); }

HRESULT CQ7Panel::GetFirstFreePopupPageFileID(std::int32_t* out) const
{
    return m_idLists.GetFirstFreePopupPageFileID(out);
}

HRESULT CQ7Panel::GetPageFileEntries(std::vector<CPageFileList>* out) const
{
    // The vector gets copies, so changing them does not change the panel's entries.
    return m_idLists.GetPageFileEntries(out);
}

HRESULT CQ7Panel::GetPopupPageFileEntries(std::vector<CPageFileList>* out, VARIANT_BOOL leaveOutSubPages,
                                          VARIANT_BOOL leaveOutAppWindows) const
{
    return m_idLists.GetPopupPageFileEntries(out, leaveOutSubPages, leaveOutAppWindows);
}

HRESULT CQ7Panel::GetAppWindowFileEntries(std::vector<CPageFileList>* out) const
{
    return m_idLists.GetAppWindowFileEntries(out);
}

// These counts come from the page lists, so they include pages that are not loaded, whereas
// GetPageByIndex runs over loaded pages only.
HRESULT CQ7Panel::GetPageCount(std::int32_t* out) const { return m_idLists.GetPageCount(out); }
HRESULT CQ7Panel::GetPopupPageCount(std::int32_t* out) const { return m_idLists.GetPopupPageCount(out); }
HRESULT CQ7Panel::GetSubPageCount(std::int32_t* out) const { return m_idLists.GetSubPageCount(out); }
