/*
 * Files the items of one open project for lookup: page-like items by id in four maps, function
 * maps in one list per map kind. A new item passes through KeepUnplaced, FindFolderFor names the
 * folder it should hang in, and TakeUnplaced gives ownership to the tree that hangs it there.
 * Removing an item from an index or list does not delete it, and deleting an unplaced item does
 * not remove it from them, so a caller that drops an item has to see to both.
 */
#include "ui/navigator/workspace/CWIPanel.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/navigator/workspace/CWIAppWindow.h"
#include "ui/navigator/workspace/CWIFolder.h"
#include "ui/navigator/workspace/CWIFunctionMap.h"
#include "ui/navigator/workspace/CWIPage.h"
#include "ui/navigator/workspace/CWIPopupPage.h"
#include "ui/navigator/workspace/CWISubPage.h"

#include <algorithm>

namespace {

// Gives GetFunctionMaps something to refer to for a kind outside 1 to 5, since the reference it
// returns has to outlive the call.
const CWIPanel::FunctionMapList kNoMaps;

bool SameOwner(const CWIFunctionMap& m, std::int32_t holderId, std::int32_t buttonId)
{
    return m.GetHolderId() == holderId && m.GetButtonId() == buttonId;
}

}  // namespace

CWIPanel::CWIPanel(std::int32_t panelId) : CWIBase(kPanel), m_panelId(panelId) {}

// The children (and the unplaced items) go with the members; the lists and
// indexes only point.
CWIPanel::~CWIPanel() = default;

CWIBase* CWIPanel::KeepUnplaced(std::unique_ptr<CWIBase> item)
{
    if (!item) return nullptr;
    item->SetParent(nullptr);
    // The raw pointer is read before the move, because item is null afterwards. It serves as both
    // the key and the result.
    CWIBase* kept = item.get();
    m_unplaced.emplace(kept, std::move(item));
    return kept;
}

bool CWIPanel::IsUnplaced(const CWIBase* item) const { return m_unplaced.count(item) != 0; }

std::unique_ptr<CWIBase> CWIPanel::TakeUnplaced(const CWIBase* item)
{
    const auto found = m_unplaced.find(item);
    if (found == m_unplaced.end()) return nullptr;
    // Ownership is moved out first; erasing the entry while it still held the item would delete
    // it.
    std::unique_ptr<CWIBase> taken = std::move(found->second);
    m_unplaced.erase(found);
    return taken;
}

// The pointer TakeUnplaced returns is a temporary, so the item dies at the end of this expression.
// Index and list entries that point at it have to be gone by then.
bool CWIPanel::DeleteUnplaced(const CWIBase* item) { return TakeUnplaced(item) != nullptr; }

void CWIPanel::AddPageItem(CWIPage* item)
{
    // Id 0 is not indexed, and a second item with the same id replaces the first pointer without
    // deleting that item. The three Add methods below work the same way.
    if (item != nullptr && item->GetId() != 0) m_pages[item->GetId()] = item;
}
void CWIPanel::AddPopupPageItem(CWIPopupPage* item)
{
    if (item != nullptr && item->GetId() != 0) m_popupPages[item->GetId()] = item;
}
void CWIPanel::AddSubPageItem(CWISubPage* item)
{
    if (item != nullptr && item->GetId() != 0) m_subPages[item->GetId()] = item;
}
void CWIPanel::AddAppWindowItem(CWIAppWindow* item)
{
    if (item != nullptr && item->GetId() != 0) m_appWindows[item->GetId()] = item;
}

CWIPage* CWIPanel::FindPageItem(std::int32_t id) const
{
    const auto found = m_pages.find(id);
    return found == m_pages.end() ? nullptr : found->second;
}

CWIBase* CWIPanel::FindPopupItem(std::int32_t id) const
{
    if (const auto p = m_popupPages.find(id); p != m_popupPages.end()) return p->second;
    if (const auto s = m_subPages.find(id); s != m_subPages.end()) return s->second;
    if (const auto a = m_appWindows.find(id); a != m_appWindows.end()) return a->second;
    return nullptr;
}

void CWIPanel::ErasePageItem(std::int32_t id) { m_pages.erase(id); }

std::int32_t CWIPanel::ErasePopupItem(std::int32_t id)
{
    // The erasures stop at the first index that held the id. The order is that of FindPopupItem,
    // so one call removes the entry that FindPopupItem would have returned.
    if (m_popupPages.erase(id) != 0 || m_subPages.erase(id) != 0 || m_appWindows.erase(id) != 0) return 0;
    return 1;
}

void CWIPanel::AddFunctionMap(std::int32_t mapKind, CWIFunctionMap* item)
{
    if (item == nullptr || mapKind < 1 || mapKind > 5) return;
    // Kind 1 goes to slot 0 and kind 5 to slot 4. The slot comes from the argument, while
    // RemoveFunctionMap and IsListed use the item's own kind, so the two have to agree. Duplicates
    // are not filtered.
    m_functionMaps[static_cast<std::size_t>(mapKind - 1)].push_back(item);
}

bool CWIPanel::RemoveFunctionMap(const CWIFunctionMap* item)
{
    if (item == nullptr) return false;
    // The item is read here to find its list, so it must still be alive: unlist a map before
    // deleting it.
    const std::int32_t kind = item->GetMapKind();
    if (kind < 1 || kind > 5) return false;
    FunctionMapList& list = m_functionMaps[static_cast<std::size_t>(kind - 1)];
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

bool CWIPanel::IsListed(const CWIFunctionMap* item) const
{
    // A null item is looked up as kind 0, which yields the empty list and so false.
    const FunctionMapList& list = GetFunctionMaps(item != nullptr ? item->GetMapKind() : 0);
    return std::find(list.begin(), list.end(), item) != list.end();
}

const CWIPanel::FunctionMapList& CWIPanel::GetFunctionMaps(std::int32_t mapKind) const
{
    if (mapKind < 1 || mapKind > 5) return kNoMaps;
    return m_functionMaps[static_cast<std::size_t>(mapKind - 1)];
}

CWIPanel::FunctionMapList CWIPanel::TakeAllFunctionMaps()
{
    FunctionMapList all;
    for (FunctionMapList& list : m_functionMaps) {
        all.insert(all.end(), list.begin(), list.end());
        list.clear();
    }
    return all;
}

CWIFunctionMap* CWIPanel::FindFunctionMap(std::int32_t mapKind, std::int32_t holderId, std::int32_t buttonId) const
{
    // The first match wins. A string or command map belongs to one event, so a button can have
    // several; the two finders below tell them apart by event and by action or port.
    for (CWIFunctionMap* m : GetFunctionMaps(mapKind))
        if (SameOwner(*m, holderId, buttonId)) return m;
    return nullptr;
}

CWIFunctionMap* CWIPanel::FindActionFunctionMap(std::int32_t mapKind, std::int32_t holderId, std::int32_t buttonId,
                                                std::int32_t eventIndex, std::int32_t actionIndex) const
{
    if (mapKind != CWIFunctionMap::kString && mapKind != CWIFunctionMap::kCommand) return nullptr;
    for (CWIFunctionMap* m : GetFunctionMaps(mapKind))
        if (SameOwner(*m, holderId, buttonId) && m->GetEventIndex() == eventIndex && m->HasAction(actionIndex))
            return m;
    return nullptr;
}

CWIFunctionMap* CWIPanel::FindPortFunctionMap(std::int32_t mapKind, std::int32_t holderId, std::int32_t buttonId,
                                              std::int32_t eventIndex, std::int32_t port) const
{
    if (mapKind != CWIFunctionMap::kString && mapKind != CWIFunctionMap::kCommand) return nullptr;
    for (CWIFunctionMap* m : GetFunctionMaps(mapKind))
        if (SameOwner(*m, holderId, buttonId) && m->GetEventIndex() == eventIndex && m->GetPort() == port) return m;
    return nullptr;
}

CWIPanel::FunctionMapList CWIPanel::CollectFunctionMaps(std::int32_t holderId, std::int32_t buttonId) const
{
    FunctionMapList found;
    // Button id 0 means the whole holder here, whereas FindFunctionMap compares it like any other
    // id.
    for (const FunctionMapList& list : m_functionMaps)
        for (CWIFunctionMap* m : list)
            if (m->GetHolderId() == holderId && (buttonId == 0 || m->GetButtonId() == buttonId)) found.push_back(m);
    return found;
}

CWIPanel::FunctionMapList CWIPanel::RemoveEventFunctionMaps(const CWIFunctionMap& pattern)
{
    FunctionMapList removed;
    const std::int32_t kind = pattern.GetMapKind();
    if (kind != CWIFunctionMap::kString && kind != CWIFunctionMap::kCommand) return removed;
    FunctionMapList& list = m_functionMaps[static_cast<std::size_t>(kind - 1)];
    FunctionMapList kept;
    for (CWIFunctionMap* m : list) {
        // Port and actions are not compared, so the maps of one event go together even when they
        // use different ports. The pattern may itself be in the list, because nothing is deleted
        // here.
        const bool match = m->GetPanelId() == pattern.GetPanelId() && m->GetHolderId() == pattern.GetHolderId() &&
                           m->GetButtonId() == pattern.GetButtonId() &&
                           m->GetEventIndex() == pattern.GetEventIndex();
        (match ? removed : kept).push_back(m);
    }
    list.swap(kept);
    return removed;
}

CWIFolder* CWIPanel::FindChildFolder(std::int32_t folderType) const
{
    // The kind is tested before the cast, as children that are not folders have no folder type to
    // read.
    for (const auto& child : GetChildren())
        if (child->Kind() == kFolder && static_cast<const CWIFolder*>(child.get())->GetFolderType() == folderType)
            return static_cast<CWIFolder*>(child.get());
    return nullptr;
}

CWIFolder* CWIPanel::FindFolderFor(const CWIBase* item) const
{
    if (item == nullptr) return nullptr;
    switch (item->Kind()) {
    case kPage: return FindChildFolder(CWIFolder::kPages);
    case kPopupPage: {
        CWIFolder* popups = FindChildFolder(CWIFolder::kPopupPages);
        const std::string& group = static_cast<const CWIPopupPage*>(item)->GetGroup();
        if (popups == nullptr || group.empty()) return popups;
        // Group names match exactly, letter case included.
        for (const auto& child : popups->GetChildren()) {
            if (child->Kind() != kFolder) continue;
            auto* folder = static_cast<CWIFolder*>(child.get());
            if (folder->GetFolderType() == CWIFolder::kPopupGroup && folder->GetName() == group) return folder;
        }
        // A group without a folder of its own falls back to the popup folder, so the page still
        // has a place.
        return popups;
    }
    // A folder passed in is treated as a popup group, whatever its folder type.
    case kFolder: return FindChildFolder(CWIFolder::kPopupPages);
    case kSubPage: return FindChildFolder(CWIFolder::kSubPages);
    case kAppWindow: return FindChildFolder(CWIFolder::kAppWindows);
    default:
        // Function-map kinds lie one above their folder types. By KindOfMapKind a channel map has
        // kind 7 and looks for folder type 6; a command map has kind 11 and looks for type 10.
        if (item->IsFunctionMap()) return FindChildFolder(item->Kind() - 1);
        return nullptr;
    }
}

CWIFolder* CWIPanel::FindSubPagesFolder() const { return FindChildFolder(CWIFolder::kSubPages); }

std::string CWIPanel::GetTitle(const CQ7DocManager* docManager) const
{
    VARIANT title;
    // The tests run left to right: the manager is checked before the call, and the type is looked
    // at only after the read succeeded. An empty job name is returned as it is.
    if (docManager == nullptr || docManager->GetProperty(kPropPanelJobName, &title, m_panelId, 0, 0, 0, -1, 0) != S_OK ||
        title.vt() != VT_BSTR)
        return kInvalidTitle;
    return title.bstrVal();
}
