/*
 * Answers kind, id and panel from the page and its services at each call, caching nothing, so a
 * later change of services shows in the next answer.
 */
#include "model/panel/CQ7PageActionOwner.h"

#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"

Q8DataModel::Q8ActionOwnerKind CQ7PageActionOwner::GetActionOwnerKind() const
{
    return m_page.GetHolderKind() == Q7HolderKind::PopupPage ? Q8DataModel::Q8ActionOwnerKind::PopupPage
                                                             : Q8DataModel::Q8ActionOwnerKind::Page;
}

HRESULT CQ7PageActionOwner::GetID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    // A page's holder id is its id.
    *out = m_page.GetHolderID();
    return S_OK;
}

HRESULT CQ7PageActionOwner::GetType(VARIANT*, std::int32_t) const { return S_FALSE; }

Q8DataModel::IQ8ActionPanel* CQ7PageActionOwner::GetActionPanel() const
{
    // Null services mean no panel, so callers must expect a null result.
    return m_services ? m_services->GetActionPanel() : nullptr;
}
