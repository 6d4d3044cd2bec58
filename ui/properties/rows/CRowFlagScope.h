// Sets a flag of a row for the length of a scope and clears it at the end,
// unless the row went meanwhile (a hook the scope ran deleted it).
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

class CRowFlagScope {
public:
    CRowFlagScope(CPropertyItemBase& row, bool& flag) : m_watch(row.Watch()), m_flag(flag) { m_flag = true; }
    ~CRowFlagScope()
    {
        if (m_watch.Alive()) m_flag = false;
    }
    CRowFlagScope(const CRowFlagScope&) = delete;
    CRowFlagScope& operator=(const CRowFlagScope&) = delete;

private:
    CPropertyItemBase::CWatch m_watch;
    bool& m_flag;
};
