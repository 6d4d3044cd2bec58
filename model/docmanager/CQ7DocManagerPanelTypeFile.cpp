// The reader of single files of the panel-type database folder that other
// readers use (the external-button templates of the resolutions).
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/resources/CQ7PanelTypeDatabase.h"

HRESULT CQ7DocManager::ReadPanelTypeFile(const std::string& name, std::unique_ptr<CQ7DataModelItem>* out) const
{
    if (name.empty() || !out) return E_INVALIDARG;
    std::string folder;
    GetSupportFilesPath(&folder);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    const CQ7PanelTypeDatabase reader(folder, m_systemFileHost);
    return reader.ReadPanelTypeFile(name, out);
}
