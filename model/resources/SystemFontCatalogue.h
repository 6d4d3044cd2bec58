// The installed-font catalogue: TrueType files (".ttf") and collections
// (".ttc") read directly, one record per face, with the English names, the
// names in other languages, weight, italic, file and face index; scanning a
// folder (or the font files the system's font configuration lists) into the
// catalogue; lookups by name; and a record turned into a system font
// description.
#pragma once

#include "model/resources/CSystemFontInfo.h"

#include <cstdint>
#include <string>

// A font as the system's font chooser describes it (only the fields the
// catalogue fills; the caller's other fields stay).
struct SystemFontDescription {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 1;
    std::string faceName;  // at most 31 characters
};

struct SystemFontEnumDescription : SystemFontDescription {
    std::string fullName;  // at most 63 characters
    std::string style;     // at most 31 characters
};

constexpr std::uint8_t kDefaultCharSet = 1;
constexpr std::uint8_t kSymbolCharSet = 2;

// 1 when every face of the file was read and added, else 0 (also for a null
// catalogue or an empty path); faces read before a failing one stay.
std::int32_t ReadFontFileInfo(CSystemFontInfoList* catalogue, const std::string& path);
// Empties the catalogue and reads every "*.ttf" and then every "*.ttc" file
// of the folder (ending with "/"), each group in name order; an empty folder
// means the font files the system's font configuration lists. 1 when every
// file was read; any file that fails makes it 0 while the scan goes on; 0
// for a null catalogue or when there is nothing to scan.
std::int32_t ScanSystemFonts(CSystemFontInfoList* catalogue, const std::string& folder);
void ClearSystemFontList(CSystemFontInfoList* catalogue);
// pixelsPerInch: the screen's logical pixels per inch. 0 for a null record
// or description, else 1.
std::int32_t FillLogFont(const CSystemFontInfo* record, std::int32_t pointSize, std::int32_t pixelsPerInch,
                         SystemFontDescription* out);
std::int32_t FillEnumLogFont(const CSystemFontInfo* record, std::int32_t pointSize, std::int32_t pixelsPerInch,
                             SystemFontEnumDescription* out);
