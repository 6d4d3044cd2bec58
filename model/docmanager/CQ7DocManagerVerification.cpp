// The document manager's whole-project checks: each finds the panel by its
// id and hands the call on.
#include "model/docmanager/CQ7DocManager.h"

#include "model/panel/CQ7Panel.h"

// A lookup result other than S_OK, S_FALSE included, goes back unchanged, so the panel pointer is
// used only after an exact S_OK.
HRESULT CQ7DocManager::VerifyEventActions(std::int32_t panelId)
{
    CQ7Panel* panel = nullptr;
    const HRESULT hr = FindPanelObject(panelId, &panel);
    return hr != S_OK ? hr : panel->VerifyEventActions();
}

HRESULT CQ7DocManager::RebuildFunctionMaps(std::int32_t panelId)
{
    CQ7Panel* panel = nullptr;
    const HRESULT hr = FindPanelObject(panelId, &panel);
    if (hr != S_OK) return hr;
    const HRESULT result = panel->RebuildFunctionMaps();
    // The panel is marked modified even when the rebuild failed; the rebuild's own result is kept
    // for the caller.
    panel->SetModifiedFlag();
    return result;
}

HRESULT CQ7DocManager::RebuildFontReferences(std::int32_t panelId)
{
    CQ7Panel* panel = nullptr;
    const HRESULT hr = FindPanelObject(panelId, &panel);
    return hr != S_OK ? hr : panel->RebuildFontReferences();
}

HRESULT CQ7DocManager::GetResultLists(std::int32_t panelId, VARIANT* errors, VARIANT* warnings) const
{
    CQ7Panel* panel = nullptr;
    const HRESULT hr = FindPanelObject(panelId, &panel);
    // When the lookup does not give S_OK, neither list is written here.
    return hr != S_OK ? hr : panel->GetResultLists(errors, warnings);
}
