// What the renderer reads of one model definition of the system graphics (a
// border, cursor or slider definition held by the document manager). The
// model implements it; values come as VARIANTs, results as codes.
#pragma once

#include "platform/Variant.h"

#include <cstdint>

class CFGModelDefinition {
public:
    // Text insets of a border definition ("Text Left" ... "Text Bottom").
    enum ETextInset : std::int32_t { TextLeft = 0, TextTop = 1, TextRight = 2, TextBottom = 3 };

    virtual ~CFGModelDefinition() = default;

    // The definition's name as a BSTR.
    virtual HRESULT GetName(VARIANT* out) const = 0;
    // A border's text inset as VT_I4 (cursor and slider definitions have none).
    virtual HRESULT GetTextInset(ETextInset side, VARIANT* out) const = 0;
    // Full path of one piece file as a BSTR. Borders: 16 files, image then
    // alpha file of top-left, top-right, bottom-left, bottom-right, top, left,
    // bottom, right ("_tl.png", "_tl_alpha.png", ...). Sliders: 12 files of
    // h, v, t, l, b, r. Cursors: 2 files, image (".png") and alpha ("_alpha.png").
    virtual HRESULT GetPieceFile(std::int32_t index, VARIANT* out) const = 0;
};
