// The panel's popup groups: creation with unique names and numbers, lookup,
// copies for the lists of the user interface, removal and member renames.
#include "model/panel/CQ7PanelPopupGroups.h"

#include "model/core/TextCompare.h"

#include <new>

namespace {

bool IsGroupName(const VARIANT& name) { return name.vt() == VT_BSTR && !name.bstrVal().empty(); }

}  // namespace

HRESULT CQ7PanelPopupGroups::CheckPopupGroupName(const VARIANT& name) const
{
    if (name.vt() != VT_BSTR) return S_OK;
    for (const auto& group : m_groups)
        if (TextCompare::EqualsNoCase(group->GroupName(), name.bstrVal())) return CQ7PopupGroup::kNameNotUnique;
    return S_OK;
}

HRESULT CQ7PanelPopupGroups::CreatePopupGroup(const VARIANT& name)
{
    if (!IsGroupName(name)) return E_INVALIDARG;
    const HRESULT check = CheckPopupGroupName(name);
    if (check != S_OK) return check;
    std::unique_ptr<CQ7PopupGroup> group;
    try {
        group = std::make_unique<CQ7PopupGroup>(name.bstrVal());
        // Room first, so that a failed append leaves the groups as they were.
        m_groups.reserve(m_groups.size() + 1);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const HRESULT numbered = AssignPopupGroupNumber(group.get());
    if (numbered != S_OK) return numbered;
    ++m_count;
    m_groups.push_back(std::move(group));
    return S_OK;
}

HRESULT CQ7PanelPopupGroups::AssignPopupGroupNumber(CQ7PopupGroup* group)
{
    if (!group) return E_INVALIDARG;
    // Numbers stay small (a few groups per panel): walk again after each clash.
    std::int32_t number = 1;
    for (std::size_t i = 0; i < m_groups.size();) {
        if (m_groups[i].get() != group && m_groups[i]->GroupNumber() == number) {
            ++number;
            i = 0;
            continue;
        }
        ++i;
    }
    return group->SetGroupNumber(number);
}

HRESULT CQ7PanelPopupGroups::FindPopupGroup(const VARIANT& name, CQ7PopupGroup** out) const
{
    if (!out || !IsGroupName(name)) return S_FALSE;
    for (const auto& group : m_groups) {
        if (!TextCompare::EqualsNoCase(group->GroupName(), name.bstrVal())) continue;
        *out = group.get();
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PanelPopupGroups::GetPopupGroups(std::vector<CQ7PopupGroup>* out) const
{
    if (!out) return E_INVALIDARG;
    if (m_groups.empty()) return S_FALSE;
    std::vector<CQ7PopupGroup> copies;
    try {
        copies.reserve(m_groups.size());
        for (const auto& group : m_groups) copies.push_back(*group);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *out = std::move(copies);
    return S_OK;
}

HRESULT CQ7PanelPopupGroups::RemovePopupGroup(const CQ7PopupGroup* group)
{
    if (!group) return E_INVALIDARG;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (!(*it)->IsSameGroup(*group)) continue;
        // The given group may be this one: nothing of it is used afterwards.
        m_groups.erase(it);
        --m_count;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PanelPopupGroups::RenamePopupGroupMember(const std::string& oldName, const std::string& newName)
{
    for (const auto& group : m_groups) group->RenameMember(oldName, newName);
    return S_FALSE;
}

void CQ7PanelPopupGroups::Release(const std::function<void(std::int32_t, std::int32_t)>& progress)
{
    const std::int32_t groups = static_cast<std::int32_t>(m_groups.size());
    for (std::int32_t i = 0; i < groups; ++i) {
        progress(i, groups);
        m_groups[i].reset();
        --m_count;
    }
    m_groups.clear();
    m_groups.shrink_to_fit();
}
