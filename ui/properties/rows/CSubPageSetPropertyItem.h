// The button's "Sub-Page Set" row: "none" (0) and the panel's sub-page sets
// by name in ascending id; the value is the set's id.
#pragma once

#include "ui/properties/rows/CListPropertyItem.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CQ7DocManager;

namespace Ravlin5 {

class CSubPageSetPropertyItem : public CListPropertyItem {
public:
    static constexpr const char* kNoneText = "none";

    CSubPageSetPropertyItem(const std::string& name, int style, VARTYPE type, std::uint32_t propertyId);

    void SetDocManager(CQ7DocManager* documents) { m_documents = documents; }
    // E_POINTER for null, E_INVALIDARG for a panel id below 1; the entries
    // are read anew.
    HRESULT SetPanel(const std::int32_t* panelId);
    // The entries again ("none" first); with reload the sets are read anew.
    HRESULT Rebuild(bool reload);

private:
    CQ7DocManager* m_documents = nullptr;
    std::int32_t m_panelId = 0;
    std::vector<std::pair<std::int32_t, std::string>> m_sets;
};

}  // namespace Ravlin5
