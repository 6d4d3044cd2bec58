#include "model/resources/CQ7ReservedCodeGroup.h"

#include "model/core/CQ7DataModelItem.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace {

std::unique_ptr<CQ7ReservedCodeSet> CloneSet(const std::unique_ptr<CQ7ReservedCodeSet>& set)
{
    return set ? std::make_unique<CQ7ReservedCodeSet>(*set) : nullptr;
}

}  // namespace

CQ7ReservedCodeGroup::CQ7ReservedCodeGroup(const CQ7ReservedCodeGroup& other)
    : m_name(other.m_name),
      m_addresses(CloneSet(other.m_addresses)),
      m_channels(CloneSet(other.m_channels)),
      m_levels(CloneSet(other.m_levels))
{
}

CQ7ReservedCodeGroup& CQ7ReservedCodeGroup::operator=(const CQ7ReservedCodeGroup& other)
{
    if (this != &other) {
        m_name = other.m_name;
        m_addresses = CloneSet(other.m_addresses);
        m_channels = CloneSet(other.m_channels);
        m_levels = CloneSet(other.m_levels);
    }
    return *this;
}

HRESULT CQ7ReservedCodeGroup::AddTo(std::unique_ptr<CQ7ReservedCodeSet>& set, const CQ7CodeEntryEx& entry)
{
    if (!set) {
        set.reset(new (std::nothrow) CQ7ReservedCodeSet());
        if (!set) return E_OUTOFMEMORY;
    }
    return set->AddEntry(&entry);
}

HRESULT CQ7ReservedCodeGroup::CopyOut(const std::unique_ptr<CQ7ReservedCodeSet>& set, CQ7ReservedCodeSet* out)
{
    if (!out) return E_INVALIDARG;
    if (!set) return S_FALSE;
    if (out != set.get()) out->CopyFrom(*set);
    return S_OK;
}

HRESULT CQ7ReservedCodeGroup::AddReservedAddress(const CQ7CodeEntryEx& entry) { return AddTo(m_addresses, entry); }
HRESULT CQ7ReservedCodeGroup::AddReservedChannel(const CQ7CodeEntryEx& entry) { return AddTo(m_channels, entry); }
HRESULT CQ7ReservedCodeGroup::AddReservedLevel(const CQ7CodeEntryEx& entry) { return AddTo(m_levels, entry); }

HRESULT CQ7ReservedCodeGroup::GetReservedAddresses(CQ7ReservedCodeSet* out) const { return CopyOut(m_addresses, out); }
HRESULT CQ7ReservedCodeGroup::GetReservedChannels(CQ7ReservedCodeSet* out) const { return CopyOut(m_channels, out); }
HRESULT CQ7ReservedCodeGroup::GetReservedLevels(CQ7ReservedCodeSet* out) const { return CopyOut(m_levels, out); }

HRESULT CQ7ReservedCodeGroup::Read(const CQ7DataModelItem* tree)
{
    if (!tree) return E_INVALIDARG;
    try {
        // One working entry serves the whole file: its id and port carry over
        // from one entry to the next.
        CQ7CodeEntryEx entry;
        for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
            const CQ7DataModelItem* list = tree->ChildAt(i);
            const std::int32_t listId = list->PropertyId();
            if (listId != kPropPanelTypeReservedChannels && listId != kPropPanelTypeReservedAddresses &&
                listId != kPropPanelTypeReservedLevels) {
                continue;
            }
            for (std::int32_t j = 0; j < list->ChildCount(); ++j) {
                const CQ7DataModelItem* item = list->ChildAt(j);
                if (item->PropertyId() != kPropPanelTypeReservedCodeEntry) continue;
                entry.Reset();
                for (std::int32_t k = 0; k < item->ChildCount(); ++k) {
                    const CQ7DataModelItem* field = item->ChildAt(k);
                    VARIANT value;
                    HRESULT hr = field->GetValue(&value);
                    if (hr != S_OK) {
                        RVL_TRACE_WHERE();
                        TraceMessage("ERROR: Error retrieving value from DataModelItem\n");
                        return hr;
                    }
                    switch (field->PropertyId()) {
                    case kPropPanelTypeCode: entry.SetCode(value); break;
                    case kPropPanelTypeCodeText: entry.SetText(value); break;
                    case kPropPanelTypeReservedId: entry.SetReservedId(value); break;
                    case kPropPanelTypeReservedPort: entry.SetPort(value); break;
                    default: break;
                    }
                }
                if (entry.IsValid() == VARIANT_FALSE) continue;
                // Refusals of the set (no id, port or code out of range, a
                // repeated code) leave the entry out without an error.
                if (listId == kPropPanelTypeReservedChannels) {
                    AddReservedChannel(entry);
                } else if (listId == kPropPanelTypeReservedAddresses) {
                    AddReservedAddress(entry);
                } else {
                    AddReservedLevel(entry);
                }
            }
        }
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}
