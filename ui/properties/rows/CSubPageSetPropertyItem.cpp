/*
 * Fills a list row with a panel's sub-page sets, each entry carrying the set's id. SetPanel stores
 * the panel and has Rebuild read the sets into m_sets; without reload, Rebuild makes the entries
 * from that copy. SetDocManager must come before SetPanel, as a reload without a manager fails.
 */
#include "ui/properties/rows/CSubPageSetPropertyItem.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include <algorithm>

namespace Ravlin5 {

CSubPageSetPropertyItem::CSubPageSetPropertyItem(const std::string& name, int style, VARTYPE type,
                                                 std::uint32_t propertyId)
    : CListPropertyItem(name, style, type, propertyId)
{
    SetSortMode(kByValue);
}

HRESULT CSubPageSetPropertyItem::SetPanel(const std::int32_t* panelId)
{
    if (panelId == nullptr) return E_POINTER;
    if (*panelId < 1) return E_INVALIDARG;
    m_panelId = *panelId;
    return Rebuild(true);
}

HRESULT CSubPageSetPropertyItem::Rebuild(bool reload)
{
    RemoveAllEntries();
    if (reload) {
        m_sets.clear();
        // Entries and sets are already cleared here, so this failure leaves the list without even
        // "none".
        if (m_panelId < 1 || m_documents == nullptr) return E_FAIL;
        std::int32_t count = 0;
        if (m_documents->GetSubPageSetCount(m_panelId, &count) == S_OK) {
            for (std::int32_t i = 0; i < count; ++i) {
                std::int32_t id = 0;
                VARIANT name;
                // A failed read ends the loop; the sets read so far are still offered.
                if (m_documents->GetSubPageSetIdByIndex(m_panelId, i, &id) != S_OK ||
                    m_documents->GetSubPageSetProperty(m_panelId, id, kPropSubPageSetName, &name) != S_OK)
                    break;
                m_sets.emplace_back(id, name.vt() == VT_BSTR ? name.bstrVal() : std::string());
            }
        }
        // Pairs compare by id first, so (3, "B") comes before (7, "A").
        std::sort(m_sets.begin(), m_sets.end());
    }
    AddEntry(kNoneText, VARIANT::I4(0), 0);
    for (const auto& [id, name] : m_sets) {
        VARIANT value = VARIANT::I4(id);
        if (VariantChangeType(&value, &value, 0, GetValueType()) != S_OK) break;
        AddEntry(name, value, 0);
    }
    return S_OK;
}

}  // namespace Ravlin5
