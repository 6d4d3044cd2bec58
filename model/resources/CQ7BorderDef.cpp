/*
 * Holds one border definition, filled property by property through SetProperty and read back
 * through getters that write to a VARIANT. The base file name is the source of the sixteen piece
 * names: SetBaseFile derives them at once, and GetPieceFile later combines the wanted one with the
 * image folder fixed at construction. The fill insets have no VARIANT getter and are read through
 * the 16-bit accessors.
 */
#include "model/resources/CQ7BorderDef.h"

#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/resources/Q7ResourceGetters.h"
#include "model/resources/SystemGraphicsPaths.h"

namespace {

// Indexed by Piece, so the order must follow the enum: TopLeft is 0 and finds "_tl.png", Top is 8
// and finds "_t.png". The array takes its size from PieceCount, so a piece added to the enum
// without a suffix here would compile and leave a null pointer for SetBaseFile to append.
constexpr const char* kPieceSuffixes[CQ7BorderDef::PieceCount] = {
    "_tl.png", "_tl_alpha.png", "_tr.png", "_tr_alpha.png", "_bl.png", "_bl_alpha.png", "_br.png", "_br_alpha.png",
    "_t.png",  "_t_alpha.png",  "_l.png",  "_l_alpha.png",  "_b.png",  "_b_alpha.png",  "_r.png",  "_r_alpha.png",
};

}  // namespace

// The two parts are joined as they are; a separator between them has to come from the argument or
// from kBorders.
CQ7BorderDef::CQ7BorderDef(const std::string& supportFilesFolder)
    : m_imageFolder(supportFilesFolder + SystemGraphicsPath::kBorders)
{
}

HRESULT CQ7BorderDef::GetName(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_defName); }
HRESULT CQ7BorderDef::GetIsMultiColor(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetBool(out, mode, m_multiColor, true);
}
HRESULT CQ7BorderDef::GetTextTop(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_textTop); }
HRESULT CQ7BorderDef::GetTextLeft(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_textLeft); }
HRESULT CQ7BorderDef::GetTextBottom(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_textBottom); }
HRESULT CQ7BorderDef::GetTextRight(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_textRight); }
HRESULT CQ7BorderDef::GetIdealHeight(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_idealHeight); }
HRESULT CQ7BorderDef::GetIdealWidth(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_idealWidth); }
HRESULT CQ7BorderDef::GetMinHeight(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_minHeight); }
HRESULT CQ7BorderDef::GetMinWidth(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_minWidth); }
HRESULT CQ7BorderDef::GetIncHeight(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_incHeight); }
HRESULT CQ7BorderDef::GetIncWidth(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_incWidth); }

HRESULT CQ7BorderDef::GetPieceFile(Piece piece, VARIANT* out, std::int32_t mode) const
{
    // Piece is a plain enum that may carry any number, and PieceCount itself is no piece, so the
    // index is checked before it reaches the array.
    if (piece < 0 || piece >= PieceCount) return E_INVALIDARG;
    return ResourceGetImageFile(out, mode, m_imageFolder, m_pieces[piece]);
}

HRESULT CQ7BorderDef::SetName(const VARIANT& value) { return ResourceSetText(&m_defName, value); }
HRESULT CQ7BorderDef::SetIsMultiColor(const VARIANT& value) { return ResourceSetFlag(&m_multiColor, value); }

// Names the pieces afresh on every successful call. A base name "abc" gives "abc_tl.png" for
// TopLeft and "abc_r_alpha.png" for RightAlpha. When the value is not taken, the result is passed
// on and the old piece names stay, still matching the old base name.
HRESULT CQ7BorderDef::SetBaseFile(const VARIANT& value)
{
    HRESULT hr = ResourceSetText(&m_baseFile, value);
    if (hr != S_OK) return hr;
    for (std::int32_t i = 0; i < PieceCount; ++i) m_pieces[i] = m_baseFile + kPieceSuffixes[i];
    return S_OK;
}

HRESULT CQ7BorderDef::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropBorderName: return SetName(value);
    case kPropBorderBaseFileName: return SetBaseFile(value);
    case kPropBorderIsMultiColor: return SetIsMultiColor(value);
    case kPropBorderFillTop: return ResourceSetNumber(&m_fillTop, value);
    case kPropBorderFillLeft: return ResourceSetNumber(&m_fillLeft, value);
    case kPropBorderFillBottom: return ResourceSetNumber(&m_fillBottom, value);
    case kPropBorderFillRight: return ResourceSetNumber(&m_fillRight, value);
    case kPropBorderTextTop: return ResourceSetNumber(&m_textTop, value);
    case kPropBorderTextLeft: return ResourceSetNumber(&m_textLeft, value);
    case kPropBorderTextBottom: return ResourceSetNumber(&m_textBottom, value);
    case kPropBorderTextRight: return ResourceSetNumber(&m_textRight, value);
    case kPropBorderMinHeight: return ResourceSetNumber(&m_minHeight, value);
    case kPropBorderMinWidth: return ResourceSetNumber(&m_minWidth, value);
    case kPropBorderIdealHeight: return ResourceSetNumber(&m_idealHeight, value);
    case kPropBorderIdealWidth: return ResourceSetNumber(&m_idealWidth, value);
    case kPropBorderIncHeight: return ResourceSetNumber(&m_incHeight, value);
    case kPropBorderIncWidth: return ResourceSetNumber(&m_incWidth, value);
    // S_FALSE is also the answer of the setters to a value of the wrong type, so a caller cannot
    // tell an unknown id from a refused value by the result. SUCCEEDED is true for both.
    default: return S_FALSE;
    }
}

std::string BorderDefinitionName(const std::string& name)
{
    return TextCompare::EqualsNoCase(name, "Line Single") ? std::string("Single Line") : name;
}
