// What the font engine reads of a text-effect definition of the panel
// resources: its number, the 1-based anchor and size of its pixel map, the
// cut-out flag and the pixel map itself (width x height weight bytes, row
// after row). The getters answer like the resource record's own property
// getters: the value as a VARIANT (16-bit numbers, VARIANT_BOOL for the
// flag), mode 0 the current value and mode 1 the default, 1 for a null out.
// The resource side supplies an implementation over its effect records.
#pragma once

#include "platform/Variant.h"

#include <cstdint>

class GfEffectDefinition {
public:
    virtual ~GfEffectDefinition() = default;

    virtual HRESULT GetNumber(VARIANT* out, long mode) const = 0;
    virtual HRESULT GetStartX(VARIANT* out, long mode) const = 0;
    virtual HRESULT GetStartY(VARIANT* out, long mode) const = 0;
    virtual HRESULT GetWidth(VARIANT* out, long mode) const = 0;
    virtual HRESULT GetHeight(VARIANT* out, long mode) const = 0;
    virtual HRESULT GetIsCutout(VARIANT* out, long mode) const = 0;
    // The pixel map, width x height bytes; null when the definition has none.
    virtual const std::uint8_t* GetPixelMap() const = 0;
};
