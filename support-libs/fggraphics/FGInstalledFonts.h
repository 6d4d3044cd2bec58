// Hands the installed TrueType fonts and collections to the document
// manager's installed-font catalogue, so that the model can resolve a font's
// full name to its file. Called once at start-up; the files are those the
// process's fontconfig configuration lists (FONTCONFIG_FILE and the like),
// their names, weight and italic read by the catalogue's own reader.
#pragma once

#include "platform/ResultCodes.h"

class IQ7PanelDocHost;

// S_OK with the records of every file that could be read (none when
// fontconfig cannot be initialised), E_INVALIDARG for a null host.
HRESULT AddInstalledFontsToDocManager(IQ7PanelDocHost* host);
