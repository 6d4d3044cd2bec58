// A reserved code: a code entry that also names the port it is reserved on
// and the id of the reservation.
#pragma once

#include "model/resources/CQ7CodeEntry.h"

class CQ7CodeEntryEx : public CQ7CodeEntry {
public:
    CQ7CodeEntryEx() = default;
    CQ7CodeEntryEx(const CQ7CodeEntryEx&) = default;
    CQ7CodeEntryEx& operator=(const CQ7CodeEntryEx&) = default;
    ~CQ7CodeEntryEx() override = default;

    // VT_I4 from 0 to 32767 only (else 1).
    HRESULT SetReservedId(const VARIANT& value);
    // VT_I4 from 1 to 32767 only (else 1); raises valid when a text is there.
    HRESULT SetPort(const VARIANT& value);

    HRESULT GetReservedId(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPort(VARIANT* out, std::int32_t mode) const;

    std::int32_t ReservedId() const { return m_reservedId; }
    std::int32_t Port() const { return m_port; }

private:
    std::int32_t m_reservedId = 0;
    std::int32_t m_port = 1;
};
