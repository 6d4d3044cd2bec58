// The codes a panel type reserves, by port: for each port (ascending) the
// reserved entries in the order added, at most one per code.
#pragma once

#include "model/resources/CQ7CodeEntryEx.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CQ7ReservedCodeSet {
public:
    static constexpr std::int32_t kMaxPort = 100;
    static constexpr std::int32_t kMaxCode = 4000;

    CQ7ReservedCodeSet() = default;
    CQ7ReservedCodeSet(const CQ7ReservedCodeSet&) = default;
    CQ7ReservedCodeSet& operator=(const CQ7ReservedCodeSet&) = default;
    virtual ~CQ7ReservedCodeSet() = default;

    // E_INVALIDARG unless port 1..100, code 1..4000, id above 0 and a text;
    // 1 when the port already holds the code; else 0 and the entry added.
    HRESULT AddCode(std::int32_t port, std::int32_t code, std::int32_t reservedId, const std::string& text);
    // E_POINTER for null; else AddCode with the entry's values.
    HRESULT AddEntry(const CQ7CodeEntryEx* entry);
    // E_INVALIDARG for a null out. The out is false first; 1 when the port
    // holds no entries or none with the code; 0 with the out -1 when reserved.
    HRESULT IsCodeReserved(std::int32_t port, std::int32_t code, VARIANT_BOOL* out) const;
    // E_INVALIDARG for null; copies port by port; 0 when anything was there.
    HRESULT GetEntries(std::vector<CQ7CodeEntryEx>* out) const;
    void CopyFrom(const CQ7ReservedCodeSet& other);
    void Clear() { m_ports.clear(); }
    bool IsEmpty() const { return m_ports.empty(); }

private:
    std::map<std::int32_t, std::vector<CQ7CodeEntryEx>> m_ports;
};
