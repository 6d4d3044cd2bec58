/*
 * Maps slider positions directly to a list of resolutions copied from a panel type record.
 * LoadResolutions removes the ones not to be shown and fits the slider range to what is left, so
 * position and list index are the same number. The size, text, extension and search methods all go
 * through ResolutionAt for the bounds check.
 */
#include "ui/common/controls/CResolutionSlider.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Ravlin5 {

namespace {
// The sizes must be compared first, because std::equal runs over the length of a and would read
// past a shorter b. The casts are needed since tolower is undefined for negative char values.
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Unlike a plain conversion to 0, the result tells a stored 0 from a value that is not a number;
// in that case the output is untouched.
bool Integer(const VARIANT& value, std::int32_t* out)
{
    if (value.vt() == VT_I4) *out = value.lVal();
    else if (value.vt() == VT_I2) *out = value.iVal();
    else return false;
    return true;
}
}  // namespace

CResolutionSlider::CResolutionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setPageStep(1);
    setRange(0, 0);
}

std::int32_t CResolutionSlider::LoadResolutions(std::int32_t panelTypeId)
{
    // The old list is dropped first, so a failed load leaves no resolutions of the previous panel
    // type behind.
    m_hasExtension = false;
    m_resolutions.clear();
    setMinimum(0);
    if (m_context.docManager == nullptr) return 0;
    CQ7PPF record;
    if (m_context.docManager->FindPanelTypeById(panelTypeId, &record) != S_OK) {
        setMaximum(0);
        return 0;
    }
    m_hasExtension = record.HasExtension() != VARIANT_FALSE;
    record.GetResolutions(&m_resolutions);
    // An unset preference counts as off here, so designer-only resolutions are then removed as
    // well. They are erased rather than skipped to keep positions and indexes equal.
    if (!m_context.ShowDesignerOnly())
        std::erase_if(m_resolutions, [](const CQ7Resolutions& r) {
            VARIANT value;
            r.GetSystemOnly(&value, 0);
            return value.vt() == VT_BOOL && value.boolVal() != VARIANT_FALSE;
        });
    // Four resolutions give positions 0 to 3. An empty list would give -1, which is raised to 0;
    // position 0 then exists but ResolutionAt returns null for it.
    setMaximum(std::max(0, ShownCount() - 1));
    return ShownCount();
}

// The pointer leads into the list and is valid only until the next LoadResolutions.
const CQ7Resolutions* CResolutionSlider::ResolutionAt(int index) const
{
    if (index < 0 || index >= ShownCount()) return nullptr;
    return &m_resolutions[static_cast<std::size_t>(index)];
}

std::pair<std::int32_t, std::int32_t> CResolutionSlider::GetResolutionSize(int index) const
{
    const CQ7Resolutions* resolution = ResolutionAt(index);
    if (resolution == nullptr) return {0, 0};
    VARIANT width, height;
    std::int32_t w = 0, h = 0;
    resolution->GetWidth(&width, 0);
    resolution->GetHeight(&height, 0);
    // One value that is not a number voids both, so a half-known size is never returned.
    if (!Integer(width, &w) || !Integer(height, &h)) return {0, 0};
    return {w, h};
}

// Examples are "800 x 480 pixels (A)" and, without an extension, "800 x 480 pixels". An index
// outside the list gives "0 x 0 pixels", so callers should check the index first.
std::string CResolutionSlider::GetResolutionText(int index) const
{
    const auto [width, height] = GetResolutionSize(index);
    std::string extension;
    char text[512];
    if (m_hasExtension && GetResolutionExtension(index, &extension) == S_OK && !extension.empty())
        std::snprintf(text, sizeof text, "%d x %d pixels (%s)", width, height, extension.c_str());
    else
        std::snprintf(text, sizeof text, "%d x %d pixels", width, height);
    return text;
}

HRESULT CResolutionSlider::GetResolutionExtension(int index, std::string* out) const
{
    // Tested before the index and the output, so without extensions even a bad index gives S_FALSE
    // and the output is untouched.
    if (!m_hasExtension) return S_FALSE;
    const CQ7Resolutions* resolution = ResolutionAt(index);
    if (resolution == nullptr || out == nullptr) return E_INVALIDARG;
    VARIANT value;
    const HRESULT result = resolution->GetExtension(&value, 0);
    if (result != S_OK) return result;
    *out = value.vt() == VT_BSTR ? value.bstrVal() : std::string();
    return S_OK;
}

int CResolutionSlider::FindShownResolution(std::int32_t width, std::int32_t height, const std::string& extension) const
{
    for (int i = 0; i < ShownCount(); ++i) {
        if (GetResolutionSize(i) != std::make_pair(width, height)) continue;
        // An empty extension matches on size alone and finds the first of several equal sizes.
        // Otherwise an entry whose extension cannot be read is passed over.
        if (m_hasExtension && !extension.empty()) {
            std::string own;
            if (GetResolutionExtension(i, &own) != S_OK || !EqualsIgnoringCase(own, extension)) continue;
        }
        return i;
    }
    return -1;
}

}  // namespace Ravlin5
