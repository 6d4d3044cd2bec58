/*
 * Palette queries become calls on the document manager's generic getter.
 */
#include "model/docmanager/CDocManagerPaletteSource.h"

#include "model/docmanager/CQ7DocManager.h"

CDocManagerPaletteSource::CDocManagerPaletteSource(const CQ7DocManager& manager) : m_manager(manager) {}

CDocManagerPaletteSource::~CDocManagerPaletteSource()
{
    // A source registered later in this one's place stays registered.
    if (GetPaletteColorSource() == this) SetPaletteColorSource(nullptr);
}

HRESULT CDocManagerPaletteSource::GetPanelProperty(std::int32_t panelId, std::int32_t propertyId,
                                                   std::int32_t entryKey, VARIANT* out)
{
    // Zero page, button, state and bitmap arguments leave panel and palette key as the address.
    return m_manager.GetProperty(propertyId, out, panelId, 0, 0, 0, entryKey, 0);
}
