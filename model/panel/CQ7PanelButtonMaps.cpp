/*
 * Keeps four lists that tie buttons to drop targets, drop groups, sub-page view sets and dynamic
 * data sources. Each list is created when its first record is filed, so a null pointer and an
 * empty list both mean there are no records. Adding checks that the ids are positive and then
 * files the record; removing and renaming find records by page id and button id, and the getters
 * hand out copies. The public methods mostly pass their own list to shared templates, so a change
 * in a template reaches several kinds of record.
 */
#include "model/panel/CQ7PanelButtonMaps.h"

#include "model/core/TextCompare.h"

#include <algorithm>

namespace {

// A new record enters near the first record whose page id and button id are
// both at least its own: before it when that is the first record, else
// before the record that precedes it; at the end when none qualifies.
template <typename T>
void FileRecord(std::unique_ptr<std::vector<T>>& list, T record)
{
    // The list must exist before it is dereferenced on the next line; this is the one place where
    // it gets created.
    if (!list) list = std::make_unique<std::vector<T>>();
    auto& records = *list;
    std::size_t at = records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Both ids must qualify, so the list is not strictly sorted and lookups have to scan it.
        // Duplicates are not rejected: a second record for the same button lands ahead of the
        // earlier one.
        if (records[i].pageId >= record.pageId && records[i].buttonId >= record.buttonId) {
            // With (1,1), (1,2), (2,1) filed, a new (2,1) first qualifies at index 2 and goes in
            // at index 1, before (1,2). The test for 0 keeps the unsigned index from wrapping
            // around.
            at = i == 0 ? 0 : i - 1;
            break;
        }
    }
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
}

// Erases a single record per call. If a button was filed twice, the later record goes first and
// the earlier one stays until the next call. The list object remains even when its last record is
// gone.
template <typename T>
HRESULT RemoveFirst(const std::unique_ptr<std::vector<T>>& list, std::int32_t pageId, std::int32_t buttonId)
{
    if (!list) return S_FALSE;
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const T& r) { return r.pageId == pageId && r.buttonId == buttonId; });
    if (it == list->end()) return S_FALSE;
    list->erase(it);
    return S_OK;
}

template <typename T>
HRESULT RemoveHolder(const std::unique_ptr<std::vector<T>>& list, std::int32_t pageId)
{
    if (!list) return S_FALSE;
    const auto before = list->size();
    // Takes out the page's records in one pass and keeps the rest in their order; the size taken
    // beforehand is what tells S_OK from S_FALSE.
    list->erase(std::remove_if(list->begin(), list->end(), [&](const T& r) { return r.pageId == pageId; }),
                list->end());
    return list->size() != before ? S_OK : S_FALSE;
}

template <typename T>
HRESULT CopyList(const std::unique_ptr<std::vector<T>>& list, std::vector<T>* out)
{
    // On S_FALSE the caller's vector is left untouched, so it may still hold records from an
    // earlier call; read it only after S_OK.
    if (!out) return E_INVALIDARG;
    if (!list || list->empty()) return S_FALSE;
    *out = *list;
    return S_OK;
}

template <typename T>
HRESULT RenameButton(const std::unique_ptr<std::vector<T>>& list, const std::string& oldName,
                     const std::string& newName, std::int32_t pageId, std::int32_t buttonId)
{
    if (!list || oldName.empty() || newName.empty()) return S_FALSE;
    // Ids and old name must both match, the name in any letter case, and duplicates are all
    // renamed. The result is S_FALSE whether or not a record changed, so callers can't use it to
    // detect a rename.
    for (T& r : *list)
        if (r.pageId == pageId && r.buttonId == buttonId && TextCompare::EqualsNoCase(r.buttonName, oldName))
            r.buttonName = newName;
    return S_FALSE;
}

}  // namespace

HRESULT CQ7PanelButtonMaps::AddButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId,
                                                   const std::string& pageName, const std::string& buttonName)
{
    if (pageId <= 0 || buttonId <= 0) return E_INVALIDARG;
    FileRecord(m_dropTargets, CQ8ButtonDropTargetMap{pageId, buttonId, pageName, buttonName});
    return S_OK;
}

HRESULT CQ7PanelButtonMaps::AddButtonDropGroupMap(std::int32_t groupId, const std::string& groupName,
                                                  std::int32_t pageId, const std::string& pageName,
                                                  std::int32_t buttonId, const std::string& buttonName)
{
    if (groupId <= 0 || pageId <= 0 || buttonId <= 0) return E_INVALIDARG;
    // The group id is checked but takes no part in placing or finding the record: one button filed
    // under two groups gives two records that removal can't tell apart.
    FileRecord(m_dropGroups, CQ8ButtonDropGroupMap{groupId, groupName, pageId, buttonId, pageName, buttonName});
    return S_OK;
}

HRESULT CQ7PanelButtonMaps::RemoveButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId)
{
    return RemoveFirst(m_dropTargets, pageId, buttonId);
}

HRESULT CQ7PanelButtonMaps::RemoveButtonDropGroupMap(std::int32_t pageId, std::int32_t buttonId)
{
    return RemoveFirst(m_dropGroups, pageId, buttonId);
}

HRESULT CQ7PanelButtonMaps::RemoveHolderDropTargetMaps(std::int32_t pageId)
{
    return RemoveHolder(m_dropTargets, pageId);
}

HRESULT CQ7PanelButtonMaps::RemoveHolderDropGroupMaps(std::int32_t pageId) { return RemoveHolder(m_dropGroups, pageId); }

HRESULT CQ7PanelButtonMaps::RenameButtonInDropTargetMap(const std::string& oldName, const std::string& newName,
                                                        std::int32_t pageId, std::int32_t buttonId)
{
    return RenameButton(m_dropTargets, oldName, newName, pageId, buttonId);
}

HRESULT CQ7PanelButtonMaps::RenameButtonInDropGroupMap(const std::string& oldName, const std::string& newName,
                                                       std::int32_t pageId, std::int32_t buttonId)
{
    return RenameButton(m_dropGroups, oldName, newName, pageId, buttonId);
}

HRESULT CQ7PanelButtonMaps::GetDropTargetMaps(std::vector<CQ8ButtonDropTargetMap>* out) const
{
    return CopyList(m_dropTargets, out);
}

HRESULT CQ7PanelButtonMaps::GetDropGroupMaps(std::vector<CQ8ButtonDropGroupMap>* out) const
{
    return CopyList(m_dropGroups, out);
}

HRESULT CQ7PanelButtonMaps::AddSubPageViewButtonMap(std::int32_t setId, std::int32_t pageId, std::int32_t buttonId)
{
    if (setId <= 0 || pageId <= 0 || buttonId <= 0) return E_INVALIDARG;
    FileRecord(m_subPageViews, CQ7SubPageViewButtonMap{setId, pageId, buttonId});
    return S_OK;
}

HRESULT CQ7PanelButtonMaps::RemoveSubPageViewButtonMap(std::int32_t pageId, std::int32_t buttonId)
{
    return RemoveFirst(m_subPageViews, pageId, buttonId);
}

HRESULT CQ7PanelButtonMaps::GetSubPageViewButtonMaps(std::vector<CQ7SubPageViewButtonMap>* out) const
{
    return CopyList(m_subPageViews, out);
}

HRESULT CQ7PanelButtonMaps::AddDynDataButtonMap(std::int32_t mappingType, const std::string& sourceName,
                                                const std::string& mappingName, std::int32_t pageId,
                                                std::int32_t buttonId)
{
    if (pageId <= 0 || buttonId <= 0) return E_INVALIDARG;
    // The braces fill the record by position, with the page and button ids ahead of the mapping
    // type, unlike the parameter order.
    FileRecord(m_dynData, CQ8DynDataButtonMap{pageId, buttonId, mappingType, sourceName, mappingName});
    return S_OK;
}

HRESULT CQ7PanelButtonMaps::RemoveDynDataButtonMap(std::int32_t pageId, std::int32_t buttonId)
{
    return RemoveFirst(m_dynData, pageId, buttonId);
}

HRESULT CQ7PanelButtonMaps::GetDynDataButtonMaps(std::vector<CQ8DynDataButtonMap>* out) const
{
    return CopyList(m_dynData, out);
}

void CQ7PanelButtonMaps::Clear()
{
    m_dropTargets.reset();
    m_dropGroups.reset();
    m_subPageViews.reset();
    m_dynData.reset();
}

namespace {

// One progress call per record, then the list goes; nothing without a list.
template <typename T>
void ReleaseList(std::unique_ptr<std::vector<T>>& list, std::int32_t position, const char* text,
                 const std::function<void(std::int32_t, std::int32_t, std::int32_t, const char*)>& progress)
{
    if (!list) return;
    const std::int32_t count = static_cast<std::int32_t>(list->size());
    // Three records at position 96 give the calls (0, 3, 96), (1, 3, 96) and (2, 3, 96). The
    // records still exist during these calls and are freed together afterwards. An empty list
    // makes no call but is still dropped.
    for (std::int32_t i = 0; i < count; ++i) progress(i, count, position, text);
    list.reset();
}

}  // namespace

void CQ7PanelButtonMaps::Release(
    const std::function<void(std::int32_t, std::int32_t, std::int32_t, const char*)>& progress)
{
    // Positions rise by 8 from list to list, so reordering these lines without their numbers would
    // make the reported position jump back.
    ReleaseList(m_subPageViews, 96, "Releasing Sub-Page View Buttons...", progress);
    ReleaseList(m_dynData, 104, "Releasing Dyn. Data Source Button Maps...", progress);
    ReleaseList(m_dropTargets, 112, "Releasing Drop Target Button Maps...", progress);
    ReleaseList(m_dropGroups, 120, "Releasing Draggable Button Maps...", progress);
}

namespace {

// Takes a raw pointer because the list may never have been created; null simply means nothing to
// rename. A page's name is repeated in the record of each of its buttons, so the loop goes on
// after a match.
template <typename T>
void RenamePageRecords(std::vector<T>* records, const std::string& oldName, const std::string& newName,
                       std::int32_t pageId)
{
    if (!records || oldName.empty() || newName.empty()) return;
    for (T& r : *records)
        if (r.pageId == pageId && TextCompare::EqualsNoCase(r.pageName, oldName)) r.pageName = newName;
}

}  // namespace

HRESULT CQ7PanelButtonMaps::RenamePageInDropTargetMap(const std::string& oldName, const std::string& newName,
                                                      std::int32_t pageId)
{
    RenamePageRecords(m_dropTargets.get(), oldName, newName, pageId);
    return S_FALSE;
}

HRESULT CQ7PanelButtonMaps::RenamePageInDropGroupMap(const std::string& oldName, const std::string& newName,
                                                     std::int32_t pageId)
{
    RenamePageRecords(m_dropGroups.get(), oldName, newName, pageId);
    return S_FALSE;
}

HRESULT CQ7PanelButtonMaps::DestroySubPageViewButtonMap()
{
    // S_OK means a list existed, even one already emptied by single removals.
    if (!m_subPageViews) return S_FALSE;
    m_subPageViews.reset();
    return S_OK;
}

HRESULT CQ8DynDataButtonMap::SetSourceName(const std::string& name)
{
    // Trims both ends before storing: for "  abc " first is 2 and last is 4, so three characters
    // are kept. A blank name is refused and the old one stays.
    const auto first = name.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return E_INVALIDARG;
    const auto last = name.find_last_not_of(" \t\r\n\v\f");
    std::string trimmed = name.substr(first, last - first + 1);
    // Compared after trimming and with letter case, so added blanks alone count as no change while
    // "Abc" replaces "abc".
    if (trimmed == sourceName) return S_FALSE;
    sourceName = std::move(trimmed);
    return S_OK;
}
