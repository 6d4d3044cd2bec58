#include "model/panel/CQ7PanelFonts.h"

#include "model/core/TextCompare.h"
#include "model/hosts/IPanelArchiveHost.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7Panel.h"
#include "platform/file/FilePaths.h"

#include <algorithm>

namespace {

IQ7PrivateFontLoader* g_loader = nullptr;

}  // namespace

void CQ7PanelFonts::SetPrivateFontLoader(IQ7PrivateFontLoader* loader) { g_loader = loader; }

HRESULT CQ7PanelFonts::Register(std::unique_ptr<CQXFont> font)
{
    if (!font) return E_INVALIDARG;
    CQXFont* record = font.get();
    m_records.push_back(std::move(font));
    m_byFile[record->FileName()] = record;
    m_byFullName[TextCompare::ToLower(record->FullName())] = record;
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
    auto it = m_byFile.find(fileName);
    return it == m_byFile.end() ? nullptr : it->second;
}

CQXFont* CQ7PanelFonts::FindByFullName(const std::string& fullName) const
{
    auto it = m_byFullName.find(TextCompare::ToLower(fullName));
    return it == m_byFullName.end() ? nullptr : it->second;
}

void CQ7PanelFonts::Clear()
{
    m_byFile.clear();
    m_byFullName.clear();
    m_records.clear();
}

std::int32_t CQ7PanelFonts::GetFontPanelID() const { return m_panel.ArchiveHandle() == -1 ? -1 : m_panel.ID(); }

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
    if (!host || panelId != m_panel.ID() || m_panel.ArchiveHandle() == -1) return E_FAIL;
    return host->ExtractMember(m_panel.ArchiveHandle(), memberName, folder);
}

std::string CQ7PanelFonts::GetTemporaryFolder() const { return m_panel.ResourceFolder(); }

std::string CQ7PanelFonts::GetPrivateFontFolder() const
{
    const std::string& resources = m_panel.ResourceFolder();
    if (resources.empty()) return std::string();
    std::string folder = resources;
    if (folder.back() != '/') folder += '/';
    folder += "fonts/";
    return MakeFolder(folder, 0700) == 0 ? folder : std::string();
}

IQ7PrivateFontLoader* CQ7PanelFonts::GetPrivateFontLoader() const { return g_loader; }
