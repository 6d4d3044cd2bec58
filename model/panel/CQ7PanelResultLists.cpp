#include "model/panel/CQ7PanelResultLists.h"

namespace {

// One array of texts with a line per element, in list order; false when the
// array cannot be made.
bool StoreLines(const std::vector<std::string>& lines, VARIANT* out)
{
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(lines.size()));
    if (!array) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) array->At(i) = VARIANT::Bstr(lines[i]);
    *out = VARIANT::Array(std::move(*array));
    return true;
}

}  // namespace

HRESULT CQ7PanelResultLists::GetResultLists(VARIANT* errors, VARIANT* warnings) const
{
    if (!errors || !warnings) return E_INVALIDARG;
    HRESULT result = S_FALSE;
    if (!m_errors.empty() && StoreLines(m_errors, errors)) result = S_OK;
    if (m_warnings.empty()) return result;
    return StoreLines(m_warnings, warnings) ? S_OK : result;
}
