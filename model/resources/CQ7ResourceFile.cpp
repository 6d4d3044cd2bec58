#include "model/resources/CQ7ResourceFile.h"

HRESULT CQ7ResourceFile::SetText(const VARIANT& value, std::string* field)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() >= kMaxTextLength) return S_FALSE;
    *field = value.bstrVal();
    return S_OK;
}

HRESULT CQ7ResourceFile::SetNumber(const VARIANT& value, std::int32_t* field)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() == *field) return S_FALSE;
    *field = value.lVal();
    return S_OK;
}

HRESULT CQ7ResourceFile::SetKind(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() == m_kind) return S_FALSE;
    m_kind = value.iVal();
    return S_OK;
}

HRESULT CQ7ResourceFile::GetName(VARIANT* out) const
{
    if (!out) return S_FALSE;
    *out = VARIANT::Bstr(m_name);
    return S_OK;
}

HRESULT CQ7ResourceFile::GetWatchId(VARIANT* out) const
{
    if (!out) return S_FALSE;
    *out = VARIANT::I4(m_watchId);
    return S_OK;
}

HRESULT CQ7ResourceFile::GetNotifyWindow(VARIANT* out) const
{
    if (!out) return S_FALSE;
    *out = VARIANT::I4(m_notifyWindow);
    return S_OK;
}
