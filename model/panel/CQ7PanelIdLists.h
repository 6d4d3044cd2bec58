// The panel's id lists: the loaded pages and popup pages in id-indexed
// tables, the page lists that know every page of the project, the name and
// member-file lists, the member files taken out, and the indexes of the
// lower-cased names. Pages have ids 1..500 (slot = id), popup pages
// 502..1001 (slot = id - 501). The panel's page and list methods forward to
// the tables held here.
#pragma once

#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PopupPage.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

class CQ7PanelIdLists {
public:
    static constexpr std::int32_t kMaxSlots = 500;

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
