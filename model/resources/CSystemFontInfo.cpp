/*
 * Finds font faces by full name, ignoring letter case and trying English names before localized
 * ones.
 */
#include "model/resources/CSystemFontInfo.h"

#include <strings.h>

bool CSystemFontInfo::MatchesFullName(const std::string& name) const
{
    if (::strcasecmp(fullName.c_str(), name.c_str()) == 0)
        return true;
    for (const std::string& localized : localizedFullNames)
        if (::strcasecmp(localized.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

const CSystemFontInfo* FindSystemFont(const CSystemFontInfoList& catalogue, const std::string& fullName)
{
    // Without this check an empty name would match a record whose full name is empty.
    if (fullName.empty())
        return nullptr;
    for (const CSystemFontInfo& record : catalogue)
        if (::strcasecmp(record.fullName.c_str(), fullName.c_str()) == 0)
            return &record;
    // A separate pass, so that an English match late in the list beats a localized match near its
    // start.
    for (const CSystemFontInfo& record : catalogue)
        for (const std::string& localized : record.localizedFullNames)
            if (::strcasecmp(localized.c_str(), fullName.c_str()) == 0)
                return &record;
    return nullptr;
}
