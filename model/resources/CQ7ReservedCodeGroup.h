// A named group of reserved codes that several panel types share: a
// reserved address, channel and level set, each made on its first entry.
#pragma once

#include "model/resources/CQ7ReservedCodeSet.h"

#include <memory>
#include <string>

class CQ7DataModelItem;

class CQ7ReservedCodeGroup {
public:
    explicit CQ7ReservedCodeGroup(std::string name = std::string()) : m_name(std::move(name)) {}
    CQ7ReservedCodeGroup(const CQ7ReservedCodeGroup& other);
    CQ7ReservedCodeGroup& operator=(const CQ7ReservedCodeGroup& other);
    virtual ~CQ7ReservedCodeGroup() = default;

    // The set's AddEntry result.
    HRESULT AddReservedAddress(const CQ7CodeEntryEx& entry);
    HRESULT AddReservedChannel(const CQ7CodeEntryEx& entry);
    HRESULT AddReservedLevel(const CQ7CodeEntryEx& entry);
    // E_INVALIDARG for a null out; 1 when the group has no such set; else a
    // copy and 0.
    HRESULT GetReservedAddresses(CQ7ReservedCodeSet* out) const;
    HRESULT GetReservedChannels(CQ7ReservedCodeSet* out) const;
    HRESULT GetReservedLevels(CQ7ReservedCodeSet* out) const;

    // Fills the group from the tree of its include file: the reserved
    // channels, addresses and levels lists under the root.
    HRESULT Read(const CQ7DataModelItem* tree);

    const std::string& Name() const { return m_name; }

private:
    static HRESULT AddTo(std::unique_ptr<CQ7ReservedCodeSet>& set, const CQ7CodeEntryEx& entry);
    static HRESULT CopyOut(const std::unique_ptr<CQ7ReservedCodeSet>& set, CQ7ReservedCodeSet* out);

    std::string m_name;
    std::unique_ptr<CQ7ReservedCodeSet> m_addresses;
    std::unique_ptr<CQ7ReservedCodeSet> m_channels;
    std::unique_ptr<CQ7ReservedCodeSet> m_levels;
};
