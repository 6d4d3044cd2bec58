/*
 * Appends the family's member names in stored order, removing no duplicates.
 */
#include "model/resources/CQ7EffectFamily.h"

CQ7EffectFamily::~CQ7EffectFamily() = default;

HRESULT CQ7EffectFamily::GetMembers(std::vector<std::string>* out) const
{
    if (!out) return E_INVALIDARG;
    out->insert(out->end(), m_members.begin(), m_members.end());
    return S_FALSE;
}
