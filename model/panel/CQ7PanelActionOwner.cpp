/*
 * Lets the panel own an action container: kind and type are fixed answers, while id and action
 * panel are fetched from the host on each call.
 */
#include "model/panel/CQ7PanelActionOwner.h"

Q8DataModel::Q8ActionOwnerKind CQ7PanelActionOwner::GetActionOwnerKind() const
{
    return Q8DataModel::Q8ActionOwnerKind::Panel;
}

HRESULT CQ7PanelActionOwner::GetID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_panel.GetPanelID();
    return S_OK;
}

HRESULT CQ7PanelActionOwner::GetType(VARIANT*, std::int32_t) const { return S_FALSE; }

Q8DataModel::IQ8ActionPanel* CQ7PanelActionOwner::GetActionPanel() const { return m_panel.GetActionPanel(); }
