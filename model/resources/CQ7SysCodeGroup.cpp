/*
 * Collects the codes of one group in three separate lists that keep the order of the calls;
 * duplicates are kept too, and each add reports S_OK.
 */
#include "model/resources/CQ7SysCodeGroup.h"

#include "model/resources/Q7ResourceGetters.h"

HRESULT CQ7SysCodeGroup::AddAddress(const CQ7CodeEntry& entry)
{
    m_addresses.push_back(entry);
    return S_OK;
}

HRESULT CQ7SysCodeGroup::AddChannel(const CQ7CodeEntry& entry)
{
    m_channels.push_back(entry);
    return S_OK;
}

HRESULT CQ7SysCodeGroup::AddLevel(const CQ7CodeEntry& entry)
{
    m_levels.push_back(entry);
    return S_OK;
}

HRESULT CQ7SysCodeGroup::GetName(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetText(out, mode, m_name);
}
