// One face of a font file as the font catalogue knows it: the English
// family, style and full names (with their forms in other languages), the
// file's name and path, weight, italic, the face's place in a collection,
// the platform and encoding of the record that gave the full name, and the
// file's length.
#pragma once

#include <cstdint>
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
    std::int32_t weight = 400;
    std::int32_t italic = 0;
    std::int32_t faceIndex = 0;
    std::int16_t namePlatform = 3;
    std::int16_t nameEncoding = 1;
    std::uint32_t fileLength = 0;  // low 32 bits
    std::vector<std::string> localizedFamilyNames;
    std::vector<std::string> localizedStyleNames;

    // True when the full name or one of the localized ones equals the text,
    // letter case ignored.
    bool MatchesFullName(const std::string& name) const;
};

using CSystemFontInfoList = std::list<CSystemFontInfo>;

// The first record whose English full name equals the name ignoring case;
// when none does, the first with such a localized full name; null when none
// (or for an empty name).
const CSystemFontInfo* FindSystemFont(const CSystemFontInfoList& catalogue, const std::string& fullName);
