/*
 * Holds one stock cursor that is filled field by field, mostly through SetProperty, and read back
 * through getters that write into a VARIANT. The helpers shared by the resource definitions do the
 * conversion both ways. The image and mask names are not set directly but follow from the base
 * name, and the getters combine them with the folder fixed at construction.
 */
#include "model/resources/CQ7CursorDef.h"

#include "model/core/PropertyIds.h"
#include "model/resources/Q7ResourceGetters.h"
#include "model/resources/SystemGraphicsPaths.h"

// The cursors subfolder is appended as it stands, without a separator being added here.
CQ7CursorDef::CQ7CursorDef(const std::string& supportFilesFolder)
    : m_imageFolder(supportFilesFolder + SystemGraphicsPath::kCursors)
{
}

HRESULT CQ7CursorDef::GetName(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_defName); }
HRESULT CQ7CursorDef::GetNumber(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_number); }
HRESULT CQ7CursorDef::GetIsMultiColor(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetBool(out, mode, m_multiColor, true);
}
HRESULT CQ7CursorDef::GetImageFile(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetImageFile(out, mode, m_imageFolder, m_imageFile);
}
HRESULT CQ7CursorDef::GetAlphaFile(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetImageFile(out, mode, m_imageFolder, m_alphaFile);
}

HRESULT CQ7CursorDef::SetName(const VARIANT& value) { return ResourceSetText(&m_defName, value); }
HRESULT CQ7CursorDef::SetIsMultiColor(const VARIANT& value) { return ResourceSetFlag(&m_multiColor, value); }
HRESULT CQ7CursorDef::SetNumber(const VARIANT& value) { return ResourceSetNumber(&m_number, value); }

// The base name "arrow" gives "arrow.png" and "arrow_alpha.png". A value refused by the text
// setter returns early, so the two file names keep matching the last accepted base name.
HRESULT CQ7CursorDef::SetBaseFile(const VARIANT& value)
{
    HRESULT hr = ResourceSetText(&m_baseFile, value);
    if (hr != S_OK) return hr;
    m_imageFile = m_baseFile + ".png";
    m_alphaFile = m_baseFile + "_alpha.png";
    return S_OK;
}

HRESULT CQ7CursorDef::AddQ6Equivalent(const VARIANT& value)
{
    // The lambda is the range check that the shared helper applies to the numbers it is given.
    return ResourceAddQ6Equivalent(&m_q6Equivalents, value, [](std::int16_t n) { return n == 0 || n == 1; });
}

HRESULT CQ7CursorDef::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropCursorName: return SetName(value);
    case kPropCursorBaseFileName: return SetBaseFile(value);
    case kPropCursorNumber: return SetNumber(value);
    case kPropCursorIsMultiColor: return SetIsMultiColor(value);
    // Cursors have no id of their own for this field; they use the one named for the border
    // styles.
    case kPropBorderStyleQ6EquivalentBorder: return AddQ6Equivalent(value);
    default: return S_FALSE;
    }
}
