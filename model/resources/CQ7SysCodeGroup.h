// A named group of system codes that several panel types share: its
// address, channel and level entries, read from an include file of the
// panel-type database.
#pragma once

#include "model/resources/CQ7CodeEntry.h"

#include <string>
#include <vector>

class CQ7SysCodeGroup {
public:
    explicit CQ7SysCodeGroup(std::string name = std::string()) : m_name(std::move(name)) {}
    CQ7SysCodeGroup(const CQ7SysCodeGroup&) = default;
    CQ7SysCodeGroup& operator=(const CQ7SysCodeGroup&) = default;
    virtual ~CQ7SysCodeGroup() = default;

    HRESULT AddAddress(const CQ7CodeEntry& entry);
    HRESULT AddChannel(const CQ7CodeEntry& entry);
    HRESULT AddLevel(const CQ7CodeEntry& entry);
    HRESULT GetName(VARIANT* out, std::int32_t mode) const;

    const std::string& Name() const { return m_name; }
    const std::vector<CQ7CodeEntry>& Addresses() const { return m_addresses; }
    const std::vector<CQ7CodeEntry>& Channels() const { return m_channels; }
    const std::vector<CQ7CodeEntry>& Levels() const { return m_levels; }

private:
    std::string m_name;
    std::vector<CQ7CodeEntry> m_addresses;
    std::vector<CQ7CodeEntry> m_channels;
    std::vector<CQ7CodeEntry> m_levels;
};
