// The panel's plain questions about the action containers of its holders and
// buttons (whether an event is supported, one action's property, copies of
// an event's actions, the events written into new trees) and its copies of
// the dynamic images and data sources and the ids of the loaded pages and
// popup pages. None of them records undo.
#include "model/panel/CQ7Panel.h"

#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace {

// Highest event index that SupportsEvent passes on: 21 still reaches the container, 22 is refused
// with E_INVALIDARG. The other methods here don't test against it and rely on the container's own
// SupportsEvent.
constexpr std::int32_t kLastEventIndex = 21;

}  // namespace

// ---- Action containers ----------------------------------------------------------

// The panel's side of the event-action containers, made on first use.
Q8DataModel::IQ8ActionPanel* CQ7Panel::GetActionPanel()
{
    // With the nothrow new, a failed allocation leaves m_actionMaps null, so the caller gets null
    // and the next call tries again. The panel keeps ownership of the object it returns.
    if (!m_actionMaps) m_actionMaps = std::unique_ptr<CQ7PanelActionMaps>(new (std::nothrow) CQ7PanelActionMaps(*this));
    return m_actionMaps.get();
}

// Passes on only the status of the lookup and drops the pointer. S_OK doesn't prove that a
// container exists, since FindEventContainer also allows for S_OK with a null container.
HRESULT CQ7Panel::CheckActionContainer(std::int32_t holderId, std::int32_t buttonId) const
{
    Q8DataModel::CQ8ActionContainer* container = nullptr;
    return GetActionContainer(holderId, buttonId, &container);
}

HRESULT CQ7Panel::SupportsEvent(std::int16_t* flag, std::int32_t eventIndex, std::int32_t holderId,
                                std::int32_t buttonId) const
{
    if (!flag || eventIndex > kLastEventIndex) return E_INVALIDARG;
    *flag = 0;
    Q8DataModel::CQ8ActionContainer* container = nullptr;
    // A failed lookup and an object without a container both end as S_FALSE with the flag at 0;
    // the lookup's own error code is not passed on. S_OK with flag 0 therefore means that a
    // container was found but doesn't support the event.
    if (GetActionContainer(holderId, buttonId, &container) != S_OK || !container) return S_FALSE;
    if (container->SupportsEvent(eventIndex)) *flag = -1;
    return S_OK;
}

// Shared lookup for the three event methods below. It yields S_OK with a container, S_OK with null
// when the object carries none, S_FALSE with null when the event is unsupported, or the lookup's
// own code. Callers must test both the result and the pointer before using the container. The out
// pointer itself must not be null, as it is written unchecked.
HRESULT CQ7Panel::FindEventContainer(std::int32_t eventIndex, std::int32_t holderId, std::int32_t buttonId,
                                     Q8DataModel::CQ8ActionContainer** out) const
{
    *out = nullptr;
    const HRESULT hr = GetActionContainer(holderId, buttonId, out);
    if (hr != S_OK) return hr;
    if (!*out) return S_OK;  // the object carries none: nothing is written
    if (!(*out)->SupportsEvent(eventIndex)) {
        *out = nullptr;
        return S_FALSE;
    }
    return S_OK;
}

HRESULT CQ7Panel::GetEventActionProperty(VARIANT* out, std::int32_t actionNumber, std::int32_t eventIndex,
                                         std::int32_t propertyId, std::int32_t holderId, std::int32_t buttonId) const
{
    if (!out) return E_INVALIDARG;
    Q8DataModel::CQ8ActionContainer* container = nullptr;
    const HRESULT hr = FindEventContainer(eventIndex, holderId, buttonId, &container);
    // An object without a container returns S_OK here with the VARIANT untouched, so S_OK alone
    // doesn't tell the caller that a value was written.
    if (hr != S_OK || !container) return hr;
    return container->GetActionProperty(out, propertyId, eventIndex, actionNumber);
}

HRESULT CQ7Panel::GetEventActionItems(std::int32_t eventIndex, std::int32_t actionType,
                                      Q8DataModel::CQ8ActionSequence* out, std::int32_t holderId,
                                      std::int32_t buttonId) const
{
    if (!out) return E_INVALIDARG;
    Q8DataModel::CQ8ActionContainer* container = nullptr;
    const HRESULT hr = FindEventContainer(eventIndex, holderId, buttonId, &container);
    // On this early return the sequence keeps whatever it held before the call.
    if (hr != S_OK || !container) return hr;
    return container->CopyActionsOfType(eventIndex, actionType, out);
}

HRESULT CQ7Panel::WriteEventData(std::unique_ptr<CQ7DataModelItem>* out, std::int32_t eventIndex,
                                 std::int32_t holderId, std::int32_t buttonId, std::int32_t option) const
{
    if (!out) return E_INVALIDARG;
    Q8DataModel::CQ8ActionContainer* container = nullptr;
    const HRESULT hr = FindEventContainer(eventIndex, holderId, buttonId, &container);
    if (hr != S_OK || !container) return hr;
    return container->GetEventData(eventIndex, out, option != 0);
}

HRESULT CQ7Panel::WriteActionContainerData(std::unique_ptr<CQ7DataModelItem>* out, std::int32_t holderId,
                                           std::int32_t buttonId) const
{
    if (!out) return E_INVALIDARG;
    Q8DataModel::CQ8ActionContainer* container = nullptr;
    const HRESULT hr = GetActionContainer(holderId, buttonId, &container);
    if (hr != S_OK || !container) return hr;
    // The holder is tested first: holder 0 gives the panel id whatever the button, holder 5 with
    // button 0 the page id, holder 5 with button 2 the button id.
    const std::int32_t rootId = holderId < 1 ? kPropPanelPanel : buttonId < 1 ? kPropPagePage : kPropButtonButton;
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(rootId));
    if (!root) return E_OUTOFMEMORY;
    const HRESULT written = container->WriteData(root.get(), 0);
    // Only negative codes discard the tree. A success code other than S_OK still hands the root to
    // the caller and is returned unchanged.
    if (written < 0) return written;  // the half-written root goes
    *out = std::move(root);
    return written;
}

// ---- Lists ----------------------------------------------------------------------

HRESULT CQ7Panel::GetDynamicImageList(std::vector<CQ7DynamicImage>* out) const
{
    // With no images the vector is not cleared, so a reused one keeps its old entries; S_FALSE is
    // the sign not to read it.
    if (!out || m_dynamicImages.Count() == 0) return S_FALSE;
    out->clear();
    for (std::int32_t i = 0; i < m_dynamicImages.Count(); ++i)
        if (const CQ7DynamicImage* image = m_dynamicImages.At(i)) out->push_back(*image);
    return S_OK;
}

HRESULT CQ7Panel::GetDynamicDataList(CQ8DynamicDataList* out) const
{
    // As with the images, an empty source list returns before Clear and leaves the caller's list
    // as it was.
    if (!out || m_dynamicData.GetDynamicDataCount() == 0) return S_FALSE;
    out->Clear();
    HRESULT hr = S_OK;
    for (std::int32_t i = 0; i < m_dynamicData.GetDynamicDataCount(); ++i)
        if (const CQ8DynamicData* source = m_dynamicData.At(i)) hr = out->AddCopy(*source);
    return hr;
}

HRESULT CQ7Panel::GetDynamicImageCount(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_dynamicImages.Count();
    return S_OK;
}

HRESULT CQ7Panel::GetPageIDs(std::vector<std::int32_t>* out) const
{
    if (!out) return S_FALSE;
    out->clear();
    // Slots can be empty, so the ids come out in slot order without gaps, and an id's position in
    // the vector is not its slot number.
    for (const auto& page : m_idLists.Pages().slots)
        if (page) out->push_back(page->ID());
    // S_FALSE comes back with or without a vector, so callers have to go by the vector's contents,
    // not the result.
    return S_FALSE;
}

HRESULT CQ7Panel::GetPopupPageIDs(std::vector<std::int32_t>* out) const
{
    if (!out) return S_FALSE;
    out->clear();
    // Works like GetPageIDs, including its constant S_FALSE, but walks the popup table.
    for (const auto& popup : m_idLists.Popups().slots)
        if (popup) out->push_back(popup->ID());
    return S_FALSE;
}
