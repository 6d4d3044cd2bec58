#include "model/panel/CQ7PanelIdLists.h"

#include <algorithm>

namespace CQ7PanelIdListsDetail {

std::int32_t StepCapacity(std::int32_t slot)
{
    if (slot <= 100) return 100;
    if (slot <= 200) return 200;
    if (slot <= 300) return 300;
    if (slot <= 400) return 400;
    return CQ7PanelIdLists::kMaxSlots;
}

}  // namespace CQ7PanelIdListsDetail

std::int32_t CQ7PanelIdLists::LowestFreeSlot(const IdTable<CPageFileList>& list)
{
    for (std::int32_t slot = 1; slot <= list.capacity; ++slot)
        if (!list.slots[slot]) return slot;
    return list.capacity + 1;
}

void CQ7PanelIdLists::ListFileName(bool popup, const std::string& lower)
{
    (popup ? m_popupFileNames : m_pageFileNames).push_back(lower);
    ++(popup ? m_popupFileIndex : m_pageFileIndex)[lower];
}

void CQ7PanelIdLists::UnlistFileName(bool popup, const std::string& lower)
{
    auto& files = popup ? m_popupFileNames : m_pageFileNames;
    auto it = std::find(files.begin(), files.end(), lower);
    if (it == files.end()) return;
    files.erase(it);
    auto& index = popup ? m_popupFileIndex : m_pageFileIndex;
    auto counted = index.find(lower);
    if (counted != index.end() && --counted->second <= 0) index.erase(counted);
}

void CQ7PanelIdLists::ReplaceListedFile(bool popup, const std::string& oldLower, const std::string& newLower)
{
    auto& files = popup ? m_popupFileNames : m_pageFileNames;
    auto it = std::find(files.begin(), files.end(), oldLower);
    if (it == files.end()) return;
    *it = newLower;
    auto& index = popup ? m_popupFileIndex : m_pageFileIndex;
    auto counted = index.find(oldLower);
    if (counted != index.end() && --counted->second <= 0) index.erase(counted);
    ++index[newLower];
}

bool CQ7PanelIdLists::IsFileListed(bool popup, const std::string& lower) const
{
    return (popup ? m_popupFileIndex : m_pageFileIndex).count(lower) > 0;
}
