#include "model/resources/CQ7ReservedCodeSet.h"

HRESULT CQ7ReservedCodeSet::AddCode(std::int32_t port, std::int32_t code, std::int32_t reservedId,
                                    const std::string& text)
{
    if (port < 1 || port > kMaxPort || code < 1 || code > kMaxCode || reservedId <= 0 || text.empty()) {
        return E_INVALIDARG;
    }
    std::vector<CQ7CodeEntryEx>& list = m_ports[port];
    for (const CQ7CodeEntryEx& entry : list) {
        if (entry.Code() == code) return S_FALSE;
    }
    CQ7CodeEntryEx entry;
    entry.SetPort(VARIANT::I4(port));
    entry.SetCode(VARIANT::I4(code));
    entry.SetReservedId(VARIANT::I4(reservedId));
    entry.SetText(VARIANT::Bstr(text));
    list.push_back(entry);
    return S_OK;
}

HRESULT CQ7ReservedCodeSet::AddEntry(const CQ7CodeEntryEx* entry)
{
    if (!entry) return E_POINTER;
    return AddCode(entry->Port(), entry->Code(), entry->ReservedId(), entry->Text());
}

HRESULT CQ7ReservedCodeSet::IsCodeReserved(std::int32_t port, std::int32_t code, VARIANT_BOOL* out) const
{
    if (!out) return E_INVALIDARG;
    *out = VARIANT_FALSE;
    auto found = m_ports.find(port);
    if (found == m_ports.end()) return S_FALSE;
    for (const CQ7CodeEntryEx& entry : found->second) {
        if (entry.Code() == code) {
            *out = VARIANT_TRUE;
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7ReservedCodeSet::GetEntries(std::vector<CQ7CodeEntryEx>* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    for (const auto& [port, list] : m_ports) {
        out->insert(out->end(), list.begin(), list.end());
    }
    return m_ports.empty() ? S_FALSE : S_OK;
}

void CQ7ReservedCodeSet::CopyFrom(const CQ7ReservedCodeSet& other)
{
    if (&other == this) return;
    m_ports.clear();
    for (const auto& [port, list] : other.m_ports) {
        if (port > 0) m_ports.emplace(port, list);
    }
}
