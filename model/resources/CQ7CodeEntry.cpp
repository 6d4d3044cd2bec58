/*
 * Checks and stores the code, text and advanced mark of an entry; a refused value gives S_FALSE
 * and changes nothing. SetCode and SetText each look at the other's part before raising the valid
 * mark, so the two can arrive in either order.
 */
#include "model/resources/CQ7CodeEntry.h"

#include "model/resources/Q7ResourceGetters.h"

HRESULT CQ7CodeEntry::SetCode(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    std::int32_t code = value.lVal();
    // Both ends are accepted: 0 and 32767 are stored, 32768 is refused.
    if (code < 0 || code > kMaxCode) return S_FALSE;
    m_code = code;
    if (HasUsableText()) m_valid = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7CodeEntry::SetText(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    if (value.bstrVal().size() > kMaxTextLength) return S_FALSE;
    m_text = value.bstrVal();
    if (m_code >= 0 && m_code <= kMaxCode) m_valid = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7CodeEntry::SetAdvanced(const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    // Stored as one of the two standard values, whatever non-zero value came in.
    m_advanced = value.boolVal() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

void CQ7CodeEntry::Reset()
{
    m_text.clear();
    m_code = 0;
    m_valid = VARIANT_FALSE;
}

HRESULT CQ7CodeEntry::GetCode(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetI4(out, mode, m_code, 0);
}

HRESULT CQ7CodeEntry::GetAdvanced(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetBool(out, mode, m_advanced != VARIANT_FALSE, false);
}

HRESULT CQ7CodeEntry::GetCodeText(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetText(out, mode, m_text);
}
