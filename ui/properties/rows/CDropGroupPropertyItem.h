// The draggable button's "Drop Group" row: "none" (an empty name) and the
// panel's drop-target groups by name in ascending id; the value is the
// group's name.
#pragma once

#include "ui/properties/rows/CListPropertyItem.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CQ7DocManager;

namespace Ravlin5 {

class CDropGroupPropertyItem : public CListPropertyItem {
public:
    static constexpr const char* kNoneText = "none";

    CDropGroupPropertyItem(std::int32_t panelId, const std::string& name, int style, VARTYPE type,
                           std::uint32_t propertyId, CQ7DocManager* documents);

    // The entries again ("none" first); with reload the groups are read anew
    // (E_FAIL without a panel or document manager).
    HRESULT Rebuild(bool reload);

private:
    CQ7DocManager* m_documents;
    std::int32_t m_panelId;
    std::vector<std::pair<std::int32_t, std::string>> m_groups;
};

}  // namespace Ravlin5
