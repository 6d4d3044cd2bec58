// The installed-font catalogue on fontconfig: every scalable face fontconfig
// lists (file name, full name, family, style, path), plus the faces of the
// project's private font folder. A name from a project file is only ever
// compared with the catalogue's records or, for the private folder, taken
// as a plain name confined to that folder; it is never joined to any other
// path. Fonts are never installed.
//
// Full names that panels commonly ask for and that Linux systems do not
// carry are answered by their metric-compatible substitutes when the
// requested family itself is missing ("Arial" by "Liberation Sans", and so
// on).
#pragma once

#include "support-libs/fggraphics/IFGFontCatalogue.h"

#include <functional>
#include <mutex>

class CFGFontCatalogue : public IFGFontCatalogue {
public:
    // The panel's own font list: name to file name, S_FALSE when unknown.
    using PanelFontLookup = std::function<HRESULT(std::int32_t panelId, const std::string& name, std::string* file)>;

    CFGFontCatalogue() = default;

    // Reads fontconfig's list of installed fonts (once; later calls do
    // nothing). S_OK, or E_FAIL when fontconfig cannot be initialised.
    HRESULT LoadInstalledFonts();
    // Adds records (privately loaded fonts).
    void AddFonts(const CSystemFontInfoList& records);
    // The folder whose plain-named files are looked up by file name when the
    // catalogue does not hold the name; empty turns it off.
    void SetPrivateFontFolder(const std::string& folder);
    void SetPanelFontLookup(PanelFontLookup lookup);

    const CSystemFontInfo* FindFontByFileName(const std::string& fileName) override;
    const CSystemFontInfo* FindFontByFullName(const std::string& fullName) override;
    HRESULT FindPanelFontFile(std::int32_t panelId, const std::string& name, std::string* fileName) override;

    std::size_t RecordCount() const;
    // A copy of every record held.
    CSystemFontInfoList Records() const;

    // The substitute full name of a commonly asked-for font; empty when none.
    static std::string SubstituteFullName(const std::string& fullName);

private:
    const CSystemFontInfo* FindByFileNameLocked(const std::string& fileName) const;
    const CSystemFontInfo* LoadFromPrivateFolderLocked(const std::string& fileName);

    mutable std::mutex m_mutex;
    bool m_installedLoaded = false;
    CSystemFontInfoList m_records;
    std::string m_privateFolder;
    PanelFontLookup m_panelLookup;
};
