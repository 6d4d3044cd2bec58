/*
 * Maps lower-cased old names to final names for the pasted rows whose name really changed; a
 * change of letter case alone doesn't count.
 */
#include "model/clipboard/PastedResources.h"

#include "model/core/TextCompare.h"

std::map<std::string, std::string> CPastedResources::Renamed(bool keyless) const
{
    std::map<std::string, std::string> renamed;
    for (const CPastedResource& row : m_rows) {
        // With keyless set, only rows with copy id 0 contribute.
        if (keyless && row.copyId != 0) continue;
        if (!row.name.empty() && !TextCompare::EqualsNoCase(row.name, row.finalName))
            renamed[TextCompare::ToLower(row.name)] = row.finalName;
    }
    return renamed;
}
