/*
 * Stores a family's name and its ordered member list from VARIANT values. The order of AddMember
 * calls matters: single texts build the list up, while an array discards what was there before.
 */
#include "model/resources/CQ7DefinitionFamily.h"

#include "model/resources/Q7ResourceGetters.h"

HRESULT CQ7DefinitionFamily::GetName(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetText(out, mode, m_familyName);
}

HRESULT CQ7DefinitionFamily::SetName(const VARIANT& value) { return ResourceSetText(&m_familyName, value); }

HRESULT CQ7DefinitionFamily::AddMember(const VARIANT& value)
{
    if (value.vt() == VT_BSTR) {
        if (!value.bstrVal().empty()) m_members.push_back(value.bstrVal());
        return S_OK;
    }
    // A null array does not get in here, so it returns S_FALSE and the present members survive.
    if (value.vt() == (VT_ARRAY | VT_BSTR) && value.parray()) {
        m_members.clear();
        const SAFEARRAY* array = value.parray();
        for (std::size_t i = 0; i < array->ElementCount(); ++i) {
            const std::string& member = array->At(i).bstrVal();
            // A member of 259 characters is kept, one of 260 is left out without an error.
            if (member.size() <= kMaxMemberLength) m_members.push_back(member);
        }
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7DefinitionFamily::GetMembers(std::vector<std::string>* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_members;
    return m_members.empty() ? S_FALSE : S_OK;
}
