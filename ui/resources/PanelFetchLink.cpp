/*
 * Finds a panel by id and passes observer and cancel calls on to the fetch host of its dynamic
 * images, where a null panel turns the call into nothing.
 */
#include "ui/resources/PanelFetchLink.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"

namespace PanelFetchLink {

CQ7Panel* FindPanel(const CQ7DocManager* documents, std::int32_t panelId)
{
    CQ7Panel* panel = nullptr;
    // An id below 1 is refused before the manager is asked.
    if (documents == nullptr || panelId < 1 || documents->FindPanelObject(panelId, &panel) != S_OK) return nullptr;
    return panel;
}

void AddObserver(CQ7Panel* panel, IQ7DynamicFetchObserver* observer)
{
    if (panel != nullptr) panel->DynamicImages().FetchHost().AddObserver(observer);
}

void RemoveObserver(CQ7Panel* panel, IQ7DynamicFetchObserver* observer)
{
    if (panel != nullptr) panel->DynamicImages().FetchHost().RemoveObserver(observer);
}

void CancelFetch(CQ7Panel* panel, const CQ7DynamicResource* resource)
{
    if (panel != nullptr && resource != nullptr) panel->DynamicImages().FetchHost().CancelResourceFetch(resource);
}

}  // namespace PanelFetchLink
