// The resource pages' hold on a panel's dynamic-resource fetches: finding
// the panel, watching its fetch outcomes and stopping a fetch. Kept apart
// from the widgets, whose headers clash with the panel's.
#pragma once

#include <cstdint>

class CQ7DocManager;
class CQ7DynamicResource;
class CQ7Panel;
class IQ7DynamicFetchObserver;

namespace PanelFetchLink {

CQ7Panel* FindPanel(const CQ7DocManager* documents, std::int32_t panelId);
void AddObserver(CQ7Panel* panel, IQ7DynamicFetchObserver* observer);
void RemoveObserver(CQ7Panel* panel, IQ7DynamicFetchObserver* observer);
void CancelFetch(CQ7Panel* panel, const CQ7DynamicResource* resource);

}  // namespace PanelFetchLink
