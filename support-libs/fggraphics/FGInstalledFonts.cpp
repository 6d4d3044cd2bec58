#include "support-libs/fggraphics/FGInstalledFonts.h"

#include "model/hosts/IQ7PanelDocHost.h"
#include "model/resources/SystemFontCatalogue.h"

HRESULT AddInstalledFontsToDocManager(IQ7PanelDocHost* host)
{
    if (host == nullptr) return E_INVALIDARG;
    // The catalogue reader takes names, weight and italic from the files
    // themselves; a file it cannot read is passed over, the others stay.
    CSystemFontInfoList catalogue;
    ScanSystemFonts(&catalogue, std::string());
    host->AddSystemFonts(catalogue);
    return S_OK;
}
