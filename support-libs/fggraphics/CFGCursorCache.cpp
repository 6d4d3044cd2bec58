#include "support-libs/fggraphics/CFGCursorCache.h"

HRESULT CFGCursorCache::LoadDefinitions(CFGDefinitionSource* docManager)
{
    if (docManager == nullptr)
        return E_INVALIDARG;
    CFGDefinitionSource::DefinitionList list;
    const HRESULT hr = docManager->GetCursorDefs(list);
    if (FAILED(hr))
        return hr;
    return Fill(list, "FGCursorCache", 147, "ERROR: Getting cursorname from cursordef\n");
}
