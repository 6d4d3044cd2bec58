#include "model/resources/CQ7SliderDef.h"

#include "model/core/PropertyIds.h"
#include "model/resources/Q7ResourceGetters.h"
#include "model/resources/SystemGraphicsPaths.h"

namespace {

constexpr const char* kPieceSuffixes[CQ7SliderDef::PieceCount] = {
    "_t.png", "_t_alpha.png", "_l.png", "_l_alpha.png", "_b.png", "_b_alpha.png",
    "_r.png", "_r_alpha.png", "_h.png", "_h_alpha.png", "_v.png", "_v_alpha.png",
};

}  // namespace

CQ7SliderDef::CQ7SliderDef(const std::string& supportFilesFolder)
    : m_imageFolder(supportFilesFolder + SystemGraphicsPath::kSliders)
{
}

HRESULT CQ7SliderDef::GetName(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_defName); }
HRESULT CQ7SliderDef::GetNumber(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_number); }
HRESULT CQ7SliderDef::GetIsMultiColor(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetBool(out, mode, m_multiColor, true);
}
HRESULT CQ7SliderDef::GetMinSize(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_minSize); }
HRESULT CQ7SliderDef::GetIncRepeat(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_incRepeat); }
HRESULT CQ7SliderDef::GetFixedSize(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_fixedSize); }

HRESULT CQ7SliderDef::GetPieceFile(Piece piece, VARIANT* out, std::int32_t mode) const
{
    if (piece < 0 || piece >= PieceCount) return E_INVALIDARG;
    return ResourceGetImageFile(out, mode, m_imageFolder, m_pieces[piece]);
}

HRESULT CQ7SliderDef::SetName(const VARIANT& value) { return ResourceSetText(&m_defName, value); }
HRESULT CQ7SliderDef::SetIsMultiColor(const VARIANT& value) { return ResourceSetFlag(&m_multiColor, value); }

HRESULT CQ7SliderDef::SetBaseFile(const VARIANT& value)
{
    HRESULT hr = ResourceSetText(&m_baseFile, value);
    if (hr != S_OK) return hr;
    for (std::int32_t i = 0; i < PieceCount; ++i) m_pieces[i] = m_baseFile + kPieceSuffixes[i];
    return S_OK;
}

HRESULT CQ7SliderDef::AddQ6Equivalent(const VARIANT& value)
{
    return ResourceAddQ6Equivalent(&m_q6Equivalents, value, [](std::int16_t n) { return n == 1; });
}

HRESULT CQ7SliderDef::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropSliderName: return SetName(value);
    case kPropSliderBaseFileName: return SetBaseFile(value);
    case kPropSliderIsMultiColor: return SetIsMultiColor(value);
    case kPropSliderNumber: return ResourceSetNumber(&m_number, value);
    case kPropSliderMinSize: return ResourceSetNumber(&m_minSize, value);
    case kPropSliderIncRepeat: return ResourceSetNumber(&m_incRepeat, value);
    case kPropSliderFixedSize: return ResourceSetNumber(&m_fixedSize, value);
    case kPropBorderStyleQ6EquivalentBorder: return AddQ6Equivalent(value);
    default: return S_FALSE;
    }
}
