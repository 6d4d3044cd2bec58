// The panel's id lists: the loaded pages and popup pages in id-indexed
// tables, the page lists that know every page of the project, the name and
// member-file lists, the member files taken out, and the indexes of the
// lower-cased names. Pages have ids 1..500 (slot = id), popup pages
// 502..1001 (slot = id - 501). The id assignment, the adding, removing and
// lookups of objects and entries and the name checks are the lists' own;
// the panel's page and list methods forward to them.
#pragma once

#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PopupPage.h"
#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

class IQ7PagePanel;
class IQ7ButtonPanel;

class CQ7PanelIdLists {
public:
    static constexpr std::int32_t kMaxSlots = 500;
    static constexpr std::int32_t kFirstPopupID = 502;
    static constexpr std::int32_t kLastPopupID = 1001;
    static constexpr std::int32_t kPopupSlotOffset = 501;

    // One id-indexed table: slots 1..capacity, slot 0 unused.
    template <typename T>
    struct IdTable {
        std::int32_t count = 0;
        std::vector<std::unique_ptr<T>> slots;
        std::int32_t capacity = 0;
        std::int32_t hint = 1;
    };

    // Grows the table in steps of 100 slots up to 500 so that the slot
    // fits; 0, or E_OUTOFMEMORY (the table is left as it was).
    template <typename T>
    static HRESULT Grow(IdTable<T>& table, std::int32_t slotNeeded);
    // The lowest empty slot of a list; capacity + 1 when it is full.
    static std::int32_t LowestFreeSlot(const IdTable<CPageFileList>& list);

    // ---- Loaded pages and popup pages ----
    // An automatic id (requestedId 0 or less) is the lowest slot free in both
    // the list and the table; a requested id outside the range or a full
    // table is 0xF0000805; a requested id already taken is E_INVALIDARG for
    // a page, 1 for a popup page.
    HRESULT AssignPageID(CQ7Page* page, std::int32_t requestedId);
    HRESULT AssignPopupPageID(CQ7PopupPage* popupPage, std::int32_t requestedId);
    // Takes the object under its assigned id; on failure it is deleted and
    // the pointer nulled. An object without button services gets the given ones.
    HRESULT AddPage(std::unique_ptr<CQ7Page>* page, std::int32_t requestedId, IQ7ButtonPanel* services);
    HRESULT AddPopupPage(std::unique_ptr<CQ7PopupPage>* popupPage, std::int32_t requestedId,
                         IQ7ButtonPanel* services);
    HRESULT GetPage(std::int32_t id, CQ7Page** out) const;
    HRESULT GetPopupPage(std::int32_t id, CQ7PopupPage** out) const;
    // The n-th (from 1) object in id order.
    HRESULT GetPageByIndex(std::int32_t n, CQ7Page** out) const;
    HRESULT GetPopupPageByIndex(std::int32_t n, CQ7PopupPage** out) const;
    // Pages by name with letter case ignored, popup pages exactly.
    HRESULT FindPageByName(const VARIANT& name, CQ7Page** out) const;
    HRESULT FindPopupPageByName(const VARIANT& name, CQ7PopupPage** out) const;
    HRESULT GetNextFreePageID(std::int32_t* out) const;
    HRESULT GetNextFreePopupPageID(std::int32_t* out) const;
    // Deletes the object; removed becomes 1, or the removing mark when it
    // is not held (1). The next automatic id drops to the lowest free one
    // unless the id hint is kept.
    HRESULT RemovePage(CQ7Page* page, std::int32_t* removed);
    HRESULT RemovePopupPage(CQ7PopupPage* popupPage, std::int32_t* removed);
    void SetKeepIdHint(VARIANT_BOOL on) { m_keepIdHint = on ? VARIANT_TRUE : VARIANT_FALSE; }

    // ---- Page lists ----
    // As the objects' ids; a taken id is E_INVALIDARG for the page list, 1
    // for the popup-page list.
    HRESULT AssignPageFileID(CPageFileList* entry, std::int32_t requestedId);
    HRESULT AssignPopupPageFileID(CPageFileList* entry, std::int32_t requestedId);
    // Takes the entry and lists its lower-cased name and member file; a
    // file listed as removed is no longer. On failure the entry is deleted.
    HRESULT AddPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId, IQ7PagePanel* owner);
    HRESULT AddPopupPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId,
                                  IQ7PagePanel* owner);
    // Deletes the entry; its member file is listed as removed.
    HRESULT RemovePageFileEntry(CPageFileList* entry, std::int32_t* removed);
    HRESULT RemovePopupPageFileEntry(CPageFileList* entry, std::int32_t* removed);
    HRESULT GetPageFileEntry(std::int32_t id, CPageFileList** out) const;
    HRESULT GetPopupPageFileEntry(std::int32_t id, CPageFileList** out) const;
    HRESULT GetPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId, std::int16_t* isValid) const;
    HRESULT GetPopupPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                 std::int16_t* isValid) const;
    HRESULT GetPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const;
    HRESULT GetPopupPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const;
    // Page-list entries by exact name, popup-page entries with letter case ignored.
    HRESULT FindPageFileEntry(const std::string& name, CPageFileList** out) const;
    HRESULT FindPopupPageFileEntry(const std::string& name, CPageFileList** out) const;
    HRESULT GetFirstFreePageFileID(std::int32_t* out) const;
    HRESULT GetFirstFreePopupPageFileID(std::int32_t* out) const;
    HRESULT GetPageFileEntries(std::vector<CPageFileList>* out) const;
    HRESULT GetPopupPageFileEntries(std::vector<CPageFileList>* out, VARIANT_BOOL leaveOutSubPages,
                                    VARIANT_BOOL leaveOutAppWindows) const;
    HRESULT GetAppWindowFileEntries(std::vector<CPageFileList>* out) const;
    HRESULT GetPageCount(std::int32_t* out) const;
    HRESULT GetPopupPageCount(std::int32_t* out) const;
    HRESULT GetSubPageCount(std::int32_t* out) const;

    // ---- Name checks ----
    // 0xF000080B / 0xF000080C when a page-list / popup-page-list entry has
    // the name (letter case ignored); else 0.
    HRESULT CheckListedName(const std::string& name) const;
    // True when a page-list or popup-page-list entry has the member file
    // name (letter case ignored).
    bool IsFileNameInUse(const std::string& fileName) const;


    IdTable<CQ7Page>& Pages() { return m_pages; }
    const IdTable<CQ7Page>& Pages() const { return m_pages; }
    IdTable<CQ7PopupPage>& Popups() { return m_popups; }
    const IdTable<CQ7PopupPage>& Popups() const { return m_popups; }
    IdTable<CPageFileList>& PageList() { return m_pageList; }
    const IdTable<CPageFileList>& PageList() const { return m_pageList; }
    IdTable<CPageFileList>& PopupList() { return m_popupList; }
    const IdTable<CPageFileList>& PopupList() const { return m_popupList; }

    std::vector<std::string>& PageNames() { return m_pageNames; }
    const std::vector<std::string>& PageNames() const { return m_pageNames; }
    std::vector<std::string>& PopupNames() { return m_popupNames; }
    const std::vector<std::string>& PopupNames() const { return m_popupNames; }
    const std::vector<std::string>& PageFileNames() const { return m_pageFileNames; }
    const std::vector<std::string>& PopupFileNames() const { return m_popupFileNames; }
    // The member file lists of the page and popup-page lists (lower-cased
    // names) with a counted index, so that file checks do not walk them.
    void ListFileName(bool popup, const std::string& lower);
    // Removes the first entry of the name.
    void UnlistFileName(bool popup, const std::string& lower);
    // Replaces the first entry of the old name.
    void ReplaceListedFile(bool popup, const std::string& oldLower, const std::string& newLower);
    // Replaces the first entry of the old lower-cased page (popup-page) name
    // in the name list and its index.
    void ReplaceListedName(bool popup, const std::string& oldLower, const std::string& newLower);
    bool IsFileListed(bool popup, const std::string& lower) const;
    std::vector<std::string>& RemovedPageFiles() { return m_removedPageFiles; }
    const std::vector<std::string>& RemovedPageFiles() const { return m_removedPageFiles; }
    std::vector<std::string>& RemovedPopupFiles() { return m_removedPopupFiles; }
    const std::vector<std::string>& RemovedPopupFiles() const { return m_removedPopupFiles; }

    // How often each lower-cased name stands in the name lists, so that the
    // name checks do not walk them.
    std::unordered_map<std::string, std::int32_t>& PageNameIndex() { return m_pageNameIndex; }
    const std::unordered_map<std::string, std::int32_t>& PageNameIndex() const { return m_pageNameIndex; }
    std::unordered_map<std::string, std::int32_t>& PopupNameIndex() { return m_popupNameIndex; }
    const std::unordered_map<std::string, std::int32_t>& PopupNameIndex() const { return m_popupNameIndex; }

    // Page-list entries whose popup type is 2 (sub-page).
    std::int32_t& SubPageCount() { return m_subPageCount; }
    std::int32_t SubPageCount() const { return m_subPageCount; }

private:
    template <typename T>
    HRESULT AssignEntryID(IdTable<CPageFileList>& list, T* entry, std::int32_t requestedId, bool popup);
    HRESULT AddEntry(IdTable<CPageFileList>& list, std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId,
                     bool popup, IQ7PagePanel* owner);
    HRESULT RemoveEntry(IdTable<CPageFileList>& list, CPageFileList* entry, std::int32_t* removed, bool popup);

    IdTable<CQ7Page> m_pages;
    IdTable<CPageFileList> m_pageList;
    std::vector<std::string> m_pageNames;
    std::vector<std::string> m_pageFileNames;
    std::vector<std::string> m_removedPageFiles;
    std::int32_t m_subPageCount = 0;
    IdTable<CQ7PopupPage> m_popups;
    IdTable<CPageFileList> m_popupList;
    std::vector<std::string> m_popupNames;
    std::vector<std::string> m_popupFileNames;
    std::vector<std::string> m_removedPopupFiles;
    std::unordered_map<std::string, std::int32_t> m_pageNameIndex;
    std::unordered_map<std::string, std::int32_t> m_popupNameIndex;
    std::unordered_map<std::string, std::int32_t> m_pageFileIndex;
    std::unordered_map<std::string, std::int32_t> m_popupFileIndex;
    // Set while a closed page leaves its table, so that the next automatic
    // id stays where it was.
    VARIANT_BOOL m_keepIdHint = VARIANT_FALSE;
};

namespace CQ7PanelIdListsDetail {
std::int32_t StepCapacity(std::int32_t slot);
}

template <typename T>
HRESULT CQ7PanelIdLists::Grow(IdTable<T>& table, std::int32_t slotNeeded)
{
    if (slotNeeded <= table.capacity || table.capacity >= kMaxSlots) return S_OK;
    const std::int32_t capacity = CQ7PanelIdListsDetail::StepCapacity(slotNeeded);
    try {
        table.slots.resize(static_cast<std::size_t>(capacity) + 1);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    table.capacity = capacity;
    return S_OK;
}
