// One face of a font file as the font catalogue knows it: family, style,
// full name (with its localized forms), the file's name and its path.
#pragma once

#include <list>
#include <string>
#include <vector>

class CSystemFontInfo {
public:
    std::string family;
    std::string style;
    std::string fullName;
    std::vector<std::string> localizedFullNames;
    std::string fileName;  // name with extension
    std::string path;      // where the file lies

    // True when the full name or one of the localized ones equals the text,
    // letter case ignored.
    bool MatchesFullName(const std::string& name) const;
};

using CSystemFontInfoList = std::list<CSystemFontInfo>;

// The record of the list whose full name (or a localized one) equals the
// name ignoring case; null when none does.
const CSystemFontInfo* FindSystemFont(const CSystemFontInfoList& catalogue, const std::string& fullName);
