// The document manager's share of the clipboard: paths of the files that
// travel with clipboard data.
#include "model/CQ7DocManager.h"

#include "model/resources/QXDMUtil.h"

HRESULT CQ7DocManager::MakeClipboardFilePath(const std::string& entry, VARIANT_BOOL internalFolder,
                                             std::string* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    const std::string& folder = internalFolder == VARIANT_TRUE ? m_internalClipboardFolder : m_clipboardFolder;
    if (folder.empty()) return E_FAIL;
    // The folder part of the entry is never used: whatever path a block
    // names, the file is looked for in this program's own folder.
    const std::size_t cut = entry.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? entry : entry.substr(cut + 1);
    std::string path;
    const HRESULT hr = MakeConfinedPath(folder, name, &path);
    if (hr != S_OK) return hr == E_INVALIDARG ? E_FAIL : E_ACCESSDENIED;
    *out = path;
    return S_OK;
}
