#include "model/resources/CQ7Resolutions.h"

#include "model/resources/Q7ResourceGetters.h"

namespace {

constexpr std::size_t kMaxRateLength = 259;

bool ReadExtent(const VARIANT& value, std::int32_t* out)
{
    if (value.vt() != VT_I4) return false;
    std::int32_t v = value.lVal();
    if (v < 0 || v > CQ7Resolutions::kMaxExtent) return false;
    *out = v;
    return true;
}

}  // namespace

HRESULT CQ7Resolutions::SetWidth(const VARIANT& value)
{
    if (!ReadExtent(value, &m_width)) return S_FALSE;
    if (m_height >= 0) m_complete = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7Resolutions::SetHeight(const VARIANT& value)
{
    if (!ReadExtent(value, &m_height)) return S_FALSE;
    if (m_width >= 0) m_complete = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7Resolutions::SetSystemOnly(const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    m_systemOnly = value.boolVal() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQ7Resolutions::SetExtension(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    m_extension = value.bstrVal();
    return S_OK;
}

HRESULT CQ7Resolutions::SetSetupPages(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    m_setupPages = value.bstrVal();
    if (!m_setupPages.empty()) m_complete = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7Resolutions::SetExternalButtons(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    m_configurations[kDefaultKey] = {kDefaultDescription, value.bstrVal()};
    if (!value.bstrVal().empty()) m_complete = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7Resolutions::AddExternalButtonsEntry(const std::string& key, const std::string& file,
                                                const std::string& description)
{
    std::string trimmedFile = ResourceTrim(file);
    if (trimmedFile.empty()) return E_INVALIDARG;
    std::string trimmedKey = ResourceTrim(key);
    if (trimmedKey.empty()) trimmedKey = kDefaultKey;
    std::string trimmedDescription = ResourceTrim(description);
    if (trimmedDescription.empty()) {
        trimmedDescription = kDefaultDescription;
    } else {
        m_hasNamedConfigurations = VARIANT_TRUE;
    }
    m_configurations[trimmedKey] = {trimmedDescription, trimmedFile};
    return S_OK;
}

HRESULT CQ7Resolutions::AddRefreshRate(const VARIANT& value)
{
    if (value.vt() == VT_BSTR) {
        if (!value.bstrVal().empty()) m_refreshRates.push_back(value.bstrVal());
        return S_OK;
    }
    if (value.vt() == (VT_ARRAY | VT_BSTR)) {
        const SAFEARRAY* array = value.parray();
        if (!array) return E_INVALIDARG;
        std::vector<std::string> rates;
        for (std::size_t i = 0; i < array->ElementCount(); ++i) {
            const VARIANT& element = array->At(i);
            if (element.vt() == VT_BSTR && element.bstrVal().size() <= kMaxRateLength) {
                rates.push_back(element.bstrVal());
            }
        }
        m_refreshRates = std::move(rates);
        return S_OK;
    }
    return S_FALSE;
}

void CQ7Resolutions::Reset()
{
    m_height = -1;
    m_width = -1;
    m_setupPages.clear();
    m_extension.clear();
    m_configurations.clear();
    m_refreshRates.clear();
    m_complete = VARIANT_FALSE;
    m_hasNamedConfigurations = VARIANT_FALSE;
    m_systemOnly = VARIANT_FALSE;
}

HRESULT CQ7Resolutions::GetWidth(VARIANT* out, std::int32_t mode) const { return ResourceGetI4(out, mode, m_width, 640); }
HRESULT CQ7Resolutions::GetHeight(VARIANT* out, std::int32_t mode) const { return ResourceGetI4(out, mode, m_height, 480); }
HRESULT CQ7Resolutions::GetExtension(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_extension); }
HRESULT CQ7Resolutions::GetSetupPages(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_setupPages); }

HRESULT CQ7Resolutions::GetSystemOnly(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetBool(out, mode, m_systemOnly != VARIANT_FALSE, false);
}

HRESULT CQ7Resolutions::GetHasNamedConfigurations(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetI2(out, mode, m_hasNamedConfigurations, 0);
}

HRESULT CQ7Resolutions::GetExternalButtons(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    out->Clear();
    std::string file;
    if (mode != kGetterModeDefault) {
        auto found = m_configurations.find(kDefaultKey);
        if (found != m_configurations.end()) file = found->second.second;
    }
    *out = VARIANT::Bstr(file);
    return S_OK;
}

HRESULT CQ7Resolutions::FindExternalButtons(const std::string& key, std::pair<std::string, std::string>* out) const
{
    if (!out) return E_INVALIDARG;
    auto found = m_configurations.find(key.empty() ? std::string(kDefaultKey) : key);
    if (found == m_configurations.end()) return S_FALSE;
    *out = found->second;
    return S_OK;
}

HRESULT CQ7Resolutions::GetExternalButtonConfigurations(ConfigurationMap* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    if (m_configurations.empty()) return S_FALSE;
    *out = m_configurations;
    return S_OK;
}

HRESULT CQ7Resolutions::GetRefreshRates(std::vector<std::string>* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_refreshRates;
    return m_refreshRates.empty() ? S_FALSE : S_OK;
}
