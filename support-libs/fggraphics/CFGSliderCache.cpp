/*
 * Lists the slider definitions of a source and fills the cache from them; a failed listing returns
 * before the fill.
 */
#include "support-libs/fggraphics/CFGSliderCache.h"

HRESULT CFGSliderCache::LoadDefinitions(CFGDefinitionSource* docManager)
{
    if (docManager == nullptr)
        return E_INVALIDARG;
    CFGDefinitionSource::DefinitionList list;
    const HRESULT hr = docManager->GetSliderDefs(list);
    if (FAILED(hr))
        return hr;
    return Fill(list, "FGSliderCache", 147, "ERROR: Getting Slidername from Sliderdef\n");
}
