/*
 * Holds one unowned converter pointer; a later registration replaces it, null clears it.
 */
#include "model/hosts/IPanelTypeConverter.h"

namespace {
IPanelTypeConverter* g_converter = nullptr;
}

void SetPanelTypeConverter(IPanelTypeConverter* converter) { g_converter = converter; }
IPanelTypeConverter* GetPanelTypeConverter() { return g_converter; }
