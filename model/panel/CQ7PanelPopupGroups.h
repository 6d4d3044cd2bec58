// The panel's popup groups, kept in creation order; names are unique, letter
// case ignored, and each group has the lowest number from 1 that no other
// group holds. The panel's popup-group methods forward here.
#pragma once

#include "model/panel/CQ7PopupGroup.h"
#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQ7PanelPopupGroups {
public:
    HRESULT CreatePopupGroup(const VARIANT& name);
    HRESULT FindPopupGroup(const VARIANT& name, CQ7PopupGroup** out) const;
    HRESULT GetPopupGroups(std::vector<CQ7PopupGroup>* out) const;
    HRESULT RemovePopupGroup(const CQ7PopupGroup* group);
    HRESULT RenamePopupGroupMember(const std::string& oldName, const std::string& newName);
    HRESULT AssignPopupGroupNumber(CQ7PopupGroup* group);
    HRESULT CheckPopupGroupName(const VARIANT& name) const;
    std::int32_t Count() const { return m_count; }
    // On close: deletes every group in turn, reporting (index, count) before each.
    void Release(const std::function<void(std::int32_t, std::int32_t)>& progress);

private:
    std::int32_t m_count = 0;
    std::vector<std::unique_ptr<CQ7PopupGroup>> m_groups;
};
