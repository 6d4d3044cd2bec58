/*
 * Keeps options in the order they were added and hands them out through one cursor that all
 * readers of a list share; the free functions map option ids to names and test names.
 */
#include "storage/CTransportOptions.h"

#include <strings.h>

void CTransportOptions::Add(const std::string& name, const VARIANT& value)
{
    m_options.push_back(std::make_unique<CTransportOption>(name, value));
    if (m_options.size() == 1)
        m_cursor = 0;
}

CTransportOption* CTransportOptions::Next()
{
    if (m_cursor >= m_options.size())
        return nullptr;
    // The list still owns the option, and later calls to Add do not move it.
    return m_options[m_cursor++].get();
}

const char* TransportOptionName(std::int32_t id)
{
    switch (id) {
    case kTransportOptionRefreshIfNewer:
        return "refreshifnewer";
    default:
        return "undefined";
    }
}

bool IsRefreshIfNewerOption(const std::string& name)
{
    return strcasecmp(name.c_str(), "refreshifnewer") == 0;
}

bool IsVerboseOption(const std::string& name)
{
    return strcasecmp(name.c_str(), "verbose") == 0;
}
