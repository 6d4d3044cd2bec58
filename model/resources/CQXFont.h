// The record of one font file a project keeps in its archive: the face's
// full name, the file's name in the archive, the name under which the face
// is available on this computer, and how many text settings use it. Fonts
// the computer does not have are loaded privately by the font engine from
// the project's working folder; nothing is installed into the system.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ7DataModelItem;
class IQ7FontHost;

// One row of the retired-font table: the file found in old projects and the
// font that takes its place.
struct Q7FontReplacement {
    const char* retiredFile;
    const char* replacementFile;
    const char* replacementFullName;
};

// The row whose retired file equals the name ignoring case. E_INVALIDARG for
// an empty name or a null out, 1 when no row matches.
HRESULT FindFontReplacement(const std::string& fileName, const Q7FontReplacement** row);
// *retired -1 and 0 when a row's retired file equals the name ignoring case;
// else *retired 0 and 1. E_INVALIDARG for an empty name or a null flag.
HRESULT IsRetiredFont(const std::string& fileName, VARIANT_BOOL* retired);

class CQXFont : public CQ7DMBase {
public:
    // Texts of this length and longer are refused.
    static constexpr std::size_t kMaxTextLength = 260;

    CQXFont();
    CQXFont(const std::string& fullName, const std::string& fileName);
    CQXFont(const CQXFont& other) = default;
    CQXFont& operator=(const CQXFont& other) = default;
    ~CQXFont() override = default;

    HRESULT SetPanel(IQ7FontHost* panel);
    IQ7FontHost* Panel() const { return m_panel; }

    std::int32_t AddUsage(std::int32_t count);
    std::int32_t RemoveUsage(std::int32_t count);

    HRESULT SetFullName(const VARIANT& value);
    HRESULT SetFileName(const VARIANT& value);
    HRESULT SetInstalledFileName(const VARIANT& value);
    HRESULT SetUsageCount(const VARIANT& value);

    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetFileName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetUsageCount(VARIANT* out, std::int32_t mode) const;

    const std::string& FullName() const { return m_fullName; }
    const std::string& FileName() const { return m_fileName; }
    const std::string& InstalledFileName() const { return m_installedFileName; }
    const std::string& FontsFolder() const { return m_fontsFolder; }
    std::int32_t UsageCount() const { return m_usageCount; }

    // Appends file, fullName and usageCount children to the font item (each
    // left out when its getter yields nothing under the mode). 0; 1 for a
    // null item.
    HRESULT WriteFontData(CQ7DataModelItem* item, std::int32_t mode) const;
    // Reads a font item and makes the font available: 0 when it is in the
    // catalogue or needed nothing, RC_FontInstalled (256) when it was loaded
    // privately now, RC_FontRetired (259) for a retired font, E_FAIL when it
    // could not be loaded, the transport's code when it could not be taken
    // out of the archive.
    HRESULT ReadFontData(CQ7DataModelItem* item, VARIANT_BOOL skipUsageCount);

private:
    static HRESULT TextValue(const VARIANT& value, std::string* out);

    std::string m_fullName;
    std::string m_fileName;
    std::string m_installedFileName;
    std::string m_fontsFolder;
    std::int32_t m_usageCount = 0;
    IQ7FontHost* m_panel = nullptr;  // not owned
};
