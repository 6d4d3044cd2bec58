/*
 * Fills a list row with one half of each paired dictionary name, picked by the orientation of the
 * target button. SetTarget stores the button and descriptor and calls RebuildEntries, which reads
 * the orientation through the document manager, passes it to SetOrientation and then replaces the
 * entries.
 */
#include "ui/properties/rows/CWeightingPropertyItem.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

namespace Ravlin5 {

CWeightingPropertyItem::CWeightingPropertyItem(const std::string& name, int style, VARTYPE type,
                                               std::uint32_t propertyId)
    : CListPropertyItem(name, style, type, propertyId)
{
}

CWeightingPropertyItem::~CWeightingPropertyItem() = default;

const CQ7DocManager* CWeightingPropertyItem::Manager() const
{
    return m_docManager ? m_docManager : CQ7DocManager::GetInstance();
}

HRESULT CWeightingPropertyItem::SetTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                          const PROPERTYDESCRIPTOR* descriptor)
{
    if (!Manager()) return E_POINTER;
    if (panelId <= 0 || pageId <= 0 || buttonId <= 0 || !descriptor) return E_INVALIDARG;
    m_panelId = panelId;
    m_pageId = pageId;
    m_buttonId = buttonId;
    // Only the pointer is kept, so the descriptor must outlive its use here. The target stays set
    // even if the rebuild fails.
    m_descriptor = descriptor;
    return RebuildEntries();
}

// Stores the number only; the entries keep their captions until RebuildEntries runs.
HRESULT CWeightingPropertyItem::SetOrientation(std::int32_t orientation)
{
    if (orientation < 0 || orientation > 1) return E_INVALIDARG;
    if (orientation == m_orientation) return S_FALSE;
    m_orientation = orientation;
    return S_OK;
}

HRESULT CWeightingPropertyItem::RebuildEntries()
{
    if (!m_descriptor) return E_POINTER;
    const CQ7DocManager* manager = Manager();
    if (!manager) return E_POINTER;
    VARIANT orientation;
    const HRESULT hr =
        manager->GetProperty(kPropButtonOrientation, &orientation, m_panelId, m_pageId, m_buttonId, 0, -1, 0);
    if (hr != S_OK) return hr;
    if (orientation.vt() == VT_I2 && SetOrientation(orientation.iVal()) == E_INVALIDARG) return E_INVALIDARG;
    // The current value is chosen again among the new entries.
    const VARIANT value = GetValue();
    // The old entries go only after the orientation has been read and accepted, so earlier
    // failures leave the list intact.
    RemoveAllEntries();
    const auto type = static_cast<VARTYPE>(m_descriptor->valueType & 0xFFFF);
    for (const PROPERTYENUMENTRY* e = m_descriptor->enumeration; e && e->name; ++e) {
        if (e->hidden) continue;
        VARIANT entryValue = VARIANT::I4(e->value);
        if (const HRESULT c = VariantChangeType(&entryValue, &entryValue, 0, type); c != S_OK) return c;
        const std::string name = e->name;
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos) continue;
        // For "left/top" the slash is at 4, so orientation 0 gives "left" and 1 gives "top".
        AddEntry(m_orientation == 0 ? name.substr(0, slash) : name.substr(slash + 1), entryValue, 0);
    }
    if (!value.IsEmpty()) {
        VARIANT again(value);
        // Notification is off because choosing the same value again is no edit.
        SetValue(again, false, true);
    }
    return S_OK;
}

}  // namespace Ravlin5
