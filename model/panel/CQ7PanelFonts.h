// The panel's project fonts: the records of the fonts its buttons use,
// owned here, found by their file name (as read) and by their lower-cased
// full name; written in the order of the full names. Also what a font
// record needs of the panel while it reads itself (IQ7FontHost): the
// panel's archive for extracting the font file, the installed-font
// catalogue of the document manager, the private font loader.
#pragma once

#include "model/resources/CQXFont.h"
#include "model/resources/IQ7FontHost.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IQ7PanelDocHost;

// What the panel's fonts ask of the panel that holds them: its document
// manager (the installed fonts and the archive), its id, its archive and
// its resource folder.
class IQ7PanelFontsHost {
public:
    virtual IQ7PanelDocHost* DocManager() const = 0;
    virtual std::int32_t GetPanelID() const = 0;
    // The handle of the open project archive, -1 without one.
    virtual std::int32_t ArchiveHandle() const = 0;
    virtual const std::string& ResourceFolder() const = 0;

protected:
    ~IQ7PanelFontsHost() = default;
};
class IQ7PrivateFontLoader;

class CQ7PanelFonts : public IQ7FontHost {
public:
    explicit CQ7PanelFonts(IQ7PanelFontsHost& panel) : m_panel(panel) {}
    CQ7PanelFonts(const CQ7PanelFonts&) = delete;
    CQ7PanelFonts& operator=(const CQ7PanelFonts&) = delete;

    // The font engine's loader for every panel; null removes it.
    static void SetPrivateFontLoader(IQ7PrivateFontLoader* loader);

    // Files the record under its file name and its lower-cased full name,
    // replacing earlier entries of the same keys; a record no key names any
    // more is deleted. E_INVALIDARG for null.
    HRESULT Register(std::unique_ptr<CQXFont> font);
    // The file name is compared ignoring case.
    CQXFont* FindByFile(const std::string& fileName) const;
    CQXFont* FindByFullName(const std::string& fullName) const;
    // Lower-cased full name -> record, in key order.
    const std::map<std::string, CQXFont*>& ByFullName() const { return m_byFullName; }
    void Clear();

    // The uses the buttons' states make of the fonts, counted per record.
    // A file the table does not know yet is described from the installed
    // font of that file (E_UNEXPECTED when there is none); a font already
    // filed under its full name shares that record. A record whose count
    // falls to 0 stays filed.
    HRESULT AddReference(const std::string& fontFile, std::int32_t count);
    HRESULT RemoveReference(const std::string& fontFile, std::int32_t count);
    // The records in the order of their lower-cased file names.
    const std::map<std::string, CQXFont*>& ByFile() const { return m_byFile; }

    // ---- IQ7FontHost ----
    std::int32_t GetFontPanelID() const override;
    const CSystemFontInfo* FindSystemFontByName(const std::string& fullName) const override;
    void AddSystemFonts(const CSystemFontInfoList& records) override;
    bool HasTransport() const override;
    HRESULT ExtractFile(std::int32_t panelId, const std::string& memberName, const std::string& folder) override;
    std::string GetTemporaryFolder() const override;
    std::string GetPrivateFontFolder() const override;
    IQ7PrivateFontLoader* GetPrivateFontLoader() const override;
    void SetFontsSubstituted() override { m_substituted = true; }
    bool FontsSubstituted() const { return m_substituted; }

private:
    void DropUnnamed();

    IQ7PanelFontsHost& m_panel;
    std::vector<std::unique_ptr<CQXFont>> m_records;
    std::map<std::string, CQXFont*> m_byFile;
    std::map<std::string, CQXFont*> m_byFullName;
    bool m_substituted = false;
};
