// What event actions need of the document manager that holds their panel:
// its generic property getter (page and button names) and its paste
// controls. The document manager implements it.
#pragma once

#include "model/hosts/PasteControl.h"
#include "platform/Variant.h"

#include <cstdint>

namespace Q8DataModel {

class IQ8ActionDocManager {
public:
    virtual ~IQ8ActionDocManager() = default;
    // The current value of a property of the addressed object (page ids
    // below 502, popup pages 502 to 1001); 0 on success, non-zero when the
    // object or property does not exist.
    virtual HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                                std::int32_t buttonId, std::int32_t stateNumber, std::int32_t paletteIndex,
                                std::int32_t entryIndex) = 0;
    virtual VARIANT_BOOL GetPasteControl(PasteControl control) const = 0;
};

}  // namespace Q8DataModel
