// The fonts the states of the panel use, counted per font record of the
// panel's font table (CQ7PanelFonts), which the methods here forward to.
#include "model/panel/CQ7Panel.h"

#include "model/core/TextCompare.h"

HRESULT CQ7Panel::AddFontReference(const std::string& fontFile, std::int32_t count)
{
    return m_fonts.AddReference(fontFile, count);
}

HRESULT CQ7Panel::RemoveFontReference(const std::string& fontFile, std::int32_t count)
{
    return m_fonts.RemoveReference(fontFile, count);
}

HRESULT CQ7Panel::FindFontByName(const std::string& fullName, CQXFont** out) const
{
    // An empty name is rejected here as an argument error, while an unknown one further down gives
    // S_FALSE and leaves *out as it was.
    if (!out || fullName.empty()) return E_INVALIDARG;
    const auto& byName = m_fonts.ByFullName();
    if (byName.empty()) return S_FALSE;
    auto it = byName.find(TextCompare::ToLower(fullName));
    if (it == byName.end()) return S_FALSE;
    // The caller never gets S_OK together with a null font.
    if (!it->second) return E_FAIL;
    *out = it->second;
    return S_OK;
}

HRESULT CQ7Panel::GetFontFileName(const std::string& fontFile, std::string* out) const
{
    if (!out) return E_INVALIDARG;
    if (m_fonts.ByFile().empty()) return S_FALSE;
    const CQXFont* font = m_fonts.FindByFile(fontFile);
    if (!font) return S_FALSE;
    *out = font->InstalledFileName().empty() ? font->FileName() : font->InstalledFileName();
    return S_OK;
}

HRESULT CQ7Panel::GetFontList(std::vector<CQXFont>* list) const
{
    if (!list) return E_INVALIDARG;
    // This return comes before the clear, so with an empty table the caller's list keeps its old
    // contents.
    if (m_fonts.ByFile().empty()) return S_FALSE;
    list->clear();
    // The list receives copies in the order of the file keys; later usage counts do not reach
    // them.
    for (const auto& [file, font] : m_fonts.ByFile())
        if (font) list->push_back(*font);
    return S_OK;
}

// Pointers handed out by FindFontByName dangle after this call.
void CQ7Panel::ReleaseFonts() { m_fonts.Clear(); }
