/*
 * Answers questions about a button's identity by forwarding to the CQ7Button it points to; it
 * keeps no copies, so replies follow the button's present state.
 */
#include "model/button/CQ7ButtonActionOwner.h"

#include "model/button/CQ7Button.h"
#include "model/button/IQ7ButtonPanel.h"

Q8DataModel::Q8ActionOwnerKind CQ7ButtonActionOwner::GetActionOwnerKind() const
{
    return Q8DataModel::Q8ActionOwnerKind::Button;
}

HRESULT CQ7ButtonActionOwner::GetID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_button->ID();
    return S_OK;
}

HRESULT CQ7ButtonActionOwner::GetType(VARIANT* out, std::int32_t mode) const
{
    return m_button->GetType(out, mode);
}

std::int32_t CQ7ButtonActionOwner::GetHolderID() const { return m_button->HolderID(); }

Q8DataModel::IQ8ActionPanel* CQ7ButtonActionOwner::GetActionPanel() const
{
    IQ7ButtonPanel* panel = m_button->GetPanel();
    // A button without a panel answers with a null action panel, so the caller must test the
    // result.
    return panel ? panel->GetActionPanel() : nullptr;
}

std::string CQ7ButtonActionOwner::GetOwnerName() const
{
    std::string name;
    m_button->GetNameText(&name);
    return name;
}
