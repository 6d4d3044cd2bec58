// The panel's popup groups: creation with unique names and numbers, lookup,
// copies for the lists of the user interface, removal and member renames.
#include "model/panel/CQ7Panel.h"

#include "model/core/TextCompare.h"

#include <new>

namespace {

bool IsGroupName(const VARIANT& name) { return name.vt() == VT_BSTR && !name.bstrVal().empty(); }

}  // namespace

HRESULT CQ7Panel::CheckPopupGroupName(const VARIANT& name) const
{
    if (name.vt() != VT_BSTR) return S_OK;
    for (const auto& group : m_popupGroups)
        if (TextCompare::EqualsNoCase(group->GroupName(), name.bstrVal())) return CQ7PopupGroup::kNameNotUnique;
    return S_OK;
}

HRESULT CQ7Panel::CreatePopupGroup(const VARIANT& name)
{
    if (!IsGroupName(name)) return E_INVALIDARG;
    const HRESULT check = CheckPopupGroupName(name);
    if (check != S_OK) return check;
    std::unique_ptr<CQ7PopupGroup> group;
    try {
        group = std::make_unique<CQ7PopupGroup>(name.bstrVal());
        // Room first, so that a failed append leaves the groups as they were.
        m_popupGroups.reserve(m_popupGroups.size() + 1);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const HRESULT numbered = AssignPopupGroupNumber(group.get());
    if (numbered != S_OK) return numbered;
    ++m_popupGroupCount;
    m_popupGroups.push_back(std::move(group));
    return S_OK;
}

HRESULT CQ7Panel::AssignPopupGroupNumber(CQ7PopupGroup* group)
{
    if (!group) return E_INVALIDARG;
    // Numbers stay small (a few groups per panel): walk again after each clash.
    std::int32_t number = 1;
    for (std::size_t i = 0; i < m_popupGroups.size();) {
        if (m_popupGroups[i].get() != group && m_popupGroups[i]->GroupNumber() == number) {
            ++number;
            i = 0;
            continue;
        }
        ++i;
    }
    return group->SetGroupNumber(number);
}

HRESULT CQ7Panel::FindPopupGroup(const VARIANT& name, CQ7PopupGroup** out) const
{
    if (!out || !IsGroupName(name)) return S_FALSE;
    for (const auto& group : m_popupGroups) {
        if (!TextCompare::EqualsNoCase(group->GroupName(), name.bstrVal())) continue;
        *out = group.get();
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7Panel::GetPopupGroups(std::vector<CQ7PopupGroup>* out) const
{
    if (!out) return E_INVALIDARG;
    if (m_popupGroups.empty()) return S_FALSE;
    std::vector<CQ7PopupGroup> copies;
    try {
        copies.reserve(m_popupGroups.size());
        for (const auto& group : m_popupGroups) copies.push_back(*group);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *out = std::move(copies);
    return S_OK;
}

HRESULT CQ7Panel::RemovePopupGroup(const CQ7PopupGroup* group)
{
    if (!group) return E_INVALIDARG;
    for (auto it = m_popupGroups.begin(); it != m_popupGroups.end(); ++it) {
        if (!(*it)->IsSameGroup(*group)) continue;
        // The given group may be this one: nothing of it is used afterwards.
        m_popupGroups.erase(it);
        --m_popupGroupCount;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7Panel::RenamePopupGroupMember(const std::string& oldName, const std::string& newName)
{
    for (const auto& group : m_popupGroups) group->RenameMember(oldName, newName);
    return S_FALSE;
}

void CQ7Panel::ReleasePopupGroups()
{
    const std::int32_t groups = static_cast<std::int32_t>(m_popupGroups.size());
    for (std::int32_t i = 0; i < groups; ++i) {
        NotifyProgress(i, groups, 80, 100, "Releasing Popup Groups...");
        m_popupGroups[i].reset();
        --m_popupGroupCount;
    }
    m_popupGroups.clear();
    m_popupGroups.shrink_to_fit();
}
