// The document manager as the renderer's panel access uses it: property
// reads of open panels, panel types and sub-page sets, dynamic images, the
// support-files folder and the system text effects. The model implements it
// (an adapter registered at start-up); tests give a double.
#pragma once

#include "platform/Variant.h"
#include "support-libs/fggraphics/GfEffectDefinition.h"

#include <cstdint>
#include <string>

class CFGDocManager {
public:
    virtual ~CFGDocManager() = default;

    // The current value of a property of the addressed object: 0 and the value,
    // non-zero when the panel or property does not exist.
    virtual HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                                std::int32_t buttonId, std::int32_t stateNumber, std::int32_t paletteIndex,
                                std::int32_t entryIndex) = 0;

    // A property of the panel-type record of that name.
    virtual HRESULT GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out, const std::string& panelType) = 0;

    // "Sub-Page Set Width" (0x3104) or "Sub-Page Set Height" (0x3105) of a set, VT_I2.
    virtual HRESULT GetSubPageSetProperty(std::int32_t panelId, std::int32_t setId, std::int32_t propertyId,
                                          VARIANT* out) = 0;
    // The number of sub-pages of a set, VT_I2.
    virtual HRESULT GetSubPageSetItemCount(std::int32_t panelId, std::int32_t setId, VARIANT* out) = 0;

    // The local cache file name (BSTR, empty when nothing was fetched yet) of
    // the panel's dynamic image of that name; a failure code when there is none.
    virtual HRESULT GetDynamicImageLocalFileName(std::int32_t panelId, const std::string& name, VARIANT* out) = 0;

    // The support-files folder (BSTR, ending in a separator).
    virtual HRESULT GetSupportFilesPath(VARIANT* out) = 0;

    // The system text effect of a number: E_INVALIDARG outside 1..63, 1 when
    // no definition has it, 0 and the definition (not owned by the caller).
    virtual HRESULT GetEffectDefByNumber(std::int32_t number, const GfEffectDefinition** out) = 0;
};
