// Members of the support files that a panel reads outside its project: the
// external-button template that a resolution of its panel type names,
// opened and parsed from the panel-type folder through the document
// manager's system-file host.
#include "storage/CProjectStorage.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/file/FilePaths.h"

#include <exception>

HRESULT CProjectStorage::ReadProjectPart(CQ7Panel* panel, const std::string& memberName,
                                         std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!panel || !tree || memberName.empty()) return E_INVALIDARG;
    tree->reset();
    // The name comes from the panel-type file: it may not lead elsewhere.
    if (!IsPlainName(memberName)) return E_ACCESSDENIED;
    try {
        return m_manager.ReadPanelTypeFile(memberName, tree);
    } catch (const std::exception&) {
        tree->reset();
        return E_FAIL;
    }
}
