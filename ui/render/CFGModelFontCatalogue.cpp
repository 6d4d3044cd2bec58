/*
 * Answers font lookups from the model's document manager, by file name, by full name with a
 * substitute, or by a panel's font name.
 */
#include "ui/render/CFGModelFontCatalogue.h"

#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGFontCatalogue.h"

CFGModelFontCatalogue::CFGModelFontCatalogue(const CQ7DocManager& docManager) : m_docManager(docManager) {}

const CSystemFontInfo* CFGModelFontCatalogue::FindFontByFileName(const std::string& fileName)
{
    return m_docManager.FindSystemFontByFileName(fileName);
}

const CSystemFontInfo* CFGModelFontCatalogue::FindFontByFullName(const std::string& fullName)
{
    if (const CSystemFontInfo* found = m_docManager.FindSystemFontByName(fullName))
        return found;
    // The substitute is tried once, only after the exact name fails; if it is not installed
    // either, the answer is null.
    const std::string substitute = CFGFontCatalogue::SubstituteFullName(fullName);
    return substitute.empty() ? nullptr : m_docManager.FindSystemFontByName(substitute);
}

HRESULT CFGModelFontCatalogue::FindPanelFontFile(std::int32_t panelId, const std::string& name, std::string* fileName)
{
    if (fileName == nullptr)
        return E_INVALIDARG;
    std::string file;
    // Other success codes become S_FALSE, with fileName left unchanged.
    const HRESULT hr = m_docManager.GetPanelFontFileName(panelId, name, &file);
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_FALSE;
    *fileName = file;
    return S_OK;
}
