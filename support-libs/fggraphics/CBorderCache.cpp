/*
 * Gets the border definitions from the source and passes them on to Fill only if the fetch
 * succeeded, otherwise returning its error.
 */
#include "support-libs/fggraphics/CBorderCache.h"

HRESULT CBorderCache::LoadDefinitions(CFGDefinitionSource* docManager)
{
    if (docManager == nullptr)
        return E_INVALIDARG;
    CFGDefinitionSource::DefinitionList list;
    const HRESULT hr = docManager->GetBorderDefs(list);
    if (FAILED(hr))
        return hr;
    return Fill(list, "BorderCache", 111, "ERROR: Getting bordername from borderdef\n");
}
