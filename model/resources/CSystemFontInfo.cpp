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
    for (const CSystemFontInfo& record : catalogue)
        if (record.MatchesFullName(fullName))
            return &record;
    return nullptr;
}
