/*
 * Fills a list row from the document manager's groups, keeping a sorted copy so that the entries
 * can be rebuilt without reading again.
 */
#include "ui/properties/rows/CDropGroupPropertyItem.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include <algorithm>

namespace Ravlin5 {

CDropGroupPropertyItem::CDropGroupPropertyItem(std::int32_t panelId, const std::string& name, int style,
                                               VARTYPE type, std::uint32_t propertyId, CQ7DocManager* documents)
    : CListPropertyItem(name, style, type, propertyId), m_documents(documents), m_panelId(panelId)
{
    // Insertion order keeps "none" on top and the groups in the order Rebuild adds them.
    SetSortMode(kInsertionOrder);
    Rebuild(true);
}

HRESULT CDropGroupPropertyItem::Rebuild(bool reload)
{
    // The old entries go before the checks, so on E_FAIL the list is left empty, without even
    // "none".
    RemoveAllEntries();
    if (reload) {
        m_groups.clear();
        if (m_panelId < 1 || m_documents == nullptr) return E_FAIL;
        std::int32_t count = 0;
        if (m_documents->GetDropGroupCount(m_panelId, &count) == S_OK) {
            for (std::int32_t i = 0; i < count; ++i) {
                std::int32_t id = 0;
                VARIANT name;
                if (m_documents->GetDropGroupIDByIndex(m_panelId, i, &id) != S_OK ||
                    m_documents->GetDropGroupName(m_panelId, id, kPropDropGroupName, &name) != S_OK)
                    break;
                m_groups.emplace_back(id, name.vt() == VT_BSTR ? name.bstrVal() : std::string());
            }
        }
        // Pairs compare by id first: (7, "A") and (2, "B") are listed as "B", "A".
        std::sort(m_groups.begin(), m_groups.end());
    }
    AddEntry(kNoneText, VARIANT::Bstr(""), 0);
    for (const auto& [id, name] : m_groups) {
        VARIANT value = VARIANT::Bstr(name);
        if (VariantChangeType(&value, &value, 0, GetValueType()) != S_OK) break;
        AddEntry(name, value, 0);
    }
    return S_OK;
}

}  // namespace Ravlin5
