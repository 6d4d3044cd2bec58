// Hands fontconfig's list of installed scalable fonts to the document
// manager's installed-font catalogue, so that the model can resolve a font's
// full name to its file. Called once at start-up; the listing follows the
// process's fontconfig configuration (FONTCONFIG_FILE and the like).
#pragma once

#include "platform/ResultCodes.h"

class IQ7PanelDocHost;

// S_OK with the records added, E_INVALIDARG for a null host, E_FAIL when
// fontconfig cannot be initialised.
HRESULT AddInstalledFontsToDocManager(IQ7PanelDocHost* host);
