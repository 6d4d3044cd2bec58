// The panel's popup-group methods forward to its popup groups
// (CQ7PanelPopupGroups).
#include "model/panel/CQ7Panel.h"

HRESULT CQ7Panel::CheckPopupGroupName(const VARIANT& name) const { return m_popupGroups.CheckPopupGroupName(name); }
HRESULT CQ7Panel::CreatePopupGroup(const VARIANT& name) { return m_popupGroups.CreatePopupGroup(name); }
HRESULT CQ7Panel::AssignPopupGroupNumber(CQ7PopupGroup* group) { return m_popupGroups.AssignPopupGroupNumber(group); }
HRESULT CQ7Panel::FindPopupGroup(const VARIANT& name, CQ7PopupGroup** out) const
{
    return m_popupGroups.FindPopupGroup(name, out);
}
HRESULT CQ7Panel::GetPopupGroups(std::vector<CQ7PopupGroup>* out) const { return m_popupGroups.GetPopupGroups(out); }
HRESULT CQ7Panel::RemovePopupGroup(const CQ7PopupGroup* group)
{
    if (!group) return E_INVALIDARG;
    // The hide-popup-group actions that name it go with it.
    CQ7PopupGroup* own = nullptr;
    const std::string name = group->GroupName();
    if (FindPopupGroup(VARIANT::Bstr(name), &own) == S_OK && own->IsSameGroup(*group)) DeletePopupGroupActions(name);
    return m_popupGroups.RemovePopupGroup(group);
}
HRESULT CQ7Panel::RenamePopupGroupMember(const std::string& oldName, const std::string& newName)
{
    return m_popupGroups.RenamePopupGroupMember(oldName, newName);
}

void CQ7Panel::ReleasePopupGroups()
{
    m_popupGroups.Release([this](std::int32_t i, std::int32_t groups) {
        NotifyProgress(i, groups, 80, 100, "Releasing Popup Groups...");
    });
}
