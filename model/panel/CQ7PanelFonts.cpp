/*
 * Owns the panel's font records and finds them through two indexes, one by file name and one by
 * full name, whose raw pointers borrow from the record list. A record enters ready made through
 * Register, or is built by AddReference from an installed font the document manager knows. No
 * index may point to a deleted record, so DropUnnamed deletes just those that neither index names.
 * The other methods answer a font record's questions about archive, folders and installed fonts
 * from the panel.
 */
#include "model/panel/CQ7PanelFonts.h"

#include "model/core/TextCompare.h"
#include "model/hosts/IPanelArchiveHost.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/resources/CSystemFontInfo.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"
#include "platform/file/FilePaths.h"

#include <algorithm>
#include <new>

namespace {

// One pointer shared by all panels and not owned here, so the loader must live until it is
// replaced or set to null.
IQ7PrivateFontLoader* g_loader = nullptr;

}  // namespace

void CQ7PanelFonts::SetPrivateFontLoader(IQ7PrivateFontLoader* loader) { g_loader = loader; }

HRESULT CQ7PanelFonts::Register(std::unique_ptr<CQXFont> font)
{
    if (!font) return E_INVALIDARG;
    // Taken before the move, which leaves font empty.
    CQXFont* record = font.get();
    m_records.push_back(std::move(font));
    m_byFile[record->FileName()] = record;
    m_byFullName[TextCompare::ToLower(record->FullName())] = record;
    // The two keys may have displaced different records. An older record with the same file but
    // another full name is still found by that name and stays; one that lost both keys is deleted
    // here, and pointers to it die with it.
    DropUnnamed();
    return S_OK;
}

void CQ7PanelFonts::DropUnnamed()
{
    auto named = [this](const CQXFont* record) {
        for (const auto* index : {&m_byFile, &m_byFullName})
            for (const auto& [key, value] : *index)
                if (value == record) return true;
        return false;
    };
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&](const std::unique_ptr<CQXFont>& r) { return !named(r.get()); }),
                    m_records.end());
}

CQXFont* CQ7PanelFonts::FindByFile(const std::string& fileName) const
{
    auto it = m_byFile.find(LowerResourceKey(fileName));
    return it == m_byFile.end() ? nullptr : it->second;
}

CQXFont* CQ7PanelFonts::FindByFullName(const std::string& fullName) const
{
    auto it = m_byFullName.find(TextCompare::ToLower(fullName));
    return it == m_byFullName.end() ? nullptr : it->second;
}

HRESULT CQ7PanelFonts::AddReference(const std::string& fontFile, std::int32_t count)
{
    if (fontFile.empty()) return E_INVALIDARG;
    if (CQXFont* known = FindByFile(fontFile)) {
        known->AddUsage(count);
        return S_OK;
    }
    IQ7PanelDocHost* host = m_panel.DocManager();
    // Without a document manager the font counts as not installed.
    const CSystemFontInfo* installed = host ? host->FindSystemFontByFileName(fontFile) : nullptr;
    if (!installed) return E_UNEXPECTED;
    // The same face under another file name keeps its one record.
    if (CQXFont* same = FindByFullName(installed->fullName)) {
        same->AddUsage(count);
        return S_OK;
    }
    // With nothrow a failed allocation of the record gives null instead of an exception.
    auto font = std::unique_ptr<CQXFont>(new (std::nothrow) CQXFont(installed->fullName, installed->fileName));
    if (!font) return E_OUTOFMEMORY;
    // Described from the installed font, the record needs none of the
    // panel's font services (binding it would make the private font folder).
    font->AddUsage(count);
    CQXFont* record = font.get();
    m_records.push_back(std::move(font));
    // Filed under the name that was asked for, so the next call with it is answered by FindByFile
    // without the installed fonts.
    m_byFile[LowerResourceKey(fontFile)] = record;
    m_byFullName[TextCompare::ToLower(record->FullName())] = record;
    return S_OK;
}

HRESULT CQ7PanelFonts::RemoveReference(const std::string& fontFile, std::int32_t count)
{
    if (fontFile.empty()) return E_INVALIDARG;
    CQXFont* font = FindByFile(fontFile);
    if (!font) return S_FALSE;
    if (font->RemoveUsage(count) == 0) {
        RVL_TRACE_WHERE();
        TraceMessage("References for font %s (%s) are zero.\n", font->FullName().c_str(), font->FileName().c_str());
    }
    return S_OK;
}

void CQ7PanelFonts::Clear()
{
    // The indexes go first, as their pointers lead into the records.
    m_byFile.clear();
    m_byFullName.clear();
    m_records.clear();
}

// Without an open archive the id is -1 even when the panel has one of its own.
std::int32_t CQ7PanelFonts::GetFontPanelID() const { return m_panel.ArchiveHandle() == -1 ? -1 : m_panel.GetPanelID(); }

const CSystemFontInfo* CQ7PanelFonts::FindSystemFontByName(const std::string& fullName) const
{
    IQ7PanelDocHost* host = m_panel.DocManager();
    return host ? host->FindSystemFontByName(fullName) : nullptr;
}

void CQ7PanelFonts::AddSystemFonts(const CSystemFontInfoList& records)
{
    if (IQ7PanelDocHost* host = m_panel.DocManager()) host->AddSystemFonts(records);
}

bool CQ7PanelFonts::HasTransport() const { return GetPanelArchiveHost() != nullptr; }

HRESULT CQ7PanelFonts::ExtractFile(std::int32_t panelId, const std::string& memberName, const std::string& folder)
{
    IPanelArchiveHost* host = GetPanelArchiveHost();
    // Files come from this panel's own open archive; a request with another panel's id fails.
    if (!host || panelId != m_panel.GetPanelID() || m_panel.ArchiveHandle() == -1) return E_FAIL;
    return host->ExtractMember(m_panel.ArchiveHandle(), memberName, folder);
}

std::string CQ7PanelFonts::GetTemporaryFolder() const { return m_panel.ResourceFolder(); }

std::string CQ7PanelFonts::GetPrivateFontFolder() const
{
    const std::string& resources = m_panel.ResourceFolder();
    if (resources.empty()) return std::string();
    std::string folder = resources;
    // Both "/tmp/res" and "/tmp/res/" lead to "/tmp/res/fonts/".
    if (folder.back() != '/') folder += '/';
    folder += "fonts/";
    // Asking for the folder also makes it, with access for its owner alone; an empty string
    // reports that it could not be made.
    return MakeFolder(folder, 0700) == 0 ? folder : std::string();
}

IQ7PrivateFontLoader* CQ7PanelFonts::GetPrivateFontLoader() const { return g_loader; }
