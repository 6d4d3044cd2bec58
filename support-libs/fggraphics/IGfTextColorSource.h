// What the text renderer reads of a render-side button state: its text
// colour and its text-effect colour, as the state's own getters report them
// (a 32-bit integer 0xAARRGGBB; anything else counts as 0). The button
// state implements it.
#pragma once

#include "platform/Variant.h"

class IGfTextColorSource {
public:
    virtual ~IGfTextColorSource() = default;
    virtual HRESULT GetTextColor(VARIANT* out) const = 0;
    virtual HRESULT GetTextEffectColor(VARIANT* out) const = 0;
};
