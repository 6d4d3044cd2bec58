#include "support-libs/fggraphics/FGInstalledFonts.h"

#include "model/hosts/IQ7PanelDocHost.h"
#include "support-libs/fggraphics/CFGFontCatalogue.h"

HRESULT AddInstalledFontsToDocManager(IQ7PanelDocHost* host)
{
    if (host == nullptr) return E_INVALIDARG;
    CFGFontCatalogue catalogue;
    const HRESULT loaded = catalogue.LoadInstalledFonts();
    if (loaded != S_OK) return loaded;
    host->AddSystemFonts(catalogue.Records());
    return S_OK;
}
