/*
 * Adds a reservation id and a port to a code entry, with the same strict type and range checks as
 * the base class. Reset is inherited and leaves both as they are.
 */
#include "model/resources/CQ7CodeEntryEx.h"

#include "model/resources/Q7ResourceGetters.h"

HRESULT CQ7CodeEntryEx::SetReservedId(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    std::int32_t id = value.lVal();
    if (id < 0 || id > kMaxCode) return S_FALSE;
    m_reservedId = id;
    return S_OK;
}

HRESULT CQ7CodeEntryEx::SetPort(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    std::int32_t port = value.lVal();
    // Unlike a code or a reservation id, a port of 0 is refused; the lowest one accepted is 1,
    // which is also the initial value.
    if (port < 1 || port > kMaxCode) return S_FALSE;
    m_port = port;
    if (HasUsableText()) m_valid = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7CodeEntryEx::GetReservedId(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetI4(out, mode, m_reservedId, 0);
}

HRESULT CQ7CodeEntryEx::GetPort(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetI4(out, mode, m_port, 1);
}
