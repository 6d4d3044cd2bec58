/*
 * Turns the rows of a paste into a lookup from lowered clipboard name to final name; of rows
 * sharing a key, the last one wins.
 */
#include "model/resources/PastedResources.h"

#include "model/resources/QXDMUtil.h"

std::map<std::string, std::string> CPastedResources::Renamed(bool keyless) const
{
    std::map<std::string, std::string> renamed;
    for (const CPastedResource& row : m_rows) {
        if (keyless && row.copyId != 0) continue;
        if (!row.name.empty() && !ResourceNamesEqual(row.name, row.finalName))
            renamed[LowerResourceKey(row.name)] = row.finalName;
    }
    return renamed;
}
